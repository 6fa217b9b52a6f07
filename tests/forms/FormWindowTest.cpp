// The form window driven as a user would: clicks, typing, radio groups, drop-downs, closing styles, modal
// loops inside modal loops, modeless forms beside them, self-closing forms, keys and the mouse.
#include "FormsTestSupport.h"
#include "forms/Button.h"
#include "forms/DrawBox.h"
#include "forms/EditBox.h"
#include "forms/ListBox.h"
#include "forms/Speech.h"
#include "forms/TextBox.h"
#include "platform/qt/TestDriver.h"

#include <functional>

namespace pt = platform::test;

namespace {
// What the callbacks saw.
struct Events {
    int clicks = 0;
    int closes = 0;
    // Starts at -1, so a test can tell "no close callback ran" from a cancel (0) or an OK (1).
    int lastOk = -1;
    int destroyed = 0;
    int timer = 0;
    std::vector<CString> edits;
    // Gets one entry for an edit announcement that arrives while the form still has
    // m_bInitializing set; tests look at the number of entries, not at the values.
    std::vector<int> editDuringInit;
    int comboChanges = 0;
    // Optional per-test action run inside the callback, with the form that sent it. It may open a
    // sub-form or finish the sending form.
    std::function<void(CxDialog*)> onClick;
    std::function<void(CxDialog*, int)> onClose;
};
// The cast holds because tests store an Events pointer in m_pUserData; a form given another kind
// of user data must not use the callbacks below.
Events* E(void* u) { return static_cast<Events*>(u); }
void OnClick(CxDialog* f, void* u)
{
    E(u)->clicks++;
    // Counting comes first, so the action sees a count that includes this click. The test for a
    // set function is needed because calling an empty std::function throws.
    if (E(u)->onClick) E(u)->onClick(f);
}
void OnClose(CxDialog* f, void* u, int ok)
{
    E(u)->closes++;
    // The result is stored before the action runs, so onClose can change the form, for example set
    // m_bKeepOpen, without affecting what was recorded.
    E(u)->lastOk = ok;
    if (E(u)->onClose) E(u)->onClose(f, ok);
}
void OnDestroy(CxDialog*, void* u) { E(u)->destroyed++; }
void OnTimer(CxDialog*, void* u) { E(u)->timer++; }
void OnComboChange(CxDialog*, void* u) { E(u)->comboChanges++; }

// A form that tells when it is deleted.
class TrackedForm : public CxDialog {
public:
    // The flag belongs to the test and must outlive the form, since the destructor writes through
    // the pointer. It lets a test ask whether the form is gone without touching freed memory.
    explicit TrackedForm(bool* deleted) : m_deleted(deleted) {}
    ~TrackedForm() override { *m_deleted = true; }
    bool* m_deleted;
};
}  // namespace

class FormWindowTest : public FormFixture {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, as Load and m_form come from the fixture.
        FormFixture::SetUp();
        ASSERT_TRUE(Load(AllItemsSource()));
        m_form->m_pUserData = &ev;
        // In this form the tests use button 0 as a plain push button, 1 as a check button, 2 with
        // 3 and 4 with 5 as radio groups, 6 as OK and 7 as Cancel. Changing the order of the items
        // would break the indexes used throughout.
        for (CxButton* b : m_form->m_vButtons) b->m_pOnClick = OnClick;
        m_form->m_pOnClose = OnClose;
    }
    // Opens a modal form and runs the actions inside its loop; returns the DoModal result.
    INT_PTR RunModal(CxDialog* form, std::function<void()> actions)
    {
        // The actions are queued before DoModal because DoModal does not return until the form
        // closes; they then run inside its loop. They must therefore end by closing the form, or
        // queue something that does. The queued lambda holds its own copy of the function, while
        // variables captured by reference stay alive because the caller is waiting in DoModal.
        pt::Later(20, [actions] { actions(); });
        return form->DoModal();
    }
    // GoogleTest builds a new fixture object for each test, so the counts start from zero every
    // time.
    Events ev;
};

TEST_F(FormWindowTest, OkReadsBackEverythingTheUserChanged)
{
    // Presets go into the members before the form opens, and the windows take them over. Button 2
    // starts as the marked one of its radio pair.
    m_form->m_vEditBoxes[0]->m_sText = "12.5";
    m_form->m_vButtons[1]->m_iCheck = 1;
    m_form->m_vButtons[2]->m_iCheck = 1;
    m_form->m_vListBoxes[0]->FillDemo();
    INT_PTR r = RunModal(m_form, [&] {
        pt::TypeText(m_form->m_vEditBoxes[0], " kV");
        // Button 1 was preset to 1, so this click clears it; the click on button 3 moves the radio
        // mark away from button 2. These two clicks make up the count of 2 checked at the end.
        pt::Click(m_form->m_vButtons[1]);
        pt::Click(m_form->m_vButtons[3]);
        pt::SelectEntry(m_form->m_vListBoxes[0], 4);
        pt::Click(m_form->m_vButtons[6]);  // OK style
    });
    EXPECT_EQ(r, IDOK);
    EXPECT_EQ(m_form->m_vEditBoxes[0]->m_sText, "12.5 kV");
    EXPECT_EQ(m_form->m_vButtons[1]->m_iCheck, 0);
    EXPECT_EQ(m_form->m_vButtons[2]->m_iCheck, 0);
    EXPECT_EQ(m_form->m_vButtons[3]->m_iCheck, 1);
    EXPECT_EQ(m_form->m_vListBoxes[0]->m_iSelection, 4);
    EXPECT_EQ(ev.closes, 1);
    EXPECT_EQ(ev.lastOk, 1);
    EXPECT_EQ(ev.clicks, 2);  // the OK-style button closes without its click callback
}

TEST_F(FormWindowTest, CancelStyleAndCloseBoxCancel)
{
    m_form->m_vEditBoxes[0]->m_sText = "preset";
    EXPECT_EQ(RunModal(m_form,
                       [&] {
                           pt::TypeText(m_form->m_vEditBoxes[0], "x");
                           pt::Click(m_form->m_vButtons[7]);
                       }),
              IDCANCEL);
    EXPECT_EQ(ev.lastOk, 0);
    // Every button reads the values back before it acts, Cancel style included.
    EXPECT_EQ(m_form->m_vEditBoxes[0]->m_sText, "presetx");
    // The same form object is opened a second time, this time ended by the close box. The close
    // count of 2 is one for each run.
    EXPECT_EQ(RunModal(m_form, [&] { pt::CloseBox(m_form); }), IDCANCEL);
    EXPECT_EQ(ev.closes, 2);
    EXPECT_EQ(ev.lastOk, 0);
}

