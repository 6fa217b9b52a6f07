// The manual the installation ships, read back from its PDF as a reader gets it: every section of the
// program, every paragraph typeset, the pictures of the program's windows embedded, no page left nearly
// empty, each mode under the one name the mode list gives it, and the README's list of limits.
#include "PdfPages.h"
#include "app/MainWindow.h"
#include "forms/Button.h"
#include "forms/Dialog.h"
#include "platform/qt/App.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kManual = std::string(ORVA_DIST_DIR) + "/ORVA_Manual.pdf";

// Runs of white space as one blank, so that text compares across line breaks; a no-break space (which
// keeps a number with its unit) is a blank too.
std::string Normalised(const std::string& text)
{
    std::string s = text;
    for (size_t p = s.find("\xc2\xa0"); p != std::string::npos; p = s.find("\xc2\xa0", p)) s.replace(p, 2, " ");
    std::string out;
    for (char c : s) {
        const bool blank = std::isspace(static_cast<unsigned char>(c)) != 0;
        if (blank && (out.empty() || out.back() == ' ')) continue;
        out += blank ? ' ' : c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::vector<std::string> Split(const std::string& s, char separator)
{
    std::vector<std::string> parts(1);
    for (char c : s) {
        if (c == separator)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text of the PDF, page by page (pdftotext ends each page with a form feed), without the pages' feet.
std::vector<std::string> PageTexts(const std::string& pdf)
{
    std::vector<std::string> pages;
    for (const std::string& page : PdfPageTexts(pdf, false)) {
        std::string kept;
        for (const std::string& line : Split(page, '\n')) {
            const std::string l = Normalised(line);
            const bool foot = l == "ORVA Single-Circuit Conduit Analysis - Manual" ||
                              (l.rfind("Page ", 0) == 0 && l.find(" of ") != std::string::npos);
            if (!foot) kept += line + "\n";
        }
        pages.push_back(kept);
    }
    if (!pages.empty() && Normalised(pages.back()).empty()) pages.pop_back();
    return pages;
}

// The pages' texts as one.
std::string JoinPages(const std::vector<std::string>& pages)
{
    std::string text;
    for (const std::string& page : pages) text += page;
    return text;
}

// The manual's Markdown sources, in the order the build typesets them.
std::string ManualSources()
{
    std::vector<std::filesystem::path> parts;
    for (const auto& e : std::filesystem::directory_iterator(std::string(ORVA_SOURCE_DIR) + "/data/manual"))
        if (e.path().extension() == ".md") parts.push_back(e.path());
    std::sort(parts.begin(), parts.end());
    std::string text;
    for (const auto& p : parts) text += ReadFile(p) + "\n\n";
    return text;
}

// The prose paragraphs of Markdown (not headings, lists, tables or code) and the pictures' captions, without
// their marks.
std::vector<std::string> ProseParagraphs(const std::string& markdown)
{
    std::vector<std::string> paragraphs;
    std::string current;
    bool prose = false;
    const auto end = [&] {
        if (prose && !current.empty()) paragraphs.push_back(Normalised(current));
        current.clear();
        prose = false;
    };
    for (const std::string& line : Split(markdown, '\n')) {
        if (Normalised(line).empty()) {
            end();
            continue;
        }
        if (current.empty()) {
            const char c = line[0];
            prose = std::isalpha(static_cast<unsigned char>(c)) || c == '*' || line.rfind("![", 0) == 0;
            if (line.rfind("![", 0) == 0) continue;  // the caption follows the picture
        }
        std::string plain;
        for (char c : line)
            if (c != '*' && c != '`' && c != '\\') plain += c;
        current += plain + " ";
    }
    end();
    return paragraphs;
}

struct Picture {
    int page, width, height, xppi;
    std::string object;
};

// The images of the PDF as pdfimages lists them: one row per image drawn on a page.
std::vector<Picture> Pictures(const std::string& pdf)
{
    std::vector<Picture> pictures;
    for (const std::string& row : Split(PdfToolOutput("pdfimages -list '" + pdf + "' 2>/dev/null"), '\n')) {
        std::istringstream s(row);
        std::vector<std::string> f;
        for (std::string w; s >> w;) f.push_back(w);
        if (f.size() < 14 || !std::isdigit(static_cast<unsigned char>(f[0][0]))) continue;
        pictures.push_back({std::stoi(f[0]), std::stoi(f[3]), std::stoi(f[4]), std::stoi(f[12]), f[10] + " " + f[11]});
    }
    return pictures;
}

}  // namespace

TEST(ManualTest, CoversEveryPartOfTheProgramInFull)
{
    ASSERT_TRUE(std::filesystem::exists(kManual));
    const std::vector<std::string> pages = PageTexts(kManual);
    ASSERT_GE(pages.size(), 10u);
    const std::string all = JoinPages(pages);
    std::set<std::string> lines;
    for (const std::string& line : Split(all, '\n')) lines.insert(Normalised(line));
    const std::string text = Normalised(all);

    // Each part of the program has its heading, on a line of its own.
    for (const char* heading : {"Conventions",
                                "The main window",
                                "Entering a circuit",
                                "The seven analysis modes",
                                "The cross-section drawing",
                                "Choosing a conductor",
                                "The impedance-versus-frequency plot",
                                "Choosing a conduit",
                                "The report windows",
                                "Report 1: Length vs Arc Voltage",
                                "Report 2: the impedance table",
                                "Report 3: the impedance plot",
                                "Report 4: the field profile",
                                "The line plot",
                                "The matrix viewer",
                                "What an allowable length assumes",
                                "The data library",
                                "Where the values come from",
                                "Adding a size",
                                "What the program does not do"})
        EXPECT_EQ(lines.count(heading), 1u) << heading;

    // Each line of text is on one page: none by a page's edge is drawn again, out of sight, beyond it. (Short
    // lines, such as a table's head or a paragraph's last word, may well recur.)
    std::map<std::string, size_t> pageOf;
    for (size_t i = 0; i < pages.size(); i++)
        for (const std::string& line : Split(pages[i], '\n')) {
            const std::string l = Normalised(line);
            if (l.size() < 25) continue;
            const auto [at, first] = pageOf.emplace(l, i);
            EXPECT_TRUE(first) << "on pages " << at->second + 1 << " and " << i + 1 << ": " << l;
        }

    // Every paragraph of the sources is typeset: none is lost between the Markdown and the pages.
    const std::vector<std::string> prose = ProseParagraphs(ManualSources());
    EXPECT_GT(prose.size(), 40u);
    for (const std::string& p : prose) EXPECT_NE(text.find(p), std::string::npos) << p;

    // The convention for currents and fields is stated.
    EXPECT_NE(text.find("Currents are RMS, fields are peak values."), std::string::npos);

    // No page but the last is left nearly empty (a heading parted from what follows it).
    const std::vector<Picture> pictures = Pictures(kManual);
    for (size_t i = 0; i + 1 < pages.size(); i++) {
        const bool picture = std::any_of(pictures.begin(), pictures.end(),
                                         [&](const Picture& p) { return p.page == static_cast<int>(i + 1); });
        EXPECT_TRUE(picture || Normalised(pages[i]).size() > 1500) << "page " << i + 1 << ": " << pages[i];
    }
}

TEST(ManualTest, EmbedsALegiblePictureOfEachWindowItShows)
{
    const std::string sources = ManualSources();
    std::set<std::string> shown;
    for (size_t p = sources.find("]("); p != std::string::npos; p = sources.find("](", p + 2))
        if (p > 0 && sources.rfind("![", p) != std::string::npos)
            shown.insert(sources.substr(p + 2, sources.find(')', p) - p - 2));
    EXPECT_GE(shown.size(), 11u);

    std::set<std::string> objects;
    for (const Picture& p : Pictures(kManual)) {
        objects.insert(p.object);
        EXPECT_GE(p.width, 600) << p.object;
        EXPECT_GE(p.xppi, 150) << p.object << ": too coarse to read";
    }
    EXPECT_EQ(objects.size(), shown.size());
}

TEST(ManualTest, NamesEachModeAsTheModeListDoesAndAgreesWithTheReadme)
{
    platform::InitGui();
    const std::string text = Normalised(JoinPages(PageTexts(kManual)));
    CxDialog form;
    form.m_sFormPath = CString(ORVA_DIST_DIR) + "/APPS/ORVA/ORVA_SCA_MAIN.qfm";
    ASSERT_TRUE(form.LoadForm());
    for (int mode = 0; mode < mainwin::kModeCount; mode++) {
        const std::string name = form.m_vButtons[mainwin::kButtonFirstMode + mode]->m_sCaption.GetString();
        EXPECT_NE(text.find(name), std::string::npos) << name;
        // The window's title line names the mode in full; the manual keeps to the list's name.
        const std::string title = mainwin::kModeTitles[mode];
        if (title != name) { EXPECT_EQ(text.find(title), std::string::npos) << title; }
    }

    // The README's limits, each in the manual as it stands there.
    const std::string readme = ReadFile(std::string(ORVA_SOURCE_DIR) + "/README.md");
    const size_t from = readme.find("## What it does not do");
    ASSERT_NE(from, std::string::npos);
    const std::string section = readme.substr(from, readme.find("\n## ", from + 1) - from);
    int limits = 0;
    for (size_t p = section.find("\n- "); p != std::string::npos; limits++) {
        const size_t next = section.find("\n- ", p + 3);
        const std::string limit = Normalised(section.substr(p + 3, next == std::string::npos ? next : next - p - 3));
        EXPECT_NE(text.find(limit), std::string::npos) << limit;
        p = next;
    }
    EXPECT_GE(limits, 3);
}
