// Sparse real matrix of the finite-element system: created from element entries, ordered to reduce
// fill-in, factorised as L·U with fill-in and column pivoting, refactorised on the same pattern after the
// owner changed values in place, and solved.
//
// Storage: the input matrix and its factors are linked lists of slots held in parallel arrays indexed by
// slot number (-1 ends a list or marks an empty one). Input slot s and factor slot s (s < nInputEntries)
// hold the same position, so the slots written back into the entries stay valid for in-place updates.
//
// After a factorisation, factor row i holds its L part (column < i, the negated multiplier), its pivot
// slot (1 / pivot) and its U part (value / pivot; U has an implicit unit diagonal). A packed copy of the
// sorted factor rows drives refactorisation and solution, which therefore allocate nothing and walk
// memory in order; the slot values follow it when a reader asks for them.
//
// A matrix that is symmetric, pattern and values to the bit, and whose pivot rule takes every diagonal
// is factorised as U^T D U on its upper triangle alone: half the arithmetic and half the storage of the
// general elimination. Its factor slots, the same layout as above, are made only when a reader asks.
#pragma once

#include "SpatrixEntry.h"
#include "SpatrixNode.h"

#include <vector>

struct SpatrixRowStatistics {
    int nSlots = 0;     // input slots in the row; 0 leaves the magnitudes undefined
    double dMin = 0.0;  // smallest |value|
    double dMax = 0.0;  // largest |value|
};

class CSpatrix {
public:
    CSpatrix() = default;
    CSpatrix(const CSpatrix&) = delete;
    CSpatrix& operator=(const CSpatrix&) = delete;

    // Options, set by the owner.
    int iOptOrdMethod = 3;  // 0 none, 1 by row count, 2 minimum degree, 3 minimum degree on sorted lists
    int iPivotMethod = 2;   // 0..4, see SpatrixSelectPivotColumn
    int bFlaggedRowsLast = 0;
    int bReplaceZeroPivots = 0;
    double dPivotThreshold = 1e-10;
    double dDiagonalWeight = 1000.0;

    // State.
    int bLUPointersProcessed = 0;  // a complete factorisation exists: the next one refactorises
    int bOrdered = 0;              // the ordering has renumbered the input storage
    int nDimension = 0;

    // Counts.
    int nInputEntries = 0;   // entries of the last creation, repeated positions included
    int nCopiedEntries = 0;  // input slots copied into the factor storage at its first copy
    int nFactorEntries = 0;  // input slots plus fill-ins
    int nInputCapacity = 0;
    int nFactorCapacity = 0;

    int krow = -1;  // first row of a partial refactorisation, -1 when none

    // Results of the last factorisation.
    int parity = 1;
    int nSwaps = 0;
    int nFillIns = 0;
    int nZeroCount = 0;

    // Storage and creation.
    int SpatrixAllocate(int n);
    int SpatrixCreate(int n, std::vector<CSpatrixEntry*>& entries);
    int SpatrixCopyToFactors();

    // Factorisation and solution.
    int SpatrixFactor();
    int SpatrixFactorNpNf();
    int SpatrixPartialFactor(int krowFirst);
    int SpatrixSelectPivotColumn(int row, int& slot);
    void SwapColumns(int a, int b);
    int SpatrixSolve(const double* b, double* x);
    int SpatrixSolve(const std::vector<double>& b, std::vector<double>& x);

    // Orderings; each returns 1 on success.
    int OrderByRowCount();
    int OrderMinimumDegree();
    int OrderMinimumDegreeSorted();
    int ApplyOrdering();

    // The input matrix, for the owner: y = A·x in entry numbering.
    double& InputValue(int slot) { return m_inValue[slot]; }
    double InputValue(int slot) const { return m_inValue[slot]; }
    void MultiplyInput(const double* x, double* y) const;
    void MultiplyInput(const std::vector<double>& x, std::vector<double>& y) const;

