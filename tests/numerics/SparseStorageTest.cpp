// CSpatrix storage: creation from entries, the slots written back, the factor-storage copy and the readers.
#include "SparseTestSystem.h"

#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks how CSpatrix keeps its entries, from creation to the copy that is factorised. Creation
// sorts the entry pointers by row and column, sums repetitions into one slot and links the slots
// of each row into a list ended by -1, which the helper here walks. Factorisation works on a
// separate storage that starts with the input slots and continues with the fill-ins, so the input
// can still be read and multiplied afterwards. The last tests cover the static sorting routines
// for arrays and linked lists on their own.
std::vector<std::pair<int, double>> InputRow(const CSpatrix& m, int row)
{
    std::vector<std::pair<int, double>> r;
    for (int s = m.InputRowHead(row); s >= 0; s = m.InputNext(s)) r.emplace_back(m.InputColumn(s), m.InputValue(s));
    return r;
}

TEST(SparseCreate, RepeatedPositionsAreSummedIntoOneSlot)
{
    // Sorted, the positions are (0,0), (0,0), (0,1), (1,0), (1,1). The two entries at (0,0) share
    // slot 0, the others take slots 1 to 3, and slot 4 is left over.
    std::vector<CSpatrixEntry> e = {{0, 0, 1.0}, {0, 0, 2.0}, {1, 1, 4.0}, {0, 1, -1.0}, {1, 0, -1.0}};
    std::vector<CSpatrixEntry*> p;
    for (CSpatrixEntry& x : e) p.push_back(&x);
    CSpatrix m;
    ASSERT_EQ(m.SpatrixCreate(2, p), 1);

    // The count is of entries handed in, not of distinct positions, of which there are four.
    EXPECT_EQ(m.nInputEntries, 5);
    using Row = std::vector<std::pair<int, double>>;
    EXPECT_EQ(InputRow(m, 0), (Row{{0, 3.0}, {1, -1.0}}));
    EXPECT_EQ(InputRow(m, 1), (Row{{0, -1.0}, {1, 4.0}}));
    EXPECT_EQ(m.InputRowHead(0), 0);
    EXPECT_EQ(m.InputRowHead(1), 2);
    EXPECT_EQ(m.InputNext(3), -1);
    EXPECT_EQ(m.InputNext(4), -1);  // the repetition's slot: unlinked and zero
    EXPECT_EQ(m.InputValue(4), 0.0);
    // Every entry knows its slot; the list is left sorted by row and column.
    const int slots[] = {0, 0, 1, 2, 3};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(p[k]->slot, slots[k]) << k;
        // With dimension 2, row * 2 + column numbers the positions row by row, so it can serve as
        // the sort key.
        if (k > 0) { EXPECT_LE(p[k - 1]->row * 2 + p[k - 1]->column, p[k]->row * 2 + p[k]->column); }
    }
    // Sorting moves the pointers and not the entries, so e keeps its own order and both repeated
    // entries must name slot 0.
    EXPECT_EQ(e[0].slot, 0);
    EXPECT_EQ(e[1].slot, 0);

    // The factor storage reserves the repetition's slot too: fill-ins start at nInputEntries.
    m.iOptOrdMethod = 0;
    m.iPivotMethod = 0;
    ASSERT_EQ(m.SpatrixFactor(), 1);
    // Four used slots and the spare one. A full 2 x 2 matrix has no room for fill-ins.
    EXPECT_EQ(m.nFactorEntries, 5);
}

TEST(SparseCreate, EntriesOutsideTheMatrixFail)
{
    // For dimension 2 the valid indices are 0 and 1. The cases break each bound once: column too
    // large, row negative, row too large, column negative.
    const CSpatrixEntry bad[] = {{0, 2, 1.0}, {-1, 0, 1.0}, {2, 0, 1.0}, {0, -1, 1.0}};
    for (const CSpatrixEntry& b : bad) {
        SCOPED_TRACE(testing::Message() << b.row << "," << b.column);
        std::vector<CSpatrixEntry> e = {{0, 0, 1.0}, {1, 1, 1.0}, b};
        std::vector<CSpatrixEntry*> p = {&e[0], &e[1], &e[2]};
        CSpatrix m;
        EXPECT_EQ(m.SpatrixCreate(2, p), 0);
    }
}

