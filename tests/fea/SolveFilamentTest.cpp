// The filament model: impedance matrix, its inversion and the division of each component's current among
// its filaments, on hand-made filaments and on the meshed conductor alone.
#include "SolveSection.h"

#include "PeakMemory.h"
#include "numerics/Constants.h"
#include "numerics/SkinEffect.h"
#include "platform/SystemMemory.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

using namespace solvetest;

namespace {

// Components of one or more hand-made filaments each (only area, centroid, conductivity and reluctivity
// matter to the impedances).
struct Filaments {
    std::vector<CString> messages;
    CConduitFEA fea{this};
    std::vector<std::unique_ptr<CConductorSection>> components;
    std::vector<std::unique_ptr<CFeaTriangle>> triangles;

    Filaments()
    {
        fea.m_pfnMessage = [](void* owner, const char* text) {
            static_cast<Filaments*>(owner)->messages.push_back(text);
        };
        fea.m_iCurrentDensity = kFilamentCurrents;
    }
    CConductorSection& AddComponent()
    {
        components.push_back(std::make_unique<CConductorSection>(&fea));
        components.back()->m_sTypeName = "CU";
        components.back()->m_sSizeName = "2/0";
        fea.m_vActiveSections.push_back(components.back().get());
        fea.m_vSections = fea.m_vActiveSections;
        return *components.back();
    }
    CFeaTriangle& AddFilament(CConductorSection& c, double x, double y, double area, double sigma, double nu)
    {
        triangles.push_back(std::make_unique<CFeaTriangle>(&fea));
        CFeaTriangle& t = *triangles.back();
        t.m_dCentroid[0] = x;
        t.m_dCentroid[1] = y;
        t.m_dArea = area;
        t.m_dSigma = sigma;
        t.m_dNuR = nu;
        c.m_vTriangles.push_back(&t);
        fea.m_vConductingTriangles.push_back(&t);
        return t;
    }
    // n filaments of equal area filling a copper conductor of 5 mm radius centred at (x, 1), on a sunflower
    // spiral so that no two come unduly close.
    void AddFilaments(CConductorSection& c, int n, double x)
    {
        const double golden = kPi * (3 - std::sqrt(5.0));
        for (int i = 0; i < n; i++) {
            const double r = 5e-3 * std::sqrt((i + 0.5) / n);
            AddFilament(c, x + r * std::cos(i * golden), 1 + r * std::sin(i * golden), kPi * 25e-6 / n, 5.8e7, 1);
        }
    }
};

}  // namespace

TEST(FilamentMatrix, TwoFilamentImpedances)
{
    // Area 1e-6 m² (equivalent radius 1e-3/pi m), copper, 60 Hz, centroids 0.01 m apart. With one filament
    // per component the compact impedance matrix is Z itself.
    for (double nu : {1.0, 1.0 / 3000}) {  // steel of mu_r 3000: the GMR factor e^(-750) underflows
        SCOPED_TRACE(nu);
        Filaments f;
        f.AddFilament(f.AddComponent(), 0, 1, 1e-6, 5.8e7, nu);
        f.AddFilament(f.AddComponent(), 0.01, 1, 1e-6, 5.8e7, nu);
        ASSERT_EQ(f.fea.ComputeFilamentImpedanceMatrix(), 1);
        EXPECT_EQ(f.fea.m_bFilamentMatrixValid, 1);
        const double k = 60 * kMu0;
        const std::complex<double> self(1 / (5.8e7 * 1e-6), k * (std::log(kPi / 1e-3) + 0.25 / nu));
        const std::complex<double> mutual(0, k * std::log(100));
        const CCMatrix& zc = f.fea.m_cCompactMatrix;
        for (int i = 0; i < 2; i++)
            for (int j = 0; j < 2; j++) {
                const std::complex<double> expected = i == j ? self : mutual;
                EXPECT_NEAR(std::abs(zc[i][j] - expected), 0, 1e-9 * std::abs(self)) << i << j;
            }
        EXPECT_NEAR(self.real(), 0.017241, 1e-6);
        ASSERT_GE(f.messages.size(), 2u);
        EXPECT_EQ(f.messages[0], "Inverting Z Matrix...");
        EXPECT_EQ(f.messages[1].Left(16), "Inversion Time: ");
        EXPECT_EQ(f.messages[1].Right(5), " sec,");
    }
}

