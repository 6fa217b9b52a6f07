// The engine's development windows on the shipped forms, under the offscreen platform: the matrix
// topology viewer (toggle, pixel-to-entry map, zoom, statistics, readouts, picture) and the algorithm
// control form (read-back with range checks, defaults, radio groups); the two report displays on
// fixture forms.
#include "SolveSection.h"
#include "TempDir.h"
#include "common/NumberFormat.h"
#include "common/ProgramSettings.h"
#include "common/ProgramUtilities.h"
#include "fea/ComponentSection.h"
#include "fea/ConduitFEA.h"
#include "fea/MatrixDisplay.h"
#include "fea/MatrixViewer.h"
#include "forms/Button.h"
#include "forms/Dialog.h"
#include "forms/EditBox.h"
#include "forms/EditTable.h"
#include "forms/ItemKinds.h"
#include "forms/Pinax.h"
#include "forms/TextBox.h"
#include "platform/MessageBox.h"
#include "platform/qt/App.h"
#include "platform/qt/TestDriver.h"
#include "tools/qfmc/FormCompiler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <memory>

namespace {

// Each test gets its own engine. Messages from the engine land in `messages`; `store` holds matrix
// entries by value and `entries` the pointers that SpatrixCreate takes, so both belong together
// and are refilled together.
class DevWindows : public ::testing::Test {
protected:
    // Inherited by AlgControl as well, so it runs once for each of the two suites in the same
    // process, and both calls must stand being repeated.
    static void SetUpTestSuite()
    {
        platform::InitGui();
        RegisterFormItemKinds();
    }
    // The screen size and the base frequency are global, so they are pinned here to make a test
    // independent of the machine and of the test before it. The install root is derived from the
    // built program's path, and the form paths are built from it.
    void SetUp() override
    {
        platform::SetScreenSizeOverride(1920, 1080);
        int dev = 0;
        ResolveInstallRootFromPath(CString(ORVA_DIST_DIR "/orva"), g_sInstallRoot, dev);
        g_dBaseFrequency = 60;
        // A lambda without captures converts to a plain function pointer. It reaches the fixture
        // through `owner`, which is the `this` handed to the engine's constructor.
        fea.m_pfnMessage = [](void* owner, const char* text) {
            static_cast<DevWindows*>(owner)->messages.push_back(text);
        };
    }
    // Windows are closed while the engine still exists, then the pending events run, and only then
    // do the globals go back to their neutral values.
    void TearDown() override
    {
        fea.CloseWindows();
        platform::ProcessEvents();
        platform::SetScreenSizeOverride(0, 0);
        g_dBaseFrequency = 60;
    }
    // True if at least one collected message contains the fragment; the rest of the wording is not
    // checked.
    bool Said(const CString& fragment) const
    {
        for (const CString& m : messages)
            if (m.Find(fragment) >= 0) return true;
        return false;
    }
    // A factorised n x n tridiagonal system in the engine, each position given `repeats` times.
    void Tridiagonal(int n, int repeats = 1)
    {
        store.clear();
        entries.clear();
        // The diagonal is 4 and its neighbours are -1. With repeats the value is divided, so the
        // copies of a position add up to the same matrix: for repeats = 3 the diagonal comes as
        // three entries of 4/3. There are 3n - 2 distinct positions.
        for (int i = 0; i < n; ++i)
            for (int j = std::max(0, i - 1); j <= std::min(n - 1, i + 1); ++j)
                for (int k = 0; k < repeats; ++k)
                    store.push_back(CSpatrixEntry(i, j, i == j ? 4.0 / repeats : -1.0 / repeats));
        // The pointers refer into `store`, so `store` has to be complete before this step and must
        // stay as it is while `entries` is used.
        for (CSpatrixEntry& e : store) entries.push_back(&e);
        fea.m_cMatrixJ.iOptOrdMethod = 0;
        // A failed ASSERT leaves only this helper, not the calling test, which then runs on with
        // an unfinished matrix.
        ASSERT_EQ(fea.m_cMatrixJ.SpatrixCreate(n, entries), 1);
        ASSERT_EQ(fea.m_cMatrixJ.SpatrixFactor(), 1);
        // No analysis has run, so the flag that one would set is set by hand; without it the
        // viewer refuses to open its form or draw the picture.
        fea.m_bFactorValid = 1;
    }
    // Reads a text box of the viewer the engine owns, so the viewer must be open.
    CString Text(int id) const { return fea.m_pMatrixViewer->m_pForm->m_vTextBoxes[id]->m_sText; }
    // Works by toggling, so call it only while the viewer is closed and after a factorisation is
    // in place; with the viewer open it would close it instead.
    CMatrixViewer& OpenViewer()
    {
        fea.ToggleMatrixViewer(RECT{0, 0, 100, 100});
        EXPECT_TRUE(fea.m_pMatrixViewer && fea.m_pMatrixViewer->m_pForm);
        return *fea.m_pMatrixViewer;
    }
    // Renders into a square memory picture of `side` pixels at the origin.
    void Render(CMatrixViewer& v, int side, CImage& image)
    {
        image.Create(side, side);
        CDC dc;
        dc.CreateMemory(image);
        v.RenderBitmap(&dc, 0, 0, side, side);
    }

