// Drawing helpers: number texts, data ranges, scripted text, lines and counted strings.
#include "FormsTestSupport.h"
#include "forms/DrawingHelpers.h"

#include <cmath>
#include <limits>

TEST(NumberTexts, FormatValue)
{
    struct Case {
        double x;
        const char* text;
    };
    const Case cases[] = {{0, "0.00"},      {12345.6, "12346"},    {2e6, "2.0000e+06"},  {9e-5, "9.0000e-05"},
                          {0.5, "0.50000"}, {-3.14159, "-3.1416"}, {999.999, "1000.00"}, {0.0005, "0.00050000"},
                          {50, "50.000"},   {1234.56, "1234.6"}};
    for (const Case& c : cases) EXPECT_EQ(FormatValue(c.x), c.text) << c.x;
}

// Values are scaled by a power of 1000 and marked with its suffix, so 2e-5 becomes 20u. Pico is
// the smallest suffix here: 1e-13 stays in it as 0.100p.
TEST(NumberTexts, FormatEngineering)
{
    struct Case {
        double x;
        const char* text;
    };
    const Case cases[] = {{0, "0"},      {1e-9, "1.000n"}, {1e-8, "10.000n"}, {1000, "1k"},
                          {5e9, "5G"},   {1e-10, "100p"},  {1e-13, "0.100p"}, {2e-5, "20u"},
                          {0.05, "50m"}, {3e6, "3M"},      {-2000, "-2k"}};
    for (const Case& c : cases) EXPECT_EQ(FormatEngineering(c.x), c.text) << c.x;
}

// The result is 1 for values in rising or level order, 2 for other finite values and 0 when one is
// not finite. Widening changes only a range of no width: {5, 5, 5} opens to 4.495 to 5.495, while
// {1, 2} keeps its ends even with widen set.
TEST(DataRange, OrderValidityAndWidening)
{
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    struct Case {
        std::vector<double> v;
        int widen;
        int result;
        double min, max;
    };
    const Case cases[] = {
        {{1, 2, 3}, 0, 1, 1, 3},         {{3, 2, 1}, 0, 2, 1, 3},
        {{1, 3, 2, 4}, 0, 2, 1, 4},  // in order only at its ends
        {{5, 5, 5}, 1, 1, 4.495, 5.495}, {{-5, -5}, 1, 1, -5.495, -4.495},
        {{0, 0}, 1, 1, -1, 1},           {{1, 2}, 1, 1, 1, 2},
    };
    for (const Case& c : cases) {
        double mn, mx;
        EXPECT_EQ(GetDataRange(c.v.data(), static_cast<int>(c.v.size()), mn, mx, c.widen), c.result);
        EXPECT_NEAR(mn, c.min, 1e-12);
        EXPECT_NEAR(mx, c.max, 1e-12);
    }
    // The bad value stands in the middle, where a look at the two ends alone would miss it. The
    // range itself is not checked, as nothing is promised about it when the result is 0.
    for (double bad : {inf, -inf, nan}) {
        double v[3] = {1, bad, 2}, mn, mx;
        EXPECT_EQ(GetDataRange(v, 3, mn, mx, 1), 0);
    }
}

// Either mark switches between normal and script text, so a "~" can end what a "^" began. A mark
// at the very start leaves an empty normal piece before it, but one at the end adds no empty piece
// after it.
TEST(ScriptText, PiecesAndOffsetFactors)
{
    struct Case {
        const char* text;
        std::vector<std::tuple<const char*, bool, int>> pieces;
    };
    const Case cases[] = {
        {"X^2", {{"X", false, -1}, {"2", true, -1}}},
        {"m^2^/s", {{"m", false, -1}, {"2", true, -1}, {"/s", false, -1}}},
        {"I~rms~", {{"I", false, 2}, {"rms", true, 2}}},
        {"a^b~c", {{"a", false, -1}, {"b", true, 2}, {"c", false, 2}}},  // b ends at "~": lowered
        {"plain", {{"plain", false, 0}}},
        {"^x", {{"", false, -1}, {"x", true, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<ScriptPiece> p = SplitScriptText(c.text);
        ASSERT_EQ(p.size(), c.pieces.size());
        for (size_t i = 0; i < p.size(); ++i) {
            EXPECT_EQ(p[i].text, std::get<0>(c.pieces[i]));
            EXPECT_EQ(p[i].script, std::get<1>(c.pieces[i]));
            // The factor matters for script pieces only: -1 raises and 2 lowers. The numbers given
            // for normal pieces in the table are not compared.
            if (p[i].script) { EXPECT_EQ(p[i].k, std::get<2>(c.pieces[i])); }
        }
    }
}

// The device context records each call, so the tests read positions and fonts from the records
// instead of looking at pixels. In a TextOut record args[0] is x and args[1] is y.
class DrawingFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        dc.CreateRecording(400, 200);
        CreateFontByIndex(font, 20, 0, 0, 0);
        dc.SelectObject(&font);
    }
    std::vector<DCRecord> Texts() const
    {
        std::vector<DCRecord> t;
        for (const DCRecord& r : dc.GetRecords())
            if (r.op == "TextOut") t.push_back(r);
        return t;
    }
    CDC dc;
    CFont font;
};

TEST_F(DrawingFixture, SuperscriptIsRaisedInASmallerArial)
{
    DrawScriptText(&dc, 10, 50, "X^2");
    auto t = Texts();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].text, "X");
    EXPECT_EQ(t[0].args[1], 50);
    CSize x = dc.GetTextExtent("X");
    EXPECT_EQ(t[1].text, "2");
    EXPECT_EQ(t[1].face, "Arial");
    EXPECT_EQ(t[1].fontHeight, 4 * x.cy / 5);
    // The script piece follows the normal one after a gap of a twelfth of the text height, in
    // whole pixels: for a height of 23 the gap is 1 and the script font is 92 / 5 = 18 high.
    EXPECT_EQ(t[1].args[0], 10 + x.cx + x.cy / 12);
    // The raise depends on the height measured in the script font, so the same font is made here
    // to measure the "2", and the fixture's font is then selected again.
    CFont script;
    script.CreateFont(4 * x.cy / 5, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, FF_SWISS, "Arial");
    dc.SelectObject(&script);
    int cys = dc.GetTextExtent("2").cy;
    dc.SelectObject(&font);
    EXPECT_EQ(t[1].args[1], 50 - cys / 5);  // raised by a fifth of its own height
    EXPECT_EQ(t[0].fontHeight, 20);         // the caller's font is back for normal pieces
}

