// CSpatrix symmetric factorisation A = U^T D U (U unit upper triangular) for matrices that are
// symmetric to the bit and whose pivot rule takes every diagonal: the elimination reads the upper
// triangle alone, row by row, and keeps only the upper factor.
#include "Spatrix.h"
#include "SpatrixKernels.h"

#include <algorithm>
#include <cmath>

// Whether the input (renumbered by the ordering, rows sorted by column) is symmetric in pattern and
// values and every column has a non-zero value. Leaves the loading lists of the upper rows with each
// entry's mirror slot, and the column scales.
bool CSpatrix::CheckSymmetricInput()
{
    const int n = nDimension;
    // The strict lower entries of every row, gathered by column: bucket c lists (row, slot) in
    // ascending row order, to be compared with the upper part of row c in ascending column order.
    std::vector<int> start(n + 1, 0);
    for (int i = 0; i < n; ++i)
        for (int s = m_inRowHead[i]; s >= 0; s = m_inNext[s])
            if (m_inColumn[s] < i) ++start[m_inColumn[s] + 1];
    for (int c = 0; c < n; ++c) start[c + 1] += start[c];
    std::vector<int> lowerRow(start[n]), lowerSlot(start[n]);
    {
        std::vector<int> fill(start.begin(), start.end() - 1);
        for (int i = 0; i < n; ++i)
            for (int s = m_inRowHead[i]; s >= 0; s = m_inNext[s])
                if (m_inColumn[s] < i) {
                    const int q = fill[m_inColumn[s]]++;
                    lowerRow[q] = i;
                    lowerSlot[q] = s;
                }
    }
    m_sInStart.assign(n + 1, 0);
    m_sInColumn.clear();
    m_sInSlot.clear();
    m_sInMirror.clear();
    m_sInColumn.reserve(start[n] + n);
    m_sInSlot.reserve(start[n] + n);
    m_sInMirror.reserve(start[n] + n);
    for (int i = 0; i < n; ++i) {
        m_sInStart[i] = static_cast<int>(m_sInSlot.size());
        int q = start[i];
        double largest = 0.0;
        for (int s = m_inRowHead[i]; s >= 0; s = m_inNext[s]) {
            const int c = m_inColumn[s];
            const double v = m_inValue[s];
            largest = std::max(largest, std::fabs(v));
            if (c < i) continue;
            int mirror = s;
            if (c > i) {
                // Rows are sorted by column, so the mirrors come in the bucket's order.
                if (q == start[i + 1] || lowerRow[q] != c) return false;
                mirror = lowerSlot[q++];
                if (!(m_inValue[mirror] == v)) return false;
            }
            m_sInColumn.push_back(c);
            m_sInSlot.push_back(s);
            m_sInMirror.push_back(mirror);
        }
        if (q != start[i + 1]) return false;
        // For a symmetric matrix the largest magnitude of column i is that of row i.
        if (!(largest > 0.0)) return false;
        m_scale[i] = 1.0 / largest;
    }
    m_sInStart[n] = static_cast<int>(m_sInSlot.size());
    return true;
}

// The pattern of U row by row: row i holds the upper input columns of row i and the columns of its
// children in the elimination tree (the rows whose first U column is i), less those up to i.
void CSpatrix::BuildSymmetricPattern()
{
    const int n = nDimension;
    std::vector<int> childHead(n, -1), childNext(n, -1);
    std::vector<int>& mark = m_mark;  // row + 1 of the row that last took a column
    m_sStart.assign(n + 1, 0);
    m_sColumn.clear();
    const long long dense = static_cast<long long>(n) * (n - 1) / 2;
    m_sColumn.reserve(static_cast<size_t>(std::min<long long>(8LL * m_sInSlot.size() + n, dense)));
    for (int i = 0; i < n; ++i) {
        const size_t first = m_sColumn.size();
        mark[i] = i + 1;
        for (int q = m_sInStart[i]; q < m_sInStart[i + 1]; ++q) {
            const int c = m_sInColumn[q];
            if (mark[c] != i + 1) {
                mark[c] = i + 1;
                m_sColumn.push_back(c);
            }
        }
        for (int c = childHead[i]; c >= 0; c = childNext[c])
            for (int q = m_sStart[c]; q < m_sStart[c + 1]; ++q) {
                const int d = m_sColumn[q];
                if (d > i && mark[d] != i + 1) {
                    mark[d] = i + 1;
                    m_sColumn.push_back(d);
                }
            }
        std::sort(m_sColumn.begin() + first, m_sColumn.end());
        m_sStart[i + 1] = static_cast<int>(m_sColumn.size());
        if (m_sStart[i + 1] > static_cast<int>(first)) {
            const int parent = m_sColumn[first];
            childNext[i] = childHead[parent];
            childHead[parent] = i;
        }
    }
    std::fill(mark.begin(), mark.end(), 0);
    m_sColumn.shrink_to_fit();
    m_sValue.assign(m_sColumn.size(), 0.0);
    // Supernodes: row c joins row c+1 when its pattern is c+1 followed by the pattern of c+1.
    m_sSuperLast.assign(n, 0);
    m_sSuperFirst.assign(n, 0);
    for (int c = n - 1; c >= 0; --c) {
        m_sSuperLast[c] = c;
        if (c == n - 1) continue;
        const int b0 = m_sStart[c], e0 = m_sStart[c + 1], b1 = e0, e1 = m_sStart[c + 2];
        if (e0 - b0 == e1 - b1 + 1 && m_sColumn[b0] == c + 1 &&
            std::equal(m_sColumn.begin() + b0 + 1, m_sColumn.begin() + e0, m_sColumn.begin() + b1))
            m_sSuperLast[c] = m_sSuperLast[c + 1];
    }
    for (int c = 0; c < n; ++c)
        m_sSuperFirst[c] = c > 0 && m_sSuperLast[c - 1] == m_sSuperLast[c] ? m_sSuperFirst[c - 1] : c;
}

