// libFuzzer target for the readers of the data library: the first byte of an input chooses the file it
// becomes (material library, conduit file, conductor type file, conductor installation file merged into a
// type file), the rest is its content. Any content either is refused or gives records
// that read, draw and model in bounded time with finite values. Build with clang, -DORVA_BUILD_FUZZ=ON and
// preferably -DORVA_SANITIZE=ON -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link (coverage of the readers), then
//   QT_QPA_PLATFORM=offscreen build/tests/libraries/fuzz_data_files -max_total_time=300 -rss_limit_mb=4096
#include "TempDir.h"
#include "common/ProgramUtilities.h"
#include "libraries/ConductorLib.h"
#include "libraries/ConductorSize.h"
#include "libraries/ConductorType.h"
#include "libraries/Conduit.h"
#include "libraries/Material.h"
#include "platform/MessageBox.h"
#include "platform/qt/App.h"
#include "platform/qt/DC.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

TempDir* g_pRoot = nullptr;

const char* const kMaterials =
    "MATERIAL COPPER_CON\n{\n\tCONDUCTIVITY 5.8e7\n\tPERMITTIVITY 1\n\tPERMEABILITY 1\n\tRES_TEMP_COEF 0.00385\n}\n"
    "MATERIAL STEEL_CON\n{\n\tCONDUCTIVITY 5e6\n\tPERMITTIVITY 1\n\tPERMEABILITY 300\n\tRES_TEMP_COEF 0.005\n}\n"
    "MATERIAL ALUMINUM_CON\n{\n\tCONDUCTIVITY 3.5e7\n\tPERMITTIVITY 1\n\tPERMEABILITY 1\n\tRES_TEMP_COEF 0.004\n}\n";

void Write(const std::string& rel, const std::string& text)
{
    std::ofstream(std::filesystem::path(g_pRoot->path()) / rel, std::ios::binary | std::ios::trunc) << text;
}

void Check(bool ok)
{
    if (!ok) std::abort();
}

// What every kept size must allow: a drawing and its model with finite results.
void CheckSizes(const CConductorLib& lib)
{
    static CDC dc;
    static bool ready = dc.CreateRecording(200, 150);
    (void)ready;
    for (CConductorType* t : lib.m_vpTypes)
        for (CConductorSize* s : t->m_vpSizes) {
            Check(s->FindImpossibleDiameter().IsEmpty());
            s->Draw(&dc, RECT{0, 0, 200, 150}, true);
            s->Draw(&dc, RECT{0, 0, 200, 150}, false);
            dc.ClearRecords();
            auto z = s->ComputeImpedanceAtFrequency(60);
            Check(std::isfinite(z.first) && std::isfinite(z.second));
            Check(std::isfinite(s->ComputeGMRAtFrequency(60)));
        }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    platform::InitGui();
    SetMessageBoxHandler([](const CString&, unsigned) { return IDOK; });
    static TempDir root;
    g_pRoot = &root;
    std::filesystem::create_directories(root.path() + "/APPS/ZUR/DataLib");
    g_sInstallRoot = root.programPath().c_str();
    g_bDevelopmentLayout = 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string lib = "APPS/ZUR/DataLib/";
    std::filesystem::remove_all(g_pRoot->path() + "/" + lib);
    std::filesystem::create_directories(g_pRoot->path() + "/" + lib);
    const int reader = data[0] % 4;
    Write(lib + "Materials.MLB", reader == 0 ? text : std::string(kMaterials));
    LoadMaterialLibrary();
    for (const CMaterial* m : g_cMaterialLib.m_vpMaterials) {
        Check(std::isfinite(m->m_dConductivity) && std::isfinite(m->m_dPermeability));
        Check(!m->HasSaturationCurve() || m->IsSaturationCurveValid());
    }
    if (reader == 1) {
        Write(lib + "T.conduit", text);
        LoadConduitLibrary();
        for (const CConduitType* t : g_cConduitLib.m_vpTypes)
            for (const CConduitSize* s : t->m_vpSizes)
                Check(s->m_dInnerDiameter > 0 && s->m_dOuterDiameter >= s->m_dInnerDiameter &&
                      std::isfinite(s->m_dOuterDiameter));
        g_cConduitLib.Clear();
    } else if (reader == 2 || reader == 3) {
        // A library type, and for the merge an installation file of the same type beside it.
        Write(lib + "T.conductor", reader == 2 ? text : std::string("CONDUCTOR_SIZE_STRN A\n{\n\tDIAMETER 0.01\n}\n"));
        if (reader == 3) Write(lib + "T.iconductor", text);
        Write(lib + "Conductor_Substitution.txt", "// none\n");
        CConductorLib conductors;
        Check(conductors.LocateLibrary());
        conductors.MergeInstallationFiles();
        conductors.ClearTypes();
        conductors.LoadTypes(conductors.m_sConductorExt, conductors.m_vpTypes);
        CheckSizes(conductors);
    }
    g_cMaterialLib.Clear();
    return 0;
}

// The font library keeps a cache it never frees.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
