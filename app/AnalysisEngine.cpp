#include "AnalysisEngine.h"

#include "fea/ComponentSection.h"
#include "fea/ConduitFEA.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

const char* const kRunNeedsMoreMemory = "The run needs more memory than the program can have here: use a coarser mesh";

int CFeaAnalysisEngine::RunInductanceAnalysis(double current) { return m_pFea->RunInductanceAnalysis(current); }
int CFeaAnalysisEngine::RunInductanceAnalysisAlternating(double current)
{
    return m_pFea->RunInductanceAnalysisAlternating(current);
}
void CFeaAnalysisEngine::UseSaturatedWallBranch(bool saturated)
{
    m_pFea->m_bSaturatedWallBranch = saturated ? 1 : 0;
    m_pFea->m_bSolvedOnSaturatedWallBranch = 0;
}
bool CFeaAnalysisEngine::SolvedOnSaturatedWallBranch() const { return m_pFea->m_bSolvedOnSaturatedWallBranch != 0; }
int CFeaAnalysisEngine::RunInductanceAnalysisPhasors(double scale, const std::complex<double>* v)
{
    return m_pFea->RunInductanceAnalysisPhasors(scale, v);
}
int CFeaAnalysisEngine::ComputeResistanceMatrix(double current) { return m_pFea->ComputeResistanceMatrix(current); }
int CFeaAnalysisEngine::ComputeResistanceMatrixPhasors(double scale, const std::complex<double>* v)
{
    return m_pFea->ComputeResistanceMatrixPhasors(scale, v);
}
int CFeaAnalysisEngine::BuildResistanceMatrix() { return m_pFea->BuildResistanceMatrix(); }
int CFeaAnalysisEngine::ComputeAnalyticInductanceMatrix() { return m_pFea->ComputeAnalyticInductanceMatrix(); }
int CFeaAnalysisEngine::SolveAssignedCurrents() { return m_pFea->SolveAssignedCurrents(); }
double CFeaAnalysisEngine::EvaluateFieldMagnitude(const double p[2], int quantity)
{
    return m_pFea->EvaluateFieldMagnitude(p, quantity);
}
void CFeaAnalysisEngine::ShowPeakQuantity(int quantity) { m_pFea->ShowPeakQuantity(quantity); }
const CMatrix& CFeaAnalysisEngine::InductanceMatrix() const { return m_pFea->m_cMatrixL; }
const CMatrix& CFeaAnalysisEngine::ResistanceMatrix() const { return m_pFea->m_cMatrixR; }

int CAnalysisEngine::SweepLoopImpedance(const std::vector<double>& currents, double frequency,
                                        const SweepStarted& started, const SweepDone& done)
{
    if (!RunInductanceAnalysis(0)) return 0;
    for (size_t i = 0; i < currents.size(); i++) {
        started(static_cast<int>(i));
        if (!RunInductanceAnalysisAlternating(currents[i]) || !ComputeResistanceMatrix(currents[i])) return 0;
        if (!done(static_cast<int>(i), ComputeLoopImpedance(ResistanceMatrix(), InductanceMatrix(), frequency)))
            return 0;
    }
    return 1;
}