// Whether the pivot rule picks the diagonal of row i, given the eliminated row in the work vector
// (columns of U row i) and its diagonal. An equal magnitude elsewhere in the row is left to the
// general elimination, whose choice between the two depends on the order of its row list.
bool CSpatrix::SymmetricPivotIsDiagonal(int i, double pivot) const
{
    if (!AcceptPivot(pivot)) return false;
    double weight = 1.0;
    switch (iPivotMethod) {
    case 0: return true;  // AcceptPivot holds |pivot| >= the threshold
    case 1: weight = dDiagonalWeight; [[fallthrough]];
    case 3: {
        const double diagonal = std::fabs(pivot) * m_scale[i] * weight;
        if (!(diagonal >= dPivotThreshold)) return false;
        for (int q = m_sStart[i]; q < m_sStart[i + 1]; ++q) {
            const int c = m_sColumn[q];
            if (!(std::fabs(m_work[c]) * m_scale[c] < diagonal)) return false;
        }
        return true;
    }
    case 2:
        for (int q = m_sStart[i]; q < m_sStart[i + 1]; ++q)
            if (!(std::fabs(m_work[m_sColumn[q]]) < std::fabs(pivot))) return false;
        return true;
    default: return false;
    }
}

// Eliminates rows firstRow .. n-1 from their input values, the rows above being finished. Row i takes
// the update of every earlier row c with a U column i, from its column i on, with the multiplier
// U(c,i) D(c). The rows come in supernodes (each row's pattern is the next row followed by that row's
// pattern), whose rows share every column after i: their updates go in together, four rows at a time.
// The order of the updates follows the pattern alone, so an unchanged matrix gives the same factors to
// the last bit. 0 for a pivot that cannot be taken or (when checkPivots) a row whose pivot rule would
// leave the diagonal, -1 for an input that is no longer symmetric.
int CSpatrix::RefactorSymmetric(int firstRow, bool checkPivots)
{
    const int n = nDimension;
    const int* start = m_sStart.data();
    const int* col = m_sColumn.data();
    const int* first = m_sSuperFirst.data();
    const int* last = m_sSuperLast.data();
    const double* pivots = m_sPivot.data();
    double* v = m_sValue.data();
    double* w = m_work.data();
    const double* input = m_inValue.data();
    // Finished supernodes, by their last row: the position reached in their common tail, and lists of
    // them by the tail column they reach next.
    int* cursor = m_sCursor.data();
    int* head = m_sHead.data();
    int* link = m_sLink.data();
    const auto enlist = [&](int s1, int t) {
        cursor[s1] = t;
        if (start[s1] + t < start[s1 + 1]) {
            const int c = col[start[s1] + t];
            link[s1] = head[c];
            head[c] = s1;
        }
    };
    // Rows a .. b of one supernode, column i of row c at start[c] + k - c.
    const auto update = [&](int i, int a, int b, int k) {
        double f[4];
        int tail[4];
        for (int c0 = a; c0 <= b; c0 += 4) {
            const int nj = std::min(4, b - c0 + 1);
            for (int j = 0; j < nj; ++j) {
                const int q = start[c0 + j] + k - (c0 + j);
                f[j] = v[q] * pivots[c0 + j];
                w[i] -= f[j] * v[q];
                tail[j] = q + 1;
            }
            spatrix::UpdateTailRows(nj, w, col + tail[0], start[c0 + 1] - tail[0], f, v, tail);
        }
    };
    std::fill(head, head + n, -1);
    for (int s1 = 0; s1 < firstRow; ++s1) {
        // Supernodes kept from before: their first tail column at or after firstRow.
        if (last[s1] != s1) continue;
        enlist(s1,
               static_cast<int>(std::lower_bound(col + start[s1], col + start[s1 + 1], firstRow) - col) - start[s1]);
    }
    for (int i = firstRow; i < n; ++i) {
        for (int q = m_sInStart[i], e = m_sInStart[i + 1]; q < e; ++q) {
            const double a = input[m_sInSlot[q]];
            if (!(input[m_sInMirror[q]] == a)) {
                std::fill(w, w + n, 0.0);
                return -1;
            }
            w[m_sInColumn[q]] = a;
        }
        if (first[i] < i) update(i, first[i], i - 1, i - 1);
        for (int s1 = head[i]; s1 >= 0;) {
            const int next = link[s1];
            const int t = cursor[s1];
            update(i, first[s1], s1, s1 + t);
            enlist(s1, t + 1);
            s1 = next;
        }
        const double pivot = w[i];
        w[i] = 0.0;
        if (checkPivots ? !SymmetricPivotIsDiagonal(i, pivot) : !AcceptPivot(pivot)) {
            std::fill(w, w + n, 0.0);
            return 0;
        }
        m_sPivot[i] = pivot;
        m_sInversePivot[i] = 1.0 / pivot;
        for (int q = start[i], e = start[i + 1]; q < e; ++q) {
            v[q] = w[col[q]] / pivot;
            w[col[q]] = 0.0;
        }
        if (last[i] == i) enlist(i, 0);
    }
    return 1;
}

