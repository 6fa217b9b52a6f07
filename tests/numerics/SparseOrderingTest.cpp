// CSpatrix orderings: the exact order of the minimum-degree choices, the sorted variant, row counts.
#include "FeLaplacian.h"
#include "MinimumDegreeOracle.h"
#include "SparseTestSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace {

// Checks the row orderings of CSpatrix through the permutation they leave behind, read back with
// RowNewToOld. The expected order comes from a hand-worked list, from a plain minimum degree run
// here on the input rows, or from oracle::MinimumDegree, and the reference is computed before the
// ordering under test runs. Some tests call an ordering method directly after creation, while
// others set iOptOrdMethod and let SpatrixFactor start it. Tests on small matrices go on to
// factorise and solve, so that a wrong permutation also shows in the residual or the fill.
std::vector<int> NewToOld(const CSpatrix& m)
{
    std::vector<int> r(m.nDimension);
    for (int i = 0; i < m.nDimension; ++i) r[i] = m.RowNewToOld(i);
    return r;
}

std::vector<std::vector<double>> Diagonal(int n)
{
    std::vector<std::vector<double>> a(n, std::vector<double>(n, 0.0));
    // The values 1 to n keep every pivot nonzero, since the case is factorised after the ordering.
    for (int i = 0; i < n; ++i) a[i][i] = 1.0 + i;
    return a;
}

// Position i of order holds the old row number that must end up as new row i.
struct OrderCase {
    const char* name;
    std::vector<std::vector<double>> a;
    std::vector<int> order;
};

TEST(SparseOrdering, MinimumDegreeTakesTheFirstMinimumAndExchanges)
{
    // For arrow 4 the degrees start as 3, 1, 1, 1. Row 1 is the first minimum and changes places
    // with the hub, giving 1, 0, 2, 3. The hub now has degree 2, so row 2 is taken and exchanged
    // with it, giving 1, 2, 0, 3. The hub and row 3 then tie at degree 1.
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
            // The ordering is called directly, so a failed ordering is seen here and not hidden by
            // a factorisation that goes on without one.
            ASSERT_EQ(ordering == 2 ? s.matrix.OrderMinimumDegree() : s.matrix.OrderMinimumDegreeSorted(), 1);
            EXPECT_EQ(NewToOld(s.matrix), c.order);
            EXPECT_EQ(s.matrix.bOrdered, 1);
            ASSERT_EQ(s.matrix.SpatrixFactor(), 1);
            // These graphs have no cycles and lose a row of degree 0 or 1 at each step, so no two
            // neighbours are ever joined. Taking the hub of arrow 5 first would instead join its
            // four leaves and cost 12 fill-ins.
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
    // The diagonal is left out, so a row never counts itself as a neighbour. The lists are taken
    // as stored: in an asymmetric pattern j can be in the list of i without i being in the list of
    // j.
    for (int i = 0; i < n; ++i)
        for (int s = m.InputRowHead(i); s >= 0; s = m.InputNext(s))
            if (m.InputColumn(s) != i) adj[i].push_back(m.InputColumn(s));
    auto has = [](const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); };
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    for (int i = 0; i < n; ++i) {
        // A list holds at most n - 1 different columns, so the start value n lets the first
        // candidate win at once.
        int best = i, degree = n;
        // The scan runs over positions, not row numbers, and the strict comparison keeps the
        // earliest one. Ties therefore depend on the exchanges made in earlier steps.
        for (int q = i; q < n; ++q)
            if (int(adj[order[q]].size()) < degree) {
                degree = int(adj[order[q]].size());
                best = q;
            }
        std::swap(order[i], order[best]);
        const int p = order[i];
        // The reference stays valid through the loop: adj itself never grows, and p is not in its
        // own list, so only the lists of other rows change.
        const std::vector<int>& P = adj[p];
        for (size_t ia = 0; ia < P.size(); ++ia) {
            std::vector<int>& A = adj[P[ia]];
            auto it = std::find(A.begin(), A.end(), p);
            // A neighbour that does not list p is passed over, and its pairs with the later
            // neighbours are not joined from here. It can still gain entries as the second partner
            // of an earlier neighbour.
            if (it == A.end()) continue;
            // Only rows listed by p lose p. In an asymmetric pattern a row that lists p without
            // being listed by it keeps p, which goes on counting towards its degree.
            A.erase(it);
            // Starting at ia + 1 is enough because each pair is entered in both directions. For
            // neighbours a, b, c the pairs are ab, ac and bc. The order of the appends matters
            // too, since it sets the order in which later steps walk the lists.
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
        // Only positions above the diagonal go, so the mirrored lower position stays and the graph
        // becomes one-sided there.
        if (c.asymmetric)  // drop a scattering of the upper positions
            std::erase_if(c.fe.entries,
                          [](const CSpatrixEntry& e) { return e.column > e.row && (e.row * 7 + e.column) % 5 == 0; });
        // The pointers are collected after the erasure, which moves the entries that remain.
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
        // Here the method number is set and SpatrixFactor runs the ordering, so the choice by
        // iOptOrdMethod is covered as well.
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
        // Two matrices that were both left unordered would also agree with each other. This makes
        // sure that a real reordering was compared.
        EXPECT_NE(NewToOld(m2), identity);
    }
}

