// The conductor-size editors and the material selection, run modally under the offscreen platform and
// driven through real input events: what OK and Cancel leave in the size, the compute buttons, the control
// rules and the shipped forms' items.
#include "LibraryFixture.h"
#include "common/ProgramSettings.h"
#include "forms/Button.h"
#include "forms/Dialog.h"
#include "forms/DrawBox.h"
#include "forms/EditBox.h"
#include "forms/ItemKinds.h"
#include "forms/Pinax.h"
#include "forms/Speech.h"
#include "forms/TextBox.h"
#include "libraries/ConductorEditor.h"
#include "libraries/ConductorSelect.h"
#include "libraries/ConductorSize.h"
#include "libraries/ConductorType.h"
#include "numerics/Constants.h"
#include "platform/qt/App.h"
#include "platform/qt/TestDriver.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace pt = platform::test;

// Speech backend that accepts every call and appends each spoken text to a vector it does not own,
// so a test can compare phrases instead of hearing them. The vector has to outlive any Speak call.
struct SpeechLog : ISpeechBackend {
    std::vector<std::string>* said;
    explicit SpeechLog(std::vector<std::string>* s) : said(s) {}
    bool Initialise() override { return true; }
    int VoiceCount() override { return 1; }
    bool SetVoice(int) override { return true; }
    bool SetRate(int) override { return true; }
    bool Speak(const std::string& t, bool) override
    {
        said->push_back(t);
        return true;
    }
};

// Every stored value of a size, numbers as their bits, so that "unchanged" means bit for bit.
std::vector<std::string> Snapshot(const CConductorSize& s)
{
    // Values are pushed in a fixed order, so two snapshots of the same kind compare position by
    // position. A field added to a size class needs a line here, or the tests that compare
    // snapshots will not notice changes to it.
    std::vector<std::string> v;
    auto num = [&v](double d) {
        // std::to_string on the double itself would round to six decimals, and 1.23e-9 would read
        // the same as 0. The integer made of the eight bytes differs as soon as a single bit does.
        uint64_t b;
        std::memcpy(&b, &d, 8);
        v.push_back(std::to_string(b));
    };
    auto cnt = [&v](int i) { v.push_back("i" + std::to_string(i)); };
    v.push_back(s.m_sName.GetString());
    v.push_back(s.m_sMainMaterial.GetString());
    v.push_back(s.m_sCoreMaterial.GetString());
    // The material pointers are compared as well as the names: putting the name back but leaving
    // the pointer on another material counts as a change.
    v.push_back(std::to_string(reinterpret_cast<uintptr_t>(s.m_pMainMaterial)));
    v.push_back(std::to_string(reinterpret_cast<uintptr_t>(s.m_pCoreMaterial)));
    cnt(s.m_iGauge);
    cnt(s.m_bUserProp);
    for (double d : {s.m_dMainArea, s.m_dCoreArea, s.m_dRdc, s.m_dRac, s.m_dXL, s.m_dXC, s.m_dGMR, s.m_dAmpacity,
                     s.m_dWeight, s.m_dStressStrain, s.m_dBreakingForce})
        num(d);
    // These are separate ifs, not an else chain, so a size that passes more than one cast adds
    // every block that applies to it.
    if (auto* t = dynamic_cast<const CConductorSize_Strn*>(&s)) {
        cnt(t->m_bCompacted), cnt(t->m_nMainStrands), cnt(t->m_nCoreStrands);
        for (double d : {t->m_dDiameter, t->m_dMainStrandDia, t->m_dCoreStrandDia}) num(d);
    }
    if (auto* t = dynamic_cast<const CConductorSize_Bmtl*>(&s)) num(t->m_dCladThickness);
    if (auto* t = dynamic_cast<const CConductorSize_Opgw*>(&s)) {
        cnt(t->m_bCompacted), cnt(t->m_nMainStrands), cnt(t->m_nCoreStrands), cnt(t->m_nTubes);
        for (double d : {t->m_dDiameter, t->m_dMainStrandDia, t->m_dCoreStrandDia, t->m_dTubeDia,
                         t->m_dCoreCladThickness, t->m_dTubeWallThickness})
            num(d);
    }
    if (auto* t = dynamic_cast<const CConductorSize_Pipe*>(&s)) num(t->m_dDiameter), num(t->m_dWallThickness);
    if (auto* t = dynamic_cast<const CConductorSize_Ncyl*>(&s)) {
        // All section dimensions are taken whatever the shape, so a change to one that the current
        // shape does not use shows up too.
        cnt(t->m_iShape);
        for (double d : t->m_dSectionDim) num(d);
    }
    return v;
}

