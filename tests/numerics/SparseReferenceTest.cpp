// CSpatrix on finite-element Laplacians against the SuiteSparse reference solvers (CHOLMOD for the
// symmetric positive-definite matrix, UMFPACK as a general LU) on the same matrices.
#include "FeLaplacian.h"

#include <cholmod.h>
#include <umfpack.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Right-hand side with every component different, so that a permutation error shows.
std::vector<double> Source(int n)
{
    std::vector<double> b(n);
    for (int i = 0; i < n; ++i) b[i] = 1.0 + std::sin(0.37 * i);
    return b;
}

double RelativeDifference(const std::vector<double>& x, const std::vector<double>& y)
{
    double d = 0.0, m = 0.0;
    for (size_t i = 0; i < x.size(); ++i) {
        d = std::max(d, std::fabs(x[i] - y[i]));
        m = std::max(m, std::fabs(y[i]));
    }
    return d / m;
}

class Cholmod {
public:
    Cholmod() { cholmod_start(&m_c); }
    ~Cholmod()
    {
        if (m_L) cholmod_free_factor(&m_L, &m_c);
        cholmod_finish(&m_c);
    }
    std::vector<double> Solve(const FeLaplacian& fe, const std::vector<double>& b)
    {
        std::vector<int> p = fe.colStart, i = fe.rowIndex;
        std::vector<double> x = fe.values, rhs = b;
        cholmod_sparse A{};
        A.nrow = A.ncol = fe.n;
        A.nzmax = x.size();
        A.p = p.data();
        A.i = i.data();
        A.x = x.data();
        A.stype = -1;
        A.itype = CHOLMOD_INT;
        A.xtype = CHOLMOD_REAL;
        A.dtype = CHOLMOD_DOUBLE;
        A.sorted = 1;
        A.packed = 1;
        if (m_L) cholmod_free_factor(&m_L, &m_c);
        m_L = cholmod_analyze(&A, &m_c);
        lnz = m_c.lnz;
        cholmod_factorize(&A, m_L, &m_c);
        cholmod_dense B{};
        B.nrow = fe.n;
        B.ncol = 1;
        B.nzmax = B.d = fe.n;
        B.x = rhs.data();
        B.xtype = CHOLMOD_REAL;
        B.dtype = CHOLMOD_DOUBLE;
        cholmod_dense* X = cholmod_solve(CHOLMOD_A, m_L, &B, &m_c);
        std::vector<double> result(static_cast<double*>(X->x), static_cast<double*>(X->x) + fe.n);
        cholmod_free_dense(&X, &m_c);
        return result;
    }
    double lnz = 0;  // entries of L (diagonal included) of the last analysis

private:
    cholmod_common m_c;
    cholmod_factor* m_L = nullptr;
};

std::vector<double> UmfpackSolve(const FeLaplacian& fe, const std::vector<double>& b)
{
    void *symbolic = nullptr, *numeric = nullptr;
    std::vector<double> x(fe.n);
    EXPECT_EQ(umfpack_di_symbolic(fe.n, fe.n, fe.colStart.data(), fe.rowIndex.data(), fe.values.data(), &symbolic,
                                  nullptr, nullptr),
              UMFPACK_OK);
    EXPECT_EQ(umfpack_di_numeric(fe.colStart.data(), fe.rowIndex.data(), fe.values.data(), symbolic, &numeric, nullptr,
                                 nullptr),
              UMFPACK_OK);
    EXPECT_EQ(umfpack_di_solve(UMFPACK_A, fe.colStart.data(), fe.rowIndex.data(), fe.values.data(), x.data(), b.data(),
                               numeric, nullptr, nullptr),
              UMFPACK_OK);
    umfpack_di_free_numeric(&numeric);
    umfpack_di_free_symbolic(&symbolic);
    return x;
}

struct Solved {
    std::vector<double> x;
    int factorEntries = 0;
    int swaps = 0;
};

Solved SolveWith(FeLaplacian& fe, int ordering, int rule, const std::vector<double>& b)
{
    CSpatrix m;
    m.iOptOrdMethod = ordering;
    m.iPivotMethod = rule;
    std::vector<CSpatrixEntry*> p = fe.Pointers();
    EXPECT_EQ(m.SpatrixCreate(fe.n, p), 1);
    EXPECT_EQ(m.SpatrixFactor(), 1);
    Solved s;
    m.SpatrixSolve(b, s.x);
    s.factorEntries = m.nFactorEntries;
    s.swaps = m.nSwaps;
    // A refactorisation of the same values repeats the first factorisation's arithmetic exactly.
    std::vector<double> again;
    EXPECT_EQ(m.SpatrixFactor(), 1);
    m.SpatrixSolve(b, again);
    EXPECT_EQ(again, s.x);
    return s;
}

TEST(SparseReference, EveryOrderingAndPivotRuleGivesTheReferenceSolution)
{
    struct Case {
        const char* name;
        FeLaplacian fe;
    };
    Case cases[] = {{"structured", MakeFeLaplacian(40, 40)}, {"perturbed", MakeFeLaplacian(40, 40, 0.2)}};
    for (Case& c : cases) {
        ASSERT_GE(c.fe.n, 1500);
        const std::vector<double> b = Source(c.fe.n);
        Cholmod reference;
        const std::vector<double> xr = reference.Solve(c.fe, b);
        for (int ordering : {0, 2, 3})
            for (int rule : {0, 2, 3}) {
                SCOPED_TRACE(testing::Message() << c.name << ", ordering " << ordering << ", rule " << rule);
                const Solved s = SolveWith(c.fe, ordering, rule, b);
                ASSERT_EQ(s.x.size(), xr.size());
                EXPECT_LT(RelativeDifference(s.x, xr), 1e-11);
            }
    }
}

