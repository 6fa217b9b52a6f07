// CSpatrix orderings: by row count, and minimum degree (unsorted adjacency lists, or sorted ones with
// lists of listing nodes), applied to the input storage in place.
//
// The minimum-degree node choice is the leftmost minimum over the remaining positions of the node array,
// the chosen node exchanging places with the node at the current position. A tournament tree over the
// positions finds that same node in logarithmic time instead of a linear scan.
//
// On a symmetric pattern both variants eliminate on the elimination graph, whose degrees depend only on
// its adjacency sets: a quotient graph (eliminated nodes kept as elements, indistinguishable nodes merged
// into supervariables) gives those degrees exactly at a fraction of the cost of explicit cliques. An
// asymmetric pattern keeps the explicit lists, whose one-sided joins the quotient graph cannot express.
#include "Spatrix.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <numeric>
#include <utility>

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
        for (i /= 2; i >= 1; i /= 2) {
            const int m = std::min(m_key[2 * i], m_key[2 * i + 1]);
            if (m_key[i] == m) return;  // and so do those further up
            m_key[i] = m;
        }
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

// The minimum-degree elimination: at position i the leftmost minimum of the tree (positions before i
// hold INT_MAX; a degree of n or more never displaces the node at position i) exchanges places with
// the node at i and is eliminated; the graph then sets the keys of the positions whose degree changed,
// the moved node's new position among them. False when the graph turned out inconsistent.
template <class Graph>
bool EliminateByDegree(Graph& graph, std::vector<int>& order)
{
    const int n = static_cast<int>(order.size());
    std::vector<int> position(n);
    std::iota(order.begin(), order.end(), 0);
    std::iota(position.begin(), position.end(), 0);
    LeftmostMinTree tree(n);
    for (int i = 0; i < n; ++i) tree.Set(i, graph.InitialDegree(i));
    for (int i = 0; i < n; ++i) {
        const int q = tree.MinKey() < n ? tree.LeftmostMin() : i;
        const int p = order[q];
        const int other = order[i];
        order[i] = p;
        order[q] = other;
        position[p] = i;
        position[other] = q;
        tree.Set(i, INT_MAX);
        if (!graph.Eliminate(p, other, order, position, tree)) return false;
    }
    return true;
}

// The off-diagonal pattern of the stored input rows in compressed rows.
struct Adjacency {
    std::vector<int> start;
    std::vector<int> index;

    // Rows compared with the transpose, which counting builds sorted: an unsorted row reads as
    // asymmetric, which the explicit lists handle as well.
    bool IsSymmetric() const
    {
        const int n = static_cast<int>(start.size()) - 1;
        std::vector<int> tStart(n + 1, 0), tIndex(index.size()), fill(n);
        for (int c : index) ++tStart[c + 1];
        for (int i = 0; i < n; ++i) tStart[i + 1] += tStart[i];
        std::copy(tStart.begin(), tStart.end() - 1, fill.begin());
        for (int i = 0; i < n; ++i)
            for (int k = start[i]; k < start[i + 1]; ++k) tIndex[fill[index[k]]++] = i;
        return tStart == start && tIndex == index;
    }
};

// Minimum degree on a symmetric pattern as a quotient graph. A supervariable holds nodes with one closed
// adjacency, hence one degree; its key sits at its leftmost member's position, so that the tree's choice
// is that of the node-by-node scan. A supervariable s has variable neighbours A(s) (original edges not
// yet covered by an element) and elements E(s); element e, named by the node eliminated to form it,
// holds the supervariables L(e) of its clique. The degree of a node of s is the weight of
// A(s) united with every L(e) of E(s), less the node itself.
class QuotientGraph {
public:
    explicit QuotientGraph(Adjacency adjacency)
        : m_n(static_cast<int>(adjacency.start.size()) - 1),
          m_aStart(std::move(adjacency.start)),
          m_aIndex(std::move(adjacency.index)),
          m_aLength(m_n),
          m_weight(m_n, 1),
          m_key(m_n),
          m_stale(m_n, 0),
          m_super(m_n),
          m_nextMember(m_n, -1),
          m_firstMember(m_n),
          m_minPosition(m_n),
          m_E(m_n),
          m_L(m_n),
          m_alive(m_n, 0),
          m_elementWeight(m_n, 0),
          m_outside(m_n, 0),
          m_mark(m_n, 0),
          m_elementMark(m_n, 0),
          m_compareMark(m_n, 0)
    {
        for (int i = 0; i < m_n; ++i) {
            m_aLength[i] = m_aStart[i + 1] - m_aStart[i];
            m_key[i] = m_aLength[i];
            m_super[i] = m_firstMember[i] = m_minPosition[i] = i;
        }
    }
    int InitialDegree(int node) const { return m_key[node]; }

