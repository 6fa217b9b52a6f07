// Build-time tool: typesets the manual's Markdown into the PDF the installation ships.
// Usage: orva_manual <output.pdf> <title> <part.md>...
#include "platform/FileSystem.h"
#include "platform/qt/App.h"
#include "platform/qt/Document.h"

#include <cstdio>
#include <fstream>
#include <sstream>

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s output.pdf title part.md...\n", argv[0]);
        return 2;
    }
    std::string text;
    for (int i = 3; i < argc; ++i) {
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
    if (!platform::WriteMarkdownPdf(text, CString(argv[1]), CString(argv[2]))) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
