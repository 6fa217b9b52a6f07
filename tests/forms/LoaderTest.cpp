// Reading form files: header clamps, record walking, optional fields, id rules and hostile files.
#include "FormsTestSupport.h"
#include "common/DataFiles.h"
#include "forms/Bitmap.h"
#include "forms/Button.h"
#include "forms/EditBox.h"
#include "forms/ListBox.h"
#include "forms/Shapes.h"
#include "forms/TextBox.h"

#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <random>

namespace {
std::vector<int16_t> Header(int w0 = 10, int size = 500, int maxExtent = 300)
{
    return {
        static_cast<int16_t>(w0),       static_cast<int16_t>(0xC0C0), 0xC0, 0, 1, static_cast<int16_t>(size), 0, 0, 0,
        static_cast<int16_t>(maxExtent)};
}
std::vector<int16_t> Compile(const std::string& items, const std::string& header = "form title=0")
{
    qfmc::Result r = qfmc::CompileForm(FormSource(items, header));
    EXPECT_TRUE(r.ok) << r.error.GetString();
    return r.words;
}
// A minimal valid button record with the given id.
const char* kButton = "button box=0,0,100,20 caption=\"B\" id=";
}  // namespace

class LoaderTest : public FormFixture {
protected:
    bool LoadWords(const std::vector<int16_t>& words)
    {
        delete m_form;
        m_form = new CxDialog;
        m_form->m_sFormPath = WriteWords(m_dir, "RAW.qfm", words);
        return m_form->LoadForm();
    }
};

TEST_F(LoaderTest, HeaderValuesAreClamped)
{
    struct Case {
        int size, maxExtent;
        double fraction;
        int extent;
    };
    const Case cases[] = {{1500, 9000, 1.0, 4096}, {100, 10, 0.2, 64}, {500, 300, 0.5, 300}, {-3, -5, 0.2, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        ASSERT_TRUE(
            Load(FormSource("", FormatString("form size=%d maxextent=%d scale=1 title=3", c.size, c.maxExtent).str())));
        EXPECT_DOUBLE_EQ(m_form->m_dSizeFraction, c.fraction);
        EXPECT_EQ(m_form->m_iMaxExtent, c.extent);
        EXPECT_EQ(m_form->m_iScaleMode, 1);
        EXPECT_EQ(m_form->m_iTitleStyle, 3);
        EXPECT_EQ(m_form->m_crBackground, GetSysColor(COLOR_BTNFACE));
    }
}

TEST_F(LoaderTest, WalksRecordsPassingOverUnknownKinds)
{
    std::vector<int16_t> w = Header();
    std::vector<int16_t> b0 = Compile(std::string(kButton) + "0");
    std::vector<int16_t> b1 = Compile(std::string(kButton) + "1");
    w.insert(w.end(), b0.begin() + 10, b0.end());
    for (int16_t x : {5, 3, 0, 0, 2}) w.push_back(x);       // kind 3: not used
    for (int16_t x : {6, 16, 0, 0, 2, 99}) w.push_back(x);  // kind 16: unknown
    w.insert(w.end(), b1.begin() + 10, b1.end());
    ASSERT_TRUE(LoadWords(w));
    EXPECT_EQ(m_form->m_nItems, 2);
    ASSERT_EQ(m_form->m_nButtons, 2);
    EXPECT_EQ(m_form->m_vButtons[1]->m_iId, 1);
    EXPECT_EQ(m_form->m_bEraseBkgnd, 0);
    EXPECT_EQ(m_form->m_bInitializing, 0);
}

TEST_F(LoaderTest, KindsOutsideTheTableStayUnknownWhateverIsRegistered)
{
    CxDialog::KindHandler h;
    h.create = [] { return static_cast<CxObject*>(new CxStatBox); };
    for (int kind : {0, 3, 16, 300}) CxDialog::RegisterKind(kind, h);
    std::vector<int16_t> w = Header();
    for (int kind : {0, 3, 16, 300})
        for (int x : {9, kind, 0, 0, 2, 0, 0, 10, 10}) w.push_back(static_cast<int16_t>(x));
    const bool loaded = LoadWords(w);
    const int items = m_form->m_nItems;
    for (int kind : {0, 3, 16, 300}) CxDialog::RegisterKind(kind, {});
    EXPECT_TRUE(loaded);
    EXPECT_EQ(items, 0);
}

TEST_F(LoaderTest, ShortRecordLengthIsRefused)
{
    // No record is shorter than its length, kind and group words: a shorter one is damage, not the end.
    for (int16_t length : {2, 0, -7}) {
        SCOPED_TRACE(length);
        std::vector<int16_t> w = Header(10);
        w.push_back(length);
        std::vector<int16_t> b = Compile(std::string(kButton) + "0");
        w.insert(w.end(), b.begin() + 10, b.end());
        m_boxes->Clear();
        EXPECT_FALSE(LoadWords(w));
        EXPECT_EQ(m_form->m_nItems, 0);
        EXPECT_TRUE(m_boxes->Contains("Invalid QFM data file"));
    }
}

TEST_F(LoaderTest, RecordPastTheEndIsRefusedWithTheFileNamed)
{
    std::vector<int16_t> w = Compile(std::string(kButton) + "0");
    for (int16_t x : {50, 1, 0, 1, 2, 0, 0}) w.push_back(x);
    EXPECT_FALSE(LoadWords(w));
    ASSERT_EQ(m_boxes->messages.size(), 1u);
    EXPECT_EQ(m_boxes->messages[0].text, "Invalid QFM data file " + m_form->m_sFormPath);
    EXPECT_EQ(m_form->m_vItems.size(), 1u);  // what was read before stays until the form goes
}

TEST_F(LoaderTest, MalformedFilesAreRefusedWithAMessage)
{
    const std::vector<std::vector<int16_t>> files = {
        {},                     // empty
        {10, 0, 0, 0, 1, 500},  // fewer than ten words
        Header(-4),             // negative first-record index
        Header(5),              // first record inside the header
        Header(11),             // first record past the end
    };
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(i);
        m_boxes->Clear();
        EXPECT_FALSE(LoadWords(files[i]));
        EXPECT_TRUE(m_boxes->Contains("Invalid QFM data file"));
    }
}

