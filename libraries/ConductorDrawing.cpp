// Cross-section drawings of the five kinds of conductor size.
#include "ConductorDrawing.h"

#include "ConductorLib.h"
#include "ConductorSize.h"
#include "ConductorType.h"
#include "Material.h"
#include "common/NumberFormat.h"
#include "common/ProgramSettings.h"
#include "common/ProgramUtilities.h"
#include "numerics/Constants.h"
#include "platform/qt/DC.h"
#include "platform/qt/Gdi.h"

#include <algorithm>
#include <cmath>

namespace {

// Draws a conductor size's cross-section into a device context. A stranded kind's Draw has its
// strands laid out as concentric rings in metres, then hands the records and sizes to
// DrawStranded, which fits the section into the rectangle, paints strand by strand and adds the
// texts; the pipe and the outline kind paint their shapes directly. The records come in the order
// tubes, core strands, main strands, and the painting relies on that order to choose radius and
// colour. A routine that selects pens, brushes or text modes saves the device context first and
// restores it at the end.
constexpr COLORREF kNoTypeMain = 0xC8C8C8, kNoTypeCore = 0x969696, kBackground = 0x646464, kBore = 0xFFFFFF;
constexpr double kInchesPerMetre = 39.37007874015747;
constexpr double kFeetPerMetre = 3.28083989501312;
constexpr double kSameRing = 1e-5;  // m: positions on one ring

// Pixel coordinate of a double, kept within a range every integer drawing call can take.
int Px(double v)
{
    // Only a NaN differs from itself. It has to go before the clamp, which would pass it on to a
    // rounding with no defined result.
    if (!(v == v)) return 0;
    // Clamping first keeps the rounded value inside an int; an infinity ends up at plus or minus
    // 1e7.
    return static_cast<int>(std::lround(std::clamp(v, -1e7, 1e7)));
}

// Zero, negatives, NaN and infinities all fail, so a caller can divide by a value that passed.
bool Positive(double v) { return v > 0 && std::isfinite(v); }

// A run of strands of one diameter, laid ring by ring as a unit. The diameter matters only when
// the count is above zero.
struct Group {
    int count;
    double dia;
};

// Lays out consecutive groups from the centre, scales the outermost strands onto the overall diameter
// (round strands) and shares the last ring of the first nInner records with the strands around them.
bool LayoutGroups(const std::vector<Group>& groups, int nInner, bool share, double D, bool compacted,
                  std::vector<CStrandRecord>& out)
{
    out.clear();
    // Counts and diameters are checked before anything is placed, so a refusal here leaves the
    // list empty.
    long total = 0;
    for (const Group& g : groups) {
        if (g.count < 0) return false;
        if (g.count > 0 && !Positive(g.dia)) return false;
        total += g.count;
    }
    if (total > kMaxLayoutStrands) return false;
    // The radius reached so far. PlaceStrandRings moves it outwards, so the next group starts on
    // the outer edge of the one before.
    double R = 0;
    std::vector<int> rings;
    for (const Group& g : groups) {
        if (g.count == 0) continue;
        ComputeRingStrandCounts(g.count, rings, g.dia, R);
        PlaceStrandRings(g.count, R, g.dia, rings, out, compacted);
    }
    // The ring counts come back empty for input they cannot handle, which shows here as strands
    // that were never placed.
    if (static_cast<long>(out.size()) != total) return false;
    // No strands at all is a valid, empty layout.
    if (out.empty()) return true;

    if (!compacted && Positive(D)) {
        // The outermost strand's edge goes onto the overall diameter: centres scale by (D/2 - e)/Rc.
        size_t k = 0;
        // Starts below any possible edge, so the first record is taken at once; later ones must
        // reach further out to replace it.
        double best = -1;
        for (size_t i = 0; i < out.size(); ++i) {
            double edge = std::hypot(out[i].x, out[i].y) + out[i].halfThickness;
            if (edge > best) best = edge, k = i;
        }
        double rc = std::hypot(out[k].x, out[k].y);
        // Seven strands of 2 mm give an outermost centre at 2 mm and an edge at 3 mm. With D = 6.3
        // mm, f = (3.15 - 1) / 2 = 1.075, so the centre moves to 2.15 mm and the edge to 3.15 mm.
        // Strand sizes stay as they are; only the centres move.
        double f = (D / 2 - out[k].halfThickness) / rc;
        // A single strand in the centre has rc = 0 and cannot be moved by scaling, and an overall
        // diameter smaller than the strand gives no positive factor. Both keep the layout as
        // placed.
        if (rc > 0 && Positive(f))
            for (CStrandRecord& r : out) r.x *= f, r.y *= f;
    }

    // Sharing needs records on both sides of nInner; with no outer strands there is nothing to mix
    // with.
    if (share && nInner > 2 && nInner < static_cast<int>(out.size())) {
        // The last inner record lies on the outermost ring the inner strands reach, the one ring
        // both sorts can occupy.
        double rLast = std::hypot(out[nInner - 1].x, out[nInner - 1].y);
        // Radii are compared with a tolerance because the centres went through sine and cosine.
        auto onRing = [&](const CStrandRecord& r) { return std::fabs(std::hypot(r.x, r.y) - rLast) <= kSameRing; };
        std::vector<int> inner, outer;
        for (int i = 0; i < static_cast<int>(out.size()); ++i)
            if (onRing(out[i])) (i < nInner ? inner : outer).push_back(i);
        // With fewer than two outer strands on the ring, the placing order stays.
        if (outer.size() >= 2 && !inner.empty()) {
            // The ring's positions in placing order, handed out in proportion.
            std::vector<int> positions(inner);
            positions.insert(positions.end(), outer.begin(), outer.end());
            // The positions are copied first, because the loop below overwrites the centres in out
            // while it still needs the old ones.
            std::vector<CStrandRecord> placed;
            for (int i : positions) placed.push_back(out[i]);
            // With 2 inner and 4 outer strands the ratio is 0.5 and the ring is dealt out as
            // outer, inner, outer, outer, inner, outer.
            double ratio = static_cast<double>(inner.size()) / outer.size();
            size_t gi = 0, go = 0;
            for (const CStrandRecord& pos : placed) {
                // An inner strand is due once the outer strands handed out, times the ratio,
                // exceed the inner ones handed out. When one sort runs out, the other takes the
                // remaining positions.
                bool toInner = gi < inner.size() && (go >= outer.size() || ratio * go > gi);
                // Only the centre changes hands. The record keeps its index, and the index is what
                // tells the painting whether it is a core or a main strand.
                CStrandRecord& r = out[toInner ? inner[gi++] : outer[go++]];
                r.x = pos.x;
                r.y = pos.y;
            }
        }
    }
    return true;
}

COLORREF MaterialColour(const CConductorSize& s, const CMaterial* m, COLORREF noType)
{
    // Without a type the caller's grey stands in; with a type but no material found the colour is
    // 0, which is black.
    if (!s.m_pType) return noType;
    return m ? m->m_crColor : 0;
}

// Dimension and GMR units by the unit system, the same for every kind.
struct Units {
    // Both factors multiply a value in metres.
    double dim, gmr;
    const char* dimText;
    const char* gmrText;
};
Units CurrentUnits()
{
    // Read again at each call, so a changed unit system shows at the next redraw.
    if (g_iUnitSystem == 1) return {kInchesPerMetre, kFeetPerMetre, "\"", "feet"};
    return {1000, 100, "mm", "cm"};
}

void DrawGMRText(CDC* dc, const CConductorSize& s, const RECT& rect)
{
    Units u = CurrentUnits();
    // The GMR is computed for the present base frequency, not taken from the stored value.
    dc->TextOut(rect.left + 5, rect.top + 5,
                FormatString("GMR: %.5f %s", s.ComputeGMRAtFrequency(g_dBaseFrequency) * u.gmr, u.gmrText));
}

// A circle of pixel radius r. Beyond a few thousand pixels (a strand far wider than its conductor) the
// platform's ellipse takes longer the larger it is; a polygon fine enough that no vertex strays a pixel
// from the circle, with at most kMaxCircleVertices, takes a bounded time.
void Circle(CDC* dc, double cx, double cy, double r)
{
    constexpr double kLargeCircle = 4096;
    constexpr int kMaxCircleVertices = 4096;
    // Written as a negation so that a NaN radius also takes this branch, where Px turns it into 0.
    if (!(r > kLargeCircle)) {
        dc->Ellipse(Px(cx - r), Px(cy - r), Px(cx + r), Px(cy + r));
        return;
    }
    // A chord over the angle 2 pi/n strays r (1 - cos(pi/n)) from the circle; setting that to one
    // pixel gives n. A radius of 10000 pixels needs 223 vertices. For an infinite radius the
    // quotient is infinite and the cap decides.
    const int n = static_cast<int>(std::min<double>(kMaxCircleVertices, std::ceil(kPi / std::acos(1 - 1 / r))));
    std::vector<POINT> pts(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        pts[static_cast<size_t>(i)] =
            POINT{Px(cx + r * std::cos(2 * kPi * i / n)), Px(cy + r * std::sin(2 * kPi * i / n))};
    dc->Polygon(pts.data(), n);
}

// What the three stranded kinds draw alike.
struct StrandedDrawing {
    // Borrowed from the Draw that fills this in; it must outlive the drawing.
    const CConductorSize* size;
    std::vector<CStrandRecord> records;
    // These counts split the records by position: first nTubes, then nCore, and whatever follows
    // is painted as main strands.
    int nTubes = 0, nCore = 0, nMain = 0;
    double D = 0, dMain = 0, dCore = 0, dTube = 0;
    double coreClad = 0, tubeWall = 0;
    // With keepPen the strands are outlined with whatever pen the caller's device context holds.
    bool compacted = false, cladCore = false, keepPen = false;
};

void DrawStranded(CDC* dc, const RECT& rect, bool bNoTexts, const StrandedDrawing& d)
{
    const CConductorSize& s = *d.size;
    CSectionTransform t;
    // Leaves before the context is saved, so there is nothing to restore. A diameter that is zero
    // or not finite ends here.
    if (!FitSectionToBox(-d.D / 2, -d.D / 2, d.D / 2, d.D / 2, rect, bNoTexts, s.Library().m_dZoom, t)) return;
    COLORREF mainColour = MaterialColour(s, s.m_pMainMaterial, kNoTypeMain);
    COLORREF coreColour = MaterialColour(s, s.m_pCoreMaterial, kNoTypeCore);
    int saved = dc->SaveDC();
    // Sectors and small bundles get black outlines. From seven round strands on there is no
    // outline; a grey disc behind them shows through the gaps instead.
    if (d.compacted || d.records.size() < 7) {
        if (!d.keepPen) dc->SelectStockObject(BLACK_PEN);
    } else {
        if (!d.keepPen) dc->SelectStockObject(NULL_PEN);
        // The outer layer is made of main strands if there are any, otherwise of core strands.
        double rStrand = d.nMain > 0 ? d.dMain / 2 : d.dCore / 2;
        CBrush disc(kBackground);
        dc->SelectObject(&disc);
        // The disc ends at the centres of the outer strands, so it fills the gaps inside without
        // showing beyond the rim: with D = 30 mm and 4 mm strands its radius is 13 mm.
        Circle(dc, t.ox, t.oy, (d.D / 2 - rStrand) * t.s);
    }
    // Position and sector shape come from the record, the radii from the size, so round strands
    // keep their true diameter even where the layout moved them.
    auto paint = [&](const CStrandRecord& r, double radius, double innerRadius, COLORREF outer, COLORREF inner,
                     bool clad) {
        CStrandPaint p;
        p.x = r.x;
        p.y = r.y;
        p.r = radius;
        p.ri = innerRadius;
        p.halfAngle = r.halfAngle;
        p.halfThickness = r.halfThickness;
        p.outer = outer;
        p.inner = inner;
        // A coating as thick as the radius leaves no inner part to paint.
        p.clad = clad && innerRadius > 0;
        p.sector = d.compacted;
        p.t = &t;
        p.dc = dc;
        DrawStrand(p);
    };
    // One index runs through the three loops, so each sort starts where the previous one stopped.
    // The bounds checks cover counts larger than the number of records.
    size_t i = 0;
    // A tube is painted as a wall in the main colour around a white bore.
    for (int k = 0; k < d.nTubes && i < d.records.size(); ++k, ++i)
        paint(d.records[i], d.dTube / 2, d.dTube / 2 - d.tubeWall, mainColour, kBore, true);
    for (int k = 0; k < d.nCore && i < d.records.size(); ++k, ++i) {
        // A clad core shows the main material outside and the core material inside; with a
        // cladding thickness of 0 the inner disc covers the strand entirely.
        if (d.cladCore)
            paint(d.records[i], d.dCore / 2, d.dCore / 2 - d.coreClad, mainColour, coreColour, true);
        else
            paint(d.records[i], d.dCore / 2, 0, coreColour, 0, false);
    }
    for (; i < d.records.size(); ++i) paint(d.records[i], d.dMain / 2, 0, mainColour, 0, false);

    if (!bNoTexts) {
        dc->SetBkMode(TRANSPARENT);
        Units u = CurrentUnits();
        // Two per cent of the rectangle's width: 400 pixels give arrows of 8, and the dimension
        // line stands 40 pixels right of the section.
        int a = static_cast<int>(0.02 * (rect.right - rect.left));
        int x = Px(t.ox + t.s * d.D / 2) + 5 * a;
        // The line spans the diameter in zoomed pixels, while the number printed is the true
        // diameter in the chosen unit.
        DrawDimensionLine(dc, POINT{x, Px(t.oy - t.s * d.D / 2)}, POINT{x, Px(t.oy + t.s * d.D / 2)}, a, d.D * u.dim,
                          u.dimText);
        DrawGMRText(dc, s, rect);
        // Stays negative when no fill factor can be given, and then no text is drawn.
        double fill = -1, R = d.D / 2;
        if (s.m_iKind == CConductorSize::kOpgw) {
            // This kind takes the areas the size computes, over the area of the full circle.
            if (R > 0) fill = 100 * (s.ComputeMainArea() + s.ComputeCoreArea()) / (kPi / 4 * d.D * d.D);
        } else {
            double rm = d.dMain / 2, rc = d.dCore / 2;
            if (rm > 0 && R > 0) {
                // Pi cancels, so squared radii are enough: six main strands and one core strand of
                // radius 1 in a conductor of radius 3 give 7/9, or 77.78%.
                double sum = d.nMain * rm * rm;
                if (d.nCore > 0 && rc > 0) sum += d.nCore * rc * rc;
                fill = 100 * sum / (R * R);
            }
        }
        if (fill >= 0) {
            CString text = FormatString("Fill Factor: %.2f%%", fill);
            // Measuring the text first puts its lower edge 5 pixels above the rectangle's bottom.
            dc->TextOut(rect.left + 5, rect.bottom - dc->GetTextExtent(text).cy - 5, text);
        }
        if (g_bDevelopmentLayout) {
            CString text = FormatString("Model Dev: %.2f%%", g_dMaxModelDeviation);
            dc->TextOut(rect.right - dc->GetTextExtent(text).cx - 5, rect.top + 5, text);
        }
    }
    dc->RestoreDC(saved);
}

}  // namespace

// ---- layout -------------------------------------------------------------------------------------------

void ComputeRingStrandCounts(int n, std::vector<int>& rings, double d, double r0)
{
    rings.clear();
    // Invalid input leaves the list empty, which a caller sees as no rings.
    if (n <= 0 || n > kMaxLayoutStrands || !Positive(d) || !std::isfinite(r0)) return;
    double e = d / 2;
    std::vector<long> caps;
    long total = 0;
    // Starting at the centre, one strand takes the middle and the next ring begins at its edge. A
    // single strand is one ring of one wherever it starts.
    if (r0 <= 0 || n <= 1) {
        caps.push_back(1);
        total = 1;
        r0 = e;
    }
    double lastStart = 0;
    while (total < n) {
        // A strand far thinner than its ring's radius gives a capacity beyond any count: held where it still
        // fills the ring at once, it can neither overflow nor keep the loop from ending.
        long k = std::lround(std::min(kPi / std::asin(e / (r0 + e)), 1e9));
        caps.push_back(k);
        total += k;
        lastStart = r0;
        r0 += d;
    }
    // A last ring far out that would hold too few strands is dropped; its strands go to the inner rings.
    if (caps.size() >= 2 && lastStart + e > d && total - n > n - 3) {
        total -= caps.back();
        caps.pop_back();
    }
    long cumulative = 0;
    for (long k : caps) {
        cumulative += k;
        // Scaling the running sum rather than each ring keeps rounding errors from adding up:
        // twelve strands over 1, 6 and 12 give sums of 1, 4 and 12, so rings of 1, 3 and 8.
        int c = static_cast<int>(std::lround(static_cast<double>(cumulative) * n / total));
        // Rounding can leave a ring with no strand (two or three strands around a centre): no such ring.
        if (rings.empty() ? c > 0 : c > rings.back()) rings.push_back(c);
    }
    // The last sum must equal n, or the placing would lose strands.
    if (!rings.empty()) rings.back() = n;
}

void PlaceStrandRings(int, double& R, double d, const std::vector<int>& rings, std::vector<CStrandRecord>& out,
                      bool compacted)
{
    double e = d / 2;
    int previous = 0;
    for (size_t ring = 0; ring < rings.size(); ++ring) {
        // The counts are cumulative, so a ring holds the difference to the one before.
        int k = rings[ring] - previous;
        previous = rings[ring];
        if (k <= 0) continue;
        double h, rc;
        if (compacted) {
            // A compacted ring keeps the metal area of its round strands: (R + t)^2 - R^2 = k e^2.
            // Six strands of radius 1 around a core of radius 1 need a thickness of 1.65 instead
            // of 2.
            double t = std::sqrt(R * R + k * e * e) - R;
            if (R > 0)
                h = t / 2, rc = R + h;
            else if (k == 1)
                h = t, rc = 0;
            else
                h = t / 2, rc = h;  // sectors of a disc around the centre
        } else {
            h = e;
            if (R > 0)
                rc = R + e;
            else if (k == 1)
                rc = 0;
            else
                rc = e / std::sin(kPi / k);  // touching each other around the centre
        }
        for (int j = 0; j < k; ++j) {
            double phi = 2 * kPi * j / k;
            CStrandRecord r;
            r.x = rc * std::cos(phi);
            r.y = rc * std::sin(phi);
            // The k sectors together close the full circle.
            r.halfAngle = kPi / k;
            r.halfThickness = h;
            r.ring = static_cast<int>(ring);
            out.push_back(r);
        }
        // The outer edge of this ring is where the next one starts, and at the end the radius the
        // caller gets back.
        R = rc + h;
    }
}

bool LayoutStrands(int nMain, int nCore, double D, double dMain, double dCore, bool compacted,
                   std::vector<CStrandRecord>& out)
{
    std::vector<Group> groups;
    // Diameters within 1% of their sum count as equal, so 3.00 and 3.05 mm form one group. Core
    // and main strands can then share a ring, which separate groups never do.
    if (std::fabs(dCore - dMain) <= 0.01 * std::fabs(dMain + dCore))
        groups = {{nCore + nMain, dMain}};
    else
        groups = {{nCore, dCore}, {nMain, dMain}};
    // Tested on the separate counts, because in a merged group a negative count could hide behind
    // the other one.
    if (nMain < 0 || nCore < 0) return false;
    return LayoutGroups(groups, nCore, true, D, compacted, out);
}

bool LayoutStrandsWithTubes(int nMain, int nCore, double D, double dMain, double dCore, double dTube, int nTubes,
                            bool compacted, std::vector<CStrandRecord>& out)
{
    if (nMain < 0 || nCore < 0 || nTubes < 0) return false;
    // Here the tolerance is 1% of the sum of all three diameters, so it is wider than for two
    // sorts of strand.
    double tol = 0.01 * std::fabs(dCore + dTube + dMain);
    bool coreTube = std::fabs(dCore - dTube) <= tol, coreMain = std::fabs(dCore - dMain) <= tol;
    std::vector<Group> groups;
    // Neighbouring sorts of equal diameter are merged, so that a ring begun by one can be
    // completed by the next.
    if (coreTube && coreMain) {
        groups = {{nTubes + nCore + nMain, dTube}};
    } else if (coreTube) {
        groups = {{nTubes + nCore, dTube}, {nMain, dMain}};
    } else {
        if (nTubes > 0) groups.push_back({nTubes, dTube});
        if (coreMain) {
            groups.push_back({nCore + nMain, dMain});
        } else {
            groups.push_back({nCore, dCore});
            groups.push_back({nMain, dMain});
        }
    }
    // Tubes and core strands together count as the inner records, and a ring is shared out only
    // with more than two core strands.
    return LayoutGroups(groups, nTubes + nCore, nCore > 2, D, compacted, out);
}

bool FitSectionToBox(double xmin, double ymin, double xmax, double ymax, const RECT& rect, bool bNoTexts, double zoom,
                     CSectionTransform& t)
{
    double w = xmax - xmin, h = ymax - ymin;
    double bw = rect.right - rect.left, bh = rect.bottom - rect.top;
    if (!Positive(w) || !Positive(h) || !(bw > 0) || !(bh > 0) || !Positive(zoom)) return false;
    // The smaller ratio keeps the proportions and fits both directions: 0.03 m in a box of 400 by
    // 300 pixels with texts gives 300 / 0.03 * 0.75 = 7500 pixels per metre.
    double s = std::min(bw / w, bh / h) * (bNoTexts ? 0.9 : 0.75);
    if (!Positive(s)) return false;
    // Puts the middle of the bounds on the middle of the rectangle. The unzoomed scale is used on
    // purpose, so the origin stays put while zooming.
    t.ox = ((rect.left + rect.right) - (xmin + xmax) * s) / 2 + 0.5;
    t.oy = ((ymin + ymax) * s + (rect.top + rect.bottom)) / 2 + 0.5;
    t.s = s * zoom;
    return std::isfinite(t.ox) && std::isfinite(t.oy) && Positive(t.s);
}

// ---- painting -----------------------------------------------------------------------------------------

void DrawStrandSector(const CStrandPaint& p, double a, double h)
{
    const CSectionTransform& t = *p.t;
    // The record stores a Cartesian centre; the sector's corners are easier to give around its
    // ring radius and direction.
    double R = std::hypot(p.x, p.y), th = std::atan2(p.y, p.x);
    // Each arc is drawn as two chords meeting on the sector's middle line. Where R equals h the
    // inner corners fall together in the centre and the sector becomes a slice.
    const double polar[6][2] = {{R - h, th - a}, {R + h, th - a}, {R + h, th},
                                {R + h, th + a}, {R - h, th + a}, {R - h, th}};
    POINT pts[6];
    for (int i = 0; i < 6; ++i)
        pts[i] = POINT{Px(t.X(polar[i][0] * std::cos(polar[i][1]))), Px(t.Y(polar[i][0] * std::sin(polar[i][1])))};
    p.dc->Polygon(pts, 6);
}

void DrawStrand(const CStrandPaint& p)
{
    CBrush outer(p.outer), inner(p.inner);
    double R = std::hypot(p.x, p.y);
    const CSectionTransform& t = *p.t;
    int saved = p.dc->SaveDC();  // the brushes die here
    p.dc->SelectObject(&outer);
    // A strand in the centre has no direction to build a sector from, so it is a disc even in a
    // compacted conductor.
    if (!p.sector || R == 0) {
        Circle(p.dc, t.X(p.x), t.Y(p.y), p.r * t.s);
        if (p.clad && p.ri > 0) {
            p.dc->SelectObject(&inner);
            Circle(p.dc, t.X(p.x), t.Y(p.y), p.ri * t.s);
        }
    } else {
        DrawStrandSector(p, p.halfAngle, p.halfThickness);
        // The coating takes its thickness off both radial sides and, divided by the ring radius to
        // make it an angle, off both flanks: 0.5 mm at R = 4 mm is 0.125 rad.
        double a = p.halfAngle - (p.r - p.ri) / R, h = p.halfThickness - (p.r - p.ri);
        // If the coating uses up the sector, only the outer colour shows.
        if (p.clad && a > 0 && h > 0) {
            p.dc->SelectObject(&inner);
            DrawStrandSector(p, a, h);
        }
    }
    p.dc->RestoreDC(saved);
}

void DrawArrowHead(CDC* dc, double tx, double ty, double bx, double by)
{
    double vx = bx - tx, vy = by - ty;  // tip to base; its normal gives the base half-width and the tick
    double nx = -vy, ny = vx;
    // With the base 12 pixels behind the tip, the base reaches about 4.4 pixels to each side and
    // the tick at the tip about 8.7.
    POINT tri[3] = {
        {Px(tx), Px(ty)}, {Px(bx + nx / 2.75), Px(by + ny / 2.75)}, {Px(bx - nx / 2.75), Px(by - ny / 2.75)}};
    dc->Polygon(tri, 3);
    dc->MoveTo(Px(tx + nx * 2 / 2.75), Px(ty + ny * 2 / 2.75));
    dc->LineTo(Px(tx - nx * 2 / 2.75), Px(ty - ny * 2 / 2.75));
}

void DrawDimensionLine(CDC* dc, const POINT& p1, const POINT& p2, int a, double value, const CString& unit)
{
    double dx = p2.x - p1.x, dy = p2.y - p1.y, len = std::hypot(dx, dy);
    // Two equal points give no direction, and the divisions by the length below would fail.
    if (!(len > 0)) return;
    int saved = dc->SaveDC();
    dc->SelectStockObject(BLACK_PEN);
    dc->SelectStockObject(BLACK_BRUSH);
    double ux = dx / len, uy = dy / len;
    // The text reads along the line, never upside down; GDI angles turn counter-clockwise with y up.
    double angle = std::atan2(-uy, ux) * 180 / kPi;
    // Turns the direction into the range from -90 up to, but not including, 90 degrees. A line
    // drawn from right to left thus gets the same upright text as one from left to right.
    if (angle < -90)
        angle += 180;
    else if (angle >= 90)
        angle -= 180;
    // GDI takes font angles in tenths of a degree.
    int esc = static_cast<int>(std::lround(angle * 10));
    CFont font;
    // The text is at least 16 units high, however small the arrows are.
    font.CreateFont(std::max(a, 16), 0, esc, esc, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Times");
    dc->SelectObject(&font);
    dc->SetBkMode(TRANSPARENT);
    CString text = FormatNumberPrecise(value) + unit;
    CSize ext = dc->GetTextExtent(text);
    double w = ext.cx, th = ext.cy;
    // Text direction and its downward normal on the screen.
    double rad = angle * kPi / 180, tx = std::cos(rad), ty = -std::sin(rad), nx = std::sin(rad), ny = std::cos(rad);
    // Text is placed by its upper left corner, so the start is half a width back along the text
    // and half a height up across it.
    auto textAt = [&](double cx, double cy) {
        dc->TextOut(Px(cx - w / 2 * tx - th / 2 * nx), Px(cy - w / 2 * ty - th / 2 * ny), text);
    };
    double x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y;
    // The text goes between the arrows only if the line is more than twice as long. A text of 50
    // pixels then has 30 kept free on each side of the middle, 5 more than it needs.
    if (len / 2 > w) {
        double mx = (x1 + x2) / 2, my = (y1 + y2) / 2, gap = 0.6 * w;
        double b1x = x1 + 1.5 * a * ux, b1y = y1 + 1.5 * a * uy, b2x = x2 - 1.5 * a * ux, b2y = y2 - 1.5 * a * uy;
        DrawArrowHead(dc, x1, y1, b1x, b1y);
        DrawArrowHead(dc, x2, y2, b2x, b2y);
        dc->MoveTo(Px(b1x), Px(b1y));
        dc->LineTo(Px(mx - gap * ux), Px(my - gap * uy));
        dc->MoveTo(Px(b2x), Px(b2y));
        dc->LineTo(Px(mx + gap * ux), Px(my + gap * uy));
        textAt(mx, my);
    } else {
        // On a short line the arrows stand outside and point inwards, each with a tail of another
        // 1.5 a behind its base.
        DrawArrowHead(dc, x1, y1, x1 - 1.5 * a * ux, y1 - 1.5 * a * uy);
        DrawArrowHead(dc, x2, y2, x2 + 1.5 * a * ux, y2 + 1.5 * a * uy);
        dc->MoveTo(Px(x1 - 1.5 * a * ux), Px(y1 - 1.5 * a * uy));
        dc->LineTo(Px(x1 - 3 * a * ux), Px(y1 - 3 * a * uy));
        dc->MoveTo(Px(x2 + 1.5 * a * ux), Px(y2 + 1.5 * a * uy));
        dc->LineTo(Px(x2 + 3 * a * ux), Px(y2 + 3 * a * uy));
        // Beyond p1: the text's near end 3.25 a from it, its middle half a text further.
        double off = 3.25 * a + w / 2;
        textAt(x1 - off * ux, y1 - off * uy);
    }
    // Also takes the font out of the context before it is destroyed.
    dc->RestoreDC(saved);
}

// ---- the kinds ----------------------------------------------------------------------------------------

void CConductorSize_Strn::Draw(CDC* dc, const RECT& rect, bool bNoTexts)
{
    StrandedDrawing d;
    d.size = this;
    if (!LayoutStrands(m_nMainStrands, m_nCoreStrands, m_dDiameter, m_dMainStrandDia, m_dCoreStrandDia,
                       m_bCompacted != 0, d.records))
        return;
    // Keeps the core count within the records that were laid out.
    d.nCore = std::min<int>(m_nCoreStrands, static_cast<int>(d.records.size()));
    d.nMain = m_nMainStrands;
    d.D = m_dDiameter;
    d.dMain = m_dMainStrandDia;
    d.dCore = m_dCoreStrandDia;
    d.compacted = m_bCompacted != 0;
    // The bimetallic kind shares this routine, so its cladding is reached through the kind code,
    // which also vouches for the cast.
    if (m_iKind == kBmtl) {
        d.cladCore = true;
        d.coreClad = static_cast<const CConductorSize_Bmtl*>(this)->m_dCladThickness;
    }
    DrawStranded(dc, rect, bNoTexts, d);
}

void CConductorSize_Bmtl::Draw(CDC* dc, const RECT& rect, bool bNoTexts)
{
    CConductorSize_Strn::Draw(dc, rect, bNoTexts);
}

void CConductorSize_Opgw::Draw(CDC* dc, const RECT& rect, bool bNoTexts)
{
    StrandedDrawing d;
    d.size = this;
    if (!LayoutStrandsWithTubes(m_nMainStrands, m_nCoreStrands, m_dDiameter, m_dMainStrandDia, m_dCoreStrandDia,
                                m_dTubeDia, m_nTubes, m_bCompacted != 0, d.records))
        return;
    // Painting splits the records purely by these counts, so they have to add up exactly.
    if (static_cast<long>(d.records.size()) != static_cast<long>(m_nTubes) + m_nCoreStrands + m_nMainStrands) return;
    d.nTubes = m_nTubes;
    d.nCore = m_nCoreStrands;
    d.nMain = m_nMainStrands;
    d.D = m_dDiameter;
    d.dMain = m_dMainStrandDia;
    d.dCore = m_dCoreStrandDia;
    d.dTube = m_dTubeDia;
    d.coreClad = m_dCoreCladThickness;
    d.tubeWall = m_dTubeWallThickness;
    d.compacted = m_bCompacted != 0;
    // Core strands are passed as clad, and the pen is left to the caller's context.
    d.cladCore = true;
    d.keepPen = true;
    DrawStranded(dc, rect, bNoTexts, d);
}

void CConductorSize_Pipe::Draw(CDC* dc, const RECT& rect, bool bNoTexts)
{
    double D = m_dDiameter;
    double bw = rect.right - rect.left, bh = rect.bottom - rect.top;
    if (!Positive(D) || !(bw > 0) || !(bh > 0)) return;
    // The zoom plays no part here, and the margin is the same with and without texts.
    double s = 0.75 * std::min(bw / D, bh / D);
    double cx = (rect.left + rect.right) / 2.0 + 0.5, cy = (rect.top + rect.bottom) / 2.0 + 0.5;
    int saved = dc->SaveDC();
    dc->SelectStockObject(NULL_PEN);
    CBrush wall(MaterialColour(*this, m_pMainMaterial, kNoTypeMain));
    dc->SelectObject(&wall);
    Circle(dc, cx, cy, D / 2 * s);
    // A wall as thick as the radius or thicker leaves no bore, and the pipe is drawn solid.
    double bore = D / 2 - m_dWallThickness;
    if (bore > 0) {
        dc->SelectStockObject(WHITE_BRUSH);
        Circle(dc, cx, cy, bore * s);
    }
    if (!bNoTexts) {
        dc->SetBkMode(TRANSPARENT);
        DrawGMRText(dc, *this, rect);
    }
    dc->RestoreDC(saved);
}

void CConductorSize_Ncyl::Draw(CDC* dc, const RECT& rect, bool bNoTexts)
{
    double w = m_dSectionDim[0], h = m_dSectionDim[1];
    CSectionTransform t;
    // The outline is measured from the middle of its base: half the width to each side and the
    // height upwards. Zooming therefore grows the section from that base point.
    if (!FitSectionToBox(-w / 2, 0, w / 2, h, rect, bNoTexts, Library().m_dZoom, t)) return;
    std::vector<std::pair<double, double>> outline;
    GetOutline(outline);
    int saved = dc->SaveDC();
    if (!outline.empty()) {
        std::vector<POINT> pts;
        // The transform also turns the section's upward Y into the screen's downward one.
        for (const auto& q : outline) pts.push_back(POINT{Px(t.X(q.first)), Px(t.Y(q.second))});
        dc->SelectStockObject(BLACK_PEN);
        CBrush fill(MaterialColour(*this, m_pMainMaterial, kNoTypeMain));
        dc->SelectObject(&fill);
        dc->Polygon(pts.data(), static_cast<int>(pts.size()));
    }
    if (!bNoTexts) {
        dc->SetBkMode(TRANSPARENT);
        DrawGMRText(dc, *this, rect);
    }
    dc->RestoreDC(saved);
}
