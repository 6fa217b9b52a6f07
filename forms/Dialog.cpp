// The form window's life, layout and painting.
#include "Dialog.h"

#include "Button.h"
#include "DrawingHelpers.h"
#include "EditBox.h"
#include "Pinax.h"
#include "Speech.h"
#include "TextBox.h"

#include <algorithm>
#include <cmath>

const char* const CxDialog::kCompanyText = "Tarvos";
const char* const CxDialog::kNoticeText = "Single-Circuit Conduit Analysis";
const char* const CxDialog::kCompanyTextPdk = "Tarvos";
const char* const CxDialog::kNoticeTextPdk = "Protection Design Kit";
CxDialog::TableListingPrinter CxDialog::s_pPrintTableListing = nullptr;
CxObject* CxDialog::s_pOneShotPainter = nullptr;
CxDialog::ModelessPlacer CxDialog::s_fnPlaceModeless;

CxDialog::CxDialog() : CDialog(102, nullptr)
{
    // Each with its mnemonic: Alt and the letter, or F10 or Alt and the arrows, reach it from the keyboard.
    AddMenuCommand(ID_FORM_COPY, "&Copy");
    AddMenuCommand(ID_FORM_PRINT, "&Print");
    AddMenuCommand(ID_FORM_HELP, "&Help");
    AddMenuCommand(ID_FORM_OPTIONS, "&Options");
    AddMenuCommand(ID_FORM_ABOUT, "&About");
}

CxDialog::~CxDialog()
{
    if (s_pOneShotPainter)
        for (CxObject* o : m_vItems)
            if (o == s_pOneShotPainter) s_pOneShotPainter = nullptr;
    for (CxObject* o : m_vItems) delete o;
    m_vItems.clear();
    delete[] m_pFormWords;
    m_pFormWords = nullptr;
}

BOOL CxDialog::CreateModeless()
{
    m_bModeless = 1;
    return Create(102, nullptr);
}

bool CxDialog::BeginClosing()
{
    if (m_bBusy) {
        SpeakStatus("Processing...");
        return false;
    }
    if (m_iTimerId != -1) {
        KillTimer(static_cast<UINT_PTR>(m_iTimerId));
        m_iTimerId = -1;
    }
    return true;
}

void CxDialog::Close(int bOk)
{
    if (!BeginClosing()) return;
    if (m_pOnClose) m_pOnClose(this, m_pUserData, bOk);
    if (m_bKeepOpen) return;
    if (bOk) UpdateValues();
    if (m_bModeless)
        DestroyWindow();
    else
        EndDialog(bOk ? IDOK : IDCANCEL);
}

void CxDialog::OnOK() { Close(1); }
void CxDialog::OnCancel() { Close(0); }

void CxDialog::Finish()
{
    if (BeginClosing()) OnOK();
}

void CxDialog::OnClose()
{
    if (!BeginClosing()) return;
    UpdateValues();
    OnCancel();
}

void CxDialog::PostNcDestroy()
{
    if (!m_bModeless) return;
    if (m_pOnDestroy) m_pOnDestroy(this, m_pUserData);
    // Deleted once the handler that closed the window has returned, never under its feet.
    DeleteWhenIdle();
}

BOOL CxDialog::OnInitDialog()
{
    m_bInitializing = 1;
    CDialog::OnInitDialog();
    GetClientRect(&m_rcClient);
    if (m_iTimerPeriod > 0 && m_pOnTimer) m_iTimerId = static_cast<int>(SetTimer(1, static_cast<UINT>(m_iTimerPeriod)));
    for (CxObject* o : m_vItems) {
        o->m_pParent = this;
        o->m_pDialog = this;
        o->m_pUserData = m_pUserData;
    }
    static const int kCreateOrder[] = {kKindEditBox,   kKindListBox, kKindButton, kKindPinax,
                                       kKindEditTable, kKindDrawBox, kKindOglBox, kKindPlot};
    for (int kind : kCreateOrder)
        for (CxObject* o : m_vByKind[kind]) o->Create();
    SetWindowText(m_sCaption);

    // The extent of the valid, visible items, each box taken with its corners in order.
    double x1 = 10000, y1 = 10000, x2 = -10000, y2 = -10000;
    for (CxObject* o : m_vItems) {
        if (!o->m_bValid || !o->m_bVisible) continue;
        x1 = std::min(x1, std::min(o->m_dX1, o->m_dX2));
        y1 = std::min(y1, std::min(o->m_dY1, o->m_dY2));
        x2 = std::max(x2, std::max(o->m_dX1, o->m_dX2));
        y2 = std::max(y2, std::max(o->m_dY1, o->m_dY2));
    }
    int l = static_cast<int>(x1), t = static_cast<int>(y1), r = static_cast<int>(x2), b = static_cast<int>(y2);
    if (l < r && t < b) {
        if (m_iTitleStyle != 0) {
            int e = (r - l) / 100;
            m_iStripTop = b + e;
            b += 4 * e;
        }
        m_rcExtent = CRect(l, t, r, b);
        PlaceWindow(FALSE);
        GetClientRect(&m_rcClient);
        ComputeTransform();
    }
    PlaceWindow(TRUE);
    GetClientRect(&m_rcClient);
    ComputeTransform();
    for (int kind : {kKindPlot, kKindPinax, kKindEditTable, kKindOglBox})
        if (const KindHandler* h = FindKind(kind); h && h->initialised && !m_vByKind[kind].empty())
            h->initialised(*this);
    OrderTabStops();
    m_bInitializing = 0;
    if (m_bStartHidden) ShowWindow(SW_HIDE);
    return TRUE;
}

