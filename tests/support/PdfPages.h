// The number of pages of a PDF file written by the printing layer.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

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
