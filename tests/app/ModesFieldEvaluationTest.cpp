// The engine's field display data: the quantity table, the quantity ranges and the point search of the
// displayed quantity over a hand-made mesh, and the drivers' field calls through the engine interface.
#include "app/AnalysisEngine.h"
#include "fea/ConduitFEA.h"
#include "fea/FeaTriangle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Checks the display side of the field engine without running a solve: the tests set display
// settings, limits or element fields directly and read back labels, ranges and point values. The
// table tests need only a bare engine object, while the search tests share a fixture that rebuilds
// a unit square of two triangles for each test. Point lookups carry state, since the triangle
// found last decides who answers on a shared side, so the order of calls in those tests is part of
// what they check. The last test reaches the same mesh through the analysis engine and checks
// which display settings survive.
TEST(FieldDisplay, QuantityTable)
{
    struct Case {
        int rms, quantity, ok;
        const char* title;
        const char* label;
        const char* unit;
        double scale;
    };
    const Case cases[] = {
        {0, 0, 1, "Magnetic Vector Potential (Az)", "A (uWb/m)", "microWebbers / meter", 1e6},
        {0, 1, 1, "Magnetic Field Density (B)", "B (mT)", "milliTesla", 1000},
        {0, 2, 1, "Magnetic Field Intensity (H)", "H (kA/m)", "kiloAmperes / meter", 0.001},
        {0, 3, 1, "Electric Scalar Potential (V)", "V (V)", "Volts", 1},
        {0, 4, 1, "Electric Field Intensity (E)", "E (V/mm)", "Volts / millimeter", 0.001},
        {0, 5, 1, "Electric Field Density (D)", "B - mC/m^2", "picoCoulombs / m2", 1e9},
        {0, 6, 1, "Electic Current Density (J)", "J - kA/m^2", "kA / m2", 0.001},
        {0, 7, 1, "Material Relative Permeability", "Mu", "", 1},
        {0, 8, 1, "Material Relative Permittivity", "Epsilon", "", 1},
        {0, 9, 0, "Display Option Unavailable", "", "", 1},
        {0, -1, 0, "Display Option Unavailable", "", "", 1},
        {1, 1, 1, "RMS - Magnetic Field Density (B)", "Brms (mT)", "milliTesla", 1000},
        {1, 2, 1, "RMS - Magnetic Field Intensity (H)", "Hrms (kA/m)", "kiloAmperes / meter", 0.001},
        {1, 0, 0, "RMS value of Selected Field is Unavailable", "", "", 1},
        {1, 6, 0, "RMS value of Selected Field is Unavailable", "", "", 1},
    };
    CConduitFEA fea(nullptr);
    for (const Case& c : cases) {
        // The trace number names the row: RMS with quantity 6 shows as 106, peak with quantity -1
        // as -1.
        SCOPED_TRACE(c.rms * 100 + c.quantity);
        fea.m_bRmsDisplay = c.rms;
        fea.m_iDisplayQuantity = c.quantity;
        // Starting values that no row expects, so an output left unwritten fails. Refused rows
        // must overwrite them too, with a message as title, empty label and unit, and scale 1.
        CString title = "old", label = "old", unit = "old";
        double scale = -5;
        EXPECT_EQ(fea.GetQuantityLabels(title, label, unit, scale), c.ok);
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(label, c.label);
        EXPECT_EQ(unit, c.unit);
        EXPECT_EQ(scale, c.scale);
    }
}

TEST(FieldDisplay, QuantityRanges)
{
    CConduitFEA fea(nullptr);
    fea.m_dMinPotential = -2e-4;
    fea.m_dMaxPotential = 3e-4;
    fea.m_dMaxFieldB = 1.5;
    fea.m_dMaxFieldH = 4e4;
    fea.m_dMaxCurrentDensity = 2e6;
    struct Case {
        int quantity, ok;
        double minimum, maximum;
    };
    // Quantity 0 is the one with a signed minimum; the other supported ones start at 0. Quantities
    // 3 to 5 still return 1 with an empty range 0 to 0, while 7, 8 and 11 return 0 and leave the
    // caller's 7 and 8 alone.
    const Case cases[] = {
        {0, 1, -2e-4, 3e-4}, {1, 1, 0, 1.5}, {2, 1, 0, 4e4}, {3, 1, 0, 0}, {4, 1, 0, 0},
        {5, 1, 0, 0},        {6, 1, 0, 2e6}, {7, 0, 7, 8},   {8, 0, 7, 8}, {11, 0, 7, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quantity);
        fea.m_iDisplayQuantity = c.quantity;
        double minimum = 7, maximum = 8;  // left as they are without a range
        EXPECT_EQ(fea.GetQuantityRange(minimum, maximum), c.ok);
        EXPECT_EQ(minimum, c.minimum);
        EXPECT_EQ(maximum, c.maximum);
    }
}

