// The model build of the study's cross-section (EMT 2INCH(53), a 2/0 copper phase and ground conductor),
// at the default mesh settings and at settings that give about 10 and 100 times the vertices. The
// counters give the mesh size, and time_per_nlogn shows the growth with n.
#include "ConductorSection.h"
#include "ConduitFEA.h"
#include "ConduitSection.h"
#include "libraries/Material.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

namespace {

struct Settings { int conductorLayers, insulationLayers, wallLayers, conduitSlices; double tolerance; };
// Index 0: defaults; 1: about 10x; 2: about 100x the vertices.
const Settings kSettings[] = {{4, 2, 3, 100, 1e-4}, {5, 4, 16, 630, 2e-5}, {8, 8, 50, 2000, 5e-6}};

void BM_BuildModel(benchmark::State& state)
{
    if (g_cMaterialLib.m_vpMaterials.empty()) {
        for (const char* name : {"COPPER", "PVC", "STEEL"}) {
            CMaterial* m = new CMaterial;
            m->m_sName = name;
            m->m_dPermeability = name[0] == 'S' ? 1000 : 1;
            m->m_dSatPermParam[1] = name[0] == 'S' ? 1.2 : 0;
            m->m_dSatPermParam[2] = name[0] == 'S' ? 1.7 : 0;
            g_cMaterialLib.m_vpMaterials.push_back(m);
        }
    }
    const Settings& s = kSettings[state.range(0)];
    CConduitFEA fea(nullptr);
    fea.m_iComputedField = 1;
    fea.m_nConductorLayers = s.conductorLayers;
    fea.m_nInsulationLayers = s.insulationLayers;
    fea.m_nWallLayers = s.wallLayers;
    fea.m_nConduitSlices = s.conduitSlices;
    fea.m_dVertexTolerance = s.tolerance;
    CConduitSection conduit(&fea);
    conduit.m_dRadius = 26.45e-3;
    conduit.m_dThickness = 1.45e-3;
    conduit.m_sMaterialName = "STEEL";
    conduit.m_dCenterY = 1.0;
    CConductorSection phase(&fea), ground(&fea);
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

    for (auto _ : state) {
        if (!fea.BuildModel()) {
            state.SkipWithError("model build failed");
            break;
        }
    }
    const double n = static_cast<double>(fea.m_vVertices.size());
    state.counters["vertices"] = n;
    state.counters["triangles"] = static_cast<double>(fea.m_vTriangles.size());
    // Seconds per n log2 n, shown with its SI prefix (for example "150n" then "s").
    state.counters["time_per_nlogn"] = benchmark::Counter(n * std::log2(std::max(2.0, n)),
                                                          benchmark::Counter::kIsIterationInvariantRate |
                                                              benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_BuildModel)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
