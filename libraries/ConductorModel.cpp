// Geometry of the five kinds and their equivalent round two-layer models.
#include "ConductorLib.h"
#include "ConductorSize.h"
#include "ConductorType.h"
#include "Material.h"
#include "numerics/Constants.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kOneFoot = 0.3048;
constexpr double kTwoFeet = 0.6096;
// Fixed scale of ln(one foot / GMR) in both reactance conversions below. Neither of them reads the
// library's m_dRefFrequency, so changing that setting leaves their results as they were.
constexpr double kXLFactor = 7.539822368615503e-5;
constexpr double kXCFactor = 47680456.46823552;
// The reciprocal of kXCFactor, written out. Change the two together, or ComputeDiameterFromXC
// stops undoing ComputeXCFromRadius.
constexpr double kInverseXCFactor = 2.0972953576193107e-8;

double Square(double x) { return x * x; }

// The stranded model shared by the stranded, bimetallic and optical-ground-wire kinds: a solid or two-layer
// cylinder of the strands' areas, spread over the overall diameter when the expanded model is on.
bool StrandedModel(double am, double ac, int nCore, double d, const CMaterial* mainMat, const CMaterial* coreMat,
                   bool expanded, double& rInner, double& rOuter, double& sigmaInner, double& sigmaOuter,
                   double& muInner, double& muOuter)
{
    sigmaOuter = CConductorSize::ModelConductivity(mainMat);
    muOuter = CConductorSize::ModelPermeability(mainMat);
    // Core strands make the two-layer case, with the core material's checks, even when they add no area.
    if (nCore < 1) {
        sigmaInner = 0;
        muInner = 1;
        double a = am;
        if (a <= 0) return false;
        if (expanded) {
            if (d <= 0) return false;
            // Share of the overall circle that the strands fill. With d = 2 and a = 0.75 pi the
            // fill is 0.75: the area grows to pi, so rOuter becomes 1, half of d, and conductivity
            // falls by the same 0.75. Conductivity times area, and with it the DC resistance,
            // stays the same.
            double fill = a / (kQuarterPi * d * d);
            // Strands that already fill the circle or exceed it are not squeezed into d; the
            // radius then follows from their area alone.
            if (fill < 1) {
                sigmaOuter *= fill;
                // Mean weighted by area of the metal's permeability and 1 for the gaps, so it
                // cannot drop below 1 when the metal's is at least 1.
                muOuter = fill * muOuter + (1 - fill);
                a /= fill;
            }
        }
        rOuter = std::sqrt(a / kPi);
        rInner = 0;
        // A NaN area or diameter passes the "<= 0" tests above, since comparisons with NaN are
        // false; it is caught here.
        return std::isfinite(rOuter) && std::isfinite(sigmaOuter);
    }
    sigmaInner = CConductorSize::ModelConductivity(coreMat);
    muInner = CConductorSize::ModelPermeability(coreMat);
    // A missing material has conductivity 0 and so ends here. The outputs are already partly
    // written by then, so callers must use them only after a true result.
    if (sigmaInner < 1 || sigmaOuter < 1 || muInner < 1 || muOuter < 1) return false;
    if (am + ac <= 0) return false;
    if (expanded) {
        if (d <= 0) return false;
        // One fill serves both layers, which keeps the ratio of core to main area and each layer's
        // conductivity times area.
        double fill = (am + ac) / (kQuarterPi * d * d);
        if (fill < 1) {
            sigmaInner *= fill;
            sigmaOuter *= fill;
            muInner = fill * muInner + (1 - fill);
            muOuter = fill * muOuter + (1 - fill);
            am /= fill;
            ac /= fill;
        }
    }
    // The core area becomes a solid centre and the main area a ring around it: ac = pi and am = 3
    // pi give radii 1 and 2. With the expansion applied, rOuter comes out as d / 2.
    rInner = std::sqrt(ac / kPi);
    rOuter = std::sqrt(rInner * rInner + am / kPi);
    return std::isfinite(rOuter) && std::isfinite(sigmaInner) && std::isfinite(sigmaOuter);
}

// Shoelace sum: positive for corners listed counterclockwise, negative for clockwise. The modulo
// joins the last corner to the first, and an empty list gives 0.
double PolygonAreaOf(const std::vector<std::pair<double, double>>& p)
{
    double a = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) {
        const auto& u = p[i];
        const auto& v = p[(i + 1) % n];
        a += u.first * v.second - v.first * u.second;
    }
    return a / 2;
}

}  // namespace

const CConductorLib& CConductorSize::Library() const
{
    // A size without a type, or whose type has no library, takes its model settings from the
    // global library.
    if (m_pType && m_pType->m_pLibrary) return *m_pType->m_pLibrary;
    return g_cConductorLib;
}

