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
    // The circles of the magnetic wall mesh, from the bore (radii[0]) to the outer surface, and the points
    // on each. Under the skin-effect model the return current crowds into a skin depth at the bore, where its
    // field and the saturation of the wall change fastest. There a wall thicker than kGradedWallDepths skin
    // depths (at its unsaturated permeability, the thinnest skin) starts at the bore with a layer of that
    // many skin depths over the wall layers (but no thinner than kMinLayerTolerances vertex tolerances, or
    // the equal layers where they are thinner still), the layers outward thicker each by one factor of at
    // most kLayerGrowth, as few as fill the wall but not fewer than the wall layers (equal, where layers of
    // the first's thickness overfill the wall at that count); and the slices rise where the
    // first layer needs them, so that none of its triangles is longer than kMaxWallAspect times its
    // thickness (a layer thin against its triangles' chords misplaces them against its circles). Other walls
    // and models have the wall layers of equal thickness and the slices set.
    struct CWallLayout {
        std::vector<double> radii;
        int slices = 0;
        int Layers() const { return static_cast<int>(radii.size()) - 1; }
    };
    static constexpr double kGradedWallDepths = 2;
    static constexpr double kLayerGrowth = 1.5;
    static constexpr double kMaxWallAspect = 5;
    static constexpr double kMinLayerTolerances = 2;  // the least graded first layer, in vertex tolerances
    // From the engine's settings; no circles when the settings or dimensions are invalid.
    CWallLayout WallLayout() const;
    // The skin depth of the wall at the engine's frequency and its material's unsaturated permeability,
    // metres; infinite without a frequency or a conducting material.
    double SkinDepth() const;
    // Only the bore surface (given potential).
    virtual int TriangulateForElectricField();
    int UpdateFromLibrary() override;
    int EditProperties() override;
    int SelectTypeAndSize(CString* type, CString* size) override;
    int ApplyCurrentDensity(std::vector<double>& load) override;
    // The area mean of the wall triangles' relative permeabilities (those of the last solve).
    double MeanWallPermeability() const;
    // The smallest permeability, H/m, that the last solve's field gives the wall's material on its two
    // surfaces, where the smallest permeability of its triangles tends as its layers thin. At each vertex of
    // the bore and outer loops the field is the corner field of the air beside it: the steel shares its
    // tangential H (and its normal B, which adds that over the steel's permeability). 0 when the wall does
    // not follow its curve or there is no such field (and while the benchmark's switch is cleared).
    double SurfacePermeability() const;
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
