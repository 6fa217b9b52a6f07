// Linked into every test program: a message box that no test's recorder takes fails the running test at once
// with its text, instead of opening a real modal box that would hold the test until its time limit.
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

namespace {

class MessageBoxGuard : public ::testing::Environment {
public:
    void SetUp() override
    {
        SetMessageBoxHandler([](const CString& text, unsigned type) -> int {
            ADD_FAILURE() << "Unexpected message box: " << text.str();
            unsigned kind = type & MB_TYPEMASK;
            return (kind == MB_YESNO || kind == MB_YESNOCANCEL) ? IDNO : (kind == MB_OKCANCEL ? IDCANCEL : IDOK);
        });
    }
    void TearDown() override { SetMessageBoxHandler(nullptr); }
};

::testing::Environment* const g_pMessageBoxGuard = ::testing::AddGlobalTestEnvironment(new MessageBoxGuard);

}  // namespace
