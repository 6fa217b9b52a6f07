// Gouraud-shaded triangles of the drawing layer: pixels by pixel centre with the colours' high bytes, no
// gap along a shared side, the record kept for tests, refused input, and the printed page as an image at
// the printer's resolution.
#include "FormsTestSupport.h"
#include "platform/qt/App.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

namespace {
TRIVERTEX V(int x, int y, int r, int g, int b)
{
    TRIVERTEX v;
    v.x = x;
    v.y = y;
    v.Red = static_cast<COLOR16>(r);
    v.Green = static_cast<COLOR16>(g);
    v.Blue = static_cast<COLOR16>(b);
    return v;
}
int Channel(COLORREF c, int ch) { return ch == 0 ? GetRValue(c) : ch == 1 ? GetGValue(c) : GetBValue(c); }
}  // namespace

TEST(GradientFill, PixelsTakeTheInterpolatedColourByTheirCentre)
{
    CDC dc;
    dc.CreateRecording(60, 60);
    // Red, green and blue corners at full scale; a second, uniform triangle shows the high-byte rule.
    const TRIVERTEX v[] = {V(0, 0, 65280, 0, 0),   V(48, 0, 0, 65280, 0),  V(0, 48, 0, 0, 65280),
                           V(50, 50, 65000, 0, 0), V(59, 50, 65000, 0, 0), V(50, 59, 65000, 0, 0)};
    const GRADIENT_TRIANGLE t[] = {{0, 1, 2}, {3, 5, 4}};  // either orientation
    ASSERT_TRUE(dc.GradientFill(v, 6, t, 2, GRADIENT_FILL_TRIANGLE));
    const CImage& img = *dc.GetImage();
    struct Case {
        int x, y;
        int rgb[3];
        int tolerance;
    };
    const Case cases[] = {
        // weights of the pixel centre (x + 0.5, y + 0.5) times 65280, high byte
        {0, 0, {249, 2, 2}, 1},     // next to the red corner
        {46, 0, {5, 247, 2}, 1},    // next to the green corner
        {0, 46, {5, 2, 247}, 1},    // next to the blue corner
        {15, 15, {90, 82, 82}, 1},  // near the centroid
        {51, 51, {253, 0, 0}, 0},   // 65000 gives 253
    };
    for (const Case& c : cases)
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_NEAR(Channel(img.GetPixel(c.x, c.y), ch), c.rgb[ch], c.tolerance) << c.x << "," << c.y << " " << ch;
    EXPECT_EQ(img.GetPixel(30, 30), 0xFFFFFFu);  // beyond the hypotenuse
    EXPECT_EQ(img.GetPixel(59, 59), 0xFFFFFFu);
}

TEST(GradientFill, TwoTrianglesSharingASideLeaveNoGap)
{
    CDC dc;
    dc.CreateRecording(30, 30);
    const TRIVERTEX v[] = {V(0, 0, 0, 0, 0), V(20, 0, 0, 0, 0), V(20, 20, 0, 0, 0), V(0, 20, 0, 0, 0)};
    const GRADIENT_TRIANGLE t[] = {{0, 1, 2}, {0, 2, 3}};
    ASSERT_TRUE(dc.GradientFill(v, 4, t, 2, GRADIENT_FILL_TRIANGLE));
    const CImage& img = *dc.GetImage();
    int white = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) white += img.GetPixel(x, y) != 0;
    EXPECT_EQ(white, 0);
    EXPECT_EQ(img.GetPixel(20, 10), 0xFFFFFFu);  // the right and bottom edges stay out
    EXPECT_EQ(img.GetPixel(10, 20), 0xFFFFFFu);

    // A slanted shared side through pixel centres, where weights from 1 - w0 - w1 fall just below 0 on
    // both sides.
    CDC slanted;
    slanted.CreateRecording(60, 60);
    const TRIVERTEX w[] = {V(15, 7, 0, 0, 0), V(45, 13, 0, 0, 0), V(45, 43, 0, 0, 0), V(19, 4, 0, 0, 0)};
    const GRADIENT_TRIANGLE u[] = {{0, 1, 2}, {1, 0, 3}};
    ASSERT_TRUE(slanted.GradientFill(w, 4, u, 2, GRADIENT_FILL_TRIANGLE));
    EXPECT_EQ(slanted.GetImage()->GetPixel(27, 9), 0u);
    EXPECT_EQ(slanted.GetImage()->GetPixel(32, 10), 0u);
}

