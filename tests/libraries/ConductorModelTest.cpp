/*
 * Checks the cylinder models that conductor sizes give for their cross-sections, and the
 * resistance, reactance and GMR computed from them. A fixture loads the basic materials and
 * supplies a library and a type. Each test fills a size by hand, mostly in metres, and calls the
 * model directly or through ModelOf. The library's m_bExpandedModel flag changes how stranded
 * sizes are modelled, so tests set it before they ask for a model. Expected values come from hand
 * formulas or from the skin-effect functions.
 */
#include "LibraryFixture.h"
#include "libraries/ConductorSize.h"
#include "libraries/ConductorType.h"
#include "numerics/Constants.h"
#include "numerics/SkinEffect.h"

#include <cmath>

namespace {

// Holds the two layers of a model: ri and ro are the inner and outer radii, si and so the
// conductivities, mi and mo the relative permeabilities. For a tube or a one-material conductor ri
// is the radius of the hole, 0 when solid.
struct Model {
    bool ok = false;
    double ri = 0, ro = 0, si = 0, so = 0, mi = 0, mo = 0;
};

// Passes the zeroed fields as output arguments, so a test must look at ok before it relies on the
// numbers.
Model ModelOf(const CConductorSize& s)
{
    Model m;
    m.ok = s.GetCylinderModel(m.ri, m.ro, m.si, m.so, m.mi, m.mo);
    return m;
}

class ConductorModels : public LibraryFixture {
protected:
    ConductorModels() : type(&library)
    {
        LoadMaterials(kBasicMaterials);
        type.m_sName = "TEST";
    }
    // Seven 3 mm copper strands in a 9 mm circle.
    CConductorSize_Strn SevenStrands()
    {
        CConductorSize_Strn s(&type);
        s.m_nMainStrands = 7;
        s.m_dMainStrandDia = 0.003;
        s.m_dDiameter = 0.009;
        s.m_sMainMaterial = "COPPER_CON";
        s.m_pMainMaterial = FindMaterial("COPPER_CON");
        return s;
    }
    // Leaves m_iShape at its default, which is a rectangle of w by h. Callers that want another
    // shape set it afterwards, together with the further section dimensions.
    CConductorSize_Ncyl Strip(double w, double h, const char* material = "COPPER_CON")
    {
        CConductorSize_Ncyl n(&type);
        n.m_dSectionDim[0] = w;
        n.m_dSectionDim[1] = h;
        n.m_sMainMaterial = material;
        n.m_pMainMaterial = FindMaterial(material);
        return n;
    }
    // Declared before type because type is constructed from its address. Members are built in
    // declaration order and destroyed in reverse, so the library outlives the type.
    CConductorLib library;
    CConductorType type;
};

// The expanded model spreads the metal over the full circle and lowers the conductivity by the
// fill, 7·3²/9² = 0.7778, giving 4.511e7 S/m at radius 4.5 mm. The other model keeps 5.8e7 S/m and
// shrinks the radius to 1.5·√7 = 3.969 mm. Conductivity times area is the same in both, so Rdc
// stays at 3.484e-4 ohm/m.
TEST_F(ConductorModels, StrandedModelExpandedOrNotHasTheSameResistance)
{
    CConductorSize_Strn s = SevenStrands();
    double a = 7 * kPi / 4 * 0.003 * 0.003;
    EXPECT_NEAR(s.ComputeMainArea(), 4.948e-5, 1e-8);
    Model m = ModelOf(s);
    ASSERT_TRUE(m.ok);
    EXPECT_NEAR(m.ro, 0.0045, 1e-12);
    EXPECT_NEAR(m.so, 5.8e7 * 0.7778, 5e7 * 1e-4);
    EXPECT_NEAR(m.so, 4.511e7, 1e4);
    EXPECT_DOUBLE_EQ(m.ri, 0);
    EXPECT_NEAR(s.ComputeModelRdc(), 1 / (5.8e7 * a), 1e-12);
    EXPECT_NEAR(s.ComputeModelRdc(), 3.484e-4, 1e-7);

    library.m_bExpandedModel = 0;
    m = ModelOf(s);
    ASSERT_TRUE(m.ok);
    EXPECT_NEAR(m.ro, 0.003969, 1e-6);
    EXPECT_DOUBLE_EQ(m.so, 5.8e7);
    EXPECT_NEAR(s.ComputeModelRdc(), 3.484e-4, 1e-7);

    library.m_bExpandedModel = 1;
    s.m_dDiameter = 0.007;  // the strands fill more than the circle: not expanded
    // Here the fill would be 63/49 = 1.29, and scaling by it would raise the conductivity above
    // that of copper. The model therefore falls back to the material's own value.
    m = ModelOf(s);
    EXPECT_DOUBLE_EQ(m.so, 5.8e7);
    s.m_dDiameter = 0;
    EXPECT_FALSE(ModelOf(s).ok);
    // A size without a model reports a resistance of 0 instead of dividing by a zero area.
    EXPECT_DOUBLE_EQ(s.ComputeModelRdc(), 0);
}

TEST_F(ConductorModels, CoreStrandsMakeATwoLayerModelEvenWithoutCoreArea)
{
    CConductorSize_Strn s = SevenStrands();
    s.m_nMainStrands = 6;
    s.m_nCoreStrands = 1;
    s.m_dCoreStrandDia = 0.003;
    s.m_sCoreMaterial = "STEEL_CON";
    s.m_pCoreMaterial = FindMaterial("STEEL_CON");
    Model m = ModelOf(s);
    ASSERT_TRUE(m.ok);
    // Six main strands and one core strand of equal diameter fill 7·9/81 of the circle, and both
    // layers are thinned by this one fill.
    double fill = 7.0 / 9.0;
    // The core keeps its metal area but is widened by the fill: 1.5 mm/√(7/9) = 1.701 mm.
    EXPECT_NEAR(m.ri, std::sqrt(kPi / 4 * 9e-6 / fill / kPi), 1e-12);
    EXPECT_NEAR(m.ro, 0.0045, 1e-12);
    EXPECT_NEAR(m.si, 5e6 * fill, 1);
    // The permeability is an area-weighted mean of steel and the gaps, which count as 1: 300·7/9 +
    // 2/9 = 233.6.
    EXPECT_NEAR(m.mi, 300 * fill + 1 - fill, 1e-9);
    // The layers conduct in parallel, so their conductances add. The fill cancels out, and the
    // plain strand areas can be used here.
    double g = 6 * kPi / 4 * 9e-6 * 5.8e7 + kPi / 4 * 9e-6 * 5e6;
    EXPECT_NEAR(s.ComputeModelRdc(), 1 / g, 1e-12);

    // Core strands without a strand diameter: still the two-layer case, its core of radius 0, so that the
    // core material is checked.
    s.m_dCoreStrandDia = 0;
    m = ModelOf(s);
    ASSERT_TRUE(m.ok);
    EXPECT_DOUBLE_EQ(m.ri, 0);
    // With no core area the fill drops to 6·9/81 = 6/9, and the core conductivity is still scaled
    // by it.
    EXPECT_NEAR(m.si, 5e6 * 6.0 / 9.0, 1);
    EXPECT_NEAR(s.ComputeModelRdc(), 1 / (6 * kPi / 4 * 9e-6 * 5.8e7), 1e-12);
    // A core radius of 0 must not turn the layer formulas into NaN or infinity.
    EXPECT_TRUE(std::isfinite(s.ComputeModelRac(60)));
    EXPECT_TRUE(std::isfinite(s.ComputeGMRAtFrequency(60)));
    s.m_sCoreMaterial = "PVC";
    s.m_pCoreMaterial = FindMaterial("PVC");
    EXPECT_FALSE(ModelOf(s).ok) << "a non-conducting core with no area is refused too";

    // A non-conducting core is no two-layer conductor.
    s.m_dCoreStrandDia = 0.003;
    s.m_sCoreMaterial = "PVC";
    s.m_pCoreMaterial = FindMaterial("PVC");
    EXPECT_FALSE(ModelOf(s).ok);
}

TEST_F(ConductorModels, MaterialValuesAsTheModelsTakeThem)
{
    CMaterial soil;
    soil.m_sName = "sOiL";
    soil.m_dConductivity = 1e6;
    soil.m_dPermeability = 0.5;
    // The material name is matched without regard to case, and soil gets a fixed 0.01 S/m whatever
    // conductivity is stored.
    EXPECT_DOUBLE_EQ(CConductorSize::ModelConductivity(&soil), 0.01);
    // Relative permeability is raised to at least 1, so the stored 0.5 does not reach the model.
    EXPECT_DOUBLE_EQ(CConductorSize::ModelPermeability(&soil), 1);
    // A missing material counts as non-conducting and non-magnetic, so callers need no null check
    // of their own.
    EXPECT_DOUBLE_EQ(CConductorSize::ModelConductivity(nullptr), 0);
    EXPECT_DOUBLE_EQ(CConductorSize::ModelPermeability(nullptr), 1);

    CConductorSize_Pipe p(&type);
    p.m_dDiameter = 0.05;
    p.m_dWallThickness = 0.005;
    p.m_pMainMaterial = FindMaterial("SOIL");
    EXPECT_FALSE(ModelOf(p).ok);  // 0.01 S/m does not conduct
}

TEST_F(ConductorModels, TubeWallsWithoutGeometryHaveNoModel)
{
    struct Case {
        double wall;
        bool ok;
        double ri;
    };
    // The outer radius is 25 mm. A 5 mm wall leaves a 20 mm hole and a 25 mm wall makes a solid
    // rod, while zero, negative or thicker walls such as 30 mm are refused.
    const Case cases[] = {{0.005, true, 0.02}, {0.025, true, 0}, {0, false, 0}, {-0.001, false, 0}, {0.03, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wall);
        CConductorSize_Pipe p(&type);
        p.m_dDiameter = 0.05;
        p.m_dWallThickness = c.wall;
        p.m_pMainMaterial = FindMaterial("ALUMINUM_CON");
        Model m = ModelOf(p);
        EXPECT_EQ(m.ok, c.ok);
        if (c.ok) { EXPECT_NEAR(m.ri, c.ri, 1e-12); }
        // Impedance and resistance are asked for in the refused cases too: they must stay finite,
        // and Rdc must be 0.
        auto z = p.ComputeImpedanceAtFrequency(60);
        EXPECT_TRUE(std::isfinite(z.first) && std::isfinite(z.second));
        EXPECT_TRUE(std::isfinite(p.ComputeModelRdc()));
        if (!c.ok) { EXPECT_DOUBLE_EQ(p.ComputeModelRdc(), 0); }
    }
}

TEST_F(ConductorModels, NonCylindricalOutlines)
{
    CConductorSize_Ncyl strip = Strip(0.1, 0.01);
    EXPECT_NEAR(strip.ComputeMainArea(), 1e-3, 1e-15);
    Model m = ModelOf(strip);
    ASSERT_TRUE(m.ok);
    // The outer radius is the perimeter over 8, 0.22/8 = 0.0275 m. The hole then keeps the metal
    // area: √(0.0275² − 0.001/π) = 0.02093 m.
    EXPECT_NEAR(m.ro, 0.0275, 1e-12);
    EXPECT_NEAR(m.ri, 0.02093, 1e-5);
    EXPECT_NEAR(strip.GetRadius(), 0.0275, 1e-12);

    CConductorSize_Ncyl square = Strip(0.05, 0.05);
    m = ModelOf(square);
    ASSERT_TRUE(m.ok);
    // For the square, perimeter/8 is 0.025 m, whose circle is smaller than the 0.0025 m² section.
    // No hole can fit, so the model is a solid rod of equal area with radius 0.0282 m.
    EXPECT_DOUBLE_EQ(m.ri, 0);
    EXPECT_NEAR(m.ro, 0.0282, 1e-4);
    EXPECT_NEAR(square.GetRadius(), std::sqrt(0.0025 / kPi), 1e-12);

    CConductorSize_Ncyl beam = Strip(0.1, 0.2);
    beam.m_iShape = 2;
    beam.m_dSectionDim[2] = 0.01;
    beam.m_dSectionDim[3] = 0.02;
    // Shape 2 has two flanges of 0.1 by 0.02 and a web 0.01 thick. The web is 0.2 − 2·0.02 = 0.16
    // high, which gives 0.0056 m² in all.
    EXPECT_NEAR(beam.ComputeMainArea(), 2 * 0.1 * 0.02 + 0.01 * 0.16, 1e-15);

    CConductorSize_Ncyl rail = Strip(0.046, 0.046);
    rail.m_iShape = 1;
    std::vector<std::pair<double, double>> outline;
    EXPECT_EQ(rail.GetOutline(outline), 14);
    EXPECT_DOUBLE_EQ(outline[6].first, 0.009);
    EXPECT_DOUBLE_EQ(outline[6].second, 0.046);

    CConductorSize_Ncyl unknown = Strip(0.1, 0.1);
    unknown.m_iShape = 7;
    // An unknown shape number has no area, and so no model.
    EXPECT_DOUBLE_EQ(unknown.ComputeMainArea(), 0);
    EXPECT_FALSE(ModelOf(unknown).ok);
}

TEST_F(ConductorModels, BimetallicAreasAndTheSingleCladWire)
{
    CConductorSize_Bmtl b(&type);
    b.m_nMainStrands = 0;
    b.m_nCoreStrands = 1;
    b.m_dCoreStrandDia = 0.004;
    b.m_dCladThickness = 0.0004;
    b.m_sMainMaterial = "COPPER_CON";
    b.m_sCoreMaterial = "STEEL_CON";
    b.m_pMainMaterial = FindMaterial("COPPER_CON");
    b.m_pCoreMaterial = FindMaterial("STEEL_CON");
    // With no main strands the main material is the cladding alone: a ring from 1.6 mm to 2 mm
    // around the steel.
    EXPECT_NEAR(b.ComputeMainArea(), kPi * (4e-6 - 1.6e-3 * 1.6e-3), 1e-15);
    EXPECT_NEAR(b.ComputeCoreArea(), kPi * 1.6e-3 * 1.6e-3, 1e-15);
    Model m = ModelOf(b);
    ASSERT_TRUE(m.ok);
    EXPECT_DOUBLE_EQ(m.ro, 0.002);
    EXPECT_NEAR(m.ri, 0.0016, 1e-15);
    EXPECT_DOUBLE_EQ(m.si, 5e6);
    // No cladding leaves no outer layer, and cladding as deep as the 2 mm radius or deeper leaves
    // no core. Each of these is refused.
    for (double clad : {0.0, 0.002, 0.003}) {
        b.m_dCladThickness = clad;
        EXPECT_FALSE(ModelOf(b).ok) << clad;
    }
}

TEST_F(ConductorModels, BimetallicStrandDiametersFromTheStoredAreas)
{
    // Areas of 3 main wires of 4 mm and 4 core wires of 4.2 mm clad 0.3 mm deep, and of one such clad wire.
    const double rc = 0.0021, t = 0.0003, ring = kPi * (rc * rc - (rc - t) * (rc - t)),
                 inner = kPi * (rc - t) * (rc - t);
    struct Case {
        const char* what;
        int nMain, nCore;
        double mainArea, coreArea, mainDia, coreDia;
    };
    const Case cases[] = {
        {"stranded", 3, 4, 3 * kPi * 4e-6 + 4 * ring, 4 * inner, 0.004, 0.0042},
        {"single clad wire", 0, 1, ring, inner, 0, 0.0042},
        {"no core wires", 3, 0, 3 * kPi * 4e-6, 0, 0.004, 0},
        {"negative main area", 0, 1, -1e-4, inner, 0, 0},
        {"core area below the main wires", 3, 4, 1e-6, inner, 0, 0},
    };
    // Main wires take the main area less the cladding rings; clad wires take the total area less
    // the main wires. In the last row the total is 1.118e-5 m², below the 3.77e-5 m² of three 4 mm
    // wires, so nothing is left and both diameters are 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CConductorSize_Bmtl b(&type);
        b.m_nMainStrands = c.nMain;
        b.m_nCoreStrands = c.nCore;
        b.m_dMainStrandDia = 0.004;
        b.m_dCoreStrandDia = 0.0042;
        b.m_dCladThickness = t;
        b.m_dMainArea = c.mainArea;
        b.m_dCoreArea = c.coreArea;
        EXPECT_NEAR(b.ComputeMainStrandDiameter(), c.mainDia, 1e-12);
        EXPECT_NEAR(b.ComputeCoreStrandDiameter(), c.coreDia, 1e-12);
    }
}

