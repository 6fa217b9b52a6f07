// CSpatrix factorisation: first factorisation with ordering, column scaling, symbolic fill-in and column
// pivoting; refactorisation on the same pattern; solution.
#include "Spatrix.h"
#include "SpatrixKernels.h"

#include "platform/MessageBox.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

namespace {

constexpr int kRunBlock = 4;  // rows of a run whose common tail is updated together

}  // namespace

// A pivot that is zero, below the threshold or not finite would put inf or NaN into the factors.
bool CSpatrix::AcceptPivot(double pivot) const
{
    return std::isfinite(pivot) && pivot != 0.0 && std::fabs(pivot) >= dPivotThreshold;
}

int CSpatrix::SpatrixFactor()
{
    if (nDimension < 1) return 0;
    if (bLUPointersProcessed) {
        if (krow >= 2) {
            if (SpatrixPartialFactor(krow)) return 1;
            AfxMessageBox("SpatrixPartialFactor Failed", MB_OK);
        } else if (SpatrixFactorNpNf()) {
            return 1;
        }
        // The old factors hold stale values and a column permutation already composed with the
        // ordering: start again from the input matrix (first copy, identity column permutation).
        bLUPointersProcessed = 0;
    }
    if (!bOrdered) {
        switch (iOptOrdMethod) {
        case 0: break;
        case 1: OrderByRowCount(); break;
        case 2: OrderMinimumDegree(); break;
        case 3: OrderMinimumDegreeSorted(); break;
        default: AfxMessageBox("Invalid iOptOrdMethod in CSpatrix::SpatrixFactor()", MB_OK); return 0;
        }
    }
    return FactorFull() ? 1 : 0;
}

bool CSpatrix::FactorFull(bool trySymmetric)
{
    std::fill(m_work.begin(), m_work.end(), 0.0);
    std::fill(m_mark.begin(), m_mark.end(), 0);
    parity = 1;
    nFillIns = nSwaps = nZeroCount = 0;
    if (trySymmetric && FactorSymmetric()) return true;
    ClearSymmetric();
    return FactorLU();
}

// A symmetric refactorisation of the rows from firstRow on. Input values that are no longer symmetric
// cannot be refactorised on the upper triangle: the general elimination then factorises the matrix
// afresh on the same ordering, every row anew.
int CSpatrix::RefactorSymmetricOrGeneral(int firstRow)
{
    const int result = CrossValuesSymmetric(firstRow) ? RefactorSymmetric(firstRow, false) : -1;
    if (result > 0) return 1;
    bLUPointersProcessed = 0;
    if (result < 0 && FactorFull(false)) return 1;
    return 0;
}