// Gives each test a copy of the shipped forms under the fixture's root, a set of basic materials,
// fixed unit and frequency settings and a message box that records. Tests build sizes with Make
// and drive their editors through RunEditor, Type and Press; item numbers are indexes into the
// open form's vectors.
class EditorTest : public LibraryFixture {
protected:
    EditorTest() : type(&g_cConductorLib)
    {
        // Set before the GUI starts, so form layout and the pixel positions of simulated clicks do
        // not depend on the screen of the machine running the test.
        platform::SetScreenSizeOverride(1600, 1000);
        platform::InitGui();
        RegisterFormItemKinds();
        // After the GUI is up, whose own message boxes would otherwise take the place of the recording.
        recorder = std::make_unique<CRecordingMessageBox>();
        fs::path to = fs::path(root.path()) / "APPS" / "ZUR";
        fs::create_directories(to);
        // The forms are copied rather than used in place because a test may delete one. Without an
        // overwrite option copy_file throws if the target exists, so the folder must not hold
        // these forms yet.
        for (const auto& e : fs::directory_iterator(fs::path(ORVA_DIST_DIR) / "APPS" / "ZUR"))
            if (e.path().extension() == ".qfm") fs::copy_file(e.path(), to / e.path().filename());
        LoadMaterials(kBasicMaterials);
        type.m_sName = "TESTTYPE";
        // Four settings of different types share one vector of doubles. The destructor reads them
        // back by index, so the order here and there must stay the same.
        saved = {double(g_iUnitSystem), double(g_iLengthUnit), g_dBaseFrequency, double(g_iSpeechVoice)};
        g_iUnitSystem = 0;
        g_iLengthUnit = 0;
        // AC resistance and reactances are stored at 60 Hz, so with this base the editor needs no
        // frequency conversion. Tests that want one set 50 themselves.
        g_dBaseFrequency = 60;
        g_iSpeechVoice = 0;
        // The zoom is library-wide state that survives an editor, so each test starts from 1.0;
        // the wheel test computes its expected values from that.
        g_cConductorLib.m_dZoom = 1.0;
    }
    ~EditorTest() override
    {
        g_iUnitSystem = static_cast<int>(saved[0]);
        g_iLengthUnit = static_cast<int>(saved[1]);
        g_dBaseFrequency = saved[2];
        g_iSpeechVoice = static_cast<int>(saved[3]);
        g_cSpeech.Reset();
        g_cSpeech.SetBackendFactory(nullptr);
        // Events still queued are handled while the recorder is in place, so a message box raised
        // by one of them is recorded instead of waiting for a user.
        platform::ProcessEvents();
        recorder.reset();
        platform::SetScreenSizeOverride(0, 0);
    }

    // A size of each kind with awkward values (many digits, one tiny), its materials found.
    CConductorSize* Make(int kind)
    {
        CConductorSize* s = type.CreateSize(kind);
        made.emplace_back(s);  // not added to the type: the fixture owns it
        s->m_sName = "2/0";
        s->m_sMainMaterial = "ALUMINUM_CON";
        // The pipe and ncyl kinds get no core: their core material name is empty here and their
        // core area below is 0.
        s->m_sCoreMaterial = kind == CConductorSize::kPipe || kind == CConductorSize::kNcyl ? "" : "STEEL_CON";
        s->m_pMainMaterial = FindMaterial(s->m_sMainMaterial);
        s->m_pCoreMaterial = FindMaterial(s->m_sCoreMaterial);
        s->m_dMainArea = 0.000403123456789;
        // Depends on the order of the kind enumerators: those up to kOpgw get a core area, the
        // later ones 0.
        s->m_dCoreArea = kind <= CConductorSize::kOpgw ? 6.5432109876e-5 : 0;
        s->m_dRdc = 7.1234567891e-5;
        s->m_dRac = 7.3456789012e-5;
        s->m_dXL = 2.3456789012e-4;
        s->m_dXC = 1.2345678901e8;
        s->m_dGMR = 0.0112345678901;
        s->m_dAmpacity = 812.345678901;
        s->m_dWeight = 1.23456789012;
        s->m_dStressStrain = 3.3333333333;
        s->m_dBreakingForce = 123456.789012;
        if (auto* t = dynamic_cast<CConductorSize_Strn*>(s)) {
            t->m_nMainStrands = 26, t->m_nCoreStrands = 7;
            // The tiny core strand diameter is 1.23e-6 once shown in mm. An editor that read its
            // own rounded text back would lose it, which the bit comparison then catches.
            t->m_dDiameter = 0.0286123456789, t->m_dMainStrandDia = 0.00444123456, t->m_dCoreStrandDia = 1.23e-9;
        }
        if (auto* t = dynamic_cast<CConductorSize_Bmtl*>(s)) t->m_dCladThickness = 0.000123456789;
        if (auto* t = dynamic_cast<CConductorSize_Opgw*>(s)) {
            t->m_nMainStrands = 12, t->m_nCoreStrands = 1, t->m_nTubes = 2;
            t->m_dDiameter = 0.0186123456, t->m_dMainStrandDia = 0.003123456, t->m_dCoreStrandDia = 0.0031,
            t->m_dTubeDia = 0.0033333333, t->m_dTubeWallThickness = 0.0002222222, t->m_dCoreCladThickness = 0.0001111;
        }
        if (auto* t = dynamic_cast<CConductorSize_Pipe*>(s))
            t->m_dDiameter = 0.0603123456, t->m_dWallThickness = 0.0039123456;
        if (auto* t = dynamic_cast<CConductorSize_Ncyl*>(s)) {
            // Shape 2 is the I-section, which uses all four dimensions; the compute test solves
            // for each of them in turn.
            t->m_iShape = 2;
            t->m_dSectionDim[0] = 0.1012345678, t->m_dSectionDim[1] = 0.2012345678;
            t->m_dSectionDim[2] = 0.0061234567, t->m_dSectionDim[3] = 0.0091234567;
        }
        return s;
    }

