// The impedance plot's frequency range, sampling, curves and plotted values, without its window.
#include "LibraryFixture.h"
#include "forms/Axes.h"
#include "forms/Dialog.h"
#include "libraries/ConductorSize.h"
#include "libraries/ConductorType.h"
#include "libraries/ConductorZPlot.h"
#include "numerics/Constants.h"
#include "platform/qt/App.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// ReadZPlotFrequency turns the typed text into a number and ClampZPlotRange then corrects both
// numbers in place. The range that results lies within 0.001 to 1e9 Hz and never runs backwards,
// since an end below its start is raised to the start.
TEST(ZPlotRange, TypedFrequenciesAreClampedToFiniteLimits)
{
    // "500" to "50" becomes 500 to 500, and "1e12" to "1e13" becomes 1e9 at both ends. An unusable
    // start falls to 0.001, but an unusable end such as "nan" or "1e999" collapses onto the start,
    // here 10, instead of going to the upper limit.
    struct Case {
        const char *start, *end;
        double s, e;
    } cases[] = {
        {"10", "10000", 10, 10000}, {"0", "100", 0.001, 100},    {"abc", "100", 0.001, 100}, {"nan", "100", 0.001, 100},
        {"inf", "100", 0.001, 100}, {"-inf", "100", 0.001, 100}, {"10", "1e999", 10, 10},    {"10", "nan", 10, 10},
        {"10", "1e12", 10, 1e9},    {"1e12", "1e13", 1e9, 1e9},  {"500", "50", 500, 500},    {"-5", "-1", 0.001, 0.001},
    };
    for (const auto& c : cases) {
        double s = ReadZPlotFrequency(c.start), e = ReadZPlotFrequency(c.end);
        ClampZPlotRange(s, e);
        EXPECT_EQ(s, c.s) << c.start << " " << c.end;
        EXPECT_EQ(e, c.e) << c.start << " " << c.end;
    }
    // The clamp is also given a NaN and an infinity directly, without the text reader in front. An
    // infinite end then goes to 1e9, unlike the typed "1e999" above.
    double s = std::nan(""), e = INFINITY;
    ClampZPlotRange(s, e);
    EXPECT_EQ(s, 0.001);
    EXPECT_EQ(e, 1e9);
}

// On the linear axis the end frequency picks the unit: 9000 still reads in Hz, 9000.1 goes to kHz,
// 9e6 stays in kHz and 9.1e6 goes to MHz. The logarithmic axis keeps Hz even for an end of 1e7 and
// reports 0 divisions.
TEST(ZPlotSampling, BothEndsAndTheAxisUnits)
{
    struct Case {
        double start, end;
        int axis;
        const char* title;
        double scale;
        int divisions;
    } cases[] = {
        {10, 10000, 1, "Frequency (Hz)", 1, 0},    {10, 1e7, 1, "Frequency (Hz)", 1, 0},
        {10, 9000, 0, "Frequency (Hz)", 1, 5},     {10, 9000.1, 0, "Frequency (kHz)", 0.001, 5},
        {10, 9e6, 0, "Frequency (kHz)", 0.001, 5}, {10, 9.1e6, 0, "Frequency (MHz)", 1e-6, 5},
        {0, 100, 1, "Frequency (Hz)", 1, 0},
    };
    for (const auto& c : cases) {
        CZPlotSampling s = SampleZPlotFrequencies(c.start, c.end, c.axis);
        ASSERT_EQ(s.f.size(), 100u);
        EXPECT_EQ(s.xTitle, c.title) << c.end;
        EXPECT_EQ(s.xScale, c.scale) << c.end;
        EXPECT_EQ(s.nXDivisions, c.divisions);
        // A start of 0 has no logarithm, so the first sample is lifted to 0.001.
        EXPECT_DOUBLE_EQ(s.f.front(), std::max(c.start, 0.001));
        // Compared exactly: the last sample has to be the end itself, not a value that repeated
        // stepping brought close to it.
        EXPECT_EQ(s.f.back(), c.end);
        // Even steps: in the frequency on the linear axis, in its logarithm on the logarithmic one.
        for (int j = 1; j < 99; ++j) {
            // With j running from 1 to 98, both neighbours stay inside the 100 samples.
            double a = s.f[j - 1], b = s.f[j], n = s.f[j + 1];
            if (c.axis == 1) {
                EXPECT_NEAR(std::log(b / a), std::log(n / b), 1e-12);
            } else {
                // The tolerance grows with the range because rounding does: for an end of 9000 it
                // is 9e-6 Hz.
                EXPECT_NEAR(b - a, n - b, 1e-9 * c.end);
            }
        }
    }
    // An end below the start gives no falling sweep; the samples all sit at the start.
    CZPlotSampling one = SampleZPlotFrequencies(500, 50, 1);
    for (double f : one.f) EXPECT_EQ(f, 500);
}