// A pattern of positions (value 1 each) of an n x n matrix.
struct Pattern {
    const char* name;
    int n = 0;
    std::vector<std::pair<int, int>> positions;

    // A diagonal position is added once, any other together with its mirror image.
    void Symmetric(int i, int j)
    {
        positions.emplace_back(i, j);
        if (i != j) positions.emplace_back(j, i);
    }
};

Pattern FromLaplacian(const char* name, const FeLaplacian& fe)
{
    Pattern p{name, fe.n, {}};
    for (const CSpatrixEntry& e : fe.entries) p.positions.emplace_back(e.row, e.column);
    return p;
}

// Rows and columns renumbered by the multiplicative map i -> i * step mod n (step prime to n).
Pattern Scattered(Pattern p, int step)
{
    // The product is formed in 64 bits so that it cannot overflow before the remainder is taken.
    // With n = 1600 and step 7, row 229 goes to 1603 mod 1600 = 3. A step sharing a factor with n
    // would send two rows to the same number.
    for (auto& [i, j] : p.positions) {
        i = static_cast<int>(int64_t{i} * step % p.n);
        j = static_cast<int>(int64_t{j} * step % p.n);
    }
    return p;
}

std::vector<Pattern> OrderingPatterns()
{
    std::vector<Pattern> patterns;
    patterns.push_back(FromLaplacian("laplacian 30 x 26", MakeFeLaplacian(30, 26)));
    patterns.push_back(FromLaplacian("perturbed laplacian 23 x 31", MakeFeLaplacian(23, 31, 0.2)));
    patterns.push_back(FromLaplacian("perturbed laplacian 60 x 45", MakeFeLaplacian(60, 45, 0.2, 7)));
    // Larger than the bit rows the first implementation kept.
    patterns.push_back(FromLaplacian("perturbed laplacian 93 x 93", MakeFeLaplacian(93, 93, 0.2)));
    patterns.push_back(FromLaplacian("laplacian 124 x 124", MakeFeLaplacian(124, 124)));
    patterns.push_back(FromLaplacian("strip 2000 x 6", MakeFeLaplacian(2000, 6, 0.2)));
    {
        // Inner nodes have four neighbours, edge nodes three and corners two, so many candidates
        // tie and the result depends heavily on the tie rule.
        Pattern grid{"5-point grid 40 x 40, all ties", 1600, {}};
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const int v = 40 * y + x;
                grid.Symmetric(v, v);
                // Without the bound, the last node of a grid line would be linked to the first
                // node of the next line, for example 39 to 40.
                if (x + 1 < 40) grid.Symmetric(v, v + 1);
                if (y + 1 < 40) grid.Symmetric(v, v + 40);
            }
        patterns.push_back(grid);
        // The same graph under another numbering, so that the ties fall to different nodes.
        patterns.push_back(Scattered(grid, 7));
    }
    {
        Pattern ring{"ring of 101", 101, {}};
        // The remainder closes the ring from 100 back to 0. No diagonal position is added, so
        // these rows have only their two neighbours.
        for (int i = 0; i < 101; ++i) ring.Symmetric(i, (i + 1) % 101);
        patterns.push_back(ring);
        Pattern full{"full 60 x 60", 60, {}};
        // Each row starts with 59 neighbours and no elimination adds any, so the remaining rows
        // always tie and the first position is taken each time.
        for (int i = 0; i < 60; ++i)
            for (int j = 0; j < 60; ++j) full.positions.emplace_back(i, j);
        patterns.push_back(full);
    }
    {
        // Two meshes and isolated rows, the numbering interleaving the parts.
        const FeLaplacian a = MakeFeLaplacian(20, 17, 0.2), b = MakeFeLaplacian(13, 25);
        Pattern parts{"disconnected parts", a.n + b.n + 40, {}};
        for (const CSpatrixEntry& e : a.entries) parts.positions.emplace_back(e.row, e.column);
        for (const CSpatrixEntry& e : b.entries) parts.positions.emplace_back(a.n + e.row, a.n + e.column);
        // A row with only its diagonal has degree 0.
        for (int k = a.n + b.n; k < parts.n; ++k) parts.Symmetric(k, k);
        patterns.push_back(Scattered(parts, 11));
    }
    {
        const FeLaplacian fe = MakeFeLaplacian(40, 35, 0.2);
        Pattern dense = FromLaplacian("a dense row and column", fe);
        // Some of these positions already belong to the mesh. The repetitions are summed into one
        // slot at creation, so they do not raise a degree twice.
        for (int j = 0; j < fe.n; ++j) dense.Symmetric(fe.n / 3, j);
        patterns.push_back(dense);
        // Rows without any slot (not even the diagonal) between the mesh's rows.
        Pattern empty{"empty rows", 2 * fe.n, {}};
        // Doubling the indices leaves every odd row and column empty.
        for (const CSpatrixEntry& e : fe.entries) empty.positions.emplace_back(2 * e.row, 2 * e.column);
        patterns.push_back(empty);
        Pattern asymmetric = FromLaplacian("asymmetric laplacian", fe);
        std::erase_if(asymmetric.positions,
                      [](auto rc) { return rc.second > rc.first && (rc.first + rc.second) % 7 == 0; });
        patterns.push_back(asymmetric);
    }
    {
        // Row 1 does not list column 0 until the elimination of row 2 joins them.
        Pattern healed{"asymmetry the fill repairs", 4, {}};
        for (int i = 0; i < 4; ++i) healed.Symmetric(i, i);
        healed.positions.emplace_back(0, 1);
        healed.Symmetric(0, 2);
        healed.Symmetric(1, 2);
        healed.Symmetric(2, 3);
        patterns.push_back(healed);
    }
    patterns.push_back({"n = 1", 1, {{0, 0}}});
    patterns.push_back({"n = 1, no slot", 1, {}});
    patterns.push_back({"n = 0", 0, {}});
    return patterns;
}

