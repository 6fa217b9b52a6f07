// The program on a staged installation tree (a copy of the build's dist folder), with a recording speech
// service and message boxes, run with the main window open while a test's actions drive it.
#pragma once

#include "TempDir.h"
#include "app/AppSettings.h"
#include "app/MainWindow.h"
#include "app/ORVAApp.h"
#include "app/SingleCircuitStudy.h"
#include "app/WindowPlacement.h"
#include "common/ProgramUtilities.h"
#include "forms/Button.h"
#include "forms/Dialog.h"
#include "forms/DrawBox.h"
#include "forms/EditBox.h"
#include "forms/Pinax.h"
#include "forms/Speech.h"
#include "forms/TextBox.h"
#include "libraries/ConductorLib.h"
#include "libraries/Conduit.h"
#include "libraries/Material.h"
#include "platform/MessageBox.h"
#include "platform/qt/App.h"
#include "platform/qt/TestDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pt = platform::test;

// With ORVA_SCREENSHOT_DIR set, saves the window there as name.png.
inline void Shot(CxDialog& form, const char* name)
{
    const char* dir = std::getenv("ORVA_SCREENSHOT_DIR");
    if (!dir) return;
    platform::ProcessEvents(100);
    CImage image;
    if (pt::GrabWindow(&form, image)) image.Save(CString(dir) + "/" + name + ".png");
}

// What keeps a window's texts from being read whole on a laptop's screen, one message each: a text of a
// control or one the form draws itself that does not fit its box, a table's heading wider than its
// column, a check or radio mark cut by a control lower than it, a font whose cell is under 11 pixels (the
// main window's smallest is 13).
inline std::vector<std::string> LegibilityFaults(CxDialog& form)
{
    std::vector<std::string> faults;
    auto clipped = [&](const CString& text) { faults.push_back("clipped \"" + text.str() + '"'); };
    for (const CString& text : pt::ClippedTexts(&form)) clipped(text);
    CDC* dc = form.GetDC();
    for (CxStatBox* b : form.m_vStatBoxes)
        if (b->m_bVisible && !b->m_sText.IsEmpty() && !b->TextFits(dc)) clipped(b->m_sText);
    for (CxTextBox* b : form.m_vTextBoxes)
        if (b->m_bVisible && !b->m_sText.IsEmpty() && !b->TextFits(dc)) clipped(b->m_sText);
    form.ReleaseDC(dc);
    for (CxPinax* t : form.m_vPinaxes)
        if (t->m_bVisible && t->m_bHasData)
            for (const CString& heading : t->CutHeaders()) faults.push_back("heading cut \"" + heading.str() + '"');
    for (const CString& caption : pt::CutMarks(&form))
        faults.push_back("the mark of \"" + caption.str() + "\" shows cut");
    constexpr int kReadable = 11;
    auto small = [&](bool shown, int height, const CString& text) {
        if (shown && !text.IsEmpty() && height < kReadable)
            faults.push_back("too small to read, " + std::to_string(height) + ": " + text.str());
    };
    for (CxButton* b : form.m_vButtons) small(b->m_bVisible != 0, b->m_iFontHeight, b->m_sCaption);
    for (CxEditBox* e : form.m_vEditBoxes) small(e->m_bVisible != 0, e->m_iFontHeight, "an edit");
    for (CxStatBox* b : form.m_vStatBoxes) small(b->m_bVisible != 0, b->m_iFontHeight, b->m_sText);
    for (CxTextBox* b : form.m_vTextBoxes) small(b->m_bVisible != 0, b->m_iFontHeight, b->m_sText);
    return faults;
}

// What a window beside the main window must leave in sight, each named: the drawing, the result with the
// currents and the buttons that run it, the status line, the ground conductor's Reset, the title and menu
// bar, and the middle third of the unit radios and display check boxes (a window over their sides leaves
// them to be read and clicked). Listed here, not taken from the program's placement, so that a part the
// program stops keeping clear is seen.
inline std::vector<std::pair<std::string, RECT>> MustStayInSight(CxDialog& main)
{
    using namespace mainwin;
    std::vector<std::pair<std::string, RECT>> parts;
    parts.push_back({"the drawing", ItemOnScreen(main, *main.m_vDrawBoxes[0])});
    const std::pair<const char*, int> texts[] = {
        {"the result's title", kTextResultTitle},
        {"the result", kTextResult},
        {"the result's unit", kTextResultUnit},
        {"the phase current", kTextPhaseCurrent},
        {"the conduit current", kTextConduitCurrent},
        {"the ground current", kTextGroundCurrent},
        {"the status line", kTextStatus},
    };
    for (const auto& [name, id] : texts) parts.push_back({name, ItemOnScreen(main, *main.m_vTextBoxes[id])});
    const std::pair<const char*, int> buttons[] = {
        {"Run", kButtonRun},
        {"Impedance Table", kButtonImpedanceTable},
        {"Impedance Plot", kButtonImpedancePlot},
        {"Reset", kButtonResetGround},
    };
    for (const auto& [name, id] : buttons) parts.push_back({name, ItemOnScreen(main, *main.m_vButtons[id])});
    const std::pair<const char*, int> marks[] = {
        {"Metric", kButtonMetric},          {"English", kButtonEnglish}, {"Field colour map", kButtonFieldMap},
        {"Contour lines", kButtonContours}, {"Mesh", kButtonMesh},
    };
    for (const auto& [name, id] : marks) {
        const RECT r = ItemOnScreen(main, *main.m_vButtons[id]);
        const int third = (r.right - r.left) / 3;
        parts.push_back({name, RECT{r.left + third, r.top, r.right - third, r.bottom}});
    }
    RECT frame;
    main.GetWindowRect(&frame);
    POINT client{0, 0};
    main.ClientToScreen(&client);
    parts.push_back({"the title and menu bar", RECT{frame.left, frame.top, frame.right, client.y}});
    return parts;
}