TEST_F(FormWindowTest, ClickCallbacksNeedUserDataButValuesAreReadAnyway)
{
    // Without user data the click callback is not called, yet the click on button 1 still changes
    // m_iCheck and the click on button 0 still sets m_iLastButton.
    m_form->m_pUserData = nullptr;
    Events local;
    RunModal(m_form, [&] {
        pt::Click(m_form->m_vButtons[1]);
        pt::Click(m_form->m_vButtons[0]);
        EXPECT_EQ(m_form->m_vButtons[1]->m_iCheck, 1);
        EXPECT_EQ(m_form->m_iLastButton, 0);
        // From here the callbacks have somewhere to write. Of the clicks in this test only the
        // next one is counted: the two before had no user data, and the OK style closes without a
        // click callback.
        m_form->m_pUserData = &local;
        pt::Click(m_form->m_vButtons[0]);
        pt::Click(m_form->m_vButtons[6]);
    });
    EXPECT_EQ(ev.clicks, 0);
    EXPECT_EQ(local.clicks, 1);
}

TEST_F(FormWindowTest, EditChangeNotificationsFromUserAndProgram)
{
    // The lambda captures nothing, so it converts to the plain function pointer the edit stores.
    // Whichever edit sends the notification, the text recorded is that of edit 0.
    auto onChange = [](CxDialog* f, void* u) {
        E(u)->edits.push_back(f->m_vEditBoxes[0]->m_sText);
        if (f->m_bInitializing) E(u)->editDuringInit.push_back(1);
    };
    for (CxEditBox* e : m_form->m_vEditBoxes) e->m_pOnChange = onChange;
    m_form->m_vEditBoxes[0]->m_sText = "a";
    RunModal(m_form, [&] {
        // Notifications received before the actions started, so the later checks can count from
        // there: 2 after opening, 3 after the typed "b", 4 after the repeated SetWindowText, and
        // still 4 after the multi-line one.
        size_t created = ev.edits.size();
        // Single-line edits announce their first text while the windows are made; the multi-line one not.
        EXPECT_EQ(created, 2u);
        EXPECT_EQ(ev.editDuringInit.size(), 2u);
        pt::TypeText(m_form->m_vEditBoxes[0], "b");
        ASSERT_EQ(ev.edits.size(), created + 1);
        EXPECT_EQ(ev.edits.back(), "ab");
        m_form->m_vEditBoxes[0]->SetWindowText("ab");  // program-set, unchanged: still announced
        EXPECT_EQ(ev.edits.size(), created + 2);
        m_form->m_vEditBoxes[1]->SetWindowText("line 1\r\nline 2");  // multi-line: not announced
        EXPECT_EQ(ev.edits.size(), created + 2);
        pt::TypeText(m_form->m_vEditBoxes[2], "abcdefg");  // upper case, at most five characters
        EXPECT_EQ(m_form->m_vEditBoxes[2]->GetWindowText(), "ABCDE");
        pt::Click(m_form->m_vButtons[6]);
    });
    // The text set by the program in the multi-line edit comes back through the read-back on OK,
    // with its line break still as \r\n.
    EXPECT_EQ(m_form->m_vEditBoxes[1]->m_sText, "line 1\r\nline 2");
}

TEST_F(FormWindowTest, MultiLineEditsKeepTheirCharacterLimitAndUpperCase)
{
    // Six characters, a line break counting two; what is typed beyond them is refused, with the field named
    // by its label.
    ASSERT_TRUE(
        Load(FormSource("static id=0 box=0,0,100,120 text=\"Notes:\"\n"
                        "edit id=0 box=110,0,300,120 lines=3 maxchars=6 upper=1 vscroll=1\n"
                        "edit id=1 box=110,130,300,250 lines=3 maxchars=0\n"
                        "button id=0 box=0,260,100,300 style=4 caption=\"OK\"")));
    RunModal(m_form, [&] {
        pt::TypeText(m_form->m_vEditBoxes[0], "abcdefgh");
        // Pending events are processed before the refusal messages are counted.
        platform::ProcessEvents(20);
        EXPECT_EQ(m_form->m_vEditBoxes[0]->GetWindowText(), "ABCDEF");
        // Eight letters against a limit of six: A to F fit, G and H are refused one by one, each
        // with its own message. The message shows the letter after the change to upper case.
        EXPECT_EQ(m_boxes->messages.size(), 2u);
        const char* refused[] = {"Notes: \"G\" does not fit: the field takes at most 6 characters",
                                 "Notes: \"H\" does not fit: the field takes at most 6 characters"};
        // The second bound keeps the loop inside the message list when fewer messages arrived, so
        // a wrong count shows up as a failed check and not as a read past the end.
        for (size_t i = 0; i < 2 && i < m_boxes->messages.size(); ++i) EXPECT_EQ(m_boxes->messages[i].text, refused[i]);
        // Two digits, a break counting two and two more digits make exactly six, so the field is
        // full and x, y and z are refused. That adds three messages to the first two, giving the 5
        // checked below.
        m_form->m_vEditBoxes[0]->SetWindowText("12\r\n34");
        pt::TypeText(m_form->m_vEditBoxes[0], "xyz");
        EXPECT_EQ(m_form->m_vEditBoxes[0]->GetWindowText(), "12\r\n34");
        // A maxchars of 0 means no limit, so the thirteen characters go in and no message is
        // added.
        pt::TypeText(m_form->m_vEditBoxes[1], "no limit here");
        EXPECT_EQ(m_form->m_vEditBoxes[1]->GetWindowText(), "no limit here");
        platform::ProcessEvents(20);
        EXPECT_EQ(m_boxes->messages.size(), 5u);
        pt::Click(m_form->m_vButtons[0]);
    });
}

