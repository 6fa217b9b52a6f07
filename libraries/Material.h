// The material library: the one list of material records (Materials.MLB) that conductors, conduits and the
// field engine look their materials up in by name.
#pragma once

#include "numerics/Constants.h"
#include "platform/CString.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

class CStdioFile;

class CMaterial {
public:
    CMaterial();

    // Reads the block after a "MATERIAL" line up to its "}". True when the block was closed. False at the
    // end of the file, or when a further "MATERIAL" line shows the brace is missing: then nextRecord is set
    // and that line's name left in nextName, so the caller can start the next record from it.
    // What a reader that reports learns from a block: the lines read are counted on from line, and values
    // the record keeps although no material should have them (or that are not used) are noted, each with
    // its line; dropped tells that a value of the file was not used.
    struct ReadLog {
        int line = 0;
        std::vector<CString> notes;
        bool dropped = false;
    };
    bool Read(CStdioFile& file, bool* nextRecord = nullptr, CString* nextName = nullptr, ReadLog* log = nullptr);
    int Write(CStdioFile& file) const;
    void SetDefaultTempCoefficient();

    // No material has a relative permeability above this (the best soft-magnetic alloys reach some 10^6):
    // a record that gives one, by its PERMEABILITY or anywhere on its saturation curve, is left out.
    static constexpr double kMaxRelPermeability = 1e6;
    // Where the saturation curve (0 < p1 < p2) gives a relative permeability, secant or differential, that is
    // not finite and positive or is above kMaxRelPermeability: the first such value and its field strength;
    // empty when there is none (or no such curve: the library's curve check treats the rest).
    CString FindImpossiblePermeability() const;

    // The saturation curve as the field engine evaluates it: 0 < p1 < p2, a real knee (p3 != 0) and pieces
    // that meet at p1 and p2 within 1 %. A material without a curve (p1 and p2 both 0) has none to check.
    bool HasSaturationCurve() const { return m_dSatPermParam[1] > 0 || m_dSatPermParam[2] > 0; }
    bool IsSaturationCurveValid() const;

    // The relative permeability every solver uses: the record's when positive, else 1 (a record without
    // one counts as air). Null stands for air.
    double RelPermeability() const { return m_dPermeability > 0 ? m_dPermeability : 1.0; }
    static double RelPermeability(const CMaterial* material) { return material ? material->RelPermeability() : 1.0; }
    // The field solver follows a curve only where p1 and p2 are both positive; elsewhere the material is
    // linear to it.
    bool FollowsSaturationCurve() const { return m_dSatPermParam[1] > 0 && m_dSatPermParam[2] > 0; }
    // A followed curve the solver can evaluate: p0 > 0, p3 != 0, a positive permeability, all finite, and a
    // real, rising knee with a positive H over the flux densities where it applies. False without a followed
    // curve. Unlike IsSaturationCurveValid it does not ask the pieces to meet.
    bool IsSaturationCurveUsable() const;
    // The radicand of the curve's knee at field intensity h (A/m): its root gives the knee's H at B = mu0 h.
    double KneeRadicand(double h) const
    {
        const double* p = m_dSatPermParam;
        return p[4] * p[4] + 4 * p[3] * (h - p[5]);
    }