bool CSpatrix::FactorLU()
{
    const int n = nDimension;
    SpatrixCopyToFactors();

    for (int c = 0; c < n; ++c) {
        double m = 0.0;
        for (int s = m_luColHead[c]; s >= 0; s = m_luNextInCol[s]) m = std::max(m, std::fabs(m_luValue[s]));
        if (m > 0.0)
            m_scale[c] = 1.0 / m;
        else if (bReplaceZeroPivots)
            m_scale[c] = 1.0;
        else
            m_zeroList[nZeroCount++] = m_rowNewToOld[c];
    }
    if (nZeroCount > 0) return false;

    // Room for the fill that finite-element matrices of this kind reach, reserved once: a reserve that
    // is never written costs no memory, while every regrowth writes all slots once more.
    // A reserve the system cannot give is left to the regrowth.
    const long long dense = static_cast<long long>(n) * n;
    const int expected = static_cast<int>(std::min({16LL * nInputEntries + n, dense, 1LL << 30}));
    m_uStart.assign(n + 1, 0);
    m_uColumn.clear();
    m_uValue.clear();
    try {
        ReserveFactorSlots(expected);
        m_uColumn.reserve(expected / 2);
        m_uValue.reserve(expected / 2);
    } catch (const std::bad_alloc&) {
    }
    m_nFinishedRows = 0;
    int* list = m_workList.data();
    std::vector<int> walked(n, -1), stamp(n, -1);
    std::vector<char> nested(n, 0);
    for (int i = 0; i < n; ++i) {
        if (i > 0) {
            // Scatter the row.
            int len = 0;
            for (int s = m_luRowHead[i]; s >= 0; s = m_luNextInRow[s]) {
                const int c = m_luColumn[s];
                m_work[c] = m_luValue[s];
                list[len++] = c;
                m_mark[c] = 1;
            }
            // Fill-in, symbolically: the list grows while it is walked.
            // A row whose U part lies within that of the row above adds nothing once that row was walked
            // (every walked row has all of its U part marked), so the fill-ins come in the same order.
            const int nOwn = len;
            for (int k = 0; k < len; ++k) {
                const int c = list[k];
                if (c >= i) continue;
                walked[c] = i;
                if (c > 0 && nested[c] && walked[c - 1] == i) continue;
                for (int q = m_uStart[c]; q < m_uStart[c + 1]; ++q) {
                    const int d = m_uColumn[q];
                    if (m_mark[d] == 0) {
                        m_mark[d] = 2;
                        list[len++] = d;
                    }
                }
            }
            const int e = len - nOwn;
            nFillIns += e;
            if (nFactorCapacity < nFactorEntries + e) {
                nFactorCapacity = nFactorEntries + e + n / 4;
                ReserveFactorSlots(nFactorCapacity);
            }
            // The slot arrays hold exactly nFactorEntries slots: the fill-ins are appended.
            for (int k = nOwn; k < len; ++k) {
                const int d = list[k];
                const int s = nFactorEntries++;
                m_luValue.push_back(0.0);
                m_luRow.push_back(i);
                m_luColumn.push_back(d);
                m_luNextInRow.push_back(m_luRowHead[i]);
                m_luRowHead[i] = s;
                m_luNextInCol.push_back(m_luColHead[d]);
                m_luColHead[d] = s;
            }
            // Numeric elimination in ascending column order (the columns are distinct, so any sort
            // gives the same order); only the columns before i are eliminated, so only they are sorted.
            const int nLower = static_cast<int>(std::partition(list, list + len, [i](int c) { return c < i; }) - list);
            std::sort(list, list + nLower);
            double* w = m_work.data();
            const int* uColumn = m_uColumn.data();
            const double* uValue = m_uValue.data();
            for (int k = 0; k < nLower; ++k) {
                const int c = list[k];
                const double f = w[c];
                w[c] = -f;
                for (int q = m_uStart[c], e = m_uStart[c + 1]; q < e; ++q) w[uColumn[q]] -= f * uValue[q];
            }
            // Gather and clear.
            for (int s = m_luRowHead[i]; s >= 0; s = m_luNextInRow[s]) m_luValue[s] = m_work[m_luColumn[s]];
            for (int k = 0; k < len; ++k) {
                m_work[list[k]] = 0.0;
                m_mark[list[k]] = 0;
            }
        }

        int slot = -1;
        const int p = SpatrixSelectPivotColumn(i, slot);
        if (p < 0) {
            m_zeroList[nZeroCount++] = m_rowNewToOld[i];
            return false;
        }
        if (p != i) SwapColumns(i, p);
        const double pivot = m_luValue[slot];
        if (!AcceptPivot(pivot)) return false;
        m_luValue[slot] = 1.0 / pivot;
        m_luPivotSlot[i] = slot;
        for (int s = m_luRowHead[i]; s >= 0; s = m_luNextInRow[s]) {
            if (m_luColumn[s] > i) {
                m_luValue[s] /= pivot;
                m_uColumn.push_back(m_luColumn[s]);
                m_uValue.push_back(m_luValue[s]);
            }
        }
        m_uStart[i + 1] = static_cast<int>(m_uColumn.size());
        m_nFinishedRows = i + 1;
        // Whether U(i) lies within U(i-1); later column swaps rename both alike and keep it so.
        if (i > 0) {
            for (int q = m_uStart[i - 1]; q < m_uStart[i]; ++q) stamp[m_uColumn[q]] = i;
            bool within = true;
            for (int q = m_uStart[i]; q < m_uStart[i + 1] && within; ++q) within = stamp[m_uColumn[q]] == i;
            nested[i] = within;
        }
    }

    SortFactorLists();
    m_uColumn = std::vector<int>();
    m_uValue = std::vector<double>();
    m_nFinishedRows = 0;
    for (int j = 0; j < n; ++j) {
        const int t = m_rowNewToOld[m_colPerm[j]];
        m_colPerm[j] = t;
        m_colPermInv[t] = j;
    }
    bLUPointersProcessed = 1;
    BuildPackedFactors();
    return true;
}

