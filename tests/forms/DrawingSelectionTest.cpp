// Selecting pens, brushes and fonts: the object returned restores the state before the selection, also
// when that state came from a stock object or from an object that no longer exists; a Swiss font without
// a face name is the sans-serif face.
#include "FormsTestSupport.h"

TEST(DrawingSelection, TheReturnedObjectRestoresThePreviousState)
{
    CDC dc;
    dc.CreateRecording(40, 40);
    dc.SelectStockObject(NULL_BRUSH);
    CBrush red(RGB(255, 0, 0));
    CBrush* old = dc.SelectObject(&red);
    dc.Rectangle(0, 0, 10, 10);
    dc.SelectObject(old);
    dc.Rectangle(20, 20, 30, 30);
    {
        CPen gone(PS_SOLID, 3, RGB(0, 0, 255));
        dc.SelectObject(&gone);
    }
    CPen green(PS_SOLID, 1, RGB(0, 255, 0));
    CPen* before = dc.SelectObject(&green);
    dc.SelectObject(before);  // the state of the pen that has gone, copied when it was selected
    dc.MoveTo(0, 35);
    dc.LineTo(30, 35);
    CFont big, small;
    big.CreateFont(30, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, FF_SWISS, "Arial");
    small.CreateFont(9, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, FF_SWISS, "Arial");
    dc.SelectObject(&big);
    CFont* oldFont = dc.SelectObject(&small);
    dc.SelectObject(oldFont);
    dc.TextOut(0, 0, "x");

    const auto& r = dc.GetRecords();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_FALSE(r[0].nullBrush);
    EXPECT_EQ(r[0].brush, RGB(255, 0, 0));
    EXPECT_TRUE(r[1].nullBrush);
    EXPECT_EQ(dc.GetImage()->GetPixel(25, 25), 0xFFFFFFu);
    EXPECT_EQ(r[2].pen, RGB(0, 0, 255));
    EXPECT_EQ(r[2].penWidth, 3);
    EXPECT_EQ(r[3].fontHeight, 30);
}

TEST_F(FormFixture, SwissFontWithoutFaceIsTheSansSerifFace)
{
    CDC dc;
    dc.CreateRecording(10, 10);
    CFont arial, swiss, script;
    arial.CreateFont(40, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, FF_SWISS, "Arial");
    swiss.CreateFont(40, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, FF_SWISS, nullptr);
    script.CreateFont(40, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, FF_SCRIPT, nullptr);
    const CString text = "Magnetic Field Intensity (H)";
    dc.SelectObject(&arial);
    const int a = dc.GetTextExtent(text).cx;
    dc.SelectObject(&swiss);
    const int s = dc.GetTextExtent(text).cx;
    dc.SelectObject(&script);
    const int c = dc.GetTextExtent(text).cx;
    EXPECT_EQ(s, a);
    EXPECT_NE(c, a);
}

TEST(DrawingSelection, LinesLeaveOutTheirEndPixel)
{
    // As the cross marker relies on: arms drawn to +8 show 7 pixels on either side.
    struct Case {
        int x0, y0, x1, y1;
        int lastX, lastY;
    };
    const Case cases[] = {{3, 10, 18, 10, 17, 10}, {10, 3, 10, 18, 10, 17}, {18, 10, 3, 10, 4, 10},
                          {10, 18, 10, 3, 10, 4},  {3, 3, 13, 13, 12, 12},  {13, 13, 3, 3, 4, 4},
                          {3, 13, 13, 3, 12, 4},   {13, 3, 3, 13, 4, 12}};
    for (const Case& c : cases) {
        CDC dc;
        dc.CreateRecording(30, 30);
        dc.MoveTo(c.x0, c.y0);
        dc.LineTo(c.x1, c.y1);
        const CImage& img = *dc.GetImage();
        EXPECT_EQ(img.GetPixel(c.x0, c.y0), 0u) << c.x1 << "," << c.y1;
        EXPECT_EQ(img.GetPixel(c.lastX, c.lastY), 0u) << c.x1 << "," << c.y1;
        EXPECT_EQ(img.GetPixel(c.x1, c.y1), 0xFFFFFFu) << c.x1 << "," << c.y1;
    }
}
