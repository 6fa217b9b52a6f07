// Reading back a PDF file written by the printing layer: its number of pages, the text of each page and
// each page as a picture (through poppler's pdftotext and pdftoppm).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

inline int CountPdfPages(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    const std::string pdf = s.str();
    int n = 0;
    for (size_t p = pdf.find("/Type /Page"); p != std::string::npos; p = pdf.find("/Type /Page", p + 1))
        if (pdf.compare(p, 12, "/Type /Pages") != 0) ++n;
    return n;
}

// The whole output of a command.
inline std::string PdfToolOutput(const std::string& command)
{
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

// The text of each page (pdftotext ends each page with a form feed): in its layout, or in reading order.
inline std::vector<std::string> PdfPageTexts(const std::string& path, bool layout = true)
{
    std::vector<std::string> pages;
    const std::string text =
        PdfToolOutput(std::string("pdftotext ") + (layout ? "-layout " : "") + "'" + path + "' - 2>/dev/null");
    std::string page;
    for (char c : text) {
        if (c == '\f') {
            pages.push_back(page);
            page.clear();
        } else
            page += c;
    }
    if (!page.empty()) pages.push_back(page);
    return pages;
}

// One page as a picture at a low resolution: RGB bytes, row after row.
struct PdfPagePicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    // Pixels of clear colour (neither grey nor near white) inside the picture's fraction x0..x1, y0..y1.
    int ColouredPixels(double x0 = 0, double y0 = 0, double x1 = 1, double y1 = 1) const
    {
        int n = 0;
        for (int y = static_cast<int>(y0 * height); y < static_cast<int>(y1 * height); ++y)
            for (int x = static_cast<int>(x0 * width); x < static_cast<int>(x1 * width); ++x) {
                const uint8_t* p = &rgb[3 * (static_cast<size_t>(y) * width + x)];
                const int hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
                if (hi - lo > 60) ++n;
            }
        return n;
    }
    // Pixels darker than mid grey inside the fraction.
    int DarkPixels(double x0 = 0, double y0 = 0, double x1 = 1, double y1 = 1) const
    {
        int n = 0;
        for (int y = static_cast<int>(y0 * height); y < static_cast<int>(y1 * height); ++y)
            for (int x = static_cast<int>(x0 * width); x < static_cast<int>(x1 * width); ++x) {
                const uint8_t* p = &rgb[3 * (static_cast<size_t>(y) * width + x)];
                if (p[0] + p[1] + p[2] < 3 * 100) ++n;
            }
        return n;
    }
};

// Page number page (from 1) rendered at dpi dots per inch; an empty picture when it cannot be read.
inline PdfPagePicture PdfPageImage(const std::string& path, int page, int dpi = 40)
{
    PdfPagePicture pic;
    const std::string ppm = PdfToolOutput("pdftoppm -r " + std::to_string(dpi) + " -f " + std::to_string(page) +
                                          " -l " + std::to_string(page) + " '" + path + "' 2>/dev/null");
    // A binary PPM: "P6", width, height, the largest value, one white-space character, the pixels.
    std::istringstream in(ppm);
    std::string magic;
    int maxValue = 0;
    in >> magic >> pic.width >> pic.height >> maxValue;
    if (magic != "P6" || pic.width <= 0 || pic.height <= 0 || maxValue != 255) return PdfPagePicture{};
    in.get();
    const size_t bytes = 3 * static_cast<size_t>(pic.width) * static_cast<size_t>(pic.height);
    pic.rgb.resize(bytes);
    in.read(reinterpret_cast<char*>(pic.rgb.data()), static_cast<std::streamsize>(bytes));
    if (static_cast<size_t>(in.gcount()) != bytes) return PdfPagePicture{};
    return pic;
}

// A word on a page as poppler places it, in points from the page's top-left corner.
struct PdfWord {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::string text;  // UTF-8
};

// The words of a page and the page's size, with the words grouped into text lines.
struct PdfPageWords {
    double width = 0, height = 0;
    std::vector<PdfWord> words;
    // Words whose tops lie within half a word's height of each other, from the top down, each line left
    // to right.
    std::vector<std::vector<PdfWord>> Lines() const
    {
        std::vector<PdfWord> sorted = words;
        std::sort(sorted.begin(), sorted.end(), [](const PdfWord& a, const PdfWord& b) { return a.y0 < b.y0; });
        std::vector<std::vector<PdfWord>> lines;
        for (const PdfWord& w : sorted) {
            if (lines.empty() || w.y0 - lines.back().front().y0 > 0.5 * (w.y1 - w.y0)) lines.emplace_back();
            lines.back().push_back(w);
        }
        for (auto& line : lines)
            std::sort(line.begin(), line.end(), [](const PdfWord& a, const PdfWord& b) { return a.x0 < b.x0; });
        return lines;
    }
};

// The words of every page (pdftotext -bbox).
inline std::vector<PdfPageWords> PdfWords(const std::string& path)
{
    const std::string xml = PdfToolOutput("pdftotext -bbox '" + path + "' - 2>/dev/null");
    auto attribute = [](const std::string& tag, const char* name) {
        const std::string key = std::string(name) + "=\"";
        const size_t p = tag.find(key);
        return p == std::string::npos ? 0.0 : std::stod(tag.substr(p + key.size()));
    };
    auto unescape = [](std::string s) {
        const std::pair<const char*, const char*> entities[] = {
            {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
        for (const auto& e : entities)
            for (size_t p = s.find(e.first); p != std::string::npos; p = s.find(e.first, p + 1))
                s.replace(p, std::string(e.first).size(), e.second);
        return s;
    };
    std::vector<PdfPageWords> pages;
    std::istringstream in(xml);
    std::string line;
    while (std::getline(in, line)) {
        const size_t page = line.find("<page ");
        if (page != std::string::npos) {
            pages.emplace_back();
            pages.back().width = attribute(line, "width");
            pages.back().height = attribute(line, "height");
            continue;
        }
        const size_t word = line.find("<word ");
        if (word == std::string::npos || pages.empty()) continue;
        const size_t open = line.find('>', word), close = line.find("</word>", word);
        if (open == std::string::npos || close == std::string::npos) continue;
        const std::string tag = line.substr(word, open - word);
        pages.back().words.push_back({attribute(tag, "xMin"), attribute(tag, "yMin"), attribute(tag, "xMax"),
                                      attribute(tag, "yMax"), unescape(line.substr(open + 1, close - open - 1))});
    }
    return pages;
}
