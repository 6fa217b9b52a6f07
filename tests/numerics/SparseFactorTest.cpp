// Factorisation, refactorisation and solution of CSpatrix on small systems with known structure.
#include "SparseTestSystem.h"

#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Each diagonal entry is zero, so no pivot can come from the diagonal as entered and column swaps
// are needed. The matrix is still regular: its two full transversals give 2·3·4·5 = 120 and
// 1·1·1·1 = 1 with opposite signs, a determinant of 119.
const std::vector<std::vector<double>> kNonSymmetric = {
    {0, 2, 1, 0},
    {3, 0, 0, 1},
    {0, 1, 0, 4},
    {1, 0, 5, 0},
};

struct SolveCase {
    const char* name;
    std::vector<std::vector<double>> a;
    // 0 keeps the entry order, 1 orders by row count, 2 by minimum degree, 3 by sorted minimum
    // degree; 7 is rejected as invalid further down.
    int ordering;
    // The pivot column rule, 0 to 4; rule 4 goes by sparsity.
    int rule;
    std::vector<double> b;
    std::vector<double> x;  // empty: check the residual only
    int swaps;              // -1: not checked
    int fillIns;            // -1: not checked
};

TEST(SparseFactor, SolvesSmallSystemsWithTheirPivotsAndFill)
{
    // The fill counts follow from the structure. With the hub of Arrow(6) eliminated first, the
    // other 5 rows become coupled to each other, which gives 5·4 = 20 new off-diagonal entries;
    // with the hub eliminated after the others none arise. A tridiagonal matrix fills nothing in
    // its own order.
    const std::vector<SolveCase> cases = {
        {"regular 2x2", {{4, 1}, {1, 3}}, 0, 0, {1, 2}, {1.0 / 11, 7.0 / 11}, 0, 0},
        {"zero diagonal needs a swap", {{0, 1}, {1, 0}}, 0, 0, {2, 3}, {3, 2}, 1, 0},
        {"tridiagonal", Tridiagonal(5), 0, 0, {1, 2, 3, 4, 5}, {}, 0, 0},
        {"arrow unordered fills completely", Arrow(6), 0, 0, {1, 0, 2, 0, 3, 1}, {}, 0, 20},
        {"arrow by minimum degree has no fill", Arrow(6), 2, 0, {1, 0, 2, 0, 3, 1}, {}, 0, 0},
        {"non-symmetric, rule 1", kNonSymmetric, 0, 1, {1, 2, 3, 4}, {}, -1, -1},
        {"non-symmetric, rule 2", kNonSymmetric, 0, 2, {1, 2, 3, 4}, {}, -1, -1},
        {"non-symmetric, rule 3", kNonSymmetric, 0, 3, {1, 2, 3, 4}, {}, -1, -1},
        {"non-symmetric, rule 4", kNonSymmetric, 0, 4, {1, 2, 3, 4}, {}, -1, -1},
        {"non-symmetric, row count, rule 2", kNonSymmetric, 1, 2, {1, 2, 3, 4}, {}, -1, -1},
        {"non-symmetric, minimum degree, rule 3", kNonSymmetric, 2, 3, {1, 2, 3, 4}, {}, -1, -1},
        {"non-symmetric, sorted minimum degree, rule 0", kNonSymmetric, 3, 0, {1, 2, 3, 4}, {}, -1, -1},
        // Rule 4 with every candidate column full (the minimum must start above n).
        {"1x1 by sparsity", {{5}}, 0, 4, {10}, {2}, 0, 0},
        {"full 2x2 by sparsity", {{2, 1}, {1, 2}}, 0, 4, {3, 3}, {1, 1}, 0, 0},
    };
    for (const SolveCase& c : cases) {
        SCOPED_TRACE(c.name);
        SparseTestSystem s(c.a, c.ordering, c.rule);
        ASSERT_EQ(s.Create(), 1);
        ASSERT_EQ(s.matrix.SpatrixFactor(), 1);
        std::vector<double> x;
        ASSERT_EQ(s.matrix.SpatrixSolve(c.b, x), 1);
        EXPECT_LT(s.Residual(x, c.b), 1e-13);
        // Does nothing for a case with an empty x, which rests on the residual alone.
        for (size_t i = 0; i < c.x.size(); ++i) EXPECT_NEAR(x[i], c.x[i], 1e-15);
        if (c.swaps >= 0) {
            EXPECT_EQ(s.matrix.nSwaps, c.swaps);
            // Parity is the sign of the column permutation, so each swap flips it: one swap gives
            // -1, none gives 1.
            EXPECT_EQ(s.matrix.parity, c.swaps % 2 ? -1 : 1);
        }
        if (c.fillIns >= 0) {
            EXPECT_EQ(s.matrix.nFillIns, c.fillIns);
            // Factors take the input pattern plus the fill, so a count that disagrees means a slot
            // was lost or added twice.
            EXPECT_EQ(s.matrix.nFactorEntries, s.matrix.nInputEntries + c.fillIns);
        }
    }
}

