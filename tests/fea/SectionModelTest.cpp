/*
 * Checks how conductor and conduit sections take their data from the libraries, turn it into a
 * resistance, and spread a source current over their triangles as a density and a load vector. A
 * fixture fills the global material, conductor and conduit libraries with a few hand-made records
 * and empties them again, so it has to outlive the sections that point into it. The current tests
 * need a fixed order: triangulate, set up geometry and states, set the source current, then apply
 * the density. Most resistance tests bypass the lookup and write the section's members directly. A
 * refusal shows as result 0 together with a recorded message.
 */
#include "fea/ConductorSection.h"
#include "fea/ConduitFEA.h"
#include "fea/ConduitSection.h"
#include "fea/FeaTriangle.h"
#include "libraries/ConductorLib.h"
#include "libraries/ConductorSize.h"
#include "libraries/ConductorType.h"
#include "libraries/Conduit.h"
#include "libraries/Material.h"
#include "numerics/Constants.h"
#include "numerics/SkinEffect.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace {
// Metres per millimetre: lengths are stored in metres, so 10.5 * kMm is 0.0105 m.
constexpr double kMm = 1e-3;

// Copper, steel and PVC in the material library; one copper type with three sizes and one conduit size.
class LibraryFixture {
public:
    LibraryFixture()
    {
        // Materials are created before the conductor sizes, because a size stores a pointer to its
        // metal.
        copper = Material("COPPER", 1, 5.8e7, 0.00393);
        // The lookup test expects this 3.5 as the relative permittivity of every conductor size,
        // even of those without a metal.
        Material("PVC", 1, -1, -10)->m_dPermittivity = 3.5;
        steel = Material("STEEL", 1000, 5e6, 0.005);
        // The three names are already pushed in alphabetical order, so the sort changes nothing
        // now; it keeps the list in name order, ignoring case, if a material is added or the
        // pushes are moved.
        std::sort(g_cMaterialLib.m_vpMaterials.begin(), g_cMaterialLib.m_vpMaterials.end(),
                  [](const CMaterial* a, const CMaterial* b) { return a->m_sName.CompareNoCase(b->m_sName) < 0; });

        CConductorType* type = new CConductorType(&g_cConductorLib);
        type->m_sName = "COPPER";
        // 2/0: 10.5 mm, 7 strands, 10 % above solid copper; "BARE" has no metal; "NODC" no DC resistance;
        // "LOST" names a metal the material library does not hold.
        Size(type, "2/0", 10.5 * kMm, copper, 1.1 / (5.8e7 * kPi * 5.25e-3 * 5.25e-3));
        // A solid copper wire of 4 mm would have 1 / (5.8e7 * pi * 4e-6) = 1.372e-3 ohm/m, so the
        // 1e-3 given here leads to a packing coefficient of 1.372.
        Size(type, "BARE", 4 * kMm, nullptr, 1e-3);
        Size(type, "NODC", 4 * kMm, copper, 0);
        // Differs from "BARE" only by the material name; the metal pointer is null in both.
        Size(type, "LOST", 4 * kMm, nullptr, 1e-3)->m_sMainMaterial = "COPPER_X";
        g_cConductorLib.m_vpTypes.push_back(type);

        CConduitType* conduit = new CConduitType;
        conduit->m_sName = "EMT";
        CConduitSize* size = new CConduitSize;
        size->m_sType = "EMT";
        size->m_sSize = "2INCH(53)";
        // The conduit names its material and holds no pointer; the conduit lookup test expects the
        // name to be resolved to the steel record.
        size->m_sMaterial = "STEEL";
        size->m_dInnerDiameter = 52.9 * kMm;
        size->m_dOuterDiameter = 55.8 * kMm;
        conduit->m_vpSizes.push_back(size);
        g_cConduitLib.m_vpTypes.push_back(conduit);
    }
    // The conductor types go before the materials, because their sizes point to material records.
    // The libraries are global, so whatever stayed here would be seen by the next test.
    ~LibraryFixture()
    {
        g_cConductorLib.ClearTypes();
        g_cConduitLib.Clear();
        g_cMaterialLib.Clear();
    }
    // Both point to records in the global material library and may be used only while the fixture
    // lives. Some tests write through them, for example to set a conductivity of zero.
    CMaterial* copper;
    CMaterial* steel;

private:
    // Appends the new record to the global library and returns it, so the caller can set further
    // values such as the permittivity.
    static CMaterial* Material(const char* name, double mr, double sigma, double alpha)
    {
        CMaterial* m = new CMaterial;
        m->m_sName = name;
        m->m_dPermeability = mr;
        m->m_dConductivity = sigma;
        m->m_dResTempCoef = alpha;
        g_cMaterialLib.m_vpMaterials.push_back(m);
        return m;
    }
    // Adds a seven-strand size to the type and returns it so the caller can still name a material.
    // The diameter is in metres and rdc in ohms per metre; zero stands for a size without DC
    // resistance.
    static CConductorSize* Size(CConductorType* type, const char* name, double diameter, CMaterial* metal, double rdc)
    {
        auto* s = new CConductorSize_Strn(type);
        s->m_sName = name;
        s->m_dDiameter = diameter;
        s->m_nMainStrands = 7;
        s->m_pMainMaterial = metal;
        s->m_dRdc = rdc;
        type->m_vpSizes.push_back(s);
        return s;
    }
};

