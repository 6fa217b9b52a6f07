// The symmetric factorisation: which matrices take it, that its factors are those of the general
// elimination with diagonal pivots, and that changed values are refactorised on the right path.
#include "FeLaplacian.h"
#include "SparseTestSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

namespace {

std::vector<std::vector<double>> FromLaplacian(const FeLaplacian& fe)
{
    std::vector<std::vector<double>> a(fe.n, std::vector<double>(fe.n, 0.0));
    for (const CSpatrixEntry& e : fe.entries) a[e.row][e.column] += e.value;
    return a;
}

std::vector<double> Source(int n)
{
    std::vector<double> b(n);
    for (int i = 0; i < n; ++i) b[i] = 1.0 + std::sin(0.37 * i);
    return b;
}

// Every factor slot by position: (row, column) -> value, read through the row lists; the column lists
// must hold the same slots in ascending row order.
std::map<std::pair<int, int>, double> FactorSlots(const CSpatrix& m)
{
    std::map<std::pair<int, int>, double> slots;
    for (int r = 0; r < m.nDimension; ++r) {
        int previous = -1;
        for (int s = m.FactorRowHead(r); s >= 0; s = m.FactorNextInRow(s)) {
            EXPECT_GT(m.FactorColumn(s), previous);
            previous = m.FactorColumn(s);
            slots[{r, m.FactorColumn(s)}] = m.FactorValue(s);
        }
        EXPECT_EQ(m.FactorColumn(m.PivotSlot(r)), r);
    }
    size_t inColumns = 0;
    for (int c = 0; c < m.nDimension; ++c) {
        int previous = -1;
        for (int s = m.FactorColumnHead(c); s >= 0; s = m.FactorNextInColumn(s), ++inColumns) {
            EXPECT_GT(m.FactorRow(s), previous);
            previous = m.FactorRow(s);
            EXPECT_EQ(m.FactorColumn(s), c);
        }
    }
    EXPECT_EQ(inColumns, slots.size());
    return slots;
}

struct Case {
    std::string name;
    std::vector<std::vector<double>> a;
};

std::vector<Case> SymmetricCases()
{
    std::vector<std::vector<double>> spd = Tridiagonal(6);
    spd[0][5] = spd[5][0] = -0.5;  // closes the chain into a ring: fill on both sides
    return {{"tridiagonal", Tridiagonal(5)},
            {"arrow", Arrow(6)},
            {"ring", spd},
            {"jittered Laplacian", FromLaplacian(MakeFeLaplacian(9, 8, 0.2))}};
}

}  // namespace

TEST(SparseSymmetric, FactorsAreThoseOfTheGeneralEliminationWithDiagonalPivots)
{
    for (const Case& c : SymmetricCases())
        for (int ordering : {0, 2, 3})
            for (int rule : {0, 1, 2, 3}) {
                SCOPED_TRACE(c.name + " ordering " + std::to_string(ordering) + " rule " + std::to_string(rule));
                SparseTestSystem sym(c.a, ordering, rule), general(c.a, ordering, rule);
                ASSERT_EQ(sym.Create(), 1);
                ASSERT_EQ(general.Create(), 1);
                // A restricted pivot search past the last row leaves the pivots free but is left to
                // the general elimination; the ordering would clear it, so it runs first.
                if (ordering == 2) general.matrix.OrderMinimumDegree();
                if (ordering == 3) general.matrix.OrderMinimumDegreeSorted();
                general.matrix.krow = general.N();
                ASSERT_EQ(sym.matrix.SpatrixFactor(), 1);
                ASSERT_EQ(general.matrix.SpatrixFactor(), 1);
                EXPECT_TRUE(sym.matrix.IsSymmetricFactorisation());
                EXPECT_FALSE(general.matrix.IsSymmetricFactorisation());
                ASSERT_EQ(general.matrix.nSwaps, 0);

                EXPECT_EQ(sym.matrix.nFillIns, general.matrix.nFillIns);
                EXPECT_EQ(sym.matrix.nFactorEntries, general.matrix.nFactorEntries);
                EXPECT_EQ(sym.matrix.parity, 1);
                for (int j = 0; j < sym.N(); ++j)
                    EXPECT_EQ(sym.matrix.ColumnPermutation(j), general.matrix.ColumnPermutation(j));
                const auto s = FactorSlots(sym.matrix), g = FactorSlots(general.matrix);
                ASSERT_EQ(s.size(), g.size());
                for (const auto& [position, value] : g) {
                    ASSERT_EQ(s.count(position), 1u);
                    EXPECT_NEAR(s.at(position), value, 1e-13 * std::max(1.0, std::fabs(value)));
                }
                const std::vector<double> b = Source(sym.N());
                std::vector<double> xs, xg;
                ASSERT_EQ(sym.matrix.SpatrixSolve(b, xs), 1);
                ASSERT_EQ(general.matrix.SpatrixSolve(b, xg), 1);
                EXPECT_LT(sym.Residual(xs, b), 1e-12);
                for (int i = 0; i < sym.N(); ++i) EXPECT_NEAR(xs[i], xg[i], 1e-13 * std::max(1.0, std::fabs(xg[i])));
            }
}

