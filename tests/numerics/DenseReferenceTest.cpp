// Solutions and inverses of the dense complex matrices against Eigen on the same matrices. Eigen pivots
// without row scaling, so only results are compared, never the factors.
#include "DenseFilamentMatrix.h"
#include "numerics/Matrix.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>
#include <Eigen/Dense>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

using Complex = std::complex<double>;

namespace {

enum class Shape { General, Symmetric, DiagonallyStrong, SymmetricDiagonallyStrong };

// The same n, shape and seed give the same matrix on each run. The numbers may differ between
// standard libraries, which does no harm, as the expected results are computed from the same
// matrix.
Eigen::MatrixXcd RandomMatrix(int n, Shape shape, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    Eigen::MatrixXcd a(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) a(i, j) = Complex(u(rng), u(rng));
    // The plain transpose, without conjugation: the result is complex symmetric, not Hermitian.
    // eval() builds the sum in a temporary first, because a stands on both sides and would
    // otherwise be overwritten while still being read.
    if (shape == Shape::Symmetric || shape == Shape::SymmetricDiagonallyStrong) a = (0.5 * (a + a.transpose())).eval();
    // Adds a diagonal term of modulus about 1.12 n, while the random entries have a modulus of at
    // most sqrt(2), so the pivots stay large without row exchanges.
    if (shape == Shape::DiagonallyStrong || shape == Shape::SymmetricDiagonallyStrong)
        for (int i = 0; i < n; ++i) a(i, i) += Complex(n, 0.5 * n);
    return a;
}

// Takes the size from the rows alone, so a has to be square.
CCMatrix ToCCMatrix(const Eigen::MatrixXcd& a)
{
    CCMatrix m;
    m.SetSize(static_cast<int>(a.rows()));
    for (int i = 0; i < a.rows(); ++i)
        for (int j = 0; j < a.cols(); ++j) m[i][j] = a(i, j);
    return m;
}

// Largest error of an entry over the largest modulus expected: one scale for the whole matrix, so
// tiny entries are not held to their own size. The expected matrix must not be all zero.
double RelativeDifference(const CCMatrix& m, const Eigen::MatrixXcd& expected)
{
    double diff = 0.0;
    for (int i = 0; i < expected.rows(); ++i)
        for (int j = 0; j < expected.cols(); ++j) diff = std::max(diff, std::abs(m[i][j] - expected(i, j)));
    return diff / expected.cwiseAbs().maxCoeff();
}

double RelativeDifference(const CCVector& v, const Eigen::VectorXcd& expected)
{
    double diff = 0.0;
    for (int i = 0; i < expected.size(); ++i) diff = std::max(diff, std::abs(v[i] - expected(i)));
    return diff / expected.cwiseAbs().maxCoeff();
}

// Right sides with their first half zero, so that the substitution's skipping of leading zeros is exercised
// together with the row exchanges.
Eigen::VectorXcd RightSide(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    // With n = 7 the entries 0 to 2 stay zero. With n = 1 the half rounds down to 0, so the single
    // entry is random and the solution is not trivially zero.
    Eigen::VectorXcd b = Eigen::VectorXcd::Zero(n);
    for (int i = n / 2; i < n; ++i) b(i) = Complex(u(rng), u(rng));
    return b;
}

CCVector ToCCVector(const Eigen::VectorXcd& b)
{
    CCVector v(static_cast<int>(b.size()));
    for (int i = 0; i < b.size(); ++i) v[i] = b(i);
    return v;
}

}  // namespace

struct SolveCase {
    int n;
    Shape shape;
};

class DenseSolveAgainstEigen : public ::testing::TestWithParam<SolveCase> {};

TEST_P(DenseSolveAgainstEigen, FactorAndSubstitute)
{
    const SolveCase& c = GetParam();
    // Separate seeds for matrix and right side, both shifted by n, so that the cases do not share
    // their random numbers.
    const Eigen::MatrixXcd a = RandomMatrix(c.n, c.shape, 100 + c.n);
    const Eigen::VectorXcd b = RightSide(c.n, 200 + c.n);
    const Eigen::VectorXcd expected = a.partialPivLu().solve(b);

    CRecordingMessageBox box;
    // A copy, as Factor overwrites the entries with the factors.
    CCMatrix m = ToCCMatrix(a);
    ASSERT_EQ(m.Factor(), 1);
    EXPECT_TRUE(m.vSingularRows.empty());
    CCVector x = ToCCVector(b);
    ASSERT_EQ(m.Substitute(x), 1);
    EXPECT_LT(RelativeDifference(x, expected), 1e-10);
    EXPECT_TRUE(box.messages.empty());
}