    std::vector<CString> messages;
    CRecordingMessageBox boxes;
    // Declared after `messages` and `boxes`, so it is destroyed before them and can still report
    // while it goes down.
    CConduitFEA fea{this};
    std::deque<CSpatrixEntry> store;
    std::vector<CSpatrixEntry*> entries;
};

// Follows the viewer through three toggles. Without an analysis the viewer object is made but gets
// no form; once factors exist the next toggle gives that same object its form; the third closes it
// and resets the engine's pointer.
TEST_F(DevWindows, ViewerWaitsForAnAnalysisThenTogglesItsForm)
{
    fea.ToggleMatrixViewer(RECT{0, 0, 100, 100});
    EXPECT_TRUE(Said("Analysis Not Available"));
    ASSERT_NE(fea.m_pMatrixViewer, nullptr);
    EXPECT_EQ(fea.m_pMatrixViewer->m_pForm, nullptr);
    CMatrixViewer* kept = fea.m_pMatrixViewer;

    Tridiagonal(8);
    fea.ToggleMatrixViewer(RECT{0, 0, 100, 100});
    ASSERT_EQ(fea.m_pMatrixViewer, kept);
    ASSERT_NE(kept->m_pForm, nullptr);
    EXPECT_EQ(Text(CMatrixViewer::kDimensionText), "8");
    fea.ToggleMatrixViewer(RECT{0, 0, 100, 100});
    EXPECT_EQ(fea.m_pMatrixViewer, nullptr);
}

// 800 rows on 400 pixels put two rows on one pixel at zoom 1. The index is (pixel - offset) / zoom
// * 800 / 400, with x giving the column and y the row.
TEST_F(DevWindows, PixelsMapToRowsAndColumns)
{
    Tridiagonal(800);
    CMatrixViewer& v = OpenViewer();
    struct Case {
        double zoom, offsetX, offsetY;
        int stored, x, y;
        const char* row;
        const char* column;
    };
    // For example, pixel (10, 20) is column 20, row 40 at zoom 1 and column 10, row 20 at zoom 2;
    // with offsets 100 and 50, pixel (110, 70) is again column 20, row 40. Pixel 400 would be
    // index 800, one past the last. The outside cases follow one that leaves "798" on the form, so
    // they also prove that the old readout is cleared.
    const Case cases[] = {
        {1, 0, 0, 1, 10, 20, "40", "20"},
        {1, 0, 0, 0, 10, 20, "40", "20"},
        {2, 0, 0, 1, 10, 20, "20", "10"},
        {1, 100, 50, 1, 110, 70, "40", "20"},
        {1, 0, 0, 1, 399, 399, "798", "798"},
        {1, 0, 0, 1, -1, 5, "", ""},  // just left of the corner: outside, not column 0
        {1, 0, 0, 1, 5, -1, "", ""},
        {1, 0, 0, 1, 400, 5, "", ""},
    };
    for (const Case& c : cases) {
        v.m_dZoom = c.zoom;
        v.m_dOffsetX = c.offsetX;
        v.m_dOffsetY = c.offsetY;
        // Pan is the offset as a fraction of the picture's width or height. Both are set together,
        // since the viewer keeps the same position in two forms.
        v.m_dPanX = c.offsetX / 400;
        v.m_dPanY = c.offsetY / 400;
        v.m_bStoredOrder = c.stored;
        CImage image;
        Render(v, 400, image);
        v.ShowEntryAt(v.m_pForm, c.x, c.y);
        EXPECT_EQ(Text(CMatrixViewer::kRowNumberText), c.row) << c.x << "," << c.y << " zoom " << c.zoom;
        EXPECT_EQ(Text(CMatrixViewer::kColumnText), c.column) << c.x << "," << c.y << " zoom " << c.zoom;
    }
    // The values under the mouse: the diagonal at (40, 40), nothing off the band at (40, 20).
    v.m_dZoom = 1;
    v.m_dOffsetX = v.m_dOffsetY = v.m_dPanX = v.m_dPanY = 0;
    // Pixel 20 is index 40 in both directions, so this hits the diagonal. The next call moves to
    // column 20, which is 20 away from the diagonal and therefore holds no entry.
    v.ShowEntryAt(v.m_pForm, 20, 20);
    EXPECT_EQ(Text(CMatrixViewer::kInputText), FormatNumberPrecise(4.0));
    v.ShowEntryAt(v.m_pForm, 10, 20);
    EXPECT_EQ(Text(CMatrixViewer::kInputText), FormatNumberPrecise(0.0));
}

TEST_F(DevWindows, WheelZoomStepsAndLimits)
{
    // Zooming needs neither a matrix nor a form, only the picture size, which is set by hand here
    // because nothing has been rendered.
    CMatrixViewer v(nullptr);
    v.m_nPictureWidth = v.m_nPictureHeight = 400;
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(v.ZoomBy(120));
    // Ten equal steps give 1.2^6, about 2.986, so one step of 120 is a factor of 1.2^0.6, about
    // 1.116. To keep the centre fixed the offset must become 200 - 2.986 * 200, about -397.
    EXPECT_NEAR(v.m_dZoom, std::pow(1.2, 6), 1e-12);
    // The matrix point under the box's centre stays there.
    EXPECT_NEAR((200 - v.m_dOffsetX) / v.m_dZoom, 200, 1e-9);
    EXPECT_NEAR((200 - v.m_dOffsetY) / v.m_dZoom, 200, 1e-9);
    EXPECT_NEAR(v.m_dPanX, v.m_dOffsetX / 400, 1e-12);

    // The limit is checked on the zoom before the step, not after it. From 499 one step is still
    // taken and ends near 557; from there a further step in is refused while a step out works.
    v.m_dZoom = 499;
    EXPECT_TRUE(v.ZoomBy(120));
    EXPECT_GT(v.m_dZoom, 500);
    EXPECT_FALSE(v.ZoomBy(120));
    EXPECT_TRUE(v.ZoomBy(-120));
    // The lower limit behaves the same way: below it zooming out is refused, but zooming in must
    // remain possible or the view would be stuck.
    v.m_dZoom = 0.49;
    EXPECT_FALSE(v.ZoomBy(-120));
    EXPECT_TRUE(v.ZoomBy(120));
}

TEST_F(DevWindows, StatisticsCountPositionsOnceAndLargeDimensions)
{
    // Each position comes three times but may count only once: 3 * 800 - 2 = 2398 of 640000 is
    // 0.375 %. Counting entries instead would give 1.124 %.
    Tridiagonal(800, 3);
    CMatrixViewer& v = OpenViewer();
    EXPECT_EQ(Text(CMatrixViewer::kDensityText), "0.375 %");  // 2398 of 640000 positions
    EXPECT_EQ(Text(CMatrixViewer::kFillText), "0.000 %");     // tridiagonal: no fill-in

    // n^2 beyond the int range.
    store.clear();
    entries.clear();
    // 50000 squared is 2.5e9, above the largest 32-bit int of 2147483647, so the product has to be
    // formed in a wider type. The expected density is 50000 / 2.5e9 = 0.002 %.
    const int n = 50000;
    for (int i = 0; i < n; ++i) store.push_back(CSpatrixEntry(i, i, 1.0));
    for (CSpatrixEntry& e : store) entries.push_back(&e);
    ASSERT_EQ(fea.m_cMatrixJ.SpatrixCreate(n, entries), 1);
    // The viewer is already open and its texts were filled for the former matrix, so the
    // statistics are refreshed by a direct call. The new matrix is not factorised.
    v.UpdateStatistics(v.m_pForm);
    EXPECT_EQ(Text(CMatrixViewer::kDimensionText), "50000");
    EXPECT_EQ(Text(CMatrixViewer::kDensityText), "0.002 %");
}

TEST_F(DevWindows, RowModeShowsSlotsOrNotAvailable)
{
    // Row 1 is empty; the viewer shows the input without a factorisation.
    store = {{0, 0, 2.0}, {0, 2, -0.5}, {2, 2, 3.0}};
    entries.clear();
    for (CSpatrixEntry& e : store) entries.push_back(&e);
    CSpatrix a;
    ASSERT_EQ(a.SpatrixCreate(3, entries), 1);
    // A viewer without an engine: its matrix and form are attached by hand below.
    CMatrixViewer viewer(nullptr);
    viewer.m_pMatrix = &a;
    CxDialog form;
    form.m_sFormPath = GetConfigFolder() + CMatrixViewer::kFormName;
    ASSERT_TRUE(form.LoadForm());
    viewer.m_pForm = &form;
    CImage image;
    Render(viewer, 300, image);
    viewer.m_bRowMode = 1;
    // Three rows on 300 pixels take 100 pixels each, so y = 150 is the empty row 1. It has nothing
    // to summarise, yet it still becomes the highlighted row.
    viewer.ShowEntryAt(&form, 150, 150);
    EXPECT_EQ(form.m_vTextBoxes[CMatrixViewer::kRowText]->m_sText, "N/A");
    EXPECT_EQ(viewer.m_iHighlightRow, 1);
    // y = 10 is row 0 with the two entries 2 and -0.5. The text gives the number of entries, then
    // the smaller and the larger magnitude, so the sign of -0.5 is gone.
    viewer.ShowEntryAt(&form, 10, 10);
    EXPECT_EQ(form.m_vTextBoxes[CMatrixViewer::kRowText]->m_sText,
              "2 / " + FormatNumberPrecise(0.5) + " / " + FormatNumberPrecise(2.0));
    // `form` was declared after `viewer` and is destroyed first, so the viewer must let go of it
    // before the test ends.
    viewer.m_pForm = nullptr;
}

TEST_F(DevWindows, FactorReadoutFollowsTheDrawingAfterColumnSwaps)
{
    // Pivoting by magnitude exchanges columns here.
    store = {{0, 0, 1.0}, {0, 1, 10.0}, {1, 0, 10.0}, {1, 1, 1.0}, {1, 2, 2.0}, {2, 1, 2.0}, {2, 2, 0.5}};
    entries.clear();
    for (CSpatrixEntry& e : store) entries.push_back(&e);
    CSpatrix& a = fea.m_cMatrixJ;
    a.iOptOrdMethod = 0;
    a.iPivotMethod = 2;
    ASSERT_EQ(a.SpatrixCreate(3, entries), 1);
    ASSERT_EQ(a.SpatrixFactor(), 1);
    // Without a column exchange the two numberings would agree and the comparison below could not
    // tell a right mapping from a wrong one.
    ASSERT_GT(a.nSwaps, 0);
    fea.m_bFactorValid = 1;
    CMatrixViewer& v = OpenViewer();
    // With the stored order off, the drawing uses the original row numbers. That is why the loop
    // below takes `j` as the drawn row and converts it with RowOldToNew to find the factor's row.
    v.m_bStoredOrder = 0;
    CImage image;
    Render(v, 300, image);
    int checked = 0;
    for (int j = 0; j < 3; ++j) {
        const int r = a.RowOldToNew(j);
        // Walks the chain of factor slots of one row; a negative slot number ends it.
        for (int s = a.FactorRowHead(r); s >= 0; s = a.FactorNextInRow(s)) {
            // Where the drawing puts this factor slot, the readout shows its value.
            const int shownColumn = a.ColumnPermutation(a.FactorColumn(s));
            // Each entry covers 100 by 100 pixels in this 300 pixel picture, and adding 50 aims at
            // its centre, away from rounding at the edges.
            v.ShowEntryAt(v.m_pForm, 100 * shownColumn + 50, 100 * j + 50);
            EXPECT_EQ(Text(CMatrixViewer::kFactorText), FormatNumberPrecise(a.FactorValue(s)))
                << j << "," << shownColumn;
            ++checked;
        }
    }
    // More than the three diagonal slots must have been visited, so the test cannot pass on empty
    // or purely diagonal rows.
    EXPECT_GT(checked, 3);
}

TEST_F(DevWindows, PictureIsDrawnOnlyForValidFactorsAndDeepDevices)
{
    Tridiagonal(8);
    CMatrixViewer& v = OpenViewer();
    CImage image;
    // Eight rows on 80 pixels make 10 pixels per entry: (5, 5) lies in entry (0, 0) and (75, 5) in
    // row 0, column 7, which is off the band.
    Render(v, 80, image);
    EXPECT_EQ(image.GetPixel(5, 5), RGB(127, 127, 127));  // input and factor on the diagonal
    EXPECT_EQ(image.GetPixel(75, 5), RGB(0, 0, 0));       // black background

    // The engine dropped its factorisation (a failed run): grey, and no readout.
    fea.m_bFactorValid = 0;
    Render(v, 80, image);
    EXPECT_EQ(image.GetPixel(5, 5), RGB(192, 192, 192));
    v.ShowEntryAt(v.m_pForm, 5, 5);
    EXPECT_EQ(Text(CMatrixViewer::kRowNumberText), "");

    // Devices answer their colour depth; below 24 bits the picture is refused.
    fea.m_bFactorValid = 1;
    for (int bits : {32, 24, 16}) {
        // Boxes from the previous depth would otherwise still be found and blamed on this one.
        boxes.Clear();
        CImage target;
        target.Create(80, 80, 0xFFFFFF, bits);
        CDC dc;
        dc.CreateMemory(target);
        EXPECT_EQ(dc.GetDeviceCaps(BITSPIXEL), bits);
        v.RenderBitmap(&dc, 0, 0, 80, 80);
        EXPECT_EQ(boxes.Contains("Present Printer Configuration not Supported"), bits < 24) << bits;
    }
    // The form's own window context must reach the required depth, or the picture on the screen
    // would be refused like a 16-bit one.
    EXPECT_GE(CWindowDC(v.m_pForm).GetDeviceCaps(BITSPIXEL), 24);
}

// ---------------------------------------------------------------------------------------------------------

class AlgControl : public DevWindows {
protected:
    // Toggles the form, so it must be closed when this is called. `owner` points to the option
    // that radio buttons 6 and 7 edit; the engine writes through it, so it must outlive the open
    // form. Null means there is no such option.
    CxDialog* Open(int* owner = nullptr)
    {
        fea.ToggleAlgorithmControl(RECT{0, 0, 100, 100}, owner);
        EXPECT_NE(fea.m_pAlgControlForm, nullptr);
        platform::ProcessEvents();
        return fea.m_pAlgControlForm;
    }
    // Empties the box first, because typed characters are added to what it holds. The text goes in
    // as keystrokes, and the engine sees it only when the form is read.
    void Type(int edit, const CString& text)
    {
        CxEditBox* e = fea.m_pAlgControlForm->m_vEditBoxes[edit];
        e->SetWindowText("");
        platform::test::TypeText(e, text);
    }
    CString Shown(int edit) const
    {
        CxEditBox* e = fea.m_pAlgControlForm->m_vEditBoxes[edit];
        return e->GetWindowText();
    }
};

TEST_F(AlgControl, TypedValuesAreReadWithinTheirBounds)
{
    Open();
    struct Case {
        int edit;
        const char* typed;
        double expected;
        const char* refused;
    };
    // The cases run in order on one engine and build on each other: the second sets 6 conductor
    // layers, and the refused inputs after it must leave that 6 in place. The other refused cases
    // expect the default to survive.
    const Case cases[] = {
        {1, "0.1", 0.0001, nullptr},  // millimetres on the form, metres inside
        {2, "6", 6, nullptr},
        {2, "abc", 6, "Conductor Layers"},  // not a number: 0 layers, kept
        {2, "0", 6, "Conductor Layers"},
        {4, "12", 2, "Insulation Layers"},  // 6 + 12 widths do not fit
        {0, "abc", 1.4, "Growth Ratio"},
        {6, "2", 100, "Conduit Slices"},
        {8, "50", 50, nullptr},
        {9, "-1", 0.1, "Permeability Tolerance"},
    };
    // Maps an edit box id to the engine value it feeds; edit 9 falls to the default branch.
    auto value = [this](int edit) -> double {
        switch (edit) {
        case 0: return fea.m_dGrowthRatio;
        case 1: return fea.m_dVertexTolerance;
        case 2: return fea.m_nConductorLayers;
        case 4: return fea.m_nInsulationLayers;
        case 6: return fea.m_nConduitSlices;
        case 8: return g_dBaseFrequency;
        default: return fea.m_dPermTolerance;
        }
    };
    for (const Case& c : cases) {
        messages.clear();
        // Refills the form from the engine, which removes the refused text of the previous case
        // before the next one is typed.
        fea.UpdateAlgorithmControlForm();
        Type(c.edit, c.typed);
        // Set beforehand so that the reading has something to clear. The results become invalid
        // even when the typed value is refused.
        fea.m_bResultsValid = 1;
        ASSERT_EQ(fea.ReadAlgorithmControlForm(), 1);
        EXPECT_DOUBLE_EQ(value(c.edit), c.expected) << c.typed;
        EXPECT_EQ(fea.m_bResultsValid, 0);
        if (c.refused)
            EXPECT_TRUE(Said(c.refused)) << c.typed;
        else
            EXPECT_TRUE(messages.empty()) << c.typed;
    }
    // Refilling shows the values kept: 0.0001 m appears as 0.1000 mm, and the refused layer counts
    // have left 6.
    fea.UpdateAlgorithmControlForm();
    EXPECT_EQ(Shown(1), "0.1000");
    EXPECT_EQ(Shown(2), "6");
}

TEST_F(AlgControl, RadioGroupsFollowIdsAndTheOwnerOption)
{
    int owner = 1;
    CxDialog* form = Open(&owner);
    // Check boxes between the groups are no radios: clicking them leaves the groups' choices.
    platform::test::Click(form->m_vButtons[2]);
    platform::test::Click(form->m_vButtons[10]);  // current density: uniform
    platform::test::Click(form->m_vButtons[4]);   // linear permeability
    platform::test::Click(form->m_vButtons[6]);   // owner's option 0
    ASSERT_EQ(fea.ReadAlgorithmControlForm(), 1);
    EXPECT_EQ(fea.m_bSparsityOrdering, 0);
    EXPECT_EQ(fea.m_iGrowthMode, 1);
    EXPECT_EQ(fea.m_iCurrentDensity, 0);
    EXPECT_EQ(fea.m_bVariablePermeability, 0);
    EXPECT_EQ(owner, 0);
    fea.ToggleAlgorithmControl(RECT{0, 0, 100, 100}, nullptr);  // closes as OK
    platform::ProcessEvents();
    EXPECT_EQ(fea.m_pAlgControlForm, nullptr);

    form = Open(nullptr);
    // Without an owner there is nothing for this pair of radios to edit, so both are disabled.
    EXPECT_FALSE(form->m_vButtons[6]->IsWindowEnabled());
    EXPECT_FALSE(form->m_vButtons[7]->IsWindowEnabled());
    // The variable gets a value that no radio could produce. If the engine still wrote through the
    // pointer from the first opening, the 5 would be lost.
    owner = 5;
    ASSERT_EQ(fea.ReadAlgorithmControlForm(), 1);
    EXPECT_EQ(owner, 5);
}

TEST_F(AlgControl, EveryValueTheConfigurationTakesIsShownAndReadBackUnchanged)
{
    CxDialog* form = Open();
    struct Case {
        const char* what;
        std::function<void(double)> set;
        std::function<double()> get;
        std::vector<double> values;  // within the bounds the configuration file takes
    };
    // Pairs of setter and getter let int and double settings share one loop. Some values need more
    // digits than the usual format has: a tolerance of 4e-6 with five decimals would be shown as
    // 0.00000 and read back as zero.
    const Case cases[] = {
        {"growth mode",
         [this](double v) { fea.m_iGrowthMode = static_cast<int>(v); },
         [this] { return fea.m_iGrowthMode; },
         {0, 1, 2}},
        {"permeability tolerance",
         [this](double v) { fea.m_dPermTolerance = v; },
         [this] { return fea.m_dPermTolerance; },
         {1e-6, 4e-6, 1.5e-6, 0.123456, 100}},
        {"vertex tolerance",
         [this](double v) { fea.m_dVertexTolerance = v; },
         [this] { return fea.m_dVertexTolerance; },
         {1e-6, 2e-6, 0.000123, 1e-3}},
        {"growth ratio",
         [this](double v) { fea.m_dGrowthRatio = v; },
         [this] { return fea.m_dGrowthRatio; },
         {1, 1.23456, 10}},
        {"universe radius",
         [this](double v) { fea.m_dUniverseRadius = v; },
         [this] { return fea.m_dUniverseRadius; },
         {0.001, 0.0015, 9.999999}},
        {"base frequency",
         [](double v) { g_dBaseFrequency = v; },
         [] { return g_dBaseFrequency; },
         {1e-4, 59.999999, 1e6}},
    };
    for (const Case& c : cases) {
        for (double v : c.values) {
            SCOPED_TRACE(std::string(c.what) + " " + FormatString("%g", v).str());
            messages.clear();
            c.set(v);
            fea.UpdateAlgorithmControlForm();
            platform::ProcessEvents();
            ASSERT_EQ(fea.ReadAlgorithmControlForm(), 1);
            // Compared exactly and not within a tolerance: the shown text must carry enough digits
            // to yield the very same double.
            EXPECT_EQ(c.get(), v);
            EXPECT_TRUE(messages.empty());
        }
    }
    // The third growth mode is a radio of its own that clears the other two, and they clear it.
    fea.m_iGrowthMode = 1;
    fea.UpdateAlgorithmControlForm();
    // Button 15 starts a radio group of its own by its style, so the exclusion between it and
    // buttons 0 and 1 has to be checked in both directions.
    platform::test::Click(form->m_vButtons[15]);
    EXPECT_FALSE(form->m_vButtons[1]->GetCheck());
    ASSERT_EQ(fea.ReadAlgorithmControlForm(), 1);
    EXPECT_EQ(fea.m_iGrowthMode, 2);
    platform::test::Click(form->m_vButtons[0]);
    EXPECT_FALSE(form->m_vButtons[15]->GetCheck());
    ASSERT_EQ(fea.ReadAlgorithmControlForm(), 1);
    EXPECT_EQ(fea.m_iGrowthMode, 0);
    // The form's own formats stay where they give the value back.
    fea.SetDefaultSettings();
    fea.UpdateAlgorithmControlForm();
    EXPECT_EQ(Shown(9), "0.10000");
    EXPECT_EQ(Shown(1), "0.1000");
}

TEST_F(AlgControl, DefaultsLeaveTheBaseFrequencyAndOkReadsBack)
{
    CxDialog* form = Open();
    // The typed values are read in first, so the engine really holds 50 and 7 before the defaults
    // button is pressed. The button then restores 4 layers in both engine and form, while the
    // frequency stays at 50 in both.
    Type(8, "50");
    Type(2, "7");
    ASSERT_EQ(fea.ReadAlgorithmControlForm(), 1);
    platform::test::Click(form->m_vButtons[8]);
    EXPECT_EQ(fea.m_nConductorLayers, 4);
    EXPECT_EQ(Shown(2), "4");
    EXPECT_EQ(Shown(8), "50.00000");
    EXPECT_DOUBLE_EQ(g_dBaseFrequency, 50);

    Type(2, "6");
    // The 6 has only been typed so far; OK has to read the form before closing it. Once closed, a
    // further read reports 0.
    platform::test::Click(form->m_vButtons[9]);  // OK
    platform::ProcessEvents();
    EXPECT_EQ(fea.m_pAlgControlForm, nullptr);
    EXPECT_EQ(fea.m_nConductorLayers, 6);
    EXPECT_EQ(fea.ReadAlgorithmControlForm(), 0);  // closed
}

// ---------------------------------------------------------------------------------------------------------

// The two report displays that the program opens nowhere, on small fixture forms.
TEST_F(DevWindows, ResistanceDisplayAndCurrentTableFillTheirForms)
{
    TempDir dir;
    // Compiles a form from text, writes it to the temporary folder and loads it from there like
    // any form file. An ASSERT failing in here returns only from the lambda, not from the test.
    auto load = [&dir](CxDialog& form, const char* name, const char* items) {
        qfmc::Result r = qfmc::CompileForm(std::string("form title=0 size=500 maxextent=600\n") + items);
        ASSERT_TRUE(r.ok);
        std::vector<unsigned char> bytes = qfmc::ToBytes(r.words);
        dir.write(name, std::string(bytes.begin(), bytes.end()));
        form.m_sFormPath = CString(dir.programPath() + name);
        ASSERT_TRUE(form.LoadForm());
    };
    solvetest::Section s;
    s.phase.m_sPhaseName = "PHASE_A";
    // The order of this list fixes the indices: section 0 is the phase and section 1 the conduit,
    // for matrix rows and columns as well as for the rows of the current table.
    s.fea.m_vActiveSections = {&s.phase, &s.conduit};
    s.fea.m_cMatrixR.Resize(2);
    // In ohms per metre, while the display shows milliohms: 0.000321 becomes 0.321 and 0.0012
    // becomes 1.2.
    const double r[2][2] = {{0.000321, 0.00005}, {0.00005, 0.0012}};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) s.fea.m_cMatrixR[i][j] = r[i][j];

