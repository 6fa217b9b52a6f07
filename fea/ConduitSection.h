// The metallic conduit of the cross-section: a tube whose bore holds the conductors. m_dRadius is the
// bore radius and m_dThickness the wall thickness, both from the conduit library.
#pragma once

#include "ComponentSection.h"

class CConduitSection : public CComponentSection {
public:
    explicit CConduitSection(CConduitFEA* owner);
    static constexpr double kLeastCurrent = 1e-4;  // amperes: below it the wall carries no current

    std::unique_ptr<CComponentSection> CopyFor(CConduitFEA* owner) const override;
    int TriangulateSolidArea() override;
    // A conduit adds no coupling terms.
    int AddCurrentCouplingTerms(int, std::vector<CSpatrixEntry>&, std::vector<CSpatrixEntry>&) override { return 0; }
    int CreateInternalNodes() override;  // bore loops and the bore grid
    int CreateExternalNodes() override;  // the outer loop and the exterior rings
    int GetTouchPoint(const CComponentSection& other, double point[2]) const override;
    int CheckMeshSpacing() const override;
    // The wall in layers and slices, with the bore and outer loops.
    virtual int TriangulateForMagneticField();
    // Only the bore surface (given potential).
    virtual int TriangulateForElectricField();
    int UpdateFromLibrary() override;
    int EditProperties() override;
    int SelectTypeAndSize(CString* type, CString* size) override;
    int ApplyCurrentDensity(std::vector<double>& load) override;
    // The area mean of the wall triangles' relative permeabilities (those of the last solve).
    double MeanWallPermeability() const;
    // The relative permeability of the skin-effect profile: the engine sets it while a solve looks for the
    // profile of its own field; 0 takes the wall's mean.
    double m_dProfilePermeability = 0;
    double GetFillArea() const override;
    double GetConductiveArea() const override;
    int GetComponentResistance(double& r) override;
    int ContainsPoint(double x, double y) const override;
    int HitTest(const CViewport* view, int px, int py) const override;
    void Draw(CViewport* view, int bLabels) override;
};
