// What a person types into the main window, through real key events: a text that is not wholly a number,
// or a value no conduit can have, stops the run before anything is computed with its field named, and the
// edit stays marked until corrected; anything else is taken exactly. Values the program sets show whole.
#include "WindowFixture.h"

#include "app/MainWindow.h"
#include "common/NumberFormat.h"
#include "fea/ComponentSection.h"
#include "forms/DrawBox.h"
#include "forms/DrawingHelpers.h"

#include <cmath>
#include <cstdlib>
#include <string>

using namespace mainwin;

namespace {

constexpr COLORREF kRefusedMark = CxEditBox::kHighlightBackground;

// Whether a text is wholly one number, and which.
bool WholeNumber(const CString& text, double& v)
{
    char* end = nullptr;
    v = std::strtod(text.GetString(), &end);
    return end != text.GetString() && *end == '\0' && std::isfinite(v);
}

// A character the code page lacks as a typed text holds it, to paste (the clipboard takes it as it).
CString Foreign(unsigned unit) { return FormatString("%c%04X", kForeignMark, unit); }

// The cross-section drawing's pixels as the window shows them.
std::vector<COLORREF> Drawing(CxDialog& f)
{
    platform::ProcessEvents(20);
    CImage image;
    std::vector<COLORREF> pixels;
    if (f.m_vDrawBoxes.empty() || !f.GrabClient(image)) return pixels;
    const CRect& r = f.m_vDrawBoxes[0]->m_rcInner;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) pixels.push_back(image.GetPixel(x, y));
    return pixels;
}

}  // namespace

