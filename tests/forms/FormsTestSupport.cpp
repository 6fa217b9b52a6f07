/*
 * Compiles form sources to files in a temporary folder and loads them into dialogs that a test can
 * run without a user. A source string becomes 16-bit words, then bytes on disk, and Load hands the
 * path to LoadForm. WhileOpen runs the form that Load left in m_form, so Load has to come first.
 */
#include "FormsTestSupport.h"
#include "GuiTestEnvironment.h"

#include "forms/ItemKinds.h"
#include "platform/Files.h"
#include "platform/qt/TestDriver.h"

#include <fstream>
#include <sstream>

CString WriteWords(const TempDir& dir, const std::string& name, const std::vector<int16_t>& words)
{
    std::vector<unsigned char> bytes = qfmc::ToBytes(words);
    dir.write(name, std::string(bytes.begin(), bytes.end()));
    return CString(dir.programPath() + name);
}

CString WriteForm(const TempDir& dir, const std::string& name, const std::string& source)
{
    qfmc::Result r = qfmc::CompileForm(source);
    EXPECT_TRUE(r.ok) << r.error.GetString();
    return WriteWords(dir, name, r.words);
}

std::string FixtureSource(const std::string& fileName)
{
    std::ifstream f(std::string(ORVA_SOURCE_DIR) + "/tests/forms/fixtures/" + fileName);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string AllItemsSource() { return FixtureSource("AllItems.qff"); }

std::string FormSource(const std::string& items, const std::string& header) { return header + "\n" + items + "\n"; }

void FormFixture::SetUp()
{
    platform::SetScreenSizeOverride(1920, 1080);
    RegisterFormItemKinds();
    m_boxes = std::make_unique<CRecordingMessageBox>();
}

void FormFixture::TearDown()
{
    if (m_ownForm) delete m_form;
    m_form = nullptr;
    platform::ProcessEvents();
    m_boxes.reset();
    platform::SetScreenSizeOverride(0, 0);
}

bool FormFixture::Load(const std::string& source, CxDialog* form)
{
    // m_ownForm covers whatever m_form holds, a form passed in included: one that the caller keeps
    // needs the flag cleared beforehand.
    if (m_ownForm) delete m_form;
    m_form = form ? form : new CxDialog;
    m_form->m_sFormPath = WriteForm(m_dir, "TEST_FORM.qfm", source);
    return m_form->LoadForm();
}

void FormFixture::WhileOpen(const std::function<void()>& act)
{
    // Queued before DoModal, which returns only once the form is closed. A failing ASSERT inside
    // act leaves only act, so EndDialog still runs.
    platform::test::Later(20, [this, act] {
        platform::ProcessEvents();
        act();
        m_form->EndDialog(IDCANCEL);
    });
    m_form->DoModal();
}

// The font library keeps a cache it never frees; the leak checker of sanitizer builds is told so.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