TEST(SparseSymmetric, RefactorisationEqualsAFirstFactorisationOfTheSameValues)
{
    FeLaplacian fe = MakeFeLaplacian(30, 28, 0.2);
    CSpatrix m;
    m.iOptOrdMethod = 2;
    m.iPivotMethod = 2;
    std::vector<CSpatrixEntry*> p = fe.Pointers();
    ASSERT_EQ(m.SpatrixCreate(fe.n, p), 1);
    ASSERT_EQ(m.SpatrixFactor(), 1);
    ASSERT_TRUE(m.IsSymmetricFactorisation());
    fe.ScaleTriangles(
        300.0, [](int t) { return t % 5 == 0; }, &m);
    ASSERT_EQ(m.SpatrixFactor(), 1);
    ASSERT_TRUE(m.IsSymmetricFactorisation());

    // A fresh matrix of the values now in place (one entry per slot), factorised for the first time.
    std::vector<CSpatrixEntry> once;
    std::vector<char> taken(m.nInputEntries, 0);
    for (const CSpatrixEntry& e : fe.entries)
        if (!taken[e.slot]) {
            taken[e.slot] = 1;
            once.emplace_back(e.row, e.column, m.InputValue(e.slot));
        }
    std::vector<CSpatrixEntry*> q;
    for (CSpatrixEntry& e : once) q.push_back(&e);
    CSpatrix fresh;
    fresh.iOptOrdMethod = 2;
    fresh.iPivotMethod = 2;
    ASSERT_EQ(fresh.SpatrixCreate(fe.n, q), 1);
    ASSERT_EQ(fresh.SpatrixFactor(), 1);

    const std::vector<double> b = Source(fe.n);
    std::vector<double> x, y;
    m.SpatrixSolve(b, x);
    fresh.SpatrixSolve(b, y);
    EXPECT_EQ(x, y);
    for (int r = 0; r < fe.n; ++r) {
        ASSERT_EQ(m.RowNewToOld(r), fresh.RowNewToOld(r));
        for (int s = m.FactorRowHead(r), t = fresh.FactorRowHead(r); s >= 0 || t >= 0;
             s = m.FactorNextInRow(s), t = fresh.FactorNextInRow(t)) {
            ASSERT_TRUE(s >= 0 && t >= 0);
            ASSERT_EQ(m.FactorColumn(s), fresh.FactorColumn(t));
            ASSERT_EQ(m.FactorValue(s), fresh.FactorValue(t));
        }
    }
}