// The character limit binds typing only: a longer text the program sets stays whole; the user may
// shorten it, but types nothing into it while it is longer than the limit. What is typed or pasted is
// taken whole or not at all: a paste that does not fit is refused, the text kept as it was.
TEST_F(FormWindowTest, CharacterLimitsBindTypingNotTheProgramsText)
{
    ASSERT_TRUE(
        Load(FormSource("edit id=0 box=0,0,300,40 maxchars=6\n"
                        "edit id=1 box=0,50,300,170 lines=3 maxchars=6\n"
                        "button id=0 box=0,260,100,300 style=4 caption=\"OK\"")));
    m_form->m_vEditBoxes[0]->m_sText = "1234567890";  // shown when the window is made
    RunModal(m_form, [&] {
        // Edit 0 is single-line and got its long text through m_sText before its window existed;
        // edit 1 is multi-line and gets it through SetWindowText while open. Both ways must leave
        // the ten characters whole.
        for (int id : {0, 1}) {
            SCOPED_TRACE(id);
            CxEditBox* e = m_form->m_vEditBoxes[id];
            // This form has no label beside the edits, so the name is set by hand; the refusal
            // message starts with it.
            e->m_sFieldName = "Name";
            if (id == 1) e->SetWindowText("1234567890");
            EXPECT_EQ(e->GetWindowText(), "1234567890");
            e->SetFocus();
            e->SetSel(10, 10);
            pt::TypeText(e, "x");
            EXPECT_EQ(e->GetWindowText(), "1234567890");
            // Backspace takes the text from ten characters to nine, which is still over six, so
            // the following "x" is refused as well.
            pt::KeyPress(e, VK_BACK);
            pt::TypeText(e, "x");
            EXPECT_EQ(e->GetWindowText(), "123456789");
            // With the whole text selected, the first letter replaces all nine characters. The
            // length is then 1, the letters up to f fit, and g and h are refused.
            e->SetSel(0, -1);
            pt::TypeText(e, "abcdefgh");
            EXPECT_EQ(e->GetWindowText(), "abcdef");

            // Events are processed before the list is cleared, so that messages from the refused
            // keys above do not arrive later and spoil the count for the paste.
            platform::ProcessEvents(20);
            m_boxes->Clear();
            e->SetSel(0, -1);
            pt::TypeText(e, "abc");
            // "abc" plus five pasted characters would make eight, so the paste is refused as a
            // whole with one message. It is not cut down to "def".
            EXPECT_TRUE(platform::SetClipboardText("defgh"));
            pt::PressKey('V', MK_CONTROL);
            platform::ProcessEvents(20);
            EXPECT_EQ(e->GetWindowText(), "abc");
            EXPECT_EQ(m_boxes->messages.size(), 1u);
            EXPECT_TRUE(m_boxes->Contains("Name: \"defgh\" does not fit: the field takes at most 6 characters"));
            // Three characters after "abc" make exactly six, which fits. The message count stays
            // at 1 because an accepted paste reports nothing.
            EXPECT_TRUE(platform::SetClipboardText("def"));
            pt::PressKey('V', MK_CONTROL);
            platform::ProcessEvents(20);
            EXPECT_EQ(e->GetWindowText(), "abcdef");
            EXPECT_EQ(m_boxes->messages.size(), 1u);
        }
        pt::Click(m_form->m_vButtons[0]);
    });
}

TEST_F(FormWindowTest, RadioGroupsFollowCreationOrder)
{
    // One button is marked in each of the two groups, 2 with 3 and 4 with 5, so a click that
    // reached over into the other group would be noticed.
    m_form->m_vButtons[2]->m_iCheck = 1;
    m_form->m_vButtons[4]->m_iCheck = 1;
    RunModal(m_form, [&] {
        pt::Click(m_form->m_vButtons[3]);
        // The checks read the m_iCheck members, so the state of the windows is brought into them
        // first.
        m_form->UpdateValues();
        EXPECT_EQ(m_form->m_vButtons[2]->m_iCheck, 0);
        EXPECT_EQ(m_form->m_vButtons[3]->m_iCheck, 1);
        EXPECT_EQ(m_form->m_vButtons[4]->m_iCheck, 1);  // the second group is untouched
        pt::Click(m_form->m_vButtons[5]);
        m_form->UpdateValues();
        EXPECT_EQ(m_form->m_vButtons[3]->m_iCheck, 1);
        EXPECT_EQ(m_form->m_vButtons[4]->m_iCheck, 0);
        // The list of button ids ends with -1. The second argument of SetRadioGroup is a position
        // in this list and not a button id: position 0 marks button 2.
        const int ids[] = {2, 3, -1};
        m_form->SetRadioGroup(ids, 0);
        EXPECT_EQ(m_form->m_vButtons[2]->GetCheck(), 1);
        EXPECT_EQ(m_form->m_vButtons[3]->GetCheck(), 0);
        // This list has positions 0 to 2 and crosses the border between the two groups, so the
        // buttons cleared are those in the list, whatever group they were made in.
        const int three[] = {2, 3, 4, -1};
        m_form->SetRadioGroup(three, 3);  // past the list: all cleared
        for (int i : {2, 3, 4}) EXPECT_EQ(m_form->m_vButtons[i]->GetCheck(), 0);
        pt::Click(m_form->m_vButtons[7]);
    });
}

TEST_F(FormWindowTest, DropDownChangesReachTheCallbackWithoutReadingTheSelection)
{
    m_form->m_vListBoxes[0]->m_vEntries = {"EMT", "IMC", "RMC"};
    m_form->m_vListBoxes[0]->m_iSelection = 1;
    m_form->m_vListBoxes[0]->m_pOnChange = OnComboChange;
    RunModal(m_form, [&] {
        // The window text of the drop-down carries a leading space that the entry itself does not
        // have. Code comparing the two has to allow for it.
        EXPECT_EQ(m_form->m_vListBoxes[0]->GetWindowText(), " IMC");
        m_form->m_vListBoxes[0]->SetCurSel(0);  // the program's own change is not announced
        EXPECT_EQ(ev.comboChanges, 0);
        // The user's choice calls the callback at once, but m_iSelection keeps the opener's 1
        // until values are read back. The click on OK does that and turns it into 2.
        pt::SelectEntry(m_form->m_vListBoxes[0], 2);
        EXPECT_EQ(ev.comboChanges, 1);
        EXPECT_EQ(m_form->m_vListBoxes[0]->m_iSelection, 1);
        pt::Click(m_form->m_vButtons[6]);
    });
    EXPECT_EQ(m_form->m_vListBoxes[0]->m_iSelection, 2);
}

