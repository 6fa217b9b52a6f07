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
    static constexpr double kGradedWallDepths = 1.5;
    static constexpr double kLayerGrowth = 1.5;
    static constexpr double kMaxWallAspect = 5;
    // The least wall layers where a conductor's centre lies more than kOffCentreShare of the bore's radius
    // off its centre.
    static constexpr int kOffCentreWallLayers = 12;
    static constexpr double kOffCentreShare = 0.1;
    static constexpr double kMinLayerTolerances = 2;  // the least graded first layer, in vertex tolerances
    static constexpr double kLeastAreaMargin = 1.25;  // its triangles' least area, in that of any triangle
    // From the engine's settings; no circles when the settings or dimensions are invalid.
    CWallLayout WallLayout() const;
    // That of the last magnetic wall mesh: its triangles are those of ring l (between radii[l] and
    // radii[l + 1]) and column k (centred at the angle k pi / slices), at l 2 slices + k in m_vTriangles.
    CWallLayout m_cWallMesh;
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
    // The smaller permeability, H/m, that the wall's material has at the field on its two surfaces, where
    // the smallest permeability of its triangles tends as its layers thin: on each surface the field around
    // it, that of the current it encloses at the present source currents (Ampere's law: the mean of the
    // tangential field over the circle, which the steel shares with the air beside it). 0 when the wall does
    // not follow its curve (and while the benchmark's switch is cleared).
    double SurfacePermeability() const;
    // The field along each ring of the wall from the present solution, relative to the ring's mean: for
    // each ring its factors and their shares of the ring (shares that sum to 1), the element fields
    // averaged with their neighbours in the ring (1, 2, 1), which cancels what the two orientations of the
    // ring's triangles add to the field in turn. Empty without a wall mesh of rings.
    using CFieldShape = std::vector<std::vector<std::pair<double, double>>>;
    CFieldShape FieldShape() const;
    // The mean relative permeability of the wall when its current takes the skin-effect profile of
    // relative permeability p at the present source currents: across the wall the field around each
    // circle is that of the current it encloses (the bore's conductors' and the share of the wall's own
    // inside it by the profile), along each ring as `shape` gives it (empty: the same all round); the
    // material's permeability at that field, averaged over the wall's area by quadrature across each ring
    // (the field of one ring falls most steeply where the current crowds). MeanWallPermeability when there
    // is no wall mesh of rings.
    double ProfileMeanPermeability(double p, const CFieldShape& shape) const;
    // The largest relative permeability p that gives itself back, ProfileMeanPermeability(p, shape) = p:
    // the root met first from the unsaturated wall, whatever the solves before it found; with `lowest`, the
    // smallest (met first from the saturated wall), which differs from the largest only where the profile
    // folds. Roots closer than 1 % in p are not told apart.
    double ProfileRoot(const CFieldShape& shape, bool lowest = false) const;
    static constexpr double kStep = 1.1, kFine = 1.01, kMargin = 1.01;
    static constexpr int kCurveSamples = 400;
    // The relative permeability of the skin-effect profile: the engine sets it while a solve looks for the
    // profile of its own field; 0 takes the wall's mean.
    double m_dProfilePermeability = 0;
    // A skin-effect profile of the wall's current: its permeability and the shares of its two parts.
    struct CProfile {
        bool set = false;
        double permeability = 0, outside = 0, inside = 1;
    };
    // The profile of the last source the wall applied; unset when that source was no skin-effect profile.
    CProfile m_cAppliedProfile;
    // While the engine holds the permeabilities of one state (CConduitFEA::m_bFrozenPermeability), the
    // wall's current keeps that state's profile whatever current the wall carries, so that the source is
    // linear in the currents: FreezeProfile takes the one the state's solve applied (or, where it applied
    // none, the mean of the wall's triangles and the shares of the present currents).
    CProfile m_cFrozenProfile;
    void FreezeProfile();
    // Both profiles unset: a new model holds no state of the one before.
    void ClearProfiles() { m_cAppliedProfile = m_cFrozenProfile = {}; }
    double GetFillArea() const override;
    double GetConductiveArea() const override;
    int GetComponentResistance(double& r) override;
    int ContainsPoint(double x, double y) const override;
    int HitTest(const CViewport* view, int px, int py) const override;
    void Draw(CViewport* view, int bLabels) override;
};
