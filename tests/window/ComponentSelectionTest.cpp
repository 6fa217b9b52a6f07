// The main window's component buttons and double click open the library's selection forms; a choice
// shows on the buttons and changes the analysis, and a unit switch inside the form reaches the window.
#include "WindowFixture.h"
#include "app/MainWindow.h"
#include "common/NumberFormat.h"
#include "fea/ComponentSection.h"
#include "forms/Pinax.h"
#include "forms/Plot.h"

using namespace mainwin;

namespace {

// Inside the next modal loop: the user clicks the type's row, then double-clicks the size's row.
void ChooseInNextForm(const char* type, const char* size)
{
    pt::Later(40, [=] {
        platform::ProcessEvents(30);
        auto* f = dynamic_cast<CxDialog*>(pt::ModalForm());
        ASSERT_NE(f, nullptr);
        auto rowOf = [](CxPinax* t, const char* text) {
            for (int r = 0; r < t->m_nRows; ++r)
                if (t->m_vCell[static_cast<size_t>(r * t->m_nColumns)] == text) return r;
            return -1;
        };
        auto press = [f](CxPinax* t, int row, bool twice) {
            CRect r;
            ASSERT_TRUE(t->CellRect(row, 0, r)) << row;
            const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
            pt::MousePress(f, 1, x, y);
            pt::MouseRelease(f, 1, x, y);
            if (twice) pt::MouseDoubleClick(f, 1, x, y);
            platform::ProcessEvents(20);
        };
        press(f->m_vPinaxes[0], rowOf(f->m_vPinaxes[0], type), false);
        press(f->m_vPinaxes[1], rowOf(f->m_vPinaxes[1], size), true);
        if (f->IsModal()) f->EndDialog(IDCANCEL);
    });
}

}  // namespace

TEST_F(WindowTest, PhaseConductorChosenByADoubleClickChangesTheAllowableLength)
{
    double copper = 0, aluminum = 0;
    Run([&](CSingleCircuitStudy& s, CxDialog& f) {
        ChooseInNextForm("COPPER", "4/0");
        pt::Click(f.m_vButtons[kButtonPhaseSize]);
        ASSERT_EQ(s.PhaseConductor()->m_sSizeName, "4/0");
        pt::Click(f.m_vButtons[kButtonRun]);
        EXPECT_EQ(Text(f, kTextStatus), "Analysis Completed");
        copper = s.m_dResult;

        ChooseInNextForm("ALUMINUM", "4/0");
        pt::Click(f.m_vButtons[kButtonPhaseType]);
        EXPECT_EQ(f.m_vButtons[kButtonPhaseType]->m_sCaption, "ALUMINUM");
        EXPECT_EQ(f.m_vButtons[kButtonPhaseSize]->m_sCaption, "4/0");
        EXPECT_EQ(s.PhaseConductor()->m_sTypeName, "ALUMINUM");
        EXPECT_EQ(s.m_iShownMode, -1);  // the copper result is gone
        pt::Click(f.m_vButtons[kButtonRun]);
        EXPECT_EQ(Text(f, kTextStatus), "Analysis Completed");
        aluminum = s.m_dResult;

        // A double click on the conduit opens the conduit selection.
        ChooseInNextForm("GRC", "1INCH(27)");
        RECT r;
        s.Conduit()->GetScreenRect(&s.m_cView, &r);
        const int x = r.right - 2, y = (r.top + r.bottom) / 2;  // on the wall
        pt::MouseDoubleClick(&f, 1, x, y);
        EXPECT_EQ(f.m_vButtons[kButtonConduitType]->m_sCaption, "GRC");
        EXPECT_EQ(s.Conduit()->m_sSizeName, "1INCH(27)");
    });
    EXPECT_GT(copper, 1.0);
    // Aluminium of the same size conducts less: the fault current falls sooner, the conduit is shorter.
    EXPECT_GT(aluminum, 0.3 * copper);
    EXPECT_LT(aluminum, 0.95 * copper);
}

