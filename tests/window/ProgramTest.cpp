// The cross-section view, the application's commands and speech options, and the whole program: run,
// print, close and the configuration read back. With ORVA_SCREENSHOT_DIR set (under Xvfb), the windows
// are saved there as pictures.
#include "FakeDesktop.h"
#include "WindowFixture.h"
#include "app/MainWindow.h"
#include "common/DataFiles.h"
#include "common/NumberFormat.h"
#include "fea/ComponentSection.h"
#include "fea/ConduitFEA.h"
#include "forms/DrawBox.h"
#include "platform/FileSystem.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>

using namespace mainwin;

namespace {

// Centre pixel of a component in the view.
POINT PixelOf(const CSingleCircuitStudy& s, const CComponentSection* c)
{
    return POINT{s.m_cView.ToPixelX(c->m_dCenterX), s.m_cView.ToPixelY(c->m_dCenterY)};
}

// With ORVA_SCREENSHOT_DIR set, the message box open now as name.png: on the whole screen where there is
// a real display.
void ScreenShotOf(const char* name)
{
    const char* dir = std::getenv("ORVA_SCREENSHOT_DIR");
    if (!dir) return;
    platform::ProcessEvents(200);
    CImage image;
    if (pt::GrabScreen(image) || pt::GrabMessageBox(image)) image.Save(CString(dir) + "/" + name + ".png");
}

}  // namespace

TEST_F(WindowTest, ViewFitsTheSectionAndKeepsTheZoomWithinItsLimits)
{
    Run([&](CSingleCircuitStudy& s, CxDialog& f) {
        ASSERT_TRUE(s.m_bViewFitted);
        const RECT r = s.m_cView.m_rcScreen;
        const double outer = s.Conduit()->m_dRadius + s.Conduit()->m_dThickness;
        const int m = (r.right - r.left) / 10;
        const double expected =
            std::min(((r.right - r.left) - m) / (2 * outer), ((r.bottom - r.top) - m) / (2 * outer));
        EXPECT_NEAR(s.m_cView.m_dScale, expected, 1e-9 * expected);
        // The conduit's centre (not the world origin) lies at the box centre.
        EXPECT_NEAR(s.m_cView.PixelX(0), (r.left + r.right) / 2, 1e-9);
        EXPECT_NEAR(s.m_cView.PixelY(s.m_dOriginY), (r.top + r.bottom) / 2, 1e-6);
        const POINT mid{(r.left + r.right) / 2 + 40, (r.top + r.bottom) / 2 - 30};
        for (int i = 0; i < 60; ++i) pt::Wheel(&f, mid.x, mid.y, 120);
        EXPECT_NEAR(s.m_cView.m_dScale, 100 * expected, 1e-9 * expected);
        for (int i = 0; i < 80; ++i) pt::Wheel(&f, mid.x, mid.y, -120);
        EXPECT_NEAR(s.m_cView.m_dScale, 0.1 * expected, 1e-9 * expected);
        pt::Click(f.m_vButtons[kButtonFitView]);
        EXPECT_NEAR(s.m_cView.m_dScale, expected, 1e-9 * expected);
    });
}

