// qfmc SOURCE OUTPUT: compiles a form source into a binary form file.
#include "FormCompiler.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: qfmc SOURCE OUTPUT\n");
        return 2;
    }
    CString error;
    if (!qfmc::CompileFile(argv[1], argv[2], error)) {
        std::fprintf(stderr, "qfmc: %s\n", error.GetString());
        return 1;
    }
    return 0;
}
