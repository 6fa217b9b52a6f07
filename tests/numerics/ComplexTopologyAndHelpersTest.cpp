// The complex twin of the topology picture, the column-wise inverse and the growable-array helpers.
#include "SparseTestSystem.h"
#include "numerics/ArrayGrowth.h"
#include "numerics/CCMatrix.h"
#include "numerics/ComplexTopology.h"

#include <gtest/gtest.h>

#include <complex>
#include <vector>

namespace {

// The complex picture of a real matrix turned by a phase equals the real one, in both numberings, with
// factors and a highlighted row.
TEST(ComplexTopology, DrawsTheLayoutOfTheRealPicture)
{
    // Ordering and pivoting by magnitude renumber rows and exchange columns.
    std::vector<std::vector<double>> dense = {
        {1, 10, 0, 0, 2}, {10, 1, 3, 0, 0}, {0, 3, 0.5, 4, 0}, {0, 0, 4, 1, 6}, {2, 0, 0, 6, 9}};
    SparseTestSystem s(dense, 2, 2);
    ASSERT_EQ(s.Create(), 1);
    ASSERT_EQ(s.matrix.SpatrixFactor(), 1);
    const CSpatrix& a = s.matrix;
    const std::complex<double> phase(0.6, 0.8);
    ComplexSparsePattern p;
    p.nDimension = a.nDimension;
    p.vInputRows.resize(a.nDimension);
    p.vFactorRows.resize(a.nDimension);
    for (int r = 0; r < a.nDimension; ++r) {
        p.vRowOldToNew.push_back(a.RowOldToNew(r));
        p.vColumnPermutation.push_back(a.ColumnPermutation(r));
        for (int k = a.InputRowHead(r); k >= 0; k = a.InputNext(k))
            p.vInputRows[r].push_back({a.InputColumn(k), a.InputValue(k) * phase});
        for (int k = a.FactorRowHead(r); k >= 0; k = a.FactorNextInRow(k))
            p.vFactorRows[r].push_back({a.FactorColumn(k), a.FactorValue(k) * phase});
    }
    for (int stored : {0, 1})
        for (int highlight : {-1, 2}) {
            std::vector<unsigned char> real(50 * 50 * 4, 7), cplx(50 * 50 * 4, 7);
            SpatrixBitmap br{50, 50, 200, 32, real.data()}, bc{50, 50, 200, 32, cplx.data()};
            DrawTopology(br, 0, false, true, stored, highlight, a, 1.0, 0);
            EXPECT_EQ(DrawTopologyComplex(bc, 0, false, true, stored, highlight, p, 1.0, 0), 1);
            EXPECT_EQ(real, cplx) << "stored " << stored << " highlight " << highlight;
        }

    // A purely imaginary entry is no zero; 0 + 0i is drawn at half intensity.
    ComplexSparsePattern q;
    q.nDimension = 2;
    q.vInputRows = {{{0, {0.0, 2.0}}}, {{1, {0.0, 0.0}}}};
    std::vector<unsigned char> bytes(20 * 20 * 3, 7);
    SpatrixBitmap b{20, 20, 60, 24, bytes.data()};
    DrawTopologyComplex(b, 0, false, false, true, -1, q, 1.0, 0);
    EXPECT_EQ(bytes[5 * 60 + 5 * 3 + 1], 127);
    EXPECT_EQ(bytes[15 * 60 + 15 * 3 + 1], 63);
    EXPECT_EQ(bytes[5 * 60 + 15 * 3 + 1], 0);
}

// Column by column, the unpivoted factors give the inverse that FastInvert gives in one go.
TEST(InvertColumnComplex, ColumnsOfTheInverse)
{
    const std::complex<double> m[3][3] = {
        {{4, 1}, {1, 0}, {0, 2}}, {{2, 0}, {5, -1}, {1, 0}}, {{0, 1}, {1, 1}, {3, 0}}};
    CCMatrix inverse;
    inverse.SetSize(3);
    ComplexRows lu = AllocComplexSquare(3);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) inverse.pEntries[i][j] = lu[i][j] = m[i][j];
    ASSERT_EQ(inverse.FastInvert(), 0);
    ASSERT_EQ(DecomposeComplexNoPivot(lu, 3), 0);
    for (int i = 0; i < 3; ++i) {
        std::complex<double> x[3] = {};
        InvertColumnComplex(lu, i, x, 3);
        for (int r = 0; r < 3; ++r) {
            EXPECT_NEAR(x[r].real(), inverse.pEntries[r][i].real(), 1e-14) << r << "," << i;
            EXPECT_NEAR(x[r].imag(), inverse.pEntries[r][i].imag(), 1e-14) << r << "," << i;
        }
    }
    FreeComplexSquare(lu, 3);
}

TEST(ArrayGrowth, KeepsTheCountedValues)
{
    struct Case {
        std::vector<int> a;
        int count, size;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {{1, 2, 3}, 2, 5, {1, 2, 0, 0, 0}},
        {{1, 2, 3}, 3, 2, {1, 2}},
        {{1, 2}, 9, 3, {1, 2, 0}},
        {{}, 0, 2, {0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<int> a = c.a;
        GrowIntArray(a, c.count, c.size);
        EXPECT_EQ(a, c.expected);
    }
    std::vector<double> d = {0.5, 1.5};
    GrowDoubleArray(d, 1, 3);
    EXPECT_EQ(d, (std::vector<double>{0.5, 0, 0}));
    std::vector<int> copy = {9};
    CopyIntArray(copy, {4, 5, 6}, 2);
    EXPECT_EQ(copy, (std::vector<int>{4, 5}));
}

}  // namespace
