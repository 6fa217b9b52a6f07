// Reading a table's complete listing back from a printed PDF file: every column title and every value of
// every filled row on paper, inside the page, legible and clear of other text, and no more pages than the
// rows need.
#pragma once

#include "PdfPages.h"
#include "forms/Pinax.h"
#include "platform/qt/App.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// How the listing's pages are arranged: blocks of rows, each on as many pages side by side as the columns
// need (bands), rows a full page holds.
struct ListingOnPaper {
    int blocks = 0;
    int bands = 0;
    int rowsPerPage = 0;
    bool landscape = false;  // every listing page wider than high
};

inline std::vector<std::string> SplitWords(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The listing of table t on pages[first] onwards, numbered from first + 1. Words smaller than
// smallestText points (the height poppler gives a word) fail as illegible.
inline ListingOnPaper ReadListing(const CxPinax& t, const std::vector<PdfPageWords>& pages, size_t first,
                                  double smallestText = 7.5)
{
    ListingOnPaper seen;
    const int used = t.UsedRows();
    EXPECT_TRUE(t.m_bRowLabels) << "rows are found by their labels";
    std::map<std::string, int> rowOfLabel;
    for (int r = 0; r < used; ++r) rowOfLabel[platform::ToUtf8(t.m_vRowLabel[static_cast<size_t>(r)])] = r;
    EXPECT_EQ(static_cast<int>(rowOfLabel.size()), used) << "labels name one row each";

    std::vector<std::vector<std::string>> printed(static_cast<size_t>(used));  // each row's words after its label
    std::vector<int> firstRowOfPage;
    std::vector<std::string> headerOfPage;
    seen.landscape = pages.size() > first;
    for (size_t p = first; p < pages.size(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        const PdfPageWords& page = pages[p];
        seen.landscape = seen.landscape && page.width > page.height;
        for (const PdfWord& w : page.words) {
            EXPECT_TRUE(w.x0 >= 0 && w.y0 >= 0 && w.x1 <= page.width && w.y1 <= page.height) << w.text;
            EXPECT_GE(w.y1 - w.y0, smallestText) << w.text;
        }
        const auto lines = page.Lines();
        std::vector<std::string> texts;
        for (const auto& line : lines) {
            std::string s;
            for (size_t k = 0; k < line.size(); ++k) {
                s += (k ? " " : "") + line[k].text;
                if (k > 0) {
                    EXPECT_LE(line[k - 1].x1, line[k].x0 + 0.1) << line[k - 1].text << " runs into " << line[k].text;
                }
            }
            texts.push_back(s);
        }
        const std::string heading =
            "Complete " + platform::ToUtf8(t.m_sTitle) + " Listing - Page " + std::to_string(p + 1);
        if (lines.empty()) {
            ADD_FAILURE() << "an empty page";
            continue;
        }
        EXPECT_EQ(texts[0], heading);
        // Rows are the lines that start at the margin, where the heading starts, with a row's label.
        const double margin = lines[0].front().x0;
        size_t headerEnd = lines.size();
        int firstRow = -1, rows = 0;
        double lastTop = 0, pitch = 0;
        for (size_t i = 1; i < lines.size(); ++i) {
            auto it = rowOfLabel.find(lines[i].front().text);
            if (std::abs(lines[i].front().x0 - margin) > 0.5 || it == rowOfLabel.end()) continue;
            if (firstRow < 0) {
                firstRow = it->second;
                headerEnd = i;
            } else {
                EXPECT_EQ(it->second, firstRow + rows) << "rows in order";
                pitch = lines[i].front().y0 - lastTop;
            }
            lastTop = lines[i].front().y0;
            ++rows;
            for (size_t k = 1; k < lines[i].size(); ++k)
                printed[static_cast<size_t>(it->second)].push_back(lines[i][k].text);
        }
        EXPECT_GT(rows, 0) << "a page without rows";
        firstRowOfPage.push_back(firstRow);
        // The column titles: the lines above the rows.
        std::string header = " ";
        for (size_t i = 1; i < headerEnd; ++i) header += texts[i] + " | ";
        headerOfPage.push_back(header);
        seen.rowsPerPage = std::max(seen.rowsPerPage, rows);
        // A page that further rows follow is full: one more row would pass the bottom margin.
        if (firstRow >= 0 && firstRow + rows < used && pitch > 0) {
            EXPECT_GT(lastTop + 2 * pitch, page.height - margin) << "room left for more rows";
        }
    }
    // Blocks of rows, each on the same number of pages.
    for (size_t i = 0; i < firstRowOfPage.size(); ++i)
        if (i == 0 || firstRowOfPage[i] != firstRowOfPage[i - 1]) ++seen.blocks;
    seen.bands = seen.blocks ? static_cast<int>(firstRowOfPage.size()) / seen.blocks : 0;
    EXPECT_EQ(seen.blocks * seen.bands, static_cast<int>(firstRowOfPage.size())) << "every block on as many pages";
    // Each block carries every line of every column's title.
    for (size_t b = 0; b < static_cast<size_t>(seen.blocks); ++b) {
        std::string titles;
        for (size_t k = 0; k < static_cast<size_t>(seen.bands); ++k) titles += headerOfPage[b * seen.bands + k];
        for (int c = 0; c < t.m_nColumns; ++c)
            for (const CString& line : CxPinax::HeaderLines(t.m_vColumnHeader[static_cast<size_t>(c)])) {
                std::string words;
                for (const std::string& w : SplitWords(platform::ToUtf8(line))) words += " " + w;
                EXPECT_NE(titles.find(words + " "), std::string::npos)
                    << "block " << b + 1 << " lacks the title line" << words;
            }
    }
    // Every value of every row, in its order, once.
    for (int r = 0; r < used; ++r) {
        std::vector<std::string> expected;
        for (int c = 0; c < t.m_nColumns; ++c)
            for (const std::string& w :
                 SplitWords(platform::ToUtf8(t.m_vCell[static_cast<size_t>(r * t.m_nColumns + c)])))
                expected.push_back(w);
        EXPECT_EQ(printed[static_cast<size_t>(r)], expected) << "row " << r + 1;
    }
    return seen;
}