// The axis scaling, not this code, decides what a logarithmic axis shows: a fitted range starts where its
// axis does (or keeps the start the user typed), and the axis holds the whole fitted range.
TEST(ZPlotRange, AWideRangeIsFittedToWhatTheLogarithmicAxisShows)
{
    // With the start free, the fit raises it until six decades remain: 10 to 1e9 becomes 1000 to
    // 1e9. With the start kept, the end comes down to 2e5 times the start, so 10 gives 2e6 and
    // 0.001 gives 200. Five decades, 10 to 1e6, pass unchanged.
    struct Case {
        double start, end;
        bool keepStart, fitted;
        double s, e;
    } cases[] = {
        {10, 1e9, false, true, 1000, 1e9},    {10, 1e9, true, true, 10, 2e6},   {0.001, 1e4, true, true, 0.001, 200},
        {0.001, 1e4, false, true, 0.01, 1e4}, {10, 1e6, false, false, 10, 1e6}, {6, 1e6, true, false, 6, 1e6},
        {60, 60, false, false, 60, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " to " << c.end << (c.keepStart ? ", start kept" : ""));
        double s = c.start, e = c.end;
        // The range is changed in place and the return value tells whether it was, so the two have
        // to agree in each case.
        EXPECT_EQ(FitZPlotLogRange(s, e, c.keepStart), c.fitted);
        EXPECT_DOUBLE_EQ(s, c.s);
        EXPECT_DOUBLE_EQ(e, c.e);
        if (s == e) continue;  // the plot widens one frequency by a decade each way
        // AdjustLScale moves the limits it is given outward to the axis ends, so it works on
        // copies and s and e remain for the comparison.
        double lo = s, hi = e;
        int decades = 0;
        ASSERT_EQ(AdjustLScale(&lo, &hi, &decades), 1);
        EXPECT_LE(lo, s);
        EXPECT_GE(hi, e);
        if (!c.keepStart && c.fitted) { EXPECT_EQ(lo, s) << "the curves begin after the axis"; }
        // For a start of 6 an axis from 1 passes, since 10 > 6, while one from 0.1 would waste a
        // whole decade and fail.
        if (c.keepStart) { EXPECT_GT(lo * 10, s) << "the axis begins a decade or more below the start"; }
    }
}