TEST(SparseFactor, NonSymmetricMatrixIsSolvedThroughColumnSwaps)
{
    for (int rule : {2, 3}) {
        SparseTestSystem s(kNonSymmetric, 0, rule);
        ASSERT_EQ(s.Create(), 1);
        ASSERT_EQ(s.matrix.SpatrixFactor(), 1);
        EXPECT_GT(s.matrix.nSwaps, 0) << "rule " << rule;
    }
}

TEST(SparseFactor, SparsityRulePicksTheColumnWithFewestRemainingSlots)
{
    // Columns 0, 1 and 2 hold 3, 2 and 1 entries. All candidates in row 0 equal 1, so size cannot
    // decide and column 2 must win by its count. The solution is (1, 1, 1).
    SparseTestSystem s({{1, 1, 1}, {1, 1, 0}, {1, 0, 0}}, 0, 4);
    ASSERT_EQ(s.Create(), 1);
    ASSERT_EQ(s.matrix.SpatrixFactor(), 1);
    EXPECT_EQ(s.matrix.ColumnPermutation(0), 2);
    std::vector<double> x;
    s.matrix.SpatrixSolve({3, 2, 1}, x);
    EXPECT_LT(s.Residual(x, {3, 2, 1}), 1e-14);
}

TEST(SparseFactor, SingularMatricesFailAndListTheirRowOrColumn)
{
    // Stays in place for all the blocks below, so the check at the end covers each of them: a
    // singular matrix is reported by the return value and the zero list, without a message.
    CRecordingMessageBox box;
    {
        SCOPED_TRACE("no candidate reaches the threshold");
        SparseTestSystem s({{0, 1}, {1, 0}}, 0, 0);
        // The matrix itself is regular, but its entries of 1 stay below a threshold of 2, so the
        // first row finds no pivot and index 0 is listed.
        s.matrix.dPivotThreshold = 2;
        ASSERT_EQ(s.Create(), 1);
        EXPECT_EQ(s.matrix.SpatrixFactor(), 0);
        EXPECT_EQ(s.matrix.nZeroCount, 1);
        EXPECT_EQ(s.matrix.ZeroList()[0], 0);
        EXPECT_EQ(s.matrix.bLUPointersProcessed, 0);
    }
    {
        SCOPED_TRACE("empty column, listed in entry numbering after the ordering moved it");
        SparseTestSystem s({{0, 1, 1}, {0, 2, 0}, {0, 1, 3}}, 2, 2);
        ASSERT_EQ(s.Create(), 1);
        EXPECT_EQ(s.matrix.SpatrixFactor(), 0);
        // Guards the meaning of the next checks: only because row 0 has moved does a listed 0
        // prove that the index was translated back to entry numbering.
        EXPECT_NE(s.matrix.RowOldToNew(0), 0);
        EXPECT_EQ(s.matrix.nZeroCount, 1);
        EXPECT_EQ(s.matrix.ZeroList()[0], 0);
    }
    {
        SCOPED_TRACE("zero pivot after elimination");
        // The first pivot is fine; eliminating row 1 then leaves 1 - 1·1 = 0 as the second. The
        // solver must refuse to run on the unfinished factors.
        SparseTestSystem s({{1, 1}, {1, 1}}, 0, 0);
        ASSERT_EQ(s.Create(), 1);
        EXPECT_EQ(s.matrix.SpatrixFactor(), 0);
        std::vector<double> x;
        EXPECT_EQ(s.matrix.SpatrixSolve({1, 1}, x), 0);
    }
    {
        SCOPED_TRACE("all-zero column replaced by a unit pivot");
        SparseTestSystem s({{1, 0}, {1, 0}}, 0, 2);
        // Puts an explicit zero at (1, 1) before Create, so the column has an entry there for the
        // unit pivot to replace. Then x0 = 1 and x1 = 3 - 1 = 2.
        s.entries.emplace_back(1, 1, 0.0);
        s.matrix.bReplaceZeroPivots = 1;
        ASSERT_EQ(s.Create(), 1);
        EXPECT_EQ(s.matrix.SpatrixFactor(), 1);
        std::vector<double> x;
        s.matrix.SpatrixSolve({1, 3}, x);
        EXPECT_DOUBLE_EQ(x[0], 1.0);
        EXPECT_DOUBLE_EQ(x[1], 2.0);  // the replaced system is [[1, 0], [1, 1]]
    }
    EXPECT_TRUE(box.messages.empty());
}

