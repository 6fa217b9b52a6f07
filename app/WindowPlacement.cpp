#include "WindowPlacement.h"

#include <algorithm>
#include <cstdlib>

bool RectsOverlap(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

namespace {
long long CoveredArea(const RECT& a, const RECT& b)
{
    if (!RectsOverlap(a, b)) return 0;
    return static_cast<long long>(std::min(a.right, b.right) - std::max(a.left, b.left)) *
           (std::min(a.bottom, b.bottom) - std::max(a.top, b.top));
}
long long CoveredArea(const RECT& r, const std::vector<RECT>& others)
{
    long long cover = 0;
    for (const RECT& o : others) cover += CoveredArea(r, o);
    return cover;
}
}  // namespace

RECT CWindowPlacement::Place(const RECT& natural) const
{
    const int w = natural.right - natural.left, h = natural.bottom - natural.top;
    if (w <= 0 || h <= 0 || IsRectEmpty(m_rcScreen)) return natural;
    const RECT& s = m_rcScreen;
    const RECT& m = m_rcMain;
    RECT found;
    // Beside the main window, below it, then on its left, each at the window's own size.
    const struct {
        RECT area;
        POINT start;
    } sides[] = {
        {{m.right, s.top, s.right, s.bottom}, {m.right, m.top}},
        {{s.left, m.bottom, s.right, s.bottom}, {m.left, m.bottom}},
        {{s.left, s.top, m.left, s.bottom}, {m.left - w, m.top}},
    };
    for (const auto& side : sides)
        if (FindPlace(side.area, w, h, side.start, kNothing, &found)) return found;
    // Over the left panels: the screen left of the drawing, from the main window's top down, the window
    // made smaller step by step until it finds room.
    const RECT left{s.left, s.top, std::min(m_rcDrawing.left, s.right), s.bottom};
    const POINT start{left.left, m.top};
    const int inner = h - kFrameHeight;
    auto scaled = [&](double k) {
        return SIZE{static_cast<int>(w * k + 0.5), static_cast<int>(inner * k + 0.5) + kFrameHeight};
    };
    for (int step = 0;; ++step) {
        const double k = 1.0 - 0.05 * step;
        if (k < m_dSmallestScale - 1e-9) break;
        const SIZE z = scaled(k);
        if (FindPlace(left, z.cx, z.cy, start, kNothing, &found)) return found;
    }
    // No room left there: the smallest window still keeps off the drawing and the result, over as little
    // of the other windows as it can, then over as little of the kept controls as it can (they are covered
    // rather than the window made too small to read); on a screen too small even for that, smaller still,
    // to fit.
    const SIZE smallest = scaled(m_dSmallestScale);
    for (Cover allowed : {kOpenWindows, kKeptControls})
        if (FindPlace(left, smallest.cx, smallest.cy, start, allowed, &found)) return found;
    for (double k = m_dSmallestScale - 0.05; k > 0.1; k -= 0.05) {
        const SIZE z = scaled(k);
        if (FindPlace(left, z.cx, z.cy, start, kKeptControls, &found)) return found;
    }
    return natural;
}

bool CWindowPlacement::FindPlace(const RECT& area, int w, int h, POINT start, Cover allowed, RECT* found) const
{
    if (w <= 0 || h <= 0 || w > area.right - area.left || h > area.bottom - area.top) return false;
    const int sx = std::clamp<int>(start.x, area.left, area.right - w);
    const int sy = std::clamp<int>(start.y, area.top, area.bottom - h);
    // The corners a free frame can take: at the start, at the area's edges, and against what it must not
    // cover.
    std::vector<int> xs{sx, area.left, area.right - w}, ys{sy, area.top, area.bottom - h};
    auto against = [&](const RECT& r) {
        xs.push_back(r.right);
        xs.push_back(r.left - w);
        ys.push_back(r.bottom);
        ys.push_back(r.top - h);
    };
    against(m_rcDrawing);
    against(m_rcResult);
    for (const std::vector<RECT>* rects : {&m_vrcOpen, &m_vrcKeep})
        for (const RECT& r : *rects) against(r);
    // The best place covers the least of the kept controls, then of the other windows (none unless
    // allowed), then lies nearest to the start.
    bool any = false;
    long long bestKept = 0, bestOpen = 0, bestDistance = 0;
    for (int x : xs)
        for (int y : ys) {
            if (x < area.left || x + w > area.right || y < area.top || y + h > area.bottom) continue;
            const RECT r{x, y, x + w, y + h};
            if (RectsOverlap(r, m_rcDrawing) || RectsOverlap(r, m_rcResult)) continue;
            const long long kept = CoveredArea(r, m_vrcKeep), open = CoveredArea(r, m_vrcOpen);
            if (kept > 0 && allowed < kKeptControls) continue;
            if (open > 0 && allowed < kOpenWindows) continue;
            const long long d = std::llabs(static_cast<long long>(x) - sx) + std::llabs(static_cast<long long>(y) - sy);
            if (!any || kept < bestKept ||
                (kept == bestKept && (open < bestOpen || (open == bestOpen && d < bestDistance)))) {
                any = true;
                bestKept = kept;
                bestOpen = open;
                bestDistance = d;
                *found = r;
            }
        }
    return any;
}
