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

// The text of each page, in its layout (pdftotext ends each page with a form feed).
inline std::vector<std::string> PdfPageTexts(const std::string& path)
{
    std::vector<std::string> pages;
    const std::string text = PdfToolOutput("pdftotext -layout '" + path + "' - 2>/dev/null");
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
