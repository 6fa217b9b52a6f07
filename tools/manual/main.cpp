// Build-time tool: typesets the manual's Markdown, with its pictures, into the PDF the installation ships.
// Usage: orva_manual <output.pdf> <title> <picture folder> <part.md>...
#include "platform/FileSystem.h"
#include "platform/qt/App.h"
#include "platform/qt/Document.h"

#include <cstdio>
#include <fstream>
#include <sstream>

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s output.pdf title picture-folder part.md...\n", argv[0]);
        return 2;
    }
    std::string text;
    for (int i = 4; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[i]);
            return 1;
        }
        std::ostringstream s;
        s << in.rdbuf();
        text += s.str() + "\n\n";
    }
    platform::InitGui(&argc, argv);
    std::string problem;
    if (!platform::WriteMarkdownPdf(text, CString(argv[1]), CString(argv[2]), CString(argv[3]), &problem)) {
        std::fprintf(stderr, "%s: %s\n", argv[0], problem.empty() ? "cannot write the manual" : problem.c_str());
        return 1;
    }
    return 0;
}