TEST(FilamentMatrix, ZeroConductivityIsRefused)
{
    Filaments f;
    CConductorSection& c = f.AddComponent();
    f.AddFilament(c, 0, 1, 1e-6, 5.8e7, 1);
    f.AddFilament(c, 0.01, 1, 1e-6, 0, 1);
    EXPECT_EQ(f.fea.ComputeFilamentImpedanceMatrix(), 0);
    EXPECT_EQ(f.fea.m_bFilamentMatrixValid, 0);
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_EQ(f.messages[0], "Zero Conductivity in Filament Model at CU 2/0");
    // Nor are filament currents made from it.
    EXPECT_EQ(f.fea.ComputeFilamentCurrents(), 0);
    EXPECT_EQ(f.messages.back(), "Zero Conductivity in Filament Model at CU 2/0");
}

TEST(FilamentMatrix, ComponentWithoutFilamentsIsSingular)
{
    // Its row of the compact admittance is empty: no voltage could drive its current. Without a timer the
    // inversion time reads 0.
    Filaments f;
    static std::vector<CString> spoken;
    spoken.clear();
    f.fea.m_pfnSpeak = [](void*, const char* text) { spoken.push_back(text); };
    f.fea.m_bTimerAvailable = 0;
    f.AddFilament(f.AddComponent(), 0, 1, 1e-6, 5.8e7, 1);
    f.AddComponent();
    EXPECT_EQ(f.fea.ComputeFilamentImpedanceMatrix(), 0);
    EXPECT_EQ(f.fea.m_bFilamentMatrixValid, 0);
    EXPECT_EQ(f.messages, (std::vector<CString>{"Inverting Z Matrix...", "Inversion Time: 0.00 sec,",
                                                "Singular Compact Series Admittance Matrix"}));
    EXPECT_EQ(spoken, std::vector<CString>{"Singular Compact Series Admittance Matrix"});
}