TEST(SparseSymmetric, MatricesWhoseDiagonalDoesNotLeadTakeTheGeneralElimination)
{
    struct Row {
        const char* name;
        std::vector<std::vector<double>> a;
        int rule;
        bool symmetric;
    };
    const std::vector<Row> rows = {
        {"unequal values", {{4, 1, 0}, {1.5, 4, 1}, {0, 1, 4}}, 0, false},
        {"a zero on one side only", {{4, 1, 0}, {0, 4, 1}, {0, 1, 4}}, 0, false},
        {"zero diagonal", {{0, 1}, {1, 0}}, 0, false},
        {"larger off-diagonal, largest-value rule", {{1, 2}, {2, 5}}, 2, false},
        {"larger off-diagonal, diagonal rule", {{1, 2}, {2, 5}}, 0, true},
        // Scaled by the column maxima the diagonal leads: 1/2 against 2/5.
        {"larger off-diagonal, scaled rule", {{1, 2}, {2, 5}}, 3, true},
        {"equal magnitudes", {{2, -2}, {-2, 5}}, 2, false},
        {"sparsity rule", Tridiagonal(4), 4, false},
        {"indefinite, diagonal rule", {{1, 3}, {3, 1}}, 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SparseTestSystem s(row.a, 0, row.rule);
        ASSERT_EQ(s.Create(), 1);
        ASSERT_EQ(s.matrix.SpatrixFactor(), 1);
        EXPECT_EQ(s.matrix.IsSymmetricFactorisation(), row.symmetric);
        const std::vector<double> b = Source(s.N());
        std::vector<double> x;
        ASSERT_EQ(s.matrix.SpatrixSolve(b, x), 1);
        EXPECT_LT(s.Residual(x, b), 1e-12);
    }
}

TEST(SparseSymmetric, ValuesChangedAfterwardsAreRefactorisedOnTheRightPath)
{
    const std::vector<double> b = {1, 2, 3, 4, 5, 6};
    std::vector<double> x;
    std::vector<std::vector<double>> ring = SymmetricCases()[2].a;

    // A symmetric change of the last rows: the partial refactorisation keeps the symmetric factors.
    SparseTestSystem partial(ring, 2, 0);
    ASSERT_EQ(partial.Create(), 1);
    ASSERT_EQ(partial.matrix.SpatrixFactor(), 1);
    const int last = partial.matrix.RowNewToOld(5), before = partial.matrix.RowNewToOld(4);
    partial.SetValue(last, last, 9.0);
    if (partial.dense[last][before] != 0.0) {
        partial.SetValue(last, before, -2.0);
        partial.SetValue(before, last, -2.0);
    }
    ASSERT_EQ(partial.matrix.SpatrixPartialFactor(4), 1);
    EXPECT_TRUE(partial.matrix.IsSymmetricFactorisation());
    partial.matrix.SpatrixSolve(b, x);
    EXPECT_LT(partial.Residual(x, b), 1e-13);

    // One side of a pair changes: the matrix is factorised afresh by the general elimination, in a
    // whole or a partial refactorisation alike, also where the pair joins a redone row to a kept one.
    struct Change {
        const char* name;
        int firstRow, row, column;
    };
    for (const Change& change : {Change{"whole", 0, 4, 3}, Change{"partial", 3, 4, 3}, Change{"across", 3, 3, 2}}) {
        SCOPED_TRACE(change.name);
        SparseTestSystem s(ring, 0, 0);
        ASSERT_EQ(s.Create(), 1);
        ASSERT_EQ(s.matrix.SpatrixFactor(), 1);
        ASSERT_TRUE(s.matrix.IsSymmetricFactorisation());
        s.SetValue(change.row, change.column, -3.0);
        ASSERT_EQ(change.firstRow ? s.matrix.SpatrixPartialFactor(change.firstRow) : s.matrix.SpatrixFactor(), 1);
        EXPECT_FALSE(s.matrix.IsSymmetricFactorisation());
        s.matrix.SpatrixSolve(b, x);
        EXPECT_LT(s.Residual(x, b), 1e-13);
        // And symmetric again: the next first factorisation is symmetric once more.
        s.SetValue(change.column, change.row, -3.0);
        s.matrix.bLUPointersProcessed = 0;
        ASSERT_EQ(s.matrix.SpatrixFactor(), 1);
        EXPECT_TRUE(s.matrix.IsSymmetricFactorisation());
        s.matrix.SpatrixSolve(b, x);
        EXPECT_LT(s.Residual(x, b), 1e-13);
    }

    // A pivot that vanishes fails the refactorisation; the next factorisation starts from the input.
    SparseTestSystem s({{1, 1, 0}, {1, 2, 1}, {0, 1, 3}}, 0, 0);
    ASSERT_EQ(s.Create(), 1);
    ASSERT_EQ(s.matrix.SpatrixFactor(), 1);
    ASSERT_TRUE(s.matrix.IsSymmetricFactorisation());
    s.SetValue(1, 1, 1.0);
    EXPECT_EQ(s.matrix.SpatrixFactorNpNf(), 0);
    EXPECT_EQ(s.matrix.bLUPointersProcessed, 0);
    ASSERT_EQ(s.matrix.SpatrixFactor(), 1);
    EXPECT_FALSE(s.matrix.IsSymmetricFactorisation());
    EXPECT_GT(s.matrix.nSwaps, 0);
    std::vector<double> y;
    s.matrix.SpatrixSolve(std::vector<double>{1, 2, 3}, y);
    EXPECT_LT(s.Residual(y, {1, 2, 3}), 1e-13);
}