namespace {
struct Box {
    double x1, y1, x2, y2;
    double CentreX() const { return (x1 + x2) / 2; }
    double CentreY() const { return (y1 + y2) / 2; }
    bool Contains(double x, double y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
    double Area() const { return (x2 - x1) * (y2 - y1); }
};
Box BoxOf(const CxObject* o)
{
    return Box{std::min(o->m_dX1, o->m_dX2), std::min(o->m_dY1, o->m_dY2), std::max(o->m_dX1, o->m_dX2),
               std::max(o->m_dY1, o->m_dY2)};
}

// Positions 0 .. n-1 of the boxes in reading order: row by row from the top, each row from the left; a
// row is the box highest up of those left and every box whose middle lies within its height.
std::vector<size_t> ReadingOrder(const std::vector<Box>& boxes)
{
    std::vector<size_t> left(boxes.size());
    for (size_t i = 0; i < left.size(); ++i) left[i] = i;
    std::stable_sort(left.begin(), left.end(), [&](size_t a, size_t b) { return boxes[a].y1 < boxes[b].y1; });
    std::vector<size_t> order;
    while (!left.empty()) {
        const Box lead = boxes[left.front()];
        std::vector<size_t> row, rest;
        for (size_t i : left) {
            const bool inRow = i == left.front() || (boxes[i].CentreY() >= lead.y1 && boxes[i].CentreY() < lead.y2);
            (inRow ? row : rest).push_back(i);
        }
        std::stable_sort(row.begin(), row.end(), [&](size_t a, size_t b) { return boxes[a].x1 < boxes[b].x1; });
        order.insert(order.end(), row.begin(), row.end());
        left = rest;
    }
    return order;
}
}  // namespace

void CxDialog::OrderTabStops()
{
    // Tab goes through the form as it is read: panel by panel (the rectangles the controls stand in), each
    // from top to bottom and left to right, not in the order the controls were made.
    std::vector<CWnd*> controls;
    std::vector<Box> boxes;
    for (CxObject* o : m_vItems) {
        auto* w = dynamic_cast<CWnd*>(o);
        if (!w) w = o->FocusWindow();
        if (!w || !o->m_bValid || !w->IsWindow()) continue;
        controls.push_back(w);
        boxes.push_back(BoxOf(o));
    }
    if (controls.size() < 2) return;
    std::vector<Box> panels;
    for (CxObject* o : m_vByKind[kKindRectangle])
        if (o->m_bValid) panels.push_back(BoxOf(o));
    // Each control's panel: the smallest one around its middle; a control in none is a panel of its own.
    std::vector<Box> groups;
    std::vector<size_t> groupOf(controls.size());
    std::vector<int> panelGroup(panels.size(), -1);
    for (size_t i = 0; i < controls.size(); ++i) {
        int best = -1;
        for (size_t p = 0; p < panels.size(); ++p)
            if (panels[p].Contains(boxes[i].CentreX(), boxes[i].CentreY()) &&
                (best < 0 || panels[p].Area() < panels[static_cast<size_t>(best)].Area()))
                best = static_cast<int>(p);
        if (best >= 0 && panelGroup[static_cast<size_t>(best)] >= 0) {
            groupOf[i] = static_cast<size_t>(panelGroup[static_cast<size_t>(best)]);
            continue;
        }
        groupOf[i] = groups.size();
        if (best >= 0) panelGroup[static_cast<size_t>(best)] = static_cast<int>(groups.size());
        groups.push_back(best >= 0 ? panels[static_cast<size_t>(best)] : boxes[i]);
    }
    std::vector<CWnd*> ordered;
    for (size_t g : ReadingOrder(groups)) {
        std::vector<size_t> members;
        std::vector<Box> memberBoxes;
        for (size_t i = 0; i < controls.size(); ++i)
            if (groupOf[i] == g) {
                members.push_back(i);
                memberBoxes.push_back(boxes[i]);
            }
        for (size_t k : ReadingOrder(memberBoxes)) ordered.push_back(controls[members[k]]);
    }
    SetTabOrder(ordered);
    // Enter right after opening must not run a side command: where Tab would first come to a push button
    // other than OK, the form opens with the focus on OK. Where it first comes to a table, the form opens
    // with the focus there, its arrow keys at hand.
    CxButton* ok = nullptr;
    for (CxButton* b : m_vButtons)
        if (b->m_bValid && b->m_bVisible && b->m_bEnabled && b->m_iStyle == 4 && b->IsWindow()) ok = b;
    for (CWnd* w : ordered) {
        auto* o = dynamic_cast<CxObject*>(w);
        if (!o) {
            const auto table = std::find_if(m_vPinaxes.begin(), m_vPinaxes.end(),
                                            [w](const CxPinax* t) { return t->FocusWindow() == w; });
            if (table == m_vPinaxes.end() || !(*table)->m_bVisible) continue;
            w->SetFocus();
            break;
        }
        if (!o->m_bVisible || !(o->m_iKind == kKindButton || o->m_iKind == kKindEditBox || o->m_iKind == kKindListBox))
            continue;
        auto* b = dynamic_cast<CxButton*>(w);
        if (ok && b && b != ok && b->m_iStyle == 0) ok->SetFocus();
        break;
    }
}

void CxDialog::PlaceWindow(BOOL bFinal)
{
    ReadHeader();
    CDC* dc = GetDC();
    double W = dc ? dc->GetDeviceCaps(HORZRES) : 1024, H = dc ? dc->GetDeviceCaps(VERTRES) : 768;
    if (dc) ReleaseDC(dc);
    double wu = W - 4, hu = H - 64;
    double ew = m_rcExtent.Width(), eh = m_rcExtent.Height();
    double a = ew > 0 ? eh / ew : 1;
    double w, h;
    if (hu / wu > a) {
        double f = m_dSizeFraction;
        if (m_iMaxExtent > 200) f = std::min(f, m_iMaxExtent / wu);
        m_dSizeFraction = f;
        w = f * wu;
        h = w * a;
    } else {
        double g = m_dSizeFraction;
        if (m_iMaxExtent > 200) g = std::min(g, m_iMaxExtent * a / hu);
        m_dSizeFraction = g;
        h = g * hu;
        w = h / a;
    }
    int iw = static_cast<int>(w + 0.5), ih = static_cast<int>(h + 0.5);
    RECT cur;
    GetWindowRect(&cur);
    int x = cur.left, y = cur.top;
    if (bFinal) {
        int freeX = static_cast<int>(wu) - iw, freeY = static_cast<int>(hu) - ih;
        if (m_iLeft != 0 || m_iTop != 0) {
            x = std::min(m_iLeft, freeX);
            y = std::min(m_iTop, freeY);
        } else {
            x = freeX / 2;
            y = freeY / 2;
        }
    }
    RECT frame{x, y, x + iw, y + ih + 50};
    if (bFinal && m_bModeless && s_fnPlaceModeless) s_fnPlaceModeless(*this, frame);
    MoveWindow(frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top);
}

bool CxDialog::ComputeTransform()
{
    // A client area of 16 pixels or less leaves no room inside the margins: keep the previous mapping.
    if (m_rcClient.IsRectEmpty() || m_rcExtent.IsRectEmpty() || m_rcClient.Width() <= 16 || m_rcClient.Height() <= 16)
        return false;
    CxTransform& t = m_cTransform;
    t.m_dPrintRatio = 1;
    double sx = (m_rcClient.Width() - 16.0) / m_rcExtent.Width();
    double sy = (m_rcClient.Height() - 16.0) / m_rcExtent.Height();
    if (t.m_bPrinting || m_iScaleMode != 1) sx = sy = std::min(sx, sy);
    t.m_dScaleX = sx;
    t.m_dScaleY = sy;
    t.m_dOffsetX = (m_rcClient.left + m_rcClient.right - (m_rcExtent.left + m_rcExtent.right) * sx) / 2;
    t.m_dOffsetY = (m_rcClient.top + m_rcClient.bottom - (m_rcExtent.top + m_rcExtent.bottom) * sy) / 2;
    m_bTransformValid = 1;
    m_rcTitleStrip = MapTitleStrip(t);
    return true;
}

CRect CxDialog::MapTitleStrip(const CxTransform& t) const
{
    // Truncated, not rounded as item corners are.
    return CRect(static_cast<int>(m_rcExtent.left * t.m_dScaleX + t.m_dOffsetX),
                 static_cast<int>(m_iStripTop * t.m_dScaleY + t.m_dOffsetY),
                 static_cast<int>(m_rcExtent.right * t.m_dScaleX + t.m_dOffsetX),
                 static_cast<int>(m_rcExtent.bottom * t.m_dScaleY + t.m_dOffsetY));
}

bool CxDialog::PaintForm(CDC* pDC) { return PaintFormWith(pDC, &m_cTransform, m_rcTitleStrip); }

bool CxDialog::PaintFormWith(CDC* pDC, CxTransform* t, const CRect& strip)
{
    if (!m_pFormWords || !pDC) return false;
    if (t->m_bPrinting) {
        CRect bg(t->X(m_rcExtent.left - 16), t->Y(m_rcExtent.top - 16), t->X(m_rcExtent.right + 16),
                 t->Y(m_rcExtent.bottom + 16));
        pDC->FillSolidRect(bg, m_crBackground);
    }
    if (s_pOneShotPainter) {
        CxObject* o = s_pOneShotPainter;
        s_pOneShotPainter = nullptr;
        o->Draw(pDC, t);
    } else {
        for (CxObject* o : m_vItems) o->Draw(pDC, t);
    }
    DrawTitleStrip(pDC, strip);
    return true;
}

void CxDialog::DrawTitleStrip(CDC* pDC, const CRect& strip)
{
    if (m_iTitleStyle < 1 || m_iTitleStyle > 3 || strip.IsRectEmpty()) return;
    // The strip lies below every item, on the bare form: it gets its own dark band so the white text reads.
    pDC->FillSolidRect(strip, kTitleStripColour);
    pDC->SetTextColor(0xFFFFFF);
    int oldMode = pDC->SetBkMode(TRANSPARENT);
    switch (m_iTitleStyle) {
    case 1: DrawTextFit(pDC, strip, "Program " + m_sProgramCode + " - Form " + m_sFormName, 0, 1, 0, 0); break;
    case 2: DrawTextFit(pDC, strip, m_sProgramCode + " - Form: " + m_sFormName + " - " + m_sNotice, 0, 1, 0, 0); break;
    case 3:
        DrawTextFit(pDC, strip, m_sCompany, 0, 1, 0, 0);
        DrawTextFit(pDC, strip, "Form " + m_sFormName + " - " + m_sNotice, 0, 1, 0, 2);
        break;
    default: break;
    }
    pDC->SetBkMode(oldMode);
}

void CxDialog::RedrawGroup(int iGroup)
{
    if (!m_hWnd) return;
    for (CxObject* o : m_vItems) {
        if (o->m_iGroup != iGroup) continue;
        InvalidateRect(&o->m_rcPixel, TRUE);
        CDC* dc = GetDC();
        o->Draw(dc, &m_cTransform);
        ReleaseDC(dc);
    }
}

void CxDialog::OnPaint(CDC* paintDC)
{
    PaintForm(paintDC);
    if (m_iLeastTextHeight > 0 && !m_bLeastSizeSet) SetLeastSize();
}

void CxDialog::SetLeastSize()
{
    // The fonts follow the form's scale: the smallest one drawn, at the scale drawn, gives the scale at
    // which it would be m_iLeastTextHeight high (with half a pixel to spare for each rounding).
    int smallest = 0;
    auto take = [&](bool valid, int height) {
        if (valid && height > 0 && (smallest == 0 || height < smallest)) smallest = height;
    };
    for (CxButton* b : m_vButtons) take(b->m_bValid && !b->m_sCaption.IsEmpty(), b->m_iFontHeight);
    for (CxEditBox* e : m_vEditBoxes) take(e->m_bValid != 0, e->m_iFontHeight);
    for (CxStatBox* b : m_vStatBoxes) take(b->m_bValid != 0, b->m_iFontHeight);
    for (CxTextBox* b : m_vTextBoxes) take(b->m_bValid != 0, b->m_iFontHeight);
    const double scale = m_cTransform.m_dScaleY;
    if (smallest < 2 || !m_bTransformValid || scale <= 0 || m_rcExtent.IsRectEmpty()) return;
    const double least = scale * (m_iLeastTextHeight - 0.5) / (smallest - 0.5);
    m_bLeastSizeSet = 1;
    SetLeastClientSize(static_cast<int>(std::ceil(m_rcExtent.Width() * least)) + 17,
                       static_cast<int>(std::ceil(m_rcExtent.Height() * least)) + 17);
}

void CxDialog::OnSize(UINT, int, int)
{
    GetClientRect(&m_rcClient);
    ComputeTransform();
    Invalidate(TRUE);
}