TEST_F(ConductorModels, FixedSixtyHertzConversionsAreInverse)
{
    CConductorSize_Strn s(&type);
    s.m_dGMR = 0.004033545;
    s.m_dXL = s.ComputeXLFromGMR();
    EXPECT_NEAR(s.ComputeGMRFromXL(), s.m_dGMR, 1e-15);
    // The factor is 60·4e-7·π and 0.3048 m is one foot, the spacing to which the reactance refers.
    // This GMR gives about 3.261e-4 ohm/m.
    EXPECT_NEAR(s.m_dXL, 7.539822368615503e-5 * std::log(0.3048 / 0.004033545), 1e-18);
    s.m_dDiameter = 0.0106426;
    s.m_dXC = s.ComputeXCFromRadius();
    EXPECT_NEAR(s.ComputeDiameterFromXC(), s.m_dDiameter, 1e-14);
    s.m_dDiameter = 0;
    EXPECT_DOUBLE_EQ(s.ComputeXCFromRadius(), 0);
}

TEST_F(ConductorModels, ImpedanceOfTheModelFollowsTheSkinEffectFormulas)
{
    library.m_bExpandedModel = 0;
    // A solid copper wire of radius 5 mm.
    CConductorSize_Strn wire(&type);
    wire.m_nMainStrands = 1;
    wire.m_dMainStrandDia = wire.m_dDiameter = 0.01;
    wire.m_pMainMaterial = FindMaterial("COPPER_CON");
    double rdc = wire.ComputeModelRdc();
    EXPECT_NEAR(rdc, 1 / (5.8e7 * kPi * 25e-6), 1e-15);
    auto z = wire.ComputeImpedanceAtFrequency(60);
    EXPECT_NEAR(z.first / rdc, SolidResistanceRatio(60, 0.005, 5.8e7, 1), 1e-9);
    EXPECT_NEAR(z.first / rdc, 1.00245, 1e-5);
    std::complex<double> zi;
    TubeInternalImpedance(60, 0, 0.005, 5.8e7, 1, zi);
    // The reactance is the internal part from the skin-effect function plus the external part from
    // the wire surface out to one foot.
    EXPECT_NEAR(z.second, zi.imag() + 60 * 4e-7 * kPi * std::log(0.3048 / 0.005), 1e-15);
    EXPECT_DOUBLE_EQ(wire.ComputeModelRac(60), z.first);
    EXPECT_DOUBLE_EQ(wire.ComputeModelXL(60), z.second);
    // At a low frequency a uniform round wire has GMR = r·exp(-mu/4), whatever its permeability.
    EXPECT_NEAR(wire.ComputeGMRAtFrequency(0.001), 0.005 * std::exp(-0.25), 1e-9);
    EXPECT_NEAR(wire.ComputeEquivalentPermeability(), 1, 1e-6);
    wire.m_pMainMaterial = FindMaterial("STEEL_CON");
    // Solving GMR = r·exp(−mu/4) for mu returns the material's own permeability for a uniform
    // solid wire.
    EXPECT_NEAR(wire.ComputeEquivalentPermeability(), 300, 1e-3);

    // Core a = 2 mm (3.5e7 S/m) in a layer to b = 4 mm (5.8e7 S/m): 1 core strand of 4 mm, 12 of 2 mm.
    CConductorSize_Strn twoLayer(&type);
    twoLayer.m_nCoreStrands = 1;
    twoLayer.m_dCoreStrandDia = 0.004;
    twoLayer.m_nMainStrands = 12;
    twoLayer.m_dMainStrandDia = 0.002;
    twoLayer.m_dDiameter = 0.008;
    twoLayer.m_pCoreMaterial = FindMaterial("ALUMINUM_CON");
    twoLayer.m_pMainMaterial = FindMaterial("COPPER_CON");
    // The strand areas, 4π and 12π mm², exactly fill the 8 mm circle, so the radii are 2 mm and 4
    // mm with no thinning.
    Model m = ModelOf(twoLayer);
    ASSERT_TRUE(m.ok);
    EXPECT_NEAR(m.ri, 0.002, 1e-15);
    EXPECT_NEAR(m.ro, 0.004, 1e-15);
    rdc = twoLayer.ComputeModelRdc();
    EXPECT_NEAR(rdc, 1 / (kPi * 4e-6 * 3.5e7 + kPi * 12e-6 * 5.8e7), 1e-15);
    z = twoLayer.ComputeImpedanceAtFrequency(60);
    EXPECT_NEAR(z.first / rdc, 1.000553, 1e-6);
    // Subtracting the external part out to one foot leaves the internal reactance, which is
    // compared as a fraction of Rdc.
    EXPECT_NEAR(z.second - 60 * 4e-7 * kPi * std::log(0.3048 / 0.004), 0.042086 * rdc, 1e-6 * rdc);
}

}  // namespace
