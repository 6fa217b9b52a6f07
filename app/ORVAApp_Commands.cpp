// The three commands every form window's menu sends to the application (Help, Options, About), the speech
// options and the program's GUI start-up.
#include "ORVAApp.h"

#include "AppSettings.h"
#include "SingleCircuitStudy.h"
#include "common/ProgramUtilities.h"
#include "forms/Button.h"
#include "forms/Dialog.h"
#include "forms/ItemKinds.h"
#include "forms/Speech.h"
#include "forms/TextBox.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/qt/App.h"

namespace {

CORVAApp* g_pRunningApp = nullptr;
bool g_bAboutOpen = false;
CxDialog* g_pCommandForm = nullptr;  // the About or Options form while it runs

// Marks a command's form as the one running for the length of its modal loop.
class RunningForm {
public:
    explicit RunningForm(CxDialog* f) : m_previous(g_pCommandForm) { g_pCommandForm = f; }
    ~RunningForm() { g_pCommandForm = m_previous; }
    RunningForm(const RunningForm&) = delete;
    RunningForm& operator=(const RunningForm&) = delete;

private:
    CxDialog* m_previous;
};

BOOL RouteCommand(CDialog*, int id)
{
    CORVAApp* app = g_pRunningApp;
    if (!app) return FALSE;
    switch (id) {
    case ID_FORM_HELP: app->OnHelpManual(); return TRUE;
    case ID_FORM_OPTIONS: app->OnOptions(); return TRUE;
    case ID_FORM_ABOUT: app->OnAbout(); return TRUE;
    default: return FALSE;
    }
}

// A form of the application's own: the window's name and the program's title as caption, the title as
// program code, help id 0, no button repainting the whole form after its click.
bool LoadAppForm(CxDialog& form, const char* path, const char* name, void* userData,
                 std::vector<CxDialog::RequiredItems> required)
{
    form.m_sFormPath = g_sInstallRoot + path;
    form.m_vRequiredItems = std::move(required);
    form.m_sProgramCode = GetWindowTitle();
    form.m_sCaption = GetWindowTitle(name);
    form.m_iHelpId = 0;
    form.m_pUserData = userData;
    if (!form.LoadForm()) return false;
    for (CxButton* b : form.m_vButtons) b->m_bRedrawAfterClick = 0;
    return true;
}

const int kVoiceButtons[] = {0, 1, 2, -1};
const int kRateButtons[] = {3, 4, 5, -1};

int CheckedPosition(CxDialog* form, const int* ids)
{
    for (int k = 0; ids[k] >= 0; ++k)
        if (ids[k] < form->m_nButtons && form->m_vButtons[ids[k]]->m_iCheck) return k;
    return -1;
}

}  // namespace

CxDialog* GetOpenCommandForm() { return g_pCommandForm; }

void CORVAApp::Activate(CSingleCircuitStudy* study)
{
    g_pRunningApp = this;
    m_pStudy = study;
    m_pActive = std::make_shared<int>();
    CDialog::SetCommandRouter(RouteCommand);
}

void CORVAApp::Deactivate()
{
    if (g_pRunningApp == this) g_pRunningApp = nullptr;
    m_pStudy = nullptr;
    m_pActive.reset();
}

CString CORVAApp::ManualPath()
{
    return g_sInstallRoot + (g_bDevelopmentLayout ? "ORVA\\ORVA_Manual.pdf" : "ORVA_Manual.pdf");
}

void CORVAApp::OnHelpManual()
{
    const CString path = ManualPath();
    // A Help that shows nothing would look as if it had worked: when the manual cannot be shown, the status
    // line and a message say so, with the file's path as it is on the disk.
    const CString file(platform::ResolvePath(path).c_str());
    if (!platform::FileExists(path)) {
        Tell("Manual not found: " + file, "Manual not found: " + file);
        return;
    }
    // An opener slow to fail answers after Help has returned, when this run of the program may be over.
    const std::weak_ptr<int> active = m_pActive;
    auto late = [this, active, file](bool opened, const CString& why) {
        if (!opened && !active.expired()) TellManualNotOpened(file, why);
    };
    CString why;
    if (!platform::OpenDocument(path, &why, late)) TellManualNotOpened(file, why);
}