    // Runs the size's editor; act runs inside its modal loop with the open form.
    bool RunEditor(CConductorSize* s, const std::function<void(CxDialog&)>& act)
    {
        pt::Later(30, [act] {
            CxDialog* f = GetOpenEditorForm();
            // An ASSERT inside a lambda leaves just the lambda, not the test. It records the
            // failure and keeps act from using a null form.
            ASSERT_NE(f, nullptr);
            act(*f);
        });
        return s->Edit();
    }
    static void Type(CxDialog& f, int edit, const char* text)
    {
        // The old text is cleared first, so the typed keys replace it instead of adding to it. An
        // empty text therefore leaves the edit empty.
        CxEditBox* e = f.m_vEditBoxes[edit];
        e->SetWindowText("");
        pt::TypeText(e, text);
    }
    // Push buttons, check boxes, radio buttons, OK and Cancel all sit in the same vector, so one
    // index reaches any of them.
    static void Press(CxDialog& f, int button) { pt::Click(f.m_vButtons[button]); }
    static CString Text(CxDialog& f, int box) { return f.m_vTextBoxes[box]->m_sText; }

    // Declared before made, so the sizes are destroyed before the type that created them.
    CConductorType type;
    std::vector<double> saved;
    // Held by pointer because its lifetime is narrower than the fixture's: it starts after the GUI
    // is up and ends in the destructor body, before the screen override is lifted.
    std::unique_ptr<CRecordingMessageBox> recorder;
    std::vector<std::unique_ptr<CConductorSize>> made;
};

const int kKinds[] = {CConductorSize::kStrn, CConductorSize::kBmtl, CConductorSize::kOpgw, CConductorSize::kPipe,
                      CConductorSize::kNcyl};

// Loads each form without running it and checks that every item number the editor uses exists and
// has the expected style. Editing a form file so that items are renumbered fails here, not in the
// middle of an editor.
TEST_F(EditorTest, EveryShippedFormHoldsTheItemsItsEditorUses)
{
    for (int kind : kKinds) {
        EditorFormItems items = GetEditorFormItems(kind);
        CxDialog f;
        f.m_sFormPath = g_sInstallRoot + items.file;
        ASSERT_TRUE(f.LoadForm()) << items.file.GetString();
        const char* file = items.file.GetString();
        for (int id : items.edits) EXPECT_LT(id, f.m_nEditBoxes) << file << " edit " << id;
        for (int id : items.textBoxes) EXPECT_LT(id, f.m_nTextBoxes) << file << " text box " << id;
        // Returns -1 for a number past the last button, so a form with too few buttons fails the
        // comparison instead of reading beyond the vector.
        auto style = [&](int id) { return id < f.m_nButtons ? f.m_vButtons[id]->m_iStyle : -1; };
        for (int id : items.buttons) EXPECT_EQ(style(id), 0) << file << " push button " << id;
        for (int id : items.checkBoxes) EXPECT_EQ(style(id), 1) << file << " check box " << id;
        for (size_t k = 0; k < items.radios.size(); ++k) {
            // Style 2 opens a radio group and 3 continues it. Most kinds have one group, while
            // ncyl has a second that starts at its third radio: its styles run 2, 3, 2, 3 and so
            // on.
            bool first = k == 0 || (kind == CConductorSize::kNcyl && k == 2);
            EXPECT_EQ(style(items.radios[k]), first ? 2 : 3) << file << " radio " << items.radios[k];
        }
        EXPECT_EQ(style(items.ok), 4) << file;
        EXPECT_EQ(style(items.cancel), 5) << file;
        EXPECT_EQ(f.m_nDrawBoxes, 1) << file;
        // A group number that no item carries would make a show or hide rule do nothing without
        // any error, so each must match at least one item.
        for (int g : items.groups) {
            bool any = false;
            for (CxObject* o : f.m_vItems) any |= o->m_iGroup == g;
            EXPECT_TRUE(any) << file << " group " << g;
        }
    }
    CxDialog m;
    m.m_sFormPath = g_sInstallRoot + "APPS\\ZUR\\MATERIAL_LIB_SELECTION_FORM.QFM";
    ASSERT_TRUE(m.LoadForm());
    ASSERT_FALSE(m.m_vPinaxes.empty());
    ASSERT_GE(m.m_nButtons, 2);
    EXPECT_EQ(m.m_vButtons[0]->m_iStyle, 4);
    EXPECT_EQ(m.m_vButtons[1]->m_iStyle, 5);
    EXPECT_TRUE(recorder->messages.empty());
}

// At 50 Hz or in the other unit system the displayed numbers are converted and rounded. Bitwise
// equality holds only if OK leaves alone the edits that nobody touched.
TEST_F(EditorTest, OkWithoutChangeKeepsEveryNumberBitForBit)
{
    for (double base : {60.0, 50.0}) {
        g_dBaseFrequency = base;
        for (int units : {0, 1}) {
            g_iUnitSystem = units;
            for (int kind : kKinds) {
                CConductorSize* s = Make(kind);
                auto before = Snapshot(*s);
                EditorFormItems items = GetEditorFormItems(kind);
                // The compacted box is pressed an even number of times, so its flag ends where it
                // began; the snapshot compares that flag too.
                bool ok = RunEditor(s, [&items](CxDialog& f) {
                    // The compacted box reads the whole form back twice: untouched edits give the stored values.
                    if (items.checkBoxes.size() > 1) Press(f, items.checkBoxes[0]), Press(f, items.checkBoxes[0]);
                    Press(f, items.ok);
                });
                EXPECT_TRUE(ok);
                EXPECT_EQ(Snapshot(*s), before) << "kind " << kind << " at " << base << " Hz, units " << units;
            }
        }
    }
}