    s.fea.ShowResistanceMatrix();  // nothing to show it in: returns
    auto* display = new CMatrixDisplay;
    CxDialog* form = new CxDialog;
    load(*form, "MATRIX.qfm",
         "textbox id=0 box=10,10,490,40\ntextbox id=1 box=10,50,490,80\ntable id=0 box=10,90,490,300 rowlabels=1 "
         "headers=1\n");
    display->m_pForm = form;
    s.fea.m_pMatrixDisplay = display;
    s.fea.ShowResistanceMatrix();
    CxPinax* table = form->m_vPinaxes[0];
    EXPECT_EQ(form->m_vTextBoxes[0]->m_sText, "Resistance Matrix (milliOhms/m)");
    ASSERT_EQ(table->m_nRows, 2);
    ASSERT_EQ(table->m_nColumns, 2);
    EXPECT_EQ(table->m_vRowLabel[0], "PHASE_A");
    EXPECT_EQ(table->m_vColumnHeader[1], "Conduit");
    EXPECT_EQ(table->m_vCell[0], FormatNumberFixed(0.321));
    // Cells are stored row by row, so with two columns index 3 is row 1, column 1.
    EXPECT_EQ(table->m_vCell[3], FormatNumberFixed(1.2));
    // The engine still holds the display, so its form pointer is cleared before the form is
    // deleted.
    display->m_pForm = nullptr;
    delete form;