TEST_F(LoaderTest, FormFileBeyondSixteenMegabytesIsRefused)
{
    std::vector<int16_t> w = Compile(std::string(kButton) + "0");
    m_form = new CxDialog;
    m_form->m_sFormPath = WriteWords(m_dir, "BIG.qfm", w);
    std::filesystem::resize_file(m_dir.path() + "/BIG.qfm", kMaxDataFileBytes + 2);
    EXPECT_FALSE(m_form->LoadForm());
    ASSERT_EQ(m_boxes->messages.size(), 1u);
    EXPECT_TRUE(m_boxes->Contains("BIG.qfm is larger than 16 MB: not read"));
    // A device that never ends, or a named pipe that would hold the open for ever, is no form: refused at
    // once with what it is.
    const std::pair<const char*, const char*> others[] = {{"ZERO.qfm", "a device"}, {"PIPE.qfm", "a named pipe"}};
    std::filesystem::create_symlink("/dev/zero", m_dir.path() + "/ZERO.qfm");
    ASSERT_EQ(::mkfifo((m_dir.path() + "/PIPE.qfm").c_str(), 0644), 0);
    alarm(20);
    for (const auto& [name, what] : others) {
        m_boxes->Clear();
        m_form->m_sFormPath = CString(m_dir.programPath()) + name;
        EXPECT_FALSE(m_form->LoadForm());
        ASSERT_EQ(m_boxes->messages.size(), 1u);
        EXPECT_EQ(m_boxes->messages[0].text,
                  "Could not open QFM data file " + m_form->m_sFormPath + " is not a regular file (" + what + ")");
    }
    alarm(0);
}

TEST_F(LoaderTest, FormOfMoreItemsThanAReaderKeepsIsRefused)
{
    // Shortest records, each an item: 16 MB of them once took seconds and gigabytes to load.
    std::vector<int16_t> w = Header();
    for (size_t i = 0; i <= kMaxDataFileRecords; ++i)
        for (int16_t x : {3, 8, 0}) w.push_back(x);
    EXPECT_FALSE(LoadWords(w));
    ASSERT_EQ(m_boxes->messages.size(), 1u);
    EXPECT_EQ(m_boxes->messages[0].text, m_form->m_sFormPath + " holds more than 100,000 records: not read");
    // Records passed over are no items.
    m_boxes->Clear();
    w = Header();
    for (size_t i = 0; i <= kMaxDataFileRecords; ++i)
        for (int16_t x : {3, 3, 0}) w.push_back(x);
    EXPECT_TRUE(LoadWords(w));
    EXPECT_TRUE(m_boxes->messages.empty());
}