TEST(SparseFactor, InvalidOptionsAreReported)
{
    CRecordingMessageBox box;
    SparseTestSystem ordering(Tridiagonal(3), 7, 0);
    // Creation succeeds with a bad option; it is the factorisation that checks it and fails.
    ASSERT_EQ(ordering.Create(), 1);
    EXPECT_EQ(ordering.matrix.SpatrixFactor(), 0);
    EXPECT_TRUE(box.Contains("Invalid iOptOrdMethod in CSpatrix::SpatrixFactor()"));

    SparseTestSystem pivoting(Tridiagonal(3), 0, 9);
    ASSERT_EQ(pivoting.Create(), 1);
    EXPECT_EQ(pivoting.matrix.SpatrixFactor(), 0);
    EXPECT_TRUE(box.Contains("Invalid iPivotMethod in CSpatrix::SpatrixSelectPivotColumn()"));
}

// Refactorisation keeps pattern, pivots and permutations.
TEST(SparseRefactor, DoubledValuesHalveTheSolutionOnTheSamePattern)
{
    for (int rule : {0, 2, 3}) {
        SCOPED_TRACE(rule);
        SparseTestSystem s(kNonSymmetric, 2, rule);
        ASSERT_EQ(s.Create(), 1);
        ASSERT_EQ(s.matrix.SpatrixFactor(), 1);
        const std::vector<double> b = {1, 2, 3, 4};
        std::vector<double> x1, x2;
        s.matrix.SpatrixSolve(b, x1);
        const int factorEntries = s.matrix.nFactorEntries, swaps = s.matrix.nSwaps;
        std::vector<double> factors;
        // Saved by slot number, which is comparable later only because refactorisation leaves the
        // slots where they are.
        for (int k = 0; k < factorEntries; ++k) factors.push_back(s.matrix.FactorValue(k));
        for (int k = 0; k < s.matrix.nInputEntries; ++k) s.matrix.InputValue(k) *= 2;
        ASSERT_EQ(s.matrix.SpatrixFactor(), 1);
        EXPECT_EQ(s.matrix.nFactorEntries, factorEntries);
        EXPECT_EQ(s.matrix.nSwaps, swaps);
        s.matrix.SpatrixSolve(b, x2);
        // Doubling is exact in binary floating point, so the results can be compared far more
        // tightly than a residual.
        for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(x2[i], x1[i] / 2);
        // The readers see the new factors: L doubles, 1 / pivot halves, U (value / pivot) stays.
        for (int i = 0; i < 4; ++i)
            for (int k = s.matrix.FactorRowHead(i); k >= 0; k = s.matrix.FactorNextInRow(k)) {
                const int c = s.matrix.FactorColumn(k);
                const double scale = c < i ? 2.0 : c == i ? 0.5 : 1.0;
                EXPECT_DOUBLE_EQ(s.matrix.FactorValue(k), scale * factors[k]) << "row " << i << " slot " << k;
            }
    }
}

TEST(SparseRefactor, ChangedValuesGiveTheFreshSolution)
{
    SparseTestSystem s(kNonSymmetric, 2, 2);
    ASSERT_EQ(s.Create(), 1);
    ASSERT_EQ(s.matrix.SpatrixFactor(), 1);
    // The three positions already hold entries, so only values change and the old pattern and
    // pivots can be reused.
    s.SetValue(0, 1, 2.5);
    s.SetValue(2, 3, -3.0);
    s.SetValue(3, 0, 0.5);
    ASSERT_EQ(s.matrix.SpatrixFactor(), 1);
    const std::vector<double> b = {1, -2, 3, 0.5};
    std::vector<double> x;
    s.matrix.SpatrixSolve(b, x);

    // Built from the updated dense copy and free to choose its own pivots, so agreement does not
    // depend on the reused ones.
    SparseTestSystem fresh(s.dense, 2, 2);
    ASSERT_EQ(fresh.Create(), 1);
    ASSERT_EQ(fresh.matrix.SpatrixFactor(), 1);
    std::vector<double> y;
    fresh.matrix.SpatrixSolve(b, y);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(x[i], y[i], 1e-14);
    EXPECT_LT(s.Residual(x, b), 1e-14);
}