// Two triangles sharing the side (1, 0)-(0, 1) of the unit square, each with its own uniform B.
class FieldSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        fea.m_iComputedField = kMagneticField;
        // Build fills in only the element values of B, so the expected numbers are those of the
        // triangle hit, with no smoothing between neighbours.
        fea.m_bInterpolation = 0;
        fea.m_iDisplayQuantity = kQuantityFluxDensity;
        fea.m_iLinePlotComponent = kComponentMagnitude;
        Build(2);
    }
    // Takes n from 0 to 2, the rows of b. Clearing first makes it callable again within a test. A
    // failed ASSERT leaves only this function, so the calling test would carry on.
    void Build(int n)
    {
        fea.ClearMesh();
        const double p[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        const double b[2][2] = {{3, 4}, {6, 8}};  // |B| 5 and 10
        for (int i = 0; i < n; i++) {
            // Both triangles list their corners counterclockwise.
            CFeaTriangle* t = i == 0 ? fea.AddTriangle(p[0], p[1], p[2], nullptr, nullptr, 0)
                                     : fea.AddTriangle(p[1], p[3], p[2], nullptr, nullptr, 0);
            ASSERT_NE(t, nullptr);
            ASSERT_EQ(t->SetupGeometry(), 1);
            t->m_dElemB[0] = b[i][0];
            t->m_dElemB[1] = b[i][1];
        }
    }
    // The direction matters for the directional components: with the default (1, 0), component 1
    // reads Bx and component 2 reads By.
    double At(double x, double y, double dx = 1, double dy = 0)
    {
        const double p[2] = {x, y}, d[2] = {dx, dy};
        return fea.EvaluateFieldAtPoint(p, d);
    }
    CConduitFEA fea{nullptr};
};

TEST_F(FieldSearch, ValueComponentsAndTolerance)
{
    struct Case {
        int component;
        double x, y, expected;
    };
    // Component numbers outside 0 to 2 give 0, as do points off the mesh. The margin accepts a
    // point 0.05 mm below the lower side but not one 1 mm below it.
    const Case cases[] = {
        {0, 0.2, 0.2, 5},   {0, 0.8, 0.8, 10},  {1, 0.2, 0.2, 3},       {2, 0.2, 0.2, 4},     {1, 0.8, 0.8, 6},
        {2, 0.8, 0.8, 8},   {-1, 0.2, 0.2, 0},  {3, 0.2, 0.2, 0},       {0, 0.5, -0.5e-4, 5},  // within the margin
        {0, 0.5, -1e-3, 0}, {0, 1.001, 0.5, 0}, {0, -0.001, -0.001, 0},                        // 1 mm outside the mesh
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component * 100 + c.x * 10 + c.y);
        fea.m_iLinePlotComponent = c.component;
        EXPECT_NEAR(At(c.x, c.y), c.expected, 1e-12);
    }
    fea.m_iLinePlotComponent = kComponentAlong;
    // 0.6 * 3 + 0.8 * 4 = 5, the full magnitude, because the direction is parallel to B.
    EXPECT_NEAR(At(0.2, 0.2, 0.6, 0.8), 5, 1e-12);  // along B
}

TEST_F(FieldSearch, SharedSideGoesToTheTriangleFoundLast)
{
    // This lookup makes the second triangle the remembered one, so the midpoint of the shared side
    // then reads 10; after the lookup at (0.2, 0.2) the same point reads 5. Reordering these lines
    // changes the expected values.
    EXPECT_EQ(At(0.8, 0.8), 10);
    EXPECT_EQ(At(0.5, 0.5), 10);
    EXPECT_EQ(At(0.2, 0.2), 5);
    EXPECT_EQ(At(0.5, 0.5), 5);
}

TEST_F(FieldSearch, RebuiltMeshesStartAfresh)
{
    EXPECT_EQ(At(0.8, 0.8), 10);  // the second triangle is remembered
    Build(1);                     // fewer triangles than the remembered position
    EXPECT_EQ(At(0.2, 0.2), 5);
    EXPECT_EQ(At(0.8, 0.8), 0);
    // With no triangles at all the search must still return 0.
    Build(0);
    EXPECT_EQ(At(0.2, 0.2), 0);
    Build(2);
    EXPECT_EQ(At(0.8, 0.8), 10);
}

// The drivers' field calls leave the display as the user set it: magnitudes whatever the line plot shows.
TEST_F(FieldSearch, DriversTakeMagnitudesAndKeepTheDisplay)
{
    CFeaAnalysisEngine engine(&fea);
    // Differs from the quantity asked for below, so the calls must use their argument and leave
    // this setting as it was.
    fea.m_iDisplayQuantity = kQuantityFieldIntensity;
    // If the component leaked into the driver calls, the first point would read 3, 4 and 0 instead
    // of 5. The final -1 also stays set for the last check of the test.
    for (int component : {1, 2, -1}) {
        SCOPED_TRACE(component);
        fea.m_iLinePlotComponent = component;
        const double inFirst[2] = {0.2, 0.2}, inSecond[2] = {0.8, 0.8}, outside[2] = {2, 2};
        EXPECT_NEAR(engine.EvaluateFieldMagnitude(inFirst, kQuantityFluxDensity), 5, 1e-12);
        EXPECT_NEAR(engine.EvaluateFieldMagnitude(inSecond, kQuantityFluxDensity), 10, 1e-12);
        EXPECT_EQ(engine.EvaluateFieldMagnitude(outside, kQuantityFluxDensity), 0);
        EXPECT_EQ(fea.m_iDisplayQuantity, kQuantityFieldIntensity);
        EXPECT_EQ(fea.m_iLinePlotComponent, component);
    }
    fea.m_bRmsDisplay = 1;
    // Unlike the evaluations above, this call is meant to change the display: it selects the
    // quantity and turns RMS off, but leaves the line plot component at -1.
    engine.ShowPeakQuantity(kQuantityFluxDensity);
    EXPECT_EQ(fea.m_iDisplayQuantity, kQuantityFluxDensity);
    EXPECT_EQ(fea.m_bRmsDisplay, 0);
    EXPECT_EQ(fea.m_iLinePlotComponent, -1);
}

}  // namespace
