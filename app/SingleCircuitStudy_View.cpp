// The cross-section drawing of the main window: painting on the screen and on a printed page, fitting
// the view, and the mouse: selecting and dragging conductors, panning and wheel zoom.
#include "MainWindow.h"
#include "SingleCircuitStudy.h"
#include "fea/ComponentSection.h"
#include "fea/ConduitFEA.h"
#include "fea/FeaTriangle.h"
#include "forms/Dialog.h"
#include "forms/DrawBox.h"
#include "forms/TextBox.h"
#include "platform/qt/App.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace mainwin;

namespace {

CSingleCircuitStudy* Study(void* userData) { return static_cast<CSingleCircuitStudy*>(userData); }

// The scale that fits a world extent of width x height into the box, less a tenth of the box's width on
// either axis; 1 for no extent, and not positive where the box has no room for the margin.
double FitScale(const RECT& box, double width, double height)
{
    const int w = box.right - box.left, h = box.bottom - box.top, m = w / 10;
    if (w <= 0 || h <= 0) return 0;
    double scale = 1;
    if (width > 0) scale = (w - m) / width;
    if (height > 0) scale = std::min(scale, (h - m) / height);
    return scale;
}

// The pixel that the middle of the fitted extent is put on.
POINT FitCentre(const RECT& box) { return POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2}; }

// The box around the active components: xmin, ymin, xmax, ymax, inverted (infinite) when none is active.
std::vector<double> SectionExtent(CComponentSection* const (&components)[3])
{
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> e{inf, inf, -inf, -inf};
    for (CComponentSection* c : components)
        if (c->m_bActive) c->ExpandExtents(&e[0], &e[1], &e[2], &e[3]);
    return e;
}

// The section as far as it decides the fit, but for the places of the conductors: which components are
// active, their outer radii, and the conduit's centre (the conduit is never dragged).
std::vector<double> SectionShape(CComponentSection* const (&components)[3])
{
    std::vector<double> k;
    for (CComponentSection* c : components) {
        k.push_back(c->m_bActive);
        k.push_back(c->m_bActive ? c->GetOuterRadius() : 0);
    }
    k.push_back(components[0]->m_dCenterX);
    k.push_back(components[0]->m_dCenterY);
    return k;
}

void OnCrossSectionPaint(CDC* dc, CxDialog*, void* userData, int left, int top, int right, int bottom)
{
    if (CSingleCircuitStudy* s = Study(userData)) s->DrawCrossSection(dc, left, top, right, bottom);
}

void OnCrossSectionLButtonDown(CDC*, CxDialog* form, void* userData, UINT, int x, int y)
{
    CSingleCircuitStudy* s = Study(userData);
    if (!s) return;
    if (s->PathButtonDown(x, y)) {
        platform::SetWindowCursor(form, platform::kCursorHand);
        form->SetCapture();
        s->RepaintDrawing();
        return;
    }
    CComponentSection* hit = s->HitTestComponents(x, y);
    if (!hit) return;
    s->m_bUpdatingControls = 1;
    hit->BeginDrag(&s->m_cView, x, y);
    platform::SetWindowCursor(form, platform::kCursorHand);
    form->SetCapture();
    s->RepaintDrawing();
}

void OnCrossSectionMouseMove(CDC*, CxDialog* form, void* userData, UINT flags, int x, int y)
{
    CSingleCircuitStudy* s = Study(userData);
    if (!s) return;
    if (s->PathMouseMove(flags, x, y)) {
        platform::SetWindowCursor(form, platform::kCursorHand);
        return;
    }
    if (s->m_iSelectedComponent >= 0 && (flags & MK_LBUTTON)) {
        // The conduit stays where it is.
        if (s->m_iSelectedComponent == CSingleCircuitStudy::kConduit) return;
        s->m_bUpdatingControls = 1;
        s->m_pComponents[s->m_iSelectedComponent]->DragTo(&s->m_cView, x, y);
        s->ShowSelectedPosition();
        s->ForgetContacts();
        s->ComputeConduitFill();
        s->ClearResults();
        s->RepaintDrawing();
    } else if (flags & MK_RBUTTON) {
        if (s->m_bPanning) {
            s->m_cView.m_dOriginX = x + s->m_iPanAnchorX;
            s->m_cView.m_dOriginY = y + s->m_iPanAnchorY;
            s->RepaintDrawing();
        }
        s->m_bUpdatingControls = 0;
    } else {
        s->m_bPanning = 0;
        s->m_iSelectedComponent = -1;
        s->m_bUpdatingControls = 0;
    }
    (void)form;
}