// A mesh of more filaments than the machine's bounds allow is refused before any dense matrix is made,
// through the message road (the callback, or a box without one); the matrices of a former model go, and
// the next, coarser one is built as usual. The memory bound is pinned: by default it is the machine's.
TEST(FilamentMatrix, MoreFilamentsThanTheBoundsAllowAreRefused)
{
    const double smallBound = CConduitFEA::FilamentMatrixCost(100).bytes;
    struct Case {
        const char* name;
        int filaments;
        double memoryLimit;
        bool callback;
        CString message;  // empty: the matrix is made
    } cases[] = {
        // The time bound: 4000³ multiply-adds take some 2 minutes; 6 GB would hold the matrices.
        {"beyond a minute's inversion", 4000, 6e9, true,
         "Filament model: 4000 filaments would need 512 MB and about 2 minutes (at most 3000 here). Use a coarser "
         "mesh or another current density"},
        {"beyond a minute, without a callback", 4000, 6e9, false,
         "Filament model: 4000 filaments would need 512 MB and about 2 minutes (at most 3000 here). Use a coarser "
         "mesh or another current density"},
        // The memory bound, set to what 100 filaments take.
        {"beyond the memory bound", 101, smallBound, true,
         "Filament model: 101 filaments would need 0.3 MB and about a second (at most 100 here). Use a coarser "
         "mesh or another current density"},
        {"within the memory bound", 100, smallBound, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Filaments f;
        CRecordingMessageBox boxes;
        if (!c.callback) f.fea.m_pfnMessage = nullptr;
        f.fea.m_dFilamentMemoryLimit = c.memoryLimit;
        // A former model's matrices, of a coarser mesh: 11 filaments.
        f.AddFilaments(f.AddComponent(), 10, 0.02);
        CConductorSection& conductor = f.AddComponent();
        f.AddFilaments(conductor, 1, 0);
        ASSERT_EQ(f.fea.ComputeFilamentImpedanceMatrix(), 1);
        f.messages.clear();
        boxes.Clear();
        conductor.m_vTriangles.clear();
        f.AddFilaments(conductor, c.filaments - 10, 0);
        int result = -1;
        const long long growth = peakmemory::GrowthBytes([&] { result = f.fea.ComputeFilamentImpedanceMatrix(); });
        if (c.message.IsEmpty()) {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(f.fea.m_cFilamentMatrix.nRows, c.filaments);
            continue;
        }
        EXPECT_EQ(result, 0);
        std::vector<CString> said = f.messages;
        for (const CRecordingMessageBox::Message& m : boxes.messages) said.push_back(m.text);
        EXPECT_EQ(said, std::vector<CString>{c.message});
        EXPECT_EQ(f.fea.m_bFilamentMatrixValid, 0);
        EXPECT_EQ(f.fea.m_cFilamentMatrix.nRows, 0);
        EXPECT_EQ(f.fea.m_cFilamentMatrix.pEntries, nullptr);
        EXPECT_EQ(f.fea.m_cCompactMatrix.pEntries, nullptr);
        EXPECT_TRUE(f.fea.m_vFilaments.empty());
        // Of the 512 MB that 4000 filaments' matrices take, nothing was made.
        if (growth >= 0) { EXPECT_LT(growth, 16 << 20); }
        // The coarser mesh that follows is built.
        conductor.m_vTriangles.resize(1);
        EXPECT_EQ(f.fea.ComputeFilamentImpedanceMatrix(), 1);
        EXPECT_EQ(f.fea.m_cFilamentMatrix.nRows, 11);
    }
}

// The memory bound is a quarter of the machine's memory; a sweep's worker takes its owner's bound.
TEST(FilamentMatrix, BoundsOfTheMachine)
{
    const double memory = static_cast<double>(platform::PhysicalMemoryBytes());
    ASSERT_GT(memory, 0);
    CConduitFEA fea(nullptr), worker(nullptr);
    EXPECT_EQ(fea.m_dFilamentMemoryLimit, memory / 4);
    fea.m_dFilamentMemoryLimit = 1e6;
    worker.CopySettingsFrom(fea);
    EXPECT_EQ(worker.m_dFilamentMemoryLimit, 1e6);
    EXPECT_EQ(worker.MaxFilaments(), 176);  // 2 n (16 n + 8) <= 1e6
}

namespace {

// What the process maps now (the first field of statm, in pages); 0 when unknown.
double MappedBytes()
{
    FILE* statm = std::fopen("/proc/self/statm", "r");
    unsigned long long pages = 0;
    const bool read = statm && std::fscanf(statm, "%llu", &pages) == 1;
    if (statm) std::fclose(statm);
    return read ? static_cast<double>(pages) * static_cast<double>(sysconf(_SC_PAGESIZE)) : 0;
}

}  // namespace

// Under a limit of the process's own (ulimit -v), the memory bound is the address space that limit leaves,
// when that is less than the machine's bound: 2,990 filaments under 1 GB once passed the bound and ended
// the program on an allocation that failed. An allocation that fails within the bound all the same (the
// room taken meanwhile, here by lowering the limit as the inversion begins) refuses the model with a
// message; the program goes on, and the model is built once the room is back. Run in a child process,
// whose limits end with it: a new one, started afresh, since the heap of a process that ran other tests
// holds freed memory enough for the inverse, which the squeeze then does not take away.
TEST(FilamentMatrix, ProcessMemoryLimitBoundsTheMatrices)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer maps its shadow memory, which an address-space limit would not leave room for";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto underALimit = [] {
        std::string wrong;
        auto expect = [&wrong](bool held, const std::string& what) {
            if (!held) wrong += what + "; ";
        };
        // 64 MB above what the process maps now.
        const double room = 64e6;
        const double mapped = MappedBytes();
        if (mapped <= 0) return std::string("no /proc/self/statm");
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        limit.rlim_cur = static_cast<rlim_t>(mapped + room);
        if (setrlimit(RLIMIT_AS, &limit) != 0) return std::string("setrlimit failed");
        Filaments f;
        f.fea.m_dFilamentMemoryLimit = 6e9;  // the machine's bound far above the process's
        const double bound = f.fea.FilamentMemoryBound();
        expect(bound > 0.9 * room && bound <= room, "the bound is the room under the limit: " + std::to_string(bound));
        const int most = f.fea.MaxFilaments();
        expect(CConduitFEA::FilamentMatrixCost(most).bytes <= bound &&
                   CConduitFEA::FilamentMatrixCost(most + 1).bytes > bound,
               "the most filaments fit the bound: " + std::to_string(most));
        // Beyond the bound: refused before anything large is made.
        CConductorSection& c = f.AddComponent();
        f.AddFilaments(c, most + 1, 0);
        expect(f.fea.ComputeFilamentImpedanceMatrix() == 0, "a mesh beyond the bound was built");
        expect(!f.messages.empty() && f.messages.back() == f.fea.FilamentRefusal(most + 1),
               "the refusal names the bound");
        // Within it, the room taken as the inversion begins (1 MB left, where its inverse takes 8 MB): the
        // inverse cannot be had.
        c.m_vTriangles.clear();
        f.AddFilaments(c, most / 2, 0);
        f.messages.clear();
        static bool squeeze = false;
        squeeze = true;
        f.fea.m_pfnMessage = [](void* owner, const char* text) {
            static_cast<Filaments*>(owner)->messages.push_back(text);
            if (squeeze && std::strcmp(text, "Inverting Z Matrix...") == 0) {
                rlimit tight{};
                getrlimit(RLIMIT_AS, &tight);
                tight.rlim_cur = static_cast<rlim_t>(MappedBytes() + 1e6);
                setrlimit(RLIMIT_AS, &tight);
            }
        };
        const int built = f.fea.ComputeFilamentImpedanceMatrix();
        squeeze = false;
        setrlimit(RLIMIT_AS, &limit);
        expect(built == 0, "the failed allocation was not refused");
        const CString named = FormatString("Filament model: the memory for %d filaments (", most / 2);
        expect(!f.messages.empty() && f.messages.back().Left(named.GetLength()) == named &&
                   f.messages.back().Find(") could not be had. Use a coarser mesh or another current density") > 0,
               "the failure is named: " + (f.messages.empty() ? std::string() : f.messages.back().str()));
        expect(f.fea.m_cFilamentMatrix.pEntries == nullptr && f.fea.m_bFilamentMatrixValid == 0,
               "the failed matrices were kept");
        expect(f.fea.ComputeFilamentImpedanceMatrix() == 1, "with the room back the model was not built");
        return wrong;
    };
    EXPECT_EXIT(
        {
            const std::string wrong = underALimit();
            std::fprintf(stderr, "%s", wrong.c_str());
            std::exit(wrong.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(FilamentCurrents, EachComponentCarriesItsCurrent)
{
    // A go and a return component of two filaments each, and a third that carries nothing.
    Filaments f;
    CConductorSection& go = f.AddComponent();
    CConductorSection& back = f.AddComponent();
    CConductorSection& idle = f.AddComponent();
    f.AddFilament(go, 0, 1, 2e-6, 5.8e7, 1);
    f.AddFilament(go, 0.002, 1, 1e-6, 5.8e7, 1);
    f.AddFilament(back, 0.02, 1, 1.5e-6, 3.5e7, 1);
    f.AddFilament(back, 0.022, 1.001, 1e-6, 3.5e7, 1);
    f.AddFilament(idle, 0.01, 1.01, 1e-6, 5.8e7, 1);
    f.AddFilament(idle, 0.01, 0.99, 1e-6, 5.8e7, 1);
    ASSERT_EQ(f.fea.ComputeFilamentImpedanceMatrix(), 1);
    struct Case {
        double go, back;
    };
    for (const Case& c : {Case{100, -100}, Case{0, 0}}) {
        SCOPED_TRACE(c.go);
        go.m_dSourceCurrent = c.go;
        back.m_dSourceCurrent = c.back;
        idle.m_dSourceCurrent = 0;
        ASSERT_EQ(f.fea.ApplyCurrentDensityDistributionModel(), 1);
        for (const CConductorSection* comp : {&go, &back, &idle}) {
            double sum = 0;
            for (const CFeaTriangle* t : comp->m_vTriangles) sum += t->m_dJ * t->m_dArea;
            EXPECT_NEAR(sum, comp->m_dSourceCurrent, 1e-9);
        }
        // The idle component keeps its eddy currents, unscaled: equal and opposite.
        const double eddy = idle.m_vTriangles[0]->m_dJ;
        EXPECT_NEAR(eddy, -idle.m_vTriangles[1]->m_dJ, 1e-9);
        if (c.go == 0) {
            EXPECT_EQ(eddy, 0);
            EXPECT_EQ(f.fea.m_dMaxCurrentDensity, 0);
        } else {
            EXPECT_GT(std::fabs(eddy), 1e-3);
            // The return conductor is the denser one: the largest density is a magnitude.
            double goMax = 0, backMax = 0;
            for (const CFeaTriangle* t : go.m_vTriangles) goMax = std::max(goMax, std::fabs(t->m_dJ));
            for (const CFeaTriangle* t : back.m_vTriangles) backMax = std::max(backMax, std::fabs(t->m_dJ));
            ASSERT_GT(backMax, 1.1 * goMax);
            EXPECT_DOUBLE_EQ(f.fea.m_dMaxCurrentDensity, backMax);
        }
        EXPECT_EQ(f.messages.back(), "");
    }
}

// An isolated copper conductor in the filament model against the Bessel ratios of a round wire, with the
// resistance of the meshed polygon as reference. Refinement: at x = 5.2 (600 Hz) 4, 5, 6, 7 and 8 layers are
// off by -2.5, -0.83, -0.27, -0.06 and +0.03 %; at 60 Hz all stay 0.22-0.30 % high.
TEST(FilamentCurrents, SkinEffectOfAnIsolatedConductor)
{
    struct Case {
        double radius, frequency, bessel;
    };
    const Case cases[] = {{10e-3, 60, 1.038127}, {10e-3, 600, 2.128283}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.radius << " m, " << c.frequency << " Hz");
        EXPECT_NEAR(SolidResistanceRatio(c.frequency, c.radius, 5.8e7, 1), c.bessel, 1e-6);
        Section s;
        s.fea.m_nConductorLayers = 6;
        s.fea.m_nInsulationLayers = 0;
        s.fea.m_dFrequency = c.frequency;
        s.phase.m_dRadius = c.radius;
        s.phase.m_dThickness = 0;
        s.Use({&s.phase});
        ASSERT_EQ(s.phase.TriangulateForMagneticField(), 1);
        double area = 0;
        for (CFeaTriangle* t : s.phase.m_vTriangles) {
            ASSERT_EQ(t->SetupGeometry(), 1);
            area += t->m_dArea;
        }
        ASSERT_EQ(s.fea.ComputeFilamentImpedanceMatrix(), 1);
        const double rdc = 1 / (5.8e7 * area);
        EXPECT_NEAR(s.fea.m_cCompactMatrix[0][0].real() / rdc, c.bessel, 0.005 * c.bessel);
        // Nearly uniform at 60 Hz: the reactance is that of a round wire, ln(1/a) + 1/4 per f mu0 (1 m
        // reference).
        if (c.frequency == 60) {
            EXPECT_NEAR(s.fea.m_cCompactMatrix[0][0].imag() / (c.frequency * kMu0), std::log(1 / c.radius) + 0.25,
                        0.002 * std::log(1 / c.radius));
        }
    }
}

// Phasors 90 degrees apart, solved at phase angles 0 and -90 degrees: the two snapshots give each filament's
// phasor current F. Every filament of a component sees that component's voltage drop (Z F constant over
// the block) and the block sums to the component's phasor; dividing the instantaneous values instead
// breaks the first by some 20 %.
TEST(FilamentCurrents, CurrentsOutOfPhaseKeepTheirRelations)
{
    Section s(300);
    s.fea.m_iCurrentDensity = kFilamentCurrents;
    s.fea.m_nConduitSlices = 40;  // a coarse wall keeps the filament inversion small
    s.phase.m_dCenterX = -8 * kMm;
    s.ground.m_dCenterX = 8 * kMm;
    s.Use({&s.phase, &s.ground, &s.conduit});
    ASSERT_EQ(s.fea.RunInductanceAnalysis(100), 1) << s.AllMessages().GetString();
    const std::complex<double> phasor[3] = {{100, 0}, {-30, 40}, {-70, -40}};
    for (int i = 0; i < 3; i++) s.fea.m_vActiveSections[i]->m_cPhasorCurrent = phasor[i];
    const int n = static_cast<int>(s.fea.m_vFilaments.size());
    std::vector<double> j0(n);
    ASSERT_EQ(s.fea.SolveAtPhaseAngle(0), 1) << s.AllMessages().GetString();
    for (int i = 0; i < n; i++) j0[i] = s.fea.m_vFilaments[i]->m_dJ;
    ASSERT_EQ(s.fea.SolveAtPhaseAngle(-kPi / 2), 1) << s.AllMessages().GetString();
    std::vector<std::complex<double>> f(n);
    for (int i = 0; i < n; i++) {
        const CFeaTriangle* t = s.fea.m_vFilaments[i];
        f[i] = std::complex<double>(j0[i], t->m_dJ) * t->m_dArea / std::sqrt(2.0);
    }
    const double k = s.fea.m_dFrequency * kMu0;
    int begin = 0;
    for (int c = 0; c < 3; c++) {
        SCOPED_TRACE(c);
        const int end = s.fea.m_vFilamentEnds[c];
        std::complex<double> sum = 0, first = 0;
        double spread = 0;
        for (int i = begin; i < end; i++) {
            sum += f[i];
            const CFeaTriangle* a = s.fea.m_vFilaments[i];
            std::complex<double> drop =
                std::complex<double>(1 / (a->m_dSigma * a->m_dArea),
                                     k * (-std::log(std::sqrt(a->m_dArea) / kPi) + 0.25 / a->m_dNuR)) *
                f[i];
            for (int j = 0; j < n; j++) {
                if (j == i) continue;
                const CFeaTriangle* b = s.fea.m_vFilaments[j];
                drop += std::complex<double>(0, k * std::log(1 / std::hypot(a->m_dCentroid[0] - b->m_dCentroid[0],
                                                                            a->m_dCentroid[1] - b->m_dCentroid[1]))) *
                        f[j];
            }
            if (i == begin) first = drop;
            spread = std::max(spread, std::abs(drop - first));
        }
        EXPECT_NEAR(std::abs(sum - phasor[c]), 0, 1e-6 * std::abs(phasor[c]));
        EXPECT_LT(spread, 1e-6 * std::abs(first)) << "voltage drop " << first;
        begin = end;
    }
}

TEST(CurrentDensityModel, UnknownModelIsNamedByItsStep)
{
    Filaments f;
    f.fea.m_iCurrentDensity = 3;
    EXPECT_EQ(f.fea.PrepareCurrentDensityDistributionModel(), 0);
    EXPECT_EQ(f.fea.ApplyCurrentDensityDistributionModel(), 0);
    ASSERT_EQ(f.messages.size(), 2u);
    EXPECT_EQ(f.messages[0], "Invalid m_iCurrentDensity in PrepareCurrentDensityDistributionModel");
    EXPECT_EQ(f.messages[1], "Invalid m_iCurrentDensity in ApplyCurrentDensityDistributionModel");
}
