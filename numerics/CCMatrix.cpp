#include "CCMatrix.h"

#include "platform/MessageBox.h"

#include <algorithm>
#include <cmath>
#include <utility>

using Complex = std::complex<double>;

namespace {

// The inner loops work on the real and imaginary parts directly: plain complex products would carry the
// library's NaN recovery into every element.
inline const double* Parts(const Complex* z) { return reinterpret_cast<const double*>(z); }
inline double* Parts(Complex* z) { return reinterpret_cast<double*>(z); }

// y[k] -= s * x[k] for k < len.
inline void SubtractScaled(Complex* y, Complex s, const Complex* x, int len)
{
    double* yd = Parts(y);
    const double* xd = Parts(x);
    const double sr = s.real();
    const double si = s.imag();
    for (int k = 0; k < len; ++k) {
        const double xr = xd[2 * k];
        const double xi = xd[2 * k + 1];
        yd[2 * k] -= sr * xr - si * xi;
        yd[2 * k + 1] -= sr * xi + si * xr;
    }
}

// Sum of x[k] * y[k] for k < len.
inline Complex Dot(const Complex* x, const Complex* y, int len)
{
    const double* xd = Parts(x);
    const double* yd = Parts(y);
    double re = 0.0;
    double im = 0.0;
    for (int k = 0; k < len; ++k) {
        re += xd[2 * k] * yd[2 * k] - xd[2 * k + 1] * yd[2 * k + 1];
        im += xd[2 * k] * yd[2 * k + 1] + xd[2 * k + 1] * yd[2 * k];
    }
    return {re, im};
}

inline void Scale(Complex* y, Complex s, int len)
{
    double* yd = Parts(y);
    const double sr = s.real();
    const double si = s.imag();
    for (int k = 0; k < len; ++k) {
        const double r = yd[2 * k];
        const double i = yd[2 * k + 1];
        yd[2 * k] = sr * r - si * i;
        yd[2 * k + 1] = sr * i + si * r;
    }
}

inline double Magnitude(Complex z) { return std::hypot(z.real(), z.imag()); }

// 1/z without the library's scaling and NaN recovery; z is a pivot, never 0.
inline Complex Reciprocal(Complex z)
{
    const double d = z.real() * z.real() + z.imag() * z.imag();
    if (d == 0.0 || !std::isfinite(d)) return Complex(1.0) / z;  // extreme magnitudes: let the library scale
    return {z.real() / d, -z.imag() / d};
}

constexpr double kRelativePivotBound = 1e-10;
constexpr double kNoPivotBound = 1e-12;

}  // namespace

ComplexRows AllocComplexSquare(int n)
{
    if (n <= 0) return nullptr;
    ComplexRows rows = new Complex*[n];
    for (int i = 0; i < n; ++i) rows[i] = new Complex[n]();
    return rows;
}

void FreeComplexSquare(ComplexRows rows, int n)
{
    if (!rows) return;
    for (int i = 0; i < n; ++i) delete[] rows[i];
    delete[] rows;
}

double LUDecomposeComplex(ComplexRows a, int n, int* index, std::vector<int>& singular, int bUnitZeroRows)
{
    singular.clear();
    double d = 1.0;
    std::vector<double> scale(n);
    for (int i = 0; i < n; ++i) {
        double m = 0.0;
        for (int j = 0; j < n; ++j) m = std::max(m, Magnitude(a[i][j]));
        if (m != 0.0) {
            scale[i] = 1.0 / m;
        } else if (!bUnitZeroRows) {
            singular.push_back(i);
            return 0.0;
        } else {
            a[i][i] = 1.0;
            scale[i] = 1.0;
        }
    }

    // Right-looking elimination: the same pivots and factors as Crout's column order, with every update
    // running along contiguous rows. Exchanging rows exchanges their pointers.
    for (int j = 0; j < n; ++j) {
        int imax = j;  // stays when every candidate is NaN
        double best = 0.0;
        for (int i = j; i < n; ++i) {
            const double candidate = Magnitude(a[i][j]) * scale[i];
            if (candidate >= best) {
                best = candidate;
                imax = i;
            }
        }
        if (imax != j) {
            std::swap(a[imax], a[j]);
            std::swap(scale[imax], scale[j]);
            d = -d;
        }
        index[j] = imax;
        // Relative to the row's own size, so that a well-scaled row of small entries is not taken as singular.
        if (!(Magnitude(a[j][j]) * scale[j] >= kRelativePivotBound)) {
            a[j][j] = kRelativePivotBound / scale[j];
            singular.push_back(j);
        }
        if (j == n - 1) break;
        const Complex inv = Reciprocal(a[j][j]);
        const Complex* pivotRow = a[j] + j + 1;
        const int len = n - j - 1;
        for (int i = j + 1; i < n; ++i) {
            const Complex l = a[i][j] * inv;
            a[i][j] = l;
            if (l != 0.0) SubtractScaled(a[i] + j + 1, l, pivotRow, len);
        }
    }
    return d;
}

void LUSubstituteComplex(const Complex* const* a, int n, const int* index, Complex* b)
{
    int ii = -1;  // the first row with a non-zero right side: leading zeros cost nothing
    for (int i = 0; i < n; ++i) {
        const int ip = index[i];
        Complex s = b[ip];
        b[ip] = b[i];
        if (ii >= 0)
            s -= Dot(a[i] + ii, b + ii, i - ii);
        else if (s != 0.0)
            ii = i;
        b[i] = s;
    }
    for (int i = n - 1; i >= 0; --i) {
        const Complex s = b[i] - Dot(a[i] + i + 1, b + i + 1, n - i - 1);
        b[i] = s * Reciprocal(a[i][i]);
    }
}

