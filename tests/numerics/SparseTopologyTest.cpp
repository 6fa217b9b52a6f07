// DrawTopology: byte-exact pictures of small patterns in a plain buffer.
#include "SparseTestSystem.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <limits>
#include <vector>

namespace {

using Bgr = std::array<int, 3>;

// A top-down BGR buffer without row padding, so the stride is exactly width times bytes per pixel.
// Every byte starts at 7, which lets a test tell pixels that were drawn from pixels left alone.
// The bitmap holds a pointer into this object's own bytes: a copied Picture would still draw into
// the buffer of its source.
struct Picture {
    int width, height, bpp;
    std::vector<unsigned char> bytes;
    SpatrixBitmap bitmap;
    Picture(int w, int h, int bits) : width(w), height(h), bpp(bits / 8), bytes(size_t(w) * h * (bits / 8), 7)
    {
        bitmap = {w, h, w * bpp, bits, bytes.data()};
    }
    Bgr At(int x, int y) const
    {
        const unsigned char* p = &bytes[size_t(y) * width * bpp + x * bpp];
        return {p[0], p[1], p[2]};
    }
};

// Compares every pixel with the colour of the cell (row, column) it falls in at cell pixels per cell;
// outside the matrix (row or column >= n) the grey border.
void ExpectCells(const Picture& pic, int cell, int n, const std::function<Bgr(int, int)>& colour)
{
    // Counts every mismatch but reports only the first three, so a picture that is wrong
    // throughout doesn't flood the log.
    int wrong = 0;
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x) {
            // Integer division maps a pixel to its cell: with 5 pixels per cell and n = 8, x = 39
            // falls in column 7 and x = 40 in column 8, which is already border.
            const int r = y / cell, c = x / cell;
            const Bgr want = r < n && c < n ? colour(r, c) : Bgr{192, 192, 192};
            if (pic.At(x, y) != want && ++wrong <= 3)
                ADD_FAILURE() << "pixel " << x << "," << y << " (cell " << r << "," << c << ")";
            // In 32-bit pictures the fourth byte must be 192 in every pixel, inside the matrix as
            // well as in the border.
            if (pic.bpp == 4 && pic.bytes[size_t(y) * pic.width * 4 + x * 4 + 3] != 192 && ++wrong <= 3)
                ADD_FAILURE() << "fourth byte of pixel " << x << "," << y;
        }
    EXPECT_EQ(wrong, 0);
}

bool Tri(int r, int c) { return r - c <= 1 && c - r <= 1; }

TEST(SparseTopology, TridiagonalPatternAsBlocks)
{
    SparseTestSystem s(Tridiagonal(8));
    ASSERT_EQ(s.Create(), 1);
    // Colours are given in the order blue, green, red.
    const Bgr entry{0, 127, 127}, black{0, 0, 0};
    {
        SCOPED_TRACE("zoom 1: 10 x 10 blocks");
        Picture pic(80, 80, 24);
        EXPECT_EQ(DrawTopology(pic.bitmap, 0, false, false, false, -1, s.matrix, 1.0, 0), 1);
        ExpectCells(pic, 10, 8, [&](int r, int c) { return Tri(r, c) ? entry : black; });
        // Counts again at the block centres, independently of the loop above: 8 diagonal entries
        // plus 2 * 7 beside them make 22.
        int blocks = 0;
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c) blocks += pic.At(c * 10 + 5, r * 10 + 5) == entry;
        EXPECT_EQ(blocks, 22);
    }
    {
        SCOPED_TRACE("zoom 2: the top-left quarter, 20 px per entry");
        Picture pic(80, 80, 24);
        // At 20 pixels per entry 80 pixels hold 4 rows and columns, so the expected matrix is cut
        // to 4 and no border shows.
        DrawTopology(pic.bitmap, 0, false, false, false, -1, s.matrix, 2.0, 0);
        ExpectCells(pic, 20, 4, [&](int r, int c) { return Tri(r, c) ? entry : black; });
    }
    {
        SCOPED_TRACE("smaller than the picture, white, 32 bits: grey border");
        Picture pic(80, 80, 32);
        // Zoom 0.5 gives 5 pixels per entry: the 8 x 8 matrix fills 40 x 40 pixels and the rest of
        // the picture must be grey.
        DrawTopology(pic.bitmap, 0, true, false, false, -1, s.matrix, 0.5, 0);
        ExpectCells(pic, 5, 8, [&](int r, int c) { return Tri(r, c) ? Bgr{255, 127, 127} : Bgr{255, 255, 255}; });
    }
    {
        SCOPED_TRACE("highlighted row 3");
        Picture pic(80, 80, 24);
        DrawTopology(pic.bitmap, 0, false, false, false, 3, s.matrix, 1.0, 0);
        // The highlight also recolours the empty cells of row 3, so the whole row stands out and
        // not just its entries.
        ExpectCells(pic, 10, 8, [&](int r, int c) {
            if (r == 3) return Tri(r, c) ? Bgr{64, 255, 255} : Bgr{64, 64, 0};
            return Tri(r, c) ? entry : black;
        });
    }
}

