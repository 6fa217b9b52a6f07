// The readers of the data files on damaged and oversized files: each file is read by its reader and,
// interleaved in the same process, by a plain line read of the same bytes (the reference: what reading
// the text costs at least). Prints the median wall and processor times and the ratio of the processor
// times. The damage gives a finding in every record, where a reader that searched its earlier findings
// for each new one is at its worst; the 16 MB files of small records hold as many records as fit.
//   QT_QPA_PLATFORM=offscreen bench_DataFiles [rounds [case number]]
#include "TempDir.h"
#include "app/SingleCircuitStudy.h"
#include "common/DataFiles.h"
#include "common/ProgramUtilities.h"
#include "forms/Dialog.h"
#include "libraries/ConductorLib.h"
#include "libraries/ConductorType.h"
#include "libraries/Conduit.h"
#include "libraries/Material.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/qt/App.h"

#include <time.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Processor time of the process: on a machine shared with other work, wall time says more about the others.
double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

struct Time {
    double wall, cpu;
};

Time Seconds(const std::function<void()>& f)
{
    auto t0 = std::chrono::steady_clock::now();
    const double c0 = CpuSeconds();
    f();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), CpuSeconds() - c0};
}

// Lines of a repeated record until the text reaches the size.
std::string Repeat(size_t bytes, const std::function<std::string(int)>& record)
{
    std::string text;
    for (int i = 0; text.size() < bytes; ++i) text += record(i);
    return text;
}

std::string Numbered(const char* format, int i)
{
    char buf[256];
    std::snprintf(buf, sizeof buf, format, i, i);
    return buf;
}

