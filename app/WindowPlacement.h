// Where a window that opens beside the main window goes, so that the cross-section drawing and the result
// stay in sight: beside or below the main window where the screen has room for it, else over the main
// window's left panels (made smaller, keeping its proportions, when it is too big there); never over the
// drawing or the result, and over the program's other windows open beside it only when no room is left.
#pragma once

#include "platform/WinTypes.h"

#include <vector>

class CWindowPlacement {
public:
    RECT m_rcScreen{};            // the usable screen
    RECT m_rcMain{};              // the main window's frame
    RECT m_rcDrawing{};           // the drawing on the screen, which must stay visible
    RECT m_rcResult{};            // the result on the screen, which must stay visible too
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
    // The place nearest to start for a w x h frame inside area, off the drawing and the result: free of the open
    // windows, or with overOthers the one covering the least of them. False when there is none.
    bool FindPlace(const RECT& area, int w, int h, POINT start, bool overOthers, RECT* found) const;
};
