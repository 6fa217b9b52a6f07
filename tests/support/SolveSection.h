// A conduit cross-section for solution tests: a centred 2/0 copper conductor (5.25 mm) in EMT 2INCH
// (bore 26.45 mm, outer 27.90 mm), the wall linear or saturable, and a recorder of the engine's messages.
#pragma once

#include "SaturationCurve.h"
#include "fea/ConductorSection.h"
#include "fea/ConduitFEA.h"
#include "fea/ConduitSection.h"
#include "fea/FeaLoop.h"
#include "fea/FeaTriangle.h"
#include "libraries/Material.h"
#include "numerics/Constants.h"
#include "platform/MessageBox.h"

#include <cmath>
#include <vector>

namespace solvetest {
constexpr double kMm = 1e-3;
constexpr double kA = 5.25 * kMm;   // conductor radius
constexpr double kC = 26.45 * kMm;  // bore radius
constexpr double kB = 27.90 * kMm;  // outer wall radius

// The saturable test curve: mu_r 1000, knee from 0.628 T to 1.5 T, continuous in B and slope at p2.
inline void SetTestCurve(CMaterial& m)
{
    const double p[7] = {50, 500, 5000, -2.3143806083e-02, 2.8143806083e+02, 3.6506692110e+05, 9.4366207319e+05};
    m.m_dPermeability = 1000;
    for (int i = 0; i < 7; i++) m.m_dSatPermParam[i] = p[i];
}

// Closed-form loop inductance of the coax with a wall of linear mu_r, H/m.
inline double CoaxLoop(double mr, double a = kA, double c = kC, double b = kB)
{
    const double b2 = b * b, c2 = c * c, d = b2 - c2;
    return 2e-7 * (0.25 + std::log(c / a)) +
           2e-7 * mr * (b2 * b2 * std::log(b / c) / (d * d) - (3 * b2 - c2) / (4 * d));
}

struct Section {
    std::vector<CString> messages;
    CRecordingMessageBox box;
    CMaterial copper, pvc, steel;
    CConduitFEA fea{this};
    CConduitSection conduit{&fea};
    CConductorSection phase{&fea};
    CConductorSection ground{&fea};

    explicit Section(double wallMu = 1, bool saturable = false)
    {
        Add(copper, "COPPER", 1, 5.8e7);
        Add(pvc, "PVC", 1, -1);
        Add(steel, "STEEL", wallMu, 5e6);
        if (saturable) SetTestCurve(steel);
        fea.m_pfnMessage = [](void* owner, const char* text) {
            static_cast<Section*>(owner)->messages.push_back(text);
        };
        fea.m_iCurrentDensity = kUniformCurrent;
        fea.m_bVariablePermeability = saturable ? 1 : 0;
        fea.m_bEarthPath = 0;
        conduit.m_dRadius = kC;
        conduit.m_dThickness = kB - kC;
        conduit.m_sMaterialName = "STEEL";
        conduit.m_pMaterial = &steel;
        conduit.m_dRelPermeability = steel.m_dPermeability;
        conduit.m_dConductivity = steel.m_dConductivity;
        conduit.m_dCenterY = 1.0;
        conduit.m_sTypeName = "EMT";
        conduit.m_sSizeName = "2INCH";
        for (CConductorSection* c : {&phase, &ground}) {
            c->m_dRadius = kA;
            c->m_dThickness = 1.5 * kMm;
            c->m_pMaterial = &copper;
            c->m_sMaterialName = "COPPER";
            c->m_pInsulationMaterial = &pvc;
            c->m_dConductivity = copper.m_dConductivity;
            c->m_dCenterY = 1.0;
            c->m_sTypeName = "CU";
            c->m_sSizeName = "2/0";
        }
        phase.m_sPhaseName = "A";
        ground.m_sPhaseName = "G";
        Use({&phase, &conduit});
    }
    ~Section() { g_cMaterialLib.m_vpMaterials.clear(); }  // the records are this fixture's own

    void Use(std::vector<CComponentSection*> list)
    {
        fea.m_vSections = list;
        fea.m_vActiveSections = list;
    }
    void Refine(int conductorLayers, int wallLayers, int conduitSlices)
    {
        fea.m_nConductorLayers = conductorLayers;
        fea.m_nWallLayers = wallLayers;
        fea.m_nConduitSlices = conduitSlices;
    }
    // Mean radius of the outer boundary: the self and mutual entries belong to it, not to the universe
    // radius setting.
    double BoundaryRadius() const
    {
        double sum = 0;
        for (const CFeaVertex* v : fea.m_pUniverseLoop->m_vVertices)
            sum += std::hypot(v->m_dX - conduit.m_dCenterX, v->m_dY - conduit.m_dCenterY);
        return sum / fea.m_pUniverseLoop->m_vVertices.size();
    }
    double LoopInductance() const { return fea.m_cMatrixL[0][0] + fea.m_cMatrixL[1][1] - 2 * fea.m_cMatrixL[0][1]; }
    bool Said(const char* fragment) const
    {
        for (const CString& m : messages)
            if (m.Find(fragment) >= 0) return true;
        return false;
    }
    CString AllMessages() const
    {
        CString all;
        for (const CString& m : messages) all += m + "|";
        for (const auto& m : box.messages) all += m.text + "|";
        return all;
    }

private:
    void Add(CMaterial& m, const char* name, double mr, double sigma)
    {
        m.m_sName = name;
        m.m_dPermittivity = 1;
        m.m_dPermeability = mr;
        m.m_dConductivity = sigma;
        m.m_dResTempCoef = 0;
        g_cMaterialLib.m_vpMaterials.push_back(&m);
    }
};

}  // namespace solvetest
