// P1 finite-element Laplacian on a triangulated unit square with the boundary held at zero: the shape
// of the program's system matrix. The element contributions come as entries (one position repeated by
// every triangle that touches it); the assembled matrix also comes compressed by columns for the
// reference solvers.
#pragma once

#include "numerics/Spatrix.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

struct FeLaplacian {
    int n = 0;                           // free (interior) vertices
    std::vector<CSpatrixEntry> entries;  // element contributions, 9 or fewer per triangle
    std::vector<int> triangle;           // the triangle of every entry
    int nTriangles = 0;
    std::vector<int> colStart;  // assembled matrix, compressed by columns, rows sorted
    std::vector<int> rowIndex;
    std::vector<double> values;

    std::vector<CSpatrixEntry*> Pointers()
    {
        std::vector<CSpatrixEntry*> p;
        p.reserve(entries.size());
        for (CSpatrixEntry& e : entries) p.push_back(&e);
        return p;
    }
    // Compresses the entries by columns, summing repeated positions: two stable counting sorts (by row,
    // then by column), which stay fast in unoptimised sanitizer builds.
    void Assemble()
    {
        const size_t m = entries.size();
        std::vector<int> byRow(m), byColumn(m), count(n + 1);
        for (const CSpatrixEntry& e : entries) ++count[e.row + 1];
        for (int i = 0; i < n; ++i) count[i + 1] += count[i];
        for (size_t k = 0; k < m; ++k) byRow[count[entries[k].row]++] = int(k);
        std::fill(count.begin(), count.end(), 0);
        for (const CSpatrixEntry& e : entries) ++count[e.column + 1];
        for (int i = 0; i < n; ++i) count[i + 1] += count[i];
        for (size_t k = 0; k < m; ++k) byColumn[count[entries[byRow[k]].column]++] = byRow[k];
        colStart.assign(n + 1, 0);
        rowIndex.clear();
        values.clear();
        int lastRow = -1, lastColumn = -1;
        for (size_t k = 0; k < m; ++k) {
            const CSpatrixEntry& e = entries[byColumn[k]];
            if (e.row == lastRow && e.column == lastColumn) {
                values.back() += e.value;
                continue;
            }
            rowIndex.push_back(e.row);
            values.push_back(e.value);
            ++colStart[e.column + 1];
            lastRow = e.row;
            lastColumn = e.column;
        }
        for (int j = 0; j < n; ++j) colStart[j + 1] += colStart[j];
    }
    // Multiplies the contributions of every triangle selected by the predicate, as a change of material
    // does; with a matrix, also changes its input values in place through the entries' slots.
    template <class Selected>
    void ScaleTriangles(double factor, Selected selected, CSpatrix* matrix = nullptr)
    {
        for (size_t k = 0; k < entries.size(); ++k) {
            if (!selected(triangle[k])) continue;
            CSpatrixEntry& e = entries[k];
            if (matrix) matrix->InputValue(e.slot) += (factor - 1.0) * e.value;
            e.value *= factor;
        }
        Assemble();
    }
    // y = A·x with the assembled matrix.
    std::vector<double> Multiply(const std::vector<double>& x) const
    {
        std::vector<double> y(n, 0.0);
        for (int j = 0; j < n; ++j)
            for (int k = colStart[j]; k < colStart[j + 1]; ++k) y[rowIndex[k]] += values[k] * x[j];
        return y;
    }
};

// cellsX × cellsY squares, each cut into two triangles along alternating diagonals. jitter moves every
// interior vertex by up to that fraction of a cell in x and y (deterministic), which makes obtuse
// triangles and positive off-diagonal values; up to 0.2 no triangle turns over.
inline FeLaplacian MakeFeLaplacian(int cellsX, int cellsY, double jitter = 0.0, std::uint32_t seed = 12345)
{
    FeLaplacian m;
    const int vx = cellsX + 1, vy = cellsY + 1;
    std::vector<double> X(vx * vy), Y(vx * vy);
    std::vector<int> state(vx * vy, -1);
    std::uint32_t r = seed;
    auto uniform = [&r]() {  // in [-1, 1)
        r = r * 1664525u + 1013904223u;
        return (r >> 8) / double(1u << 23) - 1.0;
    };
    for (int j = 0; j < vy; ++j)
        for (int i = 0; i < vx; ++i) {
            const int v = j * vx + i;
            X[v] = double(i) / cellsX;
            Y[v] = double(j) / cellsY;
            if (i > 0 && j > 0 && i < cellsX && j < cellsY) {
                X[v] += jitter * uniform() / cellsX;
                Y[v] += jitter * uniform() / cellsY;
                state[v] = m.n++;
            }
        }
    auto triangle = [&](int a, int b, int c) {
        const std::array<int, 3> t{a, b, c};
        const double area2 = (X[b] - X[a]) * (Y[c] - Y[a]) - (X[c] - X[a]) * (Y[b] - Y[a]);
        if (!(area2 > 0)) throw std::invalid_argument("MakeFeLaplacian: a triangle turned over");
        double bk[3], ck[3];
        for (int k = 0; k < 3; ++k) {
            const int p = t[(k + 1) % 3], q = t[(k + 2) % 3];
            bk[k] = (Y[p] - Y[q]) / area2;
            ck[k] = (X[q] - X[p]) / area2;
        }
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k)
                if (state[t[i]] >= 0 && state[t[k]] >= 0) {
                    m.entries.emplace_back(state[t[i]], state[t[k]], (bk[i] * bk[k] + ck[i] * ck[k]) * area2 / 2);
                    m.triangle.push_back(m.nTriangles);
                }
        ++m.nTriangles;
    };
    for (int j = 0; j < cellsY; ++j)
        for (int i = 0; i < cellsX; ++i) {
            const int v00 = j * vx + i, v10 = v00 + 1, v01 = v00 + vx, v11 = v01 + 1;
            if ((i + j) % 2 == 0) {
                triangle(v00, v10, v11);
                triangle(v00, v11, v01);
            } else {
                triangle(v00, v10, v01);
                triangle(v10, v11, v01);
            }
        }

    m.Assemble();
    return m;
}