// One section runs through all rows, so the order of the rows matters. "MISSING" expects the 2 mm
// radius that "BARE" left behind, while its metal is null and its packing coefficient is back at
// 1.
TEST(ConductorLibraryData, LookupTakesRadiusMetalAndPackingOfAFoundSizeOnly)
{
    LibraryFixture lib;
    CRecordingMessageBox box;
    CConduitFEA fea(nullptr);
    // The type name is not set here; the refusal text "(COPPER LOST)" in the next test shows that
    // a new section already has the type COPPER.
    CConductorSection c(&fea);
    struct Case {
        const char* size;
        int result;
        double radius;
        const CMaterial* metal;
        double packing;
        bool message;
    };
    // The packing coefficient is the resistance of a solid wire divided by the library's DC
    // resistance: for 2/0, which lies 10 % above solid copper, 1 / 1.1 = 0.909. Each row expects
    // no message, since the lookup reports through its result and m_sMissingMaterial.
    const Case cases[] = {
        {"2/0", 1, 5.25 * kMm, lib.copper, 1 / 1.1, false},
        // No metal: nothing of 2/0's copper stays; the coefficient takes the default conductivity.
        {"BARE", 1, 2 * kMm, nullptr, 1 / (kPi * 4e-6 * 5.8e7 * 1e-3), false},
        {"MISSING", 0, 2 * kMm, nullptr, 1, false},
        // The coefficient of a size without DC resistance is infinite: the resistance refuses it.
        {"NODC", 1, 2 * kMm, lib.copper, INFINITY, false},
        {"LOST", 1, 2 * kMm, nullptr, 1 / (kPi * 4e-6 * 5.8e7 * 1e-3), false},
    };
    for (const Case& k : cases) {
        // The recorder is shared by the rows, so a message of an earlier row must not count for
        // this one.
        box.Clear();
        c.m_sSizeName = k.size;
        EXPECT_EQ(c.UpdateFromLibrary(), k.result) << k.size;
        EXPECT_DOUBLE_EQ(c.m_dRadius, k.radius) << k.size;
        EXPECT_EQ(c.m_pMaterial, k.metal) << k.size;
        // Infinity minus infinity is not a number, so a comparison with a tolerance would fail
        // even for equal values.
        if (std::isinf(k.packing))
            EXPECT_EQ(c.m_dPackingCoef, k.packing) << k.size;
        else
            EXPECT_NEAR(c.m_dPackingCoef, k.packing, 1e-12) << k.size;
        EXPECT_EQ(c.m_sMaterialName, k.metal ? "COPPER" : "N/A") << k.size;
        EXPECT_DOUBLE_EQ(c.m_dConductivity, 5.8e7) << k.size;
        EXPECT_DOUBLE_EQ(c.m_dRelPermittivity, 3.5) << k.size;
        EXPECT_EQ(!box.messages.empty(), k.message) << k.size;
        EXPECT_EQ(c.m_sMissingMaterial, std::string(k.size) == "LOST" ? "COPPER_X" : "") << k.size;
    }
}

