// libFuzzer target for the form-file loader: any bytes either fail to load or give items that read and
// draw inside their records. Build with clang, -DORVA_BUILD_FUZZ=ON and -DORVA_SANITIZE=ON
// -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link: with the first alone only this file is instrumented and the
// loader is fuzzed blind. Then run
//   QT_QPA_PLATFORM=offscreen build/tests/forms/fuzz_form_loader -max_total_time=300
#include "forms/Dialog.h"
#include "platform/MessageBox.h"
#include "platform/qt/App.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    platform::InitGui();
    SetMessageBoxHandler([](const CString&, unsigned) { return IDOK; });
    return 0;
}

static void RunOne(const uint8_t* data, size_t size)
{
    static CDC dc;
    static bool ready = dc.CreateRecording(200, 150);
    (void)ready;
    CxDialog form;
    form.m_nFormWords = static_cast<int>(size / 2);
    form.m_pFormWords = new short[size / 2 + 1];
    for (size_t i = 0; i < size / 2; ++i)
        form.m_pFormWords[i] = static_cast<short>(data[2 * i] | (data[2 * i + 1] << 8));
    if (form.ParseForm()) {
        CxTransform t;
        t.m_dScaleX = t.m_dScaleY = 0.05;
        for (CxObject* o : form.m_vItems) o->Draw(&dc, &t);
        dc.ClearRecords();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RunOne(data, size);
    // Windows are deleted from the event loop, which a fuzzer does not run.
    static int runs = 0;
    if (++runs % 64 == 0) platform::ProcessEvents();
    return 0;
}

// The font library keeps a cache it never frees.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
