// The shipped forms and the main window driven through real input events on a staged installation tree.
#include "WindowFixture.h"
#include "app/MainWindow.h"
#include "fea/ComponentSection.h"
#include "fea/ConduitFEA.h"
#include "fea/MatrixViewer.h"
#include "forms/DrawBox.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

using namespace mainwin;

namespace {

// Takes a path relative to ORVA_DIST_DIR and hands the caller a form it must delete; the tests
// below put it straight into a unique_ptr. A form that does not load is deleted here and comes
// back as null, so callers assert before they use it.
CxDialog* LoadShipped(const char* path)
{
    auto* f = new CxDialog;
    f->m_sFormPath = CString(ORVA_DIST_DIR) + "/" + path;
    if (!f->LoadForm()) {
        delete f;
        return nullptr;
    }
    return f;
}

// Compares the items' own form coordinates, so no window has to be created. It relies on X1 <= X2
// and Y1 <= Y2 in both items.
bool Overlap(const CxObject* a, const CxObject* b)
{
    // The comparisons are strict, so items that merely touch do not count: with x from 0 to 10 and
    // from 10 to 20, the test 10 < 10 fails. They must cross in x and in y at once.
    return a->m_dX1 < b->m_dX2 && b->m_dX1 < a->m_dX2 && a->m_dY1 < b->m_dY2 && b->m_dY1 < a->m_dY2;
}

// Groups each mode shows.
const std::set<int> kModeGroups[7] = {{1, 2, 3, 4, 8},    {1, 2, 3, 9},    {1, 5, 9, 10}, {1, 2, 9},
                                      {1, 2, 3, 4, 7, 8}, {1, 2, 3, 4, 8}, {3, 4, 6, 8}};

}  // namespace

// Checks the form file against the numbers the program addresses its items by. Renumbering or
// regrouping an item in the file makes this fail before a window test clicks the wrong control.
TEST(ShippedForms, MainWindowHoldsEveryIdStyleAndGroupTheProgramUses)
{
    // A plain TEST has no WindowFixture set-up to lean on, so the platform is started here before
    // the first form is made.
    platform::InitGui();
    std::unique_ptr<CxDialog> f(LoadShipped("APPS/ORVA/ORVA_SCA_MAIN.qfm"));
    ASSERT_TRUE(f);
    // These counts also bound the ids indexed below: the highest button used is 28 of 29, the
    // highest text box 15 of 19 and the highest edit box 12 of 17. They are EXPECTs, so a form
    // with fewer items would still go on to the indexing.
    EXPECT_EQ(f->m_nEditBoxes, 17);
    EXPECT_EQ(f->m_nTextBoxes, 19);
    EXPECT_EQ(f->m_nButtons, 29);
    EXPECT_EQ(f->m_nDrawBoxes, 1);
    struct Style {
        int id, style;
    };
    // Pairs of button id and style, in no order of id; a button left out of the list is not
    // checked.
    const Style styles[] = {{2, 2},  {3, 3}, {8, 3},  {15, 2}, {16, 3}, {19, 1}, {22, 1}, {28, 1},
                            {26, 4}, {0, 0}, {27, 0}, {20, 0}, {25, 0}, {9, 0},  {11, 0}, {23, 0}};
    for (const Style& s : styles) EXPECT_EQ(f->m_vButtons[s.id]->m_iStyle, s.style) << "button " << s.id;
    struct Group {
        int kind, id, group;
    };
    const Group groups[] = {
        {kKindEditBox, 5, 1},  {kKindEditBox, 7, 2},  {kKindEditBox, 8, 2},  {kKindEditBox, 10, 3},
        {kKindEditBox, 12, 4}, {kKindEditBox, 9, 5},  {kKindEditBox, 11, 5}, {kKindEditBox, 6, 6},
        {kKindTextBox, 15, 6}, {kKindTextBox, 2, 7},  {kKindTextBox, 3, 7},  {kKindTextBox, 12, 7},
        {kKindTextBox, 4, 8},  {kKindTextBox, 10, 8}, {kKindTextBox, 14, 8}, {kKindButton, 20, 10},
        {kKindButton, 25, 10}, {kKindButton, 27, 0},  {kKindTextBox, 1, 0},  {kKindTextBox, 11, 0},
        {kKindEditBox, 0, 0},  {kKindEditBox, 4, 0},  {kKindButton, 11, 0},  {kKindButton, 13, 0},
    };
    // Ids count separately for each kind, so the kind has to pick the list first: id 11 is an edit
    // box in group 5, but also a text box and a button in group 0.
    for (const Group& g : groups) EXPECT_EQ(f->m_vByKind[g.kind][g.id]->m_iGroup, g.group) << g.kind << " " << g.id;
    // Group 12 holds the multiplier note. The window tests find the note by looping over that
    // group and would pass without checking anything if it were empty, so its presence is settled
    // here. Group 11 must stay unused.
    int inGroup12 = 0, inGroup11 = 0;
    for (CxObject* o : f->m_vItems) {
        inGroup12 += o->m_iGroup == 12;
        inGroup11 += o->m_iGroup == 11;
    }
    EXPECT_GT(inGroup12, 0);
    EXPECT_EQ(inGroup11, 0);
    // In every mode, and with the multiplier note shown, no two items that show lie over each other
    // (the panels behind them aside).
    for (int mode = 0; mode < 7; ++mode) {
        // Collected afresh for each mode, because items of groups that never show together may
        // share a place: group 5 shows in mode 2 alone, where groups 3 and 4 are hidden.
        std::vector<CxObject*> shown;
        // Group 0 belongs to no mode and counts in all of them. Group 12 is counted too, so the
        // layout is tested at its fullest, as if the note showed in each mode.
        for (CxObject* o : f->m_vItems)
            if (o->m_iKind != kKindRectangle &&
                (o->m_iGroup == 0 || o->m_iGroup == 12 || kModeGroups[mode].count(o->m_iGroup)))
                shown.push_back(o);
        // Starting j at i + 1 compares each pair once and never an item with itself.
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(Overlap(shown[i], shown[j]))
                    << "mode " << mode << ": kinds " << shown[i]->m_iKind << "/" << shown[i]->m_iId << " and "
                    << shown[j]->m_iKind << "/" << shown[j]->m_iId;
    }
    // The drawing is the largest item.
    const CxObject* draw = f->m_vDrawBoxes[0];
    // Areas are in form units, like the coordinates, so the comparison does not depend on the size
    // of a screen.
    const double drawArea = (draw->m_dX2 - draw->m_dX1) * (draw->m_dY2 - draw->m_dY1);
    for (CxObject* o : f->m_vItems)
        if (o != draw && o->m_iKind != kKindRectangle) {
            // The limit is stricter than being largest: any other item, background rectangles
            // aside, must stay under a quarter of the drawing's area.
            EXPECT_LT((o->m_dX2 - o->m_dX1) * (o->m_dY2 - o->m_dY1), drawArea / 4);
        }
}