double CConductorSize::ModelConductivity(const CMaterial* material)
{
    if (!material) return 0;
    // Soil takes its conductivity from the material library's current setting, not from the
    // material's own field.
    if (material->m_sName.CompareNoCase("SOIL") == 0) return g_cMaterialLib.m_dSoilConductivity;
    return material->m_dConductivity;
}

double CConductorSize::ModelPermeability(const CMaterial* material)
{
    // The conductor formulas take no permeability below that of free space.
    return std::max(1.0, CMaterial::RelPermeability(material));
}

// ---- areas and strand diameters -----------------------------------------------------------------------

double CConductorSize_Strn::ComputeMainArea() const
{
    // The sign tests matter because squaring would turn a negative diameter into a positive area.
    return m_nMainStrands > 0 && m_dMainStrandDia > 0 ? m_nMainStrands * kQuarterPi * Square(m_dMainStrandDia) : 0;
}

double CConductorSize_Strn::ComputeCoreArea() const
{
    return m_nCoreStrands > 0 && m_dCoreStrandDia > 0 ? m_nCoreStrands * kQuarterPi * Square(m_dCoreStrandDia) : 0;
}

double CConductorSize_Strn::ComputeMainStrandDiameter() const
{
    // Inverse of ComputeMainArea, working from the stored area: 4 strands with area 4 pi give
    // diameter 2. A negative area counts as 0, which keeps the root real.
    return m_nMainStrands >= 1 ? 2 * std::sqrt(std::max(0.0, m_dMainArea) / (m_nMainStrands * kPi)) : 0;
}

double CConductorSize_Strn::ComputeCoreStrandDiameter() const
{
    return m_nCoreStrands >= 1 ? 2 * std::sqrt(std::max(0.0, m_dCoreArea) / (m_nCoreStrands * kPi)) : 0;
}

bool CConductorSize_Bmtl::HasCladRings() const
{
    // The cladding must leave some core metal. At or beyond the strand radius, the remaining
    // radius would be zero or negative, and squaring a negative one would bring back a false core
    // area.
    return m_nCoreStrands > 0 && m_dCoreStrandDia > 0 && m_dCladThickness < m_dCoreStrandDia / 2;
}

double CConductorSize_Bmtl::ComputeMainArea() const
{
    double a = CConductorSize_Strn::ComputeMainArea();
    if (HasCladRings()) {
        double rc = m_dCoreStrandDia / 2;
        // Cladding counts as main material: a core strand of radius 2 with cladding 1 adds 3 pi
        // here and leaves pi to ComputeCoreArea.
        a += m_nCoreStrands * kPi * (rc * rc - Square(rc - m_dCladThickness));
    }
    return a;
}

double CConductorSize_Bmtl::ComputeCoreArea() const
{
    return HasCladRings() ? m_nCoreStrands * kPi * Square(m_dCoreStrandDia / 2 - m_dCladThickness) : 0;
}

double CConductorSize_Bmtl::ComputeMainStrandDiameter() const
{
    if (m_nMainStrands <= 0) return 0;
    double a = m_dMainArea;
    if (HasCladRings()) {
        double rc = m_dCoreStrandDia / 2;
        // Takes off the same rings that ComputeMainArea adds, so the core strand diameter and
        // cladding thickness must be set first. A stored area of 9 pi less 3 pi of rings leaves 6
        // main strands a diameter of 2.
        a -= m_nCoreStrands * kPi * (rc * rc - Square(rc - m_dCladThickness));
    }
    return a > 0 ? 2 * std::sqrt(a / (m_nMainStrands * kPi)) : 0;
}

double CConductorSize_Bmtl::ComputeCoreStrandDiameter() const
{
    if (m_nCoreStrands <= 0 || m_dCoreArea < 0) return 0;
    // Squared radius of the core metal in one strand; the cladding is added to it below.
    double ri2 = m_dCoreArea / (m_nCoreStrands * kPi);
    if (m_nMainStrands < 1) {
        // A main area read as negative leaves no clad wire, not a NaN in the model check.
        double ro2 = m_dMainArea / (m_nCoreStrands * kPi) + ri2;
        return ro2 > 0 ? 2 * std::sqrt(ro2) : 0;
    }
    // Squared-radius share of the cladding per core strand, after the main strands are taken off.
    // With main area 9 pi, 6 main strands of diameter 2 and one core strand, g is 3; with ri2 = 1
    // the diameter is 4. This needs the main strand diameter, while ComputeMainStrandDiameter
    // needs this one, so only one of the two can be the unknown.
    double g = (m_dMainArea / kPi - m_nMainStrands * Square(m_dMainStrandDia / 2)) / m_nCoreStrands;
    return g > 0 ? 2 * std::sqrt(ri2 + g) : 0;
}