TEST_F(WindowTest, TypedTextsAreRefusedWithTheFieldNamedOrTakenExactly)
{
    using Study = CSingleCircuitStudy;
    struct Case {
        int mode;
        int edit;
        const char* typed;
        const char* refusal;  // the whole status line; nullptr: taken
        double value;         // what the study takes when it is taken
    };
    const Case cases[] = {
        {0, kEditArcVoltage, "xyz", "Arc voltage: \"xyz\" is not a number", 0},
        {0, kEditArcVoltage, "4o", "Arc voltage: \"4o\" is not a number", 0},
        {0, kEditArcVoltage, "40,5", "Arc voltage: \"40,5\" is not a number", 0},  // no decimal comma
        {0, kEditArcVoltage, " 40.5 ", nullptr, 40.5},
        {0, kEditArcVoltage, "4e1", nullptr, 40},
        {0, kEditFaultCurrent, "abc", "Fault current: \"abc\" is not a number", 0},
        {0, kEditFaultCurrent, "", "Fault current: \"\" is not a number", 0},
        {0, kEditFaultCurrent, "0x10", "Fault current: \"0x10\" is not a number", 0},
        {0, kEditFaultCurrent, "inf", "Fault current: \"inf\" is not a number", 0},
        {0, kEditFaultCurrent, "1e999", "Fault current: \"1e999\" is not a number", 0},
        {0, kEditFaultCurrent, "1e308", "Fault current: \"1e308\" must be below 1e15 A", 0},
        {0, kEditFaultCurrent, "1e15", "Fault current: \"1e15\" must be below 1e15 A", 0},
        {0, kEditFaultCurrent, "+600", nullptr, 600},
        {0, kEditOperatingVoltage, "120.", nullptr, 120},
        {0, kEditPhaseTemperature, "5000", "Phase conductor temperature: \"5000\" is above 1000 deg C", 0},
        {0, kEditConduitTemperature, "1e6", "Conduit temperature: \"1e6\" is above 1000 deg C", 0},
        // Below 25 - 1/alpha of its material a metal's resistance is no longer positive: no run is made there.
        {0, kEditConduitTemperature, "-300",
         "Conduit temperature: \"-300\" must be above -180 deg C, where the resistance of STEEL_EMT falls to zero", 0},
        {0, kEditConduitTemperature, "-190",
         "Conduit temperature: \"-190\" must be above -180 deg C, where the resistance of STEEL_EMT falls to zero", 0},
        {0, kEditPhaseTemperature, "-240",
         "Phase conductor temperature: \"-240\" must be above -234.453 deg C, where the resistance of COPPER_CON "
         "falls to zero",
         0},
        {0, kEditPhaseTemperature, "-40", nullptr, -40},
        {0, kEditPhaseTemperature, "1000", nullptr, 1000},
        {4, kEditGroundTemperature, "1001", "Ground conductor temperature: \"1001\" is above 1000 deg C", 0},
        {0, kEditArcVoltage, "1e", "Arc voltage: \"1e\" is not a number", 0},
        {0, kEditPhaseThickness, "-", "Phase conductor insulation: \"-\" is not a number", 0},
        {0, kEditPhaseX, "e5", "Phase conductor centre x: \"e5\" is not a number", 0},
        {0, kEditPhaseY, ".", "Phase conductor centre y: \".\" is not a number", 0},
        {4, kEditGroundX, "x", "Ground conductor centre x: \"x\" is not a number", 0},
        {4, kEditGroundY, "-.", "Ground conductor centre y: \"-.\" is not a number", 0},
        {4, kEditGroundThickness, "thin", "Ground conductor insulation: \"thin\" is not a number", 0},
        {0, kEditMultiplier, "five", "Multiplier: \"five\" is not a number", 0},
        // Nothing is derived from it: the range start stays the one of the rating before.
        {2, kEditRating, "1e15", "Device rating: \"1e15\" must be below 1e15 A", 0},
        {2, kEditRangeStart, "low", "Range start: \"low\" is not a number", 0},
        {2, kEditRangeStep, "0", "Range step: \"0\" must be greater than zero", 0},
        {2, kEditRangeStep, "-50", "Range step: \"-50\" must be greater than zero", 0},
        {2, kEditRangeStep, "1e14",
         "Range start \"450.00\" + 11 x range step \"1e14\": the last current must be below 1e15 A", 0},
        {2, kEditRangeStep, "25", nullptr, 25},
        {6, kEditConduitLength, "3,28", "Conduit length: \"3,28\" is not a number", 0},
        // The bounds of the configuration file, which would otherwise name at the next start what was taken.
        {0, kEditOperatingVoltage, "2e6", "Operating voltage: \"2e6\" is above 1e6 V", 0},
        {0, kEditMultiplier, "1e7", "Multiplier: \"1e7\" is above 1e6", 0},
        {6, kEditConduitLength, "4e6", "Conduit length: \"4e6\" is above 3.28084e6 feet", 0},
        {6, kEditConduitLength, "3e6", nullptr, 3e6 / 3.28083989501312},
        {0, kEditOperatingVoltage, "0", "Operating voltage: \"0\" must be greater than zero", 0},
        {0, kEditArcVoltage, "-5", "Arc voltage: \"-5\" must be at least 0 V", 0},
        {0, kEditArcVoltage, "0", nullptr, 0},
        {0, kEditRating, "0", "Device rating: \"0\" must be greater than zero", 0},
        {2, kEditRangeStart, "-1", "Range start: \"-1\" must be at least 0 A", 0},
        {6, kEditConduitLength, "0", "Conduit length: \"0\" must be greater than zero", 0},
        {6, kEditConduitLength, "-3", "Conduit length: \"-3\" must be greater than zero", 0},
    };
    auto taken = [](Study& s, int edit) -> double {
        switch (edit) {
        case kEditArcVoltage: return s.m_dArcVoltage;
        case kEditFaultCurrent: return s.m_dFaultCurrent;
        case kEditOperatingVoltage: return s.m_dOperatingVoltage;
        case kEditPhaseTemperature: return s.PhaseConductor()->m_dTemperature;
        case kEditRangeStep: return s.m_dCurrentStep;
        case kEditConduitLength: return s.m_dConduitLength;
        default: return NAN;
        }
    };
    Run([&](Study& s, CxDialog& f) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "edit " << c.edit << " '" << c.typed << "'");
            pt::Click(f.m_vButtons[kButtonFirstMode + c.mode]);
            const CString before = Edit(f, c.edit);
            const double thickness = s.PhaseConductor()->m_dThickness;
            TypeOver(f, c.edit, c.typed);
            EXPECT_EQ(Edit(f, c.edit), c.typed);
            pt::Click(f.m_vButtons[c.mode == 2 ? kButtonImpedanceTable : kButtonRun]);
            CxEditBox* e = f.m_vEditBoxes[c.edit];
            if (c.refusal) {
                // Stopped before anything was computed: no driver's text came after the refusal.
                EXPECT_EQ(Text(f, kTextStatus).str(), c.refusal);
                EXPECT_EQ(s.m_iShownMode, -1);
                EXPECT_EQ(e->m_bHighlight, 1);
                EXPECT_EQ(pt::Background(e), kRefusedMark);
                // A position on its way to a number moves nothing.
                EXPECT_EQ(s.PhaseConductor()->m_dThickness, thickness);
                // Marked until corrected.
                Type(f, c.edit, before);
                EXPECT_EQ(e->m_bHighlight, 0);
                EXPECT_NE(pt::Background(e), kRefusedMark);
            } else {
                EXPECT_EQ(Text(f, kTextStatus), "Analysis Completed");
                EXPECT_EQ(s.m_iShownMode, c.mode);
                EXPECT_EQ(taken(s, c.edit), c.value);
                EXPECT_EQ(e->m_bHighlight, 0);
                Type(f, c.edit, before);
            }
        }
        // Several refused at once: each named, in the order the window shows them, each marked.
        pt::Click(f.m_vButtons[kButtonFirstMode]);
        Type(f, kEditOperatingVoltage, "abc");
        Type(f, kEditPhaseTemperature, "hot");
        pt::Click(f.m_vButtons[kButtonRun]);
        EXPECT_EQ(Text(f, kTextStatus),
                  "Phase conductor temperature: \"hot\" is not a number; Operating voltage: \"abc\" is not a number");
        EXPECT_EQ(f.m_vEditBoxes[kEditOperatingVoltage]->m_bHighlight, 1);
        EXPECT_EQ(f.m_vEditBoxes[kEditPhaseTemperature]->m_bHighlight, 1);
        Shot(f, "main_window_refused_value");
        // What stays no number is never read as 0: closing writes the last values taken.
    });
    const std::string config = ReadConfig();
    EXPECT_NE(config.find("OP_VOLTAGE 120.000"), std::string::npos) << config;
}