TEST(ShippedForms, AboutAndOptionsHoldTheirItems)
{
    platform::InitGui();
    std::unique_ptr<CxDialog> about(LoadShipped("APPS/ORVA/ORVA_ABOUT.qfm"));
    ASSERT_TRUE(about);
    EXPECT_EQ(about->m_nTextBoxes, 5);
    // Looks for the style rather than a fixed id, so the About form may order its buttons freely
    // as long as one of them has style 4.
    EXPECT_TRUE(
        std::any_of(about->m_vButtons.begin(), about->m_vButtons.end(), [](CxButton* b) { return b->m_iStyle == 4; }));
    std::unique_ptr<CxDialog> options(LoadShipped("APPS/ORVA/ORVA_OPTIONS.qfm"));
    ASSERT_TRUE(options);
    // An ASSERT, since the loop below indexes eight buttons and must not run past a shorter list.
    ASSERT_EQ(options->m_nButtons, 8);
    // Listed by button id, so the position in this array is the id it is compared with.
    const int styles[8] = {2, 3, 3, 2, 3, 3, 4, 5};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(options->m_vButtons[i]->m_iStyle, styles[i]) << i;
}

// Calls the lookup directly, without a window: a conduit type and a bore go in, the device rating
// and the two conductor sizes come out.
TEST(DefaultConductors, LookUpByConduitTypeAndBore)
{
    struct Case {
        const char* type;
        double boreInches;
        bool found;
        double rating;
        const char* phase;
        const char* ground;
    };
    // The bores are diameters in inches. For EMT 2.5 the distance to 2.73 is 0.23 and to 2.07 is
    // 0.43, so the larger bore wins. For 10.2 the nearest is 8.09, which is 2.11 away and past the
    // limit of 2.
    const Case cases[] = {
        {"EMT", 2.07, true, 200, "3/0", "#6"},
        {"EMT", 2.5, true, 300, "250KCM", "#4"},        // nearest EMT bore 2.73 in, not 2.07
        {"RIGID GRC 1", 2.08, true, 200, "3/0", "#6"},  // the GRC column
        {"XYZ", 2.0, true, 200, "3/0", "#6"},           // nominal column
        {"XYZ", 2.5, true, 300, "250KCM", "#4"},
        {"EMT", 10.2, false, 0, "", ""},  // more than 2 inches from 8.09
        {"sst", 0.62, true, 20, "#12", "#12"},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that a result left from the case before cannot make this one
        // pass.
        double rating = 0;
        CString phase, ground;
        // The lookup takes the bore's radius in metres. 78.74 is twice the 39.37 inches in a
        // metre, so one division halves the diameter and converts it: 2.07 in becomes about 0.0263
        // m.
        const bool found = LookUpDefaultConductors(c.type, c.boreInches / 78.74015748031493, rating, phase, ground);
        EXPECT_EQ(found, c.found) << c.type << " " << c.boreInches;
        // When nothing is found the outputs are not looked at; the empty values in the table are
        // fillers.
        if (!found) continue;
        EXPECT_EQ(rating, c.rating) << c.type << " " << c.boreInches;
        EXPECT_EQ(phase, c.phase) << c.type << " " << c.boreInches;
        EXPECT_EQ(ground, c.ground) << c.type << " " << c.boreInches;
    }
}