TEST_F(DrawingFixture, SubscriptIsLoweredAndPlainTextIsOnePiece)
{
    DrawScriptText(&dc, 0, 40, "I~max~ (A)");
    auto t = Texts();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[1].text, "max");
    EXPECT_GT(t[1].args[1], 40);
    EXPECT_EQ(t[2].text, " (A)");
    EXPECT_EQ(t[2].args[1], 40);
    EXPECT_EQ(t[2].fontHeight, 20);
    // Records add up from call to call, so they are cleared before the pieces of the next text are
    // counted.
    dc.ClearRecords();
    DrawScriptText(&dc, 0, 0, "Plain text");
    ASSERT_EQ(Texts().size(), 1u);
    dc.ClearRecords();
    DrawScriptText(&dc, 0, 0, "");
    EXPECT_TRUE(Texts().empty());
}

// The text is measured as one string in the selected font, so the "2" of "X^2" counts at full size
// although it is drawn smaller.
TEST_F(DrawingFixture, ScriptWidthDropsCaretsButKeepsTildes)
{
    EXPECT_EQ(GetScriptTextWidth(&dc, "X^2"), dc.GetTextExtent("X2").cx);
    EXPECT_EQ(GetScriptTextWidth(&dc, "I~a~"), dc.GetTextExtent("I~a~").cx);
}

TEST_F(DrawingFixture, MultilineTextBreaksAndNeverDividesByZero)
{
    const RECT r{0, 0, 200, 100};
    DrawMultilineText(&dc, r, "first\r\nsecond", 0, 2);
    auto t = Texts();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].text, "first");
    EXPECT_EQ(t[1].text, "second");
    // The last argument is the number of lines that share the rectangle: 100 pixels for 2 lines
    // set them 50 apart.
    EXPECT_EQ(t[1].args[1] - t[0].args[1], 50);
    dc.ClearRecords();
    DrawMultilineText(&dc, r, "one line", 0, 0);  // a line count of 0 counts as one
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0].args[1], 10);
}

// A carriage return with its line feed is one break, so two such pairs in a row leave one empty
// line between them. A break at the end adds no empty line, and a tab is dropped without parting
// the text.
TEST(TextLines, BreaksAtCarriageReturnLineFeedOrBoth)
{
    struct Case {
        const char* text;
        std::vector<const char*> lines;
    };
    const Case cases[] = {
        {"a\r\nb", {"a", "b"}},        {"a\nb", {"a", "b"}}, {"a\rb\r", {"a", "b"}}, {"a\tb", {"ab"}}, {"", {}},
        {"a\r\n\r\nb", {"a", "", "b"}}};
    for (const Case& c : cases) {
        std::vector<CString> l = SplitTextLines(c.text);
        ASSERT_EQ(l.size(), c.lines.size()) << c.text;
        for (size_t i = 0; i < l.size(); ++i) EXPECT_EQ(l[i], c.lines[i]);
    }
}

TEST(RecordStrings, CountsAreBoundedByTheRecord)
{
    // A string is a count word followed by one character in each word. Read from 0, the count 3
    // takes words 1 to 3 and leaves the position at 4. With the end at 3, word 3 is already
    // outside the record and the read is refused.
    const short words[] = {3, 'a', 'b', 'c', 200, 2, 'x', 'y', 5, 'p'};
    struct Case {
        int pos, end;
        bool ok;
        const char* text;
        int next;
    };
    const Case cases[] = {
        {0, 10, true, "abc", 4},     {4, 10, true, "keep", 5},   // a count above 127 consumes only itself
        {5, 10, true, "xy", 8},      {8, 10, false, "keep", 8},  // five characters would run past the record
        {10, 10, false, "keep", 10},                             // no count word inside the record
        {0, 3, false, "keep", 0},
    };
    for (const Case& c : cases) {
        // The starting text shows whether the string was touched: a refused read leaves both it
        // and the position as they were.
        CString s = "keep";
        int pos = c.pos;
        EXPECT_EQ(ReadRecordString(s, words, pos, c.end), c.ok) << c.pos;
        EXPECT_EQ(s, c.text);
        EXPECT_EQ(pos, c.next);
    }
}