    // Node p leaves its supervariable S and forms element p, which absorbs the elements of S; other, now
    // at p's former position, may become the leftmost member of its supervariable.
    bool Eliminate(int p, int other, const std::vector<int>& order, const std::vector<int>& position,
                   LeftmostMinTree& tree)
    {
        const int S = m_super[p];
        StartStep();
        const int mark = NewMark();
        std::vector<int>& Lp = m_scratch;  // stored as element p at the end
        Lp.clear();
        auto take = [&](int s) {
            if (m_weight[s] > 0 && s != S && m_mark[s] != mark) {
                m_mark[s] = mark;
                Lp.push_back(s);
            }
        };
        for (int k = 0; k < m_aLength[S]; ++k) take(m_aIndex[m_aStart[S] + k]);
        for (int e : m_E[S]) {
            if (!m_alive[e]) continue;
            for (int s : m_L[e]) take(s);
            Kill(e);
        }
        RemoveMember(S, p);
        m_aLength[S] = 0;
        m_E[S].clear();
        if (m_weight[S] > 0) {
            m_mark[S] = mark;
            Lp.push_back(S);
            m_E[S].push_back(p);
            m_minPosition[S] = LeftmostMember(S, position);
        } else {
            std::vector<int>().swap(m_E[S]);
        }
        m_alive[p] = 1;
        if (other != p) {  // other came from the leftmost live position, its supervariable's key
            const int T = m_super[other];
            const int q = position[other];
            m_minPosition[T] = LeftmostMember(T, position);
            if (m_minPosition[T] != q) tree.Set(q, INT_MAX);
            tree.Set(m_minPosition[T], m_key[T]);
        }
        int weight = 0;
        for (int s : Lp) weight += m_weight[s];

        // The neighbours drop what the new element covers, and |L(e) \ Lp| of their elements follows
        // from the weights of the members in Lp; elements whose clique lies inside the new one go.
        ++m_step;
        for (int t : Lp) {
            if (t == S) continue;
            int* A = &m_aIndex[m_aStart[t]];
            int kept = 0;
            for (int k = 0; k < m_aLength[t]; ++k)
                if (m_weight[A[k]] > 0 && m_mark[A[k]] != mark) A[kept++] = A[k];
            m_aLength[t] = kept;
            std::vector<int>& E = m_E[t];
            kept = 0;
            for (int e : E) {
                if (!m_alive[e]) continue;
                E[kept++] = e;
                if (m_elementMark[e] != m_step) {
                    m_elementMark[e] = m_step;
                    m_outside[e] = m_elementWeight[e];
                }
                m_outside[e] -= m_weight[t];
            }
            E.resize(kept);
        }
        for (int t : Lp) {
            if (t == S) continue;
            std::vector<int>& E = m_E[t];
            for (int e : E)
                if (m_outside[e] == 0 && m_alive[e]) Kill(e);
            KeepAlive(E);
            if (E.capacity() == 0) E.reserve(4);  // a few elements at a time, mostly
            E.push_back(p);
        }
        m_elementWeight[p] = weight;

        MergeIndistinguishable(Lp, tree);

        // A degree falls by at most one per elimination, and is at least the new element's weight plus
        // the largest part outside it; where the parts cannot overlap the bound is the degree.
        for (int t : Lp) {
            if (m_weight[t] == 0) continue;
            int aWeight = 0;
            for (int k = 0; k < m_aLength[t]; ++k) aWeight += m_weight[m_aIndex[m_aStart[t] + k]];
            int largest = aWeight, sum = aWeight, parts = aWeight > 0 ? 1 : 0;
            for (int e : m_E[t]) {
                if (e == p) continue;
                largest = std::max(largest, m_outside[e]);
                sum += m_outside[e];
                ++parts;
            }
            const int base = weight - 1;  // the nodes of Lp other than the node itself
            m_stale[t] = parts > 1 && sum > largest;
            m_key[t] = m_stale[t] ? std::max(base + largest, m_key[t] - 1) : base + sum;
            tree.Set(m_minPosition[t], m_key[t]);
        }
        std::erase_if(Lp, [this](int s) { return m_weight[s] == 0; });
        m_L[p].assign(Lp.begin(), Lp.end());
        Settle(order, tree);
        return true;
    }

private:
    // Until the leftmost minimum of the tree is a degree and not a bound, that supervariable's degree
    // replaces its bound: every other key bounds its degree from below, so the choice is the same.
    void Settle(const std::vector<int>& order, LeftmostMinTree& tree)
    {
        while (tree.MinKey() != INT_MAX) {
            const int t = m_super[order[tree.LeftmostMin()]];
            if (!m_stale[t]) return;
            const int seen = NewMark();
            int external = 0;
            for (int k = 0; k < m_aLength[t]; ++k) {
                const int s = m_aIndex[m_aStart[t] + k];
                if (m_weight[s] > 0 && m_mark[s] != seen) {
                    m_mark[s] = seen;
                    external += m_weight[s];
                }
            }
            m_mark[t] = seen;
            for (int e : m_E[t]) {
                std::vector<int>& Le = m_L[e];
                int kept = 0;
                for (int s : Le) {
                    if (m_weight[s] == 0) continue;
                    Le[kept++] = s;
                    if (m_mark[s] != seen) {
                        m_mark[s] = seen;
                        external += m_weight[s];
                    }
                }
                Le.resize(kept);
            }
            m_stale[t] = 0;
            m_key[t] = external + m_weight[t] - 1;
            tree.Set(m_minPosition[t], m_key[t]);
        }
    }
    // A step takes at most 2 n + 1 fresh mark values; the marks restart before the counter could run over.
    void StartStep()
    {
        if (m_markValue >= INT_MAX - 2 * m_n - 2) {
            std::fill(m_mark.begin(), m_mark.end(), 0);
            m_markValue = 0;
        }
    }
    int NewMark() { return ++m_markValue; }
    void Kill(int e)
    {
        m_alive[e] = 0;
        std::vector<int>().swap(m_L[e]);
    }
    void KeepAlive(std::vector<int>& E)
    {
        std::erase_if(E, [this](int e) { return !m_alive[e]; });
    }
    void RemoveMember(int s, int node)
    {
        --m_weight[s];
        if (m_firstMember[s] == node) {
            m_firstMember[s] = m_nextMember[node];
            return;
        }
        int k = m_firstMember[s];
        while (m_nextMember[k] != node) k = m_nextMember[k];
        m_nextMember[k] = m_nextMember[node];
    }
    int LeftmostMember(int s, const std::vector<int>& position) const
    {
        int best = INT_MAX;
        for (int k = m_firstMember[s]; k >= 0; k = m_nextMember[k]) best = std::min(best, position[k]);
        return best;
    }
    // Two supervariables of the new element with the same variable neighbours and elements have one
    // closed adjacency from now on; candidates are found by a hash of both lists.
    void MergeIndistinguishable(const std::vector<int>& Lp, LeftmostMinTree& tree)
    {
        m_hashed.clear();
        for (int t : Lp) {
            std::uint64_t h = 0;
            for (int k = 0; k < m_aLength[t]; ++k) h += static_cast<std::uint64_t>(m_aIndex[m_aStart[t] + k]);
            for (int e : m_E[t]) h += static_cast<std::uint64_t>(e) * 0x9E3779B97F4A7C15ull;
            m_hashed.emplace_back(h, t);
        }
        std::sort(m_hashed.begin(), m_hashed.end());
        for (size_t a = 0; a < m_hashed.size(); ++a) {
            const int t1 = m_hashed[a].second;
            if (m_weight[t1] == 0) continue;
            for (size_t b = a + 1; b < m_hashed.size() && m_hashed[b].first == m_hashed[a].first; ++b) {
                const int t2 = m_hashed[b].second;
                if (m_weight[t2] > 0 && Indistinguishable(t1, t2)) Merge(t1, t2, tree);
            }
        }
    }
    bool Indistinguishable(int t1, int t2)
    {
        if (m_aLength[t1] != m_aLength[t2] || m_E[t1].size() != m_E[t2].size()) return false;
        const int id = ++m_compareValue;
        for (int e : m_E[t1]) m_elementMark[e] = -id;  // negative: apart from the step marks
        for (int e : m_E[t2])
            if (m_elementMark[e] != -id) return false;
        for (int k = 0; k < m_aLength[t1]; ++k) m_compareMark[m_aIndex[m_aStart[t1] + k]] = id;
        for (int k = 0; k < m_aLength[t2]; ++k)
            if (m_compareMark[m_aIndex[m_aStart[t2] + k]] != id) return false;
        return true;
    }
    // t2 joins t1; t1's key moves to the leftmost member of both.
    void Merge(int t1, int t2, LeftmostMinTree& tree)
    {
        int last = -1;
        for (int k = m_firstMember[t2]; k >= 0; k = m_nextMember[k]) {
            m_super[k] = t1;
            last = k;
        }
        m_nextMember[last] = m_firstMember[t1];
        m_firstMember[t1] = m_firstMember[t2];
        m_firstMember[t2] = -1;
        m_weight[t1] += m_weight[t2];
        m_weight[t2] = 0;
        m_key[t1] = std::max(m_key[t1], m_key[t2]);  // both bound the degrees before this step
        tree.Set(m_minPosition[t2], INT_MAX);
        if (m_minPosition[t2] < m_minPosition[t1]) {
            tree.Set(m_minPosition[t1], INT_MAX);
            m_minPosition[t1] = m_minPosition[t2];
        }
        m_aLength[t2] = 0;
        std::vector<int>().swap(m_E[t2]);
    }

