// The configuration file: the study's inputs, the program-wide settings and the engine's settings,
// then one section block per component. Values from the file are outside input: each is taken only
// when its line carries it and it lies within the bounds the program can work with; otherwise the
// value already held stays.
#include "SingleCircuitStudy.h"

#include "AppSettings.h"
#include "common/DataFiles.h"
#include "common/ProgramUtilities.h"
#include "fea/ComponentSection.h"
#include "fea/ConduitFEA.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"

#include <cmath>
#include <cstdarg>
#include <functional>
#include <string>

namespace {

constexpr const char* kConfigFileName = "SingleCircuitConfig.ORVA";
constexpr int kMaxFields = 64;
constexpr double kMaxBaseFrequency = CConduitFEA::kMaxBaseFrequency;
constexpr double kMinBaseFrequency = CConduitFEA::kMinBaseFrequency;
constexpr double kMinPermTolerance = CConduitFEA::kMinPermTolerance;

// Takes an integer within [lo, hi].
void TakeInt(const CString& field, int lo, int hi, int& member)
{
    int v = StringToInt(field);
    if (v >= lo && v <= hi) member = v;
}

void TakeFlag(const CString& field, int& member) { TakeInt(field, 0, 1, member); }

// Takes a finite real within [lo, hi] (NaN fails every comparison).
void TakeReal(const CString& field, double lo, double hi, double& member)
{
    double v = StringToDouble(field);
    if (v >= lo && v <= hi) member = v;
}

void TakeFinite(const CString& field, double& member)
{
    double v = StringToDouble(field);
    if (std::isfinite(v)) member = v;
}

// One keyword line, ending in CR LF on disk.
void PutLine(CStdioFile& file, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void PutLine(CStdioFile& file, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    CString s;
    s.FormatV(fmt, args);
    va_end(args);
    file.WriteString(s + "\r\n");
}

void ReadLayers(const CString* f, CConduitFEA& fea)
{
    int nL = fea.m_nConductorLayers, nW = fea.m_nWallLayers, nI = fea.m_nInsulationLayers;
    TakeInt(f[1], 1, CConduitFEA::kMaxRadialWidths, nL);
    TakeInt(f[2], 1, CConduitFEA::kMaxWallLayers, nW);
    TakeInt(f[3], 0, CConduitFEA::kMaxRadialWidths, nI);
    fea.m_nWallLayers = nW;
    // The conductor mesh has room for this many radial widths in all.
    if (nL + nI <= CConduitFEA::kMaxRadialWidths) {
        fea.m_nConductorLayers = nL;
        fea.m_nInsulationLayers = nI;
    }
}

}  // namespace

bool CSingleCircuitStudy::ReadConfiguration()
{
    m_sConfigPath = GetConfigFolder() + kConfigFileName;
    CStdioFile file;
    if (!file.Open(m_sConfigPath, CFile::modeRead | CFile::typeText)) return false;
    CFindings findings;
    auto report = [&] {
        // The file is read again when the main window opens: the same findings are shown once.
        if (findings.IsEmpty() || !m_shownConfigDamage.insert(findings.GetSignature()).second) return;
        AfxMessageBox("Configuration File " + m_sConfigPath + "\r\n\r\n" + findings.GetText(), MB_OK);
    };
    CString tooLarge;
    if (IsDataFileTooLarge(file, tooLarge)) {
        if (m_shownConfigDamage.insert(std::hash<std::string>()(tooLarge.str())).second) AfxMessageBox(tooLarge, MB_OK);
        return false;
    }
    // A conductor centre the drawing cannot show (beyond the largest model region about the conduit)
    // would leave every component invisible: the centre held before the block stays.
    auto readConductor = [&](CComponentSection* c, const char* block) {
        const double x = c->m_dCenterX, y = c->m_dCenterY;
        c->ReadSection(file);
        const double reach = CConduitFEA::kMaxUniverseRadius;
        if (std::fabs(c->m_dCenterX) <= reach && std::fabs(c->m_dCenterY - m_dOriginY) <= reach) return;
        findings.Add(
            FormatString("%s: centre %g, %g lies outside the drawing (more than %g m from the conduit centre): "
                         "not used",
                         block, c->m_dCenterX, c->m_dCenterY - m_dOriginY, reach));
        c->m_dCenterX = x;
        c->m_dCenterY = y;
    };

    CConduitFEA& fea = *m_pFea;
    CString line;
    CString f[kMaxFields];
    while (file.ReadString(line)) {
        if (!line.IsEmpty() && line[0] == '!') continue;
        const int n = SplitTokens(line, f, kMaxFields);
        if (n == 0) continue;
        const CString& key = f[0];
        // A line short of its values is not used at all: fields past n are left over from earlier lines.
        auto has = [n](int values) { return n >= values + 1; };
        if (key == "END") {
            break;
        } else if (key == "UNIT_SYSTEM") {
            if (has(1)) TakeInt(f[1], 0, 1, g_iUnitSystem);
        } else if (key == "BASE_FREQUENCY") {
            if (has(1)) TakeReal(f[1], kMinBaseFrequency, kMaxBaseFrequency, g_dBaseFrequency);
        } else if (key == "SPEECH_SYNTH") {
            if (has(2)) {
                TakeInt(f[1], 0, 2, g_iSpeechVoice);
                TakeInt(f[2], 0, 2, g_iSpeechRate);
            }
        } else if (key == "SINGLE_CIRCUIT_MODE") {
            if (has(1)) TakeInt(f[1], kModeAllowableLength, kModeSourceFaultCurrent, m_iAnalysisMode);
        } else if (key == "ARC_VOLTAGE") {
            if (has(1)) TakeFinite(f[1], m_dArcVoltage);
        } else if (key == "OP_VOLTAGE") {
            if (has(1)) TakeFinite(f[1], m_dOperatingVoltage);
        } else if (key == "CONDUIT_LENGTH") {
            if (has(1)) TakeFinite(f[1], m_dConduitLength);
        } else if (key == "CURRENT_RANGE") {
            if (has(2)) {
                TakeFinite(f[1], m_dCurrentStart);
                TakeFinite(f[2], m_dCurrentStep);
            }
        } else if (key == "OVCUR_DEV_RAT") {
            if (has(2)) {
                TakeFinite(f[1], m_dDeviceRating);
                TakeFinite(f[2], m_dDeviceMultiplier);
            }
        } else if (key == "FEA_SPARSITY_OPTIONS") {
            if (has(2)) {
                TakeFlag(f[1], fea.m_bSparsityOrdering);
                TakeFlag(f[2], fea.m_bSparsityPivoting);
            }
        } else if (key == "FEA_INTERPOLATION") {
            if (has(2)) {
                TakeFlag(f[1], fea.m_bInterpolation);
                TakeFlag(f[2], fea.m_bPermeabilityWeighting);
            }
        } else if (key == "FEA_EARTH_PATH") {
            if (has(1)) TakeFlag(f[1], fea.m_bEarthPath);
        } else if (key == "FEA_VAR_PERM") {
            if (has(1)) TakeFlag(f[1], fea.m_bVariablePermeability);
        } else if (key == "FEA_TRIANGULATION_TOL") {
            if (has(1))
                TakeReal(f[1], CConduitFEA::kMinVertexTolerance, CConduitFEA::kMaxVertexTolerance,
                         fea.m_dVertexTolerance);
        } else if (key == "FEA_TRIANGULATION_LAYERS") {
            if (has(3)) ReadLayers(f, fea);
        } else if (key == "FEA_TRIANGULATION_SLICES") {
            if (has(2)) {
                TakeInt(f[1], CConduitFEA::kMinSlices, CConduitFEA::kMaxConductorSlices, fea.m_nConductorSlices);
                TakeInt(f[2], CConduitFEA::kMinSlices, CConduitFEA::kMaxConduitSlices, fea.m_nConduitSlices);
            }
        } else if (key == "FEA_EXT_TRIANGULATION") {
            if (has(3)) {
                TakeInt(f[1], 0, 2, fea.m_iGrowthMode);
                TakeReal(f[2], CConduitFEA::kMinGrowthRatio, CConduitFEA::kMaxGrowthRatio, fea.m_dGrowthRatio);
                TakeReal(f[3], CConduitFEA::kMinUniverseRadius, CConduitFEA::kMaxUniverseRadius, fea.m_dUniverseRadius);
            }
        } else if (key == "FEA_CURRENT_DENSITY") {
            if (has(1)) TakeInt(f[1], kUniformCurrent, kFilamentCurrents, fea.m_iCurrentDensity);
        } else if (key == "FEA_EXC_CURRENT") {
            if (has(1)) TakeFinite(f[1], fea.m_dExcitationCurrent);
        } else if (key == "FEA_PERM_TOLERANCE") {
            if (has(1)) TakeReal(f[1], kMinPermTolerance, CConduitFEA::kMaxPermTolerance, fea.m_dPermTolerance);
        } else if (key == "FEA_PLOT_OPTIONS") {
            if (has(4)) {
                int q = StringToInt(f[1]);
                if (CConduitFEA::IsDisplayQuantity(q)) fea.m_iDisplayQuantity = q;
                TakeInt(f[2], kComponentMagnitude, kComponentAcross, fea.m_iLinePlotComponent);
                TakeInt(f[3], 0, 1, fea.m_iPathType);
                TakeFlag(f[4], fea.m_bKeepPlotRange);
            }
        } else if (key == "PHASE_CONDUCTOR") {
            readConductor(PhaseConductor(), "PHASE_CONDUCTOR");
        } else if (key == "GROUND_CONDUCTOR") {
            readConductor(GroundConductor(), "GROUND_CONDUCTOR");
        } else if (key == "CONDUIT") {
            Conduit()->ReadSection(file);
        }
    }
    // Positions are shown relative to the conduit centre, which stays where the study puts it.
    Conduit()->m_dCenterX = 0;
    Conduit()->m_dCenterY = m_dOriginY;
    file.Close();
    report();
    return true;
}

void CSingleCircuitStudy::WriteConfiguration()
{
    m_sConfigPath = GetConfigFolder() + kConfigFileName;
    // Written to a temporary file that replaces the old one only when all of it was written.
    CStdioFile file;
    if (!file.Open(m_sConfigPath, CFile::modeCreate | CFile::modeWrite | CFile::typeText)) {
        AfxMessageBox("Cannot Create Data File: " + m_sConfigPath, MB_OK);
        return;
    }
    const CConduitFEA& fea = *m_pFea;
    PutLine(file, "UNIT_SYSTEM %d", g_iUnitSystem);
    PutLine(file, "BASE_FREQUENCY %.4f", g_dBaseFrequency);
    PutLine(file, "SPEECH_SYNTH %d %d", g_iSpeechVoice, g_iSpeechRate);
    PutLine(file, "SINGLE_CIRCUIT_MODE %d", m_iAnalysisMode);
    PutLine(file, "ARC_VOLTAGE %.3f", m_dArcVoltage);
    PutLine(file, "OP_VOLTAGE %.3f", m_dOperatingVoltage);
    PutLine(file, "CONDUIT_LENGTH %.3f", m_dConduitLength);
    PutLine(file, "CURRENT_RANGE %.3f %.3f", m_dCurrentStart, m_dCurrentStep);
    PutLine(file, "OVCUR_DEV_RAT %.3f %.5f", m_dDeviceRating, m_dDeviceMultiplier);
    PutLine(file, "FEA_SPARSITY_OPTIONS %d %d", fea.m_bSparsityOrdering, fea.m_bSparsityPivoting);
    PutLine(file, "FEA_INTERPOLATION %d %d", fea.m_bInterpolation, fea.m_bPermeabilityWeighting);
    PutLine(file, "FEA_EARTH_PATH %d", fea.m_bEarthPath);
    PutLine(file, "FEA_VAR_PERM %d", fea.m_bVariablePermeability);
    PutLine(file, "FEA_TRIANGULATION_TOL %.6f", fea.m_dVertexTolerance);
    PutLine(file, "FEA_TRIANGULATION_LAYERS %d %d %d", fea.m_nConductorLayers, fea.m_nWallLayers,
            fea.m_nInsulationLayers);
    PutLine(file, "FEA_TRIANGULATION_SLICES %d %d", fea.m_nConductorSlices, fea.m_nConduitSlices);
    PutLine(file, "FEA_EXT_TRIANGULATION %d %.6f %.6f", fea.m_iGrowthMode, fea.m_dGrowthRatio, fea.m_dUniverseRadius);
    PutLine(file, "FEA_CURRENT_DENSITY %d", fea.m_iCurrentDensity);
    PutLine(file, "FEA_EXC_CURRENT %.6f", fea.m_dExcitationCurrent);
    PutLine(file, "FEA_PERM_TOLERANCE %.6f", fea.m_dPermTolerance);
    PutLine(file, "FEA_PLOT_OPTIONS %d %d %d %d", fea.m_iDisplayQuantity, fea.m_iLinePlotComponent, fea.m_iPathType,
            fea.m_bKeepPlotRange);
    file.WriteString("PHASE_CONDUCTOR\r\n");
    PhaseConductor()->WriteSection(file);
    file.WriteString("GROUND_CONDUCTOR\r\n");
    GroundConductor()->WriteSection(file);
    file.WriteString("CONDUIT\r\n");
    Conduit()->WriteSection(file);
    file.WriteString("END\r\n");
    if (!file.Close()) AfxMessageBox("Cannot Create Data File: " + m_sConfigPath, MB_OK);
}