void OnCrossSectionLButtonUp(CDC*, CxDialog*, void* userData, UINT, int, int)
{
    CSingleCircuitStudy* s = Study(userData);
    if (!s) return;
    ReleaseCapture();
    if (s->m_iSelectedComponent >= 0) {
        s->m_pComponents[s->m_iSelectedComponent]->m_bDragging = 0;
        s->RepaintDrawing();
        s->m_iSelectedComponent = -1;
        s->m_bUpdatingControls = 0;
    }
}

void OnCrossSectionRButtonDown(CDC*, CxDialog* form, void* userData, UINT, int x, int y)
{
    CSingleCircuitStudy* s = Study(userData);
    if (!s) return;
    s->m_bPanning = 1;
    s->m_iPanAnchorX = static_cast<int>(s->m_cView.m_dOriginX - x);
    s->m_iPanAnchorY = static_cast<int>(s->m_cView.m_dOriginY - y);
    s->RepaintDrawing();
    form->SetCapture();
    platform::SetWindowCursor(form, platform::kCursorOpenHand);
}

void OnCrossSectionRButtonUp(CDC*, CxDialog* form, void* userData, UINT, int, int)
{
    CSingleCircuitStudy* s = Study(userData);
    if (!s) return;
    ReleaseCapture();
    s->m_bPanning = 0;
    platform::SetWindowCursor(form, platform::kCursorArrow);
    s->RepaintDrawing();
}

void OnCrossSectionMouseWheel(CDC*, CxDialog*, void* userData, UINT, int delta, int x, int y)
{
    CSingleCircuitStudy* s = Study(userData);
    if (!s) return;
    s->m_cView.ZoomByWheel(static_cast<short>(delta), POINT{x, y});
    s->RepaintDrawing();
}

void OnCrossSectionLButtonDblClk(CDC*, CxDialog* form, void* userData, UINT, int x, int y)
{
    CSingleCircuitStudy* s = Study(userData);
    if (!s) return;
    CComponentSection* hit = s->HitTestComponents(x, y);
    if (!hit) return;
    if (hit == s->Conduit())
        OnConduitSelectClicked(form, userData);
    else if (hit == s->PhaseConductor())
        OnPhaseSelectClicked(form, userData);
    else
        OnGroundSelectClicked(form, userData);
}

}  // namespace

namespace mainwin {

void BindDrawingCallbacks(CxDialog& form)
{
    if (form.m_vDrawBoxes.empty()) return;
    CxDrawBox* box = form.m_vDrawBoxes[0];
    box->m_pOnPaint = OnCrossSectionPaint;
    box->m_pOnLButtonDown = OnCrossSectionLButtonDown;
    box->m_pOnLButtonUp = OnCrossSectionLButtonUp;
    box->m_pOnRButtonDown = OnCrossSectionRButtonDown;
    box->m_pOnRButtonUp = OnCrossSectionRButtonUp;
    box->m_pOnMouseMove = OnCrossSectionMouseMove;
    box->m_pOnMouseWheel = OnCrossSectionMouseWheel;
    box->m_pOnLButtonDblClk = OnCrossSectionLButtonDblClk;
}

}  // namespace mainwin

void CSingleCircuitStudy::DrawCrossSection(CDC* dc, int left, int top, int right, int bottom)
{
    CViewport& v = m_cView;
    v.m_pDC = dc;
    const RECT r{left, top, right, bottom};
    // The printing flag comes with the context, so the page gets the picture of the screen.
    if (dc && dc->IsPrinting())
        v.BeginPrinting(r);
    else {
        v.SetScreenRect(r);
        if (!m_bFitPending && m_bViewFitted) FollowResize(r);
    }
    if (m_bFitPending) {
        FitView();
        m_bUpdatingControls = 0;
    } else if (m_bViewFitted && !(dc && dc->IsPrinting()))
        RefitWhenSectionChanged();
    CConduitFEA& fea = *m_pFea;
    fea.m_bFieldMapDrawn = 0;
    const bool results = fea.m_bResultsValid != 0;
    if (results && m_bShowFieldMap) fea.DrawFieldMap(&v);
    for (CComponentSection* c : {Conduit(), PhaseConductor(), GroundConductor()})
        if (c->m_bActive) c->Draw(&v, 0);
    if (!dc) return;
    if (results && m_bShowContours && !fea.m_vTriangles.empty()) {
        CPen pen(PS_SOLID, 0, RGB(200, 100, 100));
        CPen* old = dc->SelectObject(&pen);
        for (CFeaTriangle* t : fea.m_vTriangles) t->DrawContours(&v);
        dc->SelectObject(old);
    }
    if (results && m_bShowMesh) {
        // White lines would vanish on the drawing's white ground: the mesh is grey with or without a map.
        const int g = fea.m_iMeshGrey;
        CPen pen(PS_SOLID, 0, RGB(g, g, g));
        dc->SelectStockObject(NULL_BRUSH);
        CPen* old = dc->SelectObject(&pen);
        for (CFeaTriangle* t : fea.m_vTriangles) t->DrawMesh(&v);
        dc->SelectObject(old);
    }
    DrawIntegrationPath();
}