// Whether the entries of rows firstRow .. n-1 in the columns before firstRow still equal their mirrors
// in the kept rows. A partial refactorisation loads only the upper triangle of the rows it redoes, so
// it checks these apart.
bool CSpatrix::CrossValuesSymmetric(int firstRow) const
{
    for (int i = firstRow; firstRow > 0 && i < nDimension; ++i)
        for (int s = m_inRowHead[i]; s >= 0; s = m_inNext[s]) {
            const int c = m_inColumn[s];
            if (c >= firstRow) continue;
            const int* b = m_sInColumn.data() + m_sInStart[c];
            const int* e = m_sInColumn.data() + m_sInStart[c + 1];
            const int* q = std::lower_bound(b, e, i);
            if (q == e || *q != i || !(m_inValue[m_sInSlot[q - m_sInColumn.data()]] == m_inValue[s])) return false;
        }
    return true;
}

void CSpatrix::ClearSymmetric()
{
    m_bSymmetric = false;
    m_bSlotsPending = false;
    for (std::vector<int>* a : {&m_sStart, &m_sColumn, &m_sSuperFirst, &m_sSuperLast, &m_sInStart, &m_sInColumn,
                                &m_sInSlot, &m_sInMirror, &m_sCursor, &m_sHead, &m_sLink})
        *a = std::vector<int>();
    for (std::vector<double>* a : {&m_sValue, &m_sPivot, &m_sInversePivot}) *a = std::vector<double>();
}

bool CSpatrix::FactorSymmetric()
{
    ClearSymmetric();
    // A restricted pivot search (krow) and the sparsity rule are left to the general elimination.
    if (krow >= 0 || iPivotMethod < 0 || iPivotMethod > 3 || !CheckSymmetricInput()) return false;
    const int n = nDimension;
    BuildSymmetricPattern();
    m_sPivot.assign(n, 0.0);
    m_sInversePivot.assign(n, 0.0);
    m_sCursor.assign(n, 0);
    m_sHead.assign(n, -1);
    m_sLink.assign(n, -1);
    if (RefactorSymmetric(0, true) <= 0) return false;
    // The counts of the general elimination with these pivots: its L part mirrors U, and a row
    // without an input diagonal gains one.
    int inputUpper = 0, inputDiagonals = 0;
    for (int i = 0; i < n; ++i)
        for (int q = m_sInStart[i]; q < m_sInStart[i + 1]; ++q) (m_sInColumn[q] == i ? inputDiagonals : inputUpper)++;
    nFillIns = 2 * (static_cast<int>(m_sColumn.size()) - inputUpper) + (n - inputDiagonals);
    nFactorEntries = nInputEntries + nFillIns;
    nCopiedEntries = nFactorCapacity = nInputEntries;
    parity = 1;
    nSwaps = nZeroCount = 0;
    for (int j = 0; j < n; ++j) {
        m_colPerm[j] = m_rowNewToOld[j];
        m_colPermInv[m_rowNewToOld[j]] = j;
    }
    // The slots of the general elimination are let go; a reader has them made again.
    for (std::vector<int>* a : {&m_luNextInRow, &m_luNextInCol, &m_luRow, &m_luColumn, &m_pStart, &m_pPivot, &m_pColumn,
                                &m_superEnd, &m_pInStart, &m_pInColumn, &m_pInSlot, &m_pStepStart, &m_pStep})
        *a = std::vector<int>();
    m_luValue = std::vector<double>();
    m_pValue = std::vector<double>();
    m_bSymmetric = true;
    m_bSlotsPending = true;
    m_bSlotValuesStale = false;
    m_bHasFactors = true;
    bLUPointersProcessed = 1;
    return true;
}