TEST(SparseCreate, EmptyEntryListGivesEmptyRows)
{
    std::vector<CSpatrixEntry*> none;
    CSpatrix m;
    ASSERT_EQ(m.SpatrixCreate(3, none), 1);
    EXPECT_EQ(m.nDimension, 3);
    EXPECT_EQ(m.nInputEntries, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m.InputRowHead(i), -1);
        EXPECT_EQ(m.GetRowStatistics(i).nSlots, 0);
    }
    m.iOptOrdMethod = 2;
    EXPECT_EQ(m.SpatrixFactor(), 0);  // every column is empty
    // The count covers all three empty columns, so the check does not stop at the first one.
    EXPECT_EQ(m.nZeroCount, 3);
}

TEST(SparseCreate, RecreationForgetsTheOldMatrix)
{
    SparseTestSystem s(Arrow(5), 2, 2);
    ASSERT_EQ(s.Create(), 1);
    ASSERT_EQ(s.matrix.SpatrixFactor(), 1);
    SparseTestSystem t(Tridiagonal(3));
    // The second system is never created itself. Its entries go to the matrix of the first, so the
    // pointer list is filled by hand.
    t.pointers.clear();
    for (CSpatrixEntry& e : t.entries) t.pointers.push_back(&e);
    ASSERT_EQ(s.matrix.SpatrixCreate(3, t.pointers), 1);
    // The flags and the factor storage belong to the 5 x 5 matrix and must be gone, or the next
    // factorisation would use an order and links that do not fit three rows.
    EXPECT_EQ(s.matrix.bLUPointersProcessed, 0);
    EXPECT_EQ(s.matrix.bOrdered, 0);
    EXPECT_FALSE(s.matrix.HasFactorStorage());
    ASSERT_EQ(s.matrix.SpatrixFactor(), 1);
    std::vector<double> x;
    s.matrix.SpatrixSolve({1, 2, 3}, x);
    // The residual is taken with the second system, because the first still holds the entries of
    // the old matrix.
    EXPECT_LT(t.Residual(x, {1, 2, 3}), 1e-14);
}

TEST(SparseStorage, MultiplyInputIsUnchangedByTheOrdering)
{
    // Non-symmetric, so that a mix-up of rows and columns shows.
    std::vector<std::vector<double>> a = Arrow(6);
    a[2][4] = 7.0;
    a[5][1] = -3.0;
    a[0][3] = 0.0;
    for (int ordering : {1, 2}) {
        SCOPED_TRACE(ordering);
        SparseTestSystem s(a, ordering, 2);
        ASSERT_EQ(s.Create(), 1);
        const std::vector<double> x = {1, -2, 3, 0.5, 5, -1};
        std::vector<double> before, after;
        s.matrix.MultiplyInput(x, before);
        EXPECT_EQ(before, s.Multiply(x));
        ASSERT_EQ(s.matrix.SpatrixFactor(), 1);
        ASSERT_EQ(s.matrix.bOrdered, 1);
        s.matrix.MultiplyInput(x, after);
        // The input keeps the old numbering after an ordering, so callers pass x and read the
        // product without permuting either.
        EXPECT_EQ(after, before);
    }
}

TEST(SparseStorage, RefreshCopiesValuesOnlyAndZeroesTheFillIns)
{
    CRecordingMessageBox box;
    SparseTestSystem s(Arrow(5), 0, 0);
    ASSERT_EQ(s.Create(), 1);
    ASSERT_EQ(s.matrix.SpatrixFactor(), 1);
    const CSpatrix& m = s.matrix;
    // Without an ordering the hub is eliminated first and joins its four leaves in both
    // directions: 4 * 3 = 12 positions.
    ASSERT_EQ(m.nFillIns, 12);
    std::vector<int> links;
    // The links are saved after the factorisation, so they include the slots it added for
    // fill-ins.
    for (int k = 0; k < m.nFactorEntries; ++k) links.push_back(m.FactorNextInRow(k));
    s.SetValue(3, 3, 9.0);
    ASSERT_EQ(s.matrix.SpatrixCopyToFactors(), 1);
    // Factor slot k belongs to input slot k, so the copy needs no search. This also shows that the
    // new value 9 arrived.
    for (int k = 0; k < m.nInputEntries; ++k) EXPECT_EQ(m.FactorValue(k), m.InputValue(k)) << k;
    // The fill-in slots still hold results of the last elimination and have no input value to
    // overwrite them. Left as they were, they would be added into the next one.
    for (int k = m.nInputEntries; k < m.nFactorEntries; ++k) EXPECT_EQ(m.FactorValue(k), 0.0) << k;
    for (int k = 0; k < m.nFactorEntries; ++k) EXPECT_EQ(m.FactorNextInRow(k), links[k]) << k;
    EXPECT_EQ(m.nFactorEntries, m.nInputEntries + 12);
    EXPECT_TRUE(box.messages.empty());
}

