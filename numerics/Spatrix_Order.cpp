// CSpatrix orderings: by row count, and minimum degree on explicit adjacency lists (unsorted, or sorted
// with lists of listing nodes), applied to the input storage in place.
//
// The minimum-degree node choice is the leftmost minimum over the remaining positions of the node array,
// the chosen node exchanging places with the node at the current position. A tournament tree over the
// positions finds that same node in logarithmic time instead of a linear scan.
#include "Spatrix.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <numeric>

namespace {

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
        if (m_key[i] == key) return;  // the minima above stand
        m_key[i] = key;
        for (i /= 2; i >= 1; i /= 2) m_key[i] = std::min(m_key[2 * i], m_key[2 * i + 1]);
    }
    int MinKey() const { return m_key[1]; }
    int LeftmostMin() const
    {
        int i = 1;
        while (i < m_size) i = m_key[2 * i] <= m_key[2 * i + 1] ? 2 * i : 2 * i + 1;
        return i - m_size;
    }

private:
    int m_size;
    std::vector<int> m_key;
};

bool IsSymmetric(const std::vector<CSpatrixNode>& nodes)
{
    const int n = static_cast<int>(nodes.size());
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

// Elimination of node p with unsorted lists: every neighbour a that lists p drops it and is joined to
// the neighbours of p that follow a in p's list. On a symmetric graph "a is in b's list" equals "b is in
// a's list", so one stamp of a's list answers both membership tests.
void EliminateUnsorted(std::vector<CSpatrixNode>& nodes, int p, bool symmetric, std::vector<int>& stamp, int& stampId)
{
    // p's own list does not change here, and only other nodes' lists grow.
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
            const bool aInB = symmetric ? bInA : std::find(B.begin(), B.end(), a) != B.end();
            if (!aInB) B.push_back(a);
        }
    }
}

// The symmetric graph as rows of bits. The degrees, and so the order, depend only on the adjacency sets,
// which the rows hold exactly; joining a neighbour to the others then takes a few word operations over
// the occupied words of p's row instead of a walk of the neighbour's list. For matrices up to kBitGraphLimit
// (rows of n bits each).
constexpr int kBitGraphLimit = 8192;

class BitGraph {
public:
    explicit BitGraph(const std::vector<CSpatrixNode>& nodes)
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
    // Eliminates p: every neighbour drops p and is joined to all other neighbours of p. The neighbours
    // of p go to touched.
    void Eliminate(int p, std::vector<int>& touched)
    {
        const std::uint64_t* P = Row(p);
        touched.clear();
        m_pWords.clear();
        for (int w = 0; w < m_words; ++w) {
            if (P[w] == 0) continue;
            m_pWords.push_back(w);
            for (std::uint64_t b = P[w]; b; b &= b - 1) touched.push_back(64 * w + std::countr_zero(b));
        }
        const std::uint64_t pBit = std::uint64_t{1} << (p & 63);
        for (int a : touched) {
            std::uint64_t* A = Row(a);
            int added = 0;
            for (int w : m_pWords) {
                // Late in the elimination a neighbour mostly holds p's row already.
                if (const std::uint64_t fresh = P[w] & ~A[w]) {
                    added += std::popcount(fresh);
                    A[w] |= fresh;
                }
            }
            // a itself came in with p's row and p leaves.
            A[a >> 6] &= ~(std::uint64_t{1} << (a & 63));
            A[p >> 6] &= ~pBit;
            m_degree[a] += added - 2;
        }
    }

private:
    std::uint64_t* Row(int i) { return m_bits.data() + static_cast<size_t>(i) * m_words; }
    int m_n, m_words;
    std::vector<std::uint64_t> m_bits;
    std::vector<int> m_degree;
    std::vector<int> m_pWords;  // the words of p's row that hold neighbours
};

