// The plot's form record, with fields a form file should not hold: the form still loads and opens.
#include "FormsTestSupport.h"
#include "forms/Plot.h"
#include "platform/qt/TestDriver.h"

#include <cmath>
#include <cstring>

namespace pt = platform::test;

namespace {
// Shared by the bad-field cases and the form opened at the end, so each differs from a plain
// linear plot only in the fields it adds.
const char* kAxes = "xaxis=1 yaxis=1 grid=1 ";
}

TEST_F(FormFixture, PlotRecordFields)
{
    ASSERT_TRUE(
        Load(FormSource(std::string("plot id=0 box=500,400,20,30 textcolour=0x123456 plotarea=0xFFFFFE axiscolour=0x10 "
                                    "gridcolour=0xC0C0C1 edge=1 face=2 weight=1 fontstep=3 italic=1 grid=1 unused=77 "
                                    "xaxis=2 yaxis=1 y2axis=1 cursortext=4 curve0=5 curve1=6 curve2=7 curve3=8 "
                                    "xtitle=\"f\" ytitle=\"R\" y2title=\"X\" title=\"Z\" legend=3 curve4=9 "
                                    "minspanx=0.5 minspany=0.25 minspany2=2 anyheight=1"))));
    ASSERT_EQ(m_form->m_nPlots, 1);
    CxPlot* p = m_form->m_vPlots[0];
    EXPECT_TRUE(p->m_bValid);
    // The box gives its far corner first (500,400, then 20,30), yet the loaded item has the
    // smaller x in m_dX1 and the larger y in m_dY2.
    EXPECT_EQ(p->m_dX1, 20);
    EXPECT_EQ(p->m_dY2, 400);
    EXPECT_EQ(p->m_crText, 0x123456u);
    EXPECT_EQ(p->m_crGrid, 0xC0C0C1u);
    EXPECT_EQ(p->m_iEdgeStyle, 1);
    EXPECT_EQ(p->m_iFace, 2);
    EXPECT_EQ(p->m_iFontStep, 3);
    EXPECT_EQ(p->m_bItalic, 1);
    EXPECT_EQ(p->m_iReserved, 77);
    EXPECT_EQ(p->m_iXAxis, 2);
    EXPECT_EQ(p->m_iY2Axis, 1);
    EXPECT_EQ(p->m_iCursorTextBox, 4);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(p->m_iCurveTextBox[k], 5 + k);
    // A curve the record gives no readout for holds -1, because 0 is a usable text box id.
    EXPECT_EQ(p->m_iCurveTextBox[5], -1);
    EXPECT_EQ(p->m_sXTitle, "f");
    EXPECT_EQ(p->m_sTitle, "Z");
    EXPECT_EQ(p->m_iLegend, 3);
    EXPECT_DOUBLE_EQ(p->m_dMinSpanX, 0.5);
    EXPECT_DOUBLE_EQ(p->m_dMinSpanY2, 2);
    EXPECT_EQ(p->m_bCursorAnyHeight, 1);
}

TEST_F(FormFixture, PlotRecordsWithBadFieldsStillOpen)
{
    // The expected state after loading. A span of 0 means the span is not compared, and in rows
    // with valid 0 the columns after it are not looked at.
    struct Case {
        const char* fields;
        int valid;
        int fontStep;
        double span;
        int anyHeight;
    };
    // Out-of-range numbers are pulled to the nearest limit and leave the plot valid: font step 6
    // becomes 5, -3 becomes 0, and a span of 1e-12, -4, nan or inf becomes 1e-8. A wrong version
    // or a record cut too short makes the plot invalid instead.
    const Case cases[] = {
        {"fontstep=6", 1, 5, 0, 0},       {"fontstep=-3", 1, 0, 0, 0},           {"minspanx=nan", 1, 1, 1e-8, 0},
        {"minspanx=inf", 1, 1, 1e-8, 0},  {"minspanx=-4", 1, 1, 1e-8, 0},        {"minspanx=1e-12", 1, 1, 1e-8, 0},
        {"minspanx=3e38", 1, 1, 3e38, 0}, {"anyheight=1 length=44", 1, 1, 0, 0},  // the optional last word left out
        {"length=40", 0, 1, 0, 0},                                                // the spans cut off: refused
        {"length=33", 0, 1, 0, 0},                                                // the titles cut off: refused
        {"version=3", 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        std::string src = std::string("plot id=0 box=20,20,600,400 ") + kAxes + "cursortext=50 curve0=-7 " + c.fields;
        // Defaults are added only where the case does not set the field itself, so no key appears
        // twice in the record.
        if (!std::strstr(c.fields, "minspanx")) src += " minspanx=0.02";
        if (!std::strstr(c.fields, "fontstep")) src += " fontstep=1";
        ASSERT_TRUE(Load(FormSource(src))) << c.fields;
        ASSERT_EQ(m_form->m_nPlots, 1) << c.fields;
        CxPlot* p = m_form->m_vPlots[0];
        EXPECT_EQ(p->m_bValid, c.valid) << c.fields;
        // A refused record still loads and counts as a plot; only m_bValid tells it apart.
        if (!c.valid) continue;
        EXPECT_EQ(p->m_iFontStep, c.fontStep) << c.fields;
        // Both sides are narrowed to float, so a difference visible only in double precision does
        // not fail the case.
        if (c.span > 0) { EXPECT_FLOAT_EQ(static_cast<float>(p->m_dMinSpanX), static_cast<float>(c.span)) << c.fields; }
        EXPECT_EQ(p->m_bCursorAnyHeight, c.anyHeight) << c.fields;
    }

    // A plot with a huge span, readout ids that name no text box and constant data opens, draws and
    // takes the mouse and F5.
    ASSERT_TRUE(Load(FormSource(std::string("plot id=0 box=20,20,600,400 fontstep=1 ") + kAxes +
                                "cursortext=50 curve0=-7 curve1=3 minspanx=3e38 minspany=3e38")));
    CxPlot* p = m_form->m_vPlots[0];
    p->m_nCurves = 1;
    p->m_nPoints[0] = 2;
    p->AllocateCurves();
    p->m_pY[0][0] = p->m_pY[0][1] = 7;
    bool drawn = false;
    // Queued before DoModal, which returns only once this callback has called EndDialog. Events
    // are processed first because the click position comes from m_rcData, which drawing fills in.
    // d is a reference, so the final check sees the rectangle as it stands after F5.
    pt::Later(20, [&] {
        platform::ProcessEvents();
        const CRect& d = p->m_rcData;
        pt::MousePress(m_form, 1, (d.left + d.right) / 2, (d.top + d.bottom) / 2);
        pt::MouseRelease(m_form, 1, (d.left + d.right) / 2, (d.top + d.bottom) / 2);
        pt::KeyPress(m_form, VK_F5);
        drawn = p->m_sMessage.IsEmpty() && !d.IsRectEmpty();
        m_form->EndDialog(IDOK);
    });
    m_form->DoModal();
    // Also fails if the callback never ran, since drawn starts false; a refused draw leaves its
    // reason in m_sMessage.
    EXPECT_TRUE(drawn) << p->m_sMessage.GetString();
}