namespace {

// Links every slot of the source lists, taken list by list in index order, at the end of the
// destination list key[slot]: each destination list comes out in ascending order of source list.
void RelinkByKey(int n, const int* srcHead, const int* srcNext, const int* key, int* dstHead, int* dstNext, int* tail)
{
    std::fill(tail, tail + n, -1);
    std::fill(dstHead, dstHead + n, -1);
    for (int l = 0; l < n; ++l)
        for (int s = srcHead[l]; s >= 0; s = srcNext[s]) {
            const int d = key[s];
            (tail[d] < 0 ? dstHead[d] : dstNext[tail[d]]) = s;
            tail[d] = s;
        }
    for (int d = 0; d < n; ++d)
        if (tail[d] >= 0) dstNext[tail[d]] = -1;
    std::fill(tail, tail + n, 0);
}

}  // namespace

// Sorts every factor row list by column and every column list by row. Keys within a list are distinct,
// so the result is that of any sort; two bucket passes do it in linear time.
void CSpatrix::SortFactorLists()
{
    const int n = nDimension;
    RelinkByKey(n, m_luColHead.data(), m_luNextInCol.data(), m_luRow.data(), m_luRowHead.data(), m_luNextInRow.data(),
                m_workList.data());
    RelinkByKey(n, m_luRowHead.data(), m_luNextInRow.data(), m_luColumn.data(), m_luColHead.data(),
                m_luNextInCol.data(), m_workList.data());
}

// Keeps room for at least the given number of factor slots; the room grows geometrically, and only the
// slots in use are ever written, so that the reserve costs no memory that is not used.
void CSpatrix::ReserveFactorSlots(int slots)
{
    const size_t room = m_luValue.capacity();
    if (static_cast<size_t>(slots) <= room) return;
    const size_t wanted = std::max(static_cast<size_t>(slots), room + room / 2);
    m_luNextInRow.reserve(wanted);
    m_luNextInCol.reserve(wanted);
    m_luRow.reserve(wanted);
    m_luColumn.reserve(wanted);
    m_luValue.reserve(wanted);
}

void CSpatrix::SwapColumns(int a, int b)
{
    // The copies of the finished U parts carry their columns too: a slot of column a or b in a finished
    // row lies in that row's U part, found there by its column (swaps are rare, the rows short).
    const auto finishedPlaces = [&](int column) {
        std::vector<int> places;
        for (int s = m_luColHead[column]; s >= 0; s = m_luNextInCol[s]) {
            const int r = m_luRow[s];
            if (r < 0 || r >= m_nFinishedRows) continue;
            for (int q = m_uStart[r]; q < m_uStart[r + 1]; ++q)
                if (m_uColumn[q] == column) places.push_back(q);
        }
        return places;
    };
    const std::vector<int> inA = finishedPlaces(a), inB = finishedPlaces(b);
    for (int q : inA) m_uColumn[q] = b;
    for (int q : inB) m_uColumn[q] = a;
    for (int s = m_luColHead[a]; s >= 0; s = m_luNextInCol[s]) m_luColumn[s] = b;
    for (int s = m_luColHead[b]; s >= 0; s = m_luNextInCol[s]) m_luColumn[s] = a;
    std::swap(m_luColHead[a], m_luColHead[b]);
    std::swap(m_colPerm[a], m_colPerm[b]);
    std::swap(m_scale[a], m_scale[b]);
    ++nSwaps;
    parity = -parity;
}

int CSpatrix::SelectByMagnitude(int i, int& slot, bool scaled)
{
    int best = -1;
    double bestMagnitude = 0.0;
    for (int s = m_luRowHead[i]; s >= 0; s = m_luNextInRow[s]) {
        const int c = m_luColumn[s];
        if (c < i || (i < krow && c >= krow)) continue;
        const double m = std::fabs(m_luValue[s]) * (scaled ? m_scale[c] : 1.0);
        if (m >= dPivotThreshold && (best < 0 || m >= bestMagnitude)) {  // ties go to the later slot
            best = s;
            bestMagnitude = m;
        }
    }
    if (best < 0) return -1;
    slot = best;
    return m_luColumn[best];
}

