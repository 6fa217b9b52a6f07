/*
 * Checks the dense real and complex matrices and vectors against small systems worked out by hand.
 * A matrix is filled from literal rows, then factored and solved, inverted in place or multiplied,
 * and the outcome is read from return codes, public fields and entries. Factor has to succeed
 * before Substitute can solve, and Substitute puts the solution where the right side was. Where
 * messages matter, a CRecordingMessageBox is created ahead of the calls, so that a test can demand
 * an exact text or silence. The storage tests settle which operations keep contents and what
 * copies and moves leave behind.
 */
#include "numerics/Matrix.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <initializer_list>
#include <vector>

using Complex = std::complex<double>;

namespace {

// The number of rows sets both dimensions, so a row must not list more values than there are rows:
// the writes through m[i] are not checked here.
CCMatrix MakeMatrix(std::initializer_list<std::initializer_list<Complex>> rows)
{
    CCMatrix m;
    m.SetSize(static_cast<int>(rows.size()));
    int i = 0;
    for (const auto& row : rows) {
        int j = 0;
        for (const Complex& v : row) m[i][j++] = v;
        ++i;
    }
    return m;
}

CCVector MakeVector(std::initializer_list<Complex> values)
{
    CCVector v(static_cast<int>(values.size()));
    int i = 0;
    for (const Complex& z : values) v[i++] = z;
    return v;
}

// Real and imaginary parts are compared separately, each with the absolute tolerance tol. Only the
// listed entries are looked at; the size of m is not checked.
void ExpectMatrixNear(const CCMatrix& m, std::initializer_list<std::initializer_list<Complex>> expected, double tol)
{
    int i = 0;
    for (const auto& row : expected) {
        int j = 0;
        for (const Complex& v : row) {
            EXPECT_NEAR(m[i][j].real(), v.real(), tol) << "entry " << i << "," << j;
            EXPECT_NEAR(m[i][j].imag(), v.imag(), tol) << "entry " << i << "," << j;
            ++j;
        }
        ++i;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Factor and Substitute

struct FactorCase {
    const char* name;
    std::vector<std::vector<Complex>> a;
    // Nonzero lets a zero row pass by giving it a unit diagonal: {{2, 0}, {0, 0}} with b = (4, 5)
    // then solves to (2, 5), the zero row returning its own right side.
    int bUnitZeroRows;
    // 1 when the factors can be used, 0 when the factorisation failed.
    int expectedResult;
    // Zero-based positions in elimination order. In {{1, 2}, {2, 4}} the scaled candidates tie at
    // 0.5, the later row moves up, and the zero pivot is met at position 1.
    std::vector<int> expectedSingular;
    std::vector<Complex> b;  // solved when the factorisation succeeds
    std::vector<Complex> expectedX;
};

class FactorTest : public ::testing::TestWithParam<FactorCase> {};

TEST_P(FactorTest, ResultSingularRowsAndSolution)
{
    const FactorCase& c = GetParam();
    CCMatrix m;
    m.SetSize(static_cast<int>(c.a.size()));
    for (size_t i = 0; i < c.a.size(); ++i)
        for (size_t j = 0; j < c.a[i].size(); ++j) m[static_cast<int>(i)][static_cast<int>(j)] = c.a[i][j];
    m.bUnitZeroRows = c.bUnitZeroRows;

    CRecordingMessageBox box;
    EXPECT_EQ(m.Factor(), c.expectedResult);
    EXPECT_EQ(m.vSingularRows, c.expectedSingular);
    EXPECT_TRUE(box.messages.empty()) << "Factor fails silently";
    // A failed factorisation must leave no pivots behind, since their absence is what makes
    // Substitute refuse. These cases carry no right side, so the test ends here.
    if (c.expectedResult == 0) {
        EXPECT_EQ(m.pPivots, nullptr);
        EXPECT_EQ(m.nPivots, 0);
        return;
    }
    CCVector b(static_cast<int>(c.b.size()));
    for (size_t i = 0; i < c.b.size(); ++i) b[static_cast<int>(i)] = c.b[i];
    // Substitute works in place. For {{1, 2}, {3, 4}} and b = (5, 11) the exchange gives (11, 5),
    // the forward pass 5 - 11/3 = 4/3, and the back pass x1 = (4/3)/(2/3) = 2 and x0 = (11 -
    // 4*2)/3 = 1.
    ASSERT_EQ(m.Substitute(b), 1);
    for (size_t i = 0; i < c.expectedX.size(); ++i) {
        // Adding 1 makes the tolerance relative for large values and absolute near zero, where a
        // purely relative one would shrink to nothing. For the expected 1e11 it allows about 0.1.
        const double scale = std::abs(c.expectedX[i]) + 1.0;
        EXPECT_NEAR(b[static_cast<int>(i)].real(), c.expectedX[i].real(), 1e-12 * scale) << "x" << i;
        EXPECT_NEAR(b[static_cast<int>(i)].imag(), c.expectedX[i].imag(), 1e-12 * scale) << "x" << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Dense, FactorTest,
    ::testing::Values(FactorCase{"RowsExchanged", {{1, 2}, {3, 4}}, 0, 1, {}, {5, 11}, {1, 2}},
                      FactorCase{"ComplexThreeByThree",
                                 {{Complex(2, 1), 1, 0}, {1, Complex(0, 3), Complex(1, -1)}, {0, Complex(1, -1), 4}},
                                 0,
                                 1,
                                 {},
                                 // b = A * (1, i, 1 - i)
                                 {Complex(2, 2), Complex(-2, -2), Complex(5, -3)},
                                 {1, Complex(0, 1), Complex(1, -1)}},
                      // After the exchange the right side starts with a zero, which the forward pass skips.
                      FactorCase{"LeadingZeroAfterExchange", {{1, 2}, {3, 4}}, 0, 1, {}, {2, 0}, {-4, 3}},
                      FactorCase{"LeadingZeros",
                                 {{4, 1, 0}, {1, 4, 1}, {0, 1, 4}},
                                 0,
                                 1,
                                 {},
                                 {0, 0, 4},
                                 {Complex(1.0 / 14), Complex(-4.0 / 14), Complex(15.0 / 14)}},
                      // A row of small entries is well scaled: its pivot is not replaced (the result stays exact).
                      FactorCase{"SmallButRegularPivot", {{1, 0}, {0, 1e-11}}, 0, 1, {}, {1, 1}, {1, 1e11}},
                      FactorCase{"FirstZeroRowOnlyListed", {{1, 2, 3}, {0, 0, 0}, {0, 0, 0}}, 0, 0, {1}, {}, {}},
                      FactorCase{"ZeroRowGetsUnitDiagonal", {{2, 0}, {0, 0}}, 1, 1, {}, {4, 5}, {2, 5}},
                      // Replaced pivots give a meaningless solution: the factorisation fails.
                      FactorCase{"SingularMatrixFails", {{1, 2}, {2, 4}}, 0, 0, {1}, {}, {}},
                      FactorCase{"EmptyMatrix", {}, 0, 0, {}, {}, {}}),
    [](const ::testing::TestParamInfo<FactorCase>& info) { return std::string(info.param.name); });

TEST(DenseFactor, ExchangesTheRowWithTheLargestScaledCandidate)
{
    // Row scales 1/2 and 1/4: first-column candidates 0.5 and 0.75, so rows 0 and 1 change places.
    CCMatrix m = MakeMatrix({{1, 2}, {3, 4}});
    // Starts at -1, which is no row number, so an index the call failed to write would show.
    int index[2] = {-1, -1};
    // Starts with a leftover entry: the decomposition has to clear the list itself, not just
    // append to it.
    std::vector<int> singular{7};
    // One exchange of rows turns the returned sign to -1.0. The second step has only row 1 left to
    // choose, hence index[1] is 1 as well.
    EXPECT_EQ(LUDecomposeComplex(m.pEntries, 2, index, singular, 0), -1.0);
    EXPECT_EQ(index[0], 1);
    EXPECT_EQ(index[1], 1);
    EXPECT_TRUE(singular.empty());

    // On a tie the later row wins.
    CCMatrix tie = MakeMatrix({{1, 0}, {1, 1}});
    // Both rows have scale 1 and first-column candidate 1, so the exchange happens only because an
    // equal candidate replaces the earlier one.
    EXPECT_EQ(LUDecomposeComplex(tie.pEntries, 2, index, singular, 0), -1.0);
    EXPECT_EQ(index[0], 1);
}

TEST(DenseFactor, RefactorAfterFailureKeepsNoStalePivots)
{
    // The second row is twice the first, so the second pivot vanishes and Factor fails after it
    // has already worked on the entries. Substitute must then stop at the missing pivots and leave
    // b as it was, not solve with half-finished factors.
    CCMatrix m = MakeMatrix({{1, 2}, {2, 4}});
    ASSERT_EQ(m.Factor(), 0);
    CCVector b = MakeVector({1, 2});
    CRecordingMessageBox box;
    EXPECT_EQ(m.Substitute(b), 0);
    EXPECT_TRUE(box.Contains("NULL index pointer in CMatrix::Substitute()"));
    EXPECT_EQ(b[0], Complex(1));
    EXPECT_EQ(b[1], Complex(2));
}

struct SubstituteFailure {
    const char* name;
    int size;  // 0: no entries
    bool factor;
    // Written to nCols after factoring, so that the factorisation itself still sees a square
    // matrix.
    int nColsShown;  // -1: leave square
    int bLength;
    const char* message;
};

class SubstituteFailureTest : public ::testing::TestWithParam<SubstituteFailure> {};

TEST_P(SubstituteFailureTest, ReportsAndLeavesTheRightSide)
{
    const SubstituteFailure& c = GetParam();
    CCMatrix m;
    m.SetSize(c.size);
    // Twice the unit matrix is regular, so where a case asks for Factor it succeeds and the
    // failure comes from the fault set up afterwards.
    for (int i = 0; i < c.size; ++i) m[i][i] = 2.0;
    if (c.factor) { ASSERT_EQ(m.Factor(), 1); }
    if (c.nColsShown >= 0) m.nCols = c.nColsShown;
    CCVector b(c.bLength);
    // Distinct values with a nonzero imaginary part, so that a change to either part of an entry
    // is noticed.
    for (int i = 0; i < c.bLength; ++i) b[i] = Complex(i + 1, 1);

    CRecordingMessageBox box;
    EXPECT_EQ(m.Substitute(b), 0);
    // Just one message: the first failed check ends the call. The NoEntries case has no pivots
    // either, yet reports only the entries, so that check must come first.
    ASSERT_EQ(box.messages.size(), 1u);
    EXPECT_EQ(box.messages[0].text, c.message);
    EXPECT_EQ(box.messages[0].type, unsigned(MB_OK));
    for (int i = 0; i < c.bLength; ++i) EXPECT_EQ(b[i], Complex(i + 1, 1));
}

INSTANTIATE_TEST_SUITE_P(
    Dense, SubstituteFailureTest,
    ::testing::Values(SubstituteFailure{"NoEntries", 0, false, -1, 2, "NULL entry pointer in CMatrix::Substitute()"},
                      SubstituteFailure{"NotFactored", 2, false, -1, 2, "NULL index pointer in CMatrix::Substitute()"},
                      SubstituteFailure{"NotSquare", 2, true, 1, 2, "Non square matrix in CMatrix::Substitute()"},
                      SubstituteFailure{"ShortRightSide", 3, true, -1, 2,
                                        "Inconsistent matrix-vector-index dimensions CCMatrix::Substitute()"}),
    [](const ::testing::TestParamInfo<SubstituteFailure>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------------------
// FastInvert

TEST(DenseFastInvert, WorkedCases)
{
    CRecordingMessageBox box;
    CCMatrix one = MakeMatrix({{4}});
    // FastInvert returns the number of pivots it had to replace, so 0 means that the result is the
    // true inverse.
    EXPECT_EQ(one.FastInvert(), 0);
    ExpectMatrixNear(one, {{0.25}}, 1e-15);

    // A pivot of 1e-13 counts as zero and is replaced by 1. The result is therefore 1, not 1e13,
    // and only the return value tells that it is not the inverse.
    CCMatrix tiny = MakeMatrix({{1e-13}});
    EXPECT_EQ(tiny.FastInvert(), 1) << "one pivot replaced";
    ExpectMatrixNear(tiny, {{1}}, 1e-15);

    // The determinant is 2*3 - 1*1 = 5, so the inverse is {{3, -1}, {-1, 2}} / 5.
    CCMatrix sym = MakeMatrix({{2, 1}, {1, 3}});
    EXPECT_EQ(sym.FastInvert(), 0);
    ExpectMatrixNear(sym, {{0.6, -0.2}, {-0.2, 0.4}}, 1e-15);

    // Not symmetric: the inverse itself, not its transpose.
    CCMatrix upper = MakeMatrix({{1, 2}, {0, 1}});
    EXPECT_EQ(upper.FastInvert(), 0);
    ExpectMatrixNear(upper, {{1, -2}, {0, 1}}, 1e-15);

    // Column 0 follows by forward substitution: 1/(2i) = -0.5i, then -1 * (-0.5i) = 0.5i, then
    // -((1+i)(-0.5i) + 3 * 0.5i) / 4 = -0.125 - 0.25i.
    CCMatrix lower = MakeMatrix({{Complex(0, 2), 0, 0}, {1, 1, 0}, {Complex(1, 1), 3, 4}});
    EXPECT_EQ(lower.FastInvert(), 0);
    ExpectMatrixNear(lower, {{Complex(0, -0.5), 0, 0}, {Complex(0, 0.5), 1, 0}, {Complex(-0.125, -0.25), -0.75, 0.25}},
                     1e-15);
    EXPECT_TRUE(box.messages.empty());
}

TEST(DenseFastInvert, UndefinedEntriesAreAFailure)
{
    // A NaN reaching a pivot must not pass as a successful inversion.
    const double nan = std::nan("");
    CCMatrix single = MakeMatrix({{Complex(nan, 0)}});
    EXPECT_NE(single.FastInvert(), 0);
    // The first pivot, 2, is sound; the NaN reaches the second one only through elimination.
    // Ordered comparisons with NaN are false, so a plain test for a pivot being too small would
    // let it through.
    CCMatrix fed = MakeMatrix({{2, 1}, {Complex(0, nan), 3}});
    EXPECT_NE(fed.FastInvert(), 0);
    CCMatrix factored = MakeMatrix({{2, 1}, {Complex(0, nan), 3}});
    EXPECT_EQ(factored.Factor(), 0);
}

TEST(DenseFastInvert, NothingToInvertIsAFailure)
{
    CRecordingMessageBox box;
    CCMatrix empty;
    EXPECT_EQ(empty.FastInvert(), -1);
    CCMatrix sized;
    // A size of zero must count as no storage, with the same message as a matrix that was never
    // sized.
    sized.SetSize(0);
    EXPECT_EQ(sized.FastInvert(), -1);
    CCMatrix oblong = MakeMatrix({{1, 2}, {3, 4}});
    // Only the column count changes; the 2 by 2 storage stays, so entry [0][1] can still be read
    // below.
    oblong.nCols = 1;
    EXPECT_EQ(oblong.FastInvert(), -1);
    EXPECT_EQ(oblong[0][1], Complex(2)) << "left unchanged";

    ASSERT_EQ(box.messages.size(), 3u);
    EXPECT_EQ(box.messages[0].text, "NULL entry pointer in CCMatrix::FastInvert()");
    EXPECT_EQ(box.messages[1].text, "NULL entry pointer in CCMatrix::FastInvert()");
    EXPECT_EQ(box.messages[2].text, "Non square matrix in CCMatrix::FastInvert()");
}

// ---------------------------------------------------------------------------------------------------------
// Products

TEST(DenseProduct, RealAndComplexVectors)
{
    const CCMatrix m = MakeMatrix({{1, Complex(0, 2)}, {3, Complex(4, -1)}});
    CVector x(2);
    x[0] = 2;
    x[1] = -1;
    CCVector y;
    // Row 0 gives 1*2 + 2i*(-1) = 2 - 2i, row 1 gives 3*2 - (4 - i) = 2 + i.
    y = m * x;
    ASSERT_EQ(y.nCount, 2);
    EXPECT_EQ(y[0], Complex(2, -2));
    EXPECT_EQ(y[1], Complex(2, 1));

    CCVector z;
    z = m * MakeVector({Complex(0, 1), 1});
    EXPECT_EQ(z[0], Complex(0, 3));
    EXPECT_EQ(z[1], Complex(4, 2));
    // Read again after the second product: y must not share storage with a temporary which that
    // product may reuse.
    EXPECT_EQ(y[0], Complex(2, -2)) << "an assigned product is the caller's own";
}

TEST(DenseProduct, SizeMismatchGivesZeroNotAnEarlierProduct)
{
    CCMatrix m;
    m.SetSize(3);
    // Row i of the product with (1, 1, 1) is 3(i+1) + 3i·i in real and imaginary parts, never
    // zero, so values left in a temporary cannot be mistaken for a cleared result.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[i][j] = Complex(i + 1, j);
    const CCVector x = MakeVector({1, 1, 1});
    // Products left unassigned fill every pooled temporary with values.
    for (int k = 0; k < 16; ++k) (void)(m * x);

    CRecordingMessageBox box;
    // Four values against three columns, for the complex and the real operand in turn.
    CCVector wrong(4);
    CVector wrongReal(4);
    const CCVector y = m * wrong;
    const CCVector yReal = m * wrongReal;
    ASSERT_EQ(box.messages.size(), 2u);
    EXPECT_EQ(box.messages[0].text, "Size mismatch in CMatrix * CCVector operator");
    EXPECT_EQ(box.messages[1].text, "Size mismatch in CMatrix * CCVector operator");
    for (int i = 0; i < y.nCount; ++i) {
        EXPECT_EQ(y[i], Complex());
        EXPECT_EQ(yReal[i], Complex());
    }
}

// ---------------------------------------------------------------------------------------------------------
// Storage

TEST(DenseStorage, RealResizeKeepsContents)
{
    CMatrix m;
    m.Resize(2);
    m[0][0] = 1;
    m[0][1] = 2;
    m[1][0] = 3;
    m[1][1] = 4;
    m.Resize(3);
    EXPECT_EQ(m.nRows, 3);
    EXPECT_EQ(m.nCols, 3);
    const double expected[3][3] = {{1, 2, 0}, {3, 4, 0}, {0, 0, 0}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(m[i][j], expected[i][j]);
    m[2][2] = 9;
    // Shrinking only lowers the counts and keeps the allocation. That is why the 9 at [2][2] is
    // back once the size returns to 3.
    double** storage = m.pEntries;
    m.Resize(2);
    EXPECT_EQ(m.nRows, 2);
    EXPECT_EQ(m.nAllocRows, 3);
    EXPECT_EQ(m.pEntries, storage);
    m.Resize(3);
    EXPECT_EQ(m[2][2], 9) << "storage large enough: nothing reallocated";
    m.Free();
    EXPECT_EQ(m.nRows, 0);
    EXPECT_EQ(m.nAllocRows, 0);
    EXPECT_EQ(m.pEntries, nullptr);
}

TEST(DenseStorage, SetSizeAndResizeDropContents)
{
    CCMatrix m = MakeMatrix({{1, 2}, {3, 4}});
    // Set by hand: neither SetSize nor Free touches this list, so it outlives the entries it
    // described.
    m.vSingularRows = {1};
    m.SetSize(3);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(m[i][j], Complex());
    m.Free();
    EXPECT_EQ(m.pEntries, nullptr);
    EXPECT_EQ(m.nRows, 0);
    EXPECT_EQ(m.vSingularRows, std::vector<int>{1}) << "kept by Free";

    CCVector v = MakeVector({1, 2});
    v.Resize(3);
    EXPECT_EQ(v.nCount, 3);
    EXPECT_EQ(v[0], Complex());
    CVector r(2);
    r[0] = 5;
    // Even an unchanged size clears a vector, unlike CMatrix::Resize, which keeps its entries.
    r.Resize(2);
    EXPECT_EQ(r[0], 0.0);
}

TEST(DenseStorage, CopiesAreDeep)
{
    CCMatrix a = MakeMatrix({{4, 1}, {1, 3}});
    ASSERT_EQ(a.Factor(), 1);
    CCMatrix b = a;
    b[0][0] = 99;
    b.pPivots[0] = 5;
    EXPECT_NE(a[0][0], Complex(99));
    EXPECT_NE(a.pPivots[0], 5);
    CCVector rhs = MakeVector({1, 2});
    CCMatrix c;
    c = a;
    // The system is 4x + y = 1, x + 3y = 2 with determinant 11, so x = 1/11 and y = 7/11. Solving
    // through c shows that assignment carries the pivots along with the factors, and that the
    // edits to b did not reach a.
    ASSERT_EQ(c.Substitute(rhs), 1);
    EXPECT_NEAR(rhs[0].real(), 1.0 / 11, 1e-15);
    EXPECT_NEAR(rhs[1].real(), 7.0 / 11, 1e-15);

    CMatrix r;
    r.Resize(2);
    r[1][1] = 7;
    CMatrix s = r;
    s[1][1] = 8;
    EXPECT_EQ(r[1][1], 7);
    CMatrix moved = std::move(s);
    EXPECT_EQ(moved[1][1], 8);
    // The source gives up its pointer, so the two objects cannot free the same storage.
    EXPECT_EQ(s.pEntries, nullptr);

    CVector v(2);
    v[0] = 1;
    CVector w = v;
    w[0] = 2;
    EXPECT_EQ(v[0], 1);
}

// The factorisation exchanges rows through the row table: a copy must take the rows in the table's order,
// not in the order they are stored in, or its factors solve another system.
TEST(DenseStorage, CopiesOfFactorsKeepTheExchangedRows)
{
    CCMatrix a = MakeMatrix({{1, 2}, {3, 4}});
    ASSERT_EQ(a.Factor(), 1);
    ASSERT_EQ(a.pPivots[0], 1) << "the rows were exchanged";
    const CCMatrix copied(a);
    CCMatrix assigned;
    // Assigned from the copy, not from a, so the row order has to survive two copies in
    // succession.
    assigned = copied;
    const CCMatrix* const copies[] = {&copied, &assigned};
    for (const CCMatrix* m : copies) {
        CCVector b = MakeVector({5, 11});
        ASSERT_EQ(m->Substitute(b), 1);
        EXPECT_NEAR(std::abs(b[0] - Complex(1)), 0, 1e-14);
        EXPECT_NEAR(std::abs(b[1] - Complex(2)), 0, 1e-14);
    }
}

// A matrix or vector moved from holds no storage; resizing it makes fresh storage, whatever sizes it kept.
TEST(DenseStorage, MovedFromObjectsCanBeResized)
{
    CMatrix r;
    r.Resize(3);
    CMatrix taken = std::move(r);
    // Smaller than the 3 rows held before the move. If the kept sizes alone decided, the storage
    // would seem large enough and the write below would go through a null table.
    r.Resize(2);
    r[1][1] = 4;
    EXPECT_EQ(r[1][1], 4);
    EXPECT_EQ(r[0][0], 0);

    CCMatrix c = MakeMatrix({{2, 0}, {0, 2}});
    CCMatrix cTaken = std::move(c);
    EXPECT_EQ(c.Factor(), 0) << "no storage to factor";
    c.SetSize(1);
    c[0][0] = 2;
    EXPECT_EQ(c.Factor(), 1);

    CCVector v = MakeVector({1, 2});
    CCVector vTaken = std::move(v);
    EXPECT_EQ(vTaken[1], Complex(2));
    v.Resize(1);
    EXPECT_EQ(v[0], Complex());
}