// The symmetric case can do without a strengthened diagonal, because Factor exchanges rows where a
// pivot is poor.
INSTANTIATE_TEST_SUITE_P(Random, DenseSolveAgainstEigen,
                         ::testing::Values(SolveCase{1, Shape::General}, SolveCase{7, Shape::General},
                                           SolveCase{64, Shape::General}, SolveCase{200, Shape::General},
                                           SolveCase{50, Shape::Symmetric}));

class DenseInverseAgainstEigen : public ::testing::TestWithParam<SolveCase> {};

TEST_P(DenseInverseAgainstEigen, FastInvert)
{
    // Inversion does not pivot: only matrices whose diagonal carries them.
    const SolveCase& c = GetParam();
    const Eigen::MatrixXcd a = RandomMatrix(c.n, c.shape, 300 + c.n);
    CCMatrix m = ToCCMatrix(a);
    // Any other value would mean a refusal or replaced pivots, and the comparison below would be
    // with the inverse of a different matrix.
    ASSERT_EQ(m.FastInvert(), 0);
    EXPECT_LT(RelativeDifference(m, a.inverse()), 1e-10);
}

INSTANTIATE_TEST_SUITE_P(Random, DenseInverseAgainstEigen,
                         ::testing::Values(SolveCase{2, Shape::SymmetricDiagonallyStrong},
                                           SolveCase{30, Shape::SymmetricDiagonallyStrong},
                                           SolveCase{31, Shape::DiagonallyStrong},
                                           SolveCase{150, Shape::DiagonallyStrong}, SolveCase{40, Shape::Symmetric}));

TEST(DenseFilamentMatrix, InverseSolutionAndProductAgreeWithEigen)
{
    const int n = 700;
    const Eigen::MatrixXcd z = FilamentImpedance(n);
    // Factored once and used for the three comparisons below.
    const Eigen::PartialPivLU<Eigen::MatrixXcd> reference(z);

    CCMatrix inverse = ToCCMatrix(z);
    ASSERT_EQ(inverse.FastInvert(), 0);
    // Every 37th column of the inverse, spread over the whole matrix.
    std::vector<int> columns;
    // Takes columns 0, 37, ..., 666. The last one, 699, is no multiple of 37 and is added
    // separately, which makes 20 distinct columns.
    for (int j = 0; j < n; j += 37) columns.push_back(j);
    columns.push_back(n - 1);
    Eigen::MatrixXcd unit = Eigen::MatrixXcd::Zero(n, static_cast<int>(columns.size()));
    // Column c of the right side is the unit vector for row columns[c], so solving for it yields
    // that column of the inverse without forming the whole reference inverse.
    for (size_t c = 0; c < columns.size(); ++c) unit(columns[c], static_cast<int>(c)) = 1.0;
    const Eigen::MatrixXcd expectedColumns = reference.solve(unit);
    double diff = 0.0;
    for (size_t c = 0; c < columns.size(); ++c)
        for (int i = 0; i < n; ++i)
            diff = std::max(diff, std::abs(inverse[i][columns[c]] - expectedColumns(i, static_cast<int>(c))));
    EXPECT_LT(diff / expectedColumns.cwiseAbs().maxCoeff(), 1e-10);

    // The filament currents for a common voltage drop: the admittance times a vector, that is Z solved for it.
    const Eigen::VectorXcd u = Eigen::VectorXcd::Constant(n, Complex(1.0, 0.2));
    CCVector current;
    // The product sums over whole rows of the inverse, so it also covers the columns that the
    // sample above leaves out.
    current = inverse * ToCCVector(u);
    EXPECT_LT(RelativeDifference(current, reference.solve(u)), 1e-10);

    const Eigen::VectorXcd b = RightSide(n, 5);
    // Built from z again, because FastInvert has replaced the entries of the first copy.
    CCMatrix lu = ToCCMatrix(z);
    ASSERT_EQ(lu.Factor(), 1);
    CCVector x = ToCCVector(b);
    ASSERT_EQ(lu.Substitute(x), 1);
    EXPECT_LT(RelativeDifference(x, reference.solve(b)), 1e-10);
}