TEST_F(FormWindowTest, KeepOpenStopsTheTimerAllTheSame)
{
    m_form->m_iTimerPeriod = 5;
    m_form->m_pOnTimer = OnTimer;
    // The close callback runs before the form decides whether to go, so setting the flag here is
    // early enough to keep it open.
    ev.onClose = [](CxDialog* f, int) { f->m_bKeepOpen = 1; };
    bool stillOpen = false;
    int ticks = 0;
    RunModal(m_form, [&] {
        pt::Click(m_form->m_vButtons[6]);
        stillOpen = m_form->m_hWnd != nullptr && m_form->IsModal();
        // An id of -1 marks the form as having no running timer, even though the form itself
        // stayed open.
        EXPECT_EQ(m_form->m_iTimerId, -1);
        ticks = ev.timer;
        // The wait gives a timer that was still running the chance to tick. This second action
        // runs after the outer lambda has returned; what it captures belongs to the test body,
        // which is still inside RunModal.
        pt::Later(40, [&] {
            EXPECT_EQ(ev.timer, ticks);
            // Both the flag and the callback that sets it have to go, or the second OK would be
            // kept open again and DoModal would not return.
            m_form->m_bKeepOpen = 0;
            ev.onClose = nullptr;
            pt::Click(m_form->m_vButtons[6]);
        });
    });
    EXPECT_TRUE(stillOpen);
    // Both OK clicks reach the close callback, the one that was kept open included.
    EXPECT_EQ(ev.closes, 2);
}

TEST_F(FormWindowTest, BusyFormRefusesToClose)
{
    RunModal(m_form, [&] {
        // A busy form turns down all three ways tried here: the OK button, Finish and the close
        // box. The close callback is not called either, so a busy form gives the opener no sign of
        // the attempt.
        m_form->m_bBusy = 1;
        pt::Click(m_form->m_vButtons[6]);
        m_form->Finish();
        pt::CloseBox(m_form);
        EXPECT_TRUE(m_form->IsModal());
        EXPECT_EQ(ev.closes, 0);
        m_form->m_bBusy = 0;
        // With the flag cleared, the same call closes the form and reports OK, seen as lastOk 1.
        // It also ends the modal loop.
        m_form->Finish();
    });
    EXPECT_EQ(ev.lastOk, 1);
}

TEST_F(FormWindowTest, ModalInsideModalDisablesOnlyItsOwner)
{
    // The starting values are the opposite of what is expected, so the test also fails if the
    // inner actions never run.
    bool ownerEnabledInside = true, modelessEnabledInside = false, modelessClicked = false;
    bool modelessDeleted = false;
    // A modeless form deletes itself after closing, so it has to be made with new; it must not be
    // a local variable, and the test does not delete it.
    auto* modeless = new TrackedForm(&modelessDeleted);
    modeless->m_sFormPath = m_form->m_sFormPath;
    ASSERT_TRUE(modeless->LoadForm());
    // The modeless form gets its own counters, so its clicks are not mixed with those of the modal
    // form.
    Events mev;
    modeless->m_pUserData = &mev;
    modeless->m_pOnDestroy = OnDestroy;
    for (CxButton* b : modeless->m_vButtons) b->m_pOnClick = OnClick;
    ASSERT_TRUE(modeless->CreateModeless());

    // Runs inside the click callback of button 0, while the outer form's modal loop is waiting.
    // The sub-form can be a local variable because a modal form is not deleted on closing.
    ev.onClick = [&](CxDialog* f) {
        CxDialog sub;
        sub.m_sFormPath = f->m_sFormPath;
        ASSERT_TRUE(sub.LoadForm());
        INT_PTR r = RunModal(&sub, [&] {
            ownerEnabledInside = f->IsWindowEnabled();
            modelessEnabledInside = modeless->IsWindowEnabled();
            pt::Click(modeless->m_vButtons[0]);  // the modeless form works beside the modal ones
            modelessClicked = mev.clicks == 1;
            pt::KeyPress(sub.m_vEditBoxes[0], VK_ESCAPE);  // Esc cancels a sub-form
        });
        EXPECT_EQ(r, IDCANCEL);
    };
    RunModal(m_form, [&] {
        pt::Click(m_form->m_vButtons[0]);
        // The owner must take input again as soon as the inner loop has ended; otherwise the
        // following OK click could not close it.
        EXPECT_TRUE(m_form->IsWindowEnabled());
        pt::Click(m_form->m_vButtons[6]);
    });
    EXPECT_FALSE(ownerEnabledInside);
    EXPECT_TRUE(modelessEnabledInside);
    EXPECT_TRUE(modelessClicked);
    modeless->Finish();
    // The deletion is complete only after events have been processed, so the checks on the flag
    // and the destroy count come after this.
    platform::ProcessEvents();
    EXPECT_EQ(mev.destroyed, 1);
    EXPECT_TRUE(modelessDeleted);
}

TEST_F(FormWindowTest, ModelessFormClosedFromItsOwnCallbackIsDeletedAfterIt)
{
    bool deleted = false;
    auto* f = new TrackedForm(&deleted);
    f->m_sFormPath = m_form->m_sFormPath;
    ASSERT_TRUE(f->LoadForm());
    Events mev;
    f->m_pUserData = &mev;
    f->m_pOnClose = OnClose;
    f->m_pOnDestroy = OnDestroy;
    f->m_vButtons[0]->m_pOnClick = OnClick;
    bool aliveAfterFinish = false;
    mev.onClick = [&](CxDialog* form) {
        // Finish is called from inside the form's own click handler. The form must still exist
        // when the call returns, as the code that called the handler has yet to come back to it.
        form->Finish();
        // Reads the test's flag and not the form, so the check itself is sound even if the form
        // were already deleted.
        aliveAfterFinish = !deleted;
    };
    ASSERT_TRUE(f->CreateModeless());
    pt::Click(f->m_vButtons[0]);
    EXPECT_TRUE(aliveAfterFinish);
    EXPECT_TRUE(deleted);  // once the click's handler had returned
    EXPECT_EQ(mev.closes, 1);
    EXPECT_EQ(mev.lastOk, 1);
    EXPECT_EQ(mev.destroyed, 1);
}

