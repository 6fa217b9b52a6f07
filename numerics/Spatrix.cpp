// CSpatrix storage: allocation, creation from entries, the copy into the factor storage, sorting and the
// readers of the input and factor matrices.
#include "Spatrix.h"

#include "platform/MessageBox.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

// Resets the object to an empty n by n matrix: no rows linked, identity permutations, unit scales,
// no factors. A negative n counts as 0. The input slot arrays are not sized here, since their
// length depends on the number of entries, which SpatrixCreate knows. The return value is 1 in
// every case.
int CSpatrix::SpatrixAllocate(int n)
{
    n = std::max(n, 0);
    nDimension = n;
    // A head of -1 is an empty list; the list walks in this file stop at the first negative slot.
    m_inRowHead.assign(n, -1);
    m_luRowHead.assign(n, -1);
    m_luColHead.assign(n, -1);
    m_luPivotSlot.assign(n, -1);
    m_zeroList.assign(n, 0);
    m_rowOldToNew.resize(n);
    m_rowNewToOld.resize(n);
    m_colPerm.resize(n);
    m_colPermInv.resize(n);
    std::iota(m_rowOldToNew.begin(), m_rowOldToNew.end(), 0);
    std::iota(m_rowNewToOld.begin(), m_rowNewToOld.end(), 0);
    std::iota(m_colPerm.begin(), m_colPerm.end(), 0);
    std::iota(m_colPermInv.begin(), m_colPermInv.end(), 0);
    m_workList.assign(n, 0);
    m_mark.assign(n, 0);
    m_work.assign(n, 0.0);
    m_scale.assign(n, 1.0);
    m_uStart.clear();
    m_uColumn.clear();
    m_uValue.clear();
    m_nFinishedRows = 0;
    m_pStart.clear();
    m_nodes.clear();
    m_nodeOrder.clear();
    m_bHasFactors = false;
    m_bSlotValuesStale = false;
    ClearSymmetric();

    // Cleared so that the next SpatrixCopyToFactors builds the factor lists anew instead of
    // refreshing values in lists of the former matrix.
    bLUPointersProcessed = 0;
    bOrdered = 0;
    nInputEntries = 0;
    nCopiedEntries = 0;
    nFactorEntries = 0;
    nFactorCapacity = 0;
    nSwaps = 0;
    nFillIns = 0;
    nZeroCount = 0;
    parity = 1;
    krow = -1;
    return 1;
}

namespace {

bool CompareEntryRowCol(const CSpatrixEntry* a, const CSpatrixEntry* b)
{
    return a->row != b->row ? a->row < b->row : a->column < b->column;
}

// Sorts by row, then column (entries at one position in any order). Two stable counting sorts when
// every entry lies inside the matrix; otherwise a comparison sort, so that the walk meets the entries
// outside in the same order as always.
void SortEntries(int n, std::vector<CSpatrixEntry*>& entries)
{
    // The counting sorts index start by row and column, so one entry outside would write past the
    // array.
    const bool inside = std::all_of(entries.begin(), entries.end(), [n](const CSpatrixEntry* e) {
        return e->row >= 0 && e->row < n && e->column >= 0 && e->column < n;
    });
    if (!inside) {
        std::sort(entries.begin(), entries.end(), CompareEntryRowCol);
        return;
    }
    std::vector<CSpatrixEntry*> byColumn(entries.size());
    std::vector<int> start(n + 1, 0);
    // Counts go one place up, so that the running sums turn start[c] into the first position of
    // column c. With n = 3 and columns 0, 2, 2 the counts 0, 1, 0, 2 become 0, 1, 1, 3: column 2
    // begins at position 1.
    for (const CSpatrixEntry* e : entries) ++start[e->column + 1];
    for (int i = 0; i < n; ++i) start[i + 1] += start[i];
    for (CSpatrixEntry* e : entries) byColumn[start[e->column]++] = e;
    std::fill(start.begin(), start.end(), 0);
    // The row pass must come second and read byColumn in order: being stable, it keeps the columns
    // ascending within each row.
    for (const CSpatrixEntry* e : byColumn) ++start[e->row + 1];
    for (int i = 0; i < n; ++i) start[i + 1] += start[i];
    for (CSpatrixEntry* e : byColumn) entries[start[e->row]++] = e;
}

}  // namespace

