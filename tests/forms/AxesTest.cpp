// Axis scaling (tidy steps and decades), label texts and the unit prefix of axis titles.
#include "forms/Axes.h"
#include "forms/DrawingHelpers.h"
#include "forms/Plot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Tables of inputs and expected results drive the scaling and formatting functions, and the
// drawing functions are checked through the calls that a recording device context keeps. The
// scaling functions overwrite the range they are given, so the tests pass local copies and read
// the result back from them. An adjusted range and its number of divisions then give the label
// values, which the format functions turn into text. The reason for a failed scaling is read from
// ScaleError() after the call. The grid test reuses one context, so its records must be cleared
// before each new drawing.
TEST(Axes, AdjustScaleGivesTidyRanges)
{
    struct Case {
        double min, max;
        int n;
        double lo, hi;
    };
    // lo and hi lie n equal steps apart: -0.6 to 0.6 in 4 divisions is a step of 0.3, and 4.4 to 6
    // is a step of 0.4.
    const Case cases[] = {
        {0, 7.3, 5, 0, 7.5},                                 // step 1.5
        {0.1, 0.93, 4, 0, 1},                                // step 0.25
        {12, 57, 5, 10, 60},       {-20, 80, 5, -25, 100},   // step 20 ends at 60, below the data; 25 fits
        {-0.5, 0.5, 4, -0.6, 0.6},                           // an exact negative multiple moves one step lower
        {4.495, 5.495, 4, 4.4, 6},                           // constant data 5 after widening
        {-1, 1, 4, -1.5, 1.5},     {1, 1000.5, 5, 0, 1000},  // the top may pass the last step by a thousandth of max
    };
    for (const Case& c : cases) {
        double lo = c.min, hi = c.max;
        ASSERT_EQ(AdjustScale(&lo, &hi, c.n), 1) << c.min << " " << c.max;
        EXPECT_NEAR(lo, c.lo, 1e-12) << c.min << " " << c.max;
        EXPECT_NEAR(hi, c.hi, 1e-12) << c.min << " " << c.max;
    }
}

TEST(Axes, ScalingFailuresLeaveTheRangeAndSayWhy)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case {
        double min, max;
        int n;
        const char* error;
    };
    // A NaN limit makes the difference NaN, which must be refused like a zero or negative one; an
    // infinite difference is positive and fails with the other message.
    const Case cases[] = {
        {3, 3, 5, "delta <= 0.0 in AdjustScale()"}, {5, 1, 5, "delta <= 0.0 in AdjustScale()"},
        {0, 1, 0, "nseg < 1 in AdjustScale()"},     {nan, 1, 5, "delta <= 0.0 in AdjustScale()"},
        {0, inf, 5, "AdjustScale() Failed"},
    };
    for (const Case& c : cases) {
        double lo = c.min, hi = c.max;
        EXPECT_EQ(AdjustScale(&lo, &hi, c.n), 0);
        EXPECT_EQ(ScaleError(), c.error);
        // NaN never equals itself, so an untouched NaN needs its own test.
        EXPECT_TRUE(lo == c.min || (std::isnan(lo) && std::isnan(c.min)));
    }
    // A logarithmic axis needs 0 < min < max with both finite; each pair breaks one of these
    // conditions.
    const double bad[][2] = {{0, 10}, {-1, 10}, {10, 10}, {10, 1}, {1, inf}, {nan, 1}};
    for (const auto& b : bad) {
        double lo = b[0], hi = b[1];
        // No valid scaling yields -7 decades, so finding it afterwards shows that the output was
        // not written.
        int decades = -7;
        EXPECT_EQ(AdjustLScale(&lo, &hi, &decades), 0) << b[0] << " " << b[1];
        EXPECT_EQ(ScaleError(), "Range error in AdjustLScale()");
        EXPECT_EQ(decades, -7);
    }
}

TEST(Axes, AdjustLScaleGivesWholeDecades)
{
    struct Case {
        double min, max, lo, hi;
        int decades;
    };
    // The ends move outwards to powers of ten: 2e-3 drops to 1e-3 and 30 rises to 100, which is 5
    // decades. A maximum just above 1 still takes the whole decade up to 10.
    const Case cases[] = {
        {2e-3, 30, 1e-3, 100, 5},
        {1e-9, 1, 1e-6, 1, 6},  // raised to 5e-6 of the top first
        {1, 1.0000000000000002, 1, 10, 1},
    };
    for (const Case& c : cases) {
        double lo = c.min, hi = c.max;
        int d = 0;
        ASSERT_EQ(AdjustLScale(&lo, &hi, &d), 1);
        EXPECT_DOUBLE_EQ(lo, c.lo);
        EXPECT_DOUBLE_EQ(hi, c.hi);
        EXPECT_EQ(d, c.decades);
    }
}

TEST(Axes, LabelTexts)
{
    struct Y {
        double v;
        const char* text;
    };
    // The size of the value sets the number of decimals. Values a rounding error below 0.1 or 10
    // take the format of the round number, so 9.999999999999998 reads 10.0 and not 10.00.
    const Y ys[] = {{0.05, "0.050"},
                    {5, "5.00"},
                    {2e5, "***"},
                    {0.09999999999999999, "0.10"},
                    {9.999999999999998, "10.0"},
                    {4e-6, "0.00"},
                    {-12.5, "-12.5"},
                    {5e-5, "0.000050"}};
    for (const Y& y : ys) EXPECT_EQ(FormatYLabel(y.v), y.text) << y.v;
    struct X {
        double v;
        int integer;
        const char* text;
    };
    const X xs[] = {{0, 0, "0.00"},    {5e-5, 0, "5.000e-05"}, {0.5, 0, "0.5000"}, {60, 0, "60.00"},
                    {1500, 0, "1500"}, {2e5, 0, "2.000e+05"},  {60.4, 1, "60"}};
    for (const X& x : xs) EXPECT_EQ(FormatXLabel(x.v, x.integer), x.text) << x.v;
}