TEST(SparseRefactor, BadPivotIsAFailureNotInfinity)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Infinity and NaN need their own cases: 1 / inf is a harmless-looking 0, and NaN makes every
    // ordered comparison false, so a plain "too small" test passes it. With 1e-300 the matrix is
    // still regular (determinant about -1), yet the kept pivot is unusable.
    for (double v : {0.0, 1e-300, -1e-12, inf, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(v);
        SparseTestSystem s({{2, 1}, {1, 2}}, 0, 0);
        ASSERT_EQ(s.Create(), 1);
        ASSERT_EQ(s.matrix.SpatrixFactor(), 1);
        s.SetValue(0, 0, v);
        // Called directly, because SpatrixFactor would fall back to new pivots and hide the
        // failure.
        EXPECT_EQ(s.matrix.SpatrixFactorNpNf(), 0);
        EXPECT_EQ(s.matrix.bLUPointersProcessed, 0);
        std::vector<double> x;
        EXPECT_EQ(s.matrix.SpatrixSolve({1, 1}, x), 0);
    }
}

TEST(SparseRefactor, PivotThatVanishesIsRecoveredByPivoting)
{
    SparseTestSystem s({{1, 1}, {1, 2}}, 0, 0);
    ASSERT_EQ(s.Create(), 1);
    ASSERT_EQ(s.matrix.SpatrixFactor(), 1);
    EXPECT_EQ(s.matrix.nSwaps, 0);
    s.SetValue(0, 0, 0.0);  // now [[0, 1], [1, 2]]: regular, but not with the old pivots
    ASSERT_EQ(s.matrix.SpatrixFactor(), 1);
    EXPECT_EQ(s.matrix.nSwaps, 1);
    std::vector<double> x;
    s.matrix.SpatrixSolve({1, 3}, x);
    EXPECT_DOUBLE_EQ(x[0], 1.0);
    EXPECT_DOUBLE_EQ(x[1], 1.0);

    // The determinant is 0.5·2 - 1·1 = 0, so choosing new pivots cannot help either and the
    // failure must reach the caller.
    s.SetValue(0, 0, 0.5);  // singular: [[0.5, 1], [1, 2]]
    EXPECT_EQ(s.matrix.SpatrixFactor(), 0);
}

TEST(SparseRefactor, PartialRefactorisationOfTheLastRows)
{
    SparseTestSystem s(Tridiagonal(5), 0, 0);
    ASSERT_EQ(s.Create(), 1);
    ASSERT_EQ(s.matrix.SpatrixFactor(), 1);
    // All three changes lie in rows 3 and 4, and with no reordering or swaps these are also the
    // last rows of the factors. The factors of rows 0 to 2 stay valid, which is what allows a
    // restart at row 3.
    s.SetValue(3, 3, 7.0);
    s.SetValue(4, 3, -2.0);
    s.SetValue(3, 2, 0.5);
    ASSERT_EQ(s.matrix.SpatrixPartialFactor(3), 1);
    const std::vector<double> b = {1, 2, 3, 4, 5};
    std::vector<double> x;
    s.matrix.SpatrixSolve(b, x);
    EXPECT_LT(s.Residual(x, b), 1e-14);
}

TEST(SparseRefactor, PartialRefactorisationErrorsAreReportedAndRestartFromTheInput)
{
    CRecordingMessageBox box;
    // Minimum degree moves the hub; entry row 1 then has only the hub's column and forces a swap.
    std::vector<std::vector<double>> a = Arrow(5);
    a[1][1] = 0.0;
    a[1][0] = 3.0;
    SparseTestSystem s(a, 2, 2);
    ASSERT_EQ(s.Create(), 1);
    // There are no factors yet to keep the first rows of, so a partial run must be refused.
    EXPECT_EQ(s.matrix.SpatrixPartialFactor(2), 0);
    EXPECT_TRUE(box.Contains("Error SpatrixPartialCopyToFactors called with false bLUPointersProcessed"));

    ASSERT_EQ(s.matrix.SpatrixFactor(), 1);
    // Without a swap the column permutation would be the ordering alone, and the checks below
    // would prove less.
    ASSERT_GT(s.matrix.nSwaps, 0);
    box.Clear();
    // Rows run from 0 to 4, so 5 is the first value out of range.
    EXPECT_EQ(s.matrix.SpatrixPartialFactor(5), 0);
    EXPECT_TRUE(box.Contains("SpatrixPartialFactor called with krow >= nDimension"));

    // A failed partial refactorisation must not compose the ordering into the column permutation twice.
    box.Clear();
    // A new value makes factors left over from the earlier run show up in the residual.
    s.SetValue(1, 0, 2.0);
    // Makes SpatrixFactor try the partial route first, with a row that must fail. It reports this,
    // then factorises in full from the input and still returns 1.
    s.matrix.krow = 5;
    ASSERT_EQ(s.matrix.SpatrixFactor(), 1);
    EXPECT_TRUE(box.Contains("SpatrixPartialFactor Failed"));
    const std::vector<double> b = {1, 2, 3, 4, 5};
    std::vector<double> x;
    s.matrix.SpatrixSolve(b, x);
    EXPECT_LT(s.Residual(x, b), 1e-13);
}

}  // namespace