    // Readers for the topology viewer and the tests (stored numbering; the factor's column is its own
    // column, which differs from the stored input column after column swaps). 0 where no slot is.
    bool HasFactorStorage() const { return m_bHasFactors; }
    double GetInputValue(int row, int column) const;
    double GetFactorValue(int row, int column) const;
    SpatrixRowStatistics GetRowStatistics(int row) const;

    int InputRowHead(int row) const { return m_inRowHead[row]; }
    int InputNext(int slot) const { return m_inNext[slot]; }
    int InputColumn(int slot) const { return m_inColumn[slot]; }
    int FactorRowHead(int row) const { return Slots().m_luRowHead[row]; }
    int FactorColumnHead(int column) const { return Slots().m_luColHead[column]; }
    int FactorNextInRow(int slot) const { return Slots().m_luNextInRow[slot]; }
    int FactorNextInColumn(int slot) const { return Slots().m_luNextInCol[slot]; }
    int FactorRow(int slot) const { return Slots().m_luRow[slot]; }
    int FactorColumn(int slot) const { return Slots().m_luColumn[slot]; }
    double FactorValue(int slot) const
    {
        if (m_bSlotValuesStale || m_bSlotsPending) WriteSlotValues();
        return m_luValue[slot];
    }
    int PivotSlot(int row) const { return Slots().m_luPivotSlot[row]; }
    // Whether the present factors are the symmetric U^T D U ones.
    bool IsSymmetricFactorisation() const { return m_bSymmetric; }
    int RowOldToNew(int row) const { return m_rowOldToNew[row]; }
    int RowNewToOld(int row) const { return m_rowNewToOld[row]; }
    int ColumnPermutation(int column) const { return m_colPerm[column]; }
    // Rows or columns (entry numbering) without a scale or pivot; before a factorisation the same array
    // holds the per-row flags of OrderByRowCount.
    std::vector<int>& ZeroList() { return m_zeroList; }
    const std::vector<int>& ZeroList() const { return m_zeroList; }

    // Sorting helpers: ascending heap sorts (unstable), nothing for fewer than two elements.
    static void HeapSortInt(int* keys, int n);
    static void HeapSortIntPair(int* keys, int* carried, int n);
    // Sorts every non-empty list of heads/next by the slots' keys and relinks it in that order.
    static void SortLinkedLists(int nLists, int* heads, int* next, const int* keys);

private:
    bool FactorFull(bool trySymmetric = true);
    bool AcceptPivot(double pivot) const;
    void SortFactorLists();
    void ReserveFactorSlots(int slots);
    void BuildPackedFactors();
    bool RefactorPackedRow(int i);
    void WriteSlotValues() const;
    bool FactorLU();
    // The symmetric factorisation; after false the caller clears what it left (ClearSymmetric) and
    // runs the general one, which sets every column scale again.
    bool FactorSymmetric();
    bool CheckSymmetricInput();
    void BuildSymmetricPattern();
    bool SymmetricPivotIsDiagonal(int i, double pivot) const;
    // 1 done, 0 a pivot that cannot be taken, -1 input values no longer symmetric.
    int RefactorSymmetric(int firstRow, bool checkPivots);
    int RefactorSymmetricOrGeneral(int firstRow);
    bool CrossValuesSymmetric(int firstRow) const;
    void SolveSymmetric(double* w) const;
    void ClearSymmetric();
    // The factor slots of the symmetric factors, made on the first read.
    const CSpatrix& Slots() const
    {
        if (m_bSlotsPending) MakeSymmetricSlots();
        return *this;
    }
    void MakeSymmetricSlots() const;
    void WriteSymmetricSlotValues() const;
    int SelectByMagnitude(int row, int& slot, bool scaled);
    int SelectBySparsity(int row, int& slot);
    void BuildGraph(bool sorted);
    int OrderByDegree(bool sorted);
    void RenumberInput();

    // Input matrix.
    std::vector<int> m_inRowHead;
    std::vector<int> m_inNext;
    std::vector<int> m_inColumn;
    std::vector<double> m_inValue;