// What the speech service was asked.
struct SpeechLog {
    std::vector<std::string> calls;
};

class RecordingVoice : public ISpeechBackend {
public:
    explicit RecordingVoice(SpeechLog* log) : m_log(log) {}
    bool Initialise() override
    {
        m_log->calls.push_back("create");
        return true;
    }
    int VoiceCount() override { return 2; }
    bool SetVoice(int i) override
    {
        m_log->calls.push_back("voice " + std::to_string(i));
        return true;
    }
    bool SetRate(int r) override
    {
        m_log->calls.push_back("rate " + std::to_string(r));
        return true;
    }
    bool Speak(const std::string& t, bool) override
    {
        m_log->calls.push_back("say " + t);
        return true;
    }

private:
    SpeechLog* m_log;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::InitGui();
        platform::SetScreenSizeOverride(1600, 1000);
        g_iUnitSystem = 1;
        g_dBaseFrequency = 60;
        g_iSpeechVoice = 1;
        g_iSpeechRate = 1;
        namespace fs = std::filesystem;
        fs::copy(fs::path(ORVA_DIST_DIR) / "APPS", fs::path(tree.path()) / "APPS", fs::copy_options::recursive);
        fs::copy_file(fs::path(ORVA_DIST_DIR) / "ORVA_Manual.pdf", fs::path(tree.path()) / "ORVA_Manual.pdf");
        std::error_code ec;
        fs::remove(fs::path(tree.path()) / "APPS/ORVA/SingleCircuitConfig.ORVA", ec);
        g_cSpeech.Reset();
        g_cSpeech.SetOptions(-1, 0);
        g_cSpeech.SetBackendFactory([this] { return std::make_unique<RecordingVoice>(&speech); });
        platform::SetOpenDocumentHook([this](const CString& p) {
            opened.push_back(p);
            return true;
        });
        boxes.onMessage = [this](const CRecordingMessageBox::Message& m) {
            for (const CString& fragment : expectedBoxes)
                if (m.text.Find(fragment) >= 0) return;
            ADD_FAILURE() << "Unexpected message box: " << m.text.str();
        };
        pt::WatchForStrayDialogs(3000,
                                 [](const CString& text) { ADD_FAILURE() << "Unexpected dialog: " << text.str(); });
    }
    void TearDown() override
    {
        pt::WatchForStrayDialogs(0, nullptr);
        platform::SetOpenDocumentHook(nullptr);
        g_cSpeech.Reset();
        g_cSpeech.SetOptions(-1, 0);
        g_cSpeech.SetBackendFactory(CreateEspeakBackend);
        g_cConduitLib.Clear();
        g_cMaterialLib.Clear();
        g_cConductorLib.ClearTypes();
        g_cConductorLib.ClearSubstitutions();
        g_iUnitSystem = 1;
        g_iSpeechVoice = 1;
        g_iSpeechRate = 1;
        g_sInstallRoot.Empty();
        platform::SetScreenSizeOverride(0, 0);
    }

    CString ProgramPath() const { return CString(tree.programPath() + "orva"); }
    void WriteConfig(const std::string& text) { tree.write("APPS/ORVA/SingleCircuitConfig.ORVA", text); }
    std::string ReadConfig() const { return tree.read("APPS/ORVA/SingleCircuitConfig.ORVA"); }

    // Starts the program; the actions run inside the main window's loop once it has painted, and the
    // window is closed through its close box afterwards (unless the actions closed it).
    void Run(std::function<void(CSingleCircuitStudy&, CxDialog&)> actions) { RunAt(ProgramPath(), actions); }
    // The same for the program at another path of the tree.
    void RunAt(const CString& programPath, std::function<void(CSingleCircuitStudy&, CxDialog&)> actions)
    {
        RunProgram(programPath, [&](CSingleCircuitStudy& study) {
            pt::Later(30, [&] {
                platform::ProcessEvents(50);
                CxDialog* form = study.m_pMainWindow;
                ASSERT_NE(form, nullptr);
                actions(study, *form);
                if (study.m_pMainWindow && study.m_pMainWindow->m_hWnd) pt::CloseBox(study.m_pMainWindow);
            });
        });
    }

    static CString Edit(CxDialog& f, int id) { return f.m_vEditBoxes[id]->GetWindowText(); }
    static CString Text(CxDialog& f, int id) { return f.m_vTextBoxes[id]->m_sText; }
    // Replaces an edit's text as a user would: select all, type.
    static void Type(CxDialog& f, int id, const CString& text)
    {
        CxEditBox* e = f.m_vEditBoxes[id];
        e->SetFocus();
        pt::KeyPress(e, VK_END);
        for (int i = e->GetWindowText().GetLength(); i > 0; --i) pt::KeyPress(e, VK_BACK);
        pt::TypeText(e, text);
    }

    // Selects an edit's whole text and types over it, so that no text on the way but the typed one's
    // beginnings is in the edit.
    static void TypeOver(CxDialog& f, int id, const CString& text)
    {
        CxEditBox* e = f.m_vEditBoxes[id];
        e->SetFocus();
        e->SetSel(0, -1);
        if (text.IsEmpty())
            pt::KeyPress(e, VK_BACK);
        else
            pt::TypeText(e, text);
    }

    // A message box whose text holds one of these fragments is one the test expects; any other fails it.
    void ExpectBox(const CString& fragment) { expectedBoxes.push_back(fragment); }

    TempDir tree;
    SpeechLog speech;
    std::vector<CString> opened;
    CRecordingMessageBox boxes;
    std::vector<CString> expectedBoxes;
};