// The stand-in metal serves a size that names no material; one whose material the library does not hold
// is refused, or it would be answered as copper.
TEST(ConductorResistance, MaterialNamedButNotInTheLibraryIsRefused)
{
    LibraryFixture lib;
    CConduitFEA fea(nullptr);
    // With uniform current there is no skin effect, so the result can be compared with the plain
    // DC value.
    fea.m_iCurrentDensity = kUniformCurrent;
    CConductorSection c(&fea);
    for (const char* size : {"BARE", "LOST"}) {
        SCOPED_TRACE(size);
        CRecordingMessageBox box;
        c.m_sSizeName = size;
        ASSERT_EQ(c.UpdateFromLibrary(), 1);
        double r = -1;
        const bool named = std::string(size) == "LOST";
        EXPECT_EQ(c.GetComponentResistance(r), named ? 0 : 1);
        if (named) {
            ASSERT_EQ(box.messages.size(), 1u);
            EXPECT_EQ(box.messages[0].text, "Conductor Material Not Found: COPPER_X (COPPER LOST)");
        } else {
            // The result is the solid copper value, 1.372e-3 ohm/m. Neither the 1e-3 of the
            // library nor the packing coefficient of 1.372 enters, although that coefficient would
            // be refused for a conductor with a metal.
            EXPECT_NEAR(r, 1 / (5.8e7 * kPi * 4e-6), 1e-12);
            EXPECT_TRUE(box.messages.empty());
        }
    }
}

TEST(ConduitLibraryData, LookupTakesBoreWallAndMaterial)
{
    LibraryFixture lib;
    CConduitFEA fea(nullptr);
    CConduitSection c(&fea);
    ASSERT_EQ(c.UpdateFromLibrary(), 1);
    EXPECT_NEAR(c.m_dRadius, 26.45 * kMm, 1e-15);
    EXPECT_NEAR(c.m_dThickness, 1.45 * kMm, 1e-15);
    EXPECT_EQ(c.m_pMaterial, lib.steel);
    EXPECT_DOUBLE_EQ(c.m_dRelPermeability, 1000);
    // pi t (d + t) with the inner diameter d equals pi (rOut² - rIn²): pi * 1.45 * 54.35 = 247.6
    // mm².
    EXPECT_NEAR(c.GetConductiveArea(), kPi * 1.45e-3 * (52.9e-3 + 1.45e-3), 1e-15);
    EXPECT_NEAR(c.GetFillArea(), kPi * 26.45e-3 * 26.45e-3, 1e-15);
}

// Each row changes one input of a solid 5 mm radius conductor and gives either the resistance per
// metre or a refusal.
TEST(ConductorResistance, AtTemperatureWithLimits)
{
    LibraryFixture lib;
    // The 2.5e-5 is the radius of 5 mm squared, which gives 2.195e-4 ohm/m at 25 C.
    const double dc = 1 / (5.8e7 * kPi * 2.5e-5);
    struct Case {
        const char* name;
        bool metal;
        double packing, temperature, sigma;
        int model;
        int result;
        double r;
    };
    // At 75 C the factor is 1 + 0.00393 * 50 = 1.1965; at -300 C it would be 1 - 0.00393 * 325 =
    // -0.277, a negative resistance, which is refused. The packing limits 0.2 and 1.2 are
    // themselves allowed, and the coefficient divides the resistance, so 0.2 gives five times dc.
    // Without a metal record the packing is ignored, so 0.5 still gives dc.
    const Case cases[] = {
        {"copper 25 C", true, 1, 25, 5.8e7, 0, 1, dc},
        {"copper 75 C", true, 1, 75, 5.8e7, 0, 1, dc * 1.1965},
        {"no metal record", false, 0.5, 25, 0, 0, 1, dc},
        {"packing 0.19", true, 0.19, 25, 5.8e7, 0, 0, 0},
        {"packing 0.2", true, 0.2, 25, 5.8e7, 0, 1, dc / 0.2},
        {"packing 1.2", true, 1.2, 25, 5.8e7, 0, 1, dc / 1.2},
        {"packing 1.25", true, 1.25, 25, 5.8e7, 0, 0, 0},
        {"no DC resistance (infinite packing)", true, INFINITY, 25, 5.8e7, 0, 0, 0},
        {"packing not a number", true, NAN, 25, 5.8e7, 0, 0, 0},
        {"zero conductivity", true, 1, 25, 0, 0, 0, 0},
        {"below the linear law", true, 1, -300, 5.8e7, 0, 0, 0},
        {"skin effect", true, 1, 25, 5.8e7, 1, 1, dc * SolidResistanceRatio(60, 5e-3, 5.8e7, 1)},
    };
    for (const Case& k : cases) {
        CRecordingMessageBox box;
        CConduitFEA fea(nullptr);
        fea.m_iCurrentDensity = k.model;
        CConductorSection c(&fea);
        c.m_dRadius = 5 * kMm;
        // This writes to the shared copper record. Each row sets it again, so no row depends on
        // the one before.
        lib.copper->m_dConductivity = k.sigma;
        c.m_pMaterial = k.metal ? lib.copper : nullptr;
        c.m_dPackingCoef = k.packing;
        c.m_dTemperature = k.temperature;
        double r = -1;
        ASSERT_EQ(c.GetComponentResistance(r), k.result) << k.name;
        if (k.result)
            EXPECT_NEAR(r, k.r, 1e-4 * k.r) << k.name;
        else
            EXPECT_EQ(box.messages.size(), 1u) << k.name;
        // Written as a negated range so that a coefficient that is not a number counts as refused:
        // both comparisons are false for it, and a test for "below or above" would miss it.
        const bool packingRefused = k.metal && !(k.packing >= 0.2 && k.packing <= 1.2);
        EXPECT_EQ(box.Contains("Conductor Packing Coefficient out of limits"), packingRefused) << k.name;
    }
}