// Weight indices 0 to 3 give 400, 600, 700 and 900, and the indices outside them, 9 and -1, give
// 900 as well. Face 7 has an empty name and is described by its family alone.
TEST(Fonts, IndexTable)
{
    struct Case {
        int face, weight;
        const char* name;
        int pitch, value;
    };
    const Case cases[] = {{0, 0, "Arial", FF_SWISS, 400},
                          {1, 1, "Times", FF_ROMAN, 600},
                          {2, 2, "Courier", FF_MODERN, 700},
                          {3, 3, "Symbol", FF_DONTCARE, 900},
                          {4, 9, "Script MT Bold", FF_DONTCARE, 900},
                          {7, -1, "", FF_SCRIPT, 900}};
    for (const Case& c : cases) {
        int pitch, w;
        CString name;
        GetFontByIndex(c.face, c.weight, pitch, w, name);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(pitch, c.pitch);
        EXPECT_EQ(w, c.value);
    }
    // The "Symbol" face shows its letters as Greek.
    EXPECT_EQ(platform::ToUtf8("abW", true), "\xCE\xB1\xCE\xB2\xCE\xA9");
    // Without the Symbol flag the bytes are taken as Latin-1, so 0xB5 and 0xB0 become the two-byte
    // forms of the micro and degree signs.
    EXPECT_EQ(platform::ToUtf8("\xB5\xB0", false), "\xC2\xB5\xC2\xB0");
}

TEST_F(DrawingFixture, VerticalScriptTextRunsUpwards)
{
    CFont up;
    // The angle is in tenths of a degree, so 900 turns the text a quarter to run upwards.
    up.CreateFont(20, 0, 900, 900, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, FF_SWISS, "Arial");
    dc.SelectObject(&up);
    DrawScriptTextVertical(&dc, 30, 150, "Z~L~ (ohm)");
    auto t = Texts();
    ASSERT_EQ(t.size(), 3u);
    CSize z = dc.GetTextExtent("Z");
    // Going forward along the text means a smaller y here, so the width and the gap of a twelfth
    // are subtracted.
    EXPECT_EQ(t[1].args[1], 150 - (z.cx + z.cy / 12));
    EXPECT_GT(t[1].args[0], 30);  // lowered means moved right when the text runs upwards
    EXPECT_EQ(t[1].fontHeight, 2 * z.cy / 3);
    EXPECT_LT(t[2].args[1], t[1].args[1]);
}

TEST_F(DrawingFixture, FittedAndPlacedTextPositions)
{
    struct Case {
        int align;
        int x;
    };
    CFont f;
    CreateFontByIndex(f, 40, 0, 1, 0);  // the font DrawTextFit makes for a 50-pixel rectangle
    // The expected positions depend on the text's width, which has to be measured in the very font
    // that DrawTextFit will use.
    dc.SelectObject(&f);
    const int w = dc.GetTextExtent("Fit").cx;
    // Alignment 0 is left, 1 centred and 2 right. A margin of 5 on every side leaves 40 of the
    // rectangle's 50 pixels for the font, and puts the text's top at 20 + 5 = 25.
    const Case cases[] = {{0, 10 + 5}, {1, (10 + 310 - w) / 2}, {2, 310 - w - 5}};
    for (const Case& c : cases) {
        dc.ClearRecords();
        DrawTextFit(&dc, CRect(10, 20, 310, 70), "Fit", 0, 1, 0, c.align);
        auto t = Texts();
        ASSERT_EQ(t.size(), 1u);
        EXPECT_EQ(t[0].args[0], c.x) << c.align;
        EXPECT_EQ(t[0].args[1], 25);
        EXPECT_EQ(t[0].fontHeight, 40);
    }
    // DrawTextInRect draws in the font already selected, so the width is measured again in the
    // fixture's font. Its margins are fixed: 2 pixels at the left and top, 1 at the right.
    dc.SelectObject(&font);
    const int w2 = dc.GetTextExtent("In").cx;
    const Case placed[] = {{0, 12}, {1, (10 + 310 - w2) / 2}, {2, 310 - w2 - 1}};
    for (const Case& c : placed) {
        dc.ClearRecords();
        DrawTextInRect(&dc, CRect(10, 20, 310, 70), "In", c.align);
        ASSERT_EQ(Texts().size(), 1u);
        EXPECT_EQ(Texts()[0].args[0], c.x);
        EXPECT_EQ(Texts()[0].args[1], 22);
    }
}