TEST_F(WindowTest, DraggingMovesConductorsButNeverTheConduit)
{
    Run([&](CSingleCircuitStudy& s, CxDialog& f) {
        pt::Click(f.m_vButtons[kButtonFirstMode + 4]);  // the ground conductor takes part
        // The conduit's wall: a drag there selects it and moves nothing.
        const double wall = s.Conduit()->m_dRadius + 0.5 * s.Conduit()->m_dThickness;
        const POINT w{s.m_cView.ToPixelX(wall), s.m_cView.ToPixelY(s.m_dOriginY)};
        pt::MousePress(&f, 1, w.x, w.y);
        EXPECT_EQ(s.m_iSelectedComponent, CSingleCircuitStudy::kConduit);
        pt::MouseMove(&f, w.x - 40, w.y - 40, MK_LBUTTON);
        pt::MouseRelease(&f, 1, w.x - 40, w.y - 40);
        EXPECT_EQ(s.Conduit()->m_dCenterX, 0);
        EXPECT_EQ(s.Conduit()->m_dCenterY, s.m_dOriginY);

        s.m_iShownMode = CSingleCircuitStudy::kModeSupplementaryGround;  // a result on show is cleared by the drag
        const CString fill = Text(f, kTextFill);
        const POINT g = PixelOf(s, s.GroundConductor());
        pt::MousePress(&f, 1, g.x, g.y);
        EXPECT_EQ(s.m_iSelectedComponent, CSingleCircuitStudy::kGroundConductor);
        EXPECT_EQ(f.m_vTextBoxes[kTextGroundCaption]->m_crText, kSelectedCaptionColour);
        pt::MouseMove(&f, g.x + 30, g.y, MK_LBUTTON);
        EXPECT_EQ(s.m_iShownMode, -1);
        const double dx = 30 / s.m_cView.m_dScale;
        EXPECT_EQ(Edit(f, kEditGroundX), FormatString("%.3f", s.GroundConductor()->m_dCenterX * 39.37007874015747));
        EXPECT_NEAR(s.GroundConductor()->m_dCenterX, dx, 1.5 / s.m_cView.m_dScale);
        pt::MouseRelease(&f, 1, g.x + 30, g.y);
        EXPECT_EQ(s.m_iSelectedComponent, -1);
        EXPECT_FALSE(s.GroundConductor()->m_bDragging);
        // Far out of the drawing: the conductor stays inside what the drawing shows.
        const POINT p = PixelOf(s, s.PhaseConductor());
        pt::MousePress(&f, 1, p.x, p.y);
        pt::MouseMove(&f, p.x + 5000, p.y - 5000, MK_LBUTTON);
        pt::MouseRelease(&f, 1, p.x + 5000, p.y - 5000);
        double x0, y0, x1, y1;
        ASSERT_TRUE(s.m_cView.GetWorldRange(x0, y0, x1, y1));
        EXPECT_LE(s.PhaseConductor()->m_dCenterX, x1);
        EXPECT_LE(s.PhaseConductor()->m_dCenterY, y1);
        EXPECT_NE(Text(f, kTextFill), fill);
        // Panning with the right button moves the origin by the mouse's way.
        const double ox = s.m_cView.m_dOriginX;
        pt::MousePress(&f, 2, p.x, p.y);
        pt::MouseMove(&f, p.x + 25, p.y, MK_RBUTTON);
        pt::MouseRelease(&f, 2, p.x + 25, p.y);
        EXPECT_NEAR(s.m_cView.m_dOriginX, ox + 25, 1.0);
    });
}

TEST_F(WindowTest, AVoiceIsMadeAtStartOnlyForAValidPairOfOptions)
{
    // (An option out of range in the file is refused there and the held one kept, so "1 7" reads as 1 1.)
    struct Case {
        const char* options;
        bool voice;
    };
    const Case cases[] = {{"0 1", false}, {"0 2", false}, {"1 1", true}, {"2 0", true}};
    for (const Case& c : cases) {
        speech.calls.clear();
        g_cSpeech.Reset();
        g_cSpeech.SetOptions(-1, 0);
        WriteConfig(std::string("SPEECH_SYNTH ") + c.options + "\r\nEND\r\n");
        Run([&](CSingleCircuitStudy&, CxDialog& f) {
            EXPECT_EQ(g_cSpeech.m_pVoice != nullptr, c.voice) << c.options;
            if (c.voice) {
                ASSERT_GE(speech.calls.size(), 4u);
                EXPECT_EQ(speech.calls[0], "create");
                EXPECT_EQ(speech.calls.back(), std::string("say ") + kSpeechGreeting);
            }
            if (c.voice) return;
            // Choosing a voice in Options afterwards changes the option but stays silent.
            pt::Later(30, [&] {
                CxDialog* options = GetOpenCommandForm();
                ASSERT_NE(options, nullptr);
                pt::Click(options->m_vButtons[1]);
                pt::Click(options->m_vButtons[6]);
            });
            pt::MenuCommand(&f, ID_FORM_OPTIONS);
            EXPECT_EQ(g_iSpeechVoice, 1) << c.options;
            EXPECT_TRUE(speech.calls.empty()) << c.options;
        });
    }
}