namespace {

// What the engine said while it solved for the sweep: a status text, a spoken text or a message box, said
// again in order on the calling thread.
struct SweepNote {
    enum Kind { kStatus, kSpoken, kBox } kind;
    CString text;
    unsigned type = 0;  // of a box
};
using SweepNotes = std::vector<SweepNote>;

// One current of the sweep: its loop impedance, or the messages of its failure.
struct SweepResult {
    bool ready = false;
    bool ok = false;
    LoopImpedance z;
    SweepNotes messages;
};

// What every chunk starts from: the warm starts and solution of the 0 A analysis.
struct SweepStart {
    std::map<int, CConduitFEA::CWarmStart> warm;
    std::vector<double> solution;
};

// Results shared by the threads of a sweep.
struct SweepBoard {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<SweepResult> results;
    // Currents after the first failure are not needed; a cancelled sweep needs none.
    std::atomic<size_t> failedAt{SIZE_MAX};
    std::atomic<bool> cancelled{false};
    bool Needed(size_t i) const { return !cancelled && i <= failedAt; }
    void Post(size_t i, SweepResult&& r)
    {
        if (!r.ok) {
            size_t f = failedAt;
            while (i < f && !failedAt.compare_exchange_weak(f, i)) {}
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            results[i] = std::move(r);
            results[i].ready = true;
        }
        changed.notify_all();
    }
};

// The engine's messages, spoken texts and message boxes into a list while it solves for the sweep; its own
// callbacks come back after.
class MessageCapture {
public:
    explicit MessageCapture(CConduitFEA& e)
        : m_message(e.m_pfnMessage),
          m_speak(e.m_pfnSpeak),
          m_owner(e.m_pOwner),
          m_e(e),
          m_changed(e.m_pfnResultsChanged)
    {
        e.m_pfnMessage = [](void* owner, const char* text) {
            static_cast<MessageCapture*>(owner)->Note(SweepNote::kStatus, text);
        };
        e.m_pfnSpeak = [](void* owner, const char* text) {
            static_cast<MessageCapture*>(owner)->Note(SweepNote::kSpoken, text);
        };
        e.m_pfnResultsChanged = nullptr;
        e.m_pOwner = this;
    }
    ~MessageCapture()
    {
        m_e.m_pfnMessage = m_message;
        m_e.m_pfnSpeak = m_speak;
        m_e.m_pfnResultsChanged = m_changed;
        m_e.m_pOwner = m_owner;
    }
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    // Runs call on this thread with what it says into notes, the boxes of this thread included.
    template <class Call>
    auto Into(SweepNotes& notes, Call call)
    {
        m_sink = &notes;
        CMessageBoxRedirect boxes([&notes](const CString& text, unsigned type) {
            notes.push_back({SweepNote::kBox, text, type});
        });
        auto result = call();
        m_sink = nullptr;
        return result;
    }
    // Says a note with the engine's own callbacks, or shows its box; on the calling thread.
    void Relay(const SweepNote& note)
    {
        if (note.kind == SweepNote::kBox) {
            AfxMessageBox(note.text, note.type);
            return;
        }
        std::swap(m_e.m_pfnMessage, m_message);
        std::swap(m_e.m_pfnSpeak, m_speak);
        std::swap(m_e.m_pOwner, m_owner);
        if (note.kind == SweepNote::kStatus)
            m_e.ShowMessage(note.text);
        else
            m_e.Speak(note.text);
        std::swap(m_e.m_pfnMessage, m_message);
        std::swap(m_e.m_pfnSpeak, m_speak);
        std::swap(m_e.m_pOwner, m_owner);
    }

private:
    void Note(SweepNote::Kind kind, const char* text)
    {
        if (m_sink && text) m_sink->push_back({kind, text});
    }
    SweepNotes* m_sink = nullptr;
    FeaMessageCallback m_message;  // the engine's own callbacks, back in place at the end
    FeaMessageCallback m_speak;
    void* m_owner;
    CConduitFEA& m_e;
    FeaResultsChangedCallback m_changed;
};

// Currents [begin, end) from the common start, as far as they are needed; `at` follows the first current
// of them not yet posted.
void RunChunk(CConduitFEA& e, MessageCapture& capture, const SweepStart& start, const std::vector<double>& currents,
              size_t begin, size_t end, double frequency, SweepBoard& board, size_t& at)
{
    at = begin;
    e.RestartSweep(start.warm, start.solution);
    for (size_t i = begin; i < end && board.Needed(i); i++) {
        SweepResult r;
        r.ok = capture.Into(r.messages, [&] {
            return e.RunInductanceAnalysisAlternating(currents[i]) && e.ComputeResistanceMatrix(currents[i]);
        });
        if (r.ok) r.z = ComputeLoopImpedance(e.m_cMatrixR, e.m_cMatrixL, frequency);
        board.Post(i, std::move(r));
        at = i + 1;
    }
}

// The next needed chunk of the queue of the first `queued` chunks, taken; `queued` once the queue is
// empty. The latest currents come first: a rising sweep saturates the wall more, which mostly takes more
// Newton passes, and the heavy chunks begun first leave the light ones to even out the ends of the
// threads. A chunk past a failure is not needed, but the earlier ones behind it in the queue are.
size_t TakeChunk(std::atomic<size_t>& next, size_t queued, size_t size, const SweepBoard& board)
{
    for (size_t k = next++; k < queued; k = next++)
        if (board.Needed((queued - 1 - k) * size)) return queued - 1 - k;
    return queued;
}

// An engine of its own with copies of the listed components, made on the calling thread; its messages go
// to the sink of its capture.
struct SweepWorker {
    explicit SweepWorker(const CConduitFEA& from) : fea(std::make_unique<CConduitFEA>(nullptr))
    {
        fea->CopySettingsFrom(from);
        for (const CComponentSection* c : from.m_vSections) {
            components.push_back(c->CopyFor(fea.get()));
            fea->m_vSections.push_back(components.back().get());
        }
        capture = std::make_unique<MessageCapture>(*fea);
    }
    ~SweepWorker()
    {
        // The engine must not list the components once they are gone.
        capture.reset();
        fea->m_vSections.clear();
        fea->m_vActiveSections.clear();
        components.clear();
    }
    SweepWorker(const SweepWorker&) = delete;
    SweepWorker& operator=(const SweepWorker&) = delete;