TEST(GradientFill, RecordsVerticesAndTrianglesAndRefusesBadInput)
{
    CDC dc;
    dc.CreateRecording(10, 10);
    const TRIVERTEX v[] = {V(1, 2, 3, 4, 5), V(6, 7, 8, 9, 10), V(2, 9, 0, 0, 65000)};
    const GRADIENT_TRIANGLE good[] = {{0, 1, 2}};
    ASSERT_TRUE(dc.GradientFill(v, 3, good, 1, GRADIENT_FILL_TRIANGLE));
    ASSERT_EQ(dc.GetRecords().size(), 1u);
    EXPECT_EQ(dc.GetRecords()[0].op, "GradientFill");
    const std::vector<int> expected = {3, 1, 1, 2, 3, 4, 5, 0, 6, 7, 8, 9, 10, 0, 2, 9, 0, 0, 65000, 0, 0, 1, 2};
    EXPECT_EQ(dc.GetRecords()[0].args, expected);

    const GRADIENT_TRIANGLE outOfRange[] = {{0, 1, 3}};
    EXPECT_FALSE(dc.GradientFill(v, 3, outOfRange, 1, GRADIENT_FILL_TRIANGLE));
    EXPECT_FALSE(dc.GradientFill(v, 3, good, 1, 0));  // only the triangle mode
    EXPECT_EQ(dc.GetRecords().size(), 1u);
}

TEST(GradientFill, PrintedAsAnImageAtThePagesResolution)
{
    platform::InitGui();
    TempDir dir;
    CPrintDialog::SetTestHook([&] { return CPrintDialog::TestAnswer{CString(dir.programPath()) + "map.pdf", ""}; });
    CPrintDialog pd;
    ASSERT_EQ(pd.DoModal(), IDOK);
    std::unique_ptr<CDC> dc(pd.CreatePrinterDC());
    CPrintDialog::SetTestHook(nullptr);
    ASSERT_TRUE(dc);
    ASSERT_GT(dc->StartDoc("map"), 0);
    ASSERT_GT(dc->StartPage(), 0);
    // A triangle 2000 by 1500 device pixels: about 1.7 by 1.25 inches at 1200 dots per inch.
    const TRIVERTEX v[] = {V(100, 100, 65000, 0, 0), V(2100, 100, 0, 65000, 0), V(100, 1600, 0, 0, 65000)};
    const GRADIENT_TRIANGLE t[] = {{0, 1, 2}};
    EXPECT_TRUE(dc->GradientFill(v, 3, t, 1, GRADIENT_FILL_TRIANGLE));
    // A draw box on the printed form paints through a context over the page clipped to the box: only the
    // box's pixels become an image.
    CDC box;
    ASSERT_TRUE(box.CreateOverlay(dc.get(), RECT{200, 2000, 1200, 2600}));
    const TRIVERTEX w[] = {V(0, 1800, 0, 0, 65000), V(3000, 1800, 0, 0, 65000), V(0, 3000, 0, 0, 65000)};
    EXPECT_TRUE(box.GradientFill(w, 3, t, 1, GRADIENT_FILL_TRIANGLE));
    dc->EndPage();
    dc->EndDoc();
    std::ifstream f(dir.path() + "/map.pdf", std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    const std::string pdf = s.str();
    std::vector<std::pair<int, int>> images;
    const std::regex size("/Width (\\d+)\\s*/Height (\\d+)");
    for (auto i = std::sregex_iterator(pdf.begin(), pdf.end(), size); i != std::sregex_iterator(); ++i)
        images.emplace_back(std::stoi((*i)[1]), std::stoi((*i)[2]));
    // Each image may come with its transparency mask of the same size.
    images.erase(std::unique(images.begin(), images.end()), images.end());
    EXPECT_EQ(images, (std::vector<std::pair<int, int>>{{2001, 1501}, {1000, 600}}));
}