// A refused sweep marks both edits its currents are made of; they stay marked while it stays refused,
// whatever else is typed, and clear together once it is not.
TEST_F(WindowTest, EditsOfARefusedSweepStayMarkedUntilItIsCorrected)
{
    struct Case {
        int mode;
        int other;              // the sweep's other edit
        const char* otherText;  // typed into it first; nullptr: as shown
        int edit;
        const char* typed;
        const char* refusal;
        const char* retyped;  // typed over the first character: still refused
    };
    const Case cases[] = {
        {2, kEditRangeStart, nullptr, kEditRangeStep, "1e14",
         "Range start \"450.00\" + 11 x range step \"1e14\": the last current must be below 1e15 A", "2"},
        // Below a multiplier of 2 the sweep goes on to twice the rating, beyond the fault current.
        {1, kEditMultiplier, "1", kEditRating, "6e14",
         "Device rating \"6e14\" x multiplier \"1\": the largest current must be below 1e15 A", "5"},
    };
    Run([&](CSingleCircuitStudy& s, CxDialog& f) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.refusal);
            auto expectMarked = [&](bool on) {
                for (int id : {c.other, c.edit}) {
                    EXPECT_EQ(f.m_vEditBoxes[id]->m_bHighlight, on ? 1 : 0) << "edit " << id;
                    EXPECT_EQ(pt::Background(f.m_vEditBoxes[id]) == kRefusedMark, on) << "edit " << id;
                }
            };
            pt::Click(f.m_vButtons[kButtonFirstMode + c.mode]);
            const CString otherBefore = Edit(f, c.other), before = Edit(f, c.edit);
            if (c.otherText) Type(f, c.other, c.otherText);
            Type(f, c.edit, c.typed);
            pt::Click(f.m_vButtons[c.mode == 2 ? kButtonImpedanceTable : kButtonRun]);
            ASSERT_EQ(Text(f, kTextStatus), c.refusal);
            EXPECT_EQ(s.m_iShownMode, -1);
            expectMarked(true);
            // One keystroke to another refused text, then typing elsewhere: both stay marked.
            CxEditBox* e = f.m_vEditBoxes[c.edit];
            e->SetFocus();
            e->SetSel(0, 1);
            pt::TypeText(e, c.retyped);
            ASSERT_EQ(Edit(f, c.edit), CString(c.retyped) + (c.typed + 1));
            expectMarked(true);
            Type(f, kEditPhaseTemperature, Edit(f, kEditPhaseTemperature));
            expectMarked(true);
            Type(f, c.edit, before);
            expectMarked(false);
            Type(f, c.other, otherBefore);
        }
    });
}

// A value the program shows is checked as the run takes it, not as its rounded display: a step of 0.004 A
// from the file shown as "0.00" is taken, a temperature of 1000.004 deg C shown as "1000.00" is refused
// (the file's reading names such a temperature and keeps the one held: here it is set in the study).
TEST_F(WindowTest, ValuesFromTheFileAreCheckedAsTakenNotAsShown)
{
    WriteConfig("OVCUR_DEV_RAT 0.008 5\r\nEND\r\n");
    Run([&](CSingleCircuitStudy& s, CxDialog& f) {
        // As every refill does: what the window holds is read first.
        s.ReadEditValues(g_iUnitSystem);
        s.Conduit()->m_dTemperature = 1000.004;
        s.TransferDataToControls();
        pt::Click(f.m_vButtons[kButtonFirstMode + int{CSingleCircuitStudy::kModeImpedanceVsCurrent}]);
        ASSERT_EQ(Edit(f, kEditRangeStep), "0.00");
        pt::Click(f.m_vButtons[kButtonImpedanceTable]);
        EXPECT_EQ(Text(f, kTextStatus), "Conduit temperature: \"1000.00\" (1000.004) is above 1000 deg C");
        EXPECT_EQ(f.m_vEditBoxes[kEditRangeStep]->m_bHighlight, 0);
        Type(f, kEditConduitTemperature, "1000");
        pt::Click(f.m_vButtons[kButtonImpedanceTable]);
        EXPECT_EQ(Text(f, kTextStatus), "Analysis Completed");
        EXPECT_EQ(s.m_dCurrentStep, 0.004);
    });
}