TEST(SparseStorage, ReadersOfValuesAndRowStatistics)
{
    SparseTestSystem s({{4, -1, 0}, {0, 0, 0}, {2, 0, -8}}, 0, 0);
    // The middle row has only zeros, so this entry gives it a pivot. It has to be added before
    // Create.
    s.entries.emplace_back(1, 1, 0.5);
    ASSERT_EQ(s.Create(), 1);
    const CSpatrix& m = s.matrix;
    EXPECT_EQ(m.GetInputValue(0, 1), -1.0);
    // A position without a slot reads as zero.
    EXPECT_EQ(m.GetInputValue(0, 2), 0.0);
    EXPECT_FALSE(m.HasFactorStorage());
    EXPECT_EQ(m.GetFactorValue(0, 0), 0.0);
    const SpatrixRowStatistics r2 = m.GetRowStatistics(2);
    EXPECT_EQ(r2.nSlots, 2);
    EXPECT_EQ(r2.dMin, 2.0);
    // The statistics use absolute values: the row holds 2 and -8, and the maximum is 8.
    EXPECT_EQ(r2.dMax, 8.0);

    ASSERT_EQ(s.matrix.SpatrixFactor(), 1);
    EXPECT_TRUE(m.HasFactorStorage());
    EXPECT_EQ(m.GetFactorValue(0, 0), 0.25);   // 1 / pivot
    EXPECT_EQ(m.GetFactorValue(0, 1), -0.25);  // value / pivot
    // The pivot row is divided by its pivot 4, so the multiplier for row 2 is its plain value 2,
    // stored with the sign changed.
    EXPECT_EQ(m.GetFactorValue(2, 0), -2.0);   // negated multiplier
}

TEST(SparseStorage, HeapSortsOrderAndCarry)
{
    const std::vector<std::vector<int>> cases = {{}, {3}, {2, 1}, {5, 1, 4, 1, 3, 9, 2, 6}, {7, 6, 5, 4, 3, 2, 1}};
    for (const std::vector<int>& c : cases) {
        std::vector<int> keys = c, carried(c.size());
        for (size_t i = 0; i < c.size(); ++i) carried[i] = int(i);
        CSpatrix::HeapSortIntPair(keys.data(), carried.data(), int(keys.size()));
        std::vector<int> sorted = c;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(keys, sorted);
        // The carried index must lead back to the key it came with. For the repeated key 1 either
        // index passes, so no stable order is required.
        for (size_t i = 0; i < c.size(); ++i) EXPECT_EQ(c[carried[i]], keys[i]);
        std::vector<int> alone = c;
        CSpatrix::HeapSortInt(alone.data(), int(alone.size()));
        EXPECT_EQ(alone, sorted);
    }
    // Only the first n keys take part.
    std::vector<int> part = {4, 3, 2, 1, 0};
    CSpatrix::HeapSortInt(part.data(), 3);
    // The keys 4, 3, 2 are sorted, while 1 and 0 stay at the end although they are smaller.
    EXPECT_EQ(part, (std::vector<int>{2, 3, 4, 1, 0}));
    CSpatrix::HeapSortInt(part.data(), 1);
    EXPECT_EQ(part[0], 2);
}

// Linked lists of slots sorted by key: keys that are list indices (one pass over all lists) and keys
// beyond them (a sort per list) both relink every list in key order; an empty list stays empty and a
// slot outside every list keeps its link.
TEST(SparseStorage, LinkedListsSortByKey)
{
    for (int offset : {0, 100}) {
        SCOPED_TRACE(testing::Message() << "keys offset by " << offset);
        // Lists 0: slots 0 -> 1 -> 2, 1: empty, 2: slots 3 -> 4; slot 5 is in no list.
        std::vector<int> heads = {0, -1, 3}, next = {1, 2, -1, 4, -1, 7};
        std::vector<int> keys = {2, 0, 1, 1, 0, 0};
        for (int& k : keys) k += offset;
        CSpatrix::SortLinkedLists(3, heads.data(), next.data(), keys.data());
        // In list 0 the slots 0, 1, 2 have keys 2, 0, 1, so the order becomes 1, 2, 0 and the head
        // moves to slot 1. In list 2 the keys 1 and 0 turn 3, 4 into 4, 3. The offset does not
        // change the relative order, so both rounds expect the same links.
        EXPECT_EQ(heads, (std::vector<int>{1, -1, 4}));
        EXPECT_EQ(next, (std::vector<int>{-1, 2, 0, -1, 3, 7}));
    }
}

}  // namespace
