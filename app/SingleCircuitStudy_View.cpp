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
        const RECT before = v.m_rcScreen;
        v.SetScreenRect(r);
        if (!m_bFitPending && m_bViewFitted) FollowResize(before, r);
    }
    if (m_bFitPending) {
        FitView();
        m_bFitPending = 0;
        m_bUpdatingControls = 0;
    }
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

void CSingleCircuitStudy::FollowResize(const RECT& before, const RECT& after)
{
    const int w0 = before.right - before.left, h0 = before.bottom - before.top;
    const int w = after.right - after.left, h = after.bottom - after.top;
    if (w0 <= 0 || h0 <= 0 || w <= 0 || h <= 0) return;
    if (w == w0 && h == h0 && after.left == before.left && after.top == before.top) return;
    // The drawing box changed with the window: what the view showed is scaled with the box's size and
    // stays centred in it, zoom and pan kept.
    const double k = std::min(static_cast<double>(w) / w0, static_cast<double>(h) / h0);
    const double cx0 = 0.5 * (before.left + before.right), cy0 = 0.5 * (before.top + before.bottom);
    const double cx = 0.5 * (after.left + after.right), cy = 0.5 * (after.top + after.bottom);
    CViewport& v = m_cView;
    v.m_dOriginX = cx + (v.m_dOriginX - cx0) * k;
    v.m_dOriginY = cy + (v.m_dOriginY - cy0) * k;
    v.m_dScale *= k;
    v.m_dMinScale *= k;
    v.m_dMaxScale *= k;
}

void CSingleCircuitStudy::FitView()
{
    // An inverted box: the first component sets it, so the world origin is not taken in.
    const double inf = std::numeric_limits<double>::infinity();
    double xmin = inf, ymin = inf, xmax = -inf, ymax = -inf;
    for (CComponentSection* c : {Conduit(), PhaseConductor(), GroundConductor()})
        if (c->m_bActive) c->ExpandExtents(&xmin, &ymin, &xmax, &ymax);
    const RECT& r = m_cView.m_rcScreen;
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2, m = (r.right - r.left) / 10;
    double scale = 1;
    const double w = xmax - xmin, h = ymax - ymin;
    const bool boxed = xmin <= xmax && ymin <= ymax;
    if (boxed && w > 0) scale = ((r.right - r.left) - m) / w;
    if (boxed && h > 0) scale = std::min(scale, ((r.bottom - r.top) - m) / h);
    CViewport& v = m_cView;
    v.m_dScale = scale;
    v.m_dOriginX = boxed ? cx - scale * (xmin + xmax) / 2 : cx;
    v.m_dOriginY = boxed ? cy + scale * (ymin + ymax) / 2 : cy;
    v.SetZoomLimits(scale);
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
