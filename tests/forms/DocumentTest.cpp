// The Markdown typesetter behind the manual: pictures embedded, kept on one page with their headings and
// captions wherever the page ends, every paragraph typeset, each line of text on one page only, a paragraph
// parted by a page's end two lines at least on either side, and a missing picture refused by name.
#include "PdfPages.h"
#include "TempDir.h"
#include "platform/qt/App.h"
#include "platform/qt/Document.h"
#include "platform/qt/Gdi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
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

TEST_F(DocumentTest, EachLineIsOnOnePageAndAPageEndLeavesTwoLinesOfAParagraphOnEitherSide)
{
    // Paragraphs and list items of two to seven lines, every word of them its own, after a few short paragraphs
    // that move the pages' ends through their lines: each word is found once.
    const std::string pdf = dir.path() + "/doc.pdf";
    for (int lead = 0; lead < 8; lead++) {
        std::string md = "# Title\n\n";
        for (int i = 0; i < lead; i++) md += "Lead paragraph " + std::to_string(i) + ".\n\n";
        std::vector<std::string> words;
        for (int p = 0; p < 24; p++) {
            md += p % 3 == 2 ? "- " : "";
            for (int w = 0; w < 20 + 16 * (p % 5); w++) {
                words.push_back("p" + std::to_string(p) + "w" + std::to_string(w));
                md += words.back() + " ";
            }
            md += "\n\n";
        }
        std::string problem;
        ASSERT_TRUE(platform::WriteMarkdownPdf(md, CString(pdf), "Test", CString(dir.path()), &problem)) << problem;
        const std::vector<PdfPageWords> pages = PdfWords(pdf);
        ASSERT_GE(pages.size(), 3u) << lead;
        std::map<std::string, int> found;
        std::map<int, std::map<size_t, int>> linesOnPage;  // of each paragraph
        std::map<int, std::vector<double>> lineStarts;
        for (size_t page = 0; page < pages.size(); page++) {
            for (const PdfWord& w : pages[page].words) found[w.text]++;
            // At 72 dots per inch a pixel is a point, as the words' places are.
            const PdfPagePicture picture = PdfPageImage(pdf, static_cast<int>(page + 1), 72);
            for (const std::vector<PdfWord>& line : pages[page].Lines()) {
                const PdfWord& first = line.front();
                if (first.text[0] != 'p' || !std::isdigit(static_cast<unsigned char>(first.text[1]))) continue;
                const int p = std::stoi(first.text.substr(1));
                linesOnPage[p][page]++;
                lineStarts[p].push_back(first.x0);
                // A list item's mark stands before its first line only, not before its part on the next page.
                const int mark = picture.DarkPixels((first.x0 - 14) / picture.width, first.y0 / picture.height,
                                                    (first.x0 - 2) / picture.width, first.y1 / picture.height);
                EXPECT_EQ(mark > 0, p % 3 == 2 && first.text == "p" + std::to_string(p) + "w0")
                    << first.text << " after " << lead;
            }
        }
        for (const std::string& w : words) EXPECT_EQ(found[w], 1) << w << " after " << lead << " lead paragraphs";
        // A paragraph that a page's end parts keeps two of its lines at least on either side, and its lines
        // start at one edge on both pages.
        for (const auto& [p, counts] : linesOnPage) {
            for (const auto& [page, lines] : counts) {
                if (counts.size() > 1) {
                    EXPECT_GE(lines, 2) << "paragraph " << p << " on page " << page + 1 << " after " << lead;
                }
            }
            const auto [left, right] = std::minmax_element(lineStarts[p].begin(), lineStarts[p].end());
            EXPECT_LT(*right - *left, 0.5) << "paragraph " << p << " after " << lead;
        }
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