// Everything typed, chosen and computed goes back on Cancel, the close box and Reset: names, materials,
// counts, flags, the shape and every number.
TEST_F(EditorTest, CancelAndResetRestoreEveryField)
{
    // One kind with the edits to fill and the buttons to press, in that order. Both lists are item
    // numbers of that kind's own form, so they do not carry over between kinds.
    struct Case {
        int kind;
        std::vector<int> edits;
        std::vector<int> buttons;
    };
    const Case cases[] = {
        {CConductorSize::kStrn, {1, 2, 4, 7, 8, 12, 13, 14, 15}, {3, 4, 8, 13, 16, 18, 15, 26}},
        {CConductorSize::kBmtl, {1, 2, 6, 7, 10, 13, 14, 16, 17}, {4, 10, 15, 18, 20, 17, 28}},
        {CConductorSize::kOpgw, {1, 6, 10, 12, 15, 16, 17, 19}, {4, 10, 3, 16, 14, 24}},
        {CConductorSize::kPipe, {1, 2, 6, 7, 9, 10}, {3, 9, 11, 17, 14}},
        {CConductorSize::kNcyl, {1, 3, 4, 5, 12}, {4, 6, 10, 16, 21, 3}},
    };
    for (const Case& c : cases) {
        // 0 ends with Cancel, 1 with the close box, and 2 with Reset followed by OK.
        for (int ending : {0, 1, 2}) {
            CConductorSize* s = Make(c.kind);
            auto before = Snapshot(*s);
            EditorFormItems items = GetEditorFormItems(c.kind);
            std::vector<std::string> afterReset;
            bool ok = RunEditor(s, [&](CxDialog& f) {
                Type(f, 0, "other name");
                // A plain whole number is accepted both by edits that hold a count and by those
                // that hold a measure, so one text serves them all.
                for (int e : c.edits) Type(f, e, "3");
                for (int b : c.buttons) Press(f, b);
                s->m_sMainMaterial = "COPPER_CON";  // as a choice in the material form leaves it
                s->m_pMainMaterial = FindMaterial("COPPER_CON");
                if (ending == 2) {
                    // The number of the Reset button on each kind's form.
                    Press(f, c.kind == CConductorSize::kStrn   ? 21
                             : c.kind == CConductorSize::kBmtl ? 22
                             : c.kind == CConductorSize::kOpgw ? 19
                             : c.kind == CConductorSize::kPipe ? 18
                                                               : 22);
                    // Taken while the form is still open, to show that Reset itself restores the
                    // size. The OK that follows must then not write the earlier typed text back.
                    afterReset = Snapshot(*s);
                    Press(f, items.ok);
                } else if (ending == 1) {
                    pt::CloseBox(&f);
                } else {
                    Press(f, items.cancel);
                }
            });
            EXPECT_EQ(ok, ending == 2) << "kind " << c.kind << " ending " << ending;
            if (ending == 2) { EXPECT_EQ(afterReset, before) << "reset, kind " << c.kind; }
            EXPECT_EQ(Snapshot(*s), before) << "kind " << c.kind << " ending " << ending;
        }
    }
}

TEST_F(EditorTest, OkStoresWhatWasTypedNotTheDisplayedRounding)
{
    CConductorSize_Strn* s = static_cast<CConductorSize_Strn*>(Make(CConductorSize::kStrn));
    // Set before the editor opens, so the two typed impedances below are taken as 50 Hz values.
    g_dBaseFrequency = 50;
    ASSERT_TRUE(RunEditor(s, [](CxDialog& f) {
        Type(f, 0, " acsr 26,7 ");
        Type(f, 1, "28.6");
        Type(f, 12, "905.25");       // no change callback: read at OK
        Type(f, 8, "0.0612345678");  // AC resistance at 50 Hz
        Type(f, 10, "0.2");          // XL at 50 Hz
        Press(f, 24);
    }));
    // The name is trimmed, put in upper case, and its inner space and comma become underscores.
    EXPECT_EQ(s->m_sName, "ACSR_26_7");
    // Compared exactly, so the editor must divide the typed number by the unit factor. Multiplying
    // by 0.001 could differ in the last bit.
    EXPECT_EQ(s->m_dDiameter, 28.6 / 1000);
    EXPECT_EQ(s->m_dAmpacity, 905.25);
    // The stored AC resistance is the 60 Hz value. Moving from the DC value 50/60 of the way
    // towards it must give back the typed figure, which is per km while the size stores per metre.
    EXPECT_DOUBLE_EQ(s->m_dRdc + (s->m_dRac - s->m_dRdc) * 50 / 60, 0.0612345678 / 1000);
    // Reactance is proportional to frequency: 0.2 Ohm/km at 50 Hz is 0.24 at 60 Hz, stored as
    // 2.4e-4 Ohm/m.
    EXPECT_DOUBLE_EQ(s->m_dXL, 0.2 / (1000 * 50.0 / 60));
}

