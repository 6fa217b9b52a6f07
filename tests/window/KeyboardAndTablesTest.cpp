// The windows from the keyboard and the conduit selection's size table: Enter presses the OK of every form
// that has one, Tab goes through a window panel by panel as it reads, top to bottom and left to right,
// and shows where it is on every control; the size table scrolls to its last column and no further.
#include "WindowFixture.h"
#include "app/MainWindow.h"
#include "fea/ComponentSection.h"
#include "fea/ConduitFEA.h"
#include "fea/MatrixViewer.h"
#include "forms/Pinax.h"

#include <string>
#include <vector>

using namespace mainwin;

namespace {

// The user clicks the row of a table that holds text in its first column.
void ClickRow(CxDialog& form, CxPinax* t, const char* text)
{
    int row = -1;
    for (int r = 0; r < t->m_nRows && row < 0; ++r)
        if (t->m_vCell[static_cast<size_t>(r * t->m_nColumns)] == text) row = r;
    CRect r;
    ASSERT_TRUE(t->CellRect(row, 0, r)) << text;
    pt::MousePress(&form, 1, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    pt::MouseRelease(&form, 1, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    platform::ProcessEvents(20);
}

// A control by what it is, for messages: "button 11 (EMT)", "edit 4".
std::string Name(CxDialog& form, CWnd* c)
{
    for (CxButton* b : form.m_vButtons)
        if (b == c) return "button " + std::to_string(b->m_iId) + " (" + b->m_sCaption.str() + ")";
    for (CxEditBox* e : form.m_vEditBoxes)
        if (e == c) return "edit " + std::to_string(e->m_iId);
    return c ? "another control" : "no control";
}

// Tab pressed presses times from where the focus is: the controls it comes to, each of which must show
// that it has the focus.
std::vector<std::string> Walk(CxDialog& form, int presses, UINT modifiers = 0)
{
    std::vector<std::string> seen;
    for (int i = 0; i < presses; ++i) {
        pt::PressKey(VK_TAB, modifiers);
        platform::ProcessEvents(10);
        CWnd* c = pt::FocusedControl();
        seen.push_back(Name(form, c));
        EXPECT_TRUE(c && pt::ShowsFocusMark(c)) << seen.back() << " shows no focus";
    }
    return seen;
}

bool SamePixels(const CImage& a, const CImage& b)
{
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
    return true;
}

}  // namespace

TEST_F(WindowTest, EnterPressesTheOkOfEveryFormThatHasOne)
{
    Run([&](CSingleCircuitStudy& s, CxDialog& f) {
        // About, with the focus where it opens.
        bool aboutOpen = true;
        pt::Later(40, [&] {
            platform::ProcessEvents(30);
            CxDialog* about = GetOpenCommandForm();
            ASSERT_NE(about, nullptr);
            pt::PressKey(VK_RETURN);
            aboutOpen = about->IsModal() != 0;
            if (aboutOpen) about->EndDialog(IDCANCEL);
        });
        pt::MenuCommand(&f, ID_FORM_ABOUT);
        EXPECT_FALSE(aboutOpen) << "About";

        // Options, the focus on the voice just chosen: the choice is taken, as by OK.
        ASSERT_EQ(g_iSpeechVoice, 1);
        pt::Later(40, [&] {
            platform::ProcessEvents(30);
            CxDialog* options = GetOpenCommandForm();
            ASSERT_NE(options, nullptr);
            pt::Click(options->m_vButtons[2]);
            pt::PressKey(VK_RETURN);
            if (options->IsModal()) {
                ADD_FAILURE() << "Options stayed open";
                options->EndDialog(IDCANCEL);
            }
        });
        pt::MenuCommand(&f, ID_FORM_OPTIONS);
        EXPECT_EQ(g_iSpeechVoice, 2);

        // The selections, a size clicked in the table: Enter chooses it.
        struct Selection {
            const char* name;
            int button;
            const char* type;
            const char* size;
            CComponentSection* component;
        };
        const Selection selections[] = {{"conductor selection", kButtonPhaseSize, "COPPER", "4/0", s.PhaseConductor()},
                                        {"conduit selection", kButtonConduitSize, "GRC", "1INCH(27)", s.Conduit()}};
        for (const Selection& c : selections) {
            SCOPED_TRACE(c.name);
            bool stillOpen = true;
            pt::Later(40, [&] {
                platform::ProcessEvents(30);
                auto* sel = dynamic_cast<CxDialog*>(pt::ModalForm());
                ASSERT_NE(sel, nullptr);
                ClickRow(*sel, sel->m_vPinaxes[0], c.type);
                ClickRow(*sel, sel->m_vPinaxes[1], c.size);
                pt::PressKey(VK_RETURN);
                stillOpen = sel->IsModal() != 0;
                if (stillOpen) sel->EndDialog(IDCANCEL);
            });
            pt::Click(f.m_vButtons[c.button]);
            EXPECT_FALSE(stillOpen);
            EXPECT_EQ(c.component->m_sTypeName, c.type);
            EXPECT_EQ(c.component->m_sSizeName, c.size);
        }

        // In the main window Enter presses the push button that has the focus, and closes nothing from an
        // edit.
        platform::ProcessEvents(20);
        f.m_vButtons[kButtonRun]->SetFocus();
        pt::PressKey(VK_RETURN);
        EXPECT_EQ(Text(f, kTextStatus), "Analysis Completed");
        f.m_vEditBoxes[kEditArcVoltage]->SetFocus();
        pt::PressKey(VK_RETURN);
        EXPECT_TRUE(f.IsModal());
    });
}

TEST_F(WindowTest, TabGoesThroughTheMainWindowPanelByPanelShowingWhereTheFocusIs)
{
    Run([&](CSingleCircuitStudy&, CxDialog& f) {
        // The ground conductor's panel takes part in this mode.
        pt::Click(f.m_vButtons[kButtonFirstMode + int{CSingleCircuitStudy::kModeSupplementaryGround}]);
        auto button = [&](int id) { return Name(f, f.m_vButtons[id]); };
        auto edit = [&](int id) { return Name(f, f.m_vEditBoxes[id]); };
        const std::vector<std::string> expected = {
            // Conduit
            button(kButtonConduitType), button(kButtonConduitSize), edit(kEditConduitTemperature),
            button(kButtonDefaults),
            // Phase conductor
            button(kButtonPhaseType), button(kButtonPhaseSize), edit(kEditPhaseTemperature), edit(kEditPhaseX),
            button(kButtonCenterPhase), edit(kEditPhaseY), edit(kEditPhaseThickness),
            // Ground conductor
            button(kButtonGroundType), button(kButtonGroundSize), edit(kEditGroundTemperature), edit(kEditGroundX),
            button(kButtonResetGround), edit(kEditGroundY), edit(kEditGroundThickness),
            // Display, with the units: the radio group at its checked button
            button(kButtonFieldMap), button(kButtonFitView), button(kButtonContours), button(kButtonLinePlot),
            button(kButtonMesh), button(kButtonMatrixViewer), button(kButtonAlgorithmControl), button(kButtonEnglish),
            // Analysis mode, circuit, result
            button(kButtonFirstMode + int{CSingleCircuitStudy::kModeSupplementaryGround}), edit(kEditRating),
            edit(kEditMultiplier), edit(kEditFaultCurrent), edit(kEditOperatingVoltage), edit(kEditArcVoltage),
            button(kButtonRun), button(26)};
        // From the last control on: round the window once, and on to the first again.
        f.m_vButtons[26]->SetFocus();
        std::vector<std::string> seen = Walk(f, static_cast<int>(expected.size()) + 1);
        ASSERT_EQ(seen.back(), expected.front());
        seen.pop_back();
        EXPECT_EQ(seen, expected);
        // Shift+Tab goes back the same way.
        const std::vector<std::string> back = Walk(f, 3, MK_SHIFT);
        const std::vector<std::string> expectedBack{expected.back(), expected[expected.size() - 2],
                                                    expected[expected.size() - 3]};
        EXPECT_EQ(back, expectedBack);
    });
}

TEST_F(WindowTest, EveryWindowShowsWhereTheFocusIsOnEachControlTabComesTo)
{
    // Each window once round with Tab, from the control it opens with.
    auto roundOf = [](CxDialog& form, const char* name) {
        SCOPED_TRACE(name);
        CWnd* first = pt::FocusedControl();
        if (!first) {
            pt::PressKey(VK_TAB);
            first = pt::FocusedControl();
        }
        ASSERT_NE(first, nullptr) << "Tab comes to no control";
        int steps = 0;
        for (; steps < 60; ++steps) {
            const std::vector<std::string> step = Walk(form, 1);
            if (pt::FocusedControl() == first) break;
        }
        EXPECT_LT(steps, 60) << "Tab never came round";
    };
    auto inNextModal = [&](const char* name) {
        pt::Later(40, [&, name] {
            platform::ProcessEvents(30);
            auto* form = dynamic_cast<CxDialog*>(pt::ModalForm());
            ASSERT_NE(form, nullptr) << name;
            roundOf(*form, name);
            if (form->IsModal()) form->EndDialog(IDCANCEL);
        });
    };
    Run([&](CSingleCircuitStudy& s, CxDialog& f) {
        inNextModal("about");
        pt::MenuCommand(&f, ID_FORM_ABOUT);
        inNextModal("options");
        pt::MenuCommand(&f, ID_FORM_OPTIONS);
        inNextModal("conductor selection");
        pt::Click(f.m_vButtons[kButtonPhaseSize]);
        inNextModal("conduit selection");
        pt::Click(f.m_vButtons[kButtonConduitSize]);

        pt::Click(f.m_vButtons[kButtonRun]);
        pt::Click(f.m_vButtons[kButtonLinePlot]);
        pt::Click(f.m_vButtons[kButtonMatrixViewer]);
        pt::Click(f.m_vButtons[kButtonFirstMode + int{CSingleCircuitStudy::kModeFieldProfile}]);
        pt::Click(f.m_vButtons[kButtonRun]);
        platform::ProcessEvents(300);  // the report the run opened has come to the front
        const std::pair<const char*, CxDialog*> modeless[] = {
            {"line plot", s.m_pFea->m_pLinePlotForm},
            {"matrix viewer", s.m_pFea->m_pMatrixViewer ? s.m_pFea->m_pMatrixViewer->m_pForm : nullptr},
            {"field report", s.m_pFieldReport}};
        for (const auto& [name, w] : modeless) {
            ASSERT_NE(w, nullptr) << name;
            pt::ActivateWindow(w);
            ASSERT_TRUE(pt::IsActiveWindow(w)) << name;
            w->m_vButtons[0]->SetFocus();
            roundOf(*w, name);
        }
    });
}

TEST_F(WindowTest, TheConduitSizesScrollToTheirLastColumnAndNoFurther)
{
    platform::SetScreenSizeOverride(1366, 768);
    Run([&](CSingleCircuitStudy&, CxDialog& f) {
        pt::Later(40, [&] {
            platform::ProcessEvents(30);
            auto* sel = dynamic_cast<CxDialog*>(pt::ModalForm());
            ASSERT_NE(sel, nullptr);
            CxPinax* sizes = sel->m_vPinaxes[1];
            const int last = sizes->m_nColumns - 1;
            ASSERT_FALSE(sizes->ColumnShowsWhole(last)) << "the sizes fit their window: nothing to scroll";
            CScrollBar* bar = sizes->Bar(false);
            ASSERT_NE(bar, nullptr);
            RECT r;
            bar->GetWindowRect(&r);
            // The user clicks the bar's right arrow until the table moves no more.
            int first = -1;
            for (int i = 0; i < 3 * sizes->m_nColumns && sizes->m_iFirstColumn != first; ++i) {
                first = sizes->m_iFirstColumn;
                pt::ClickAt(bar, r.right - r.left - 4, (r.bottom - r.top) / 2);
                platform::ProcessEvents(20);
            }
            EXPECT_GT(first, 0);
            for (int c = first; c <= last; ++c) EXPECT_TRUE(sizes->ColumnShowsWhole(c)) << "column " << c;
            Shot(*sel, "laptop_conduit_selection_scrolled_right");
            // The thumb dragged to the bar's end stops there too.
            pt::Scroll(bar, SB_THUMBTRACK, 1000);
            platform::ProcessEvents(20);
            EXPECT_EQ(sizes->m_iFirstColumn, first);
            EXPECT_TRUE(sizes->ColumnShowsWhole(last));
            sel->EndDialog(IDCANCEL);
        });
        pt::Click(f.m_vButtons[kButtonConduitSize]);
    });
}

// F10, or Alt alone, opens the menu bar for the keyboard: the item the arrows come to is marked, the others
// show as they do with the bar closed; Esc closes the bar, leaving none marked.
TEST_F(WindowTest, TheMenuBarMarksTheItemTheKeyboardIsOn)
{
    Run([&](CSingleCircuitStudy&, CxDialog& f) {
        pt::ActivateWindow(&f);
        ASSERT_TRUE(pt::IsActiveWindow(&f));
        const std::vector<std::pair<int, CString>> items = pt::MenuItems(&f);
        ASSERT_GE(items.size(), 3u);
        auto picture = [&](int id) {
            CImage image;
            EXPECT_TRUE(pt::GrabMenuItem(&f, id, image));
            return image;
        };
        std::vector<CImage> plain;
        for (const auto& item : items) plain.push_back(picture(item.first));
        auto expectMarked = [&](size_t marked) {
            platform::ProcessEvents(30);
            for (size_t i = 0; i < items.size(); ++i)
                EXPECT_EQ(!SamePixels(picture(items[i].first), plain[i]), i == marked)
                    << items[i].second.str() << (i == marked ? " is not marked" : " is marked");
        };
        for (UINT opener : {VK_F10, VK_MENU}) {
            SCOPED_TRACE(opener == VK_F10 ? "F10" : "Alt");
            f.m_vEditBoxes[kEditRating]->SetFocus();
            platform::ProcessEvents(20);
            pt::PressKey(opener);
            expectMarked(0);
            pt::PressKey(VK_RIGHT);
            expectMarked(1);
            pt::PressKey(VK_RIGHT);
            expectMarked(2);
            pt::PressKey(VK_LEFT);
            expectMarked(1);
            if (opener == VK_F10) Shot(f, "menu_bar_marked");
            pt::PressKey(VK_ESCAPE);
            expectMarked(items.size());
            EXPECT_EQ(pt::FocusedControl(), f.m_vEditBoxes[kEditRating]) << "the typing does not go on";
        }
    });
}