// A value the program sets shows in a form that fits the edit and reads back as it is, and the result box
// shows its number whole.
TEST_F(WindowTest, ValuesTheProgramSetsShowWholeAndReadBackUnchanged)
{
    WriteConfig("UNIT_SYSTEM 0\r\nEND\r\n");
    Run([&](CSingleCircuitStudy& s, CxDialog& f) {
        // Far beyond what the file's reading takes (it names such a length and keeps the one held).
        s.m_dConduitLength = 1e300;
        s.TransferDataToControls();
        pt::Click(f.m_vButtons[kButtonFirstMode + int{CSingleCircuitStudy::kModeSourceFaultCurrent}]);
        double v = 0;
        const CString length = Edit(f, kEditConduitLength);
        EXPECT_LE(length.GetLength(), 16);
        EXPECT_TRUE(WholeNumber(length, v)) << length.GetString();
        EXPECT_EQ(v, 1e300) << length.GetString();
        pt::Click(f.m_vButtons[kButtonFirstMode]);

        // A rating typed as 9e14 derives a fault current of 4.5e15 A, shown as such (not cut to 4.5e14).
        Type(f, kEditRating, "9e14");
        EXPECT_TRUE(WholeNumber(Edit(f, kEditFaultCurrent), v));
        EXPECT_EQ(v, 4.5e15);
        EXPECT_TRUE(WholeNumber(Edit(f, kEditRangeStart), v));
        EXPECT_EQ(v, 2.7e15);
        Type(f, kEditRating, "150");

        // A text the program sets longer than the edit shows stays whole, and the user may lengthen it.
        CxEditBox* arc = f.m_vEditBoxes[kEditArcVoltage];
        s.SetEditText(kEditArcVoltage, "12345678901234567890");
        EXPECT_EQ(Edit(f, kEditArcVoltage), "12345678901234567890");
        arc->SetFocus();
        pt::KeyPress(arc, VK_END);
        pt::TypeText(arc, "1");
        EXPECT_EQ(Edit(f, kEditArcVoltage), "123456789012345678901");
        Type(f, kEditArcVoltage, "40");

        // A fault current of 1e-13 A gives some 3.7e17 m: the box shows it whole.
        Type(f, kEditFaultCurrent, "1e-13");
        pt::Click(f.m_vButtons[kButtonRun]);
        ASSERT_EQ(Text(f, kTextStatus), "Analysis Completed");
        CxTextBox* box = f.m_vTextBoxes[kTextResult];
        const CString shown = Text(f, kTextResult);
        EXPECT_NEAR(std::atof(shown.GetString()) / s.m_dResult, 1, 1e-4) << shown.GetString();
        platform::ProcessEvents(50);
        CWindowDC dc(&f);
        CFont font;
        CreateFontByIndex(font, box->m_iFontHeight, box->m_iFace, box->m_iWeight, box->m_bItalic);
        dc.SelectObject(&font);
        EXPECT_LE(GetScriptTextWidth(&dc, shown) + 2 * box->m_iMargin, box->m_iRight - box->m_iLeft)
            << shown.GetString();
    });
    // Written back at close as it was held.
    const std::string config = ReadConfig();
    const size_t at = config.find("CONDUIT_LENGTH ");
    ASSERT_NE(at, std::string::npos) << config;
    EXPECT_EQ(std::strtod(config.c_str() + at + 15, nullptr), 1e300) << config;
}

// What is typed or pasted is held whole, as the edit shows it: a long number is taken as it stands, a
// paste longer than any edit takes is refused with the field named, the edit kept as it was.
TEST_F(WindowTest, WhatIsTypedOrPastedIsHeldWhole)
{
    const CString exact = "1.2000000000000002e+03";
    const CString huge = "1" + CString(std::string(300, '0').c_str());
    const CString tooLong = CString(std::string(CEdit::kLongestLine + 1, '5').c_str());
    ExpectBox("does not fit: the field takes at most");
    Run([&](CSingleCircuitStudy& s, CxDialog& f) {
        CxEditBox* rating = f.m_vEditBoxes[kEditRating];
        auto paste = [&](CxEditBox* e, const CString& text) {
            e->SetFocus();
            e->SetSel(0, -1);
            ASSERT_TRUE(platform::SetClipboardText(text));
            pt::PressKey('V', MK_CONTROL);
            platform::ProcessEvents(20);
        };
        // Typed key by key and pasted: held whole, and a run takes it exactly.
        for (bool pasted : {false, true}) {
            SCOPED_TRACE(pasted ? "pasted" : "typed");
            TypeOver(f, kEditRating, "150");
            if (pasted)
                paste(rating, exact);
            else
                TypeOver(f, kEditRating, exact);
            EXPECT_EQ(Edit(f, kEditRating), exact);
            pt::KeyPress(rating, VK_TAB);
            EXPECT_EQ(rating->m_bHighlight, 0);
            EXPECT_EQ(pt::CaretPosition(rating), 0) << "left, it shows its start";
            EXPECT_EQ(Edit(f, kEditFaultCurrent), "6000.00");
            pt::Click(f.m_vButtons[kButtonRun]);
            EXPECT_EQ(Text(f, kTextStatus), "Analysis Completed");
            EXPECT_EQ(s.m_dDeviceRating, 1200.0000000000002);
        }
        // A number of 301 digits is held whole and refused as it stands, quoted by its beginning.
        paste(rating, huge);
        EXPECT_EQ(Edit(f, kEditRating), huge);
        pt::KeyPress(rating, VK_TAB);
        EXPECT_EQ(rating->m_bHighlight, 1);
        EXPECT_EQ(Text(f, kTextStatus),
                  "Device rating: \"10000000000000000000000000000000...\" (301 characters) must be below 1e15 A");
        // Longer than any edit takes: refused whole, the field named, the text kept as it was.
        paste(rating, tooLong);
        EXPECT_EQ(Edit(f, kEditRating), huge);
        EXPECT_TRUE(
            boxes.Contains(FormatString("Device rating: \"55555555555555555555555555555555...\" (%d "
                                        "characters) does not fit: the field takes at most %d characters",
                                        CEdit::kLongestLine + 1, CEdit::kLongestLine)));
        Type(f, kEditRating, "150");
        // A pasted line break shows as a blank, and the refusal quotes the text as it shows.
        paste(f.m_vEditBoxes[kEditArcVoltage], "1\n20");
        EXPECT_EQ(Edit(f, kEditArcVoltage), "1 20");
        EXPECT_EQ(Text(f, kTextStatus), "Arc voltage: \"1 20\" is not a number");
        Type(f, kEditArcVoltage, "40");
    });
}