struct Case {
    const char* name;
    const char* file;  // in the data folder
    std::string text;
    std::function<void()> read;
};

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int only = argc > 2 ? std::atoi(argv[2]) : -1;
    TempDir root;
    g_sInstallRoot = root.programPath().c_str();
    g_bDevelopmentLayout = 0;
    platform::InitGui();  // before the handler: the platform puts up its own otherwise
    SetMessageBoxHandler([](const CString&, unsigned) { return IDOK; });
    const std::string data = "APPS/ZUR/DataLib/";
    const size_t kMB = 1 << 20;

    std::vector<Case> cases = {
        // The start-up of the issue: a 5 MB type file of 100,000 blocks without their "}".
        {"start-up, 5 MB type file, 100,000 blocks without \"}\"", "T.conductor",
         Repeat(5 * kMB, [](int i) { return Numbered("CONDUCTOR_SIZE_STRN S%06d\n{\n\tDIAMETER 1\n", i); }),
         [] { LoadConductorLibrary(); }},
        {"16 MB type file, blocks without \"}\"", "T.conductor",
         Repeat(16 * kMB - 64, [](int i) { return Numbered("CONDUCTOR_SIZE_STRN S%07d\n{\n", i); }),
         [] { LoadConductorLibrary(); }},
        {"16 MB type file of distinct sizes", "T.conductor",
         Repeat(16 * kMB - 64, [](int i) { return Numbered("CONDUCTOR_SIZE_PIPE S%07d\n{\n}\n", i); }),
         [] { LoadConductorLibrary(); }},
        {"16 MB type file, one name in every case", "T.conductor",
         Repeat(16 * kMB - 64, [](int) { return std::string("CONDUCTOR_SIZE_PIPE A\n{\n}\n"); }),
         [] { LoadConductorLibrary(); }},
        {"16 MB substitution file of size lines", "Conductor_Substitution.txt",
         "TYPE A B\n" + Repeat(16 * kMB - 64, [](int) { return std::string("SIZE A B\n"); }),
         [] { LoadConductorLibrary(); }},
        {"16 MB material library, a NUL in every record", "Materials.MLB",
         Repeat(16 * kMB - 64, [](int i) { return Numbered("MATERIAL M%07d\n{\n\tCLASS A", i) + '\0' + "\n}\n"; }),
         [] { LoadMaterialLibrary(); }},
        {"16 MB material library of distinct records", "Materials.MLB",
         Repeat(16 * kMB - 64, [](int i) { return Numbered("MATERIAL M%07d\n{\n}\n", i); }),
         [] { LoadMaterialLibrary(); }},
        {"16 MB material library, one name", "Materials.MLB",
         Repeat(16 * kMB - 64, [](int) { return std::string("MATERIAL A\n{\n}\n"); }), [] { LoadMaterialLibrary(); }},
        {"16 MB conduit file, a missing material in every record", "T.conduit",
         Repeat(16 * kMB - 64,
                [](int i) {
                    return Numbered(
                        "CONDUIT\n{\n\tSIZE S%07d\n\tMATERIAL X%07d\n\tINNER_DIAMETER 1\n"
                        "\tOUTER_DIAMETER 2\n}\n",
                        i);
                }),
         [] { LoadConduitLibrary(); }},
        {"16 MB conduit file of distinct sizes", "T.conduit",
         Repeat(16 * kMB - 64,
                [](int i) {
                    return Numbered("CONDUIT\n{\n\tSIZE S%07d\n\tINNER_DIAMETER 1\n\tOUTER_DIAMETER 2\n}\n", i);
                }),
         [] { LoadConduitLibrary(); }},
        {"16 MB conduit file, one size name", "T.conduit",
         Repeat(16 * kMB - 64,
                [](int) { return std::string("CONDUIT\n{\n\tSIZE A\n\tINNER_DIAMETER 1\n\tOUTER_DIAMETER 2\n}\n"); }),
         [] { LoadConduitLibrary(); }},
    };

    // Form files: the header and records of three words (length, kind, group) of one kind each.
    auto form = [](int kind) {
        std::string bytes;
        auto word = [&bytes](int w) {
            bytes += static_cast<char>(w & 0xFF);
            bytes += static_cast<char>((w >> 8) & 0xFF);
        };
        for (int w : {10, 0xC0C0, 0xC0, 0, 1, 500, 0, 0, 0, 300}) word(w);
        while (bytes.size() < 16 * (1u << 20) - 64) {
            word(3);
            word(kind);
            word(0);
        }
        return bytes;
    };
    auto loadForm = [] {
        CxDialog dialog;
        dialog.m_sFormPath = g_sInstallRoot + "APPS\\ZUR\\DataLib\\F.qfm";
        dialog.LoadForm();
    };
    cases.push_back({"16 MB form file of shortest rectangles", "F.qfm", form(8), loadForm});
    cases.push_back({"16 MB form file of shortest buttons", "F.qfm", form(1), loadForm});
    cases.push_back({"16 MB form file of kind 3 records", "F.qfm", form(3), loadForm});

    // The configuration file, read as the program starts (once more when the main window opens).
    auto readConfiguration = [] {
        CSingleCircuitStudy study;
        study.ReadConfiguration();
    };
    cases.push_back({"16 MB configuration file of keyword lines", "../../ORVA/SingleCircuitConfig.ORVA",
                     Repeat(16 * kMB - 64, [](int) { return std::string("FEA_PLOT_OPTIONS 1 2 1 1\n"); }),
                     readConfiguration});
    cases.push_back({"16 MB configuration file, centres off the drawing", "../../ORVA/SingleCircuitConfig.ORVA",
                     Repeat(16 * kMB - 64,
                            [](int) { return std::string("PHASE_CONDUCTOR\n\tCENTER_COORD 1e300 1\nEND_SECTION\n"); }),
                     readConfiguration});

    std::printf("%-56s %9s %9s %9s %9s %7s\n", "file", "reader", "cpu", "lines", "cpu", "ratio");
    for (size_t k = 0; k < cases.size(); ++k) {
        if (only >= 0 && static_cast<size_t>(only) != k) continue;
        const Case& c = cases[k];
        std::filesystem::remove_all(root.path() + "/APPS");
        root.write(data + c.file, c.text);
        // The material library must exist for the conduit and conductor readers' look-ups.
        if (std::string(c.file) != "Materials.MLB")
            root.write(data + "Materials.MLB", "MATERIAL STEEL_CON\n{\n\tCONDUCTIVITY 5e6\n}\n");
        if (std::string(c.file) != "Conductor_Substitution.txt")
            root.write(data + "Conductor_Substitution.txt", "// none\n");
        if (std::string(c.file) != "Materials.MLB") LoadMaterialLibrary();
        const CString path = g_sInstallRoot + (data + c.file).c_str();
        std::vector<double> reader, readerCpu, lines, linesCpu;
        for (int r = 0; r < rounds; ++r) {
            const Time a = Seconds(c.read);
            reader.push_back(a.wall);
            readerCpu.push_back(a.cpu);
            const Time b = Seconds([&] {
                CStdioFile f;
                if (!f.Open(path, CFile::modeRead | CFile::typeText)) return;
                CString line;
                size_t n = 0;
                while (f.ReadString(line)) n += static_cast<size_t>(line.GetLength());
                if (n == 1) std::printf(" ");
            });
            lines.push_back(b.wall);
            linesCpu.push_back(b.cpu);
            g_cConductorLib.ClearTypes();
            g_cConduitLib.Clear();
        }
        const double a = Median(readerCpu), b = Median(linesCpu);
        std::printf("%-56s %8.3fs %8.3fs %8.3fs %8.3fs %7.1f\n", c.name, Median(reader), a, Median(lines), b, a / b);
        std::fflush(stdout);
    }
    return 0;
}