TEST_F(WindowTest, OpensWithTheFaultCurrentAndRangeDerivedFromTheDeviceAndWritesThemBack)
{
    // The stored range of 100 and 50 deliberately disagrees with the device, so the test can tell
    // a derived range from one merely read back.
    WriteConfig("UNIT_SYSTEM 1\r\nCURRENT_RANGE 100.000 50.000\r\nOVCUR_DEV_RAT 150.000 5.00000\r\nEND\r\n");
    Run([&](CSingleCircuitStudy& s, CxDialog& f) {
        // 5 x 150 = 750. The range follows the rating alone: it starts at three times 150, which
        // is 450, and steps by half of it, 75.
        EXPECT_EQ(Edit(f, kEditFaultCurrent), "750.00");
        EXPECT_EQ(Edit(f, kEditRangeStart), "450.00");
        EXPECT_EQ(Edit(f, kEditRangeStep), "75.00");
        // Converting the shown text back would give 328.08 x 0.3048 = 99.9988 m, which would be
        // stored as 99.999. The check on CONDUIT_LENGTH after the run catches that loss.
        EXPECT_EQ(Edit(f, kEditConduitLength), "328.08");  // 100 m in feet
        EXPECT_EQ(Text(f, kTextTitle), "ORVA - Allowable Conduit Length");
        EXPECT_EQ(Text(f, kTextPhaseCaption), "Phase Conductor Parameters");
        EXPECT_TRUE(f.m_vStatBoxes.size() > 0);
        // The multiplier note shows: the fault current is multiplier x rating.
        for (CxObject* o : f.m_vItems)
            if (o->m_iGroup == 12) { EXPECT_TRUE(o->m_bVisible); }
        EXPECT_EQ(s.m_iShownMode, -1);
    });
    // Read after Run has returned, because the file is written when the window closes.
    const std::string config = ReadConfig();
    EXPECT_NE(config.find("CURRENT_RANGE 450.000 75.000"), std::string::npos) << config;
    EXPECT_NE(config.find("OVCUR_DEV_RAT 150.000 5.00000"), std::string::npos);
    // The 328.08 ft on show is 100 m rounded: untouched, it reads back as the 100 m it stands for.
    EXPECT_NE(config.find("CONDUIT_LENGTH 100.000"), std::string::npos) << config;
}

