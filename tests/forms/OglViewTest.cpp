// The OpenGL view without a display's OpenGL: the camera arithmetic, the wheel through the form, the
// stand-in that shows the clear colour, and targets of no size.
#include "FormsTestSupport.h"
#include "forms/OglBox.h"
#include "platform/qt/TestDriver.h"

namespace pt = platform::test;

// Each case drives a fresh view, whose camera starts at z = -2 with the last mouse position at
// 0,0, so a first move with a button held already counts as a drag from the origin.
TEST(OglCamera, MouseAndWheelMoveTheCamera)
{
    struct Move {
        UINT flags;
        int x, y;
    };
    struct Case {
        const char* name;
        std::vector<Move> moves;
        float turnX, turnY, x, y, z;
    };
    // A turn is half a degree per pixel, with vertical movement turning about x. Passing a full
    // turn resets the angle to 0 and does not wrap it: 700 pixels give 350, 740 give 370, and the
    // result is 0, not 10. Panning is 0.05 per pixel with y reversed, and the middle button moves
    // 0.1 per pixel.
    const Case cases[] = {
        {"left drag 100 down", {{MK_LBUTTON, 0, 100}}, 50, 0, 0, 0, -2},
        {"left drag 40 right", {{MK_LBUTTON, 40, 0}}, 0, 20, 0, 0, -2},
        {"turn past 360 starts again", {{MK_LBUTTON, 0, 700}, {MK_LBUTTON, 0, 740}}, 0, 0, 0, 0, -2},
        {"turn past -360", {{MK_LBUTTON, -800, 0}}, 0, 0, 0, 0, -2},
        {"right drag pans", {{MK_RBUTTON, 10, 20}}, 0, 0, 0.5f, -1.0f, -2},
        {"middle drag moves along z", {{MK_MBUTTON, 0, 10}}, 0, 0, 0, 0, -3},
        {"left wins over right", {{MK_LBUTTON | MK_RBUTTON, 0, 10}}, 5, 0, 0, 0, -2},
        {"plain moves only track", {{0, 50, 50}, {MK_LBUTTON, 50, 60}}, 5, 0, 0, 0, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CxOglBox v;
        for (const Move& m : c.moves) v.MoveCamera(m.flags, m.x, m.y);
        EXPECT_FLOAT_EQ(v.m_fTurnX, c.turnX);
        EXPECT_FLOAT_EQ(v.m_fTurnY, c.turnY);
        EXPECT_FLOAT_EQ(v.m_fCameraX, c.x);
        EXPECT_FLOAT_EQ(v.m_fCameraY, c.y);
        EXPECT_FLOAT_EQ(v.m_fCameraZ, c.z);
    }
    CxOglBox v;
    v.WheelCamera(120);
    // One wheel notch of 120 moves the camera 0.02 towards the scene.
    EXPECT_FLOAT_EQ(v.m_fCameraZ, -2 + 0.02f);
}

TEST(OglCamera, ClearColourWordAndFrustum)
{
    struct Case {
        short word;
        float r, g, b;
    };
    // The low byte is red and the high byte green. Blue comes out full for 0x80FF, which is
    // negative as a short: sign extension to 0xFFFF80FF fills the third byte.
    const Case cases[] = {
        {0x4020, 0x20 / 255.0f, 0x40 / 255.0f, 0}, {static_cast<short>(0x80FF), 1, 0x80 / 255.0f, 1}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        CxOglBox v;
        v.m_iClearColour = c.word;
        float r, g, b;
        v.ClearColour(r, g, b);
        EXPECT_FLOAT_EQ(r, c.r);
        EXPECT_FLOAT_EQ(g, c.g);
        EXPECT_FLOAT_EQ(b, c.b);
    }
    double xmax = 0, ymax = 0;
    ASSERT_TRUE(CxOglBox::Frustum(400, 200, xmax, ymax));
    EXPECT_NEAR(ymax, 0.031530, 1e-6);  // 0.1 tan(17.5 degrees)
    // The height fixes the opening angle and the width follows the aspect, here 400 / 200 = 2.
    EXPECT_NEAR(xmax, 2 * ymax, 1e-12);
    EXPECT_FALSE(CxOglBox::Frustum(0, 200, xmax, ymax));
    EXPECT_FALSE(CxOglBox::Frustum(300, 0, xmax, ymax));
}

TEST_F(FormFixture, OpenGlViewWithoutContextShowsItsClearColourAndTakesTheWheel)
{
    ASSERT_TRUE(Load(FixtureSource("Tables.qff")));
    CxOglBox* v = m_form->m_vOglBoxes[0];
    CImage frame;
    float z = 0, turnX = 0, turnY = 0;
    CRect box;
    // The form is modal, so the values are copied out while it is open and compared after it has
    // closed.
    WhileOpen([&] {
        EXPECT_FALSE(v->HasContext());  // the offscreen platform has no OpenGL
        box = v->m_rcTarget;
        EXPECT_TRUE(v->GrabFrame(frame));
        // The wheel goes to the form at the centre of the view's target, not to the view itself;
        // 240 is two notches, hence 0.04 below.
        pt::Wheel(m_form, (box.left + box.right) / 2, (box.top + box.bottom) / 2, 240);
        z = v->m_fCameraZ;
        // A drag over the view turns the scene.
        pt::MouseMoveOn(v, 10, 10);
        // The plain move before set the anchor at 10,10, so this drag is 20 right and 40 down: 10
        // degrees about y and 20 about x.
        pt::MouseMoveOn(v, 30, 50, MK_LBUTTON);
        turnX = v->m_fTurnX;
        turnY = v->m_fTurnY;
    });
    ASSERT_FALSE(box.IsRectEmpty());
    EXPECT_EQ(frame.GetWidth(), box.Width());
    EXPECT_EQ(frame.GetPixel(frame.GetWidth() / 2, frame.GetHeight() / 2), RGB(0x20, 0x40, 0));
    EXPECT_FLOAT_EQ(z, -2 + 0.04f);
    EXPECT_FLOAT_EQ(turnX, 20);
    EXPECT_FLOAT_EQ(turnY, 10);
    // Boxes too small for any target, reversed corners and odd words: the form opens all the same.
    ASSERT_TRUE(Load(
        FormSource("glview id=0 box=10,10,11,11 edge=3 clear=-1\nglview id=1 box=300,200,100,50 edge=9 clear=-32768\n"
                   "drawbox id=0 box=0,0,400,300")));
    WhileOpen([&] {
        m_form->m_vOglBoxes[0]->Redraw(0);
        EXPECT_TRUE(m_form->m_vOglBoxes[0]->m_rcTarget.IsRectEmpty());
        // Corners given in reverse order still yield a usable target.
        EXPECT_FALSE(m_form->m_vOglBoxes[1]->m_rcTarget.IsRectEmpty());
        pt::Wheel(m_form, 20, 20, -120);
    });
}