    int m_n;
    std::vector<int> m_aStart, m_aIndex, m_aLength;  // A(s) in place, shrinking
    std::vector<int> m_weight;                       // nodes of a supervariable, 0 once none is left
    std::vector<int> m_key;                          // degree of its nodes, or a lower bound when stale
    std::vector<char> m_stale;
    std::vector<int> m_super;                      // node -> its supervariable
    std::vector<int> m_nextMember, m_firstMember;  // the nodes of each supervariable
    std::vector<int> m_minPosition;                // position of its leftmost node, where its key is
    std::vector<std::vector<int>> m_E;             // E(s)
    std::vector<std::vector<int>> m_L;             // L(e)
    std::vector<char> m_alive;                     // element e exists and is not absorbed
    std::vector<int> m_elementWeight;              // nodes in L(e), fixed while e lives
    std::vector<int> m_outside;                    // nodes of L(e) outside the newest element
    std::vector<int> m_mark;                       // supervariables: in the new element, or seen
    std::vector<int> m_elementMark;                // elements: scanned in this step, or compared
    std::vector<int> m_compareMark;                // supervariables: compared
    std::vector<std::pair<std::uint64_t, int>> m_hashed;
    std::vector<int> m_scratch;
    int m_markValue = 0;
    int m_step = 0;
    int m_compareValue = 0;
};