int CSpatrix::SelectBySparsity(int i, int& slot)
{
    // Fewest slots at or below row i; the minimum starts above any possible count so that a full
    // column can still be chosen. Equal counts go to the lowest column.
    int best = -1, bestCount = nDimension + 1, bestColumn = -1;
    for (int s = m_luRowHead[i]; s >= 0; s = m_luNextInRow[s]) {
        const int c = m_luColumn[s];
        if (c < i || !(std::fabs(m_luValue[s]) * m_scale[c] > 1e-4)) continue;
        int k = 0;
        for (int t = m_luColHead[c]; t >= 0; t = m_luNextInCol[t])
            if (m_luRow[t] >= i) ++k;
        if (k < bestCount || (k == bestCount && c < bestColumn)) {
            best = s;
            bestCount = k;
            bestColumn = c;
        }
    }
    if (best < 0) return -1;
    slot = best;
    return bestColumn;
}

int CSpatrix::SpatrixSelectPivotColumn(int i, int& slot)
{
    int p = -1;
    switch (iPivotMethod) {
    case 0: {
        int diagonal = -1;
        for (int s = m_luRowHead[i]; s >= 0; s = m_luNextInRow[s])
            if (m_luColumn[s] == i) diagonal = s;
        if (diagonal >= 0 && std::fabs(m_luValue[diagonal]) >= dPivotThreshold) {
            slot = diagonal;
            p = i;
            break;
        }
        p = SelectByMagnitude(i, slot, true);
        if (p < 0 && diagonal >= 0) {
            slot = diagonal;
            p = i;
        }
        break;
    }
    case 1: {
        const double saved = m_scale[i];
        m_scale[i] *= dDiagonalWeight;
        p = SelectByMagnitude(i, slot, true);
        m_scale[i] = saved;
        break;
    }
    case 2: p = SelectByMagnitude(i, slot, false); break;
    case 3: p = SelectByMagnitude(i, slot, true); break;
    case 4: p = SelectBySparsity(i, slot); break;
    default: AfxMessageBox("Invalid iPivotMethod in CSpatrix::SpatrixSelectPivotColumn()", MB_OK); return -1;
    }
    if (p < 0 && bReplaceZeroPivots) {
        for (int s = m_luRowHead[i]; s >= 0; s = m_luNextInRow[s]) {
            if (m_luColumn[s] >= i) {
                m_luValue[s] = 1.0;
                slot = s;
                return m_luColumn[s];
            }
        }
    }
    return p;
}

