// Linked into every test program that drives windows: what the driver cannot do as a user would (type into
// a window that never became active) fails the running test with what it waited for, and a form left open
// with none of the test's actions left to close it fails the test within seconds instead of holding it
// until its time limit.
#include "platform/qt/TestDriver.h"

#include <gtest/gtest.h>

namespace {

class DriverGuard : public ::testing::Environment {
public:
    void SetUp() override
    {
        platform::test::SetFailureHandler([](const CString& what) { ADD_FAILURE() << what.str(); });
        platform::test::WatchForUndrivenForms(15000);
    }
    void TearDown() override
    {
        platform::test::WatchForUndrivenForms(0);
        platform::test::SetFailureHandler(nullptr);
    }
};

::testing::Environment* const g_pDriverGuard = ::testing::AddGlobalTestEnvironment(new DriverGuard);

}  // namespace
