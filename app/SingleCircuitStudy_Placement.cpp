// The places of the windows that open beside the main window: the reports and the engine's line plot,
// matrix viewer and algorithm control go where the cross-section drawing, in which the user drags the
// integration path, and the result stay in sight, and not over each other.
#include "MainWindow.h"
#include "SingleCircuitStudy.h"
#include "WindowPlacement.h"

#include "fea/ConduitFEA.h"
#include "fea/MatrixViewer.h"
#include "forms/Button.h"
#include "forms/Dialog.h"
#include "forms/DrawBox.h"
#include "forms/TextBox.h"
#include "platform/qt/App.h"

#include <algorithm>

namespace {
constexpr double kReportSmallestScale = 0.9;

// An item's box on the screen.
RECT OnScreen(CxDialog& main, const CxObject& item)
{
    CRect box = item.PixelBox(main.m_cTransform);
    box.NormalizeRect();
    POINT a{box.left, box.top}, b{box.right, box.bottom};
    main.ClientToScreen(&a);
    main.ClientToScreen(&b);
    return RECT{a.x, a.y, b.x, b.y};
}

// The result on the screen: its title, value and unit, the currents beside it and the buttons that run
// the analysis, whichever of them the mode shows.
RECT ResultOnScreen(CxDialog& main)
{
    using namespace mainwin;
    RECT all{};
    auto add = [&](const CxObject& item) {
        const RECT r = OnScreen(main, item);
        if (IsRectEmpty(all))
            all = r;
        else
            all = RECT{std::min(all.left, r.left), std::min(all.top, r.top), std::max(all.right, r.right),
                       std::max(all.bottom, r.bottom)};
    };
    for (int id :
         {kTextResultTitle, kTextResult, kTextResultUnit, kTextPhaseCurrent, kTextConduitCurrent, kTextGroundCurrent})
        if (id < main.m_nTextBoxes) add(*main.m_vTextBoxes[id]);
    for (int id : {kButtonRun, kButtonImpedanceTable, kButtonImpedancePlot})
        if (id < main.m_nButtons) add(*main.m_vButtons[id]);
    return all;
}
}  // namespace

void CSingleCircuitStudy::PlaceSecondaryWindow(CxDialog& form, RECT& frame)
{
    CxDialog* main = m_pMainWindow;
    if (!main || !main->IsWindow() || main->m_vDrawBoxes.empty()) return;
    CConduitFEA& fea = *m_pFea;
    CxDialog* viewer = fea.m_pMatrixViewer ? fea.m_pMatrixViewer->m_pForm : nullptr;
    bool known = false;
    for (CxDialog* w : {fea.m_pLinePlotForm, viewer, fea.m_pAlgControlForm, m_pLengthReport, m_pImpedanceTable,
                        m_pImpedancePlot, m_pFieldReport})
        known = known || w == &form;
    if (!known) return;

    CWindowPlacement place;
    // The reports' texts, 12 pixels and more at their own size, stay readable down to 0.9 of it.
    if (&form == m_pLengthReport || &form == m_pImpedanceTable || &form == m_pImpedancePlot || &form == m_pFieldReport)
        place.m_dSmallestScale = kReportSmallestScale;
    const SIZE screen = platform::GetScreenSize();
    // The room a form's own placement leaves free at the screen's edges.
    place.m_rcScreen = RECT{0, 0, screen.cx - 4, screen.cy - 14};
    main->GetWindowRect(&place.m_rcMain);
    place.m_rcDrawing = OnScreen(*main, *main->m_vDrawBoxes[0]);
    place.m_rcResult = ResultOnScreen(*main);
    for (CxDialog* other : {fea.m_pLinePlotForm, viewer, fea.m_pAlgControlForm, m_pLengthReport, m_pImpedanceTable,
                            m_pImpedancePlot, m_pFieldReport})
        if (other && other != &form && other->IsWindow()) {
            RECT r;
            other->GetWindowRect(&r);
            place.m_vrcOpen.push_back(r);
        }
    frame = place.Place(frame);
}