TEST_F(FormWindowTest, ModelessCloseBoxCancelsThenDestroysAndDeletes)
{
    bool deleted = false;
    auto* f = new TrackedForm(&deleted);
    f->m_sFormPath = m_form->m_sFormPath;
    ASSERT_TRUE(f->LoadForm());
    Events mev;
    f->m_pUserData = &mev;
    f->m_pOnClose = OnClose;
    f->m_pOnDestroy = OnDestroy;
    ASSERT_TRUE(f->CreateModeless());
    EXPECT_TRUE(f->IsWindowVisible());
    // After this the form is gone: the pointer may not be used, and the checks read the counters
    // and the flag, which belong to the test.
    pt::CloseBox(f);
    EXPECT_EQ(mev.lastOk, 0);
    EXPECT_EQ(mev.destroyed, 1);
    EXPECT_TRUE(deleted);
}

TEST_F(FormWindowTest, EnterAndEscInAnEditLeaveTheMainWindowOpen)
{
    bool open = false;
    RunModal(m_form, [&] {
        pt::KeyPress(m_form->m_vEditBoxes[0], VK_RETURN);
        pt::KeyPress(m_form->m_vEditBoxes[0], VK_ESCAPE);
        // Sampled before the Cancel click that ends the run, since afterwards the form is closed
        // in either case. The close count of 1 is that Cancel alone.
        open = m_form->IsModal() != 0;
        pt::Click(m_form->m_vButtons[7]);
    });
    EXPECT_TRUE(open);
    EXPECT_EQ(ev.closes, 1);
}

TEST_F(FormWindowTest, UnknownButtonIdIsReported)
{
    // OnButton takes the control id of the window, which is kControlIdBase plus the button id; the
    // message shows the id with the base taken off. It works here without an open window.
    m_form->OnButton(kControlIdBase + 99);
    EXPECT_TRUE(m_boxes->Contains("Invalid Button ID = 99"));
    // The id is stored even when no such button exists, so m_iLastButton must be checked before it
    // is used as an index into m_vButtons.
    EXPECT_EQ(m_form->m_iLastButton, 99);
}

TEST_F(FormWindowTest, EraseIsSkippedOnceAfterLoad)
{
    // Loading leaves the flag at 0; it is back at 1 once the open form has processed its events,
    // so the skip does not last.
    EXPECT_EQ(m_form->m_bEraseBkgnd, 0);
    RunModal(m_form, [&] {
        platform::ProcessEvents();
        EXPECT_EQ(m_form->m_bEraseBkgnd, 1);
        pt::Click(m_form->m_vButtons[7]);
    });
}

TEST(FormWindowInvalidItems, OkKeepsWhatTheOpenerPresetOnItemsWithoutWindows)
{
    // This test does not use the form fixture, so it sets the screen size itself and puts it back
    // to 0, 0 at the end.
    platform::SetScreenSizeOverride(1920, 1080);
    TempDir dir;
    CxDialog f;
    f.m_sFormPath = WriteForm(dir, "F.qfm",
                              FormSource("button id=0 version=3 box=0,0,50,20 style=1\n"
                                         "edit id=0 version=1 box=0,30,50,50\n"
                                         "button id=1 box=0,60,50,80 style=4 caption=\"OK\""));
    ASSERT_TRUE(f.LoadForm());
    // Button 0 and edit 0 carry version numbers that leave them without a window. The read-back on
    // OK must pass over them; taking a missing window as unchecked and empty would wipe out the 1
    // and "kept".
    f.m_vButtons[0]->m_iCheck = 1;
    f.m_vEditBoxes[0]->m_sText = "kept";
    pt::Later(20, [&] { pt::Click(f.m_vButtons[1]); });
    EXPECT_EQ(f.DoModal(), IDOK);
    EXPECT_EQ(f.m_vButtons[0]->m_iCheck, 1);
    EXPECT_EQ(f.m_vEditBoxes[0]->m_sText, "kept");
    EXPECT_FALSE(f.m_vButtons[0]->m_hWnd);
    platform::SetScreenSizeOverride(0, 0);
}

// Draw-box mouse routing: inside the inner rectangle (edges included), or anywhere while captured.
namespace {
struct MouseLog {
    // The letter names the callback: d for press, u for release, M or m for a move with or without
    // the left button, W or w for a positive or other wheel delta. The point is the position the
    // callback received.
    std::vector<std::pair<char, CPoint>> calls;
};
// The mouse callbacks take their log from here and ignore the user data, so a test must set it
// before the first mouse event.
MouseLog* g_mouse = nullptr;
void Down(CDC* dc, CxDialog* f, void*, UINT, int x, int y)
{
    g_mouse->calls.push_back({'d', CPoint(x, y)});
    // The capture is what lets the moves and the release outside the box still reach it; Up gives
    // it back.
    f->SetCapture();
    EXPECT_NE(dc, nullptr);
}
void Move(CDC*, CxDialog*, void*, UINT flags, int x, int y)
{
    g_mouse->calls.push_back({(flags & MK_LBUTTON) ? 'M' : 'm', CPoint(x, y)});
}
void Up(CDC*, CxDialog*, void*, UINT, int x, int y)
{
    g_mouse->calls.push_back({'u', CPoint(x, y)});
    ReleaseCapture();
}
void Wheel(CDC*, CxDialog*, void*, UINT, int delta, int x, int y)
{
    g_mouse->calls.push_back({delta > 0 ? 'W' : 'w', CPoint(x, y)});
}
}  // namespace