TEST_F(WindowTest, OptionsTriedAndCancelledRestoreTheVoiceAndRate)
{
    WriteConfig("SPEECH_SYNTH 1 1\r\nEND\r\n");
    Run([&](CSingleCircuitStudy&, CxDialog& f) {
        speech.calls.clear();
        pt::Later(30, [&] {
            CxDialog* options = GetOpenCommandForm();
            ASSERT_NE(options, nullptr);
            Shot(*options, "options");
            EXPECT_EQ(options->m_vButtons[1]->m_iCheck, 1);
            EXPECT_EQ(options->m_vButtons[4]->m_iCheck, 1);
            pt::Click(options->m_vButtons[2]);
            pt::Click(options->m_vButtons[5]);
            EXPECT_EQ(g_iSpeechVoice, 2);
            EXPECT_EQ(g_iSpeechRate, 2);
            pt::Click(options->m_vButtons[7]);
        });
        pt::MenuCommand(&f, ID_FORM_OPTIONS);
        EXPECT_EQ(g_iSpeechVoice, 1);
        EXPECT_EQ(g_iSpeechRate, 1);
        const std::vector<std::string> expected = {"rate 0", "voice 1", "say This is Voice 2",
                                                   "rate 5", "voice 1", "say Fast fast fast!",
                                                   "rate 0", "voice 0"};
        EXPECT_EQ(speech.calls, expected);
    });
}

TEST_F(WindowTest, AboutShowsTheVersionAndIgnoresItsOwnMenu)
{
    Run([&](CSingleCircuitStudy&, CxDialog& f) {
        int nested = 0;
        pt::Later(30, [&] {
            CxDialog* about = GetOpenCommandForm();
            ASSERT_NE(about, nullptr);
            EXPECT_EQ(about->m_vTextBoxes[3]->m_sText, g_sVersion);
            EXPECT_EQ(about->m_vTextBoxes[4]->m_sText, "Tarvos - 2022");
            Shot(*about, "about");
            pt::MenuCommand(about, ID_FORM_ABOUT);  // returns at once: no second About
            nested += GetOpenCommandForm() == about;
            pt::Click(about->m_vButtons[0]);
        });
        pt::MenuCommand(&f, ID_FORM_ABOUT);
        EXPECT_EQ(nested, 1);
        EXPECT_EQ(GetOpenCommandForm(), nullptr);
    });
}

TEST_F(WindowTest, AModalFormBlocksTheFormsUnderIt)
{
    Run([&](CSingleCircuitStudy&, CxDialog& f) {
        bool aboutStayed = false, mainBlocked = false;
        pt::Later(30, [&] {
            CxDialog* about = GetOpenCommandForm();
            ASSERT_NE(about, nullptr);
            pt::Later(30, [&, about] {
                CxDialog* options = GetOpenCommandForm();
                ASSERT_NE(options, nullptr);
                ASSERT_NE(options, about);
                // Escape and the close box of the forms under Options do nothing while it is open.
                pt::KeyPress(about, VK_ESCAPE);
                pt::CloseBox(about);
                pt::CloseBox(&f);
                platform::ProcessEvents(30);
                aboutStayed = about->IsModal() && about->m_hWnd;
                mainBlocked = f.m_hWnd && !f.IsWindowEnabled();
                pt::KeyPress(options, VK_ESCAPE);  // the form on top still takes its keys
            });
            pt::MenuCommand(about, ID_FORM_OPTIONS);
            EXPECT_EQ(GetOpenCommandForm(), about);
            EXPECT_TRUE(about->IsWindowEnabled());
            pt::Click(about->m_vButtons[0]);
        });
        pt::MenuCommand(&f, ID_FORM_ABOUT);
        EXPECT_TRUE(aboutStayed);
        EXPECT_TRUE(mainBlocked);
        EXPECT_EQ(GetOpenCommandForm(), nullptr);
        EXPECT_TRUE(f.IsWindowEnabled());
    });
}