    // The followed curve, the one statement of it that the field engine evaluates: three pieces of B / mu0
    // (A/m) over the field intensity h (A/m), linear (mu_r h) up to the knee's field p1, the knee
    // (p3 h^2 + p4 h + p5) up to the saturation field p2, the saturated line (p0 h + p6) beyond it.
    enum CurvePiece { kLinearPiece, kKneePiece, kSaturatedPiece };
    double Piece(CurvePiece piece, double h) const
    {
        const double* p = m_dSatPermParam;
        if (piece == kLinearPiece) return m_dPermeability * h;
        if (piece == kKneePiece) return (p[3] * h + p[4]) * h + p[5];
        return p[0] * h + p[6];
    }
    // The knots in field intensity (A/m), where the knee starts and where saturation starts.
    double KneeField() const { return m_dSatPermParam[1]; }
    double SaturationField() const { return m_dSatPermParam[2]; }
    // The knots in flux density (T), where the linear piece ends and the saturated one starts: by flux
    // density the curve changes piece there, the knee inverted between, so that pieces which meet only
    // within the check's 1 % still give one H for each B.
    double KneeFluxDensity() const { return kMu0 * Piece(kLinearPiece, KneeField()); }
    double SaturationFluxDensity() const { return kMu0 * Piece(kSaturatedPiece, SaturationField()); }
    // The relative reluctivity mu0 H / B at flux density b (T), with d(nu)/db in *dNu. Called for every
    // saturable element at every Newton pass, hence here, to be inlined.
    double CurveReluctivity(double b, double* dNu = nullptr) const
    {
        const double* p = m_dSatPermParam;
        if (dNu) *dNu = 0;
        if (KneeFluxDensity() > b) return 1 / m_dPermeability;
        if (b < SaturationFluxDensity()) {
            // Clamped: rounding at the top of a knee whose slope meets the saturated line can make it -0.
            const double s = std::sqrt(std::max(0.0, KneeRadicand(b / kMu0)));
            const double h = (s - p[4]) / (2 * p[3]);
            if (dNu && s > 0) *dNu = 1 / (s * b) + kMu0 * (p[4] - s) / (2 * p[3] * b * b);
            return kMu0 * h / b;
        }
        if (dNu) *dNu = kMu0 * p[6] / (p[0] * b * b);
        return (b - kMu0 * p[6]) / (p[0] * b);
    }
    // The relative permeability B / (mu0 H) at field intensity h (A/m): that of the flux density whose H by
    // CurveReluctivity is h (H rises with B), so that it agrees with the elements' reluctivity.
    double CurvePermeability(double h) const;
    // The curve's permeability as CurvePermeability gives it, by spans of field intensity, each a piece of the
    // form alpha + beta h + gamma / h; where pieces that do not quite meet leave a span that no piece gives
    // back, the function itself. A material that follows no curve has its linear permeability throughout.
    struct CCurveSpans {
        struct Span {
            double to;    // the span's end (A/m); it starts where the one before ends
            bool closed;  // a piece; else CurvePermeability itself
            double alpha, beta, gamma;
        };
        const CMaterial* material = nullptr;
        Span spans[5] = {};
        int count = 0;
        // CurvePermeability(h) for h >= 0, at a fraction of its cost.
        double At(double h) const
        {
            int i = 0;
            while (i + 1 < count && h >= spans[i].to) i++;
            const Span& s = spans[i];
            if (!s.closed) return material->CurvePermeability(h);
            return s.gamma != 0 ? s.alpha + s.beta * h + s.gamma / h : s.alpha + s.beta * h;
        }
    };
    CCurveSpans CurveSpans() const;

    int m_bNonEditable = 0;
    CString m_sClass;
    CString m_sName;
    CString m_sDescription;
    CString m_sTestDate;
    CString m_sTestTitle;
    double m_dConductivity = -1;
    double m_dPermittivity = -1;
    double m_dPermeability = -1;
    double m_dSatPermParam[7] = {0, 0, 0, 0, 0, 0, 0};
    double m_dThermalExp = -1;
    double m_dResTempCoef = -10;
    double m_dPoissonRatio = -1;
    double m_dMassDensity = -1;
    double m_dModElast = -1;
    double m_dElasticLimit = -1;
    double m_dMinimumYield = -1;
    double m_dUltStrength = -1;
    double m_dComprStrength = -1;
    uint32_t m_crColor = 0xC0C0C0;
    // Set by Read when the record gives a value no material can have (its first such value); the library
    // leaves such a record out.
    CString m_sDamage;

private:
    bool HasFiniteRisingKnee() const;
};

class CMaterialLib {
public:
    CMaterialLib() = default;
    virtual ~CMaterialLib();
    CMaterialLib(const CMaterialLib&) = delete;
    CMaterialLib& operator=(const CMaterialLib&) = delete;

    void Load();
    bool WriteBackup(const CString& path) const;
    void Clear();

    CMaterial* FindMaterial(const CString& name) const;
    int FindMaterialIndex(const CString& name) const;

    // True when the last load dropped a damaged record or set aside an invalid curve: such a library must
    // not replace the backup.
    bool LostRecords() const { return m_bLostRecords; }

    std::vector<CMaterial*> m_vpMaterials;
    CString m_sLibraryPath;
    CString m_sBackupPath;
    double m_dSoilConductivity = 0.01;

private:
    bool m_bLostRecords = false;
};

extern CMaterialLib g_cMaterialLib;

// Start-up: sets the paths from the install root, loads the library and refreshes the backup copy.
void LoadMaterialLibrary();
CMaterial* FindMaterial(const CString& name);
CString GetMaterialName(const CMaterial* material);

// Lenient number reading for library files: text reads as 0, and so does anything that is not a finite
// number ("nan", "1e999"), so no NaN or infinity can enter a record.
double ReadLibraryReal(const CString& text);

// Modal choice of a conducting or an insulating material from the library, preselecting the named one.
// True, with name set to the chosen material, when the form closes with OK on one chosen row; else false
// with name unchanged (also when the form file cannot be loaded).
bool SelectConductingMaterial(CString& name);
bool SelectInsulatingMaterial(CString& name);
// The rows the selection forms list, in their order: conducting or insulating materials by class, then
// name.
std::vector<CMaterial*> ListSelectableMaterials(bool conducting);
// The selection form while it runs (null otherwise).
class CxDialog;
CxDialog* GetOpenMaterialSelectionForm();