// A meshed conductor or conduit with every corner a free state numbered by its vertex.
void SetUpStates(CConduitFEA& fea)
{
    // With the state equal to the vertex index, a load vector with one entry per vertex can be
    // indexed by state.
    for (CFeaVertex* v : fea.m_vVertices) v->m_iState = v->m_iIndex;
    for (CFeaTriangle* t : fea.m_vTriangles) {
        // The geometry step gives the triangle the area that Current() needs. A failure here
        // leaves only this helper; the calling test goes on.
        ASSERT_EQ(t->SetupGeometry(), 1);
        // A triangle keeps its own copy of the corner states, so the vertices must be numbered
        // first.
        for (int k = 0; k < 3; k++) t->m_iState[k] = t->m_pVertex[k]->m_iState;
    }
}

// Net current in amperes, the sum of density times area. Opposite directions cancel, so a wall can
// have large densities and still add up to zero.
double Current(const std::vector<CFeaTriangle*>& list)
{
    double i = 0;
    for (const CFeaTriangle* t : list) i += t->m_dJ * t->m_dArea;
    return i;
}

TEST(ConductorCurrent, SpreadOverTheMetalCarriesTheCurrent)
{
    LibraryFixture lib;
    struct Case {
        int model;
        double current;
        bool spread;
    };
    // A current of 5e-6 A is too small to be spread and leaves density and load at exactly zero;
    // 1e-5 A is spread. The negative row shows that the sign is kept.
    const Case cases[] = {{0, 100, true}, {1, 100, true}, {1, -250, true}, {0, 5e-6, false}, {1, 1e-5, true}};
    for (const Case& k : cases) {
        CConduitFEA fea(nullptr);
        fea.m_iComputedField = kMagneticField;
        fea.m_iCurrentDensity = k.model;
        CConductorSection c(&fea);
        c.m_dRadius = 5.25 * kMm;
        c.m_pMaterial = lib.copper;
        ASSERT_EQ(c.TriangulateSolidArea(), 1);
        SetUpStates(fea);
        c.m_dSourceCurrent = k.current;
        std::vector<double> load(fea.m_vVertices.size(), 0.0);
        ASSERT_EQ(c.ApplyCurrentDensity(load), 1);
        const double total = std::accumulate(load.begin(), load.end(), 0.0);
        if (!k.spread) {
            EXPECT_EQ(Current(c.m_vTriangles), 0);
            EXPECT_EQ(total, 0);
            continue;
        }
        EXPECT_NEAR(Current(c.m_vTriangles), k.current, 1e-12 * std::fabs(k.current));
        // Every corner free: the load adds up to mu0 I.
        EXPECT_NEAR(total, kMu0 * k.current, 1e-12 * kMu0 * std::fabs(k.current));
        // At 60 Hz the density grows towards the surface.
        if (k.model == 1) {
            // Relies on the mesh listing triangles from the centre outwards, so that front() lies
            // at the axis and back() at the surface. Absolute values make the check hold for -250
            // A too.
            EXPECT_GT(std::fabs(c.m_vTriangles.back()->m_dJ), std::fabs(c.m_vTriangles.front()->m_dJ));
        }
    }
}

