// Where a window beside the main window goes when the screen has no room beside it: the left panels of a
// main window that fills the screen's right part, with each rule that decides a place given a case where
// the place would be another without it.
#include "app/WindowPlacement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Text(const RECT& r)
{
    return "{" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + "}";
}

}  // namespace

TEST(WindowPlacement, EachRuleDecidesAPlaceOverTheLeftPanels)
{
    struct Case {
        const char* name;
        RECT screen, result;
        std::vector<RECT> keep, open;
        RECT expected;
    };
    // The main window takes the screen from x 200 on, its drawing from x 500: the left panels are the
    // screen left of x 500. The window is 400 x 350 at its own size (300 of it the form), 200 x 200 at
    // the smallest.
    const RECT tall{0, 0, 1000, 800}, low{0, 0, 1000, 300};
    const RECT resultAtRight{600, 600, 1000, 800};
    const Case cases[] = {
        {"own size, at the main window's top", tall, resultAtRight, {}, {}, {0, 0, 400, 350}},
        // The result in the left panels, where the window would go: it goes below the result.
        {"off the result", tall, {0, 0, 450, 100}, {}, {}, {0, 100, 400, 450}},
        // A control kept in sight where the window would go: it goes below the control, at its own size.
        {"off a kept control", tall, resultAtRight, {{350, 300, 450, 330}}, {}, {0, 330, 400, 680}},
        // No room left at half size but over another window or a kept band of controls: over the window.
        {"over another window rather than the controls",
         tall,
         resultAtRight,
         {{0, 150, 500, 190}},
         {{0, 190, 500, 800}},
         {0, 190, 200, 390}},
        // No room at all at half size: over the controls, never smaller than half its size.
        {"over the controls rather than too small to read",
         low,
         {600, 250, 1000, 300},
         {{0, 150, 500, 190}},
         {},
         {0, 0, 200, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWindowPlacement place;
        place.m_rcScreen = c.screen;
        place.m_rcMain = RECT{200, c.screen.top, c.screen.right, c.screen.bottom};
        place.m_rcDrawing = RECT{500, 20, 1000, c.screen.bottom == 300 ? 250 : 500};
        place.m_rcResult = c.result;
        place.m_vrcKeep = c.keep;
        place.m_vrcOpen = c.open;
        const RECT placed = place.Place(RECT{300, 100, 700, 450});
        EXPECT_TRUE(SameRect(placed, c.expected)) << Text(placed) << " instead of " << Text(c.expected);
        EXPECT_FALSE(RectsOverlap(placed, place.m_rcDrawing));
        EXPECT_FALSE(RectsOverlap(placed, place.m_rcResult));
    }
}
