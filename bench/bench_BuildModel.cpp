// The model build of the study's cross-section (EMT 2INCH(53), a 2/0 copper phase and ground conductor),
// at the default mesh settings and at settings that give about 10 and 100 times the vertices, on a kept
// and on a fresh engine, single-threaded. The counters give the mesh size, time_per_nlogn shows the growth
// with n, and ratio_to_cgal compares the build with CGAL's constrained triangulation alone of the model's
// vertices and loop sides, run alternately.
#include "SingleThread.h"
#include "fea/ConductorSection.h"
#include "fea/ConduitFEA.h"
#include "fea/ConduitSection.h"
#include "fea/FeaLoop.h"
#include "fea/FeaVertex.h"
#include "libraries/Material.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using Cdt = CGAL::Constrained_Delaunay_triangulation_2<CGAL::Exact_predicates_inexact_constructions_kernel>;

struct Settings {
    int conductorLayers, insulationLayers, wallLayers, conduitSlices;
    double tolerance;
};
// Index 0: defaults; 1: about 10x; 2: about 100x the vertices.
const Settings kSettings[] = {{4, 2, 3, 100, 1e-4}, {5, 4, 16, 630, 2e-5}, {8, 8, 50, 2000, 5e-6}};

void AddMaterials()
{
    if (!g_cMaterialLib.m_vpMaterials.empty()) return;
    for (const char* name : {"COPPER", "PVC", "STEEL"}) {
        CMaterial* m = new CMaterial;
        m->m_sName = name;
        m->m_dPermeability = name[0] == 'S' ? 1000 : 1;
        m->m_dSatPermParam[1] = name[0] == 'S' ? 1.2 : 0;
        m->m_dSatPermParam[2] = name[0] == 'S' ? 1.7 : 0;
        g_cMaterialLib.m_vpMaterials.push_back(m);
    }
}

// The study's cross-section on its own engine.
struct Study {
    CConduitFEA fea{nullptr};
    CConduitSection conduit{&fea};
    CConductorSection phase{&fea}, ground{&fea};

    explicit Study(const Settings& s)
    {
        fea.m_iComputedField = kMagneticField;
        fea.m_nConductorLayers = s.conductorLayers;
        fea.m_nInsulationLayers = s.insulationLayers;
        fea.m_nWallLayers = s.wallLayers;
        fea.m_nConduitSlices = s.conduitSlices;
        fea.m_dVertexTolerance = s.tolerance;
        conduit.m_dRadius = 26.45e-3;
        conduit.m_dThickness = 1.45e-3;
        conduit.m_sMaterialName = "STEEL";
        conduit.m_dCenterY = 1.0;
        for (CConductorSection* c : {&phase, &ground}) {
            c->m_dRadius = 5.25e-3;
            c->m_dThickness = 1.5e-3;
            c->m_pMaterial = FindMaterial("COPPER");
            c->m_pInsulationMaterial = FindMaterial("PVC");
            c->m_dCenterY = 1.0;
        }
        phase.m_dCenterX = -8e-3;
        ground.m_dCenterX = 9e-3;
        ground.m_dCenterY = 1.0 - 5e-3;
        fea.m_vSections = {&phase, &ground, &conduit};
        fea.m_vActiveSections = fea.m_vSections;
    }
};

// The reference: CGAL's constrained Delaunay triangulation of the model's vertices with its loops'
// sides as constraints. Seconds.
double ReferenceSeconds(const CConduitFEA& fea)
{
    std::vector<Cdt::Point> points;
    points.reserve(fea.m_vVertices.size());
    for (const CFeaVertex* v : fea.m_vVertices) points.emplace_back(v->m_dX, v->m_dY);
    std::vector<std::pair<std::size_t, std::size_t>> segments;
    for (const CFeaLoop* loop : fea.m_vLoops) {
        const size_t m = loop->m_vVertices.size();
        for (size_t k = 0; k < m; k++)
            segments.emplace_back(loop->m_vVertices[k]->m_iIndex, loop->m_vVertices[(k + 1) % m]->m_iIndex);
    }
    const auto t0 = std::chrono::steady_clock::now();
    {
        Cdt cdt;
        cdt.insert_constraints(points.begin(), points.end(), segments.begin(), segments.end());
        benchmark::DoNotOptimize(cdt.number_of_faces());
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Argument 0: the mesh size (index into kSettings). Argument 1: 0 rebuilds on one engine, as a study
// does from one analysis to the next (its first build is not timed); 1 builds on a fresh engine each
// time, as a sweep worker does. The build and the reference run alternately.
void BM_BuildModel(benchmark::State& state)
{
    AddMaterials();
    const Settings& s = kSettings[state.range(0)];
    const bool fresh = state.range(1) != 0;
    auto kept = std::make_unique<Study>(s);
    if (!fresh && !kept->fea.BuildModel()) state.SkipWithError("model build failed");
    double build = 0, reference = 0;
    size_t vertices = 0, triangles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Study> own = fresh ? std::make_unique<Study>(s) : nullptr;
        Study& study = fresh ? *own : *kept;
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        const int ok = study.fea.BuildModel();
        const auto t1 = std::chrono::steady_clock::now();
        state.PauseTiming();
        if (!ok) {
            state.SkipWithError("model build failed");
            break;
        }
        build += std::chrono::duration<double>(t1 - t0).count();
        reference += ReferenceSeconds(study.fea);
        vertices = study.fea.m_vVertices.size();
        triangles = study.fea.m_vTriangles.size();
        own.reset();
        state.ResumeTiming();
    }
    state.counters["cgal_ms"] = 1e3 * reference / static_cast<double>(state.iterations());
    state.counters["ratio_to_cgal"] = build / reference;
    const double n = static_cast<double>(vertices);
    state.counters["vertices"] = n;
    state.counters["triangles"] = static_cast<double>(triangles);
    // Seconds per n log2 n, shown with its SI prefix (for example "150n" then "s").
    state.counters["time_per_nlogn"] = benchmark::Counter(
        n * std::log2(std::max(2.0, n)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_BuildModel)->ArgsProduct({{0, 1, 2}, {0, 1}})->ArgNames({"size", "fresh"})->Unit(benchmark::kMillisecond);
ORVA_PROGRAM_SINGLE_THREAD_BENCHMARK_MAIN();