// A steel conduit with one conductor inside its bore, both registered with the engine. The library
// and the recorder are declared first, so they are built before the sections and destroyed after
// them.
struct Wall {
    LibraryFixture lib;
    CRecordingMessageBox box;
    CConduitFEA fea{nullptr};
    CConduitSection conduit{&fea};
    CConductorSection inside{&fea};
    Wall()
    {
        fea.m_iComputedField = kMagneticField;
        conduit.m_dRadius = 26.45 * kMm;
        conduit.m_dThickness = 1.45 * kMm;
        conduit.m_sMaterialName = "STEEL";
        // Name and pointer are set together, as a lookup would leave them.
        conduit.m_pMaterial = lib.steel;
        inside.m_dRadius = 5 * kMm;
        // The wall has to learn of the conductor inside it through the engine, so both sections
        // are listed, and both are active.
        fea.m_vSections = {&inside, &conduit};
        fea.m_vActiveSections = fea.m_vSections;
    }
};

TEST(ConduitCurrent, ReturnCurrentCrowdsToTheBore)
{
    struct Case {
        const char* name;
        double inside, current;
        bool spread;
    };
    // In the "same direction" row only the total is checked, because neither comparison of the
    // layers applies to it.
    const Case cases[] = {
        {"return of the conductor inside", 100, -100, true},
        {"same direction", 100, 100, true},
        {"below 1e-4 A", 0, 5e-5, false},
        {"1e-4 A", 0, 1e-4, true},
    };
    for (const Case& k : cases) {
        Wall w;
        ASSERT_EQ(w.conduit.TriangulateSolidArea(), 1);
        SetUpStates(w.fea);
        // No solve has run, so the steel's permeability is given to the triangles by hand.
        for (CFeaTriangle* t : w.conduit.m_vTriangles) t->m_dMu = 1000 * kMu0;
        w.inside.m_dSourceCurrent = k.inside;
        w.conduit.m_dSourceCurrent = k.current;
        std::vector<double> load(w.fea.m_vVertices.size(), 0.0);
        ASSERT_EQ(w.conduit.ApplyCurrentDensity(load), 1) << k.name;
        if (!k.spread) {
            EXPECT_EQ(Current(w.conduit.m_vTriangles), 0) << k.name;
            continue;
        }
        EXPECT_NEAR(Current(w.conduit.m_vTriangles), k.current, 1e-9 * std::fabs(k.current)) << k.name;
        // Innermost and outermost layers: the return current flows at the bore, a net current outside.
        double jIn = 0, jOut = 0;
        // The two index ranges assume that the mesh lists the wall from the bore outwards with 200
        // triangles per layer; they must change with the mesh. Both sums cover 200 triangles, so
        // comparing them compares mean densities.
        for (size_t i = 0; i < 200; i++) jIn += std::fabs(w.conduit.m_vTriangles[i]->m_dJ);
        for (size_t i = 400; i < 600; i++) jOut += std::fabs(w.conduit.m_vTriangles[i]->m_dJ);
        if (k.inside + k.current == 0)
            EXPECT_GT(jIn, 2 * jOut) << k.name;
        else if (k.inside == 0) {
            EXPECT_GT(jOut, jIn) << k.name;
        }
    }
}

