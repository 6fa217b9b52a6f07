// Drawing conductor sizes: strands laid out in rings, a section fitted into a pixel rectangle, strands,
// sectors, and the dimension line with its arrow heads.
#pragma once

#include "platform/CString.h"
#include "platform/WinTypes.h"

#include <vector>

class CDC;

// Largest strand count a layout takes; a count beyond it is not a real stranding.
constexpr int kMaxLayoutStrands = 999;

// One strand of a layout: centre (m), half angle of its ring sector (rad), radial half thickness (m;
// the strand radius for round strands), ring index.
struct CStrandRecord {
    double x = 0, y = 0;
    double halfAngle = 0;
    double halfThickness = 0;
    int ring = 0;
};

// Section to pixels: (X, Y) with Y upwards lies at (ox + s X, oy - s Y).
struct CSectionTransform {
    double ox = 0, oy = 0, s = 0;
    double X(double x) const { return ox + s * x; }
    double Y(double y) const { return oy - s * y; }
};

// Cumulative strand counts per ring, from the centre (r0 <= 0) or from the inner radius r0 outwards, for n
// strands of diameter d. Every ring holds at least one strand. Empty for n <= 0, for n above
// kMaxLayoutStrands and for a diameter or radius that is not a positive (or zero) finite number.
void ComputeRingStrandCounts(int n, std::vector<int>& rings, double d, double r0);
// Places the rings of one group of strands of diameter d, starting at radius R, which returns the group's
// outer radius. A ring of several strands that starts at the centre stands around it.
void PlaceStrandRings(int n, double& R, double d, const std::vector<int>& rings, std::vector<CStrandRecord>& out,
                      bool compacted);
// Core strands first, then main strands. Without compaction the outermost strands are moved out (or in) to
// touch the overall diameter. False when a group with strands has no diameter, or the counts do not fit.
bool LayoutStrands(int nMain, int nCore, double D, double dMain, double dCore, bool compacted,
                   std::vector<CStrandRecord>& out);
// Tubes, then core strands, then main strands.
bool LayoutStrandsWithTubes(int nMain, int nCore, double D, double dMain, double dCore, double dTube, int nTubes,
                            bool compacted, std::vector<CStrandRecord>& out);

// Fits a section's bounds into the rectangle (0.9 of it without texts, 0.75 with); the zoom scales the
// drawing about the unzoomed origin. False, leaving t alone, when the bounds or the rectangle have no extent.
bool FitSectionToBox(double xmin, double ymin, double xmax, double ymax, const RECT& rect, bool bNoTexts, double zoom,
                     CSectionTransform& t);

// One strand to paint; sizes in metres, colours 0x00BBGGRR.
struct CStrandPaint {
    double x = 0, y = 0;
    double r = 0, ri = 0;
    double halfAngle = 0, halfThickness = 0;
    COLORREF outer = 0, inner = 0;
    bool clad = false;
    bool sector = false;
    const CSectionTransform* t = nullptr;
    CDC* dc = nullptr;
};
void DrawStrand(const CStrandPaint& p);
void DrawStrandSector(const CStrandPaint& p, double halfAngle, double halfThickness);

// A dimension line between two pixel points with its value and unit; a is the arrow size in pixels.
void DrawDimensionLine(CDC* dc, const POINT& p1, const POINT& p2, int a, double value, const CString& unit);
void DrawArrowHead(CDC* dc, double tipX, double tipY, double baseX, double baseY);