int DecomposeComplexNoPivot(ComplexRows a, int n)
{
    int count = 0;
    for (int k = 0; k < n; ++k) {
        // A NaN pivot counts as replaced too, so that a matrix of undefined entries is not passed as inverted.
        if (!(Magnitude(a[k][k]) >= kNoPivotBound)) {
            a[k][k] = 1.0;
            ++count;
        }
        if (k == n - 1) break;
        const int len = n - k - 1;
        Scale(a[k] + k + 1, Reciprocal(a[k][k]), len);
        const Complex* pivotRow = a[k] + k + 1;
        for (int i = k + 1; i < n; ++i) {
            const Complex l = a[i][k];
            if (l != 0.0) SubtractScaled(a[i] + k + 1, l, pivotRow, len);
        }
    }
    return count;
}

// ---------------------------------------------------------------------------------------------------------

void CCMatrix::SetSize(int n)
{
    Free();
    n = std::max(0, n);
    nRows = nCols = nAllocRows = nAllocCols = n;
    pEntries = OwnedRows<Complex>(n);
}

void CCMatrix::Free()
{
    pEntries = OwnedRows<Complex>();
    pPivots = OwnedArray<int>();
    nRows = nCols = nPivots = nAllocRows = nAllocCols = 0;
}

int CCMatrix::Factor()
{
    if (!pEntries || nRows != nCols) return 0;
    const int n = nRows;
    pPivots = OwnedArray<int>(n);
    nPivots = n;
    const double d = LUDecomposeComplex(pEntries, n, pPivots, vSingularRows, bUnitZeroRows);
    // A replaced pivot leaves factors whose solution is meaningless: that is a failure too.
    if (d == 0.0 || !vSingularRows.empty()) {
        pPivots = OwnedArray<int>();
        nPivots = 0;
        return 0;
    }
    return 1;
}

int CCMatrix::Substitute(CCVector& b) const
{
    if (!pEntries) {
        AfxMessageBox("NULL entry pointer in CMatrix::Substitute()", MB_OK);
        return 0;
    }
    if (!pPivots) {
        AfxMessageBox("NULL index pointer in CMatrix::Substitute()", MB_OK);
        return 0;
    }
    if (nRows != nCols) {
        AfxMessageBox("Non square matrix in CMatrix::Substitute()", MB_OK);
        return 0;
    }
    if (b.nCount < nRows || nPivots != nRows) {
        AfxMessageBox("Inconsistent matrix-vector-index dimensions CCMatrix::Substitute()", MB_OK);
        return 0;
    }
    LUSubstituteComplex(pEntries, nRows, pPivots, b.pElements);
    return 1;
}

int CCMatrix::FastInvert()
{
    if (!pEntries) {
        AfxMessageBox("NULL entry pointer in CCMatrix::FastInvert()", MB_OK);
        return -1;
    }
    if (nRows != nCols) {
        AfxMessageBox("Non square matrix in CCMatrix::FastInvert()", MB_OK);
        return -1;
    }
    const int n = nRows;
    ComplexRows a = pEntries;
    const int count = DecomposeComplexNoPivot(a, n);

    // With A = L U (U unit upper): Y = inverse of L row by row, then X = inverse of U times Y from the last
    // row up, in place. Row r of X is row r of the inverse.
    OwnedRows<Complex> inverse(n);
    ComplexRows x = inverse;
    for (int r = 0; r < n; ++r) {
        Complex* xr = x[r];
        xr[r] = 1.0;
        for (int k = 0; k < r; ++k) {
            const Complex l = a[r][k];
            if (l != 0.0) SubtractScaled(xr, l, x[k], k + 1);
        }
        Scale(xr, Reciprocal(a[r][r]), r + 1);
    }
    for (int r = n - 2; r >= 0; --r) {
        Complex* xr = x[r];
        for (int k = r + 1; k < n; ++k) {
            const Complex u = a[r][k];
            if (u != 0.0) SubtractScaled(xr, u, x[k], n);
        }
    }
    pEntries = std::move(inverse);
    nAllocRows = nAllocCols = n;
    return count;
}

namespace {

// The temporary that a product fills; when the vector does not match, it is all zero, after the message.
CCVector& ProductTemporary(int rows, bool matches)
{
    CCVector& t = GetTempCCVector(rows);
    if (!matches) {
        for (int i = 0; i < t.nCount; ++i) t[i] = Complex();
        AfxMessageBox("Size mismatch in CMatrix * CCVector operator", MB_OK);
    }
    return t;
}

}  // namespace

CCVector& CCMatrix::operator*(const CVector& x) const
{
    CCVector& t = ProductTemporary(nRows, nCols == x.nCount);
    if (nCols != x.nCount) return t;
    for (int i = 0; i < nRows; ++i) {
        const Complex* row = pEntries[i];
        Complex s = 0.0;
        for (int j = 0; j < nCols; ++j) s += row[j] * x.pElements[j];
        t.pElements[i] = s;
    }
    return t;
}

CCVector& CCMatrix::operator*(const CCVector& x) const
{
    CCVector& t = ProductTemporary(nRows, nCols == x.nCount);
    if (nCols != x.nCount) return t;
    for (int i = 0; i < nRows; ++i) t.pElements[i] = Dot(pEntries[i], x.pElements, nCols);
    return t;
}