// Elimination of node p with sorted lists; false when a neighbour does not list p. The eliminated node
// also leaves the listing lists of its neighbours, so that it is never joined to anything again.
bool EliminateSorted(std::vector<CSpatrixNode>& nodes, int p)
{
    std::vector<int>& P = nodes[p].neighbours;
    const std::vector<int>& L = nodes[p].listing;
    for (int a : P) {
        std::vector<int>& A = nodes[a].neighbours;
        for (int q : L) {
            if (q == a) continue;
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
    for (int x : P) {
        std::vector<int>& X = nodes[x].listing;
        auto it = std::find(X.begin(), X.end(), p);
        if (it != X.end()) X.erase(it);
    }
    P.clear();
    return true;
}

}  // namespace

void CSpatrix::BuildGraph(bool sorted)
{
    const int n = nDimension;
    m_nodes.assign(n, CSpatrixNode());
    m_nodeOrder.resize(n);
    std::iota(m_nodeOrder.begin(), m_nodeOrder.end(), 0);
    for (int i = 0; i < n; ++i) {
        m_nodes[i].row = i;
        for (int s = m_inRowHead[i]; s >= 0; s = m_inNext[s]) {
            const int c = m_inColumn[s];
            if (c == i) continue;
            m_nodes[i].neighbours.push_back(c);
            if (sorted) m_nodes[c].listing.push_back(i);
        }
    }
    if (sorted)
        for (CSpatrixNode& node : m_nodes) std::sort(node.neighbours.begin(), node.neighbours.end());
}

int CSpatrix::OrderByDegree(bool sorted)
{
    const int n = nDimension;
    BuildGraph(sorted);
    const bool symmetric = !sorted && IsSymmetric(m_nodes);
    std::vector<int> position(n), stamp(n, 0), eliminated(n, 0), touched;
    std::iota(position.begin(), position.end(), 0);
    int stampId = 0;
    LeftmostMinTree tree(n);
    for (int i = 0; i < n; ++i) tree.Set(i, static_cast<int>(m_nodes[i].neighbours.size()));
    if (symmetric && n <= kBitGraphLimit) {
        BitGraph graph(m_nodes);
        for (int i = 0; i < n; ++i) {
            const int q = tree.MinKey() < n ? tree.LeftmostMin() : i;
            const int p = m_nodeOrder[q];
            const int other = m_nodeOrder[i];
            m_nodeOrder[i] = p;
            m_nodeOrder[q] = other;
            position[p] = i;
            position[other] = q;
            if (q != i) tree.Set(q, graph.Degree(other));
            tree.Set(i, INT_MAX);
            graph.Eliminate(p, touched);
            for (int a : touched) tree.Set(position[a], graph.Degree(a));
        }
        return ApplyOrdering();
    }

    for (int i = 0; i < n; ++i) {
        // Positions before i hold INT_MAX, so the leftmost minimum is taken over positions i .. n-1;
        // a degree of n or more never displaces the node at position i.
        const int q = tree.MinKey() < n ? tree.LeftmostMin() : i;
        const int p = m_nodeOrder[q];
        const int other = m_nodeOrder[i];
        m_nodeOrder[i] = p;
        m_nodeOrder[q] = other;
        position[p] = i;
        position[other] = q;
        if (q != i) tree.Set(q, static_cast<int>(m_nodes[other].neighbours.size()));
        tree.Set(i, INT_MAX);
        eliminated[p] = 1;

        touched = m_nodes[p].neighbours;  // the sorted elimination empties p's list
        if (sorted) {
            if (!EliminateSorted(m_nodes, p)) {
                m_nodes.clear();
                m_nodeOrder.clear();
                return 0;
            }
        } else {
            EliminateUnsorted(m_nodes, p, symmetric, stamp, stampId);
        }
        for (int a : touched)
            if (!eliminated[a]) tree.Set(position[a], static_cast<int>(m_nodes[a].neighbours.size()));
    }
    return ApplyOrdering();
}

int CSpatrix::OrderMinimumDegree() { return OrderByDegree(false); }

int CSpatrix::OrderMinimumDegreeSorted() { return OrderByDegree(true); }

void CSpatrix::RenumberInput()
{
    const int n = nDimension;
    std::vector<int> heads(n);
    for (int j = 0; j < n; ++j) heads[j] = m_inRowHead[m_rowNewToOld[j]];
    m_inRowHead.swap(heads);
    for (int s = 0; s < nInputEntries; ++s) m_inColumn[s] = m_rowOldToNew[m_inColumn[s]];
    SortLinkedLists(n, m_inRowHead.data(), m_inNext.data(), m_inColumn.data());
}

int CSpatrix::ApplyOrdering()
{
    const int n = nDimension;
    if (static_cast<int>(m_nodes.size()) != n || static_cast<int>(m_nodeOrder.size()) != n)
        return 0;  // no ordering has run
    for (int i = 0; i < n; ++i) {
        const int r = m_nodes[m_nodeOrder[i]].row;
        m_rowNewToOld[i] = r;
        m_rowOldToNew[r] = i;
    }
    m_nodes.clear();
    m_nodeOrder.clear();
    RenumberInput();
    bOrdered = 1;
    bLUPointersProcessed = 0;
    krow = -1;
    return 1;
}

int CSpatrix::OrderByRowCount()
{
    const int n = nDimension;
    std::vector<int> keys(n), rows(n);
    for (int i = 0; i < n; ++i) {
        int count = 0;
        for (int s = m_inRowHead[i]; s >= 0; s = m_inNext[s]) ++count;
        keys[i] = count + (bFlaggedRowsLast && m_zeroList[i] ? n + 1 : 0);
        rows[i] = i;
    }
    HeapSortIntPair(keys.data(), rows.data(), n);
    for (int j = 0; j < n; ++j) {
        m_rowNewToOld[j] = rows[j];
        m_rowOldToNew[rows[j]] = j;
    }
    if (bFlaggedRowsLast) {
        for (int j = 0; j < n; ++j) {
            if (keys[j] > n) {
                krow = j;
                break;
            }
        }
    } else {
        krow = -1;
    }
    RenumberInput();
    bOrdered = 1;
    bLUPointersProcessed = 0;
    return 1;
}