    // Factor storage.
    mutable std::vector<int> m_luRowHead;
    mutable std::vector<int> m_luColHead;
    mutable std::vector<int> m_luNextInRow;
    mutable std::vector<int> m_luNextInCol;
    mutable std::vector<int> m_luRow;
    mutable std::vector<int> m_luColumn;
    // Written from the packed rows when a reader asks; after a symmetric factorisation every slot
    // array is made then (they are mutable for that alone).
    mutable std::vector<double> m_luValue;
    mutable std::vector<int> m_luPivotSlot;

    std::vector<int> m_zeroList;

    // Permutations: row old -> new and new -> old (ordering), factor column -> entry numbering and back.
    std::vector<int> m_rowOldToNew;
    std::vector<int> m_rowNewToOld;
    std::vector<int> m_colPerm;
    std::vector<int> m_colPermInv;

    // Work storage.
    std::vector<int> m_workList;
    std::vector<int> m_mark;
    std::vector<double> m_work;
    std::vector<double> m_scale;

    // U part of every finished row in its list order (columns and final values), filled row by row
    // during a full factorisation; the first m_nFinishedRows rows are finished.
    std::vector<int> m_uStart;
    std::vector<int> m_uColumn;
    std::vector<double> m_uValue;
    int m_nFinishedRows = 0;

    // Packed sorted factor rows in the order of the row lists: row i spans [m_pStart[i], m_pStart[i+1]),
    // pivot at m_pPivot[i].
    std::vector<int> m_pStart;
    std::vector<int> m_pPivot;
    std::vector<int> m_pColumn;
    std::vector<double> m_pValue;
    // Last row of the run of rows from c on whose U parts are {c+1, ..., end} followed by one common
    // tail: a row eliminated with several of them updates that tail once for all.
    std::vector<int> m_superEnd;
    // Per packed row, fixed with the pattern: the input values to load (factor column, input slot), and
    // the elimination steps over its L part, each one row (1) or a whole run of rows (its length).
    std::vector<int> m_pInStart;
    std::vector<int> m_pInColumn;
    std::vector<int> m_pInSlot;
    std::vector<int> m_pStepStart;
    std::vector<int> m_pStep;

    bool m_bHasFactors = false;
    // A refactorisation works on the packed rows only; the slot values follow them on the first read.
    mutable bool m_bSlotValuesStale = false;

    // Symmetric factors: the strict upper rows of U in ascending column order (row i spans
    // [m_sStart[i], m_sStart[i+1])), the pivots D and their inverses.
    bool m_bSymmetric = false;
    mutable bool m_bSlotsPending = false;
    std::vector<int> m_sStart;
    std::vector<int> m_sColumn;
    std::vector<double> m_sValue;
    std::vector<double> m_sPivot;
    std::vector<double> m_sInversePivot;
    // The first and last row of every row's supernode.
    std::vector<int> m_sSuperFirst;
    std::vector<int> m_sSuperLast;
    // Per row, the input values to load (column >= row) with the slot of each one's mirror image,
    // which must hold the same value for the factors to stand for the matrix.
    std::vector<int> m_sInStart;
    std::vector<int> m_sInColumn;
    std::vector<int> m_sInSlot;
    std::vector<int> m_sInMirror;
    // Finished supernodes by the U column they reach next: heads per column, links and the position
    // reached in the common tail per supernode's last row.
    std::vector<int> m_sCursor;
    std::vector<int> m_sHead;
    std::vector<int> m_sLink;

    std::vector<CSpatrixNode> m_nodes;
    std::vector<int> m_nodeOrder;  // node array: position -> node index
};

// Pixel target of DrawTopology: bytes of a pixel are blue, green, red (and a fourth with 32 bits).
struct SpatrixBitmap {
    int nWidth = 0;
    int nHeight = 0;
    int nLineBytes = 0;
    int nBitsPerPixel = 24;
    unsigned char* pBits = nullptr;
};

// Rasterises the pattern of the input (and optionally the factors) of a matrix. Returns 1.
int DrawTopology(SpatrixBitmap& target, double oy, bool bWhiteBackground, bool bShowFactors, bool bStoredOrder,
                 int iHighlightRow, const CSpatrix& matrix, double zoom, double ox);