// Types ratings and multipliers as a user would and follows three things: the derived fault
// current, the range, and the note that explains how the two device values combine.
TEST_F(WindowTest, DeviceEditsDeriveFaultCurrentAndRange)
{
    struct Case {
        const char* rating;
        const char* multiplier;
        const char* fault;
        const char* start;
        const char* step;
        const char* note;  // null: none shows
    };
    const char* product = "Fault current = multiplier x rating";
    platform::SetScreenSizeOverride(1366, 768);  // the note fits at a laptop's size
    // The order of the rows matters. The refused inputs expect the values of the last good row,
    // 150 x 5, so that row has to come directly before them.
    const Case cases[] = {
        // max(1, M): the note holds, with the rating alone, and whole.
        {"200", "0.5", "200.00", "600.00", "100.00", "Fault current = rating (multiplier below 1)"},
        {"150", "1", "150.00", "450.00", "75.00", product},
        {"150", "5", "750.00", "450.00", "75.00", product},
        // A text that is no number, or a value out of its range, derives nothing: the edits show what the
        // device derived before the typing, and the note, which tells what holds between values the
        // fields take, goes.
        {"abc", "5", "750.00", "450.00", "75.00", nullptr},
        {"150", "x", "750.00", "450.00", "75.00", nullptr},
        {"-5", "5", "750.00", "450.00", "75.00", nullptr},
        {"1e15", "5", "750.00", "450.00", "75.00", nullptr},
        {"150", "1e7", "750.00", "450.00", "75.00", nullptr},
    };
    Run([&](CSingleCircuitStudy&, CxDialog& f) {
        // All rows run in one window, so each starts from the texts the one before left in the
        // edits. What is checked is the state after both values are typed.
        for (const Case& c : cases) {
            TypeOver(f, kEditRating, c.rating);
            Type(f, kEditMultiplier, c.multiplier);
            EXPECT_EQ(Edit(f, kEditFaultCurrent), c.fault) << c.rating << " x " << c.multiplier;
            EXPECT_EQ(Edit(f, kEditRangeStart), c.start) << c.rating;
            EXPECT_EQ(Edit(f, kEditRangeStep), c.step) << c.rating;
            for (CxStatBox* note : f.m_vStatBoxes) {
                if (note->m_iGroup != 12) continue;
                SCOPED_TRACE(std::string(c.rating) + " x " + c.multiplier);
                // A null note in the table stands for a hidden note, whose text is then not
                // compared.
                EXPECT_EQ(note->m_bVisible != 0, c.note != nullptr);
                if (!c.note) continue;
                EXPECT_EQ(note->m_sText, c.note);
                // Fitting is measured with the window's own device context, so it holds for the
                // font and size really used on the laptop-sized screen. The context is released
                // before the next row.
                CDC* dc = f.GetDC();
                EXPECT_TRUE(note->TextFits(dc));
                f.ReleaseDC(dc);
                if (std::string(c.multiplier) == "0.5") Shot(f, "multiplier_note_below_one");
            }
        }
        // A typed fault current within 0.001 of multiplier x rating still counts as equal.
        Type(f, kEditRating, "150");
        // The last row left 1e7 in the multiplier, so both device values are typed again to bring
        // the product back to 750.
        Type(f, kEditMultiplier, "5");
        // 750.0005 is 0.0005 away from the product, inside the tolerance of 0.001, so the note
        // must stay.
        Type(f, kEditFaultCurrent, "750.0005");
        for (CxObject* o : f.m_vItems)
            if (o->m_iGroup == 12) { EXPECT_TRUE(o->m_bVisible); }
    });
}

// A stored multiplier below 1 acts as 1: the window opens with it as stored, the fault current the
// rating, no finding; a run takes it and closing writes it back as it was.
TEST_F(WindowTest, AStoredMultiplierBelowOneOpensAsStoredAndActsAsOne)
{
    // No range is stored here, just the device: rating 150 and multiplier 0.5.
    WriteConfig("OVCUR_DEV_RAT 150 0.5\r\nEND\r\n");
    Run([&](CSingleCircuitStudy& s, CxDialog& f) {
        EXPECT_EQ(Edit(f, kEditMultiplier), "0.500");
        EXPECT_EQ(Edit(f, kEditFaultCurrent), "150.00");
        // A highlighted edit is how a refused value is marked, so a value below 1 must not be
        // treated as one.
        EXPECT_EQ(f.m_vEditBoxes[kEditMultiplier]->m_bHighlight, 0);
        pt::Click(f.m_vButtons[kButtonRun]);
        EXPECT_EQ(Text(f, kTextStatus), "Analysis Completed");
        // The fault current uses max(1, 0.5) x 150 = 150, while the multiplier itself keeps 0.5.
        // The floor belongs to the derivation and must not be written into the stored value.
        EXPECT_EQ(s.m_dFaultCurrent, 150);
        EXPECT_EQ(s.m_dDeviceMultiplier, 0.5);
    });
    EXPECT_NE(ReadConfig().find("OVCUR_DEV_RAT 150.000 0.50000"), std::string::npos) << ReadConfig();
}

