// The OpenGL view on a display with OpenGL: the clear colour, a scene from the draw callback, the camera
// turning it, and a picture of the fixture form for a person to look at (ORVA_SCREENSHOT names the PNG).
#include "FormsTestSupport.h"
#include "forms/EditTable.h"
#include "forms/OglBox.h"
#include "forms/Pinax.h"
#include "platform/qt/TestDriver.h"

#include <GL/gl.h>

#include <cstdlib>
#include <cstring>

namespace pt = platform::test;

namespace {
// A red square across the middle of the scene, unlit.
void RedSquare(CxDialog*, void*)
{
    // With lighting on, the colour set below would not by itself decide the pixels, and the check
    // for pure red could fail.
    glDisable(GL_LIGHTING);
    glColor3f(1, 0, 0);
    glBegin(GL_QUADS);
    glVertex3f(-0.3f, -0.3f, 0);
    glVertex3f(0.3f, -0.3f, 0);
    glVertex3f(0.3f, 0.3f, 0);
    glVertex3f(-0.3f, 0.3f, 0);
    glEnd();
}

bool Near(COLORREF a, COLORREF b)
{
    // Allows two levels per channel, since a frame read back from OpenGL may be rounded: 0x20
    // matches 0x1E to 0x22.
    return std::abs(GetRValue(a) - GetRValue(b)) <= 2 && std::abs(GetGValue(a) - GetGValue(b)) <= 2 &&
           std::abs(GetBValue(a) - GetBValue(b)) <= 2;
}
}  // namespace

class OglRender : public FormFixture {
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        const char* platformName = std::getenv("QT_QPA_PLATFORM");
        // Where OpenGL must be present, the value 1 turns the skip into a failure, so that a
        // missing context cannot pass unnoticed. Other values leave the skip.
        const bool require = std::getenv("ORVA_REQUIRE_GL") && std::strcmp(std::getenv("ORVA_REQUIRE_GL"), "1") == 0;
        // An unset QT_QPA_PLATFORM is accepted, but any value other than xcb is not. The context
        // is tried last, only once a display is known. Both ways out return from SetUp, and the
        // test body then does not run with a null m_view.
        if (!std::getenv("DISPLAY") || (platformName && std::strcmp(platformName, "xcb") != 0) ||
            !CGLWnd::ContextAvailable()) {
            if (require) FAIL() << "no OpenGL context on this display";
            GTEST_SKIP() << "needs a display with OpenGL (run under xvfb-run)";
        }
        ASSERT_TRUE(Load(FixtureSource("Tables.qff")));
        m_view = m_form->m_vOglBoxes[0];
        FillForThePicture();
    }
    // Contents like the program's, so that the picture shows headers, labels and cells as a user sees them.
    void FillForThePicture()
    {
        CxPinax* t = m_form->m_vPinaxes[0];
        t->SetSize(24, 4);
        t->m_vColumnHeader = {"Size", "R~ac~\n(ohm/km)", "X\n(ohm/km)", "Z\n(ohm/km)"};
        for (int r = 0; r < 24; ++r) {
            t->m_vRowLabel[static_cast<size_t>(r)] = FormatString("%d", r + 1);
            const CString cells[4] = {FormatString("%d AWG", 14 - r % 10), FormatString("%.4f", 8.2 / (r + 1)),
                                      FormatString("%.4f", 0.09 + 0.001 * r),
                                      FormatString("%.4f", 8.2 / (r + 1) + 0.1)};
            // Row by row with four columns: row 2, column 1 is at 1 + 4 * 2 = 9.
            for (int c = 0; c < 4; ++c) t->m_vCell[static_cast<size_t>(c + 4 * r)] = cells[c];
        }
        t->m_iSelRow1 = t->m_iSelRow2 = 3;
        t->m_iSelCol1 = 1;
        t->m_iSelCol2 = 2;
        CxPinax* s = m_form->m_vPinaxes[1];
        s->SetSize(8, 3);
        s->m_vColumnHeader = {"Trade size", "Inner diameter\n(mm)", "Wall\n(mm)"};
        const char* sizes[8] = {"1/2", "3/4", "1", "1 1/4", "1 1/2", "2", "2 1/2", "3"};
        for (int r = 0; r < 8; ++r) {
            s->m_vCell[static_cast<size_t>(3 * r)] = sizes[r];
            s->m_vCell[static_cast<size_t>(3 * r + 1)] = FormatString("%.1f", 15.8 + 10.5 * r);
            s->m_vCell[static_cast<size_t>(3 * r + 2)] = FormatString("%.2f", 1.07 + 0.1 * r);
        }
        s->m_iSelRow1 = s->m_iSelRow2 = 2;
        s->m_iSelCol1 = 0;
        s->m_iSelCol2 = 2;
        CxEditTable* g = m_form->m_vEditTables[0];
        g->SetSize(12);
        for (int i = 0; i < g->m_nCells; ++i)
            g->m_vCell[static_cast<size_t>(i)] = FormatString("%.4g", 1.2566e-6 * (i + 1));
        // The cells were sized and filled directly, so the scroll bar is brought up to date by
        // hand.
        g->UpdateScrollInfo();
    }
    CxOglBox* m_view = nullptr;
};

TEST_F(OglRender, ClearColourThenASceneThatTheCameraTurns)
{
    CImage clear, scene, turned;
    bool context = false;
    WhileOpen([&] {
        // Lets the window appear and its events run before the context is asked for.
        platform::ProcessEvents(200);
        context = m_view->HasContext();
        // Taken before the draw callback is set, so this frame holds the clear colour alone and
        // serves as the reference for the next two.
        m_view->GrabFrame(clear);
        m_view->m_pOnGlDraw = RedSquare;
        m_view->GrabFrame(scene);
        // A quarter turn about the vertical axis shows the square edge on: nothing of it is left.
        m_view->m_fTurnY = 90;
        m_view->GrabFrame(turned);
        m_view->m_fTurnY = 0;
        // Undoes the quarter turn and tilts the square a little, so that the saved picture shows
        // it. No check depends on this last frame.
        m_view->m_fTurnX = 20;
        m_view->Render();
        platform::ProcessEvents(200);
        if (const char* shot = std::getenv("ORVA_SCREENSHOT")) {
            CImage img;
            if (pt::GrabWindow(m_form, img)) img.Save(shot);
        }
    });
    // Without a context the grabbed images mean nothing, so the test stops before reading their
    // size or pixels.
    ASSERT_TRUE(context);
    ASSERT_FALSE(clear.IsNull());
    const COLORREF background = RGB(0x20, 0x40, 0);
    const int w = clear.GetWidth(), h = clear.GetHeight();
    // On failure the colour prints in hexadecimal with red in the lowest byte: the background
    // reads 4020.
    EXPECT_TRUE(Near(clear.GetPixel(w / 2, h / 2), background)) << std::hex << clear.GetPixel(w / 2, h / 2);
    EXPECT_TRUE(Near(clear.GetPixel(2, 2), background));
    EXPECT_TRUE(Near(scene.GetPixel(w / 2, h / 2), RGB(255, 0, 0))) << std::hex << scene.GetPixel(w / 2, h / 2);
    EXPECT_TRUE(Near(scene.GetPixel(2, 2), background));
    // Looks an eighth of the width right of the centre, at x = 250 in a picture 400 wide, because
    // a square seen edge on may still leave a thin line in the middle.
    EXPECT_TRUE(Near(turned.GetPixel(w / 2 + w / 8, h / 2), background));
}
