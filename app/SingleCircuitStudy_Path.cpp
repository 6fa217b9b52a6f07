// The engine's integration path in the main window's cross-section drawing: opening the line plot beside
// the window, drawing the path and dragging its ends or the whole path.
#include "SingleCircuitStudy.h"

#include "fea/ConduitFEA.h"
#include "forms/Dialog.h"

void CSingleCircuitStudy::ToggleLinePlot()
{
    RECT r{};
    if (m_pMainWindow && m_pMainWindow->IsWindow()) m_pMainWindow->GetWindowRect(&r);
    m_pFea->ToggleLinePlot(r);
    // The path shows only while the line plot is open.
    RepaintDrawing();
}

void CSingleCircuitStudy::DrawIntegrationPath()
{
    CConduitFEA& fea = *m_pFea;
    if (!fea.m_pLinePlotForm || !m_cView.m_pDC) return;
    if (fea.m_iPathType == 0)
        fea.m_cPath.DrawSegment(&m_cView);
    else if (fea.m_iPathType == 1)
        fea.m_cPath.DrawCircle(&m_cView);
}

void CSingleCircuitStudy::PlacePathAtFirstFit(double xmin, double ymin, double xmax, double ymax)
{
    CFeaPath& path = m_pFea->m_cPath;
    if (path.Length() > 1e-6) return;
    const double ymid = 0.5 * (ymin + ymax);
    path.m_dX1 = xmin;
    path.m_dY1 = ymid;
    path.m_dX2 = xmax;
    path.m_dY2 = ymid;
}

int CSingleCircuitStudy::PathButtonDown(int x, int y)
{
    CConduitFEA& fea = *m_pFea;
    if (!fea.m_pLinePlotForm || !fea.m_cPath.HitTest(&m_cView, x, y, fea.m_iPathType)) return 0;
    fea.m_cPath.BeginDrag(m_cView.ToWorldX(x), m_cView.ToWorldY(y));
    return 1;
}

int CSingleCircuitStudy::PathMouseMove(UINT flags, int x, int y)
{
    CConduitFEA& fea = *m_pFea;
    if (!fea.m_pLinePlotForm || !(flags & MK_LBUTTON) || fea.m_cPath.m_iDragMode == 0 || !m_cView.IsUsable()) return 0;
    fea.m_cPath.DragTo(m_cView.ToWorldX(x), m_cView.ToWorldY(y));
    fea.ReportLineIntegral();
    fea.UpdateLinePlot();
    RepaintDrawing();
    return 1;
}