// x = U^-1 D^-1 U^-T w in place.
void CSpatrix::SolveSymmetric(double* w) const
{
    const int n = nDimension;
    const int* start = m_sStart.data();
    const int* col = m_sColumn.data();
    const double* v = m_sValue.data();
    for (int c = 0; c < n; ++c) {
        const double z = w[c];
        for (int q = start[c], e = start[c + 1]; q < e; ++q) w[col[q]] -= v[q] * z;
        w[c] = z * m_sInversePivot[c];
    }
    for (int i = n - 2; i >= 0; --i) {
        double s = 0.0;
        for (int q = start[i], e = start[i + 1]; q < e; ++q) s += w[col[q]] * v[q];
        w[i] -= s;
    }
}

// The factor slots in the layout of the general elimination: the input slots, then every fill-in of
// U with its mirror in L and the diagonals that the input lacks; every list sorted.
void CSpatrix::MakeSymmetricSlots() const
{
    const int n = nDimension;
    m_bSlotsPending = false;
    m_luRowHead = m_inRowHead;
    m_luNextInRow.assign(m_inNext.begin(), m_inNext.begin() + nInputEntries);
    m_luColumn.assign(m_inColumn.begin(), m_inColumn.begin() + nInputEntries);
    m_luRow.assign(nInputEntries, -1);
    m_luPivotSlot.assign(n, -1);
    for (int i = 0; i < n; ++i)
        for (int s = m_luRowHead[i]; s >= 0; s = m_luNextInRow[s]) m_luRow[s] = i;
    m_luNextInRow.reserve(nFactorEntries);
    m_luColumn.reserve(nFactorEntries);
    m_luRow.reserve(nFactorEntries);
    const auto append = [&](int row, int column) {
        m_luRow.push_back(row);
        m_luColumn.push_back(column);
        m_luNextInRow.push_back(m_luRowHead[row]);
        m_luRowHead[row] = static_cast<int>(m_luRow.size()) - 1;
    };
    std::vector<int> present(n, -1);
    for (int i = 0; i < n; ++i) {
        for (int q = m_sInStart[i]; q < m_sInStart[i + 1]; ++q) present[m_sInColumn[q]] = i;
        if (present[i] != i) append(i, i);
        for (int q = m_sStart[i]; q < m_sStart[i + 1]; ++q) {
            const int d = m_sColumn[q];
            if (present[d] == i) continue;
            append(i, d);
            append(d, i);
        }
    }
    m_luColHead.assign(n, -1);
    m_luNextInCol.assign(m_luRow.size(), -1);
    for (int i = n - 1; i >= 0; --i)
        for (int s = m_luRowHead[i]; s >= 0; s = m_luNextInRow[s]) {
            m_luNextInCol[s] = m_luColHead[m_luColumn[s]];
            m_luColHead[m_luColumn[s]] = s;
        }
    // Sorted rows, then columns (the column lists above are already in ascending row order).
    SortLinkedLists(n, m_luRowHead.data(), m_luNextInRow.data(), m_luColumn.data());
    for (int i = 0; i < n; ++i)
        for (int s = m_luRowHead[i]; s >= 0; s = m_luNextInRow[s])
            if (m_luColumn[s] == i) m_luPivotSlot[i] = s;
    WriteSymmetricSlotValues();
}

// L(r,c) = -U(c,r) D(c), the negated multiplier of the general elimination; the pivot slot 1 / D(i);
// U(i,d) as it stands.
void CSpatrix::WriteSymmetricSlotValues() const
{
    m_luValue.assign(m_luRow.size(), 0.0);
    for (int i = 0; i < nDimension; ++i) {
        int q = m_sStart[i];
        for (int s = m_luRowHead[i]; s >= 0; s = m_luNextInRow[s]) {
            const int c = m_luColumn[s];
            if (c == i)
                m_luValue[s] = m_sInversePivot[i];
            else if (c > i)
                m_luValue[s] = m_sValue[q++];
        }
        q = m_sStart[i];
        for (int s = m_luColHead[i]; s >= 0; s = m_luNextInCol[s])
            if (m_luRow[s] > i) m_luValue[s] = -(m_sValue[q++] * m_sPivot[i]);
    }
    m_bSlotValuesStale = false;
}