// Typed text that is no usable number leaves the stored value and marks the edit; an empty edit is 0.
TEST_F(EditorTest, UnusableTypedValuesLeaveTheStoredValue)
{
    // The C library's number parsing accepts "nan" and "inf", turns "1e999" into infinity and
    // stops at the letters of "12abc", so a successful parse alone is not enough to accept a text.
    const struct {
        const char* text;
        bool keeps;
    } cases[] = {
        {"abc", true}, {"-5", true}, {"nan", true}, {"inf", true}, {"1e999", true}, {"12abc", true}, {"", false},
    };
    for (const auto& c : cases) {
        CConductorSize_Strn* s = static_cast<CConductorSize_Strn*>(Make(CConductorSize::kStrn));
        double d = s->m_dDiameter;
        int highlighted = -1;
        ASSERT_TRUE(RunEditor(s, [&](CxDialog& f) {
            Type(f, 1, c.text);
            // Read inside the modal loop, while the form is still open. The start value -1 would
            // show that this line was not reached.
            highlighted = f.m_vEditBoxes[1]->m_bHighlight;
            Type(f, 0, "");  // an empty name is refused as well
            Press(f, 24);
        }));
        // A refused edit does not stop OK: the editor still returns true, and the field keeps its
        // earlier value.
        EXPECT_EQ(s->m_dDiameter, c.keeps ? d : 0.0) << c.text;
        if (c.keeps) { EXPECT_EQ(highlighted, 1) << c.text; }
        EXPECT_EQ(s->m_sName, "2/0");
    }
}

// A compute button, the model check and the plot do not run while an edit holds no usable value: the
// message names the field as the form labels it, with its text, and the size is left as it was.
TEST_F(EditorTest, ComputationsStopOnARefusedValueWithItsFieldNamed)
{
    // Each text fails for its own reason: letters, a decimal comma, a sign, a fraction where a
    // count is needed, and hexadecimal, which the C library would read as 1.
    const struct {
        int edit;
        const char* typed;
        const char* message;
    } cases[] = {
        {1, "abc", "Overall diameter: \"abc\" is not a number"},
        {1, "28,6", "Overall diameter: \"28,6\" is not a number"},
        {1, "-5", "Overall diameter: \"-5\" must not be negative"},
        {4, "7.5", "Main strands: \"7.5\" is not a count"},
        {8, "0x1", "AC resistance: \"0x1\" is not a number"},
    };
    for (const auto& c : cases)
        for (int button : {4, 19, 17}) {  // main area, check, plot
            SCOPED_TRACE(testing::Message() << c.typed << " button " << button);
            CConductorSize* s = Make(CConductorSize::kStrn);
            const std::vector<std::string> before = Snapshot(*s);
            // The plot must not open; should it, it is closed so that the test fails instead of waiting.
            auto waiting = std::make_shared<bool>(true);
            // The timer can fire after this round has ended, when another editor may be open. It
            // therefore shares ownership of the flag, and once that is false it does nothing.
            pt::Later(1500, [waiting] {
                if (CDialog* open = pt::ModalForm(); *waiting && open && open != GetOpenEditorForm()) {
                    ADD_FAILURE() << "the plot opened";
                    pt::CloseBox(open);
                }
            });
            ASSERT_FALSE(RunEditor(s, [&](CxDialog& f) {
                Type(f, c.edit, c.typed);
                // Cleared after typing, so the message found below must come from the button press
                // and not from the edit.
                recorder->Clear();
                Press(f, button);
                EXPECT_EQ(f.m_vEditBoxes[c.edit]->m_bHighlight, 1);
                Press(f, 25);  // cancel
            }));
            *waiting = false;
            EXPECT_TRUE(recorder->Contains(c.message));
            EXPECT_EQ(Snapshot(*s), before);
        }
}

