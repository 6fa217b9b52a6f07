// What only a real display shows: which window is in front where two overlap, and the desktop's own opener
// started for Help. Under the offscreen platform these tests skip, saying so; CI runs them under Xvfb
// (ORVA_REQUIRE_DISPLAY=1 turns the skip into a failure there).
#include "FakeDesktop.h"
#include "WindowFixture.h"
#include "app/MainWindow.h"

#include <algorithm>
#include <cstring>

using namespace mainwin;

namespace {

class OnARealDisplay : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        CImage screen;
        if (pt::GrabScreen(screen)) return;
        const char* require = std::getenv("ORVA_REQUIRE_DISPLAY");
        if (require && std::strcmp(require, "1") == 0) FAIL() << "no real display here, although one is required";
        GTEST_SKIP() << "needs a display that shows windows over each other (run under xvfb-run with "
                        "QT_QPA_PLATFORM=xcb); the offscreen platform shows none";
    }
};

// Whether a window is in front at a screen point and the active one, once the display has settled (a
// window manager takes its time, the more on a loaded machine), within five seconds.
bool InFrontAndActive(int x, int y, CxDialog* form)
{
    return pt::WaitFor([&] { return pt::WindowAt(x, y) == form && pt::IsActiveWindow(form); }, 5000);
}

RECT Frame(CxDialog& f)
{
    RECT r;
    f.GetWindowRect(&r);
    return r;
}

}  // namespace

// The user has moved a report over the main window, clicked the main window (the report stays over it) and
// runs again: the refilled report is the active window and shows where the two overlap.
TEST_F(OnARealDisplay, ARefilledReportComesInFrontOfTheMainWindow)
{
    struct Case {
        const char* name;
        int mode;
        int button;
        CxDialog* CSingleCircuitStudy::*report;
    };
    const Case cases[] = {
        {"length versus arc voltage", 1, kButtonRun, &CSingleCircuitStudy::m_pLengthReport},
        {"impedance table", 2, kButtonImpedanceTable, &CSingleCircuitStudy::m_pImpedanceTable},
        {"impedance plot", 2, kButtonImpedancePlot, &CSingleCircuitStudy::m_pImpedancePlot},
        {"field profile", 3, kButtonRun, &CSingleCircuitStudy::m_pFieldReport},
    };
    Run([&](CSingleCircuitStudy& s, CxDialog& f) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            pt::Click(f.m_vButtons[kButtonFirstMode + c.mode]);
            pt::Click(f.m_vButtons[c.button]);
            CxDialog* report = s.*c.report;
            ASSERT_NE(report, nullptr);
            platform::ProcessEvents(100);
            const RECT main = Frame(f), own = Frame(*report);
            report->MoveWindow(main.left + 40, main.top + 60, own.right - own.left, own.bottom - own.top);
            platform::ProcessEvents(100);
            const RECT moved = Frame(*report);
            ASSERT_TRUE(RectsOverlap(main, moved));
            const int x = (std::max(main.left, moved.left) + std::min(main.right, moved.right)) / 2;
            const int y = (std::max(main.top, moved.top) + std::min(main.bottom, moved.bottom)) / 2;

            // The main window clicked becomes the active one; the report it owns stays over it.
            pt::ActivateWindow(&f);
            ASSERT_TRUE(pt::IsActiveWindow(&f));
            EXPECT_EQ(pt::WindowAt(x, y), report) << "the report went under the main window";
            pt::Click(f.m_vButtons[c.button]);
            ASSERT_EQ(s.*c.report, report) << "refilled, not opened again";
            EXPECT_TRUE(InFrontAndActive(x, y, report));
            EXPECT_EQ(pt::WindowAt(x, y), report);
        }
    });
}

// Help through the desktop's opener, as it answers on a desktop without a program for PDF files, on one
// with such a program and on one whose database names none but whose opener takes the file all the same:
// Help says why only where the opener fails, with the file named and what the opener said.
TEST_F(OnARealDisplay, HelpSaysSoWhereTheDesktopHasNoProgramForPdfFiles)
{
    const CString manual((tree.path() + "/ORVA_Manual.pdf").c_str());
    const std::string url = "file://" + tree.path() + "/ORVA_Manual.pdf\n";
    ExpectBox("The manual " + manual + " could not be opened: the desktop's opener ");
    Run([&](CSingleCircuitStudy&, CxDialog& f) {
        platform::SetOpenDocumentHook(nullptr);
        {
            FakeDesktop desktop(FakeDesktop::kNoViewer);
            pt::ClickMenu(&f, ID_FORM_HELP);
            EXPECT_EQ(Text(f, kTextStatus).str(), ("Manual could not be opened: " + manual).str());
            ASSERT_EQ(boxes.messages.size(), 1u);
            EXPECT_NE(boxes.messages[0].text.Find("failed (exit status 3): xdg-open: no method available for "
                                                  "opening"),
                      -1)
                << boxes.messages[0].text.str();
            EXPECT_EQ(desktop.Arguments("xdg-open", 500), url);
        }
        for (FakeDesktop::Answer answer : {FakeDesktop::kViewer, FakeDesktop::kGeneric}) {
            SCOPED_TRACE(answer);
            boxes.Clear();
            FakeDesktop desktop(answer);
            pt::ClickMenu(&f, ID_FORM_HELP);
            EXPECT_EQ(desktop.Arguments("xdg-open", 5000), url);
            EXPECT_TRUE(boxes.messages.empty());
        }
    });
}