// A conduit whose file could not be read is not in the library: a run that models it says so, rather
// than that the conductors lie outside any conduit; a mode without the conduit still runs.
TEST_F(WindowTest, ARunNamesAConduitThatIsNotInTheLibrary)
{
    const std::string file = tree.path() + "/APPS/ZUR/DataLib/EMT.conduit";
    std::filesystem::remove(file);
    // mkfifo fails if the path exists, hence the removal first. Opening a named pipe to read
    // normally waits for a writer, so a library reader that skipped the file type check would hang
    // here instead of reporting.
    ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
    // Both boxes come up during Run, so they have to be announced before it starts.
    ExpectBox("EMT.conduit is not a regular file (a named pipe)");
    ExpectBox("Conduit EMT 2INCH(53) not found");  // as the study looks it up
    Run([&](CSingleCircuitStudy& s, CxDialog& f) {
        // The study keeps the conduit's name although the library has no such entry; the status
        // text checked below is built from that name.
        ASSERT_EQ(s.Conduit()->m_sTypeName, "EMT");
        pt::Click(f.m_vButtons[kButtonRun]);
        EXPECT_EQ(Text(f, kTextStatus),
                  "The conduit EMT " + s.Conduit()->m_sSizeName + " is not in the conduit library");
        EXPECT_EQ(s.m_iShownMode, -1);
        // The mode buttons follow one another from kButtonFirstMode, so the mode number is the
        // offset to add.
        pt::Click(f.m_vButtons[kButtonFirstMode + int{CSingleCircuitStudy::kModeWithoutConduit}]);
        pt::Click(f.m_vButtons[kButtonRun]);
        EXPECT_EQ(Text(f, kTextStatus), "Analysis Completed");
    });
}

// Walks through the seven modes and compares the study's active components, the enabled controls
// and the visible groups with the tables, then checks which actions drop a result on show.
TEST_F(WindowTest, EachModeShowsItsGroupsAndComponents)
{
    struct Case {
        const char* title;
        bool conduit, ground, conduitButtons;
        const char* resultTitle;
    };
    const Case cases[7] = {
        {"Allowable Conduit Length", true, false, true, "Maximum Conduit Length"},
        {"Allowable Length versus Arc Voltage", true, false, true, ""},
        {"Impedance versus Current", true, false, true, ""},
        {"Magnetic Field and Permeability", true, false, true, ""},
        {"Conduit with Suppl. Ground Conductor", true, true, true, "Maximum Conduit Length"},
        {"Allowable Circuit Length w/o Conduit", false, true, false, "Maximum Circuit Length"},
        {"Fault Current at Source", true, false, true, "Fault Current"},
    };
    Run([&](CSingleCircuitStudy& s, CxDialog& f) {
        // The window opens in mode 0, so starting at 4 makes each click a real change, the one to
        // mode 0 included. The walk ends in mode 3, which the checks after the loop rely on.
        for (int mode : {4, 5, 6, 0, 1, 2, 3}) {
            const Case& c = cases[mode];
            pt::Click(f.m_vButtons[kButtonFirstMode + mode]);
            EXPECT_EQ(s.m_iAnalysisMode, mode);
            EXPECT_EQ(Text(f, kTextTitle), CString("ORVA - ") + c.title);
            EXPECT_EQ(Text(f, kTextResultTitle), c.resultTitle) << mode;
            // The conduit is inactive in mode 5 alone, and the ground conductor is active in modes
            // 4 and 5. The controls of each follow its state.
            EXPECT_EQ(s.Conduit()->m_bActive != 0, c.conduit) << mode;
            EXPECT_EQ(s.GroundConductor()->m_bActive != 0, c.ground) << mode;
            EXPECT_TRUE(s.PhaseConductor()->m_bActive);
            EXPECT_EQ(f.m_vButtons[kButtonConduitType]->m_bEnabled != 0, c.conduitButtons) << mode;
            EXPECT_EQ(f.m_vEditBoxes[kEditConduitTemperature]->m_bEditEnabled != 0, c.conduitButtons) << mode;
            EXPECT_EQ(f.m_vButtons[kButtonGroundType]->m_bEnabled != 0, c.ground) << mode;
            EXPECT_EQ(f.m_vEditBoxes[kEditGroundX]->m_bEditEnabled != 0, c.ground) << mode;
            for (CxObject* o : f.m_vItems)
                if (o->m_iGroup >= 1 && o->m_iGroup <= 10) {
                    EXPECT_EQ(o->m_bVisible != 0, kModeGroups[mode].count(o->m_iGroup) == 1)
                        << "mode " << mode << " group " << o->m_iGroup;
                }
            // Asks the real window rather than the form's own flag, so an edit box left on the
            // screen after its group was hidden is caught.
            EXPECT_EQ(f.m_vEditBoxes[kEditRating]->IsWindowVisible() != 0, kModeGroups[mode].count(1) == 1) << mode;
        }
        // The mode already selected keeps a shown result; typing into the range edits does too.
        s.m_iShownMode = CSingleCircuitStudy::kModeFieldProfile;
        // The shown mode is set by hand above, which stands in for a finished run. Clicking the
        // mode that is already selected must leave it alone.
        pt::Click(f.m_vButtons[kButtonFirstMode + int{CSingleCircuitStudy::kModeFieldProfile}]);
        EXPECT_EQ(s.m_iShownMode, CSingleCircuitStudy::kModeFieldProfile);
        pt::Click(f.m_vButtons[kButtonFirstMode + int{CSingleCircuitStudy::kModeImpedanceVsCurrent}]);
        EXPECT_EQ(s.m_iShownMode, CSingleCircuitStudy::kModeNone);
        s.m_iShownMode = CSingleCircuitStudy::kModeImpedanceVsCurrent;
        Type(f, kEditRangeStart, "500");
        Type(f, kEditRangeStep, "20");
        EXPECT_EQ(s.m_iShownMode, CSingleCircuitStudy::kModeImpedanceVsCurrent);
        // Unlike the range edits, a conductor temperature makes the result on show out of date, so
        // typing one clears it.
        Type(f, kEditPhaseTemperature, "30");
        EXPECT_EQ(s.m_iShownMode, CSingleCircuitStudy::kModeNone);
    });
}

