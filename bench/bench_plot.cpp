// Repainting an x-y plot of 64 curves of 10,000 points, against drawing the same polylines straight onto
// an image with the platform's painter (the platform's limit), interleaved in one run. Prints the median
// times and their ratio. Run under the offscreen platform: QT_QPA_PLATFORM=offscreen bench_plot
#include "forms/Plot.h"
#include "platform/qt/App.h"
#include "platform/qt/DirectPainter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {
constexpr int kCurves = 64, kPoints = 10000, kWidth = 1600, kHeight = 1000, kRounds = 15;

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <class F>
double Seconds(F&& f)
{
    auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}
}  // namespace

int main()
{
    platform::InitGui();
    CxPlot plot;
    plot.m_bValid = 1;
    plot.m_dX2 = kWidth;
    plot.m_dY2 = kHeight;
    plot.m_nCurves = kCurves;
    for (int k = 0; k < kCurves; ++k) plot.m_nPoints[k] = kPoints;
    plot.AllocateCurves();
    for (int k = 0; k < kCurves; ++k)
        for (int i = 0; i < kPoints; ++i)
            plot.m_pY[k][i] = k + 0.8 * std::sin(i * 0.002 * (1 + k % 7)) + 0.1 * std::sin(i * 0.37);
    CxTransform t;

    // The polylines the plot sends to the platform, from one recorded draw: its 256-point pieces, and
    // the same points as one polyline per curve.
    std::vector<DirectPolyline> pieces, whole;
    {
        CDC rec;
        rec.CreateRecording(kWidth, kHeight);
        plot.Draw(&rec, &t);
        for (const DCRecord& r : rec.GetRecords()) {
            if (r.op != "Polyline") continue;
            DirectPolyline l;
            l.colour = r.pen;
            l.width = r.penWidth;
            for (size_t i = 0; i + 1 < r.args.size(); i += 2) l.points.push_back(POINT{r.args[i], r.args[i + 1]});
            pieces.push_back(l);
            if (!whole.empty() && whole.size() <= static_cast<size_t>(kCurves) && whole.back().colour == l.colour &&
                whole.back().points.back().x == l.points.front().x &&
                whole.back().points.back().y == l.points.front().y &&
                whole.back().points.size() < static_cast<size_t>(kPoints))
                whole.back().points.insert(whole.back().points.end(), l.points.begin() + 1, l.points.end());
            else
                whole.push_back(l);
        }
    }
    size_t points = 0;
    for (const DirectPolyline& l : pieces) points += l.points.size();

    CImage screen, reference;
    screen.Create(kWidth, kHeight);
    reference.Create(kWidth, kHeight);
    CDC dc;
    dc.CreateMemory(screen);
    std::vector<double> tPlot, tPieces, tWhole;
    for (int r = 0; r < kRounds; ++r) {
        tPlot.push_back(Seconds([&] {
            plot.Draw(&dc, &t);
            dc.GetImage();
        }));
        tPieces.push_back(Seconds([&] { DrawPolylinesDirect(reference, pieces); }));
        tWhole.push_back(Seconds([&] { DrawPolylinesDirect(reference, whole); }));
    }
    const double p = Median(tPlot), a = Median(tPieces), b = Median(tWhole);
    std::printf("plot of %d curves x %d points: %zu polylines, %zu points (%zu curves joined)\n", kCurves, kPoints,
                pieces.size(), points, whole.size());
    std::printf("plot repaint (grid, labels, legend, curves)  %8.2f ms\n", p * 1e3);
    std::printf("painter, same 256-point polylines          %8.2f ms   ratio %.2f\n", a * 1e3, p / a);
    std::printf("painter, one polyline per curve            %8.2f ms   ratio %.2f\n", b * 1e3, p / b);
    return 0;
}