TEST(Axes, LabelsAtZeroAndAtDecadesReadClean)
{
    // [-0.03, 0.09] in 6 divisions scales to [-0.05, 0.1]; label 2 is 0 up to a residue of 7e-18.
    double lo = -0.03, hi = 0.09;
    ASSERT_EQ(AdjustScale(&lo, &hi, 6), 1);
    EXPECT_EQ(FormatXLabel(LinearLabel(lo, hi, 6, 2), 0), "0.00");
    EXPECT_EQ(FormatYLabel(LinearLabel(lo, hi, 6, 2)), "0.00");
    // The step is 0.15 / 6 = 0.025, so label 3 is the first above zero; clearing the residue at
    // label 2 must not swallow it.
    EXPECT_EQ(FormatXLabel(LinearLabel(lo, hi, 6, 3), 0), "0.02500");
    // 1e-11 x 100 is 9.999999999999999e-10, below the nano threshold.
    struct Case {
        double min;
        int i;
        const char* text;
    };
    // Label i is min times 10 to the power i: 1e-6 with i = 5 is 0.1, written 100m.
    const Case cases[] = {{1e-11, 2, "1.000n"}, {1e-11, 0, "10p"},     {1e-3, 3, "1"},
                          {1e-6, 5, "100m"},    {1e-12, 4, "10.000n"}, {3, 1, "30"}};
    for (const Case& c : cases) EXPECT_EQ(FormatEngineering(DecadeLabel(c.min, c.i)), c.text) << c.min << " " << c.i;
}

TEST(Axes, UnitTitlePrefixScalesTheLabelRange)
{
    struct Case {
        double min, max;
        const char* unit;
        const char* title;
        double factor;
    };
    // The end with the larger magnitude picks the prefix: -2e4 gives kV although the maximum is
    // only 10. Without a unit there is nothing to prefix, so the range stays unscaled.
    const Case cases[] = {
        {0, 0.004, "A", "I (mA)", 1000}, {0, 5, "A", "I (A)", 1},         {-2e4, 10, "V", "I (kV)", 0.001},
        {0, 3e-7, "H", "I (nH)", 1e9},   {0, 5e-10, "F", "I (pF)", 1e12}, {0, 2e13, "W", "I (TW)", 1e-12},
        {0, 0.004, "", "I", 1},
    };
    for (const Case& c : cases) {
        CString title = "I";
        double lo = c.min, hi = c.max;
        CxPlot::AxisUnitTitle(title, c.unit, lo, hi);
        EXPECT_EQ(title, c.title);
        EXPECT_DOUBLE_EQ(hi, c.max * c.factor);
        EXPECT_DOUBLE_EQ(lo, c.min * c.factor);
    }
}

TEST(Axes, GridAndTicksFollowTheDivisions)
{
    CDC dc;
    dc.CreateRecording(400, 300);
    RECT r{50, 20, 350, 220};
    DrawPlotGrid(&dc, 5, r, 4, 0xC0C0C0, 0, 0, 0);
    int vertical = 0, horizontal = 0;
    for (const DCRecord& rec : dc.GetRecords()) {
        if (rec.op != "LineTo") continue;
        // Equal x at both ends marks a vertical line.
        if (rec.args[0] == rec.args[2])
            ++vertical;
        else
            ++horizontal;
        EXPECT_EQ(rec.penWidth, 0);
    }
    // Only the inner divisions get a line: 5 across give 4 vertical lines and 4 down give 3
    // horizontal ones.
    EXPECT_EQ(vertical, 4);
    EXPECT_EQ(horizontal, 3);
    // A logarithmic x axis of 3 decades: 2 main lines and 8 minor lines a decade, the main pen 2 wide.
    dc.ClearRecords();
    DrawPlotGrid(&dc, 3, r, 4, 0xC0C0C0, 1, 0, 0);
    int wide = 0, minor = 0;
    for (const DCRecord& rec : dc.GetRecords())
        if (rec.op == "LineTo" && rec.args[0] == rec.args[2]) (rec.penWidth == 2 ? wide : minor)++;
    EXPECT_EQ(wide, 2);
    EXPECT_EQ(minor, 24);
    // Labels: n + 1 on a linear axis, as the axis range divides them.
    dc.ClearRecords();
    CxAxis a;
    a.rc = r;
    a.max = 10;
    a.title = "f";
    DrawXTickLabels(&dc, 5, a, 0);
    std::vector<CString> texts;
    for (const DCRecord& rec : dc.GetRecords())
        if (rec.op == "TextOut") texts.push_back(rec.text);
    // Steps of 10 / 5 = 2 give six labels, and the axis title is the last text drawn.
    EXPECT_EQ(texts, (std::vector<CString>{"0.00", "2.000", "4.000", "6.000", "8.000", "10.00", "f"}));
    // Divisions of 0 draw nothing rather than divide by them.
    dc.ClearRecords();
    DrawPlotGrid(&dc, 0, r, 0, 0, 1, 1, 1);
    DrawXTickLabels(&dc, 0, a, 0);
    DrawYTickLabelsLog(&dc, 0, a, 1);
    EXPECT_TRUE(dc.GetRecords().empty());
}