// Covers the wall resistance for the three current models and each refusal. The DC value is 1 /
// (5e6 * 2.476e-4) = 8.08e-4 ohm/m.
TEST(ConduitResistance, WallModelsAndFailures)
{
    const double sigma = 5e6, area = kPi * 1.45e-3 * (52.9e-3 + 1.45e-3), dc = 1 / (sigma * area);
    struct Case {
        const char* name;
        int model;
        const char* material;
        double sigma;
        bool triangles;
        double j0, j1;
        int result;
        double r;
        const char* message;
    };
    // Two wall triangles of 1 and 2 mm²: currents 1 A and 3 A give (1² R + 3² R/2) / 16 with R = 1/(1 mm² sigma).
    const double ri = 1 / (1e-6 * sigma);
    // The filament row carries 1e6 * 1e-6 = 1 A and 1.5e6 * 2e-6 = 3 A; with ri = 0.2 ohm/m the
    // loss is 0.2 + 0.9 = 1.1 W/m, and divided by 4² it gives 0.06875 ohm/m. In the "no net
    // current" row, 2 A and -2 A cancel and the divisor would be zero.
    const Case cases[] = {
        {"direct current", 0, "STEEL", sigma, false, 0, 0, 1, dc, nullptr},
        {"filament currents", 2, "STEEL", sigma, true, 1e6, 1.5e6, 1, (ri + 9 * ri / 2) / 16, nullptr},
        {"no net current", 2, "STEEL", sigma, true, 2e6, -1e6, 0, 0, "No Net Conduit Current"},
        {"no wall triangles", 2, "STEEL", sigma, false, 0, 0, 0, 0, "Segmentation not available"},
        {"skin model without triangles", 1, "STEEL", sigma, false, 0, 0, 0, 0, "Segmentation not available"},
        {"missing material", 0, "IRON?", sigma, false, 0, 0, 0, 0, "Conduit Wall Material Not Found: IRON?"},
        {"zero conductivity", 0, "STEEL", 0, false, 0, 0, 0, 0, "Conduit Conductivity Not Positive"},
    };
    for (const Case& k : cases) {
        Wall w;
        w.fea.m_iCurrentDensity = k.model;
        w.conduit.m_sMaterialName = k.material;
        w.conduit.m_pMaterial = FindMaterial(k.material);  // the pair the library lookup sets
        w.lib.steel->m_dConductivity = k.sigma;
        CFeaTriangle a(&w.fea), b(&w.fea);
        if (k.triangles) {
            a.m_dArea = 1e-6;
            b.m_dArea = 2e-6;
            a.m_dJ = k.j0;
            b.m_dJ = k.j1;
            w.conduit.m_vTriangles = {&a, &b};
        }
        double r = -1;
        ASSERT_EQ(w.conduit.GetComponentResistance(r), k.result) << k.name;
        if (k.result)
            EXPECT_NEAR(r, k.r, 1e-12 * k.r) << k.name;
        else
            EXPECT_TRUE(w.box.Contains(k.message)) << k.name;
        // The two triangles are destroyed before w, so the conduit must let go of their addresses
        // first.
        w.conduit.m_vTriangles.clear();
    }
}

// The skin model gives the wall the ratio of the current it carries, split as its current density at the last
// solve: the return of the conductors inside crowds to the bore, a current of its own to the outer surface;
// evaluated at the smallest permeability of the wall.
TEST(ConduitResistance, SkinModelFollowsTheSplitOfTheWallsCurrent)
{
    struct Case {
        const char* name;
        double inside, current;
        bool outsideBore;
        double a, b;
    };
    // With Ii the enclosed and Iw the wall's current, the bore carries |Ii| and the outer surface
    // |Ii + Iw|; a and b are the outer and bore shares. "Same direction" gives 200 and 100 A,
    // hence 2/3 and 1/3; "half returning" gives 50 and 100 A, hence 1/3 and 2/3. Without any
    // current both are zero, and the whole share goes to the bore.
    const Case cases[] = {
        {"return of the conductor inside", 100, -100, false, 0, 1},
        {"wall alone", 0, 100, false, 1, 0},
        {"same direction", 100, 100, false, 2.0 / 3, 1.0 / 3},
        {"half returning", 100, -50, false, 1.0 / 3, 2.0 / 3},
        {"conductor outside the bore", 100, -100, true, 1, 0},
        {"no current: the return of the loop", 0, 0, false, 0, 1},
    };
    for (const Case& k : cases) {
        Wall w;
        w.fea.m_iCurrentDensity = kSkinEffectCurrent;
        ASSERT_EQ(w.conduit.TriangulateSolidArea(), 1);
        // A single triangle with 400 among those with 1000 is enough to show that the minimum is
        // used; an average would stay near 1000.
        for (size_t i = 0; i < w.conduit.m_vTriangles.size(); i++)
            w.conduit.m_vTriangles[i]->m_dMu = (i == 17 ? 400 : 1000) * kMu0;
        // At 100 mm from the axis the conductor lies beyond the outer radius of 27.9 mm, so the
        // wall no longer encloses its current.
        if (k.outsideBore) w.inside.m_dCenterX = 0.1;
        w.inside.m_dSourceCurrent = k.inside;
        w.conduit.m_dSourceCurrent = k.current;
        const double rIn = 26.45 * kMm, rOut = 27.9 * kMm, sigma = 5e6;
        const double dc = 1 / (sigma * kPi * (rOut * rOut - rIn * rIn));
        const double expected = dc * TubeReturnResistanceRatio(w.fea.m_dFrequency, rIn, rOut, sigma, 400, k.a, k.b);
        double r = -1;
        ASSERT_EQ(w.conduit.GetComponentResistance(r), 1) << k.name;
        EXPECT_NEAR(r, expected, 1e-12 * expected) << k.name;
    }
}

}  // namespace