// From a thin wire's at 1 GHz down to a thick bar's at DC, the y labels in the chosen unit are numbers of
// a few digits, not fractions of a needlessly large unit.
TEST(ZPlotRange, TheResistanceUnitKeepsTheAxisLabelsNumbers)
{
    // Scales an axis from 0 to the largest value in the chosen unit and formats its labels. An
    // asterisk in a formatted label counts as a number that could not be shown.
    auto labelsRead = [](double largest, double factor) {
        double lo = 0, hi = largest * factor;
        if (AdjustScale(&lo, &hi, 5) != 1) return false;
        // Five divisions have six labels, counting both ends.
        for (int i = 0; i <= 5; ++i)
            if (FormatYLabel(LinearLabel(lo, hi, 5, i)).Find('*') >= 0) return false;
        return true;
    };
    // The largest values are in uOhms/m, the unit the curves are computed in. 9999 still reads in
    // that unit, while 6.8e4 becomes 68 mOhms/m and 3.1e7 becomes 31 Ohms/m.
    struct Case {
        double largest;
        const char* title;
    } cases[] = {{75, "Resistance (uOhms/m)"},    {9999, "Resistance (uOhms/m)"}, {6.8e4, "Resistance (mOhms/m)"},
                 {2.4e6, "Resistance (mOhms/m)"}, {3.1e7, "Resistance (Ohms/m)"}, {5e10, "Resistance (Ohms/m)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.largest);
        const CZPlotUnit u = ChooseZPlotUnit(0, c.largest);
        EXPECT_EQ(u.yTitle, c.title);
        EXPECT_TRUE(labelsRead(c.largest, u.factor));
        // Guards the other side of the choice: once a larger unit is taken, the largest value must
        // still be at least 10 in it.
        if (u.factor < 1) { EXPECT_GE(c.largest * u.factor, 10) << "a smaller unit would do"; }
    }
    // Inductance and GMR keep their one unit even at 1e6, a size at which resistance has already
    // moved to mOhms/m.
    EXPECT_EQ(ChooseZPlotUnit(1, 1e6).yTitle, "Inductance (uH/m)");
    EXPECT_EQ(ChooseZPlotUnit(2, 1e6).yTitle, "GMR (mm)");
}

// A stranded conductor with 26 main and 7 core strands, carrying a stored resistance and GMR that
// the tests compare with the modelled ones.
class ZPlotValues : public LibraryFixture {
protected:
    void SetUp() override
    {
        // The materials must be loaded before FindMaterial is asked for them below.
        LoadMaterials(kBasicMaterials);
        type.m_sName = "ACSR";
        s.m_nMainStrands = 26;
        s.m_nCoreStrands = 7;
        s.m_dDiameter = 28.14e-3;
        s.m_dMainStrandDia = 4.44e-3;
        s.m_dCoreStrandDia = 3.45e-3;
        // The areas are computed after the strand counts and diameters are set, as they follow
        // from them.
        s.m_dMainArea = s.ComputeMainArea();
        s.m_dCoreArea = s.ComputeCoreArea();
        s.m_pMainMaterial = FindMaterial("ALUMINUM_CON");
        s.m_pCoreMaterial = FindMaterial("STEEL_CON");
        s.m_dRac = 7.5e-5;
        s.m_dGMR = 11.4e-3;
    }
    // Declaration order matters: the type is built with the library's address and the size with
    // the type's, and destruction runs in reverse.
    CConductorLib lib;
    CConductorType type{&lib};
    CConductorSize_Strn s{&type};
};

// The second argument selects the quantity: 0 resistance, 1 inductance, 2 GMR. The library's
// adjusted flag decides whether the resistance is tied to the stored value or comes straight from
// the model.
TEST_F(ZPlotValues, QuantitiesInThePlotsUnits)
{
    lib.m_bAdjustedModel = 1;
    EXPECT_NEAR(s.ValueAtFrequency(60, 0), 75, 1e-9);     // the stored 60 Hz resistance, uOhm/m
    EXPECT_NEAR(s.ValueAtFrequency(60, 2), 11.4, 1e-12);  // the stored GMR, mm
    // Both values are taken while the adjusted flag is still on, for comparison after it is
    // cleared.
    double adjusted1k = s.ValueAtFrequency(1000, 0), inductance = s.ValueAtFrequency(1000, 1);
    lib.m_bAdjustedModel = 0;
    auto z = s.ComputeImpedanceAtFrequency(1000);
    EXPECT_DOUBLE_EQ(s.ValueAtFrequency(1000, 0), z.first * 1e6);
    // The adjusted resistance is the model's curve shifted by a constant. At 60 Hz the two model
    // terms cancel and the stored 7.5e-5 ohm/m, or 75 uOhm/m, is left.
    EXPECT_DOUBLE_EQ(adjusted1k, (7.5e-5 - s.ComputeImpedanceAtFrequency(60).first + z.first) * 1e6);
    // The second part of the impedance is a reactance, so dividing by 2 pi f gives H/m, and 1e6
    // turns that into uH/m. The next check shows that the adjustment leaves inductance alone.
    EXPECT_DOUBLE_EQ(s.ValueAtFrequency(1000, 1), z.second * 1e6 / (2 * kPi * 1000));
    EXPECT_DOUBLE_EQ(inductance, s.ValueAtFrequency(1000, 1));
    EXPECT_DOUBLE_EQ(s.ValueAtFrequency(1000, 2), s.ComputeGMRAtFrequency(1000) * 1000);
    // About 0.46 uH/m to one foot for a conductor of 11 mm GMR: mu0/(2 pi) ln(0.3048/GMR).
    EXPECT_NEAR(s.ValueAtFrequency(60, 1), 0.2 * std::log(0.3048 / s.ComputeGMRAtFrequency(60)), 1e-6);
    // Zero frequency would divide by zero in the inductance. It gives 0, as do a NaN frequency and
    // a quantity outside 0 to 2.
    EXPECT_EQ(s.ValueAtFrequency(0, 1), 0);
    EXPECT_EQ(s.ValueAtFrequency(std::nan(""), 0), 0);
    EXPECT_EQ(s.ValueAtFrequency(60, -1), 0);
    EXPECT_EQ(s.ValueAtFrequency(60, 3), 0);
}

// The models are chosen through flags on the shared library, so computing the curves has to leave
// those flags as they were found.
TEST_F(ZPlotValues, CurvesInFixedOrderUnderTheirModelsAndFlagsPutBack)
{
    struct Case {
        bool e, c, a;
        std::vector<CString> labels;
    } cases[] = {
        {false, false, false, {}},
        {true, false, false, {"Expanded"}},
        {false, true, false, {"Compact"}},
        {false, false, true, {"Adjusted"}},
        {true, true, false, {"Expanded", "Compact"}},
        {true, false, true, {"Expanded", "Adjusted"}},
        {false, true, true, {"Compact", "Adjusted"}},
        {true, true, true, {"Expanded", "Compact", "Adjusted"}},
    };
    // The linear range ends at 10000, above the 9000 Hz limit, so x is in kHz and the last point
    // is 10.
    CZPlotSampling f = SampleZPlotFrequencies(10, 10000, 0);
    for (const auto& c : cases) {
        // Set afresh for each case. The pair 0 and 1 matches none of the flag pairs used for the
        // curves below, so a flag left behind would show.
        lib.m_bExpandedModel = 0;
        lib.m_bAdjustedModel = 1;
        auto curves = ComputeZPlotCurves(s, f, 0, c.e, c.c, c.a);
        EXPECT_EQ(lib.m_bExpandedModel, 0);
        EXPECT_EQ(lib.m_bAdjustedModel, 1);
        std::vector<CString> labels;
        for (const auto& k : curves) {
            labels.push_back(k.label);
            ASSERT_EQ(k.x.size(), 100u);
            ASSERT_EQ(k.y.size(), 100u);
            EXPECT_DOUBLE_EQ(k.x[99], 10.0);  // kHz
        }
        EXPECT_EQ(labels, c.labels);
        if (c.e && c.c && c.a) {
            EXPECT_EQ(curves[0].name, "Expanded Cylindrical");
            EXPECT_EQ(curves[1].name, "Compact Cylindrical");
            EXPECT_EQ(curves[2].name, "Adjusted");
            // Each curve is recomputed at one inner sample with its flags set by hand: expanded 1
            // and adjusted 0, compact 0 and 0, adjusted 1 and 1.
            lib.m_bExpandedModel = 1;
            lib.m_bAdjustedModel = 0;
            EXPECT_DOUBLE_EQ(curves[0].y[50], s.ValueAtFrequency(f.f[50], 0));
            lib.m_bExpandedModel = 0;
            EXPECT_DOUBLE_EQ(curves[1].y[50], s.ValueAtFrequency(f.f[50], 0));
            lib.m_bExpandedModel = 1;
            lib.m_bAdjustedModel = 1;
            EXPECT_DOUBLE_EQ(curves[2].y[50], s.ValueAtFrequency(f.f[50], 0));
            EXPECT_NE(curves[0].y[99], curves[1].y[99]);  // the stranded model spreads over the diameter
        }
    }
}

// UpdateModelWarning compares the new check result with the one in last, and shows or hides the
// group 1 items when the two differ.
TEST_F(ZPlotValues, ModelWarningFollowsTheCheckAndOnlyItsChanges)
{
    platform::InitGui();
    CxDialog form;
    // One visible item of group 0 and two hidden ones of group 1. The first must stay visible
    // throughout, which shows that other groups are left alone.
    for (int group : {0, 1, 1}) {
        auto* item = new CxObject;
        item->m_iGroup = group;
        item->m_bVisible = group == 0 ? 1 : 0;
        form.m_vItems.push_back(item);
    }
    auto visible = [&] {
        std::vector<int> v;
        for (CxObject* o : form.m_vItems) v.push_back(o->m_bVisible);
        return v;
    };
    // A tube whose catalogue values are its model's passes the check; without its material it fails.
    CConductorSize_Pipe p(&type);
    // Dimensions and material come first, because the model values stored as catalogue values
    // below are computed from them.
    p.m_dDiameter = 0.05;
    p.m_dWallThickness = 0.005;
    p.m_pMainMaterial = FindMaterial("COPPER_CON");
    p.m_dRdc = p.ComputeModelRdc();
    p.m_dRac = p.ComputeModelRac(60);
    p.m_dXL = p.ComputeModelXL(60);
    p.m_dXC = p.ComputeXCFromRadius();
    // Starting from a passed check, the first call finds no change and leaves the warning hidden.
    int last = 1;
    p.UpdateModelWarning(&form, last);
    EXPECT_EQ(visible(), (std::vector<int>{1, 0, 0}));
    p.m_pMainMaterial = nullptr;
    p.UpdateModelWarning(&form, last);
    EXPECT_EQ(last, 0);
    EXPECT_EQ(visible(), (std::vector<int>{1, 1, 1}));
    form.m_vItems[1]->m_bVisible = 0;  // unchanged result: nothing is touched
    p.UpdateModelWarning(&form, last);
    EXPECT_EQ(visible(), (std::vector<int>{1, 0, 1}));
    // With the material back the check passes again, so last returns to 1 and the item still
    // showing is hidden.
    p.m_pMainMaterial = FindMaterial("COPPER_CON");
    p.UpdateModelWarning(&form, last);
    EXPECT_EQ(last, 1);
    EXPECT_EQ(visible(), (std::vector<int>{1, 0, 0}));
}

}  // namespace