// A paste refused for its length is quoted as it was pasted, by its start and its own length: also where
// the text it replaced begins or ends as it does (only "3.4" of "123.4..." differs from "120.0"), where it
// goes to the end of the text held, and where it is longer than the toolkit's own maximum, which cuts it.
TEST_F(WindowTest, APasteTooLongIsQuotedAsPasted)
{
    const int most = CEdit::kLongestLine;
    auto repeated = [](int n, const CString& unit) {
        CString text;
        for (int k = 0; k < n; ++k) text += unit;
        return text;
    };
    struct Case {
        const char* held;
        bool over;  // pasted over the text held, else after it
        CString pasted;
        const char* quoted;  // null: the start of pasted
    };
    const Case cases[] = {
        {"120.0", true, "123.4" + repeated(most - 4, "0"),
         "\"123.4000000000000000000000000000...\" (30001 characters)"},
        {"100.0", true, "100." + repeated(most - 3, "0"), "\"100.0000000000000000000000000000...\" (30001 characters)"},
        {"150", false, repeated(most, "5"), nullptr},
        {"150", true, repeated(40000, "7"), "\"77777777777777777777777777777777...\" (40000 characters)"},
        // A character the code page lacks counts as one and is quoted as pasted.
        {"150", true, repeated(most + 1, Foreign(0x03A9)), nullptr},
    };
    ExpectBox("does not fit: the field takes at most");
    Run([&](CSingleCircuitStudy&, CxDialog& f) {
        CxEditBox* voltage = f.m_vEditBoxes[kEditOperatingVoltage];
        for (const Case& c : cases) {
            SCOPED_TRACE(c.quoted ? c.quoted : c.pasted.Left(12).GetString());
            TypeOver(f, kEditOperatingVoltage, c.held);
            voltage->SetFocus();
            if (c.over) voltage->SetSel(0, -1);
            ASSERT_TRUE(platform::SetClipboardText(c.pasted));
            boxes.Clear();
            pt::PressKey('V', MK_CONTROL);
            platform::ProcessEvents(20);
            EXPECT_EQ(Edit(f, kEditOperatingVoltage), c.held);
            ASSERT_EQ(boxes.messages.size(), 1u);
            const CString quoted = c.quoted ? CString(c.quoted) : QuoteTyped(c.pasted);
            EXPECT_EQ(platform::ToUtf8(boxes.messages[0].text),
                      platform::ToUtf8(FormatString("Operating voltage: %s does not fit: the field takes at most %d "
                                                    "characters",
                                                    quoted.GetString(), most)));
        }
        EXPECT_EQ(platform::ToUtf8(QuoteTyped(cases[4].pasted)),
                  "\"" + repeated(32, "Ω").str() + "...\" (30001 characters)");
    });
}

// A number copied from a document reads as typed: its minus sign (U+2212) is a minus, a no-break space a
// blank. Any other character the code page lacks makes no number, and the refusal quotes the text as
// pasted, as it does one whose minus sign a field refuses.
TEST_F(WindowTest, ANumberCopiedFromADocumentReadsAsTyped)
{
    const CString minus = Foreign(0x2212), blank = "\xA0", ohm = Foreign(0x03A9);
    platform::SetScreenSizeOverride(1366, 768);
    Run([&](CSingleCircuitStudy& s, CxDialog& f) {
        auto paste = [&](int id, const CString& text) {
            CxEditBox* e = f.m_vEditBoxes[id];
            e->SetFocus();
            e->SetSel(0, -1);
            ASSERT_TRUE(platform::SetClipboardText(text));
            pt::PressKey('V', MK_CONTROL);
            platform::ProcessEvents(20);
        };
        struct Case {
            int edit;
            CString pasted;
            const char* read;     // as the program reads the edit
            const char* refusal;  // the status line once the edit is left, in UTF-8; "" none
        };
        const Case cases[] = {
            {kEditRating, blank + "200" + blank, " 200 ", ""},
            {kEditMultiplier, minus + "1", "-1", ""},
            {kEditRating, minus + "5", "-5", "Device rating: \"−5\" must be greater than zero"},
            {kEditArcVoltage, "40" + blank + ohm, "40 ?", "Arc voltage: \"40\u00A0Ω\" is not a number"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.read);
            paste(c.edit, c.pasted);
            EXPECT_EQ(Edit(f, c.edit), c.read);
            pt::KeyPress(f.m_vEditBoxes[c.edit], VK_TAB);
            EXPECT_EQ(f.m_vEditBoxes[c.edit]->m_bHighlight, *c.refusal ? 1 : 0);
            EXPECT_EQ(platform::ToUtf8(Text(f, kTextStatus)), c.refusal);
            if (c.edit == kEditArcVoltage) Shot(f, "refusal_quotes_as_pasted");
            if (*c.refusal) Type(f, c.edit, c.edit == kEditRating ? "200" : "40");
        }
        // Taken as the numbers they are: a rating of 200 A, a multiplier of -1 that acts as 1.
        EXPECT_EQ(Edit(f, kEditFaultCurrent), "200.00");
        pt::Click(f.m_vButtons[kButtonRun]);
        EXPECT_EQ(Text(f, kTextStatus), "Analysis Completed");
        EXPECT_EQ(s.m_dDeviceRating, 200);
        EXPECT_EQ(s.m_dDeviceMultiplier, -1);
    });
}