TEST(SparseTopology, FactorsZerosAndNumbering)
{
    // Arrow plus explicit zeros at (1, 2) and (2, 1); minimum degree stores the hub last.
    SparseTestSystem s(Arrow(4), 2, 0);
    // The zeros must be added before Create, which stores the addresses of the entries; growing
    // the vector later could move them and leave those pointers dangling.
    s.entries.emplace_back(1, 2, 0.0);
    s.entries.emplace_back(2, 1, 0.0);
    ASSERT_EQ(s.Create(), 1);
    ASSERT_EQ(s.matrix.SpatrixFactor(), 1);
    // The pictures below assume the hub in stored row 3 and no fill-in, so a different ordering
    // stops the test here instead of showing up as wrong pixels.
    ASSERT_EQ(s.matrix.RowOldToNew(0), 3);
    ASSERT_EQ(s.matrix.nFillIns, 0);
    auto zero = [](int r, int c) { return (r == 1 && c == 2) || (r == 2 && c == 1); };
    const Bgr black{0, 0, 0};
    {
        SCOPED_TRACE("entry numbering, input only");
        Picture pic(40, 40, 24);
        DrawTopology(pic.bitmap, 0, false, false, false, -1, s.matrix, 1.0, 0);
        ExpectCells(pic, 10, 4, [&](int r, int c) {
            if (zero(r, c)) return Bgr{0, 63, 63};
            return r == 0 || c == 0 || r == c ? Bgr{0, 127, 127} : black;
        });
    }
    {
        SCOPED_TRACE("stored numbering with factors, zero factors at half intensity");
        Picture pic(40, 40, 24);
        // With the hub eliminated last, nothing updates the pair (1, 2) and (2, 1), and its
        // factors stay zero. The same test function serves both numberings because the pair
        // occupies stored rows 1 and 2 as well.
        DrawTopology(pic.bitmap, 0, false, true, true, -1, s.matrix, 1.0, 0);
        ExpectCells(pic, 10, 4, [&](int r, int c) {
            if (zero(r, c)) return Bgr{63, 63, 63};
            return r == 3 || c == 3 || r == c ? Bgr{127, 127, 127} : black;
        });
    }
    {
        SCOPED_TRACE("fill-ins of the unordered arrow");
        SparseTestSystem u(Arrow(4), 0, 0);
        ASSERT_EQ(u.Create(), 1);
        ASSERT_EQ(u.matrix.SpatrixFactor(), 1);
        Picture pic(40, 40, 24);
        DrawTopology(pic.bitmap, 0, false, true, false, -1, u.matrix, 1.0, 0);
        // Here the hub is eliminated first, which gives each empty pair the value 0 - 1 * 1 / 4 =
        // -0.25. All six empty positions therefore become fill-ins, drawn in a colour of their
        // own.
        ExpectCells(pic, 10, 4, [&](int r, int c) {
            return r == 0 || c == 0 || r == c ? Bgr{127, 127, 127} : Bgr{127, 127, 0};
        });
    }
}

TEST(SparseTopology, EmptyMatrixAndFarOffsetsAreHarmless)
{
    std::vector<CSpatrixEntry*> none;
    CSpatrix empty;
    ASSERT_EQ(empty.SpatrixCreate(0, none), 1);
    Picture pic(16, 16, 24);
    EXPECT_EQ(DrawTopology(pic.bitmap, 0, false, false, false, -1, empty, 1.0, 0), 1);
    // An empty matrix reports success yet draws nothing, not even the border: all bytes keep their
    // initial 7.
    EXPECT_EQ(pic.bytes, std::vector<unsigned char>(16 * 16 * 3, 7));

    SparseTestSystem s(Tridiagonal(4));
    ASSERT_EQ(s.Create(), 1);
    // Numbers of this size are far outside the range of int, where a plain conversion from double
    // is undefined behaviour in C++.
    EXPECT_EQ(DrawTopology(pic.bitmap, -1e300, false, false, false, -1, s.matrix, 1e300, 1e300), 1);
    EXPECT_EQ(DrawTopology(pic.bitmap, 5e3, false, false, false, -1, s.matrix, 1.0, -5e3), 1);
    // With n = 0 every pixel is expected in the border grey, and the colour function is never
    // called.
    ExpectCells(pic, 16, 0, [](int, int) { return Bgr{}; });  // nothing of the matrix visible
}

TEST(SparseTopology, CoordinatesWithoutAValueAreHarmless)
{
    // An infinite zoom puts row 0 at 0 * inf, which has no value: entry (0, 0) then covers the whole
    // picture. A NaN zoom or offset shows nothing of the matrix.
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        // Listed as row offset, zoom, column offset, the order in which DrawTopology takes them.
        double oy, zoom, ox;
        bool firstEntryEverywhere;
    };
    const Case cases[] = {{"infinite zoom", 0, inf, 0, true},
                          {"NaN zoom", 0, nan, 0, false},
                          {"NaN row offset", nan, 1, 0, false},
                          {"NaN column offset", 0, 1, nan, false},
                          {"infinite offsets", -inf, 1, inf, false}};
    SparseTestSystem s(Tridiagonal(4));
    ASSERT_EQ(s.Create(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture pic(16, 16, 24);
        EXPECT_EQ(DrawTopology(pic.bitmap, c.oy, false, false, false, -1, s.matrix, c.zoom, c.ox), 1);
        // One cell of 16 pixels spans the whole picture, so n = 1 expects the entry colour
        // everywhere and n = 0 the grey border everywhere.
        ExpectCells(pic, 16, c.firstEntryEverywhere ? 1 : 0, [](int, int) { return Bgr{0, 127, 127}; });
    }
}

}  // namespace