TEST_F(LoaderTest, MissingFileIsReported)
{
    m_form = new CxDialog;
    m_form->m_sFormPath = CString(m_dir.programPath()) + "NONE.qfm";
    EXPECT_FALSE(m_form->LoadForm());
    ASSERT_EQ(m_boxes->messages.size(), 1u);
    EXPECT_EQ(m_boxes->messages[0].text, "Could not open QFM data file " + m_form->m_sFormPath);
}

TEST_F(LoaderTest, ListsAreInIdOrderExceptImages)
{
    ASSERT_TRUE(Load(FormSource(std::string(kButton) + "1 caption=\"one\"\n" + kButton +
                                "0 caption=\"zero\"\n"
                                "image id=1 box=0,0,10,10 name=\"b.png\"\nimage id=0 box=0,0,10,10 name=\"a.png\"")));
    ASSERT_EQ(m_form->m_nButtons, 2);
    EXPECT_EQ(m_form->m_vButtons[0]->m_sCaption, "zero");
    EXPECT_EQ(m_form->m_vButtons[1]->m_sCaption, "one");
    ASSERT_EQ(m_form->m_nBitmaps, 2);
    EXPECT_EQ(m_form->m_vBitmaps[0]->m_sImageName, "b.png");
    EXPECT_EQ(m_form->m_vItems[0], static_cast<CxObject*>(m_form->m_vButtons[1]));
}