// Values typed but not yet used by a run must survive two actions that rewrite the edits: changing
// the units and resetting the ground conductor.
TEST_F(WindowTest, UnitSwitchAndGroundResetKeepWhatWasTyped)
{
    Run([&](CSingleCircuitStudy& s, CxDialog& f) {
        pt::Click(f.m_vButtons[kButtonFirstMode + 6]);  // the conduit length shows
        Type(f, kEditOperatingVoltage, "240");
        Type(f, kEditConduitLength, "100");  // feet
        Type(f, kEditPhaseTemperature, "90");
        pt::Click(f.m_vButtons[kButtonMetric]);
        EXPECT_EQ(g_iUnitSystem, 0);
        // Voltages and temperatures have no other unit here and keep their numbers, while the
        // length is converted: 100 ft x 0.3048 = 30.48 m.
        EXPECT_EQ(Edit(f, kEditOperatingVoltage), "240.00");
        EXPECT_EQ(Edit(f, kEditConduitLength), "30.48");
        EXPECT_EQ(Edit(f, kEditPhaseTemperature), "90.00");
        EXPECT_EQ(Text(f, 7), "mm");
        EXPECT_EQ(Text(f, kTextLengthUnit), "meters");
        Type(f, kEditArcVoltage, "50");
        pt::Click(f.m_vButtons[kButtonResetGround]);
        EXPECT_EQ(Edit(f, kEditArcVoltage), "50.00");
        // Straight below the centre, where the ground conductor fits beside the phase conductor.
        EXPECT_NEAR(s.GroundConductor()->m_dCenterX, 0, 1e-12);
        const CComponentSection* g = s.GroundConductor();
        // Three conditions place the conductor: its centre lies below the origin, its outer edge
        // stays within the bore, and its distance from the origin exceeds the two outer radii
        // together, so it clears a phase conductor at the centre.
        EXPECT_LT(g->m_dCenterY, s.m_dOriginY);
        EXPECT_LT(s.m_dOriginY - g->m_dCenterY + g->GetOuterRadius(), s.Conduit()->m_dRadius);
        EXPECT_GT(s.m_dOriginY - g->m_dCenterY, g->GetOuterRadius() + s.PhaseConductor()->GetOuterRadius());
        // The edit shows the offset from the study's origin, not the absolute coordinate, in
        // millimetres because the units are metric by now.
        EXPECT_EQ(Edit(f, kEditGroundY), FormatString("%.3f", (s.GroundConductor()->m_dCenterY - s.m_dOriginY) * 1000));
    });
}

