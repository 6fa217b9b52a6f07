// Where a window that opens beside the main window goes, so that the cross-section drawing and the result
// stay in sight, and the main window's controls a user needs beside it stay within reach: beside or below
// the main window where the screen has room for it, else over the main window's left panels (made
// smaller, keeping its proportions, when it is too big there); never over the drawing or the result, over
// the program's other windows open beside it only when no room is left, and over the controls only where a
// window at its smallest would find no room else.
#pragma once

#include "platform/WinTypes.h"

#include <vector>

// Whether two rectangles share any pixel.
bool RectsOverlap(const RECT& a, const RECT& b);

class CWindowPlacement {
public:
    RECT m_rcScreen{};            // the usable screen
    RECT m_rcMain{};              // the main window's frame
    RECT m_rcDrawing{};           // the drawing on the screen, which must stay visible
    RECT m_rcResult{};            // the result on the screen, which must stay visible too
    std::vector<RECT> m_vrcKeep;  // the main window's controls and texts to leave in sight where there is room
    std::vector<RECT> m_vrcOpen;  // frames of the windows already open beside the main window

    // Windows are made no smaller than this fraction of their own size: at it, with no free room left, a
    // window goes over the others rather than over the drawing. A window whose texts would be too small
    // to read at it keeps a larger share.
    static constexpr double kSmallestScale = 0.5;
    double m_dSmallestScale = kSmallestScale;
    // Caption and menu: the part of a frame's height that does not scale with the form.
    static constexpr int kFrameHeight = 50;

    // The frame for a window whose own frame is natural; natural itself when even the left panels have no
    // room for it.
    RECT Place(const RECT& natural) const;

private:
    // What a frame may cover besides the drawing and the result, which it never does.
    enum Cover { kNothing, kOpenWindows, kKeptControls };
    // The place nearest to start for a w x h frame inside area, off the drawing and the result: covering
    // no more than allowed, and of that the least (the kept controls first, then the open windows).
    // False when there is none.
    bool FindPlace(const RECT& area, int w, int h, POINT start, Cover allowed, RECT* found) const;
};
