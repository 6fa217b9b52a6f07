// The engine calls of the analysis drivers. The study runs its modes through this interface so that the
// drivers' arithmetic can be checked against canned matrices; CFeaAnalysisEngine forwards every call to
// the finite-element engine. Each call returns 0 after the engine has reported why it failed.
#pragma once

#include "CircuitFormulas.h"

#include <complex>
#include <functional>
#include <vector>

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
    // The value or magnitude of a field quantity (a display quantity of the engine) at p, SI units; the
    // engine's display settings stay as they are.
    virtual double EvaluateFieldMagnitude(const double p[2], int quantity) = 0;
    // The engine's field display shows the quantity as peak values.
    virtual void ShowPeakQuantity(int quantity) = 0;
    // Inductance (H/m) and resistance (ohm/m) matrices of the listed components, in list order.
    virtual const CMatrix& InductanceMatrix() const = 0;
    virtual const CMatrix& ResistanceMatrix() const = 0;
    // Where a conduit wall's current profile folds (three profiles agree with their own fields), the solves
    // take the one continued from unsaturated steel; with `saturated`, the most saturated one. Whether a
    // solve since the switch was last set found a wall on a saturated branch apart from the other.
    virtual void UseSaturatedWallBranch(bool /*saturated*/) {}
    virtual bool SolvedOnSaturatedWallBranch() const { return false; }

    // The loop impedance of the two listed components at each current of a sweep on one model analysed at
    // 0 A (each current: the alternating inductance analysis and the resistance solve), at the frequency.
    // started(i) runs before current i's result is handed to done(i, z), both in order on the calling
    // thread; done returning false stops the sweep. 0 after the failing step's message (or done's refusal).
    using SweepStarted = std::function<void(int)>;
    using SweepDone = std::function<bool(int, const LoopImpedance&)>;
    virtual int SweepLoopImpedance(const std::vector<double>& currents, double frequency, const SweepStarted& started,
                                   const SweepDone& done);
};

// What a run that cannot have the memory it needs says, wherever its allocation failed.
extern const char* const kRunNeedsMoreMemory;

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
    double EvaluateFieldMagnitude(const double p[2], int quantity) override;
    void ShowPeakQuantity(int quantity) override;
    const CMatrix& InductanceMatrix() const override;
    const CMatrix& ResistanceMatrix() const override;
    void UseSaturatedWallBranch(bool saturated) override;
    bool SolvedOnSaturatedWallBranch() const override;
    // The sweep in chunks of consecutive currents, each chunk started from the state after the 0 A
    // analysis, so that the results do not depend on who runs which chunk: worker threads with engines
    // of their own and this engine take chunks in turn, this one keeping the last for its end.
    int SweepLoopImpedance(const std::vector<double>& currents, double frequency, const SweepStarted& started,
                           const SweepDone& done) override;

    // Consecutive currents of a chunk: kSweepChunk, where each current starts from the one before it (warm
    // starts); kColdSweepChunk where every solve starts from zero field, so that the chunks share the work
    // of the currents evenly. 0 chooses by the engine's settings.
    static constexpr int kSweepChunk = 8, kColdSweepChunk = 2;
    int m_nSweepChunk = 0;
    int SweepChunk() const;
    int m_nSweepThreads = 0;  // threads of a sweep, the calling one included; 0: one per core

private:
    CConduitFEA* m_pFea;
};