TEST_F(WindowTest, DefaultsFitTheConductorsAndDeviceToTheConduit)
{
    Run([&](CSingleCircuitStudy& s, CxDialog& f) {
        Type(f, kEditOperatingVoltage, "277");
        pt::Click(f.m_vButtons[kButtonDefaults]);
        // The same row the lookup test finds for an EMT bore of 2.07 in: 200, 3/0 and #6. From it
        // follow 5 x 200 = 1000, 3 x 200 = 600 and 200 / 2 = 100.
        EXPECT_EQ(Edit(f, kEditRating), "200.00");
        EXPECT_EQ(Edit(f, kEditMultiplier), "5.000");
        EXPECT_EQ(f.m_vButtons[kButtonPhaseSize]->m_sCaption, "3/0");
        EXPECT_EQ(f.m_vButtons[kButtonGroundSize]->m_sCaption, "#6");
        EXPECT_EQ(Edit(f, kEditFaultCurrent), "1000.00");
        EXPECT_EQ(Edit(f, kEditRangeStart), "600.00");
        EXPECT_EQ(Edit(f, kEditRangeStep), "100.00");
        // The voltage is no part of the defaults, so the typed 277 stays.
        EXPECT_EQ(Edit(f, kEditOperatingVoltage), "277.00");
        // The insulation is set from the new conductor, a quarter of its radius, and not kept from
        // the old one.
        EXPECT_NEAR(s.PhaseConductor()->m_dThickness, 0.25 * s.PhaseConductor()->m_dRadius, 1e-12);
        // A conduit with no row: the status says so and nothing changes.
        s.Conduit()->m_dRadius = 10.2 / 78.74015748031493;
        // The radius set above stands for a bore of 10.2 in, more than 2 in from the nearest EMT
        // row, so the lookup fails.
        pt::Click(f.m_vButtons[kButtonDefaults]);
        EXPECT_EQ(Text(f, kTextStatus), "Error: Default settings not found for selected conduit");
        EXPECT_EQ(f.m_vButtons[kButtonPhaseSize]->m_sCaption, "3/0");
    });
}

TEST_F(WindowTest, ConduitFillCountsOnlyConductorsInsideTheBore)
{
    Run([&](CSingleCircuitStudy& s, CxDialog& f) {
        CComponentSection* c = s.Conduit();
        CComponentSection* p = s.PhaseConductor();
        CComponentSection* g = s.GroundConductor();
        // The sizes are set directly so that the percentages can be worked out by hand,
        // independent of the library.
        c->m_dRadius = 0.02625;
        p->m_dRadius = 0.005;
        p->m_dThickness = 0.00125;
        g->m_dRadius = 0.002;
        g->m_dThickness = 0.001;
        g->m_bActive = 1;
        s.ComputeConduitFill();
        // The fill is the sum of squared outer radii over the squared bore radius. The phase
        // conductor gives 0.00625² / 0.02625² = 5.67 % and the ground conductor 0.003² / 0.02625²
        // = 1.31 %, together 6.98 %.
        EXPECT_EQ(Text(f, kTextFill), "6.98 %");
        g->m_dCenterX = c->m_dRadius;  // on the bore circle: not inside
        g->m_dCenterY = c->m_dCenterY;
        s.ComputeConduitFill();
        EXPECT_EQ(Text(f, kTextFill), "5.67 %");
        c->m_dRadius = 0;  // a conduit missing from the library has no bore
        s.ComputeConduitFill();
        // With a bore of zero the ratio would divide by zero, so a text takes its place.
        EXPECT_EQ(Text(f, kTextFill), "N/A");
    });
}

// On the ordinary layout, and before any run, both buttons must answer with a status message and
// open no form.
TEST_F(WindowTest, DevelopmentWindowsWaitForARunAndTheirLayout)
{
    Run([&](CSingleCircuitStudy& s, CxDialog& f) {
        const CString phaseSize = s.PhaseConductor()->m_sSizeName;
        pt::Click(f.m_vButtons[kButtonMatrixViewer]);
        EXPECT_EQ(Text(f, kTextStatus), "Analysis Not Available");
        // The refused click leaves a viewer object without a form, so a test for an open viewer
        // has to look at both pointers.
        EXPECT_EQ(s.m_pFea->m_pMatrixViewer->m_pForm, nullptr);
        pt::Click(f.m_vButtons[kButtonAlgorithmControl]);
        EXPECT_EQ(Text(f, kTextStatus), "Development Use Only");
        EXPECT_EQ(s.m_pFea->m_pAlgControlForm, nullptr);
        EXPECT_EQ(s.PhaseConductor()->m_sSizeName, phaseSize);
    });
}

