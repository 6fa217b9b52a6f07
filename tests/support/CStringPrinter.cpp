// Linked into every test program: GoogleTest's printer of the program's text, declared with the class.
#include "platform/CString.h"

#include <gtest/gtest.h>

void PrintTo(const CString& text, std::ostream* os) { *os << ::testing::PrintToString(text.str()); }