// The conductor form opens with the focus on its types table: Enter right after opening closes it as OK
// does. OK on the size the conductor has changes nothing: the result shown stays.
TEST_F(WindowTest, OkOnTheSizeTheConductorHasKeepsTheResult)
{
    Run([&](CSingleCircuitStudy& s, CxDialog& f) {
        pt::Click(f.m_vButtons[kButtonRun]);
        ASSERT_EQ(Text(f, kTextStatus), "Analysis Completed");
        const CString result = Text(f, kTextResult), size = s.PhaseConductor()->m_sSizeName;
        for (bool enter : {true, false}) {
            SCOPED_TRACE(enter ? "Enter on opening" : "the size's row, then OK");
            bool closed = false;  // by OK
            pt::Later(40, [&] {
                platform::ProcessEvents(30);
                auto* sel = dynamic_cast<CxDialog*>(pt::ModalForm());
                ASSERT_NE(sel, nullptr);
                if (enter) {
                    EXPECT_EQ(pt::FocusedControl(), sel->m_vPinaxes[0]->FocusWindow()) << "not on the types";
                    pt::PressKey(VK_RETURN);
                } else {
                    CxPinax* sizes = sel->m_vPinaxes[1];
                    int row = 0;
                    while (row < sizes->m_nRows && sizes->m_vCell[static_cast<size_t>(row * sizes->m_nColumns)] != size)
                        ++row;
                    CRect r;
                    ASSERT_TRUE(sizes->CellRect(row, 0, r));
                    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
                    pt::MousePress(sel, 1, x, y);
                    pt::MouseRelease(sel, 1, x, y);
                    pt::Click(sel->m_vButtons[13]);
                }
                platform::ProcessEvents(30);
                closed = !sel->IsModal() && sel->m_iModalResult == IDOK;
                if (sel->IsModal()) sel->EndDialog(IDCANCEL);
            });
            pt::Click(f.m_vButtons[kButtonPhaseSize]);
            EXPECT_TRUE(closed);
            EXPECT_EQ(s.PhaseConductor()->m_sSizeName, size);
            EXPECT_EQ(s.m_iShownMode, 0);
            EXPECT_EQ(Text(f, kTextResult), result);
            EXPECT_EQ(Text(f, kTextStatus), "Analysis Completed");
        }
    });
}

TEST_F(WindowTest, UnitsSwitchedInTheConductorSelectionReachTheMainWindow)
{
    Run([&](CSingleCircuitStudy& s, CxDialog& f) {
        ASSERT_EQ(g_iUnitSystem, 1);
        Type(f, kEditPhaseX, "0.250");  // inches
        pt::Later(40, [] {
            platform::ProcessEvents(30);
            auto* sel = dynamic_cast<CxDialog*>(pt::ModalForm());
            ASSERT_NE(sel, nullptr);
            pt::ClickAt(sel->m_vButtons[8], 8, 10);  // metric
            pt::Click(sel->m_vButtons[14]);          // Cancel
        });
        pt::Click(f.m_vButtons[kButtonPhaseType]);
        EXPECT_EQ(g_iUnitSystem, 0);
        EXPECT_EQ(f.m_vButtons[kButtonMetric]->m_iCheck, 1);
        EXPECT_EQ(Text(f, 7), "mm");
        EXPECT_EQ(Text(f, kTextLengthUnit), "meters");
        EXPECT_NEAR(s.PhaseConductor()->m_dCenterX, 0.25 * 0.0254, 1e-9);
        EXPECT_EQ(Edit(f, kEditPhaseX), "6.350");
        // A position typed now is read in millimetres.
        Type(f, kEditPhaseX, "5.000");
        EXPECT_NEAR(s.PhaseConductor()->m_dCenterX, 0.005, 1e-9);
    });
}

TEST_F(WindowTest, UnitSwitchesCancelledOrUndoneLeaveEveryValueAsItWas)
{
    Run([&](CSingleCircuitStudy& s, CxDialog& f) {
        ASSERT_EQ(g_iUnitSystem, 1);
        // Values whose display in inches and feet is rounded: 3 mm shows as 0.118 inches.
        auto values = [&s] {
            CComponentSection* p = s.PhaseConductor();
            CComponentSection* g = s.GroundConductor();
            return std::vector<double>{p->m_dThickness,    p->m_dCenterX,         p->m_dCenterY,
                                       g->m_dThickness,    g->m_dCenterX,         g->m_dCenterY,
                                       s.m_dConduitLength, s.m_dDeviceRating,     s.m_dDeviceMultiplier,
                                       s.m_dArcVoltage,    s.m_dOperatingVoltage, s.Conduit()->m_dTemperature,
                                       p->m_dTemperature};
        };
        const std::vector<double> before = values();
        ASSERT_EQ(before[0], 0.003);
        ASSERT_EQ(Edit(f, kEditPhaseThickness), "0.118");

        // Metric in the conductor selection, then Cancel.
        pt::Later(40, [] {
            platform::ProcessEvents(30);
            auto* sel = dynamic_cast<CxDialog*>(pt::ModalForm());
            ASSERT_NE(sel, nullptr);
            pt::ClickAt(sel->m_vButtons[8], 8, 10);
            pt::Click(sel->m_vButtons[14]);
        });
        pt::Click(f.m_vButtons[kButtonPhaseType]);
        ASSERT_EQ(g_iUnitSystem, 0);
        EXPECT_EQ(values(), before);
        EXPECT_EQ(Edit(f, kEditPhaseThickness), "3.000");

        // The main window's unit radios, there and back.
        pt::ClickAt(f.m_vButtons[kButtonEnglish], 8, 10);
        ASSERT_EQ(g_iUnitSystem, 1);
        pt::ClickAt(f.m_vButtons[kButtonMetric], 8, 10);
        ASSERT_EQ(g_iUnitSystem, 0);
        EXPECT_EQ(values(), before);
        pt::ClickAt(f.m_vButtons[kButtonEnglish], 8, 10);
        EXPECT_EQ(values(), before);

        // A position typed moves that conductor only; the edits not typed into keep their values.
        Type(f, kEditPhaseX, "0.100");
        std::vector<double> after = values();
        EXPECT_NEAR(after[1], 0.1 * 0.0254, 1e-12);
        after[1] = before[1];
        EXPECT_EQ(after, before);
    });
}

