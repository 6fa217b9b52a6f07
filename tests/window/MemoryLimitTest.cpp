// Run under a memory limit of the process's own (ulimit -v) that leaves almost no room: the run is refused
// with its message and the window goes on answering. It froze: the repaint of the drawing that Run makes
// first waited for ever in the toolkit's image drawing, whose pool thread could not be started.
#include "WindowFixture.h"

#include <sys/resource.h>
#include <unistd.h>
#include <cstdio>

using namespace mainwin;

TEST_F(WindowTest, RunUnderAProcessMemoryLimitIsRefusedAndTheWindowAnswers)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer maps its shadow memory, which an address-space limit would not leave room for";
#endif
    Run([&](CSingleCircuitStudy& s, CxDialog& f) {
        FILE* statm = std::fopen("/proc/self/statm", "r");
        unsigned long long pages = 0;
        const bool read = statm && std::fscanf(statm, "%llu", &pages) == 1;
        if (statm) std::fclose(statm);
        ASSERT_TRUE(read);
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
        rlimit tight = saved;
        tight.rlim_cur = static_cast<rlim_t>(pages * sysconf(_SC_PAGESIZE) + (5 << 20));
        // A freeze fails the test (the process ends) rather than holding it.
        alarm(120);
        ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
        pt::Click(f.m_vButtons[kButtonRun]);
        const CString said = Text(f, kTextStatus);
        setrlimit(RLIMIT_AS, &saved);
        EXPECT_EQ(said, "The run needs more memory than the program can have here: use a coarser mesh");
        EXPECT_EQ(s.m_iShownMode, CSingleCircuitStudy::kModeNone);
        // With the room back the window runs the study.
        pt::Click(f.m_vButtons[kButtonRun]);
        alarm(0);
        EXPECT_EQ(Text(f, kTextStatus), "Analysis Completed");
        EXPECT_EQ(s.m_iShownMode, CSingleCircuitStudy::kModeAllowableLength);
    });
}