// Elimination of node p with unsorted lists of an asymmetric graph: every neighbour a that lists p drops
// it and is joined to the neighbours of p that follow a in p's list, each join tested on both lists.
void EliminateUnsorted(std::vector<CSpatrixNode>& nodes, int p, std::vector<int>& stamp, int& stampId)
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
            if (st[b] != id) {
                A.push_back(b);
                st[b] = id;
            }
            std::vector<int>& B = nodes[b].neighbours;
            if (std::find(B.begin(), B.end(), a) == B.end()) B.push_back(a);
        }
    }
}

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

// Minimum degree on the explicit lists of an asymmetric graph; a node's degree is its list's length.
class ListGraph {
public:
    ListGraph(std::vector<CSpatrixNode>& nodes, bool sorted)
        : m_nodes(nodes), m_sorted(sorted), m_stamp(nodes.size(), 0), m_eliminated(nodes.size(), 0)
    {
    }
    int InitialDegree(int node) const { return Degree(node); }
    bool Eliminate(int p, int other, const std::vector<int>&, const std::vector<int>& position, LeftmostMinTree& tree)
    {
        if (other != p) tree.Set(position[other], Degree(other));
        m_eliminated[p] = 1;
        m_touched = m_nodes[p].neighbours;  // the sorted elimination empties p's list
        if (m_sorted) {
            if (!EliminateSorted(m_nodes, p)) return false;
        } else {
            EliminateUnsorted(m_nodes, p, m_stamp, m_stampId);
        }
        for (int a : m_touched)
            if (!m_eliminated[a]) tree.Set(position[a], Degree(a));
        return true;
    }

private:
    int Degree(int node) const { return static_cast<int>(m_nodes[node].neighbours.size()); }

    std::vector<CSpatrixNode>& m_nodes;
    bool m_sorted;
    std::vector<int> m_stamp, m_eliminated, m_touched;
    int m_stampId = 0;
};

}  // namespace

void CSpatrix::BuildGraph(bool sorted)
{
    const int n = nDimension;
    m_nodes.assign(n, CSpatrixNode());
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
    Adjacency adjacency;
    adjacency.start.assign(n + 1, 0);
    for (int i = 0; i < n; ++i) {
        for (int s = m_inRowHead[i]; s >= 0; s = m_inNext[s])
            if (m_inColumn[s] != i) adjacency.index.push_back(m_inColumn[s]);
        adjacency.start[i + 1] = static_cast<int>(adjacency.index.size());
    }
    m_nodeOrder.resize(n);
    bool consistent;
    if (adjacency.IsSymmetric()) {
        QuotientGraph graph(std::move(adjacency));
        consistent = EliminateByDegree(graph, m_nodeOrder);
    } else {
        BuildGraph(sorted);
        ListGraph graph(m_nodes, sorted);
        consistent = EliminateByDegree(graph, m_nodeOrder);
    }
    if (!consistent) {
        m_nodes.clear();
        m_nodeOrder.clear();
        return 0;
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
    if (static_cast<int>(m_nodeOrder.size()) != n) return 0;  // no ordering has run
    for (int i = 0; i < n; ++i) {
        const int r = m_nodeOrder[i];  // a node's index is its row in entry numbering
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