    // Its own 0 A analysis, then the queued chunks it takes; a failed analysis fails every chunk it takes
    // (its messages go with the first), so that no chunk is left waiting for a worker that has none to run.
    // An allocation that fails here fails the current it was made for, with the message a run gives that
    // cannot have its memory, and every chunk the worker takes after: an exception must not leave the thread
    // (it would end the program), nor may a chunk be left waiting.
    void Run(const std::vector<double>& currents, double frequency, size_t size, size_t queued,
             std::atomic<size_t>& next, SweepBoard& board)
    {
        SweepNotes messages;
        SweepStart start;
        bool built = false;
        try {
            built = capture->Into(messages, [&] { return fea->RunInductanceAnalysis(0) != 0; });
            if (built) start = {fea->m_mWarmStarts, fea->m_vSolution};
        } catch (const std::bad_alloc&) {
            built = false;
            messages = {{SweepNote::kStatus, kRunNeedsMoreMemory}};
        }
        const size_t n = currents.size();
        for (size_t c; (c = TakeChunk(next, queued, size, board)) < queued;) {
            if (!built) {
                SweepResult r;
                r.messages = std::move(messages);
                messages.clear();
                board.Post(c * size, std::move(r));
                continue;
            }
            size_t at = c * size;
            try {
                RunChunk(*fea, *capture, start, currents, c * size, std::min(n, (c + 1) * size), frequency, board, at);
            } catch (const std::bad_alloc&) {
                built = false;
                SweepResult r;
                r.messages = {{SweepNote::kStatus, kRunNeedsMoreMemory}};
                if (at < std::min(n, (c + 1) * size)) board.Post(at, std::move(r));
            }
        }
    }

    std::unique_ptr<CConduitFEA> fea;
    std::vector<std::unique_ptr<CComponentSection>> components;
    std::unique_ptr<MessageCapture> capture;
};

// Joins the sweep's threads however the caller leaves, cancelling what is left.
struct SweepThreads {
    explicit SweepThreads(SweepBoard& b) : board(b) {}
    ~SweepThreads()
    {
        board.cancelled = true;
        for (std::thread& t : threads) t.join();
    }
    SweepThreads(const SweepThreads&) = delete;
    SweepThreads& operator=(const SweepThreads&) = delete;
    SweepBoard& board;
    std::vector<std::thread> threads;
};

}  // namespace

int CFeaAnalysisEngine::SweepChunk() const
{
    if (m_nSweepChunk > 0) return m_nSweepChunk;
    const CConduitFEA& e = *m_pFea;
    // A wall whose current profile follows its own field takes no warm start (CConduitFEA::SolveFEM).
    const bool cold = !e.m_bWarmStart || (e.m_bSourceFollowsPermeability && e.m_bVariablePermeability &&
                                          e.m_iCurrentDensity == kSkinEffectCurrent);
    return cold ? kColdSweepChunk : kSweepChunk;
}