void CORVAApp::TellManualNotOpened(const CString& file, const CString& why)
{
    Tell("Manual could not be opened: " + file, "The manual " + file + " could not be opened" +
                                                    (why.IsEmpty() ? CString() : ": " + why) +
                                                    ".\r\nOpen the file with a PDF viewer.");
}

void CORVAApp::Tell(const CString& status, const CString& message)
{
    if (m_pStudy) m_pStudy->SetStatusText(status);
    AfxMessageBox(message, MB_OK | MB_ICONWARNING);
}

void CORVAApp::OnAbout()
{
    if (g_bAboutOpen) return;
    CxDialog form;
    if (!LoadAppForm(form, "Apps\\Orva\\ORVA_ABOUT.qfm", "About", this, {{kKindTextBox, 5}})) return;
    if (form.m_nTextBoxes > 4) {
        form.m_vTextBoxes[3]->m_sText = g_sVersion;
        form.m_vTextBoxes[4]->m_sText = g_sMakerYear;
    }
    g_bAboutOpen = true;
    {
        RunningForm running(&form);
        form.DoModal();
    }
    g_bAboutOpen = false;
}

void CORVAApp::OnOptions()
{
    const int voice = g_iSpeechVoice, rate = g_iSpeechRate;
    CxDialog form;
    if (!LoadAppForm(form, "Apps\\Orva\\ORVA_OPTIONS.qfm", "Options", this, {{kKindButton, 6}})) return;
    for (int k = 0; kVoiceButtons[k] >= 0; ++k)
        if (kVoiceButtons[k] < form.m_nButtons) form.m_vButtons[kVoiceButtons[k]]->m_pOnClick = OnSpeechVoiceChanged;
    form.SetRadioGroup(kVoiceButtons, g_iSpeechVoice);
    for (int k = 0; kRateButtons[k] >= 0; ++k)
        if (kRateButtons[k] < form.m_nButtons) form.m_vButtons[kRateButtons[k]]->m_pOnClick = OnSpeechRateChanged;
    form.SetRadioGroup(kRateButtons, g_iSpeechRate);
    INT_PTR result;
    {
        RunningForm running(&form);
        result = form.DoModal();
    }
    if (result != IDOK) {
        g_iSpeechVoice = voice;
        g_iSpeechRate = rate;
        ApplySpeechSettings();
    }
}

void ApplySpeechSettings()
{
    const SpeechChoice c = MapSpeechOptions(g_iSpeechVoice, g_iSpeechRate);
    if (!c.bApply || !g_cSpeech.m_pVoice) return;
    g_cSpeech.SetRate(c.iRate);
    g_cSpeech.SelectVoice(c.iVoice);
}

void OnSpeechVoiceChanged(CxDialog* form, void*)
{
    const int k = CheckedPosition(form, kVoiceButtons);
    if (k < 0) return;
    g_iSpeechVoice = k;
    ApplySpeechSettings();
    if (g_iSpeechVoice != 0) g_cSpeech.Speak(FormatString("This is Voice %d", g_iSpeechVoice).GetString(), TRUE);
}

void OnSpeechRateChanged(CxDialog* form, void*)
{
    const int k = CheckedPosition(form, kRateButtons);
    if (k < 0) return;
    g_iSpeechRate = k;
    ApplySpeechSettings();
    static const char* const kNames[3] = {"Slow", "Normal", "Fast fast fast!"};
    if (g_iSpeechVoice != 0) g_cSpeech.Speak(kNames[k], TRUE);
}

int RunProgram(const CString& programPath, const std::function<void(CSingleCircuitStudy&)>& onOpen)
{
    platform::InitGui();
    RegisterFormItemKinds();  // plots, tables, grids and views load with the program's forms
    CORVAApp app;
    app.m_pfnCreateVoice = [](const SpeechStart& s) {
        // The voice index and rate go in before the voice is made: making it needs the index.
        g_cSpeech.SetOptions(s.iVoice, s.iRate);
        g_cSpeech.m_sText = s.sGreeting;
        g_cSpeech.Create();
    };
    app.m_pfnShowMainWindow = [&app, &onOpen](CSingleCircuitStudy& study) {
        app.Activate(&study);
        if (onOpen) onOpen(study);
        study.ShowMainWindow();
        app.Deactivate();
    };
    return app.InitInstance(programPath);
}