    CxDialog results;
    load(results, "RESULTS.qfm", "grid id=0 box=10,10,490,300 columns=2 rows=4\n");
    s.fea.m_pResultsForm = &results;
    s.phase.m_dAssignedCurrent = 1234.567;
    s.conduit.m_dAssignedCurrent = -1234.567;
    s.fea.UpdateCurrentTable();
    CxEditTable* grid = results.m_vEditTables[0];
    // The fixture grid has four rows; filling it must cut it down to the two active sections. Its
    // cells alternate between current and label.
    ASSERT_EQ(grid->m_nRows, 2);
    EXPECT_EQ(grid->m_vCell[0], "1234.57");
    EXPECT_EQ(grid->m_vCell[1], "2/0, Phase A");
    EXPECT_EQ(grid->m_vCell[2], "-1234.57");
    // `results` is a local declared after `s` and is destroyed before it, so the engine must not
    // keep its address.
    s.fea.m_pResultsForm = nullptr;
    s.fea.m_vActiveSections.clear();
}

}  // namespace

namespace {

// The shipped forms hold the items the code finds by id, with the button styles the groups need.
TEST_F(DevWindows, ShippedFormsHoldTheirItems)
{
    struct Contract {
        CString path;
        int edits, buttons, textBoxes, drawBoxes;
        const char* styles;
    };
    // One style per button id: 0 push, 1 check box, 2 radio starting a group, 3 radio, 4 OK.
    const Contract forms[] = {
        {GetConfigFolder() + CMatrixViewer::kFormName, 0, 7, 8, 1, "4123230"},
        {g_sInstallRoot + "Apps\\Orva\\ORVA_ALG_CONTROL.qfm", 10, 16, 1, 0, "2311232304233112"},
    };
    for (const Contract& c : forms) {
        CxDialog form;
        form.m_sFormPath = c.path;
        ASSERT_TRUE(form.LoadForm()) << c.path.GetString();
        EXPECT_EQ(form.m_nEditBoxes, c.edits);
        EXPECT_EQ(form.m_nTextBoxes, c.textBoxes);
        EXPECT_EQ(form.m_nDrawBoxes, c.drawBoxes);
        // An ASSERT, since the loop below indexes both the buttons and the style string by id and
        // a smaller count would run past the end.
        ASSERT_EQ(form.m_nButtons, c.buttons);
        for (int id = 0; id < c.buttons; ++id)
            EXPECT_EQ(form.m_vButtons[id]->m_iStyle, c.styles[id] - '0') << c.path.GetString() << " button " << id;
    }
}

}  // namespace
