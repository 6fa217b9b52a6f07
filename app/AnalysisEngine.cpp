#include "AnalysisEngine.h"

#include "fea/ConduitFEA.h"

int CFeaAnalysisEngine::RunInductanceAnalysis(double current) { return m_pFea->RunInductanceAnalysis(current); }
int CFeaAnalysisEngine::RunInductanceAnalysisAlternating(double current) {
    return m_pFea->RunInductanceAnalysisAlternating(current);
}
int CFeaAnalysisEngine::RunInductanceAnalysisPhasors(double scale, const std::complex<double>* v) {
    return m_pFea->RunInductanceAnalysisPhasors(scale, v);
}
int CFeaAnalysisEngine::ComputeResistanceMatrix(double current) { return m_pFea->ComputeResistanceMatrix(current); }
int CFeaAnalysisEngine::ComputeResistanceMatrixPhasors(double scale, const std::complex<double>* v) {
    return m_pFea->ComputeResistanceMatrixPhasors(scale, v);
}
int CFeaAnalysisEngine::BuildResistanceMatrix() { return m_pFea->BuildResistanceMatrix(); }
int CFeaAnalysisEngine::ComputeAnalyticInductanceMatrix() { return m_pFea->ComputeAnalyticInductanceMatrix(); }
int CFeaAnalysisEngine::SolveAssignedCurrents() { return m_pFea->SolveAssignedCurrents(); }
double CFeaAnalysisEngine::EvaluateFieldAtPoint(const double p[2], const double d[2]) {
    return m_pFea->EvaluateFieldAtPoint(p, d);
}
const CMatrix& CFeaAnalysisEngine::InductanceMatrix() const { return m_pFea->m_cMatrixL; }
const CMatrix& CFeaAnalysisEngine::ResistanceMatrix() const { return m_pFea->m_cMatrixR; }