TEST_F(FormWindowTest, MouseGoesToDrawBoxesWithCapture)
{
    MouseLog log;
    g_mouse = &log;
    CxDrawBox* box = m_form->m_vDrawBoxes[0];
    box->m_pOnLButtonDown = Down;
    box->m_pOnMouseMove = Move;
    box->m_pOnLButtonUp = Up;
    box->m_pOnMouseWheel = Wheel;
    RunModal(m_form, [&] {
        // The inner rectangle is read after the form has opened and processed its events, when the
        // box has its place on the screen.
        platform::ProcessEvents();
        CRect in = box->m_rcInner;
        ASSERT_FALSE(in.IsRectEmpty());
        pt::MousePress(m_form, 1, in.left - 1, in.top + 5);  // outside: nothing
        pt::MouseRelease(m_form, 1, in.left - 1, in.top + 5);
        for (int other : {3, 4}) {  // middle and extra buttons are no left button
            pt::MousePress(m_form, other, in.left + 2, in.top + 2);
            pt::MouseRelease(m_form, other, in.left + 2, in.top + 2);
            pt::MouseDoubleClick(m_form, other, in.left + 2, in.top + 2);
        }
        EXPECT_TRUE(log.calls.empty());
        // Down takes the capture when called, so a free capture confirms, besides the empty log,
        // that none of the presses so far reached the box.
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
        pt::MousePress(m_form, 1, in.right, in.bottom);  // the edge is inside
        pt::MouseMove(m_form, 5, 5, MK_LBUTTON);         // far outside, but captured
        pt::MouseRelease(m_form, 1, 5, 5);
        pt::MouseMove(m_form, 6, 6);  // released: outside again
        pt::Wheel(m_form, in.left + 2, in.top + 2, 120);
        // The wheel uses a stricter test than the press: the same corner point that started the
        // capture above is outside for the wheel.
        pt::Wheel(m_form, in.right, in.bottom, -120);  // right and bottom edges excluded
        pt::Click(m_form->m_vButtons[7]);
    });
    // Four calls remain: the press on the edge, the captured move, the release and the first wheel
    // turn. The move after the release and the wheel turn on the edge must add nothing.
    ASSERT_EQ(log.calls.size(), 4u);
    EXPECT_EQ(log.calls[0].first, 'd');
    EXPECT_EQ(log.calls[0].second.x, box->m_rcInner.right);
    EXPECT_EQ(log.calls[1].first, 'M');
    EXPECT_EQ(log.calls[1].second.x, 5);
    EXPECT_EQ(log.calls[2].first, 'u');
    EXPECT_EQ(log.calls[3].first, 'W');
    // The log is a local variable, so the global pointer must not be left pointing to it.
    g_mouse = nullptr;
}

TEST(FormWindowManyButtons, ClickOnAButtonAboveId100SurvivesTheNextPaint)
{
    platform::SetScreenSizeOverride(1920, 1080);
    TempDir dir;
    std::string items;
    // Makes buttons 0 to 101 in a row, ten units apart and nine wide. The last one is the check
    // button under test: id 101 gets box=1010,0,1019,20 and style 1.
    for (int i = 0; i < 102; ++i)
        items += FormatString("button id=%d box=%d,0,%d,20 style=%d caption=\"%d\"\n", i, i * 10, i * 10 + 9,
                              i == 101 ? 1 : 0, i)
                     .str();
    CxDialog f;
    f.m_sFormPath = WriteForm(dir, "MANY.qfm", FormSource(items));
    ASSERT_TRUE(f.LoadForm());
    int checked = -1;
    pt::Later(20, [&] {
        platform::ProcessEvents();
        pt::Click(f.m_vButtons[101]);
        // Forces a repaint between the click and the reading, so a paint that set the button back
        // to an old value would show as 0.
        f.Invalidate(TRUE);
        platform::ProcessEvents();
        checked = f.m_vButtons[101]->GetCheck();
        // The form has no OK-style button, so the loop is ended directly.
        f.EndDialog(IDOK);
    });
    f.DoModal();
    EXPECT_EQ(checked, 1);
    EXPECT_EQ(f.m_vButtons[101]->m_iCheck, 1);
    platform::SetScreenSizeOverride(0, 0);
}

namespace {
struct SpokenLog : ISpeechBackend {
    // Points to the test's list and does not own it; the backend must be gone before the list is.
    std::vector<std::string>* said;
    explicit SpokenLog(std::vector<std::string>* s) : said(s) {}
    bool Initialise() override { return true; }
    int VoiceCount() override { return 2; }
    bool SetVoice(int) override { return true; }
    bool SetRate(int) override { return true; }
    bool Speak(const std::string& t, bool purge) override
    {
        // A leading "!" marks a text spoken with the purge flag, so the expected list checks the
        // flag together with the words.
        said->push_back((purge ? "!" : "") + t);
        return true;
    }
};
}  // namespace

TEST_F(FormWindowTest, RefusedCloseAndFailedPrintAreSpokenWhenSpeechIsOn)
{
    std::vector<std::string> said;
    g_cSpeech.SetBackendFactory([&] { return std::make_unique<SpokenLog>(&said); });
    g_cSpeech.SetOptions(0, 0);
    ASSERT_TRUE(g_cSpeech.Create());
    // Drops anything said while speech was being set up, so the final comparison covers the form's
    // own messages alone.
    said.clear();
    g_iSpeechVoice = 1;
    // Answers in place of the print dialog, so the test does not wait for a user. With this answer
    // the print ends in "Print Error...".
    CPrintDialog::SetTestHook([&] {
        return CPrintDialog::TestAnswer{CString(m_dir.programPath()) + "p.pdf", "StartPage"};
    });
    RunModal(m_form, [&] {
        m_form->m_bBusy = 1;
        pt::Click(m_form->m_vButtons[6]);
        // The refused OK has spoken "Processing..." by now. The flag is cleared so that the Cancel
        // click below can close the form.
        m_form->m_bBusy = 0;
        pt::MenuCommand(m_form, ID_FORM_PRINT);
        pt::Click(m_form->m_vButtons[7]);
    });
    g_iSpeechVoice = 0;
    CPrintDialog::SetTestHook(nullptr);
    // Speech is shared by the whole program and its backend holds a pointer to the local list, so
    // it is reset before the test ends.
    g_cSpeech.Reset();
    g_cSpeech.SetOptions(-1, 0);
    EXPECT_EQ(said, (std::vector<std::string>{"!Processing...", "!Print Error..."}));
    EXPECT_TRUE(m_boxes->Contains("Print Error..."));
}