// The quotient-graph ordering against the first implementation, kept as the oracle: the same node at
// every step, for both variants, and a failure of the sorted variant where the oracle meets one.
TEST(SparseOrdering, QuotientGraphMakesTheOraclesChoiceAtEveryStep)
{
    for (const Pattern& pattern : OrderingPatterns()) {
        for (bool sorted : {false, true}) {
            SCOPED_TRACE(testing::Message() << pattern.name << (sorted ? ", sorted lists" : ", unsorted lists"));
            std::vector<CSpatrixEntry> entries;
            for (auto [i, j] : pattern.positions) entries.emplace_back(i, j, 1.0);
            std::vector<CSpatrixEntry*> pointers;
            // The addresses are taken in a second loop because entries can reallocate while it
            // grows.
            for (CSpatrixEntry& e : entries) pointers.push_back(&e);
            CSpatrix m;
            ASSERT_EQ(m.SpatrixCreate(pattern.n, pointers), 1);
            const std::vector<int> expected = oracle::MinimumDegree(m, sorted);
            const int result = sorted ? m.OrderMinimumDegreeSorted() : m.OrderMinimumDegree();
            // An empty result from the oracle means that it failed, except for n = 0, where the
            // empty order is the right answer.
            if (expected.empty() && pattern.n > 0) {
                EXPECT_EQ(result, 0);
                EXPECT_EQ(m.bOrdered, 0);
                continue;
            }
            ASSERT_EQ(result, 1);
            const std::vector<int> order = NewToOld(m);
            // The sizes must agree before std::mismatch runs, as it is given no end for the second
            // range.
            ASSERT_EQ(order.size(), expected.size());
            // Reports the first step that differs, since later differences usually follow from it
            // and printing whole orders would bury it.
            const auto [step, unused] = std::mismatch(order.begin(), order.end(), expected.begin());
            EXPECT_EQ(step, order.end()) << "first different choice at step " << (step - order.begin()) << " of "
                                         << pattern.n;
        }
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
    // A rejected ordering leaves the natural order in place, and the system 2x + y = 3, 3y = 3
    // still gives x = y = 1.
    EXPECT_EQ(NewToOld(s.matrix), (std::vector<int>{0, 1}));
    std::vector<double> x;
    s.matrix.SpatrixSolve({3, 3}, x);
    EXPECT_LT(s.Residual(x, {3, 3}), 1e-15);
}

TEST(SparseOrdering, MinimumDegreeToleratesAsymmetry)
{
    std::vector<std::vector<double>> a = Arrow(6);
    a[0][2] = a[0][4] = 0.0;  // the hub no longer lists rows 2 and 4
    // Row 3 lists column 5 but not the reverse, so two leaves are joined one way in addition to
    // the links missing from the hub.
    a[3][5] = 1.0;
    SparseTestSystem s(a, 2, 2);
    ASSERT_EQ(s.Create(), 1);
    ASSERT_EQ(s.matrix.SpatrixFactor(), 1);
    // SpatrixFactor can also succeed without an ordering, so the flag is needed to show that this
    // one was accepted.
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
    // Shortest row first: row 2 with one slot, row 0 with two, row 1 with three. RowOldToNew must
    // give the inverse of this order.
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
    // Row 2 is the shortest and came first above. Its flag now outweighs its length, while rows 0
    // and 1 keep their order by length.
    f.matrix.ZeroList()[2] = 1;
    ASSERT_EQ(f.matrix.OrderByRowCount(), 1);
    EXPECT_EQ(NewToOld(f.matrix), (std::vector<int>{0, 1, 2}));
    // The flagged row sits at position 2. Without flagged rows the value above was -1.
    EXPECT_EQ(f.matrix.krow, 2);
}

}  // namespace
