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
    // The wall's field for the skin-effect profile of relative permeability p at the present source
    // currents. Around each circle it is that of the current the circle encloses (the bore's conductors' and
    // the share of the wall's own inside it by the profile: Ampere's law), and where currents lie off the
    // wall's centre it departs from that mean around the wall. The departure comes from the wall taken as a
    // thin shell: its tangential part has no curl and so falls as 1 / radius across the wall, the shell
    // carries round it at each angle the flux its material's curve gives across the thickness, and the
    // field in the bore and outside the wall is the currents' own plus the potential field that meets the
    // shell's tangential field, whose normal flux density feeds the shell's flux. It depends on the
    // geometry, the currents and the curve alone, not on a mesh. Its tangential part at the bore, A/m, at
    // the kDepartureAngles angles 2 pi (k + 1/2) / K, as the least of a convex energy (Newton's method with
    // a line search); empty where every current lies on the wall's axis; false, with d left as it was, where
    // it did not settle.
    bool FieldDeparture(double p, std::vector<double>& d) const;
    static constexpr int kDepartureAngles = 65;  // odd: the trigonometric interpolant has no Nyquist term
    static constexpr int kProfileIntervals = 48;
    // Node j of kProfileIntervals + 1 across the wall, closer together at its two surfaces, where the
    // profile crowds: r + t (1 - cos(pi j / n)) / 2.
    double ProfileNode(int j) const;
    // The mean relative permeability of the wall when its current takes the skin-effect profile of
    // relative permeability p at the present source currents: the material's permeability at the field
    // above, averaged over the wall's area (by three-point Gauss rules between the profile's nodes and over
    // the angles of the departure). MeanWallPermeability when there is no wall of the material's curve;
    // NaN where the departure did not settle (m_bFieldUnsettled is then set).
    double ProfileMeanPermeability(double p) const;
    // The same with the departure solved from `start` (from zero where it is empty), which it is left to.
    double ProfileMeanPermeability(double p, std::vector<double>& start) const;
    // The largest relative permeability p that gives itself back, ProfileMeanPermeability(p) = p: the root
    // met first from the unsaturated wall, whatever the solves before it found; with `lowest`, the smallest
    // (met first from the saturated wall), which differs from the largest only where the profile folds.
    // Roots closer than 1 % in p are not told apart.
    double ProfileRoot(bool lowest = false) const;
    // A bound on the field intensity anywhere in the wall at the present source currents, A/m: the whole
    // current around the bore over 2 pi r plus twice the largest departure that the currents in the bore
    // have on their own on the bore, I / (2 pi r) q / (1 - q) each (a wall of permeability 1 or more lets
    // through no more than that).
    double WallFieldBound() const;
    mutable bool m_bFieldUnsettled = false;
    static constexpr double kStep = 1.1, kFine = 1.01, kMargin = 1.01;
    // A bound on the slope of ln M(p) - ln p against ln p that the scan for the root takes from where that
    // lies far from zero: the steepest over the library's steels, the conductor anywhere in the bore, was
    // 8.3 (1/2 in IMC at 40 kA, resting), and 1 or less below 15 kA.
    static constexpr double kSlopeBound = 10;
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
