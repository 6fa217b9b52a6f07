// A round conductor of the cross-section with its insulation: the study's phase and ground conductors.
#pragma once

#include "ComponentSection.h"
#include "FeaLoop.h"

class CConductorSection : public CComponentSection {
public:
    explicit CConductorSection(CConduitFEA* owner);

    int m_nMainStrands = 7;
    int m_nCoreStrands = 0;
    double m_dPackingCoef = 1.0;  // solid-metal resistance of the same radius over the library's DC resistance
    // The main material the size names that the material library does not hold; empty when it is found or
    // the size names none (the only case a stand-in metal serves).
    CString m_sMissingMaterial;

    std::unique_ptr<CComponentSection> CopyFor(CConduitFEA* owner) const override;
    int TriangulateSolidArea() override;
    int AddCurrentCouplingTerms(int row, std::vector<CSpatrixEntry>& plus, std::vector<CSpatrixEntry>& minus) override;
    int CreateExternalNodes() override;
    int GetTouchPoint(const CComponentSection& other, double point[2]) const override;
    int CheckMeshSpacing() const override;
    // Rings of triangles: the metal (listed as the component's own) and the insulation, with the surface
    // loops.
    virtual int TriangulateForMagneticField();
    // Only the surface (given potential) and the insulation rings.
    virtual int TriangulateForElectricField();
    int UpdateFromLibrary() override;
    int EditProperties() override;
    int SelectTypeAndSize(CString* type, CString* size) override;
    int ApplyCurrentDensity(std::vector<double>& load) override;
    double GetFillArea() const override;
    double GetConductiveArea() const override;
    int GetComponentResistance(double& r) override;
    int ContainsPoint(double x, double y) const override;
    int HitTest(const CViewport* view, int px, int py) const override;
    void Draw(CViewport* view, int bLabels) override;

private:
    // Radial widths of the metal rings (finer outwards) and then of the insulation rings.
    std::vector<double> RingWidths(int nL, int nI) const;
    // Insulation rings around a closed surface ring of count points at angles k step, and the outer loop.
    int AddInsulationRings(FeaPointList& surface, int count, double step, double rho, int rings, double width);
};
