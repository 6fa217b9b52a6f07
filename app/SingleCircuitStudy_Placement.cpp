// The places of the windows that open beside the main window: the engine's line plot, matrix viewer and
// algorithm control go where the cross-section drawing, in which the user drags the integration path,
// stays in sight, and not over each other or over the reports.
#include "SingleCircuitStudy.h"
#include "WindowPlacement.h"

#include "fea/ConduitFEA.h"
#include "fea/MatrixViewer.h"
#include "forms/Dialog.h"
#include "forms/DrawBox.h"
#include "platform/qt/App.h"

void CSingleCircuitStudy::PlaceSecondaryWindow(CxDialog& form, RECT& frame)
{
    CxDialog* main = m_pMainWindow;
    if (!main || !main->IsWindow() || main->m_vDrawBoxes.empty()) return;
    CConduitFEA& fea = *m_pFea;
    CxDialog* viewer = fea.m_pMatrixViewer ? fea.m_pMatrixViewer->m_pForm : nullptr;
    // The reports keep their own place, beside the main window.
    if (&form != fea.m_pLinePlotForm && &form != viewer && &form != fea.m_pAlgControlForm) return;

    CWindowPlacement place;
    const SIZE screen = platform::GetScreenSize();
    // The room a form's own placement leaves free at the screen's edges.
    place.m_rcScreen = RECT{0, 0, screen.cx - 4, screen.cy - 14};
    main->GetWindowRect(&place.m_rcMain);
    const CRect& box = main->m_vDrawBoxes[0]->m_rcPixel;
    POINT a{box.left, box.top}, b{box.right, box.bottom};
    main->ClientToScreen(&a);
    main->ClientToScreen(&b);
    place.m_rcDrawing = RECT{a.x, a.y, b.x, b.y};
    for (CxDialog* other : {fea.m_pLinePlotForm, viewer, fea.m_pAlgControlForm, m_pLengthReport, m_pImpedanceTable,
                            m_pImpedancePlot, m_pFieldReport})
        if (other && other != &form && other->IsWindow()) {
            RECT r;
            other->GetWindowRect(&r);
            place.m_vrcOpen.push_back(r);
        }
    frame = place.Place(frame);
}