int CFeaAnalysisEngine::SweepLoopImpedance(const std::vector<double>& currents, double frequency,
                                           const SweepStarted& started, const SweepDone& done)
{
    CConduitFEA& e = *m_pFea;
    const size_t n = currents.size(), size = static_cast<size_t>(SweepChunk());
    const size_t chunks = (n + size - 1) / size;
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t threads = std::min<size_t>(chunks, m_nSweepThreads > 0 ? static_cast<size_t>(m_nSweepThreads) : cores);
    if (threads <= 1) {
        // The chunks one after the other on this thread, each result handed over as it comes.
        if (!e.RunInductanceAnalysis(0)) return 0;
        const SweepStart start{e.m_mWarmStarts, e.m_vSolution};
        for (size_t i = 0; i < n; i++) {
            if (i % size == 0) e.RestartSweep(start.warm, start.solution);
            started(static_cast<int>(i));
            if (!e.RunInductanceAnalysisAlternating(currents[i]) || !e.ComputeResistanceMatrix(currents[i])) return 0;
            if (!done(static_cast<int>(i), ComputeLoopImpedance(e.m_cMatrixR, e.m_cMatrixL, frequency))) return 0;
        }
        return 1;
    }

    // The workers' copies are made before any thread reads or this one changes the engine.
    std::vector<std::unique_ptr<SweepWorker>> workers;
    for (size_t w = 1; w < threads; w++) workers.push_back(std::make_unique<SweepWorker>(e));
    SweepBoard board;
    board.results.resize(n);
    std::atomic<size_t> next{0};
    const size_t queued = chunks - 1;  // the last chunk is this engine's own
    {
        SweepThreads pool(board);
        // A thread the system cannot start (no room for its stack under a process memory limit) is memory
        // the run cannot have.
        try {
            for (auto& w : workers)
                pool.threads.emplace_back(
                    [&, worker = w.get()] { worker->Run(currents, frequency, size, queued, next, board); });
        } catch (const std::system_error&) {
            throw std::bad_alloc();
        }
        // This engine takes chunks too, the last one kept for its end, so that it ends where the sequential
        // sweep ends; between its chunks it hands over the results ready in order. What its 0 A analysis
        // says comes first, as in the sequential sweep; its failure ends the sweep there.
        SweepNotes messages;
        MessageCapture capture(e);
        const bool built = capture.Into(messages, [&] { return e.RunInductanceAnalysis(0) != 0; });
        for (const SweepNote& note : messages) capture.Relay(note);
        if (!built) return 0;
        const SweepStart start{e.m_mWarmStarts, e.m_vSolution};
        size_t reported = 0;
        // Hands over the results from the next one on: all of them, waiting, or those ready.
        const auto report = [&](bool wait) {
            for (; reported < n; reported++) {
                {
                    std::unique_lock<std::mutex> lock(board.mutex);
                    if (wait)
                        board.changed.wait(lock, [&] { return board.results[reported].ready; });
                    else if (!board.results[reported].ready)
                        return true;
                }
                started(static_cast<int>(reported));
                const SweepResult& r = board.results[reported];
                for (const SweepNote& note : r.messages) capture.Relay(note);
                if (!r.ok || !done(static_cast<int>(reported), r.z)) return false;
            }
            return true;
        };
        // It takes queued chunks while there are more than the workers would take next, so that its own
        // last chunk does not begin after the others have ended.
        while (next.load() + workers.size() < queued) {
            const size_t c = TakeChunk(next, queued, size, board);
            if (c >= queued) break;
            size_t at;
            RunChunk(e, capture, start, currents, c * size, (c + 1) * size, frequency, board, at);
            if (!report(false)) return 0;
        }
        size_t at;
        if (board.Needed(queued * size)) RunChunk(e, capture, start, currents, queued * size, n, frequency, board, at);
        if (!report(true)) return 0;
    }
    return 1;
}