void CSpatrix::BuildPackedFactors()
{
    const int n = nDimension;
    int total = 0;
    for (int i = 0; i < n; ++i)
        for (int s = m_luRowHead[i]; s >= 0; s = m_luNextInRow[s]) ++total;
    // The values move first and the slot values are let go before the pattern is copied, which lowers
    // the peak of the storage; a reader that asks for slot values has them written again.
    m_pValue.resize(total);
    int k = 0;
    for (int i = 0; i < n; ++i)
        for (int s = m_luRowHead[i]; s >= 0; s = m_luNextInRow[s]) m_pValue[k++] = m_luValue[s];
    m_luValue = std::vector<double>();
    m_bSlotValuesStale = true;
    m_pStart.assign(n + 1, 0);
    m_pPivot.assign(n, 0);
    m_pColumn.resize(total);
    k = 0;
    for (int i = 0; i < n; ++i) {
        m_pStart[i] = k;
        for (int s = m_luRowHead[i]; s >= 0; s = m_luNextInRow[s], ++k) {
            m_pColumn[k] = m_luColumn[s];
            if (s == m_luPivotSlot[i]) m_pPivot[i] = k;
        }
    }
    m_pStart[n] = k;

    m_superEnd.resize(n);
    for (int c = n - 1; c >= 0; --c) {
        m_superEnd[c] = c;
        if (c == n - 1) continue;
        const int u0 = m_pPivot[c] + 1, len0 = m_pStart[c + 1] - u0;
        const int u1 = m_pPivot[c + 1] + 1, len1 = m_pStart[c + 2] - u1;
        if (len0 == len1 + 1 && len0 > 0 && m_pColumn[u0] == c + 1 &&
            std::equal(m_pColumn.begin() + u0 + 1, m_pColumn.begin() + u0 + len0, m_pColumn.begin() + u1))
            m_superEnd[c] = m_superEnd[c + 1];
    }

    m_pInStart.assign(n + 1, 0);
    m_pInColumn.clear();
    m_pInSlot.clear();
    m_pStepStart.assign(n + 1, 0);
    m_pStep.clear();
    for (int i = 0; i < n; ++i) {
        m_pInStart[i] = static_cast<int>(m_pInSlot.size());
        for (int s = m_luRowHead[i]; s >= 0; s = m_luNextInRow[s])
            if (s < nInputEntries) {
                m_pInColumn.push_back(m_luColumn[s]);
                m_pInSlot.push_back(s);
            }
        // The run c .. last of rows listed here in a row, inside one supernode and before i; a run that
        // stops short of the supernode's end (or of i) is taken row by row.
        m_pStepStart[i] = static_cast<int>(m_pStep.size());
        for (int q = m_pStart[i], pp = m_pPivot[i]; q < pp;) {
            const int c = m_pColumn[q];
            const int last = std::min(m_superEnd[c], i - 1);
            int r = 1;
            while (c + r <= last && q + r < pp && m_pColumn[q + r] == c + r) ++r;
            if (c + r - 1 != last) r = 1;
            m_pStep.push_back(r);
            q += r;
        }
    }
    m_pInStart[n] = static_cast<int>(m_pInSlot.size());
    m_pStepStart[n] = static_cast<int>(m_pStep.size());
}

// Refactorises packed row i from its input values with the finished rows above it. Every element of
// the work vector receives its updates in ascending order of the rows they come from, as in the first
// factorisation, so an unchanged matrix gives the same factors to the last bit; a run of rows with one
// common U tail updates that tail in one pass, a few rows at a time.
bool CSpatrix::RefactorPackedRow(int i)
{
    const int rs = m_pStart[i], re = m_pStart[i + 1], pp = m_pPivot[i];
    const int* col = m_pColumn.data();
    double* v = m_pValue.data();
    double* w = m_work.data();
    // The row's input values; fill-in slots start at 0, as the work vector already is.
    const double* input = m_inValue.data();
    for (int q = m_pInStart[i], e = m_pInStart[i + 1]; q < e; ++q) w[m_pInColumn[q]] = input[m_pInSlot[q]];
    const int* step = m_pStep.data();
    for (int k = rs, t = m_pStepStart[i]; k < pp; ++t) {
        const int c = col[k];
        const int r = step[t];
        if (r == 1) {
            const double f = w[c];
            w[c] = -f;
            const int ue = m_pStart[c + 1];
            for (int q = m_pPivot[c] + 1; q < ue; ++q) w[col[q]] -= f * v[q];
            ++k;
            continue;
        }
        const int last = c + r - 1;
        // Within the run: the multipliers, each row updating the later rows of the run.
        double f[kRunBlock];
        for (int j0 = 0; j0 < r; j0 += kRunBlock) {
            const int nj = std::min(kRunBlock, r - j0);
            int tail[kRunBlock];
            for (int j = 0; j < nj; ++j) {
                const int cj = c + j0 + j;
                f[j] = w[cj];
                w[cj] = -f[j];
                // Inside the run row cj's U part starts with the columns cj+1 .. last in a row.
                const int u = m_pPivot[cj] + 1, m = last - cj;
                double* wr = w + cj + 1;
                const double* vr = v + u;
                for (int q = 0; q < m; ++q) wr[q] -= f[j] * vr[q];
                tail[j] = u + m;
            }
            // The common tail of these rows, in one pass.
            const int length = m_pStart[c + j0 + 1] - tail[0];
            const int* tc = col + tail[0];
            spatrix::UpdateTailRows(nj, w, tc, length, f, v, tail);
        }
        k += r;
    }
    for (int k = rs; k < re; ++k) {
        v[k] = w[col[k]];
        w[col[k]] = 0.0;
    }
    const double pivot = v[pp];
    if (!AcceptPivot(pivot)) return false;
    v[pp] = 1.0 / pivot;
    for (int k = pp + 1; k < re; ++k) v[k] /= pivot;
    return true;
}