TEST_F(EditorTest, ComputeButtons)
{
    std::vector<std::string> said;
    // Set before Create so that speech runs on the recording backend. The factory holds a
    // reference to the local vector.
    g_cSpeech.SetBackendFactory([&said] { return std::make_unique<SpeechLog>(&said); });
    g_cSpeech.Reset();
    g_cSpeech.SetOptions(1, 1);
    g_cSpeech.Create();
    g_iSpeechVoice = 1;

    // GMR and diameter from a reactance of 0: nothing stored, said so.
    CConductorSize_Bmtl* b = static_cast<CConductorSize_Bmtl*>(Make(CConductorSize::kBmtl));
    // With both reactances 0 there is nothing to derive a GMR or a diameter from, so buttons 3 and
    // 0 must each refuse.
    b->m_dXL = 0, b->m_dXC = 0;
    double gmr = b->m_dGMR, dia = b->m_dDiameter;
    ASSERT_TRUE(RunEditor(b, [](CxDialog& f) { Press(f, 3), Press(f, 0), Press(f, 26); }));
    EXPECT_EQ(b->m_dGMR, gmr);
    EXPECT_EQ(b->m_dDiameter, dia);
    // Empty texts handed to the backend are dropped, so the comparison covers just the phrases,
    // one for each refused button.
    said.erase(std::remove(said.begin(), said.end(), std::string()), said.end());
    EXPECT_EQ(said, (std::vector<std::string>{"Insufficient Data!", "Insufficient Data!"}));

    // Tube: outer diameter from area and wall.
    CConductorSize_Pipe* p = static_cast<CConductorSize_Pipe*>(Make(CConductorSize::kPipe));
    p->m_dMainArea = 0.0001, p->m_dWallThickness = 0.002;
    ASSERT_TRUE(RunEditor(p, [](CxDialog& f) { Press(f, 9), Press(f, 19); }));
    // A tube's area is pi * (D - t) * t, so D = A / (pi * t) + t. With A = 0.0001 and t = 0.002
    // that is about 0.0179.
    EXPECT_NEAR(p->m_dDiameter, 0.0001 / (kPi * 0.002) + 0.002, 1e-12);

    // Strip whose outline is twice the stored area: the width halves. I-section: every dimension solved
    // gives the stored area.
    CConductorSize_Ncyl* n = static_cast<CConductorSize_Ncyl*>(Make(CConductorSize::kNcyl));
    // 0.1 by 0.02 gives 0.002, twice the stored 0.001. With the thickness kept, the width has to
    // become 0.05.
    n->m_iShape = 0, n->m_dSectionDim[0] = 0.1, n->m_dSectionDim[1] = 0.02, n->m_dMainArea = 0.001;
    ASSERT_TRUE(RunEditor(n, [](CxDialog& f) { Press(f, 4), Press(f, 23); }));
    EXPECT_DOUBLE_EQ(n->m_dSectionDim[0], 0.05);
    for (int button : {4, 5, 6, 7}) {
        CConductorSize_Ncyl* i = static_cast<CConductorSize_Ncyl*>(Make(CConductorSize::kNcyl));
        // The stored area is set 10 % below what the dimensions give, so a button that changed
        // nothing would miss the tolerance by far. Each button gets a new size, since a solved one
        // would already match.
        i->m_dMainArea = 0.9 * i->ComputeMainArea();
        ASSERT_TRUE(RunEditor(i, [button](CxDialog& f) { Press(f, button), Press(f, 23); }));
        EXPECT_NEAR(i->ComputeMainArea(), i->m_dMainArea, 1e-12) << "button " << button;
    }
}

TEST_F(EditorTest, ControlRulesFollowTheCountsAndTheShape)
{
    g_bDevelopmentLayout = 0;
    CConductorSize_Strn* s = static_cast<CConductorSize_Strn*>(Make(CConductorSize::kStrn));
    std::vector<int> seen;
    // The first item of a group stands for the whole group. -1 means that no item carries the
    // number, which matches neither expected state.
    auto visible = [](CxDialog& f, int group) {
        for (CxObject* o : f.m_vItems)
            if (o->m_iGroup == group) return o->m_bVisible;
        return -1;
    };
    EXPECT_FALSE(RunEditor(s, [&](CxDialog& f) {
        seen.push_back(visible(f, 2));
        seen.push_back(visible(f, 4));
        seen.push_back(f.m_vEditBoxes[3]->m_bEditEnabled);
        // The rules must react to the typing itself, before any button is pressed. Groups 2 and 4
        // and edit 3 read 0, 1, 1 before; afterwards these and edit 6 all read 0.
        Type(f, 13, "0");
        seen.push_back(visible(f, 2));
        seen.push_back(visible(f, 4));
        seen.push_back(f.m_vEditBoxes[3]->m_bEditEnabled);
        seen.push_back(f.m_vEditBoxes[6]->m_bEditEnabled);
        Press(f, 25);
    }));
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 1, 0, 0, 0, 0}));

    CConductorSize_Ncyl* n = static_cast<CConductorSize_Ncyl*>(Make(CConductorSize::kNcyl));
    n->m_iShape = 0;
    seen.clear();
    ASSERT_TRUE(RunEditor(n, [&](CxDialog& f) {
        seen.push_back(visible(f, 3));
        // Radio 18 selects shape 2 and shows group 3; radio 16 hides it again. The last press of
        // 18 is there so that OK has a changed shape to store.
        Press(f, 18);
        seen.push_back(visible(f, 3));
        Press(f, 16);
        seen.push_back(visible(f, 3));
        Press(f, 18);
        Press(f, 23);
    }));
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(n->m_iShape, 2);
}

TEST_F(EditorTest, ChoosingAMaterialKeepsTypedInput)
{
    CConductorSize_Bmtl* b = static_cast<CConductorSize_Bmtl*>(Make(CConductorSize::kBmtl));
    CString chosen;
    ASSERT_TRUE(RunEditor(b, [&](CxDialog& f) {
        Type(f, 6, "777");  // ampacity: no change callback
        Type(f, 15, "99");  // breaking force, kN
        // Queued before the press that opens the material form: that press does not return until
        // the nested modal loop ends, so nothing after it could operate the form.
        pt::Later(40, [&] {
            CxDialog* m = GetOpenMaterialSelectionForm();
            ASSERT_NE(m, nullptr);
            CxPinax* t = m->m_vPinaxes[0];
            // Preselected: the size's own main material.
            chosen = t->m_vCell[t->m_iSelRow1 * t->m_nColumns];
            // Both ends of the selection are moved, so that exactly the first row is selected.
            t->m_iSelRow1 = t->m_iSelRow2 = 0;
            pt::Click(m->m_vButtons[0]);
        });
        Press(f, 24);
        // Choosing a material must not refill the edits from the size, which does not yet hold the
        // typed ampacity.
        EXPECT_EQ(std::atof(f.m_vEditBoxes[6]->GetWindowText().GetString()), 777);
        Press(f, 26);
    }));
    EXPECT_EQ(chosen, "ALUMINUM_CON");
    EXPECT_EQ(b->m_dAmpacity, 777);
    EXPECT_EQ(b->m_dBreakingForce, 99000);
    // The form's rows follow this list, so the first row chosen above must be its first entry,
    // both by name and by pointer.
    std::vector<CMaterial*> list = ListSelectableMaterials(true);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(b->m_sMainMaterial, list[0]->m_sName);
    EXPECT_EQ(b->m_pMainMaterial, list[0]);
}