TEST_F(WindowTest, HelpOpensTheManualThroughTheDesktopOrSaysItIsMissing)
{
    // The manual's path as it is on the disk, as the user would look for it.
    const CString manual((tree.path() + "/ORVA_Manual.pdf").c_str());
    ExpectBox("Manual not found: " + manual);
    ExpectBox("The manual " + manual + " could not be opened");
    Run([&](CSingleCircuitStudy&, CxDialog& f) {
        pt::ClickMenu(&f, ID_FORM_HELP);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_TRUE(platform::FileExists(opened[0]));
        EXPECT_NE(opened[0].Find("ORVA_Manual.pdf"), -1);
        EXPECT_TRUE(boxes.messages.empty());
        // Alt and the item's letter from the keyboard, the focus in an edit: the same, the edit untouched.
        pt::ActivateWindow(&f);
        f.m_vEditBoxes[kEditRating]->SetFocus();
        pt::PressKey('H', MK_ALT);
        platform::ProcessEvents(20);
        ASSERT_EQ(opened.size(), 2u);
        EXPECT_EQ(opened[1], opened[0]);
        EXPECT_EQ(Edit(f, kEditRating), "150.00");
        opened.pop_back();

        // A desktop without a program for PDF files: the open is refused, and the user is told.
        platform::SetOpenDocumentHook([&](const CString& p) {
            opened.push_back(p);
            return false;
        });
        pt::ClickMenu(&f, ID_FORM_HELP);
        EXPECT_EQ(opened.size(), 2u);
        EXPECT_EQ(Text(f, kTextStatus), "Manual could not be opened: " + manual);
        EXPECT_TRUE(boxes.Contains("The manual " + manual + " could not be opened"));

        boxes.Clear();
        std::filesystem::remove(std::filesystem::path(tree.path()) / "ORVA_Manual.pdf");
        pt::ClickMenu(&f, ID_FORM_HELP);
        EXPECT_EQ(opened.size(), 2u);
        EXPECT_EQ(Text(f, kTextStatus), "Manual not found: " + manual);
        EXPECT_TRUE(boxes.Contains("Manual not found: " + manual));
    });
}

// The desktop's opener slow to answer (a loaded machine, a cold start): Help returns while it runs, and
// tells of its failure when it comes, in the status line and a message with the file and what the opener
// said; of its late success nothing. A failure that comes after the program has closed reaches nothing.
TEST_F(WindowTest, HelpTellsOfTheOpenersFailureWhenItComes)
{
    const CString manual((tree.path() + "/ORVA_Manual.pdf").c_str());
    const CString told = "The manual " + manual + " could not be opened: the desktop's opener ";
    ExpectBox(told);
    constexpr int kAnswerWaitMs = 20000;  // the opener answers after three seconds, however busy the machine
    auto openersEnded = [] { return pt::DocumentOpenersRunning() == 0; };
    std::unique_ptr<FakeDesktop> failing;
    Run([&](CSingleCircuitStudy&, CxDialog& f) {
        platform::SetOpenDocumentHook(nullptr);
        {
            FakeDesktop desktop(FakeDesktop::kViewerLate);
            pt::ClickMenu(&f, ID_FORM_HELP);
            ASSERT_TRUE(pt::WaitFor(openersEnded, kAnswerWaitMs)) << "the opener has not ended";
            EXPECT_TRUE(boxes.messages.empty());
        }
        const CString status = Text(f, kTextStatus);
        failing = std::make_unique<FakeDesktop>(FakeDesktop::kNoViewerLate);
        pt::ClickMenu(&f, ID_FORM_HELP);
        EXPECT_TRUE(boxes.messages.empty()) << "told before the opener answered";
        EXPECT_EQ(Text(f, kTextStatus), status);
        ASSERT_TRUE(pt::WaitFor([&] { return !boxes.messages.empty(); }, kAnswerWaitMs))
            << "Help did not tell of the opener's failure";
        EXPECT_EQ(Text(f, kTextStatus), "Manual could not be opened: " + manual);
        ASSERT_EQ(boxes.messages.size(), 1u);
        EXPECT_EQ(boxes.messages[0].text.Find(told), 0) << boxes.messages[0].text.str();
        EXPECT_NE(boxes.messages[0].text.Find("failed (exit status 3): xdg-open: no method available for opening"), -1)
            << boxes.messages[0].text.str();
        // Once more, and the window closed at once.
        pt::ClickMenu(&f, ID_FORM_HELP);
    });
    ASSERT_TRUE(pt::WaitFor(openersEnded, kAnswerWaitMs)) << "the opener has not ended";
    EXPECT_EQ(boxes.messages.size(), 1u) << "a failure told after the program had closed";
}

