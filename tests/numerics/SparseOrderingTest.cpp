// CSpatrix orderings: the exact order of the minimum-degree choices, the sorted variant, row counts.
#include "FeLaplacian.h"
#include "SparseTestSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace {

std::vector<int> NewToOld(const CSpatrix& m)
{
    std::vector<int> r(m.nDimension);
    for (int i = 0; i < m.nDimension; ++i) r[i] = m.RowNewToOld(i);
    return r;
}

std::vector<std::vector<double>> Diagonal(int n)
{
    std::vector<std::vector<double>> a(n, std::vector<double>(n, 0.0));
    for (int i = 0; i < n; ++i) a[i][i] = 1.0 + i;
    return a;
}

struct OrderCase {
    const char* name;
    std::vector<std::vector<double>> a;
    std::vector<int> order;
};

TEST(SparseOrdering, MinimumDegreeTakesTheFirstMinimumAndExchanges)
{
    const std::vector<OrderCase> cases = {
        {"diagonal", Diagonal(4), {0, 1, 2, 3}},
        {"tridiagonal", Tridiagonal(5), {0, 1, 2, 3, 4}},
        // The hub reaches the last two positions with degree 1 and, being first, is taken.
        {"arrow 4", Arrow(4), {1, 2, 0, 3}},
        {"arrow 5", Arrow(5), {1, 2, 3, 0, 4}},
        {"arrow 6", Arrow(6), {1, 2, 3, 4, 0, 5}},
    };
    for (int ordering : {2, 3}) {
        for (const OrderCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", ordering " << ordering);
            SparseTestSystem s(c.a, ordering, 0);
            ASSERT_EQ(s.Create(), 1);
            ASSERT_EQ(ordering == 2 ? s.matrix.OrderMinimumDegree() : s.matrix.OrderMinimumDegreeSorted(), 1);
            EXPECT_EQ(NewToOld(s.matrix), c.order);
            EXPECT_EQ(s.matrix.bOrdered, 1);
            ASSERT_EQ(s.matrix.SpatrixFactor(), 1);
            EXPECT_EQ(s.matrix.nFillIns, 0);
        }
    }
}

// Minimum degree exactly as described: linear scan for the first minimum (best starting at n),
// exchange into position i, neighbour lists searched and appended one by one.
std::vector<int> LiteralMinimumDegree(const CSpatrix& m)
{
    const int n = m.nDimension;
    std::vector<std::vector<int>> adj(n);
    for (int i = 0; i < n; ++i)
        for (int s = m.InputRowHead(i); s >= 0; s = m.InputNext(s))
            if (m.InputColumn(s) != i) adj[i].push_back(m.InputColumn(s));
    auto has = [](const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); };
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    for (int i = 0; i < n; ++i) {
        int best = i, degree = n;
        for (int q = i; q < n; ++q)
            if (int(adj[order[q]].size()) < degree) {
                degree = int(adj[order[q]].size());
                best = q;
            }
        std::swap(order[i], order[best]);
        const int p = order[i];
        const std::vector<int>& P = adj[p];
        for (size_t ia = 0; ia < P.size(); ++ia) {
            std::vector<int>& A = adj[P[ia]];
            auto it = std::find(A.begin(), A.end(), p);
            if (it == A.end()) continue;
            A.erase(it);
            for (size_t ib = ia + 1; ib < P.size(); ++ib) {
                if (!has(A, P[ib])) A.push_back(P[ib]);
                if (!has(adj[P[ib]], P[ia])) adj[P[ib]].push_back(P[ia]);
            }
        }
    }
    return order;
}

TEST(SparseOrdering, MinimumDegreeMakesTheLiteralChoiceAtEveryStep)
{
    struct Case {
        const char* name;
        FeLaplacian fe;
        bool asymmetric;
    };
    // The last symmetric case is larger than the graph the ordering keeps as bit rows.
    Case cases[] = {{"structured", MakeFeLaplacian(30, 26), false},
                    {"perturbed", MakeFeLaplacian(23, 31, 0.2), false},
                    {"asymmetric", MakeFeLaplacian(27, 22), true},
                    {"perturbed, large", MakeFeLaplacian(93, 93, 0.2), false}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.asymmetric)  // drop a scattering of the upper positions
            std::erase_if(c.fe.entries,
                          [](const CSpatrixEntry& e) { return e.column > e.row && (e.row * 7 + e.column) % 5 == 0; });
        std::vector<CSpatrixEntry*> p = c.fe.Pointers();
        CSpatrix m;
        ASSERT_EQ(m.SpatrixCreate(c.fe.n, p), 1);
        const std::vector<int> expected = LiteralMinimumDegree(m);
        ASSERT_EQ(m.OrderMinimumDegree(), 1);
        EXPECT_EQ(NewToOld(m), expected);
    }
}

