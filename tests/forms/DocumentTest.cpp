// The Markdown typesetter behind the manual: pictures embedded, kept on one page with their headings and
// captions wherever the page ends, every paragraph typeset, each line of text on one page only, and a
// missing picture refused by name.
#include "PdfPages.h"
#include "TempDir.h"
#include "platform/qt/App.h"
#include "platform/qt/Document.h"
#include "platform/qt/Gdi.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The page (from 1) whose text holds the fragment, 0 when none does.
int PageOf(const std::vector<std::string>& pages, const std::string& fragment)
{
    for (size_t i = 0; i < pages.size(); i++)
        if (pages[i].find(fragment) != std::string::npos) return static_cast<int>(i + 1);
    return 0;
}

// The page (from 1) on which most of the picture of this colour shows, 0 when none does.
int PicturePage(const std::string& pdf, int pages, COLORREF colour, const std::string& scratch)
{
    PdfToolOutput("pdftoppm -r 12 -png '" + pdf + "' '" + scratch + "' 2>/dev/null");
    int best = 0, most = 0;
    for (int page = 1; page <= pages; page++) {
        CImage image;
        if (!image.Load(CString(scratch + "-" + std::to_string(page) + ".png"))) continue;
        int n = 0;
        for (int y = 0; y < image.GetHeight(); y++)
            for (int x = 0; x < image.GetWidth(); x++) {
                const COLORREF c = image.GetPixel(x, y);
                n += std::abs(GetRValue(c) - GetRValue(colour)) + std::abs(GetGValue(c) - GetGValue(colour)) +
                         std::abs(GetBValue(c) - GetBValue(colour)) <
                     30;
            }
        if (n > most) {
            most = n;
            best = page;
        }
    }
    return best;
}

class DocumentTest : public ::testing::Test {
protected:
    static constexpr COLORREF kColour = RGB(40, 90, 160);
    void SetUp() override
    {
        platform::InitGui();
        CImage tall;
        ASSERT_TRUE(tall.Create(400, 500, kColour));
        ASSERT_TRUE(tall.Save(CString(dir.path() + "/tall.png")));
    }
    TempDir dir;
};

}  // namespace

TEST_F(DocumentTest, AHeadingAPictureAndItsCaptionShareAPageWhereverThePageEnds)
{
    // The heading moves down the first page a paragraph at a time: from where the picture fits below it, through
    // where it fits only shrunk, to where it has to go to the next page with its heading and caption.
    const std::string pdf = dir.path() + "/doc.pdf";
    for (int filler = 10; filler <= 24; filler++) {
        std::string md = "# Title\n\n";
        for (int i = 0; i < filler; i++) md += "Filler paragraph number " + std::to_string(i) + ".\n\n";
        md += "## The heading\n\n![A picture](tall.png)\\\n*The caption of the picture.*\n\nThe text after it.\n";
        std::string problem;
        ASSERT_TRUE(platform::WriteMarkdownPdf(md, CString(pdf), "Test", CString(dir.path()), &problem)) << problem;
        const std::vector<std::string> pages = PdfPageTexts(pdf, false);
        const int picture = PicturePage(pdf, static_cast<int>(pages.size()), kColour, dir.path() + "/page");
        ASSERT_NE(picture, 0) << filler;
        EXPECT_EQ(PageOf(pages, "The heading"), picture) << filler << " filler paragraphs";
        EXPECT_EQ(PageOf(pages, "The caption of the picture."), picture) << filler << " filler paragraphs";
        for (int i = 0; i < filler; i++)
            EXPECT_NE(PageOf(pages, "Filler paragraph number " + std::to_string(i) + "."), 0) << i;
        EXPECT_NE(PageOf(pages, "The text after it."), 0);
    }
}

TEST_F(DocumentTest, EachLineOfTextIsOnOnePageWhereverThePageEnds)
{
    // Paragraphs and list items of three to seven lines, every word of them its own, after a few short
    // paragraphs that move the pages' ends through their lines.
    const std::string pdf = dir.path() + "/doc.pdf";
    for (int lead = 0; lead < 7; lead++) {
        std::string md = "# Title\n\n";
        for (int i = 0; i < lead; i++) md += "Lead paragraph " + std::to_string(i) + ".\n\n";
        std::vector<std::string> words;
        for (int p = 0; p < 24; p++) {
            md += p % 4 == 3 ? "- " : "";
            for (int w = 0; w < 40 + 16 * (p % 5); w++) {
                words.push_back("p" + std::to_string(p) + "w" + std::to_string(w));
                md += words.back() + " ";
            }
            md += "\n\n";
        }
        std::string problem;
        ASSERT_TRUE(platform::WriteMarkdownPdf(md, CString(pdf), "Test", CString(dir.path()), &problem)) << problem;
        std::map<std::string, int> found;
        for (const PdfPageWords& page : PdfWords(pdf))
            for (const PdfWord& w : page.words) found[w.text]++;
        ASSERT_GE(CountPdfPages(pdf), 3) << lead;
        for (const std::string& w : words) EXPECT_EQ(found[w], 1) << w << " after " << lead << " lead paragraphs";
    }
}

TEST_F(DocumentTest, APictureThatCannotBeReadIsRefusedByName)
{
    const std::string pdf = dir.path() + "/doc.pdf";
    std::string problem;
    EXPECT_FALSE(platform::WriteMarkdownPdf("Text.\n\n![Gone](missing.png)\n", CString(pdf), "Test",
                                            CString(dir.path()), &problem));
    EXPECT_NE(problem.find("missing.png"), std::string::npos) << problem;
}
