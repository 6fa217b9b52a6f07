// The places of the windows that open beside the main window: the reports and the engine's line plot,
// matrix viewer and algorithm control go where the cross-section drawing, in which the user drags the
// integration path, the result and the controls a user needs beside them stay in sight, and not over each
// other.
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
// The smallest share of its own size at which a window's texts still read (11 pixels): the reports' down
// to 0.85 of it, which on a laptop's screen keeps them left of the ground conductor's Reset; the impedance
// table's, whose rows close up and whose headings carry their units on a line of their own, down to 0.7;
// the engine's windows', larger still on a laptop's screen, down to 0.6.
constexpr double kReportSmallestScale = 0.85;
constexpr double kTableSmallestScale = 0.7;
constexpr double kEngineWindowSmallestScale = 0.6;

RECT Union(const RECT& a, const RECT& b)
{
    if (IsRectEmpty(a)) return b;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}
}  // namespace

namespace mainwin {

RECT ItemOnScreen(CxDialog& form, const CxObject& item)
{
    CRect box = item.PixelBox(form.m_cTransform);
    box.NormalizeRect();
    POINT a{box.left, box.top}, b{box.right, box.bottom};
    form.ClientToScreen(&a);
    form.ClientToScreen(&b);
    return RECT{a.x, a.y, b.x, b.y};
}

RECT ResultOnScreen(CxDialog& main)
{
    RECT all{};
    for (int id :
         {kTextResultTitle, kTextResult, kTextResultUnit, kTextPhaseCurrent, kTextConduitCurrent, kTextGroundCurrent})
        if (id < main.m_nTextBoxes) all = Union(all, ItemOnScreen(main, *main.m_vTextBoxes[id]));
    for (int id : {kButtonRun, kButtonImpedanceTable, kButtonImpedancePlot})
        if (id < main.m_nButtons) all = Union(all, ItemOnScreen(main, *main.m_vButtons[id]));
    return all;
}

std::vector<RECT> KeptControlsOnScreen(CxDialog& main)
{
    std::vector<RECT> kept;
    // The title and menu bar: the frame's top down to the client area, across the window.
    RECT frame;
    main.GetWindowRect(&frame);
    POINT client{0, 0};
    main.ClientToScreen(&client);
    kept.push_back(RECT{frame.left, frame.top, frame.right, client.y});
    if (kTextStatus < main.m_nTextBoxes) kept.push_back(ItemOnScreen(main, *main.m_vTextBoxes[kTextStatus]));
    // A few pixels more above and below, where a window manager's border may lie outside the frame the
    // toolkit tells.
    constexpr int kBorder = 4;
    // Reset's caption fills its button: a window over its side would cut the word.
    if (kButtonResetGround < main.m_nButtons) {
        const RECT r = ItemOnScreen(main, *main.m_vButtons[kButtonResetGround]);
        kept.push_back(RECT{r.left - kBorder, r.top - kBorder, r.right, r.bottom + kBorder});
    }
    // Of the radios and check boxes, the middle third across their whole height: a window over their sides
    // leaves them to be read and clicked.
    for (int id : {kButtonMetric, kButtonEnglish, kButtonFieldMap, kButtonContours, kButtonMesh})
        if (id < main.m_nButtons) {
            RECT r = ItemOnScreen(main, *main.m_vButtons[id]);
            const int dx = (r.right - r.left) / 3;
            kept.push_back(RECT{r.left + dx, r.top - kBorder, r.right - dx, r.bottom + kBorder});
        }
    return kept;
}

}  // namespace mainwin

std::vector<CxDialog*> CSingleCircuitStudy::SecondaryWindows() const
{
    CConduitFEA& fea = *m_pFea;
    CxDialog* viewer = fea.m_pMatrixViewer ? fea.m_pMatrixViewer->m_pForm : nullptr;
    std::vector<CxDialog*> open;
    for (CxDialog* w : {fea.m_pLinePlotForm, viewer, fea.m_pAlgControlForm, m_pLengthReport, m_pImpedanceTable,
                        m_pImpedancePlot, m_pFieldReport})
        if (w) open.push_back(w);
    return open;
}

bool CSingleCircuitStudy::CoveredBySecondaryWindow(const RECT& onScreen) const
{
    for (CxDialog* w : SecondaryWindows()) {
        if (!w->IsWindow() || !w->IsWindowVisible()) continue;
        RECT r;
        w->GetWindowRect(&r);
        if (RectsOverlap(r, onScreen)) return true;
    }
    return false;
}

void CSingleCircuitStudy::PlaceSecondaryWindow(CxDialog& form, RECT& frame)
{
    CxDialog* main = m_pMainWindow;
    if (!main || !main->IsWindow() || main->m_vDrawBoxes.empty()) return;
    const std::vector<CxDialog*> open = SecondaryWindows();
    if (std::find(open.begin(), open.end(), &form) == open.end()) return;

    CWindowPlacement place;
    const bool report =
        &form == m_pLengthReport || &form == m_pImpedanceTable || &form == m_pImpedancePlot || &form == m_pFieldReport;
    place.m_dSmallestScale = &form == m_pImpedanceTable ? kTableSmallestScale
                             : report                   ? kReportSmallestScale
                                                        : kEngineWindowSmallestScale;
    const SIZE screen = platform::GetScreenSize();
    // The room a form's own placement leaves free at the screen's edges.
    place.m_rcScreen = RECT{0, 0, screen.cx - 4, screen.cy - 14};
    main->GetWindowRect(&place.m_rcMain);
    place.m_rcDrawing = mainwin::ItemOnScreen(*main, *main->m_vDrawBoxes[0]);
    place.m_rcResult = mainwin::ResultOnScreen(*main);
    place.m_vrcKeep = mainwin::KeptControlsOnScreen(*main);
    for (CxDialog* other : open)
        if (other != &form && other->IsWindow()) {
            RECT r;
            other->GetWindowRect(&r);
            place.m_vrcOpen.push_back(r);
        }
    frame = place.Place(frame);
}