TEST(SparseReference, ZeroDiagonalsAreSolvedThroughColumnSwaps)
{
    // Every seventh diagonal of the Laplacian set to zero, and the rows below the middle scaled:
    // non-symmetric, and rows without a usable diagonal pivot.
    FeLaplacian fe = MakeFeLaplacian(40, 40, 0.2);
    for (CSpatrixEntry& e : fe.entries) {
        if (e.row == e.column && e.row % 7 == 0) e.value = 0.0;
        if (e.row > fe.n / 2) e.value *= 3.0;
    }
    fe.Assemble();
    const std::vector<double> b = Source(fe.n);
    const std::vector<double> xr = UmfpackSolve(fe, b);
    // The sparsity rule accepts pivots down to 1e-4 of their column's scale and is only stable
    // enough here without the ordering.
    const std::pair<int, int> settings[] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {2, 0}, {2, 1}, {2, 2}, {2, 3}};
    for (auto [ordering, rule] : settings) {
        SCOPED_TRACE(testing::Message() << "ordering " << ordering << ", rule " << rule);
        const Solved s = SolveWith(fe, ordering, rule, b);
        EXPECT_GT(s.swaps, 0);
        EXPECT_LT(RelativeDifference(s.x, xr), 1e-9);
    }
}

TEST(SparseReference, MinimumDegreeFillIsCloseToTheReferenceOrdering)
{
    for (int cellsY : {50, 140}) {
        FeLaplacian fe = MakeFeLaplacian(60, cellsY);
        Cholmod reference;
        reference.Solve(fe, Source(fe.n));
        const double referenceLU = 2 * reference.lnz - fe.n;  // L and U of the reference's Cholesky
        const Solved s = SolveWith(fe, 2, 0, Source(fe.n));
        ASSERT_EQ(s.swaps, 0);
        const double ratio = s.factorEntries / referenceLU;
        printf("%d: n %d, ours %d, reference %.0f, ratio %.3f\n", cellsY, fe.n, s.factorEntries, referenceLU, ratio);
        EXPECT_LT(ratio, 1.5) << cellsY;
    }
}

TEST(SparseReference, RefactorisationAfterAMaterialChangeEqualsAFreshFactorisation)
{
    FeLaplacian fe = MakeFeLaplacian(120, 125, 0.2);
    ASSERT_GE(fe.n, 14000);
    const std::vector<double> b = Source(fe.n);
    CSpatrix m;
    m.iOptOrdMethod = 2;
    m.iPivotMethod = 2;
    std::vector<CSpatrixEntry*> p = fe.Pointers();
    ASSERT_EQ(m.SpatrixCreate(fe.n, p), 1);
    ASSERT_EQ(m.SpatrixFactor(), 1);
    const int factorEntries = m.nFactorEntries;
    std::vector<double> first, again;
    m.SpatrixSolve(b, first);
    ASSERT_EQ(m.SpatrixFactor(), 1);
    m.SpatrixSolve(b, again);
    EXPECT_EQ(again, first);  // same values, same arithmetic

    // A third of the triangles becomes 200 times stiffer, then half of those twice softer again.
    const int third = fe.nTriangles / 3;
    fe.ScaleTriangles(
        200.0, [&](int t) { return t < third; }, &m);
    ASSERT_EQ(m.SpatrixFactor(), 1);
    fe.ScaleTriangles(
        0.5, [&](int t) { return t < third / 2; }, &m);
    ASSERT_EQ(m.SpatrixFactor(), 1);
    EXPECT_EQ(m.nFactorEntries, factorEntries);
    std::vector<double> x;
    m.SpatrixSolve(b, x);

    // The in-place updates round differently from a fresh sum, hence a tolerance.
    const Solved fresh = SolveWith(fe, 2, 2, b);
    EXPECT_LT(RelativeDifference(x, fresh.x), 1e-12);
    EXPECT_LT(RelativeDifference(x, UmfpackSolve(fe, b)), 1e-10);
}

// 150,000 unknowns on a long narrow strip: the size of a fine model at little fill, so that storage
// growth and the ordering's node choice are tried at full size.
TEST(SparseReference, LargeStripLaplacian)
{
    FeLaplacian fe = MakeFeLaplacian(30001, 6, 0.2);
    ASSERT_GE(fe.n, 149000);
    const std::vector<double> b = Source(fe.n);
    CSpatrix m;
    m.iOptOrdMethod = 2;
    m.iPivotMethod = 2;
    std::vector<CSpatrixEntry*> p = fe.Pointers();
    ASSERT_EQ(m.SpatrixCreate(fe.n, p), 1);
    ASSERT_EQ(m.SpatrixFactor(), 1);
    fe.ScaleTriangles(
        40.0, [](int t) { return t % 3 == 0; }, &m);
    ASSERT_EQ(m.SpatrixFactor(), 1);
    std::vector<double> x;
    m.SpatrixSolve(b, x);
    Cholmod reference;
    EXPECT_LT(RelativeDifference(x, reference.Solve(fe, b)), 1e-10);
}

}  // namespace
