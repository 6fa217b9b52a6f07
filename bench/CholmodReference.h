// CHOLMOD on one symmetric matrix given by its lower triangle in compressed columns: AMD ordering only
// (nested dissection costs far more than the factorisation on these matrices), either the simplicial
// LDL^T or the supernodal LL^T factorisation.
#pragma once

#include <benchmark/benchmark.h>
#include <cholmod.h>

#include <vector>

// The lower triangle (p, i, x) of a symmetric matrix given whole in compressed columns.
inline void LowerTriangle(const std::vector<int>& colStart, const std::vector<int>& rowIndex,
                          const std::vector<double>& values, std::vector<int>& p, std::vector<int>& i,
                          std::vector<double>& x)
{
    const int n = static_cast<int>(colStart.size()) - 1;
    p.assign(n + 1, 0);
    i.clear();
    x.clear();
    for (int c = 0; c < n; c++) {
        for (int k = colStart[c]; k < colStart[c + 1]; k++)
            if (rowIndex[k] >= c) {
                i.push_back(rowIndex[k]);
                x.push_back(values[k]);
            }
        p[c + 1] = static_cast<int>(i.size());
    }
}

class CholmodSystem {
public:
    CholmodSystem(std::vector<int> p, std::vector<int> i, std::vector<double> x, std::vector<double> b, bool simplicial)
        : m_p(std::move(p)), m_i(std::move(i)), m_x(std::move(x)), m_b(std::move(b))
    {
        cholmod_start(&m_c);
        m_c.nmethods = 1;
        m_c.method[0].ordering = CHOLMOD_AMD;
        m_c.supernodal = simplicial ? CHOLMOD_SIMPLICIAL : CHOLMOD_SUPERNODAL;
        m_c.final_ll = simplicial ? 0 : 1;
        const size_t n = m_p.size() - 1;
        m_A.nrow = m_A.ncol = n;
        m_A.nzmax = m_x.size();
        m_A.p = m_p.data();
        m_A.i = m_i.data();
        m_A.x = m_x.data();
        m_A.stype = -1;
        m_A.itype = CHOLMOD_INT;
        m_A.xtype = CHOLMOD_REAL;
        m_A.dtype = CHOLMOD_DOUBLE;
        m_A.sorted = 1;
        m_A.packed = 1;
        m_b.resize(n, 1.0);
        m_B.nrow = m_B.nzmax = m_B.d = n;
        m_B.ncol = 1;
        m_B.x = m_b.data();
        m_B.xtype = CHOLMOD_REAL;
        m_B.dtype = CHOLMOD_DOUBLE;
    }
    ~CholmodSystem()
    {
        if (m_L) cholmod_free_factor(&m_L, &m_c);
        cholmod_finish(&m_c);
    }
    CholmodSystem(const CholmodSystem&) = delete;
    CholmodSystem& operator=(const CholmodSystem&) = delete;

    void Analyse()
    {
        if (m_L) cholmod_free_factor(&m_L, &m_c);
        m_L = cholmod_analyze(&m_A, &m_c);
    }
    void Factorize() { cholmod_factorize(&m_A, m_L, &m_c); }
    // The solution is kept for a comparison.
    void FactorSolve()
    {
        Factorize();
        cholmod_dense* X = cholmod_solve(CHOLMOD_A, m_L, &m_B, &m_c);
        const double* x = static_cast<const double*>(X->x);
        m_solution.assign(x, x + m_B.nrow);
        benchmark::DoNotOptimize(m_solution.data());
        cholmod_free_dense(&X, &m_c);
    }
    const std::vector<double>& Solution() const { return m_solution; }
    // Entries of L (diagonal included) that the analysis foresees.
    double FactorEntries() const { return m_c.lnz; }

private:
    std::vector<int> m_p, m_i;
    std::vector<double> m_x, m_b, m_solution;
    cholmod_common m_c;
    cholmod_sparse m_A{};
    cholmod_dense m_B{};
    cholmod_factor* m_L = nullptr;
};
