// The minimum-degree orderings as first written (explicit adjacency lists, the symmetric case up to 8192
// rows on bit rows), kept as the oracle for the quotient-graph ordering: the node chosen at every step,
// for the unsorted and the sorted variant. Reads the matrix's stored input pattern.
#pragma once

#include "numerics/Spatrix.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <numeric>
#include <vector>

namespace oracle {

// Both lists leave out the node itself. neighbours holds the columns of a row's stored entries,
// and its length is the node's degree; listing is the reverse relation, the rows whose neighbours
// contain this node, and is filled for the sorted variant alone.
struct Node {
    std::vector<int> neighbours;
    std::vector<int> listing;
};

// A binary tree of minima in one array: the leaves start at m_size, a power of two, and node i
// holds the smaller of 2i and 2i + 1. With n = 5, m_size is 8 and position 3 is leaf 11, below
// nodes 5, 2 and 1. Leaves past n keep INT_MAX.
class LeftmostMinTree {
public:
    explicit LeftmostMinTree(int n)
    {
        m_size = 1;
        while (m_size < n) m_size *= 2;
        m_key.assign(2 * m_size, INT_MAX);
    }
    void Set(int position, int key)
    {
        int i = position + m_size;
        if (m_key[i] == key) return;
        m_key[i] = key;
        for (i /= 2; i >= 1; i /= 2) m_key[i] = std::min(m_key[2 * i], m_key[2 * i + 1]);
    }
    int MinKey() const { return m_key[1]; }
    int LeftmostMin() const
    {
        // On equal keys the descent goes left, so ties fall to the lowest position in the current
        // order, which the tests of the ordering depend on.
        int i = 1;
        while (i < m_size) i = m_key[2 * i] <= m_key[2 * i + 1] ? 2 * i : 2 * i + 1;
        return i - m_size;
    }

private:
    int m_size;
    std::vector<int> m_key;
};

inline bool IsSymmetric(const std::vector<Node>& nodes)
{
    const int n = static_cast<int>(nodes.size());
    // Filled by ascending i, so each transposed list is already sorted and only the row's own list
    // needs sorting before the comparison.
    std::vector<std::vector<int>> transpose(n);
    for (int i = 0; i < n; ++i)
        for (int c : nodes[i].neighbours) transpose[c].push_back(i);
    std::vector<int> sorted;
    for (int i = 0; i < n; ++i) {
        sorted = nodes[i].neighbours;
        std::sort(sorted.begin(), sorted.end());
        if (sorted != transpose[i]) return false;
    }
    return true;
}

// Joins the neighbours of p pairwise, appending new entries at the end of the lists. A neighbour
// whose own list lacks p, possible in an unsymmetric pattern, is passed over together with its
// pairs with later neighbours.
inline void EliminateUnsorted(std::vector<Node>& nodes, int p, bool symmetric, std::vector<int>& stamp, int& stampId)
{
    const std::vector<int>& pList = nodes[p].neighbours;
    const int* P = pList.data();
    const int k = static_cast<int>(pList.size());
    int* st = stamp.data();
    for (int ia = 0; ia < k; ++ia) {
        const int a = P[ia];
        std::vector<int>& A = nodes[a].neighbours;
        auto it = std::find(A.begin(), A.end(), p);
        if (it == A.end()) continue;
        A.erase(it);
        // A new number per neighbour makes all older marks stale, so stamp never has to be
        // cleared.
        const int id = ++stampId;
        for (int x : A) st[x] = id;
        for (int ib = ia + 1; ib < k; ++ib) {
            const int b = P[ib];
            const bool bInA = st[b] == id;
            if (!bInA) {
                A.push_back(b);
                st[b] = id;
            }
            std::vector<int>& B = nodes[b].neighbours;
            // In a symmetric graph b in A implies a in B, which saves the linear search; bInA was
            // read before b was appended.
            const bool aInB = symmetric ? bInA : std::find(B.begin(), B.end(), a) != B.end();
            if (!aInB) B.push_back(a);
        }
    }
}

constexpr int kBitGraphLimit = 8192;

// One row of bits per node. At 8192 nodes a row takes 128 words and the whole graph 8 MiB. It
// relies on a symmetric pattern without diagonal entries.
class BitGraph {
public:
    explicit BitGraph(const std::vector<Node>& nodes)
        : m_n(static_cast<int>(nodes.size())),
          m_words((m_n + 63) / 64),
          m_bits(static_cast<size_t>(m_n) * m_words, 0),
          m_degree(m_n)
    {
        for (int i = 0; i < m_n; ++i) {
            std::uint64_t* r = Row(i);
            for (int c : nodes[i].neighbours) r[c >> 6] |= std::uint64_t{1} << (c & 63);
            m_degree[i] = static_cast<int>(nodes[i].neighbours.size());
        }
    }
    int Degree(int i) const { return m_degree[i]; }
    void Eliminate(int p, std::vector<int>& touched)
    {
        const std::uint64_t* P = Row(p);
        touched.clear();
        m_pWords.clear();
        for (int w = 0; w < m_words; ++w) {
            if (P[w] == 0) continue;
            m_pWords.push_back(w);
            // b &= b - 1 drops the lowest set bit, so touched comes out in ascending order.
            for (std::uint64_t b = P[w]; b; b &= b - 1) touched.push_back(64 * w + std::countr_zero(b));
        }
        const std::uint64_t pBit = std::uint64_t{1} << (p & 63);
        for (int a : touched) {
            std::uint64_t* A = Row(a);
            int added = 0;
            for (int w : m_pWords) {
                if (const std::uint64_t fresh = P[w] & ~A[w]) {
                    added += std::popcount(fresh);
                    A[w] |= fresh;
                }
            }
            A[a >> 6] &= ~(std::uint64_t{1} << (a & 63));
            A[p >> 6] &= ~pBit;
            // P contains a itself, which A lacks, so added counts it once; that bit and p's are
            // then cleared, hence the 2. If P = {a, b, c} and A = {p, b}, added is 2 and the
            // degree stays 2, for {b, c}.
            m_degree[a] += added - 2;
        }
    }

private:
    std::uint64_t* Row(int i) { return m_bits.data() + static_cast<size_t>(i) * m_words; }
    int m_n, m_words;
    std::vector<std::uint64_t> m_bits;
    std::vector<int> m_degree;
    std::vector<int> m_pWords;
};

// Gives each row in P the rows in p's listing as neighbours, updating the reverse lists alongside.
// Returns false if a neighbour does not list p in return; the graph is then half changed and must
// not be used further.
inline bool EliminateSorted(std::vector<Node>& nodes, int p)
{
    std::vector<int>& P = nodes[p].neighbours;
    const std::vector<int>& L = nodes[p].listing;
    for (int a : P) {
        std::vector<int>& A = nodes[a].neighbours;
        for (int q : L) {
            if (q == a) continue;
            // Inserting at the lower bound keeps A sorted, which this search and the later one for
            // p require.
            auto it = std::lower_bound(A.begin(), A.end(), q);
            if (it == A.end() || *it != q) {
                A.insert(it, q);
                nodes[q].listing.push_back(a);
            }
        }
    }
    for (int a : P) {
        std::vector<int>& A = nodes[a].neighbours;
        auto it = std::lower_bound(A.begin(), A.end(), p);
        if (it == A.end() || *it != p) return false;
        A.erase(it);
    }
    // Without this, a later elimination would find p in a listing and insert the eliminated node
    // again.
    for (int x : P) {
        std::vector<int>& X = nodes[x].listing;
        auto it = std::find(X.begin(), X.end(), p);
        if (it != X.end()) X.erase(it);
    }
    P.clear();
    return true;
}

// The rows in their elimination order (new -> old), or empty when the sorted variant meets an
// inconsistent graph.
inline std::vector<int> MinimumDegree(const CSpatrix& m, bool sorted)
{
    const int n = m.nDimension;
    std::vector<Node> nodes(n);
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    for (int i = 0; i < n; ++i) {
        for (int s = m.InputRowHead(i); s >= 0; s = m.InputNext(s)) {
            const int c = m.InputColumn(s);
            // Besides keeping the node out of its own degree, this lets the eliminations hold
            // references to p's lists while other nodes' lists grow.
            if (c == i) continue;
            nodes[i].neighbours.push_back(c);
            if (sorted) nodes[c].listing.push_back(i);
        }
    }
    if (sorted)
        for (Node& node : nodes) std::sort(node.neighbours.begin(), node.neighbours.end());
    const bool symmetric = !sorted && IsSymmetric(nodes);
    std::vector<int> position(n), stamp(n, 0), eliminated(n, 0), touched;
    std::iota(position.begin(), position.end(), 0);
    int stampId = 0;
    LeftmostMinTree tree(n);
    for (int i = 0; i < n; ++i) tree.Set(i, static_cast<int>(nodes[i].neighbours.size()));
    // The choice and exchange of one step; then the elimination, which sets the keys it changed.
    auto eliminateAll = [&](auto degree, auto eliminate) {
        for (int i = 0; i < n; ++i) {
            // Finished positions hold INT_MAX. If no key is below n, the step takes the row
            // already at position i.
            const int q = tree.MinKey() < n ? tree.LeftmostMin() : i;
            const int p = order[q];
            const int other = order[i];
            order[i] = p;
            order[q] = other;
            // Must precede the elimination, whose callbacks find the keys to change through
            // position. When q equals i, other is p and both assignments agree.
            position[p] = i;
            position[other] = q;
            if (q != i) tree.Set(q, degree(other));
            tree.Set(i, INT_MAX);
            if (!eliminate(p)) return false;
        }
        return true;
    };
    if (symmetric && n <= kBitGraphLimit) {
        BitGraph graph(nodes);
        eliminateAll([&](int a) { return graph.Degree(a); },
                     [&](int p) {
                         graph.Eliminate(p, touched);
                         for (int a : touched) tree.Set(position[a], graph.Degree(a));
                         return true;
                     });
        return order;
    }
    const auto size = [&](int a) { return static_cast<int>(nodes[a].neighbours.size()); };
    const bool consistent = eliminateAll(size, [&](int p) {
        eliminated[p] = 1;
        // A copy, because EliminateSorted empties p's list before the keys are updated.
        touched = nodes[p].neighbours;
        if (sorted) {
            if (!EliminateSorted(nodes, p)) return false;
        } else {
            EliminateUnsorted(nodes, p, symmetric, stamp, stampId);
        }
        // An unsymmetric pattern can still name an eliminated node here; giving it a key again
        // would let it be chosen twice.
        for (int a : touched)
            if (!eliminated[a]) tree.Set(position[a], size(a));
        return true;
    });
    if (!consistent) return {};
    return order;
}

}  // namespace oracle
