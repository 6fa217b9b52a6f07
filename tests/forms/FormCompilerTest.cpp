// The form compiler: the words it writes and the mistakes it reports; the shipped test form loads with
// every item kind.
#include "FormsTestSupport.h"
#include "tools/qfmc/FormCompiler.h"

#include <set>

// A colour takes two words, the low 16 bits first: 0x123456 becomes 0x3456 and 0x12. The ten
// header words come first, then the record, which starts with its own length: 20 words up to and
// including the caption's count, and 2 for the letters of "Ok", make 22.
TEST(FormCompiler, WritesHeaderAndRecordWords)
{
    qfmc::Result r = qfmc::CompileForm(
        "form scale=1 title=2 size=700 maxextent=250 background=0x123456\n"
        "button id=3 group=2 box=1,2,3,4 background=0xABCDEF style=4 caption=\"Ok\"\n");
    ASSERT_TRUE(r.ok) << r.error.GetString();
    const std::vector<int16_t> header = {10, 0x3456, 0x12, 1, 2, 700, 0, 0, 0, 250};
    EXPECT_EQ(std::vector<int16_t>(r.words.begin(), r.words.begin() + 10), header);
    const std::vector<int16_t> rec(r.words.begin() + 10, r.words.end());
    ASSERT_EQ(rec.size(), 22u);
    EXPECT_EQ(rec[0], 22);
    EXPECT_EQ(rec[1], 1);
    EXPECT_EQ(rec[2], 2);
    EXPECT_EQ(rec[3], 3);
    EXPECT_EQ(rec[4], 2);
    EXPECT_EQ(rec[8], 4);
    // 0xCDEF is negative as a signed word, so it is compared as unsigned.
    EXPECT_EQ(static_cast<uint16_t>(rec[9]), 0xCDEF);
    EXPECT_EQ(rec[10], 0xAB);
    EXPECT_EQ(rec[13], 4);
    EXPECT_EQ(rec[19], 2);
    EXPECT_EQ(rec[20], 'O');
    // Words are written low byte first, and -2 is the pattern 0xFFFE.
    std::vector<unsigned char> b = qfmc::ToBytes({0x1234, -2});
    EXPECT_EQ(b, (std::vector<unsigned char>{0x34, 0x12, 0xFE, 0xFF}));
}

TEST(FormCompiler, ReportsMistakesWithTheLine)
{
    struct Case {
        const char* source;
        const char* error;
    };
    const Case cases[] = {
        {"button id=0", "line 0: the source has no 'form' header"},
        {"form\nknob id=0", "line 2: unknown item kind 'knob'"},
        {"form\nbutton colour=1", "line 2: unknown field 'colour' for button"},
        {"form\nbutton box=1,2,3", "line 2: box needs x1,y1,x2,y2"},
        {"form\n\nstatic text=\"open", "line 3: unterminated string"},
        {"form\npolygon points=1,2,3", "line 2: points need x,y pairs"},
        {"form size=big", "line 1: bad number 'big'"},
        // Numbers that do not fit their 16 bits (words) or 32 bits (colours) are refused, not wrapped.
        {"form size=99999999999", "line 1: number out of range '99999999999' for size"},
        {"form\nbutton id=0 style=65536", "line 2: number out of range '65536' for style"},
        {"form\nbutton id=0 style=-32769", "line 2: number out of range '-32769' for style"},
        {"form\nbutton id=0 background=0x100000000", "line 2: number out of range '0x100000000' for background"},
        {"form\n\nbutton id=99999999999999999999", "line 3: bad id"},
        {"form\nbutton id=0 box=0,0,70000,10", "line 2: box needs x1,y1,x2,y2"},
        {"form\nbutton id=0 length=99999999999", "line 2: bad length"},
        {"form\nraw words=1,2,65536", "line 2: raw needs words=a,b,... of 16 bits each"},
    };
    for (const Case& c : cases) {
        qfmc::Result r = qfmc::CompileForm(c.source);
        EXPECT_FALSE(r.ok) << c.source;
        EXPECT_EQ(r.error, c.error);
    }
    // A record longer than its length word can say is refused, not written with the length wrapped: a
    // polygon of 20,000 vertices (40,000 values), and the longest record that fits.
    auto polygon = [](int vertices) {
        std::string points;
        for (int i = 0; i < 2 * vertices; ++i) points += (i ? "," : "") + std::to_string(i % 100);
        return "form\n# the outline\npolygon id=0 points=" + points;
    };
    // Each vertex takes two words and the rest of the record twelve, so 20,000 vertices make
    // 40,000 + 12 = 40012.
    qfmc::Result big = qfmc::CompileForm(polygon(20000).c_str());
    EXPECT_FALSE(big.ok);
    EXPECT_EQ(big.error, "line 3: polygon of 40012 words: a record holds at most 32767");
    // 16378 vertices make 32756 + 12 = 32768 words, one more than a record holds. One vertex less
    // gives 32766, the longest possible, since the length changes by two at a time.
    EXPECT_FALSE(qfmc::CompileForm(polygon(16378).c_str()).ok);
    qfmc::Result longest = qfmc::CompileForm(polygon(16377).c_str());
    ASSERT_TRUE(longest.ok) << longest.error.str();
    // The first record starts right after the ten header words, so word 10 is its length.
    EXPECT_EQ(longest.words[10], 32766);
    // The limits themselves fit: the unsigned pattern of a word and of a colour.
    for (const char* fits : {"form size=65535", "form\nbutton id=0 style=-32768 background=0xFFFFFFFF"})
        EXPECT_TRUE(qfmc::CompileForm(fits).ok) << fits;
}

TEST(FormCompiler, TestFormHoldsEveryKind)
{
    qfmc::Result r = qfmc::CompileForm(AllItemsSource());
    ASSERT_TRUE(r.ok) << r.error.GetString();
    std::set<int> kinds;
    // Each record gives its length in its first word and its kind in the second, so the walk steps
    // from record to record by the lengths. One wrong length would throw off all the kinds read
    // after it.
    for (size_t p = 10; p < r.words.size(); p += static_cast<size_t>(r.words[p])) kinds.insert(r.words[p + 1]);
    EXPECT_EQ(kinds, (std::set<int>{1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    TempDir dir;
    CxDialog f;
    // The words go through a file, so the form's own loader has to accept what the compiler wrote.
    f.m_sFormPath = WriteWords(dir, "ALL.qfm", r.words);
    ASSERT_TRUE(f.LoadForm());
    for (CxObject* o : f.m_vItems) EXPECT_TRUE(o->m_bValid) << o->m_iKind;
    EXPECT_EQ(f.m_nButtons, 9);
    EXPECT_EQ(f.m_nEditBoxes, 3);
}