void CSingleCircuitStudy::FollowResize(const RECT& box)
{
    const RECT& was = m_rcViewBox;
    if (box.left == was.left && box.top == was.top && box.right == was.right && box.bottom == was.bottom) return;
    const double f0 = FitScale(was, m_dFitWidth, m_dFitHeight), f1 = FitScale(box, m_dFitWidth, m_dFitHeight);
    // A box without room (a minimised window) leaves the view alone; the next box is compared with the
    // last one that had room.
    if (!(f0 > 0) || !(f1 > 0)) return;
    // The zoom stays the same factor of the fit, and the pan the same offset from the box centre in the
    // fit's measure: the view is a function of the box, so a resize and its reverse give it back.
    const double k = f1 / f0;
    const POINT c0 = FitCentre(was), c1 = FitCentre(box);
    CViewport& v = m_cView;
    v.m_dOriginX = c1.x + (v.m_dOriginX - c0.x) * k;
    v.m_dOriginY = c1.y + (v.m_dOriginY - c0.y) * k;
    v.m_dScale *= k;
    v.SetZoomLimits(f1);
    m_rcViewBox = box;
}

void CSingleCircuitStudy::RefitWhenSectionChanged()
{
    const std::vector<double> shape = SectionShape(m_pComponents);
    if (shape == m_vdFitSection) return;
    // Another conduit, a mode with other components, another size: refitted where the extent is new. A
    // conductor of another size inside the conduit leaves the extent and the view as they are.
    const std::vector<double> extent = SectionExtent(m_pComponents);
    bool same = extent.size() == m_vdFitExtent.size();
    const double tolerance = 1e-9 * std::max(1.0, m_dFitWidth + m_dFitHeight);
    for (size_t i = 0; same && i < extent.size(); ++i)
        same = extent[i] == m_vdFitExtent[i] || std::fabs(extent[i] - m_vdFitExtent[i]) <= tolerance;
    if (same)
        m_vdFitSection = shape;
    else
        FitView();
}

void CSingleCircuitStudy::FitView()
{
    // An inverted box: the first component sets it, so the world origin is not taken in.
    const std::vector<double> extent = SectionExtent(m_pComponents);
    const double xmin = extent[0], ymin = extent[1], xmax = extent[2], ymax = extent[3];
    const bool boxed = xmin <= xmax && ymin <= ymax;
    const double w = boxed ? xmax - xmin : 0, h = boxed ? ymax - ymin : 0;
    const RECT& r = m_cView.m_rcScreen;
    const double scale = FitScale(r, w, h);
    if (!(scale > 0)) {
        m_bFitPending = 1;
        return;
    }
    const POINT c = FitCentre(r);
    CViewport& v = m_cView;
    v.m_dScale = scale;
    v.m_dOriginX = boxed ? c.x - scale * (xmin + xmax) / 2 : c.x;
    v.m_dOriginY = boxed ? c.y + scale * (ymin + ymax) / 2 : c.y;
    v.SetZoomLimits(scale);
    m_dFitWidth = w;
    m_dFitHeight = h;
    m_vdFitExtent = extent;
    m_vdFitSection = SectionShape(m_pComponents);
    m_rcViewBox = r;
    m_bFitPending = 0;
    if (!m_bViewFitted && boxed) PlacePathAtFirstFit(xmin, ymin, xmax, ymax);
    m_bViewFitted = 1;
}

CComponentSection* CSingleCircuitStudy::HitTestComponents(int x, int y)
{
    CxDialog* f = m_pMainWindow;
    const int captions[3] = {kTextConduitCaption, kTextPhaseCaption, kTextGroundCaption};
    auto caption = [f](int id, COLORREF c) {
        if (f && id < f->m_nTextBoxes) {
            f->m_vTextBoxes[id]->m_crText = c;
            f->m_vTextBoxes[id]->Redraw(0);
        }
    };
    for (int id : captions) caption(id, kCaptionColour);
    for (int i = 0; i < 3; ++i) {
        CComponentSection* c = m_pComponents[i];
        if (!c->m_bActive || !c->HitTest(&m_cView, x, y)) continue;
        m_iSelectedComponent = i;
        caption(captions[i], kSelectedCaptionColour);
        return c;
    }
    m_iSelectedComponent = -1;
    return nullptr;
}