// An edit whose window is made after another's callback wrote to it: the text is kept, shown by the
// window when made, and announced then, once.
TEST_F(FormWindowTest, TextSetBeforeTheEditWindowExistsIsShownWhenItIsMade)
{
    // Edit 0 is made first; its announcement writes edit 2, which has no window yet.
    auto onChange = [](CxDialog* f, void* u) {
        // True only while edit 2 still holds its preset, so the write happens once. When edit 2
        // announces itself its text is already "XY", and the handler does not write again.
        if (f->m_vEditBoxes[0]->m_sText == "7" && f->m_vEditBoxes[2]->m_sText == "preset")
            f->m_vEditBoxes[2]->SetWindowText("XY");
        // Records the text of edit 2, whichever of the two edits sent the notification.
        E(u)->edits.push_back(f->m_vEditBoxes[2]->m_sText);
    };
    m_form->m_vEditBoxes[0]->m_pOnChange = onChange;
    m_form->m_vEditBoxes[2]->m_pOnChange = onChange;
    m_form->m_vEditBoxes[0]->m_sText = "7";
    m_form->m_vEditBoxes[2]->m_sText = "preset";
    // A value put into m_sText before opening is an ordinary preset and does not count as pending;
    // that state is for a SetWindowText that comes before the window.
    EXPECT_FALSE(m_form->m_vEditBoxes[2]->HasPendingText());
    RunModal(m_form, [&] {
        EXPECT_EQ(m_form->m_vEditBoxes[2]->GetWindowText(), "XY");
        EXPECT_EQ(m_form->m_vEditBoxes[2]->m_sText, "XY");
        EXPECT_FALSE(m_form->m_vEditBoxes[2]->HasPendingText());
        pt::Click(m_form->m_vButtons[6]);
    });
    // Once when edit 0 was made (edit 2 not yet), once when edit 2 was made with the kept text.
    ASSERT_EQ(ev.edits.size(), 2u);
    EXPECT_EQ(ev.edits[1], "XY");
}

// Leaving an edit by Tab, by a click or by the program is announced, with the text read back; the window
// losing the activation to another one is not (the caret comes back with it, and the typing goes on).
TEST_F(FormWindowTest, LeavingAnEditIsAnnouncedButNotTheWindowLosingTheActivation)
{
    // The same handler serves all edits but records the text of edit 0, so an entry shows both
    // that an edit was left and that its text had been read back by then.
    auto onLeave = [](CxDialog* f, void* u) { E(u)->edits.push_back(f->m_vEditBoxes[0]->m_sText); };
    for (CxEditBox* e : m_form->m_vEditBoxes) e->m_pOnKillFocus = onLeave;
    auto* other = new CxDialog;
    other->m_sFormPath = m_form->m_sFormPath;
    ASSERT_TRUE(other->LoadForm());
    RunModal(m_form, [&] {
        CxEditBox* e = m_form->m_vEditBoxes[0];
        e->SetFocus();
        pt::TypeText(e, "12");
        // The second form opens only after "12" was typed, so that taking the activation happens
        // with unfinished input in the edit.
        EXPECT_TRUE(other->CreateModeless());
        other->SetForegroundWindow();
        platform::ProcessEvents(50);
        EXPECT_FALSE(pt::HasFocus(e));
        m_form->SetForegroundWindow();
        platform::ProcessEvents(50);
        EXPECT_TRUE(pt::HasFocus(e)) << "the caret came back";
        // The whole trip to the other window and back has added nothing; the first entry must come
        // from the Tab key below.
        EXPECT_TRUE(ev.edits.empty());
        pt::KeyPress(e, VK_TAB);
        EXPECT_EQ(ev.edits, std::vector<CString>{"12"});
        e->SetFocus();
        pt::TypeText(e, "3");
        // The click moves the focus to the button, which leaves the edit a second time. The "3"
        // was added to the "12" already there, hence "123".
        pt::Click(m_form->m_vButtons[1]);
        EXPECT_EQ(ev.edits, (std::vector<CString>{"12", "123"}));
        // The form frees itself here, so the pointer must not be used after this.
        other->DestroyWindow();  // a modeless form deletes itself
        pt::Click(m_form->m_vButtons[6]);
    });
}

TEST(DesktopOpen, TheHookSeesTheDocumentInsteadOfTheDesktop)
{
    std::vector<CString> opened;
    // Returning true reports the document as opened, and OpenDocument passes that on to its
    // caller.
    platform::SetOpenDocumentHook([&](const CString& path) {
        opened.push_back(path);
        return true;
    });
    EXPECT_TRUE(platform::OpenDocument("C:\\Manual.pdf"));
    // The hook writes to a local list, so it is removed before the list goes out of scope.
    platform::SetOpenDocumentHook(nullptr);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "C:\\Manual.pdf");
}

// While a long run works, the engine switches off the form's OK and Cancel buttons (6 and 7): a click on
// them then does nothing, the other buttons keep working, and switching back makes them close the form.
TEST_F(FormWindowTest, ButtonsSixAndSevenSwitchOffAndOnAgain)
{
    INT_PTR r = RunModal(m_form, [&] {
        m_form->SetButtonsEnabled(FALSE);
        EXPECT_EQ(m_form->m_vButtons[6]->m_bEnabled, 0);
        EXPECT_EQ(m_form->m_vButtons[7]->m_bEnabled, 0);
        EXPECT_EQ(m_form->m_vButtons[0]->m_bEnabled, 1);
        pt::Click(m_form->m_vButtons[6]);
        pt::Click(m_form->m_vButtons[7]);
        EXPECT_TRUE(m_form->IsModal());
        EXPECT_EQ(ev.closes, 0);
        // Shows that the form itself still takes input, so the two clicks before were refused
        // because of the buttons and not because the form was blocked.
        pt::Click(m_form->m_vButtons[0]);
        EXPECT_EQ(ev.clicks, 1);
        m_form->SetButtonsEnabled(TRUE);
        EXPECT_EQ(m_form->m_vButtons[6]->m_bEnabled, 1);
        pt::Click(m_form->m_vButtons[6]);
    });
    EXPECT_EQ(r, IDOK);
    EXPECT_EQ(ev.closes, 1);

    // A form with fewer buttons has nothing to switch.
    ASSERT_TRUE(Load(FormSource("button id=0 box=10,10,200,60 style=0 caption=\"A\"")));
    WhileOpen([&] {
        // This form has one button, so indexes 6 and 7 do not exist. The call must leave the list
        // alone, and button 0 stays enabled.
        m_form->SetButtonsEnabled(FALSE);
        EXPECT_EQ(m_form->m_vButtons[0]->m_bEnabled, 1);
    });
}