double CConductorSize_Opgw::ComputeMainArea() const
{
    double a = m_nMainStrands * kPi * Square(m_dMainStrandDia / 2);
    if (m_nTubes > 0) {
        double rt = m_dTubeDia / 2;
        // Only the tube wall counts as main metal, not the space inside: diameter 4 with wall 1
        // gives 3 pi per tube.
        a += m_nTubes * kPi * (rt * rt - Square(rt - m_dTubeWallThickness));
    }
    if (m_nCoreStrands > 0) {
        double rc = m_dCoreStrandDia / 2;
        a += m_nCoreStrands * kPi * (rc * rc - Square(rc - m_dCoreCladThickness));
    }
    return a;
}

double CConductorSize_Opgw::ComputeCoreArea() const
{
    return m_nCoreStrands > 0 ? m_nCoreStrands * kPi * Square(m_dCoreStrandDia / 2 - m_dCoreCladThickness) : 0;
}

double CConductorSize_Pipe::ComputeMainArea() const
{
    double r = m_dDiameter / 2;
    return kPi * (r * r - Square(r - m_dWallThickness));
}

int CConductorSize_Ncyl::GetOutline(std::vector<std::pair<double, double>>& p) const
{
    p.clear();
    // Shapes 0 and 1 use only the width and height. An unknown shape leaves the outline empty, so
    // its area is 0 and GetCylinderModel refuses it.
    double w = m_dSectionDim[0], h = m_dSectionDim[1], tw = m_dSectionDim[2], tf = m_dSectionDim[3];
    if (m_iShape == 0) {
        p = {{-w / 2, 0}, {w / 2, 0}, {w / 2, h}, {-w / 2, h}};
    } else if (m_iShape == 1) {
        static const int kRail[14][2] = {{23, 0},  {23, 2},   {3, 7},    {3, 31},  {12, 33}, {11, 44}, {9, 46},
                                         {-9, 46}, {-11, 44}, {-12, 33}, {-3, 31}, {-3, 7},  {-23, 2}, {-23, 0}};
        // The table is drawn on a grid 46 wide and 46 high, centred on x = 0, and each axis is
        // scaled separately to the section's own width and height.
        double ux = w / 46, uy = h / 46;
        for (const auto& q : kRail) p.emplace_back(q[0] * ux, q[1] * uy);
    } else if (m_iShape == 2) {
        p = {{-w / 2, 0}, {w / 2, 0},  {w / 2, tf},      {tw / 2, tf},      {tw / 2, h - tf}, {w / 2, h - tf},
             {w / 2, h},  {-w / 2, h}, {-w / 2, h - tf}, {-tw / 2, h - tf}, {-tw / 2, tf},    {-w / 2, tf}};
    }
    return static_cast<int>(p.size());
}

double CConductorSize_Ncyl::ComputeMainArea() const
{
    std::vector<std::pair<double, double>> p;
    GetOutline(p);
    return std::fabs(PolygonAreaOf(p));
}

double CConductorSize_Ncyl::GetRadius() const
{
    // Half the mean of width and height. A 2 by 2 square gives 1, but that circle is smaller than
    // the area of 4, so the result is sqrt(4 / pi), about 1.13. GetCylinderModel makes the same
    // choice for rOuter; keep them alike.
    double ro = (m_dSectionDim[0] + m_dSectionDim[1]) / 4;
    double a = ComputeMainArea();
    return ro * ro - a / kPi > 0 ? ro : std::sqrt(a / kPi);
}

// ---- cylinder models ----------------------------------------------------------------------------------

bool CConductorSize_Strn::GetCylinderModel(double& rInner, double& rOuter, double& sigmaInner, double& sigmaOuter,
                                           double& muInner, double& muOuter) const
{
    return StrandedModel(ComputeMainArea(), ComputeCoreArea(), m_nCoreStrands, m_dDiameter, m_pMainMaterial,
                         m_pCoreMaterial, Library().m_bExpandedModel != 0, rInner, rOuter, sigmaInner, sigmaOuter,
                         muInner, muOuter);
}

bool CConductorSize_Bmtl::GetCylinderModel(double& rInner, double& rOuter, double& sigmaInner, double& sigmaOuter,
                                           double& muInner, double& muOuter) const
{
    if (m_nMainStrands <= 0 && m_nCoreStrands == 1) {
        // A single clad wire: core metal inside, cladding outside, no expansion.
        rOuter = m_dCoreStrandDia / 2;
        rInner = rOuter - m_dCladThickness;
        sigmaInner = ModelConductivity(m_pCoreMaterial);
        muInner = ModelPermeability(m_pCoreMaterial);
        sigmaOuter = ModelConductivity(m_pMainMaterial);
        muOuter = ModelPermeability(m_pMainMaterial);
        // Written as negated comparisons so that NaN dimensions fail too. The cladding must be
        // thinner than the radius, which keeps rInner above 0.
        if (!(rOuter > 0) || !(m_dCladThickness > 0) || !(m_dCladThickness < rOuter)) return false;
        return sigmaInner >= 1 && sigmaOuter >= 1 && muInner >= 1 && muOuter >= 1;
    }
    return CConductorSize_Strn::GetCylinderModel(rInner, rOuter, sigmaInner, sigmaOuter, muInner, muOuter);
}