TEST(SparseOrdering, SortedVariantEqualsMinimumDegreeOnSymmetricPatterns)
{
    struct Case {
        const char* name;
        FeLaplacian fe;
    };
    Case cases[] = {{"structured", MakeFeLaplacian(21, 17)}, {"perturbed", MakeFeLaplacian(19, 23, 0.2)}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSpatrix m2, m3;
        std::vector<CSpatrixEntry*> p = c.fe.Pointers();
        m2.iOptOrdMethod = 2;
        m3.iOptOrdMethod = 3;
        ASSERT_EQ(m2.SpatrixCreate(c.fe.n, p), 1);
        ASSERT_EQ(m3.SpatrixCreate(c.fe.n, p), 1);
        ASSERT_EQ(m2.SpatrixFactor(), 1);
        ASSERT_EQ(m3.SpatrixFactor(), 1);
        EXPECT_EQ(m3.bOrdered, 1);
        EXPECT_EQ(NewToOld(m2), NewToOld(m3));
        EXPECT_EQ(m2.nFillIns, m3.nFillIns);
        std::vector<int> identity(c.fe.n);
        std::iota(identity.begin(), identity.end(), 0);
        EXPECT_NE(NewToOld(m2), identity);
    }
}

TEST(SparseOrdering, SortedVariantRejectsAnInconsistentGraph)
{
    // Row 0 lists column 1, row 1 does not list column 0.
    SparseTestSystem s({{2, 1}, {0, 3}}, 3, 0);
    ASSERT_EQ(s.Create(), 1);
    EXPECT_EQ(s.matrix.OrderMinimumDegreeSorted(), 0);
    EXPECT_EQ(s.matrix.bOrdered, 0);
    EXPECT_EQ(s.matrix.OrderMinimumDegreeSorted(), 0);  // a second run starts from fresh nodes
    // The factorisation proceeds unordered.
    ASSERT_EQ(s.matrix.SpatrixFactor(), 1);
    EXPECT_EQ(NewToOld(s.matrix), (std::vector<int>{0, 1}));
    std::vector<double> x;
    s.matrix.SpatrixSolve({3, 3}, x);
    EXPECT_LT(s.Residual(x, {3, 3}), 1e-15);
}

TEST(SparseOrdering, MinimumDegreeToleratesAsymmetry)
{
    std::vector<std::vector<double>> a = Arrow(6);
    a[0][2] = a[0][4] = 0.0;  // the hub no longer lists rows 2 and 4
    a[3][5] = 1.0;
    SparseTestSystem s(a, 2, 2);
    ASSERT_EQ(s.Create(), 1);
    ASSERT_EQ(s.matrix.SpatrixFactor(), 1);
    EXPECT_EQ(s.matrix.bOrdered, 1);
    const std::vector<double> b = {1, 2, 3, 4, 5, 6};
    std::vector<double> x;
    s.matrix.SpatrixSolve(b, x);
    EXPECT_LT(s.Residual(x, b), 1e-14);
}

TEST(SparseOrdering, RowCountSortsRowsByLengthAndCanPutFlaggedRowsLast)
{
    // Rows with 2, 3 and 1 slots.
    const std::vector<std::vector<double>> a = {{2, 1, 0}, {1, 3, 1}, {0, 0, 4}};
    SparseTestSystem s(a, 1, 0);
    ASSERT_EQ(s.Create(), 1);
    ASSERT_EQ(s.matrix.OrderByRowCount(), 1);
    EXPECT_EQ(NewToOld(s.matrix), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(s.matrix.RowOldToNew(2), 0);
    EXPECT_EQ(s.matrix.RowOldToNew(0), 1);
    EXPECT_EQ(s.matrix.bOrdered, 1);
    EXPECT_EQ(s.matrix.bLUPointersProcessed, 0);
    EXPECT_EQ(s.matrix.krow, -1);
    ASSERT_EQ(s.matrix.SpatrixFactor(), 1);
    std::vector<double> x;
    s.matrix.SpatrixSolve({1, 2, 3}, x);
    EXPECT_LT(s.Residual(x, {1, 2, 3}), 1e-15);

    SparseTestSystem f(a, 1, 0);
    ASSERT_EQ(f.Create(), 1);
    f.matrix.bFlaggedRowsLast = 1;
    f.matrix.ZeroList()[2] = 1;
    ASSERT_EQ(f.matrix.OrderByRowCount(), 1);
    EXPECT_EQ(NewToOld(f.matrix), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(f.matrix.krow, 2);
}

}  // namespace