// Redrawing a group draws its items at once, and only them; a form without a window draws nothing.
TEST_F(FormWindowTest, RedrawGroupDrawsOnlyThatGroupAtOnce)
{
    CxTextBox* inGroup = m_form->m_vTextBoxes[0];
    CxTextBox* other = m_form->m_vTextBoxes[1];
    // Puts the second text box into a group of its own, so that redrawing one group can be told
    // from redrawing the other.
    other->m_iGroup = 9;
    m_form->RedrawGroup(inGroup->m_iGroup);  // no window yet
    // Counts the pixels of pure red inside the box. A COLORREF keeps red in its lowest byte, so
    // 0x0000FF is full red; blended pixels at the edges of letters do not count.
    auto redPixels = [&](const CxTextBox* box) {
        CImage img;
        m_form->GrabClient(img);
        int red = 0;
        for (int y = box->m_rcPixel.top; y < box->m_rcPixel.bottom; ++y)
            for (int x = box->m_rcPixel.left; x < box->m_rcPixel.right; ++x)
                if (img.GetPixel(x, y) == 0x0000FFu) ++red;
        return red;
    };
    RunModal(m_form, [&] {
        // Finishes the first painting before the texts turn red, so red pixels found later can
        // come only from RedrawGroup.
        platform::ProcessEvents();
        for (CxTextBox* b : {inGroup, other}) {
            b->m_crText = 0x0000FF;
            b->m_sText = "WWWWWWWW";
        }
        m_form->RedrawGroup(inGroup->m_iGroup);  // no event processing after this
        EXPECT_GT(redPixels(inGroup), 20);
        // The other box already has its red text in the members; no red on the screen shows that
        // it was not drawn along with the first group.
        EXPECT_EQ(redPixels(other), 0);
        m_form->RedrawGroup(9);
        EXPECT_GT(redPixels(other), 20);
        pt::Click(m_form->m_vButtons[7]);
    });
}

// A text box without a fill shows its new text alone: a text emptied or made shorter leaves nothing of the
// old one on the screen.
TEST_F(FormWindowTest, ATextBoxWithoutFillLeavesNoOldTextBehind)
{
    CxTextBox* box = m_form->m_vTextBoxes[0];
    box->m_iFrame = 4;
    box->m_crText = 0x0000FF;
    auto redPixels = [&] {
        // Here the events are processed before the picture is taken, since Redraw is not required
        // to draw at once in this test.
        platform::ProcessEvents();
        CImage img;
        m_form->GrabClient(img);
        int red = 0;
        for (int y = box->m_rcPixel.top; y < box->m_rcPixel.bottom; ++y)
            for (int x = box->m_rcPixel.left; x < box->m_rcPixel.right; ++x) red += img.GetPixel(x, y) == 0x0000FFu;
        return red;
    };
    RunModal(m_form, [&] {
        platform::ProcessEvents();
        auto show = [&](const char* text) {
            box->m_sText = text;
            box->Redraw(0);
            return redPixels();
        };
        const int wide = show("WWWWWWWW");
        // Besides proving that the text was drawn, this keeps the limit below meaningful: with the
        // smallest passing count, 21, wide / 4 is 5, so the narrow letter still has room to be
        // drawn.
        ASSERT_GT(wide, 20);
        EXPECT_LT(show("i"), wide / 4) << "the old text stays under the new one";
        // With no text there must be no red at all, so the box's background has to be restored
        // even when there is nothing new to draw.
        EXPECT_EQ(show(""), 0);
        pt::Click(m_form->m_vButtons[7]);
    });
}

// What the window layer tells of an open form and its controls: the handle while the window exists, the
// parent and control id of a control, and client points on the screen.
TEST_F(FormWindowTest, HandlesParentsIdsAndScreenPoints)
{
    EXPECT_EQ(m_form->GetSafeHwnd(), nullptr);
    RunModal(m_form, [&] {
        EXPECT_NE(m_form->GetSafeHwnd(), nullptr);
        EXPECT_EQ(m_form->GetSafeHwnd(), m_form->m_hWnd);
        CxButton* b = m_form->m_vButtons[3];
        EXPECT_EQ(b->GetParent(), static_cast<CWnd*>(m_form));
        EXPECT_EQ(b->GetDlgCtrlID(), kControlIdBase + 3);
        POINT origin{0, 0};
        m_form->ClientToScreen(&origin);
        POINT corner{0, 0};
        b->ClientToScreen(&corner);
        // Both client origins are turned into screen points and subtracted, so the result is the
        // control's place inside the form and does not depend on where the form stands on the
        // screen.
        EXPECT_EQ(corner.x - origin.x, b->m_rcPixel.left);
        EXPECT_EQ(corner.y - origin.y, b->m_rcPixel.top);
        POINT back = corner;
        // The way back: the control's corner on the screen, seen from the form, must give the same
        // position as the subtraction above.
        m_form->ScreenToClient(&back);
        EXPECT_EQ(back.x, b->m_rcPixel.left);
        EXPECT_EQ(back.y, b->m_rcPixel.top);
        pt::Click(m_form->m_vButtons[7]);
    });
    // The handle has to be empty again after closing, because the form object lives on and can be
    // opened once more.
    EXPECT_EQ(m_form->GetSafeHwnd(), nullptr);
}

// A double click on a push button is a second click, as a button without notifications takes it.
TEST_F(FormWindowTest, DoubleClickOnAButtonClicksTwice)
{
    RunModal(m_form, [&] {
        pt::DoubleClick(m_form->m_vButtons[0]);
        EXPECT_EQ(ev.clicks, 2);
        pt::Click(m_form->m_vButtons[7]);
    });
}