bool CConductorSize_Opgw::GetCylinderModel(double& rInner, double& rOuter, double& sigmaInner, double& sigmaOuter,
                                           double& muInner, double& muOuter) const
{
    return StrandedModel(ComputeMainArea(), ComputeCoreArea(), m_nCoreStrands, m_dDiameter, m_pMainMaterial,
                         m_pCoreMaterial, Library().m_bExpandedModel != 0, rInner, rOuter, sigmaInner, sigmaOuter,
                         muInner, muOuter);
}

bool CConductorSize_Pipe::GetCylinderModel(double& rInner, double& rOuter, double& sigmaInner, double& sigmaOuter,
                                           double& muInner, double& muOuter) const
{
    rOuter = m_dDiameter / 2;
    // The clamp keeps the inner radius from going negative; a wall equal to the radius is accepted
    // below as a solid rod.
    rInner = std::max(0.0, rOuter - m_dWallThickness);
    sigmaInner = 0;
    muInner = 1;
    sigmaOuter = ModelConductivity(m_pMainMaterial);
    muOuter = ModelPermeability(m_pMainMaterial);
    // A wall of no thickness has no area, and one thicker than the radius has no geometry.
    if (!(m_dWallThickness > 0) || !(m_dWallThickness <= rOuter)) return false;
    return sigmaOuter >= 1;
}

bool CConductorSize_Ncyl::GetCylinderModel(double& rInner, double& rOuter, double& sigmaInner, double& sigmaOuter,
                                           double& muInner, double& muOuter) const
{
    sigmaInner = 0;
    muInner = 1;
    sigmaOuter = ModelConductivity(m_pMainMaterial);
    muOuter = ModelPermeability(m_pMainMaterial);
    rInner = rOuter = 0;
    if (sigmaOuter < 1) return false;
    double ro = (m_dSectionDim[0] + m_dSectionDim[1]) / 4;
    double a = ComputeMainArea();
    if (!(a > 0)) return false;
    double q = ro * ro - a / kPi;
    if (q > 0) {
        rOuter = ro;
        // The hollow makes the ring's area equal the section's: a 1 by 3 rectangle has ro = 1 and
        // area 3, so rInner is about 0.21. Otherwise the model is solid, with rInner left at 0.
        rInner = std::sqrt(q);
    } else {
        rOuter = std::sqrt(a / kPi);
    }
    return true;
}

// ---- electrical values --------------------------------------------------------------------------------

double CConductorSize::ComputeModelRdc() const
{
    // The layers conduct in parallel, so their conductances per unit length add up and the result
    // is the reciprocal. Radii 1 and 2 with conductivities 1 and 2 give 1 / (7 pi). A result of 0
    // means no usable model, not a perfect conductor.
    double ri, ro, si, so, mi, mo;
    if (!GetCylinderModel(ri, ro, si, so, mi, mo)) return 0;
    double g = 0;
    if (ri > 0 && si > 0) g += kPi * si * ri * ri;
    if (ro > ri && so > 0) g += kPi * so * (ro * ro - ri * ri);
    return g > 0 ? 1 / g : 0;
}

// The GMR is in metres, like kOneFoot. The result is 0 at one foot and negative above it; a GMR
// that is not positive also gives 0.
double CConductorSize::ComputeXLFromGMR() const { return m_dGMR > 0 ? kXLFactor * std::log(kOneFoot / m_dGMR) : 0; }

// Undoes ComputeXLFromGMR for a positive GMR. A reactance of 0 gives one foot, so an unset GMR
// does not come back as 0.
double CConductorSize::ComputeGMRFromXL() const { return kOneFoot / std::exp(m_dXL / kXLFactor); }

double CConductorSize::ComputeXCFromRadius() const
{
    double r = GetRadius();
    return r > 0 ? kXCFactor * std::log(kOneFoot / r) : 0;
}

// Solves ComputeXCFromRadius for the radius and doubles it, hence two feet in place of one; a
// reactance of 0 gives 0.6096.
double CConductorSize::ComputeDiameterFromXC() const { return kTwoFeet / std::exp(m_dXC * kInverseXCFactor); }