// A long number shows its start once the user left its edit, as a number the program puts in an edit
// does: a rating of 7090.909090909 A and a step of 3545.4545454545 A, in Impedance vs Current, at a
// laptop's size.
TEST_F(WindowTest, ALongNumberShowsItsStart)
{
    platform::SetScreenSizeOverride(1366, 768);
    Run([&](CSingleCircuitStudy&, CxDialog& f) {
        pt::Click(f.m_vButtons[kButtonFirstMode + int{CSingleCircuitStudy::kModeImpedanceVsCurrent}]);
        Type(f, kEditRating, "7090.909090909");
        pt::KeyPress(f.m_vEditBoxes[kEditRating], VK_TAB);
        Type(f, kEditRangeStep, "3545.4545454545");
        pt::KeyPress(f.m_vEditBoxes[kEditRangeStep], VK_TAB);
        // Typed and left, and set by the program (the range start, from the rating).
        for (int id : {kEditRating, kEditRangeStep, kEditRangeStart}) {
            SCOPED_TRACE(EditFieldName(id));
            EXPECT_FALSE(pt::HasFocus(f.m_vEditBoxes[id]));
            EXPECT_EQ(pt::CaretPosition(f.m_vEditBoxes[id]), 0);
        }
        Shot(f, "long_numbers_show_their_start");
    });
}

// A refused edit that the mode hides is not named while hidden; shown again, it is marked and named again.
TEST_F(WindowTest, ARefusedEditShownAgainByTheModeIsNamedAgain)
{
    Run([&](CSingleCircuitStudy&, CxDialog& f) {
        const int impedance = kButtonFirstMode + int{CSingleCircuitStudy::kModeImpedanceVsCurrent};
        pt::Click(f.m_vButtons[impedance]);
        Type(f, kEditRangeStart, "low");
        const CString refusal = "Range start: \"low\" is not a number";
        EXPECT_EQ(Text(f, kTextStatus), refusal);
        pt::Click(f.m_vButtons[kButtonFirstMode]);
        EXPECT_FALSE(f.m_vEditBoxes[kEditRangeStart]->IsWindowVisible());
        EXPECT_EQ(Text(f, kTextStatus), "");
        pt::Click(f.m_vButtons[impedance]);
        platform::ProcessEvents(20);
        EXPECT_EQ(pt::Background(f.m_vEditBoxes[kEditRangeStart]), kRefusedMark);
        EXPECT_EQ(Text(f, kTextStatus), refusal);
        Type(f, kEditRangeStart, "450");
        EXPECT_EQ(Text(f, kTextStatus), "");
    });
}

// As it is typed, a text that is no number marks its edit on the keystroke that makes it so, with the
// status line naming it, and nothing is derived from it: the drawing and the fill show the value the edit
// held before the typing began, not the number that came on the way ("0" of "0,059", "-0" of "-0,4"),
// which they followed while it stood. A number left by Tab is the one a later text that is no number
// goes back to.
TEST_F(WindowTest, TextThatIsNoNumberShowsTheValueHeldBeforeTheTyping)
{
    using Study = CSingleCircuitStudy;
    struct Case {
        int mode;
        int edit;
        const char* typed;
        int number;  // characters of typed that are a number on the way
        const char* refusal;
    };
    const Case cases[] = {
        {0, kEditPhaseThickness, "0,059", 1, "Phase conductor insulation: \"0,059\" is not a number"},
        // Halfway down the bore, "-0" is the conduit's centre, where the phase conductor is.
        {4, kEditGroundY, "-0,4", 2, "Ground conductor centre y: \"-0,4\" is not a number"},
    };
    platform::SetScreenSizeOverride(1366, 768);
    Run([&](Study& s, CxDialog& f) {
        auto value = [&s](int edit) {
            return edit == kEditPhaseThickness ? s.PhaseConductor()->m_dThickness : s.GroundConductor()->m_dCenterY;
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            pt::Click(f.m_vButtons[kButtonFirstMode + c.mode]);
            CxEditBox* e = f.m_vEditBoxes[c.edit];
            const CString before = Edit(f, c.edit), fill = Text(f, kTextFill);
            const double held = value(c.edit);
            const std::vector<COLORREF> drawn = Drawing(f);
            ASSERT_FALSE(drawn.empty());
            const CString typed = c.typed;
            TypeOver(f, c.edit, typed.Left(c.number));
            EXPECT_EQ(e->m_bHighlight, 0);
            EXPECT_NE(value(c.edit), held);
            EXPECT_FALSE(Drawing(f) == drawn) << "the number on the way is drawn";
            pt::TypeText(e, typed.Mid(c.number, 1));
            EXPECT_EQ(e->m_bHighlight, 1);
            EXPECT_EQ(pt::Background(e), kRefusedMark);
            EXPECT_EQ(value(c.edit), held);
            pt::TypeText(e, typed.Mid(c.number + 1));
            EXPECT_EQ(Edit(f, c.edit), typed);
            EXPECT_EQ(Text(f, kTextStatus), c.refusal);
            EXPECT_EQ(value(c.edit), held);
            EXPECT_EQ(Text(f, kTextFill), fill);
            EXPECT_TRUE(Drawing(f) == drawn) << "drawn as before the typing";
            if (c.edit == kEditPhaseThickness) Shot(f, "insulation_refused_as_typed");
            // Left as it is, it stays refused and gives what it held.
            pt::KeyPress(e, VK_TAB);
            EXPECT_EQ(e->m_bHighlight, 1);
            EXPECT_EQ(value(c.edit), held);
            Type(f, c.edit, before);
            EXPECT_EQ(e->m_bHighlight, 0);
            EXPECT_EQ(Text(f, kTextStatus), "");
            EXPECT_EQ(value(c.edit), held);
        }

        // A number left by Tab is accepted: the next text that is no number goes back to it.
        pt::Click(f.m_vButtons[kButtonFirstMode]);
        CxEditBox* insulation = f.m_vEditBoxes[kEditPhaseThickness];
        TypeOver(f, kEditPhaseThickness, "0.1");
        pt::KeyPress(insulation, VK_TAB);
        const CString fill = Text(f, kTextFill);
        const std::vector<COLORREF> drawn = Drawing(f);
        TypeOver(f, kEditPhaseThickness, "0,2");
        EXPECT_EQ(insulation->m_bHighlight, 1);
        EXPECT_DOUBLE_EQ(s.PhaseConductor()->m_dThickness, 0.1 / SmallLengthFactor(1));
        EXPECT_EQ(Text(f, kTextFill), fill);
        EXPECT_TRUE(Drawing(f) == drawn);
        Type(f, kEditPhaseThickness, "0.1");
    });
}