// Reorders the caller's vector in place and gives each entry the slot that holds its value.
// Entries at one position share a slot and their values add up. Returns 0 for a negative n, which
// leaves the matrix untouched, or for an entry outside, by which time the former contents are gone
// and the rows may be partly filled.
int CSpatrix::SpatrixCreate(int n, std::vector<CSpatrixEntry*>& entries)
{
    if (n < 0) return 0;
    SpatrixAllocate(n);
    SortEntries(n, entries);

    const int m = static_cast<int>(entries.size());
    // Counts entries, not distinct positions. Two entries at (0,1) and one at (0,2) fill slots 0
    // and 1, while slot 2 stays at zero in no list.
    nInputEntries = nInputCapacity = m;
    m_inValue.assign(m, 0.0);
    m_inNext.assign(m, -1);  // slots beyond the distinct positions stay unlinked
    m_inColumn.assign(m, 0);

    int current = -1, row = -1, column = -1;
    for (CSpatrixEntry* e : entries) {
        if (e->row < 0 || e->row >= n || e->column < 0 || e->column >= n) return 0;
        if (e->row == row && e->column == column) {
            m_inValue[current] += e->value;
        } else if (e->row == row) {
            // Slots are handed out in sorted order, so the successor within a row is the next slot
            // number.
            m_inNext[current] = current + 1;
            ++current;
            m_inColumn[current] = e->column;
            m_inValue[current] = e->value;
        } else {
            if (e->row < row) return 0;
            if (current >= 0) m_inNext[current] = -1;
            ++current;
            m_inRowHead[e->row] = current;
            m_inColumn[current] = e->column;
            m_inValue[current] = e->value;
        }
        e->slot = current;
        row = e->row;
        column = e->column;
    }
    bLUPointersProcessed = 0;
    return 1;
}

// Loads the input values into the factor storage. Once the pointers are processed only the values
// are refreshed and the lists and column order stay; otherwise the lists are rebuilt from the
// input. Input slot s is factor slot s in both cases.
int CSpatrix::SpatrixCopyToFactors()
{
    if (bLUPointersProcessed) {
        Slots();
        // The refresh copies by slot number, which holds only while the input has as many slots as
        // were copied when the lists were built.
        if (nInputEntries != nCopiedEntries) {
            AfxMessageBox("Error in CSpatrix::SpatrixCopyToFactors()", MB_OK);
            return 0;
        }
        m_luValue.resize(nFactorEntries);  // the slot values may have been let go after the packing
        std::copy(m_inValue.begin(), m_inValue.begin() + nInputEntries, m_luValue.begin());
        // Slots past the input ones have no input value and must not keep results of an earlier
        // factorization.
        std::fill(m_luValue.begin() + nInputEntries, m_luValue.begin() + nFactorEntries, 0.0);
        m_bSlotValuesStale = false;
        return 1;
    }

    const int n = nDimension;
    m_luRowHead = m_inRowHead;
    m_luNextInRow.assign(m_inNext.begin(), m_inNext.begin() + nInputEntries);
    m_luColumn.assign(m_inColumn.begin(), m_inColumn.begin() + nInputEntries);
    m_luValue.assign(m_inValue.begin(), m_inValue.begin() + nInputEntries);
    m_bSlotValuesStale = false;
    nFactorEntries = nCopiedEntries = nFactorCapacity = nInputEntries;
    // Slots left unlinked by duplicate entries are not reached below and keep row -1.
    m_luRow.assign(nInputEntries, -1);
    m_luNextInCol.assign(nInputEntries, -1);
    m_luColHead.assign(n, -1);
    std::vector<int>& tail = m_workList;  // last slot of every column list while they are built
    std::fill(tail.begin(), tail.end(), -1);
    // Rows are taken in ascending order and slots appended at the tail, so each column list comes
    // out sorted by row without a search.
    for (int i = 0; i < n; ++i) {
        for (int s = m_luRowHead[i]; s >= 0; s = m_luNextInRow[s]) {
            const int c = m_luColumn[s];
            m_luRow[s] = i;
            if (tail[c] < 0)
                m_luColHead[c] = s;
            else
                m_luNextInCol[tail[c]] = s;
            tail[c] = s;
        }
    }
    // The borrowed work list goes back to the zeros that SpatrixAllocate gave it.
    std::fill(tail.begin(), tail.end(), 0);
    std::iota(m_colPerm.begin(), m_colPerm.end(), 0);
    std::iota(m_colPermInv.begin(), m_colPermInv.end(), 0);
    m_bHasFactors = true;
    return 1;
}

// Computes y = A·x with x and y in the old numbering, while the lists use the new one; the same
// permutation serves rows and columns. With m_rowNewToOld = 2, 0, 1, stored row 0 writes y[2] and
// stored column 1 reads x[0]. x and y must not overlap, because y is written while x is still
// being read.
void CSpatrix::MultiplyInput(const double* x, double* y) const
{
    for (int i = 0; i < nDimension; ++i) {
        double s = 0.0;
        for (int k = m_inRowHead[i]; k >= 0; k = m_inNext[k]) s += m_inValue[k] * x[m_rowNewToOld[m_inColumn[k]]];
        y[m_rowNewToOld[i]] = s;
    }
}

void CSpatrix::MultiplyInput(const std::vector<double>& x, std::vector<double>& y) const
{
    y.resize(nDimension);
    MultiplyInput(x.data(), y.data());
}

// Row and column are in the stored numbering, with no permutation applied. A position without a
// slot gives 0.0, just like a stored zero. The cost is a walk along the row.
double CSpatrix::GetInputValue(int row, int column) const
{
    if (row < 0 || row >= nDimension) return 0.0;
    for (int k = m_inRowHead[row]; k >= 0; k = m_inNext[k])
        if (m_inColumn[k] == column) return m_inValue[k];
    return 0.0;
}