// Impedance vs Frequency from the conductor selection, with an end typed at or below the start: no curves,
// and the plot says why; an end above the start draws them again.
TEST_F(WindowTest, TheImpedancePlotSaysWhyAnEndNotAboveTheStartDrawsNothing)
{
    platform::SetScreenSizeOverride(1366, 768);
    bool seen = false;
    Run([&](CSingleCircuitStudy&, CxDialog& f) {
        pt::Later(50, [&] {
            platform::ProcessEvents(50);
            auto* selection = dynamic_cast<CxDialog*>(pt::ModalForm());
            ASSERT_NE(selection, nullptr);
            pt::Later(50, [&] {
                platform::ProcessEvents(50);
                auto* plot = dynamic_cast<CxDialog*>(pt::ModalForm());
                ASSERT_TRUE(plot && plot != selection && !plot->m_vPlots.empty());
                auto typeOver = [](CxEditBox* e, const char* text) {
                    pt::Click(e);
                    pt::PressKey('A', MK_CONTROL);
                    pt::TypeText(e, text);
                };
                CxEditBox* end = plot->m_vEditBoxes[1];
                typeOver(plot->m_vEditBoxes[0], "10");
                for (const char* typed : {"10", "5"}) {
                    SCOPED_TRACE(typed);
                    typeOver(end, typed);
                    platform::ProcessEvents(50);
                    EXPECT_EQ(plot->m_vPlots[0]->m_nCurves, 0);
                    EXPECT_EQ(plot->m_vPlots[0]->m_sMessage,
                              "Nothing to plot: the end frequency must be above the start, 10 Hz");
                }
                Shot(*plot, "impedance_plot_nothing_to_plot");
                typeOver(end, "5000");
                platform::ProcessEvents(50);
                EXPECT_GT(plot->m_vPlots[0]->m_nCurves, 0);
                EXPECT_EQ(plot->m_vPlots[0]->m_sMessage, "");
                seen = true;
                pt::CloseBox(plot);
            });
            pt::Click(selection->m_vButtons[10]);  // "Impedance vs Frequency..."
            selection->EndDialog(IDCANCEL);
        });
        pt::Click(f.m_vButtons[kButtonPhaseSize]);
    });
    EXPECT_TRUE(seen);
}

namespace {

CString SelectedSize(const CxPinax* t)
{
    return t->m_iSelRow1 >= 0 ? t->m_vCell[static_cast<size_t>(t->m_iSelRow1 * t->m_nColumns)] : CString();
}

// The pixels of a form's draw box, as it shows now.
std::vector<COLORREF> DrawingPixels(CxDialog& form)
{
    platform::ProcessEvents(30);
    CImage image;
    std::vector<COLORREF> pixels;
    if (!form.GrabClient(image) || form.m_vDrawBoxes.empty()) return pixels;
    const CRect& r = form.m_vDrawBoxes[0]->m_rcInner;
    for (int y = r.top; y < r.bottom; y += 2)
        for (int x = r.left; x < r.right; x += 2) pixels.push_back(image.GetPixel(x, y));
    return pixels;
}

}  // namespace