TEST_F(LoaderTest, IdsThatOpenersCannotIndexFailTheLoad)
{
    struct Case {
        const char* items;
        const char* message;
    };
    const Case cases[] = {
        {"button id=0\nbutton id=0", "button id 0 is used twice"},
        {"button id=0\nbutton id=2", "button id 1 is missing"},
        {"edit id=1", "edit box id 0 is missing"},
        {"textbox id=-1", "text box id -1 is not valid"},
        {"static id=0\nstatic id=0", "static text id 0 is used twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items);
        m_boxes->Clear();
        EXPECT_FALSE(Load(FormSource(c.items)));
        ASSERT_EQ(m_boxes->messages.size(), 1u);
        EXPECT_TRUE(m_boxes->Contains(c.message)) << m_boxes->messages[0].text.GetString();
        EXPECT_TRUE(m_boxes->Contains("TEST_FORM.qfm"));
    }
    // Shapes have no list and no id rule; images are never looked up by id.
    EXPECT_TRUE(Load(FormSource("rectangle id=5\nrectangle id=5\nimage id=3")));
}

// A form cut at a record boundary reads as a shorter form: only the items its opener binds can tell. A form
// lacking one is refused as a damaged one is, with the first id missing.
TEST_F(LoaderTest, FormLackingAnItemItsOpenerBindsIsRefused)
{
    const std::string whole = std::string(kButton) + "0\n" + kButton + "1\n" + kButton + "2\nedit id=0\ntextbox id=0";
    struct Case {
        std::vector<CxDialog::RequiredItems> required;
        const char* missing;  // null: the form loads
    };
    const Case cases[] = {
        {{{kKindButton, 3}, {kKindEditBox, 1}, {kKindTextBox, 1}}, nullptr},
        {{{kKindButton, 4}}, "button 3"},
        {{{kKindButton, 3}, {kKindEditBox, 2}}, "edit box 1"},
        {{{kKindDrawBox, 1}}, "draw box 0"},
        {{{kKindPlot, 1}}, "plot 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing ? c.missing : "whole");
        m_boxes->Clear();
        auto* form = new CxDialog;
        form->m_vRequiredItems = c.required;
        EXPECT_EQ(Load(FormSource(whole), form), c.missing == nullptr);
        if (!c.missing) {
            EXPECT_TRUE(m_boxes->messages.empty());
            continue;
        }
        ASSERT_EQ(m_boxes->messages.size(), 1u);
        EXPECT_EQ(m_boxes->messages[0].text,
                  "Invalid QFM data file " + m_form->m_sFormPath + ": " + c.missing + " is missing");
    }
    // The same form cut after its second record: its records read whole, the third button is missing.
    std::vector<int16_t> words = Compile(whole);
    int p = words[0];
    for (int k = 0; k < 2; ++k) p += words[static_cast<size_t>(p)];
    words.resize(static_cast<size_t>(p));
    m_boxes->Clear();
    delete m_form;
    m_form = new CxDialog;
    m_form->m_vRequiredItems = {{kKindButton, 3}};
    m_form->m_sFormPath = WriteWords(m_dir, "CUT.qfm", words);
    EXPECT_FALSE(m_form->LoadForm());
    ASSERT_EQ(m_boxes->messages.size(), 1u);
    EXPECT_EQ(m_boxes->messages[0].text, "Invalid QFM data file " + m_form->m_sFormPath + ": button 2 is missing");
}

TEST_F(LoaderTest, WrongVersionKeepsItsSlotAsAnInvalidItem)
{
    ASSERT_TRUE(
        Load(FormSource(std::string(kButton) + "0\nbutton id=1 version=3 box=0,0,5,5\nellipse version=2 box=0,0,5,5")));
    ASSERT_EQ(m_form->m_nButtons, 2);
    EXPECT_TRUE(m_form->m_vButtons[0]->m_bValid);
    EXPECT_FALSE(m_form->m_vButtons[1]->m_bValid);
    EXPECT_EQ(m_form->m_vButtons[1]->m_iId, 1);
    EXPECT_FALSE(m_form->m_vItems[2]->m_bValid);
}

TEST_F(LoaderTest, EditOptionalFieldsFollowTheRecordLength)
{
    struct Case {
        int length;
        int maxChars, lines, upper;
    };
    const Case cases[] = {{19, 0, 1, 0}, {20, 7, 1, 0}, {21, 7, 3, 0}, {25, 7, 3, 1}, {26, 7, 3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        ASSERT_TRUE(
            Load(FormSource(FormatString("edit box=0,0,100,30 maxchars=7 lines=3 upper=1 length=%d", c.length).str())));
        CxEditBox* e = m_form->m_vEditBoxes.at(0);
        EXPECT_TRUE(e->m_bValid);
        EXPECT_EQ(e->m_iMaxChars, c.maxChars);
        EXPECT_EQ(e->m_nLines, c.lines);
        EXPECT_EQ(e->m_bUpperCase, c.upper);
    }
}

TEST_F(LoaderTest, ImageFolderFlagIsReadOnlyInsideTheRecord)
{
    ASSERT_TRUE(
        Load(FormSource("image id=0 box=0,0,5,5 name=\"x.png\" datafolder=1\n"
                        "image id=1 box=0,0,5,5 name=\"x.png\" datafolder=1 length=18")));
    EXPECT_EQ(m_form->m_vBitmaps[0]->m_bDataFolder, 1);
    EXPECT_EQ(m_form->m_vBitmaps[1]->m_bDataFolder, 0);
    EXPECT_TRUE(m_form->m_vBitmaps[1]->m_bValid);
}

// An image is read only from a regular file: a named pipe of its name would hold the form's painting in
// the image reader for ever.
TEST_F(LoaderTest, ImageFromANamedPipeIsNotRead)
{
    ASSERT_TRUE(Load(FormSource("image id=0 box=0,0,50,50 name=\"pipe.png\"")));
    ASSERT_EQ(::mkfifo((m_dir.path() + "/pipe.png").c_str(), 0644), 0);
    alarm(20);
    EXPECT_FALSE(m_form->m_vBitmaps[0]->LoadImage());
    alarm(0);
}

TEST_F(LoaderTest, BadStringCountsAndShortRecords)
{
    // A count word of 200 leaves the default text and consumes only itself; a string or fixed fields that
    // run past the record make the item invalid (nothing is read beyond the record).
    std::vector<int16_t> w = Header();
    std::vector<int16_t> button = Compile(std::string(kButton) + "0");
    std::vector<int16_t> rec(button.begin() + 10, button.end());
    rec[19] = 200;
    rec.resize(20);
    rec[0] = 20;
    w.insert(w.end(), rec.begin(), rec.end());
    std::vector<int16_t> cut = Compile("static id=0 box=0,0,5,5 text=\"a long text\" length=22");
    w.insert(w.end(), cut.begin() + 10, cut.end());
    std::vector<int16_t> shortButton = Compile("button id=1 box=0,0,5,5 length=12");
    w.insert(w.end(), shortButton.begin() + 10, shortButton.end());
    std::vector<int16_t> poly = Compile("polygon points=0,0,10,10,20,0 length=14");
    poly[10 + 4] = 1000;  // a vertex count far past the record
    w.insert(w.end(), poly.begin() + 10, poly.end());
    std::vector<int16_t> single = Compile("polygon points=0,0");
    w.insert(w.end(), single.begin() + 10, single.end());
    ASSERT_TRUE(LoadWords(w));
    ASSERT_EQ(m_form->m_nButtons, 2);
    EXPECT_TRUE(m_form->m_vButtons[0]->m_bValid);
    EXPECT_EQ(m_form->m_vButtons[0]->m_sCaption, "");
    EXPECT_FALSE(m_form->m_vStatBoxes[0]->m_bValid);
    EXPECT_FALSE(m_form->m_vButtons[1]->m_bValid);
    EXPECT_FALSE(m_form->m_vItems[3]->m_bValid);
    EXPECT_FALSE(m_form->m_vItems[4]->m_bValid);  // a polygon needs two vertices
}

TEST_F(LoaderTest, TitleStripTextsAndFormName)
{
    struct Case {
        const char* code;
        const char* company;
        const char* notice;
    };
    const Case cases[] = {{"VTR", CxDialog::kCompanyText, CxDialog::kNoticeText},
                          {"WinPDK", CxDialog::kCompanyTextPdk, CxDialog::kNoticeTextPdk}};
    for (const Case& c : cases) {
        auto* f = new CxDialog;
        f->m_sProgramCode = c.code;
        ASSERT_TRUE(Load(FormSource(""), f));
        EXPECT_EQ(m_form->m_sCompany, c.company);
        EXPECT_EQ(m_form->m_sNotice, c.notice);
        EXPECT_EQ(m_form->m_sFormName, "TEST_FORM");
    }
    EXPECT_STREQ(CxDialog::kCompanyText, "Tarvos");
}

// Mutated copies of the test form: every load either fails or gives items that read and draw inside their
// records (run under the address sanitizer). ORVA_FUZZ_ITERATIONS runs it longer.
TEST_F(LoaderTest, MutatedFormsNeverReadOutsideTheFile)
{
    qfmc::Result base = qfmc::CompileForm(AllItemsSource());
    ASSERT_TRUE(base.ok) << base.error.GetString();
    int iterations = 400;
    if (const char* e = std::getenv("ORVA_FUZZ_ITERATIONS")) iterations = std::atoi(e);
    std::mt19937 rng(12345);
    CDC dc;
    dc.CreateRecording(400, 300);
    CxTransform t;
    t.m_dScaleX = t.m_dScaleY = 0.05;
    for (int it = 0; it < iterations; ++it) {
        std::vector<int16_t> w = base.words;
        int edits = 1 + static_cast<int>(rng() % 6);
        for (int k = 0; k < edits; ++k) {
            size_t i = rng() % w.size();
            switch (rng() % 4) {
            case 0: w[i] = static_cast<int16_t>(rng()); break;
            case 1: w[i] = static_cast<int16_t>(static_cast<int>(rng() % 300) - 20); break;
            case 2: w.resize(i); break;
            default: w[i] = static_cast<int16_t>(w[i] ^ (1 << (rng() % 16))); break;
            }
            if (w.empty()) break;
        }
        m_boxes->Clear();
        if (LoadWords(w))
            for (CxObject* o : m_form->m_vItems) o->Draw(&dc, &t);
        dc.ClearRecords();
    }
    SUCCEED();
}

// Mutated forms that still load also open, lay out, paint and close as windows.
TEST_F(LoaderTest, MutatedFormsThatLoadAlsoOpenAndPaint)
{
    qfmc::Result base = qfmc::CompileForm(AllItemsSource());
    ASSERT_TRUE(base.ok);
    std::mt19937 rng(777);
    int opened = 0;
    for (int it = 0; it < 200 && opened < 25; ++it) {
        std::vector<int16_t> w = base.words;
        for (int k = 0; k < 3; ++k) {
            size_t i = 10 + rng() % (w.size() - 10);
            w[i] = static_cast<int16_t>(static_cast<int>(rng() % 400) - 50);
        }
        m_boxes->Clear();
        if (!LoadWords(w)) continue;
        CxDialog* f = m_form;
        m_form = nullptr;  // the modeless form deletes itself
        if (!f->m_vListBoxes.empty()) f->m_vListBoxes[0]->FillDemo();
        ASSERT_TRUE(f->CreateModeless());
        platform::ProcessEvents();
        f->OnCopy();
        f->Finish();
        platform::ProcessEvents();
        ++opened;
    }
    EXPECT_GT(opened, 5);
}
