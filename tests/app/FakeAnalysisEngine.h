// An engine for the analysis drivers that returns canned matrices and records what it is asked, with the
// engine frequency seen at each call. A field function stands in for the solution.
#pragma once

#include "app/AnalysisEngine.h"
#include "app/SingleCircuitStudy.h"
#include "fea/ConduitFEA.h"
#include "numerics/CMatrix.h"

#include <array>
#include <complex>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

inline void SetMatrix(CMatrix& m, std::initializer_list<std::initializer_list<double>> rows)
{
    m.Free();
    m.Resize(static_cast<int>(rows.size()));
    int i = 0;
    for (const auto& row : rows) {
        int j = 0;
        for (double v : row) m[i][j++] = v;
        i++;
    }
}

class CFakeAnalysisEngine : public CAnalysisEngine {
public:
    struct Call {
        std::string name;
        double current = 0;
        double frequency = 0;  // the engine's frequency at the call
    };

    explicit CFakeAnalysisEngine(CSingleCircuitStudy& study) : m_study(study) { study.m_pAnalysis = this; }
    ~CFakeAnalysisEngine() override { m_study.m_pAnalysis = nullptr; }

    CMatrix L, R;
    std::vector<Call> calls;
    std::vector<std::array<std::complex<double>, 6>> phasors;  // of the phasor calls, in order
    std::string failOn;                                        // the call that fails
    // The value or magnitude of a quantity at p.
    std::function<double(const double p[2], int quantity)> field;
    // Called with the current of each alternating analysis, before it is recorded: may change L and R.
    std::function<void(double current)> atCurrent;

    // The wall branch the study asks for, and whether the solves since found a saturated one (atCurrent may
    // set it).
    bool saturatedBranch = false, solvedOnSaturatedBranch = false;
    void UseSaturatedWallBranch(bool saturated) override
    {
        saturatedBranch = saturated;
        solvedOnSaturatedBranch = false;
    }
    bool SolvedOnSaturatedWallBranch() const override { return solvedOnSaturatedBranch; }

    std::vector<double> CurrentsOf(const std::string& name) const
    {
        std::vector<double> v;
        for (const Call& c : calls)
            if (c.name == name) v.push_back(c.current);
        return v;
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> v;
        for (const Call& c : calls) v.push_back(c.name);
        return v;
    }

    int RunInductanceAnalysis(double current) override { return Record("RunInductanceAnalysis", current); }
    int RunInductanceAnalysisAlternating(double current) override
    {
        if (atCurrent) atCurrent(current);
        return Record("RunInductanceAnalysisAlternating", current);
    }
    int RunInductanceAnalysisPhasors(double scale, const std::complex<double>* v) override
    {
        KeepPhasors(v);
        return Record("RunInductanceAnalysisPhasors", scale);
    }
    int ComputeResistanceMatrix(double current) override { return Record("ComputeResistanceMatrix", current); }
    int ComputeResistanceMatrixPhasors(double scale, const std::complex<double>* v) override
    {
        KeepPhasors(v);
        return Record("ComputeResistanceMatrixPhasors", scale);
    }
    int BuildResistanceMatrix() override { return Record("BuildResistanceMatrix", 0); }
    int ComputeAnalyticInductanceMatrix() override { return Record("ComputeAnalyticInductanceMatrix", 0); }
    int SolveAssignedCurrents() override { return Record("SolveAssignedCurrents", 0); }
    double EvaluateFieldMagnitude(const double p[2], int quantity) override { return field ? field(p, quantity) : 0; }
    // As the finite-element engine shows it: on the study's engine.
    void ShowPeakQuantity(int quantity) override { m_study.m_pFea->ShowPeakQuantity(quantity); }
    const CMatrix& InductanceMatrix() const override { return L; }
    const CMatrix& ResistanceMatrix() const override { return R; }

private:
    int Record(const char* name, double current)
    {
        calls.push_back({name, current, m_study.m_pFea->m_dFrequency});
        return failOn == name ? 0 : 1;
    }
    void KeepPhasors(const std::complex<double>* v)
    {
        std::array<std::complex<double>, 6> a;
        for (int i = 0; i < 6; i++) a[i] = v[i];
        phasors.push_back(a);
    }

    CSingleCircuitStudy& m_study;
};