// The device derives the fault current and the range from its rating and multiplier as they are typed;
// while either holds no number they show what the device derived before the typing, and the keystroke that
// makes a text no number derives nothing (a fault current typed by hand stays).
TEST_F(WindowTest, TheDeviceDerivesNothingFromTextThatIsNoNumber)
{
    Run([&](CSingleCircuitStudy&, CxDialog& f) {
        auto note = [&f] {
            for (CxObject* o : f.m_vItems)
                if (o->m_iGroup == 12) return o->m_bVisible != 0;
            return false;
        };
        ASSERT_EQ(Edit(f, kEditFaultCurrent), "750.00");
        CxEditBox* multiplier = f.m_vEditBoxes[kEditMultiplier];
        TypeOver(f, kEditMultiplier, "1");
        EXPECT_EQ(Edit(f, kEditFaultCurrent), "150.00");
        EXPECT_TRUE(note());
        pt::TypeText(multiplier, ",5");
        EXPECT_EQ(multiplier->m_bHighlight, 1);
        EXPECT_EQ(Edit(f, kEditFaultCurrent), "750.00");
        EXPECT_FALSE(note()) << "the note tells what holds between numbers";
        EXPECT_EQ(Text(f, kTextStatus), "Multiplier: \"1,5\" is not a number");
        TypeOver(f, kEditRating, "1 50");
        EXPECT_EQ(Edit(f, kEditFaultCurrent), "750.00");
        EXPECT_EQ(Edit(f, kEditRangeStart), "450.00");
        EXPECT_EQ(Edit(f, kEditRangeStep), "75.00");
        EXPECT_EQ(Text(f, kTextStatus), "Device rating: \"1 50\" is not a number; Multiplier: \"1,5\" is not a number");
        TypeOver(f, kEditRating, "150");
        TypeOver(f, kEditMultiplier, "5");
        EXPECT_EQ(Edit(f, kEditFaultCurrent), "750.00");
        EXPECT_TRUE(note());
        EXPECT_EQ(multiplier->m_bHighlight, 0);
        EXPECT_EQ(Text(f, kTextStatus), "");

        Type(f, kEditFaultCurrent, "800");
        multiplier->SetFocus();
        pt::KeyPress(multiplier, VK_END);
        pt::TypeText(multiplier, ",");
        EXPECT_EQ(multiplier->m_bHighlight, 1);
        EXPECT_EQ(Edit(f, kEditFaultCurrent), "800");
        pt::KeyPress(multiplier, VK_BACK);
        EXPECT_EQ(multiplier->m_bHighlight, 0);
    });
}

// A number outside its field's range is marked as the user leaves the edit, with the status line naming it,
// and the device derives nothing from it; typed back in range the mark and the text go.
TEST_F(WindowTest, AValueOutOfRangeIsMarkedAsTheEditIsLeft)
{
    struct Case {
        int edit;
        const char* typed;  // no text on its way is no number: nothing marks it while typed
        const char* refusal;
    };
    const Case cases[] = {
        {kEditRating, "2000000000000000", "Device rating: \"2000000000000000\" must be below 1e15 A"},
        {kEditMultiplier, "2000000", "Multiplier: \"2000000\" is above 1e6"},
        {kEditPhaseTemperature, "1001", "Phase conductor temperature: \"1001\" is above 1000 deg C"},
        {kEditOperatingVoltage, "0", "Operating voltage: \"0\" must be greater than zero"},
    };
    Run([&](CSingleCircuitStudy&, CxDialog& f) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            CxEditBox* e = f.m_vEditBoxes[c.edit];
            const CString before = Edit(f, c.edit);
            TypeOver(f, c.edit, c.typed);
            EXPECT_EQ(e->m_bHighlight, 0);
            EXPECT_EQ(Text(f, kTextStatus), "");
            pt::KeyPress(e, VK_TAB);
            EXPECT_EQ(e->m_bHighlight, 1);
            EXPECT_EQ(pt::Background(e), kRefusedMark);
            EXPECT_EQ(Text(f, kTextStatus), c.refusal);
            EXPECT_EQ(Edit(f, kEditFaultCurrent), "750.00");
            EXPECT_EQ(Edit(f, kEditRangeStart), "450.00");
            Type(f, c.edit, before);
            EXPECT_EQ(e->m_bHighlight, 0);
            EXPECT_EQ(Text(f, kTextStatus), "");
        }
    });
}