TEST_F(WindowTest, BadInputsStopTheRunWithAMessageAndNoResult)
{
    struct Case {
        int edit;
        const char* text;
    };
    const Case cases[] = {
        {kEditFaultCurrent, ""},      {kEditFaultCurrent, "-750"}, {kEditFaultCurrent, "nan"},
        {kEditOperatingVoltage, "0"}, {kEditArcVoltage, "500"},    {kEditOperatingVoltage, "inf"},
        {kEditPhaseX, "1e300"},       {kEditPhaseThickness, "-1"},
    };
    Run([&](CSingleCircuitStudy& s, CxDialog& f) {
        for (const Case& c : cases) {
            // Puts good values back so that the case's own text is the one bad input. Typing the
            // rating also derives the fault current again, which replaces a bad one left by the
            // case before.
            pt::Click(f.m_vButtons[kButtonCenterPhase]);
            Type(f, kEditPhaseThickness, "0.118");
            Type(f, kEditOperatingVoltage, "120");
            Type(f, kEditArcVoltage, "40");
            Type(f, kEditRating, "150");
            Type(f, c.edit, c.text);
            pt::Click(f.m_vButtons[kButtonRun]);
            EXPECT_EQ(s.m_iShownMode, -1) << c.edit << " '" << c.text << "'";
            // A run that gave up halfway would leave its progress text standing; the refusal must
            // have replaced it.
            EXPECT_NE(Text(f, kTextStatus), "Computing...") << c.edit << " '" << c.text << "'";
            EXPECT_FALSE(Text(f, kTextStatus).IsEmpty()) << c.edit << " '" << c.text << "'";
            // "nan" and "inf" can be read as floating-point numbers, so a refusal on the screen is
            // not enough: the model must not have taken them either.
            EXPECT_TRUE(std::isfinite(s.m_dFaultCurrent) && std::isfinite(s.PhaseConductor()->m_dCenterX));
        }
        // Run in mode 2 says which buttons give the sweep.
        pt::Click(f.m_vButtons[kButtonFirstMode + 2]);
        pt::Click(f.m_vButtons[kButtonRun]);
        EXPECT_EQ(Text(f, kTextStatus), "Use the Impedance Table or Plot button");
    });
}

TEST_F(WindowTest, DefaultsKeepTheConductorsWhenTheLibraryLacksTheirSize)
{
    // Removed before Run, so the study never sees the COPPER sizes. The defaults still name 3/0,
    // but its dimensions cannot be found.
    std::filesystem::remove(std::filesystem::path(tree.path()) / "APPS/ZUR/DataLib/COPPER.conductor");
    Run([&](CSingleCircuitStudy& s, CxDialog& f) {
        // Compared exactly afterwards, since a refused default must leave the radius untouched
        // rather than recomputed.
        const double radius = s.PhaseConductor()->m_dRadius;
        pt::Click(f.m_vButtons[kButtonDefaults]);
        EXPECT_EQ(f.m_vButtons[kButtonPhaseSize]->m_sCaption, "2/0");
        EXPECT_EQ(s.PhaseConductor()->m_sSizeName, "2/0");
        EXPECT_EQ(s.PhaseConductor()->m_dRadius, radius);
        // The rating stays at 150 instead of the 200 of the default row: the defaults are taken
        // whole or not at all.
        EXPECT_EQ(Edit(f, kEditRating), "150.00");
        EXPECT_EQ(Text(f, kTextStatus), "Error: Default conductor COPPER 3/0 not in library");
    });
}

// Made smaller by dragging its border, the main window stops where its texts still read whole: there every
// text fits and none is under 11 pixels; between that and its own size it takes the size it is given.
TEST_F(WindowTest, TheMainWindowShrinksNoFurtherThanItsTextsRead)
{
    platform::SetScreenSizeOverride(1366, 768);
    Run([&](CSingleCircuitStudy&, CxDialog& f) {
        platform::ProcessEvents(50);
        RECT own;
        f.GetWindowRect(&own);
        const int w0 = own.right - own.left, h0 = own.bottom - own.top;
        // Far smaller than the window can go, so the size it ends up with is its own lower limit.
        pt::ResizeWindow(&f, 76, 112);
        platform::ProcessEvents(100);
        RECT least;
        f.GetWindowRect(&least);
        const int w = least.right - least.left, h = least.bottom - least.top;
        // Guards both ends: a limit below half would hardly be one, and a limit equal to the
        // opening size would mean the window cannot shrink.
        EXPECT_GT(w, w0 / 2);
        EXPECT_GT(h, h0 / 2);
        EXPECT_LT(w, w0) << "the window cannot be made smaller at all";
        EXPECT_LT(h, h0) << "the window cannot be made smaller at all";
        for (const std::string& fault : LegibilityFaults(f)) ADD_FAILURE() << fault;
        Shot(f, "main_window_least");
        // Halfway between, the size asked for.
        const int wm = (w + w0) / 2, hm = (h + h0) / 2;
        pt::ResizeWindow(&f, wm, hm);
        platform::ProcessEvents(100);
        RECT mid;
        f.GetWindowRect(&mid);
        // Two pixels of leeway are allowed between the size asked for and the size reached.
        EXPECT_NEAR(mid.right - mid.left, wm, 2);
        EXPECT_NEAR(mid.bottom - mid.top, hm, 2);
    });
}