double CSpatrix::GetFactorValue(int row, int column) const
{
    if (!m_bHasFactors || row < 0 || row >= nDimension) return 0.0;
    Slots();
    for (int k = m_luRowHead[row]; k >= 0; k = m_luNextInRow[k])
        if (m_luColumn[k] == column) return FactorValue(k);
    // Read through FactorValue because m_luValue may have been let go after the packing.
    return 0.0;
}

SpatrixRowStatistics CSpatrix::GetRowStatistics(int row) const
{
    SpatrixRowStatistics st;
    if (row < 0 || row >= nDimension) return st;
    for (int k = m_inRowHead[row]; k >= 0; k = m_inNext[k]) {
        const double a = std::fabs(m_inValue[k]);
        // The first slot sets both extremes. Magnitudes are compared, so a stored zero brings dMin
        // to 0.
        if (st.nSlots == 0 || a < st.dMin) st.dMin = a;
        if (st.nSlots == 0 || a > st.dMax) st.dMax = a;
        ++st.nSlots;
    }
    return st;
}

namespace {

// Restores the heap property below node i of the first n elements.
void SiftDown(int* keys, int* carried, int i, int n)
{
    for (;;) {
        int child = 2 * i + 1;
        if (child >= n) return;
        // The larger child must move up, or it would end below a smaller parent.
        if (child + 1 < n && keys[child + 1] > keys[child]) ++child;
        if (keys[i] >= keys[child]) return;
        std::swap(keys[i], keys[child]);
        if (carried) std::swap(carried[i], carried[child]);
        i = child;
    }
}

}  // namespace

// Sorts keys ascending in place and moves carried along with them; carried may be null. Equal keys
// may change their order.
void CSpatrix::HeapSortIntPair(int* keys, int* carried, int n)
{
    if (n < 2) return;
    // Nodes from n / 2 on have no children, so building starts at the last parent: node 1 for n =
    // 5.
    for (int i = n / 2 - 1; i >= 0; --i) SiftDown(keys, carried, i, n);
    // The largest key leaves the heap for its end: 3, 1, 2 becomes 2, 1, 3 and then 1, 2, 3.
    for (int end = n - 1; end > 0; --end) {
        std::swap(keys[0], keys[end]);
        if (carried) std::swap(carried[0], carried[end]);
        SiftDown(keys, carried, 0, end);
    }
}

void CSpatrix::HeapSortInt(int* keys, int n) { HeapSortIntPair(keys, nullptr, n); }

// Sorts each list by the keys of its slots, changing only heads and next, so slot numbers held
// elsewhere stay valid. No slot may be in two lists.
void CSpatrix::SortLinkedLists(int nLists, int* heads, int* next, const int* keys)
{
    // Keys that are all list indices (columns of a square matrix) sort every list at once in linear time:
    // the slots bucketed by key, then appended to their lists key by key, equal keys in list order.
    std::vector<int> start(nLists + 1, 0);
    bool inRange = true;
    for (int l = 0; l < nLists && inRange; ++l)
        for (int t = heads[l]; t >= 0 && inRange; t = next[t])
            if (keys[t] >= 0 && keys[t] < nLists)
                ++start[keys[t] + 1];
            else
                inRange = false;
    if (inRange) {
        for (int c = 0; c < nLists; ++c) start[c + 1] += start[c];
        std::vector<int> slot(start[nLists]), list(start[nLists]), tail(nLists, -1);
        for (int l = 0; l < nLists; ++l)
            for (int t = heads[l]; t >= 0; t = next[t]) {
                list[start[keys[t]]] = l;
                slot[start[keys[t]]++] = t;
            }
        // Relinking starts only after all lists are gathered, as it overwrites the links the walk
        // follows. If list 0 holds slots 5 (key 2) and 7 (key 0) and list 1 holds slot 6 (key 1),
        // the order 7, 6, 5 makes list 0 run 7, 5.
        for (size_t k = 0; k < slot.size(); ++k) {
            const int t = slot[k], l = list[k];
            if (tail[l] < 0)
                heads[l] = t;
            else
                next[tail[l]] = t;
            tail[l] = t;
        }
        // The new last slot still has its old link; in that example 5 would lead back to 7 and the
        // list would never end.
        for (int l = 0; l < nLists; ++l)
            if (tail[l] >= 0) next[tail[l]] = -1;
        return;
    }
    // With a key outside the range each list is heap sorted on its own, and equal keys may then
    // leave their list order.
    std::vector<int> k, s;
    for (int l = 0; l < nLists; ++l) {
        if (heads[l] < 0) continue;
        k.clear();
        s.clear();
        for (int t = heads[l]; t >= 0; t = next[t]) {
            k.push_back(keys[t]);
            s.push_back(t);
        }
        HeapSortIntPair(k.data(), s.data(), static_cast<int>(s.size()));
        heads[l] = s[0];
        for (size_t j = 0; j + 1 < s.size(); ++j) next[s[j]] = s[j + 1];
        next[s.back()] = -1;
    }
}