// On a laptop's screen a refusal naming more edits than the status line holds shows as many as fit whole
// and how many more there are; it goes once every edit it named holds a number. A multiplier below 1 is
// taken: the device trips at no less than its rating.
TEST_F(WindowTest, ARefusalOfManyEditsShowsWholeAndGoesOnceEachHoldsANumber)
{
    platform::SetScreenSizeOverride(1366, 768);
    ExpectBox("Phase conductor centre x: \"0,1\" is not a number\r\n");
    Run([&](CSingleCircuitStudy& s, CxDialog& f) {
        pt::Click(f.m_vButtons[kButtonFirstMode + int{CSingleCircuitStudy::kModeSupplementaryGround}]);
        struct Typed {
            int edit;
            const char* text;
        };
        // In the order the window shows them.
        const Typed typed[] = {{kEditPhaseX, "0,1"},
                               {kEditPhaseY, "0,2"},
                               {kEditGroundX, "0,3"},
                               {kEditGroundY, "-0,4"},
                               {kEditOperatingVoltage, "12O"}};
        std::vector<CString> before;
        for (const Typed& t : typed) {
            before.push_back(Edit(f, t.edit));
            Type(f, t.edit, t.text);
        }
        pt::Click(f.m_vButtons[kButtonRun]);
        EXPECT_EQ(s.m_iShownMode, -1);
        CxTextBox* status = f.m_vTextBoxes[kTextStatus];
        const CString shown = status->m_sText;
        platform::ProcessEvents(50);
        CDC* dc = f.GetDC();
        EXPECT_TRUE(status->TextFits(dc)) << shown.GetString();
        f.ReleaseDC(dc);
        EXPECT_EQ(shown.Find("Phase conductor centre x: \"0,1\" is not a number"), 0) << shown.GetString();
        int named = 0;
        for (const Typed& t : typed) {
            EXPECT_EQ(f.m_vEditBoxes[t.edit]->m_bHighlight, 1) << t.text;
            named += shown.Find(CString("\"") + t.text + "\"") >= 0;
        }
        ASSERT_LT(named, 5) << "the five do not fit: " << shown.GetString();
        EXPECT_EQ(shown.Right(CString(FormatString("; and %d more", 5 - named)).GetLength()),
                  FormatString("; and %d more", 5 - named))
            << shown.GetString();
        // A message lists them all, one a line, in the order the window shows them.
        CString listed;
        for (const Typed& t : typed)
            listed += (listed.IsEmpty() ? "" : "\r\n") +
                      FormatString("%s: \"%s\" is not a number", EditFieldName(t.edit), t.text);
        ASSERT_EQ(boxes.messages.size(), 1u);
        EXPECT_EQ(boxes.messages[0].text, listed);
        Shot(f, "refusal_of_many_edits");
        CImage screen;
        if (const char* dir = std::getenv("ORVA_SCREENSHOT_DIR"); dir && pt::GrabScreen(screen))
            screen.Save(CString(dir) + "/refusal_of_many_edits_screen.png");

        // Corrected one by one: the status line names what is still refused, then goes.
        for (size_t k = 0; k < std::size(typed); ++k) {
            Type(f, typed[k].edit, before[k]);
            EXPECT_EQ(f.m_vEditBoxes[typed[k].edit]->m_bHighlight, 0);
            if (k + 1 < std::size(typed)) {
                EXPECT_EQ(Text(f, kTextStatus).Find(EditFieldName(typed[k + 1].edit)), 0)
                    << Text(f, kTextStatus).GetString();
            }
        }
        EXPECT_EQ(Text(f, kTextStatus), "");

        // A multiplier below 1 acts as 1: taken as typed, unmarked, the fault current the rating.
        pt::Click(f.m_vButtons[kButtonFirstMode]);
        for (double m : {0.0, 0.5, 0.999, -1.0, 1.0}) {
            SCOPED_TRACE(m);
            Type(f, kEditMultiplier, FormatString("%g", m));
            pt::KeyPress(f.m_vEditBoxes[kEditMultiplier], VK_TAB);
            EXPECT_EQ(f.m_vEditBoxes[kEditMultiplier]->m_bHighlight, 0);
            EXPECT_EQ(Edit(f, kEditFaultCurrent), "150.00");
            pt::Click(f.m_vButtons[kButtonRun]);
            EXPECT_EQ(Text(f, kTextStatus), "Analysis Completed");
            EXPECT_EQ(s.m_dFaultCurrent, 150);
            EXPECT_EQ(s.m_dDeviceMultiplier, m);
        }
    });
}