TEST_F(EditorTest, MaterialListsFilterAndSort)
{
    // ZINC conducts and AIR has zero conductivity, so they fall into different lists. NOPERM gives
    // no permeability and must appear in neither, although it conducts.
    LoadMaterials(std::string(kBasicMaterials) +
                  "MATERIAL ZINC\n{\n\tCLASS A\n\tCONDUCTIVITY 1.6e7\n\tPERMITTIVITY 1\n\tPERMEABILITY 1\n}\n"
                  "MATERIAL AIR\n{\n\tCONDUCTIVITY 0\n\tPERMITTIVITY 1\n\tPERMEABILITY 1\n}\n"
                  "MATERIAL NOPERM\n{\n\tCONDUCTIVITY 1e7\n\tPERMITTIVITY 1\n}\n");
    auto names = [](bool conducting) {
        std::vector<std::string> v;
        for (CMaterial* m : ListSelectableMaterials(conducting)) v.push_back(m->m_sName.GetString());
        return v;
    };
    EXPECT_EQ(names(true), (std::vector<std::string>{"ALUMINUM_CON", "COPPER_CON", "STEEL_CON", "ZINC"}));
    EXPECT_EQ(names(false), (std::vector<std::string>{"AIR", "PVC"}));
    // Cancel, and OK on the preselected row.
    for (bool ok : {false, true}) {
        CString name = "PVC";
        pt::Later(30, [ok] {
            CxDialog* m = GetOpenMaterialSelectionForm();
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->m_vPinaxes[0]->m_nColumns, 5);
            pt::Click(m->m_vButtons[ok ? 0 : 1]);
        });
        // On Cancel the name is left alone; on OK it comes from the preselected row. That it is
        // PVC both times shows that the form opened on the current material.
        EXPECT_EQ(SelectInsulatingMaterial(name), ok);
        EXPECT_EQ(name, "PVC");
    }
}

TEST_F(EditorTest, UnitFactorsAndLabels)
{
    g_dBaseFrequency = 50;
    // Each factor turns a stored SI value into the displayed one. The length unit picks mile or
    // kilofoot for impedances in system 1. At 50 Hz a series reactance shrinks by 50/60 while a
    // capacitive one grows by 60/50.
    const struct {
        int system, lengthUnit, unit;
        double factor;
        const char* label;
    } cases[] = {
        {0, 0, kUnitLength, 1000, "mm"},
        {1, 1, kUnitArea, 1973525.2413899847, "kcm"},
        {0, 0, kUnitResistance, 1000, "Ohms/km"},
        {1, 1, kUnitResistance, 304.8, "Ohms/kf"},
        {1, 0, kUnitResistance, 1609.344, "Ohms/mile"},
        {1, 0, kUnitReactance, 1609.344 * 50 / 60, "Ohms/mile"},
        {0, 0, kUnitCapacitive, 1e-9 * 60 / 50, "MegaOhm.km"},
        {1, 0, kUnitWeightPerKm, 671.968975139576, "lb/kf"},
        {1, 1, kUnitWeightPerM, 0.6719689751395759, "lb/f"},
        {1, 1, kUnitForce, 0.00022480894300016998, "klb"},
        {1, 1, kUnitGMR, 3.28083989501312, "feet"},
        {0, 0, kUnitNone, 1, ""},
    };
    for (const auto& c : cases) {
        g_iUnitSystem = c.system, g_iLengthUnit = c.lengthUnit;
        double f;
        CString label;
        GetEditorUnit(c.unit, f, label);
        EXPECT_DOUBLE_EQ(f, c.factor) << c.label;
        EXPECT_EQ(label, c.label);
    }
}

