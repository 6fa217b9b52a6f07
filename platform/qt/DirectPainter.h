// Polylines drawn straight onto an image with the platform's own painter, past the device-context layer:
// the reference that drawing benchmarks hold the forms' drawing against.
#pragma once

#include "Gdi.h"
#include "platform/WinTypes.h"

#include <vector>

struct DirectPolyline {
    std::vector<POINT> points;
    COLORREF colour = 0;
    int width = 1;
};

// Fills the image with white and draws the polylines, solid, without antialiasing (as the device
// context draws them).
void DrawPolylinesDirect(CImage& image, const std::vector<DirectPolyline>& lines);