TEST_F(WindowTest, ADamagedMainFormIsReportedAndTheProgramEnds)
{
    namespace fs = std::filesystem;
    const fs::path form = fs::path(tree.path()) / "APPS/ORVA/ORVA_SCA_MAIN.qfm";
    const auto length = fs::file_size(form);
    struct Case {
        const char* what;
        std::uintmax_t keep;  // bytes of the shipped form kept
    };
    // A record running past the end once ended the program with no window and no word.
    const Case cases[] = {{"last record cut short", length - 10}, {"cut inside its header", 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::resize_file(form, c.keep);
        CRecordingMessageBox box;  // this case's boxes alone, in place of the fixture's recorder
        // A window that opens all the same is closed again, so that the test fails instead of waiting.
        auto running = std::make_shared<CSingleCircuitStudy*>(nullptr);
        auto opened = std::make_shared<bool>(false);
        EXPECT_EQ(RunProgram(ProgramPath(),
                             [running, opened](CSingleCircuitStudy& study) {
                                 *running = &study;
                                 pt::Later(200, [running, opened] {
                                     if (!*running || !(*running)->m_pMainWindow) return;
                                     *opened = true;
                                     pt::CloseBox((*running)->m_pMainWindow);
                                 });
                             }),
                  0);
        *running = nullptr;
        EXPECT_FALSE(*opened);
        ASSERT_EQ(box.messages.size(), 1u);
        EXPECT_EQ(box.messages[0].text, "Invalid QFM data file " + g_sInstallRoot + "Apps\\Orva\\ORVA_SCA_MAIN.qfm");
    }
}

TEST_F(WindowTest, RunModeZeroPrintCloseAndReadTheConfigurationBack)
{
    const std::string pdf = tree.path() + "/window.pdf";
    CPrintDialog::SetTestHook([&] {
        CPrintDialog::TestAnswer a;
        a.pdfPath = CString(pdf);
        return a;
    });
    double result = 0;
    Run([&](CSingleCircuitStudy& s, CxDialog& f) {
        Shot(f, "default");
        pt::Click(f.m_vButtons[kButtonFieldMap]);
        pt::Click(f.m_vButtons[kButtonContours]);
        pt::Click(f.m_vButtons[kButtonRun]);
        EXPECT_EQ(Text(f, kTextStatus), "Analysis Completed");
        EXPECT_EQ(s.m_iShownMode, 0);
        EXPECT_TRUE(s.m_pFea->m_bResultsValid);
        result = s.m_dResult;
        EXPECT_EQ(Text(f, kTextResultUnit), "feet");
        EXPECT_EQ(Text(f, kTextResult), FormatNumberFixed(result * 3.28083989501312));
        platform::ProcessEvents(50);
        EXPECT_TRUE(s.m_pFea->m_bFieldMapDrawn);
        Shot(f, "mode0_run");
        if (std::getenv("ORVA_SCREENSHOT_DIR")) {
            pt::Click(f.m_vButtons[kButtonFieldMap]);
            pt::Click(f.m_vButtons[kButtonMesh]);
            Shot(f, "mode0_mesh");
            pt::Click(f.m_vButtons[kButtonMesh]);
            pt::Click(f.m_vButtons[kButtonFieldMap]);
        }

        const double scale = s.m_cView.m_dScale, ox = s.m_cView.m_dOriginX;
        pt::MenuCommand(&f, ID_FORM_PRINT);
        platform::ProcessEvents(50);
        EXPECT_EQ(s.m_cView.m_dScale, scale);  // the screen paint after the print restores the mapping
        EXPECT_EQ(s.m_cView.m_dOriginX, ox);
        EXPECT_FALSE(s.m_cView.m_bPrinting);

        pt::Click(f.m_vButtons[kButtonFirstMode + 2]);
        Shot(f, "mode2");
        pt::Click(f.m_vButtons[kButtonFirstMode]);
        pt::Click(f.m_vButtons[26]);  // Exit
    });
    CPrintDialog::SetTestHook(nullptr);
    EXPECT_GT(result, 1.0);
    EXPECT_LT(result, 1e5);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_GT(std::filesystem::file_size(pdf), 10000u);
    const std::string config = ReadConfig();
    for (const char* line : {"UNIT_SYSTEM 1\r\n", "SPEECH_SYNTH 1 1\r\n", "SINGLE_CIRCUIT_MODE 0\r\n",
                             "ARC_VOLTAGE 40.000\r\n", "CURRENT_RANGE 450.000 75.000\r\n",
                             "OVCUR_DEV_RAT 150.000 5.00000\r\n", "PHASE_CONDUCTOR\r\n", "CONDUIT\r\n", "END\r\n"})
        EXPECT_NE(config.find(line), std::string::npos) << line << config;
}

TEST_F(WindowTest, DrawingMapsOntoThePageAndShowsMeshAndContoursOnlyWithResults)
{
    Run([&](CSingleCircuitStudy& s, CxDialog& f) {
        const RECT screen = s.m_cView.m_rcScreen;
        const double scale = s.m_cView.m_dScale, ox = s.m_cView.m_dOriginX;
        const int w = screen.right - screen.left;
        CDC page;
        ASSERT_TRUE(page.CreateRecording(4 * w, 4 * w));
        page.m_bPrinting = TRUE;
        s.DrawCrossSection(&page, 100, 200, 100 + 2 * w, 200 + 2 * (screen.bottom - screen.top));
        EXPECT_NEAR(s.m_cView.m_dScale, 2 * scale, 1e-9 * scale);
        EXPECT_NEAR(s.m_cView.m_dOriginX, (ox - screen.left) * 2 + 100, 1e-6);
        s.RepaintDrawing();
        EXPECT_EQ(s.m_cView.m_dScale, scale);
        EXPECT_EQ(s.m_cView.m_dOriginX, ox);

        // Mesh and contours asked for: nothing of them before a run, both after it.
        auto count = [&](int mesh, int contours) {
            s.m_bShowMesh = mesh;
            s.m_bShowContours = contours;
            CDC rec;
            rec.CreateRecording(screen.right + 10, screen.bottom + 10);
            s.DrawCrossSection(&rec, screen.left, screen.top, screen.right, screen.bottom);
            return rec.GetRecords().size();
        };
        EXPECT_EQ(count(1, 1), count(0, 0));
        pt::Click(f.m_vButtons[kButtonRun]);
        ASSERT_TRUE(s.m_pFea->m_bResultsValid);
        const size_t bare = count(0, 0);
        EXPECT_GT(count(1, 0), bare);
        EXPECT_GT(count(0, 1), bare);
    });
}

// Library files edited by hand, a megabyte added to a material's value and to a keyword line of a conduit
// file, and many lines of keywords a material does not have: the start-up messages once quoted the whole
// lines, in a box 32,767 pixels high whose OK button was off the screen. Each message quotes the start of
// a line, names at most its first lines and counts the rest, and the real box stays on the screen with its
// buttons; a text too long for it is in a scrolled view, whole, and answers as the box does.
TEST_F(WindowTest, StartUpMessagesOfEditedLibrariesStayOnTheScreen)
{
    const std::string materials = "APPS/ZUR/DataLib/Materials.MLB", conduits = "APPS/ZUR/DataLib/EMT.conduit";
    const std::string megabyte(1 << 20, '7');
    std::string library = tree.read(materials);
    const std::string value = "CONDUCTIVITY    6.8224458468e+06";
    const size_t at = library.find(value, library.find("MATERIAL STEEL_EMT"));
    ASSERT_NE(at, std::string::npos);
    std::string unknown;
    for (int i = 0; i < 300; ++i) unknown += "\tSAT_PERM_PARM_" + std::to_string(i) + " 1\n";
    library.insert(at + value.size(), megabyte + "\n" + unknown);
    tree.write(materials, library);
    std::string emt = tree.read(conduits);
    const size_t keyword = emt.find("TOLERANCE");
    ASSERT_NE(keyword, std::string::npos);
    emt.insert(keyword + 9, megabyte);
    tree.write(conduits, emt);
    ExpectBox("Material Library File ");
    ExpectBox("Conduit Data File ");

    Run([&](CSingleCircuitStudy&, CxDialog&) {
        std::vector<CRecordingMessageBox::Message> shown = boxes.messages;
        ASSERT_GE(shown.size(), 2u);
        for (const CRecordingMessageBox::Message& m : shown) {
            SCOPED_TRACE(m.text.Left(60).str());
            EXPECT_LT(m.text.GetLength(), int(CFindings::kShown * (CFindings::kLongestLine + 2) + 500));
            EXPECT_EQ(m.text.Find(megabyte.substr(0, 100).c_str()), -1) << "a line quoted whole";
        }
        const CString& many = shown[0].text.Find("Material Library File ") == 0 ? shown[0].text : shown[1].text;
        EXPECT_GE(many.Find("... and "), 0) << "the lines past the first are counted";
        struct Case {
            const char* what;
            CString text;
            unsigned type;
            bool scrolled;
            int press, answer;
        };
        const Case cases[] = {
            {"the material library's message", many, MB_OK | MB_ICONWARNING, true, IDOK, IDOK},
            {"a short question", "Save the study?", MB_YESNO | MB_ICONQUESTION, false, IDNO, IDNO},
            {"a long question", many + "\r\nGo on?", MB_YESNO | MB_ICONQUESTION, true, IDNO, IDNO},
            {"a path of 3000 characters", "File not found: /" + CString(std::string(3000, 'p').c_str()), MB_OK, true,
             IDOK, IDOK},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            pt::MessageBoxView view;
            pt::Later(300, [&] {
                view = pt::ReadMessageBox();
                if (c.scrolled && c.type == (MB_OK | MB_ICONWARNING)) ScreenShotOf("startup_message");
                EXPECT_TRUE(pt::PressMessageBoxButton(c.press));
            });
            EXPECT_EQ(platform::ShowMessageBox(c.text, c.type), c.answer);
            ASSERT_TRUE(view.open);
            EXPECT_GE(view.frame.left, view.screen.left);
            EXPECT_GE(view.frame.top, view.screen.top);
            EXPECT_LE(view.frame.right, view.screen.right);
            EXPECT_LE(view.frame.bottom, view.screen.bottom);
            EXPECT_TRUE(view.buttonsShown);
            EXPECT_EQ(view.scrolled, c.scrolled);
            CString whole = c.text;
            whole.Replace("\r\n", "\n");
            if (c.scrolled) { EXPECT_EQ(view.text.str(), whole.str()); }
        }
    });
}