TEST_F(EditorTest, NoteModelValuesAndZoom)
{
    g_dBaseFrequency = 50;
    CConductorSize* s = Make(CConductorSize::kStrn);
    CString note, model;
    std::vector<double> zooms;
    EXPECT_FALSE(RunEditor(s, [&](CxDialog& f) {
        note = Text(f, 0);
        model = Text(f, 8);
        // Real wheel events over the middle of the drawing. Each notch of 120 multiplies the zoom
        // by 1.1, and 1.1 to the fifth power is 1.61051.
        for (int k = 0; k < 5; ++k)
            pt::Wheel(&f, (f.m_vDrawBoxes[0]->m_rcPixel.left + f.m_vDrawBoxes[0]->m_rcPixel.right) / 2,
                      (f.m_vDrawBoxes[0]->m_rcPixel.top + f.m_vDrawBoxes[0]->m_rcPixel.bottom) / 2, 120);
        zooms.push_back(g_cConductorLib.m_dZoom);
        // The handler is called directly, with far more notches than needed: unlimited, the zoom
        // would pass 28, so the result shows the upper limit of 5.
        for (int k = 0; k < 30; ++k) OnEditorDrawBoxWheel(nullptr, &f, s, 0, 120, 0, 0);
        zooms.push_back(g_cConductorLib.m_dZoom);
        // The wheel delta travels as 16 unsigned bits, so -120 arrives as 65416 and the handler
        // must read it as signed. Thirty notches down from 5 would give about 0.29, which the
        // lower limit holds at 0.5.
        for (int k = 0; k < 30; ++k) OnEditorDrawBoxWheel(nullptr, &f, s, 0, static_cast<unsigned short>(-120), 0, 0);
        zooms.push_back(g_cConductorLib.m_dZoom);
        Press(f, 25);
    }));
    EXPECT_EQ(note, "* AC Resistance and Reactances at 50.0 Hz. All Impedances at 25.0 ^0^C");
    // The model's AC resistance stands at the base frequency, as the stored one beside it.
    double rdc = s->ComputeModelRdc(), rac = s->ComputeModelRac(60);
    ASSERT_GT(rac, 0);
    // The model value is read back from displayed text, so the tolerance allows for its rounding:
    // a thousandth of the AC resistance in Ohm/km.
    EXPECT_NEAR(std::atof(model.GetString()), (rdc + (rac - rdc) * 50 / 60) * 1000, 1e-3 * rac * 1000);
    ASSERT_EQ(zooms.size(), 3u);
    EXPECT_NEAR(zooms[0], 1.61051, 1e-9);
    EXPECT_DOUBLE_EQ(zooms[1], 5.0);
    EXPECT_DOUBLE_EQ(zooms[2], 0.5);
}

TEST_F(EditorTest, AFormThatCannotBeLoadedLeavesTheSizeAndReturnsFalse)
{
    fs::remove(fs::path(root.path()) / "APPS" / "ZUR" / "Conductor_Pipe_Edit.qfm");
    CConductorSize* s = Make(CConductorSize::kPipe);
    auto before = Snapshot(*s);
    // Edit is called directly because no form opens; the action queued by RunEditor would find
    // none and record a failure.
    EXPECT_FALSE(s->Edit());
    EXPECT_EQ(Snapshot(*s), before);
    EXPECT_EQ(recorder->messages.size(), 1u);
}

}  // namespace

namespace {

// Each editor and the material selection as a user sees them, for a person to look at:
// ORVA_EDITOR_SCREENSHOTS names a folder for the PNG files (run under Xvfb). The stranded editor shows a
// shipped copper size; the other kinds, which the shipped library does not hold, the test's sizes.
TEST_F(EditorTest, Screenshots)
{
    const char* folder = std::getenv("ORVA_EDITOR_SCREENSHOTS");
    if (!folder) GTEST_SKIP() << "set ORVA_EDITOR_SCREENSHOTS to a folder";
    // Drops the constructor's fixed 1600 by 1000 for the pictures.
    platform::SetScreenSizeOverride(0, 0);
    fs::path data = fs::path(root.path()) / "APPS" / "ZUR" / "DataLib";
    for (const auto& e : fs::directory_iterator(fs::path(ORVA_SOURCE_DIR) / "data" / "DataLib"))
        if (e.is_regular_file())
            fs::copy_file(e.path(), data / e.path().filename(), fs::copy_options::overwrite_existing);
    LoadMaterialLibrary();
    LoadConductorLibrary();
    CConductorType* copper = g_cConductorLib.FindType("COPPER");
    ASSERT_NE(copper, nullptr);
    auto grab = [folder](CxDialog* f, const char* name) {
        CImage img;
        EXPECT_TRUE(pt::GrabWindow(f, img) && img.Save((std::string(folder) + "/" + name + ".png").c_str()));
    };
    // Indexed by the kind's value, not by its place in kKinds, so the order must follow the
    // enumerators.
    const char* names[] = {"strn", "bmtl", "opgw", "pipe", "ncyl"};
    for (int kind : kKinds) {
        // The stranded size belongs to the loaded library and the others to the fixture. Every
        // editor here is cancelled, so the library's size keeps its values.
        CConductorSize* s = kind == CConductorSize::kStrn ? copper->FindSize("4/0") : Make(kind);
        ASSERT_NE(s, nullptr);
        if (kind == CConductorSize::kNcyl) static_cast<CConductorSize_Ncyl*>(s)->m_dMainArea *= 0.9;
        RunEditor(s, [&](CxDialog& f) {
            // A second delay lets the form finish drawing before the picture is taken. The form
            // can be captured by reference because it stays open until this action presses Cancel.
            pt::Later(300, [&f, &grab, name = names[kind], cancel = GetEditorFormItems(kind).cancel] {
                grab(&f, name);
                if (std::string(name) == "bmtl") {
                    // The picture of the material form and its Cancel are queued before button 24
                    // is clicked, since that click blocks until the nested form closes.
                    pt::Later(300, [&grab] {
                        grab(GetOpenMaterialSelectionForm(), "material");
                        pt::Click(GetOpenMaterialSelectionForm()->m_vButtons[1]);
                    });
                    pt::Click(f.m_vButtons[24]);
                }
                pt::Click(f.m_vButtons[cancel]);
            });
        });
    }
    // The library is global, so the types loaded for the pictures are removed before another test
    // uses it.
    g_cConductorLib.ClearTypes();
}

}  // namespace
