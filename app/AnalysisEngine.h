// The engine calls of the analysis drivers. The study runs its modes through this interface so that the
// drivers' arithmetic can be checked against canned matrices; CFeaAnalysisEngine forwards every call to
// the finite-element engine. Each call returns 0 after the engine has reported why it failed.
#pragma once

#include <complex>

class CConduitFEA;
class CMatrix;

class CAnalysisEngine {
public:
    virtual ~CAnalysisEngine() = default;

    virtual int RunInductanceAnalysis(double current) = 0;
    virtual int RunInductanceAnalysisAlternating(double current) = 0;
    virtual int RunInductanceAnalysisPhasors(double scale, const std::complex<double>* v) = 0;
    virtual int ComputeResistanceMatrix(double current) = 0;
    virtual int ComputeResistanceMatrixPhasors(double scale, const std::complex<double>* v) = 0;
    virtual int BuildResistanceMatrix() = 0;
    virtual int ComputeAnalyticInductanceMatrix() = 0;
    virtual int SolveAssignedCurrents() = 0;
    // The displayed quantity of the engine's display settings at p (SI units).
    virtual double EvaluateFieldAtPoint(const double p[2], const double d[2]) = 0;
    // Inductance (H/m) and resistance (ohm/m) matrices of the listed components, in list order.
    virtual const CMatrix& InductanceMatrix() const = 0;
    virtual const CMatrix& ResistanceMatrix() const = 0;
};

class CFeaAnalysisEngine : public CAnalysisEngine {
public:
    explicit CFeaAnalysisEngine(CConduitFEA* fea) : m_pFea(fea) {}

    int RunInductanceAnalysis(double current) override;
    int RunInductanceAnalysisAlternating(double current) override;
    int RunInductanceAnalysisPhasors(double scale, const std::complex<double>* v) override;
    int ComputeResistanceMatrix(double current) override;
    int ComputeResistanceMatrixPhasors(double scale, const std::complex<double>* v) override;
    int BuildResistanceMatrix() override;
    int ComputeAnalyticInductanceMatrix() override;
    int SolveAssignedCurrents() override;
    double EvaluateFieldAtPoint(const double p[2], const double d[2]) override;
    const CMatrix& InductanceMatrix() const override;
    const CMatrix& ResistanceMatrix() const override;

private:
    CConduitFEA* m_pFea;
};