// A keyboard alone chooses a conduit or a conductor: the form opens with the focus on a table, Tab comes to
// each table, the arrow keys, Home, End and the page keys move its selection (the sizes follow the type,
// the drawing the size, as on a click), Enter takes the size as OK does and Esc keeps the old one; either
// way the focus is back on the button that opened the form.
TEST_F(WindowTest, TheSelectionFormsAreDrivenByTheKeyboardAlone)
{
    platform::SetScreenSizeOverride(1366, 768);
    struct Case {
        const char* name;
        int opener;
        const char* type;  // the type the sizes are chosen in, reached from the first with Down
        const char* size;  // the size then chosen: Home, then Down to it
    };
    const Case cases[] = {{"conductor", kButtonPhaseSize, "COPPER", "4/0"},
                          {"conduit", kButtonConduitSize, "GRC", "1INCH(27)"}};
    Run([&](CSingleCircuitStudy& s, CxDialog& f) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            CxButton* opener = f.m_vButtons[c.opener];
            auto chosen = [&] {
                return CString(c.opener == kButtonPhaseSize ? s.PhaseConductor()->m_sSizeName
                                                            : s.Conduit()->m_sSizeName);
            };
            const CString before = chosen();
            for (UINT end : {VK_ESCAPE, VK_RETURN}) {
                SCOPED_TRACE(end == VK_RETURN ? "Enter" : "Esc");
                bool ran = false;
                pt::Later(40, [&] {
                    platform::ProcessEvents(30);
                    auto* sel = dynamic_cast<CxDialog*>(pt::ModalForm());
                    ASSERT_NE(sel, nullptr);
                    ASSERT_EQ(sel->m_vPinaxes.size(), 2u);
                    CxPinax* types = sel->m_vPinaxes[0];
                    CxPinax* sizes = sel->m_vPinaxes[1];
                    ASSERT_NE(types->FocusWindow(), nullptr);
                    ASSERT_NE(sizes->FocusWindow(), nullptr);
                    EXPECT_EQ(pt::FocusedControl(), types->FocusWindow()) << "the types are not the first stop";
                    EXPECT_TRUE(pt::ShowsFocusMark(types->FocusWindow()));

                    // The type: Home to the first, Down to the one wanted; the sizes are those of the type.
                    pt::PressKey(VK_HOME);
                    EXPECT_EQ(types->m_iSelRow1, 0);
                    for (int k = 0; k < types->m_nRows && SelectedSize(types) != c.type; ++k) pt::PressKey(VK_DOWN);
                    ASSERT_EQ(SelectedSize(types), c.type);
                    const int sizeRows = sizes->m_nRows;
                    ASSERT_GT(sizeRows, 3);

                    // Tab to the sizes, which show the focus; round every stop and back to them.
                    pt::PressKey(VK_TAB);
                    ASSERT_EQ(pt::FocusedControl(), sizes->FocusWindow());
                    EXPECT_TRUE(pt::ShowsFocusMark(sizes->FocusWindow()));
                    int stops = 1;
                    for (pt::PressKey(VK_TAB); pt::FocusedControl() != sizes->FocusWindow() && stops < 40; ++stops)
                        pt::PressKey(VK_TAB);
                    EXPECT_LT(stops, 40) << "Tab does not come back to the sizes";
                    EXPECT_GT(stops, 3);

                    // Each key moves the selection as a click would, the drawing with it.
                    pt::PressKey(VK_END);
                    EXPECT_EQ(sizes->m_iSelRow1, sizeRows - 1);
                    const std::vector<COLORREF> last = DrawingPixels(*sel);
                    pt::PressKey(VK_PRIOR);
                    EXPECT_EQ(sizes->m_iSelRow1, std::max(0, sizeRows - 1 - (sizes->VisibleDataRows() - 1)));
                    pt::PressKey(VK_NEXT);
                    EXPECT_EQ(sizes->m_iSelRow1, sizeRows - 1);
                    pt::PressKey(VK_HOME);
                    EXPECT_EQ(sizes->m_iSelRow1, 0);
                    if (c.opener == kButtonPhaseSize) EXPECT_NE(DrawingPixels(*sel), last) << "the drawing stays";
                    pt::PressKey(VK_UP);
                    EXPECT_EQ(sizes->m_iSelRow1, 0) << "above the first row";
                    for (int k = 0; k < sizeRows && SelectedSize(sizes) != c.size; ++k) pt::PressKey(VK_DOWN);
                    EXPECT_EQ(SelectedSize(sizes), c.size);
                    EXPECT_EQ(pt::FocusedControl(), sizes->FocusWindow()) << "a key took the focus off the sizes";
                    if (end == VK_RETURN) Shot(*sel, (std::string(c.name) + "_selection_by_keyboard").c_str());
                    pt::PressKey(end);
                    platform::ProcessEvents(30);
                    ran = true;
                    if (sel->IsModal()) {
                        ADD_FAILURE() << "the form stayed open";
                        sel->EndDialog(IDCANCEL);
                    }
                });
                pt::ActivateWindow(&f);
                opener->SetFocus();
                ASSERT_EQ(pt::FocusedControl(), opener);
                pt::PressKey(VK_RETURN);
                EXPECT_TRUE(ran);
                platform::ProcessEvents(50);
                EXPECT_EQ(chosen(), end == VK_RETURN ? CString(c.size) : before);
                EXPECT_EQ(pt::FocusedControl(), opener) << "the focus is not back on the opener";
            }
        }
    });
}