void CSpatrix::WriteSlotValues() const
{
    if (m_bSlotsPending) return MakeSymmetricSlots();
    if (m_bSymmetric) return WriteSymmetricSlotValues();
    // Slots outside every row (repeated input positions) hold 0, as in the first copy.
    if (static_cast<int>(m_luValue.size()) < nFactorEntries) m_luValue.assign(nFactorEntries, 0.0);
    // The packed rows follow the row lists.
    int k = 0;
    for (int i = 0; i < nDimension; ++i)
        for (int s = m_luRowHead[i]; s >= 0; s = m_luNextInRow[s]) m_luValue[s] = m_pValue[k++];
    m_bSlotValuesStale = false;
}

int CSpatrix::SpatrixFactorNpNf()
{
    if (!bLUPointersProcessed) return 0;
    if (!m_bSymmetric && static_cast<int>(m_pStart.size()) != nDimension + 1) return 0;
    if (nInputEntries != nCopiedEntries) {
        AfxMessageBox("Error in CSpatrix::SpatrixCopyToFactors()", MB_OK);
        return 0;
    }
    nZeroCount = 0;
    m_bSlotValuesStale = true;
    if (m_bSymmetric) return RefactorSymmetricOrGeneral(0);
    for (int i = 0; i < nDimension; ++i) {
        if (!RefactorPackedRow(i)) {
            bLUPointersProcessed = 0;
            return 0;
        }
    }
    return 1;
}

int CSpatrix::SpatrixPartialFactor(int krowFirst)
{
    if (krowFirst < 1) return SpatrixFactorNpNf();
    if (krowFirst >= nDimension) {
        AfxMessageBox("SpatrixPartialFactor called with krow >= nDimension", MB_OK);
        return 0;
    }
    if (!bLUPointersProcessed) {
        AfxMessageBox("Error SpatrixPartialCopyToFactors called with false bLUPointersProcessed", MB_OK);
        return 0;
    }
    nZeroCount = 0;
    m_bSlotValuesStale = true;
    if (m_bSymmetric) return RefactorSymmetricOrGeneral(krowFirst);
    for (int i = krowFirst; i < nDimension; ++i) {
        if (!RefactorPackedRow(i)) {
            bLUPointersProcessed = 0;
            return 0;
        }
    }
    return 1;
}

int CSpatrix::SpatrixSolve(const double* b, double* x)
{
    const int n = nDimension;
    if (!bLUPointersProcessed || n < 1) return 0;
    double* w = m_work.data();
    for (int i = 0; i < n; ++i) w[m_rowOldToNew[i]] = b[i];
    if (m_bSymmetric) {
        SolveSymmetric(w);
        for (int j = 0; j < n; ++j) x[m_colPerm[j]] = w[j];
        std::fill(w, w + n, 0.0);
        return 1;
    }
    const int* col = m_pColumn.data();
    const double* v = m_pValue.data();
    for (int i = 0; i < n; ++i) {
        double s = w[i];
        for (int k = m_pStart[i], pp = m_pPivot[i]; k < pp; ++k) s += w[col[k]] * v[k];
        w[i] = s * v[m_pPivot[i]];
    }
    for (int i = n - 2; i >= 0; --i) {
        double s = 0.0;
        for (int k = m_pPivot[i] + 1, e = m_pStart[i + 1]; k < e; ++k) s += w[col[k]] * v[k];
        w[i] -= s;
    }
    for (int j = 0; j < n; ++j) x[m_colPerm[j]] = w[j];
    for (int j = 0; j < n; ++j) w[j] = 0.0;
    return 1;
}

int CSpatrix::SpatrixSolve(const std::vector<double>& b, std::vector<double>& x)
{
    x.resize(nDimension);
    return SpatrixSolve(b.data(), x.data());
}
