// The cross-section drawing keeps the whole section in view: it is fitted again when the section's extent
// changes (another conduit, a mode with other components), and keeps the user's zoom and pan when only a
// conductor moves or takes another size inside the conduit.
#include "WindowFixture.h"
#include "app/MainWindow.h"
#include "fea/ComponentSection.h"
#include "forms/Pinax.h"

#include <algorithm>
#include <limits>

using namespace mainwin;

namespace {

// Inside the next modal loop (a library selection): the user clicks the type's row, then double-clicks
// the size's row.
void ChooseInNextForm(const char* type, const char* size)
{
    pt::Later(40, [=] {
        platform::ProcessEvents(30);
        auto* f = dynamic_cast<CxDialog*>(pt::ModalForm());
        ASSERT_NE(f, nullptr);
        auto press = [f](CxPinax* t, const char* text, bool twice) {
            int row = -1;
            for (int r = 0; r < t->m_nRows && row < 0; ++r)
                if (t->m_vCell[static_cast<size_t>(r * t->m_nColumns)] == text) row = r;
            CRect r;
            ASSERT_TRUE(t->CellRect(row, 0, r)) << text;
            const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
            pt::MousePress(f, 1, x, y);
            pt::MouseRelease(f, 1, x, y);
            if (twice) pt::MouseDoubleClick(f, 1, x, y);
            platform::ProcessEvents(20);
        };
        press(f->m_vPinaxes[0], type, false);
        press(f->m_vPinaxes[1], size, true);
        if (f->IsModal()) f->EndDialog(IDCANCEL);
    });
}

// The view shows the active components as the fit lays them out: their extent, less the margin of a
// tenth of the drawing's width, fills the drawing and is centred in it.
void ExpectFitted(const CSingleCircuitStudy& s)
{
    const double inf = std::numeric_limits<double>::infinity();
    double x0 = inf, y0 = inf, x1 = -inf, y1 = -inf;
    for (const CComponentSection* c : {s.Conduit(), s.PhaseConductor(), s.GroundConductor()})
        if (c->m_bActive) c->ExpandExtents(&x0, &y0, &x1, &y1);
    const CViewport& v = s.m_cView;
    const RECT& r = v.m_rcScreen;
    const int m = (r.right - r.left) / 10;
    const double scale = std::min((r.right - r.left - m) / (x1 - x0), (r.bottom - r.top - m) / (y1 - y0));
    EXPECT_NEAR(v.m_dScale, scale, 1e-9 * scale);
    EXPECT_NEAR(v.PixelX((x0 + x1) / 2), (r.left + r.right) / 2, 1.0);
    EXPECT_NEAR(v.PixelY((y0 + y1) / 2), (r.top + r.bottom) / 2, 1.0);
}

}  // namespace

TEST_F(WindowTest, TheDrawingRefitsWhenTheSectionsExtentChangesAndKeepsTheZoomWhenAConductorMoves)
{
    Run([&](CSingleCircuitStudy& s, CxDialog& f) {
        ExpectFitted(s);
        // A conduit twice as wide: the whole of it in view, not only the conductor.
        ChooseInNextForm("EMT", "4INCH(103)");
        pt::Click(f.m_vButtons[kButtonConduitSize]);
        ASSERT_EQ(s.Conduit()->m_sSizeName, "4INCH(103)");
        platform::ProcessEvents(50);
        {
            SCOPED_TRACE("another conduit");
            ExpectFitted(s);
        }
        // Without the conduit the conductors fill the drawing; back with it, the whole conduit shows.
        pt::Click(f.m_vButtons[kButtonFirstMode + int{CSingleCircuitStudy::kModeWithoutConduit}]);
        ASSERT_FALSE(s.Conduit()->m_bActive);
        platform::ProcessEvents(50);
        {
            SCOPED_TRACE("circuit without conduit");
            ExpectFitted(s);
        }
        pt::Click(f.m_vButtons[kButtonFirstMode + int{CSingleCircuitStudy::kModeAllowableLength}]);
        platform::ProcessEvents(50);
        {
            SCOPED_TRACE("back with the conduit");
            ExpectFitted(s);
        }

        // The user zooms in; a conductor dragged, typed to another place or given another size inside the
        // conduit leaves the view as it is.
        const RECT& box = s.m_cView.m_rcScreen;
        for (int i = 0; i < 3; ++i) pt::Wheel(&f, (box.left + box.right) / 2 + 30, (box.top + box.bottom) / 2, 120);
        const double scale = s.m_cView.m_dScale, ox = s.m_cView.m_dOriginX, oy = s.m_cView.m_dOriginY;
        auto expectKept = [&](const char* what) {
            platform::ProcessEvents(50);
            EXPECT_EQ(s.m_cView.m_dScale, scale) << what;
            EXPECT_EQ(s.m_cView.m_dOriginX, ox) << what;
            EXPECT_EQ(s.m_cView.m_dOriginY, oy) << what;
        };
        const POINT p{s.m_cView.ToPixelX(s.PhaseConductor()->m_dCenterX),
                      s.m_cView.ToPixelY(s.PhaseConductor()->m_dCenterY)};
        const double x = s.PhaseConductor()->m_dCenterX;
        pt::MousePress(&f, 1, p.x, p.y);
        pt::MouseMove(&f, p.x + 25, p.y - 10, MK_LBUTTON);
        pt::MouseRelease(&f, 1, p.x + 25, p.y - 10);
        ASSERT_NE(s.PhaseConductor()->m_dCenterX, x);
        expectKept("dragged");
        Type(f, kEditPhaseY, "0.200");
        expectKept("typed");
        ChooseInNextForm("COPPER", "4/0");
        pt::Click(f.m_vButtons[kButtonPhaseSize]);
        ASSERT_EQ(s.PhaseConductor()->m_sSizeName, "4/0");
        expectKept("another size");
    });
}
