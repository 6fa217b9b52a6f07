/*
 * Shows the engine's sparse matrix as a picture that can be dragged, zoomed and probed with the
 * mouse. The engine opens the viewer and gives it the matrix; form events arrive at free
 * functions, which get the viewer back from the user data, change its state and ask for a redraw.
 * Each paint renders the pattern anew and records the corner and scale that ShowEntryAt needs to
 * turn a mouse position into a row and column. The matrix belongs to the engine and is read only
 * while MatrixShown allows it. Closing the form leaves the viewer and its settings in place for
 * the next opening.
 */
#include "MatrixViewer.h"

#include "ConduitFEA.h"
#include "common/NumberFormat.h"
#include "common/ProgramUtilities.h"
#include "forms/Button.h"
#include "forms/Dialog.h"
#include "forms/DrawBox.h"
#include "forms/TextBox.h"
#include "platform/MessageBox.h"
#include "platform/qt/App.h"

#include <cmath>
#include <vector>

namespace {

CMatrixViewer* Viewer(void* p) { return static_cast<CMatrixViewer*>(p); }

// A form with fewer text boxes is accepted: the missing text is skipped.
void SetText(CxDialog* form, int id, const CString& text)
{
    if (id >= form->m_nTextBoxes) return;
    CxTextBox* t = form->m_vTextBoxes[id];
    t->m_sText = text;
    t->Redraw(0);
}

// Before the button has a window, only the stored flag can be asked.
int CheckState(CxButton* b) { return b->m_hWnd ? b->GetCheck() : b->m_iCheck; }

// Position of the checked button among ids (-1 when none is).
int RadioPosition(CxDialog* form, std::initializer_list<int> ids)
{
    int k = 0;
    for (int id : ids) {
        // The position doubles as the setting's value: with black listed before white, 1 means a
        // white background.
        if (id < form->m_nButtons && CheckState(form->m_vButtons[id])) return k;
        ++k;
    }
    return -1;
}

CxDrawBox* PictureBox(CxDialog* form)
{
    return form && form->m_nDrawBoxes > CMatrixViewer::kPicture ? form->m_vDrawBoxes[CMatrixViewer::kPicture] : nullptr;
}

void RedrawPicture(CxDialog* form)
{
    if (CxDrawBox* box = PictureBox(form)) box->Redraw(0);
}

}  // namespace

CMatrixViewer::~CMatrixViewer()
{
    // When the user has closed the form, OnMatrixViewerClosed has already nulled this pointer and
    // nothing is left to detach.
    if (m_pForm) {
        // The items keep their own copy of the user data: no paint may reach this viewer any more.
        m_pForm->m_pOnClose = nullptr;
        m_pForm->m_pUserData = nullptr;
        for (CxObject* item : m_pForm->m_vItems) item->m_pUserData = nullptr;
        m_pForm->Finish();
    }
}

// Guards the reads of the matrix. The engine's matrix counts only while its factorisation is
// valid; a viewer without an engine needs just a matrix that is not empty.
bool CMatrixViewer::MatrixShown() const
{
    return m_pMatrix && m_pMatrix->nDimension > 0 && (!m_pEngine || m_pEngine->m_bFactorValid);
}

// Builds the form, connects its items and places it at the right edge of the given rectangle. One
// form at a time: a second call only speaks a message.
void CMatrixViewer::Open(const RECT& rect)
{
    if (m_pForm) {
        if (m_pEngine) m_pEngine->Speak("Matrix Viewer Aready Open");
        return;
    }
    auto* form = new CxDialog;
    form->m_pUserData = this;
    form->m_sFormPath = GetConfigFolder() + kFormName;
    form->m_sHelpTopic = "";
    form->m_sProgramCode = GetWindowTitle();
    form->m_sCaption = GetWindowTitle("Matrix Topology Viewer");
    form->m_pOnClose = OnMatrixViewerClosed;
    if (!form->LoadForm()) {
        delete form;
        return;
    }
    for (CxButton* b : form->m_vButtons) b->m_bRedrawAfterClick = 0;
    if (CxDrawBox* box = PictureBox(form)) {
        box->m_pOnPaint = OnMatrixViewerPaint;
        box->m_pOnLButtonDown = OnMatrixViewerLeftButtonDown;
        box->m_pOnLButtonUp = OnMatrixViewerLeftButtonUp;
        box->m_pOnRButtonDown = OnMatrixViewerRightButtonDown;
        box->m_pOnRButtonUp = OnMatrixViewerRightButtonUp;
        box->m_pOnMouseMove = OnMatrixViewerMouseMove;
        box->m_pOnMouseWheel = OnMatrixViewerMouseWheel;
    }
    auto button = [form](int id) { return id < form->m_nButtons ? form->m_vButtons[id] : nullptr; };
    static const int order[] = {kEntryOrderRadio, kStoredOrderRadio, -1};
    static const int background[] = {kBlackRadio, kWhiteRadio, -1};
    // The viewer's saved settings choose the buttons, so a reopened form shows the state the last
    // one was left in.
    form->SetRadioGroup(order, m_bStoredOrder ? 1 : 0);
    form->SetRadioGroup(background, m_bWhiteBackground ? 1 : 0);
    for (int id : {kEntryOrderRadio, kStoredOrderRadio})
        if (CxButton* b = button(id)) b->m_pOnClick = OnMatrixViewerOrderingChanged;
    for (int id : {kBlackRadio, kWhiteRadio})
        if (CxButton* b = button(id)) b->m_pOnClick = OnMatrixViewerBackgroundChanged;
    if (CxButton* b = button(kResetButton)) b->m_pOnClick = OnMatrixViewerResetView;
    if (CxButton* b = button(kFactorsCheck)) {
        // No window exists yet, so the flag is set directly; CheckState reads the same flag until
        // there is one.
        b->m_iCheck = m_bShowFactors ? 1 : 0;
        b->m_pOnClick = OnMatrixViewerFactorsClicked;
    }
    // Set before the window is created and taken back if creation fails, so the viewer does not
    // keep a pointer to a deleted form.
    m_pForm = form;
    UpdateStatistics(form);
    form->m_iLeft = rect.right;
    form->m_iTop = rect.top;
    if (!form->CreateModeless()) {
        m_pForm = nullptr;
        delete form;
    }
}

void CMatrixViewer::UpdateStatistics(CxDialog* form)
{
    // A matrix the engine has dropped may hold half-built lists: nothing is read from it.
    if (!form || !MatrixShown()) return;
    const CSpatrix& a = *m_pMatrix;
    const int n = a.nDimension;
    // Repeated positions share one slot: the pattern's density counts each position once.
    long long distinct = 0;
    for (int r = 0; r < n; ++r)
        for (int s = a.InputRowHead(r); s >= 0; s = a.InputNext(s)) ++distinct;
    // Converted to double before multiplying: for n = 50000 the product 2.5e9 would overflow an
    // int.
    const double positions = static_cast<double>(n) * n;
    SetText(form, kDimensionText, FormatString("%d", n));
    SetText(form, kDensityText, FormatString("%.3f %%", 100.0 * static_cast<double>(distinct) / positions));
    // Fill is what the factorisation added, as a share of all positions: with n = 100, 700 factor
    // entries and 500 input entries it is 200 / 10000 = 2.000 %.
    SetText(form, kFillText,
            FormatString("%.3f %%", 100.0 * static_cast<double>(a.nFactorEntries - a.nInputEntries) / positions));
}

// Writes the entry under a mouse position into the text boxes, or blanks them outside the matrix.
// It relies on the corner and scale of the last paint. In row mode it also sets the row to
// highlight and shows that row's statistics.
void CMatrixViewer::ShowEntryAt(CxDialog* form, int x, int y)
{
    if (!form) return;
    // Floor, not truncation: the pixel just before the corner lies outside the matrix.
    const int r = static_cast<int>(std::floor((y - m_dCornerY) * m_dRowsPerPixel));
    const int c = static_cast<int>(std::floor((x - m_dCornerX) * m_dColumnsPerPixel));
    if (m_bRowMode) m_iHighlightRow = r;
    // With no matrix to show n is 0, so the range test fails and the matrix is not touched.
    const int n = MatrixShown() ? m_pMatrix->nDimension : 0;
    if (r >= 0 && c >= 0 && r < n && c < n) {
        const CSpatrix& a = *m_pMatrix;
        int row = r, column = c, factorColumn = c;
        // In stored order the picture's indices are the matrix's own; in entry order they are the
        // original numbers and must be mapped before the lookup.
        if (!m_bStoredOrder) {
            row = a.RowOldToNew(r);
            column = a.RowOldToNew(c);
            // The drawing puts factor column k at the column permutation of k: the readout inverts it.
            for (int k = 0; k < n; ++k)
                if (a.ColumnPermutation(k) == c) {
                    factorColumn = k;
                    break;
                }
        }
        const double input = a.GetInputValue(row, column);
        // Without factor storage there is nothing to look up, and HUGE_VAL takes the place of the
        // value.
        const double factor = a.HasFactorStorage() ? a.GetFactorValue(row, factorColumn) : HUGE_VAL;
        SetText(form, kRowNumberText, FormatString("%d", r));
        SetText(form, kColumnText, FormatString("%d", c));
        SetText(form, kInputText, FormatNumberPrecise(input));
        SetText(form, kFactorText, FormatNumberPrecise(factor));
        if (m_bRowMode) {
            const SpatrixRowStatistics st = a.GetRowStatistics(row);
            SetText(form, kRowText,
                    st.nSlots == 0 ? CString("N/A")
                                   : FormatString("%d / ", st.nSlots) + FormatNumberPrecise(st.dMin) + " / " +
                                         FormatNumberPrecise(st.dMax));
        }
    } else {
        for (int id : {kRowNumberText, kColumnText, kInputText, kFactorText}) SetText(form, id, "");
        if (m_bRowMode) SetText(form, kRowText, "");
    }
}

// Draws the pattern into an off-screen picture and copies that to the device. The old picture is
// dropped and marked invalid first, so an early return leaves none behind.
void CMatrixViewer::RenderBitmap(CDC* dc, int left, int top, int right, int bottom)
{
    m_cPicture.Destroy();
    m_bPictureValid = 0;
    const int w = right - left, h = bottom - top;
    if (!dc || w <= 0 || h <= 0) return;
    // A picture like the device's: below 24 bits per pixel the pattern's colours cannot be written.
    const int depth = dc->GetDeviceCaps(BITSPIXEL);
    if (depth < 24) {
        AfxMessageBox("Present Printer Configuration not Supported", MB_OK);
        return;
    }
    if (!m_cPicture.Create(w, h, 0xC0C0C0, depth >= 32 ? 32 : 24)) return;
    // The size is read back from the picture, because the scales below and the zoom centre are
    // worked out from it.
    m_nPictureWidth = m_cPicture.GetWidth();
    m_nPictureHeight = m_cPicture.GetHeight();
    m_bPictureValid = 1;
    const double W = m_nPictureWidth, H = m_nPictureHeight;
    // Kept in device coordinates, like the mouse positions ShowEntryAt compares it with.
    m_dCornerX = left + m_dOffsetX;
    m_dCornerY = top + m_dOffsetY;
    if (MatrixShown()) {
        SpatrixBitmap target;
        target.nWidth = m_nPictureWidth;
        target.nHeight = m_nPictureHeight;
        target.nLineBytes = m_cPicture.GetPitch();
        target.nBitsPerPixel = m_cPicture.GetBPP();
        target.pBits = m_cPicture.GetBits();
        // Pan is held as a fraction of the picture's size and becomes pixels here.
        DrawTopology(target, H * m_dPanY, m_bWhiteBackground, m_bShowFactors, m_bStoredOrder, m_iHighlightRow,
                     *m_pMatrix, m_dZoom, W * m_dPanX);
        const int n = m_pMatrix->nDimension;
        // The n rows are spread over H * zoom pixels: 1000 rows in 500 pixels at zoom 2 make one
        // row per pixel.
        m_dRowsPerPixel = n / (H * m_dZoom);
        m_dColumnsPerPixel = n / (W * m_dZoom);
        // The fill leaves grey in the fourth byte; the picture's format wants it opaque.
        if (target.nBitsPerPixel == 32)
            for (int y = 0; y < target.nHeight; ++y) {
                // The cast makes the byte offset a size_t product, so a large picture cannot
                // overflow an int.
                unsigned char* line = target.pBits + static_cast<size_t>(y) * target.nLineBytes;
                for (int x = 0; x < target.nWidth; ++x) line[4 * x + 3] = 255;
            }
    } else {
        m_dRowsPerPixel = m_dColumnsPerPixel = 0;
    }
    // The device context is the caller's, so its stretch mode is put back after the copy.
    const int old = dc->SetStretchBltMode(HALFTONE);
    dc->DrawImage(m_cPicture, left, top, w, h, 0, 0, m_nPictureWidth, m_nPictureHeight);
    dc->SetStretchBltMode(old);
}

// Zooms about the centre of the picture and returns false when nothing changed. The factor is
// 1.2^(delta / 200), about 1.12 for a delta of 120. The point at the centre stays put: with width
// 400, offset 0 and factor 1.2, the new offset is 200 - 200 * 1.2 = -40.
bool CMatrixViewer::ZoomBy(int delta)
{
    const double f = std::pow(1.2, delta / 200.0);
    // The limit is tested before the step, so the last step may go somewhat past it; from there
    // only zooming the other way is accepted.
    if ((f > 1 && m_dZoom > kMaxZoom) || (f < 1 && m_dZoom < kMinZoom)) return false;
    const double cx = m_nPictureWidth / 2.0, cy = m_nPictureHeight / 2.0;
    m_dOffsetX = cx - (cx - m_dOffsetX) * f;
    m_dOffsetY = cy + (m_dOffsetY - cy) * f;
    // The size is 0 until the first paint, hence the guard on the division.
    if (m_nPictureWidth > 0) m_dPanX = m_dOffsetX / m_nPictureWidth;
    if (m_nPictureHeight > 0) m_dPanY = m_dOffsetY / m_nPictureHeight;
    m_dZoom *= f;
    return true;
}

// For a matrix that has changed: the figures are rewritten and the picture repainted. Does nothing
// while no form is open.
void CMatrixViewer::Refresh()
{
    if (!m_pForm) return;
    UpdateStatistics(m_pForm);
    RedrawPicture(m_pForm);
}

// ---------------------------------------------------------------------------------------------------------

void OnMatrixViewerPaint(CDC* dc, CxDialog*, void* viewer, int left, int top, int right, int bottom)
{
    Viewer(viewer)->RenderBitmap(dc, left, top, right, bottom);
}

void OnMatrixViewerLeftButtonDown(CDC*, CxDialog* form, void* viewer, unsigned, int x, int y)
{
    CMatrixViewer* v = Viewer(viewer);
    v->m_bDragging = 1;
    // The anchor is the offset minus the mouse position, so a move only has to add the new
    // position. With offset 30 and a press at 100 it is -70, and moving to 110 gives offset 40.
    v->m_iAnchorX = static_cast<int>(v->m_dOffsetX) - x;
    v->m_iAnchorY = static_cast<int>(v->m_dOffsetY) - y;
    // Captures the mouse so that the drag goes on when the pointer leaves the window.
    form->SetCapture();
    platform::SetWindowCursor(form, platform::kCursorClosedHand);
}

void OnMatrixViewerLeftButtonUp(CDC*, CxDialog* form, void* viewer, unsigned, int, int)
{
    Viewer(viewer)->m_bDragging = 0;
    ReleaseCapture();
    platform::SetWindowCursor(form, platform::kCursorArrow);
}

void OnMatrixViewerRightButtonDown(CDC*, CxDialog* form, void* viewer, unsigned, int x, int y)
{
    CMatrixViewer* v = Viewer(viewer);
    // Set before ShowEntryAt, which marks the row and fills the row text only in this mode.
    v->m_bRowMode = 1;
    v->ShowEntryAt(form, x, y);
    RedrawPicture(form);
}

void OnMatrixViewerRightButtonUp(CDC*, CxDialog* form, void* viewer, unsigned, int, int)
{
    CMatrixViewer* v = Viewer(viewer);
    v->m_bRowMode = 0;
    // -1 means no highlighted row; the redraw then removes the mark from the picture.
    v->m_iHighlightRow = -1;
    ReleaseCapture();
    RedrawPicture(form);
}

void OnMatrixViewerMouseMove(CDC*, CxDialog* form, void* viewer, unsigned flags, int x, int y)
{
    CMatrixViewer* v = Viewer(viewer);
    // The button flag is checked as well as the state, because a release may have gone unseen by
    // this window.
    if (v->m_bDragging && (flags & MK_LBUTTON)) {
        v->m_dOffsetX = x + v->m_iAnchorX;
        v->m_dOffsetY = y + v->m_iAnchorY;
        // Pan must follow the offset: the drawing is placed by pan, the readout by the offset. An
        // offset of 40 in a width of 400 is a pan of 0.1.
        if (v->m_nPictureWidth > 0) v->m_dPanX = v->m_dOffsetX / v->m_nPictureWidth;
        if (v->m_nPictureHeight > 0) v->m_dPanY = v->m_dOffsetY / v->m_nPictureHeight;
        platform::SetWindowCursor(form, platform::kCursorClosedHand);
        RedrawPicture(form);
    } else if (v->m_bRowMode && (flags & MK_RBUTTON)) {
        v->ShowEntryAt(form, x, y);
        RedrawPicture(form);
    } else {
        // Plain hovering, or a drag or row reading whose button is no longer down. The leftover
        // state is cleared so that the next move starts afresh.
        v->ShowEntryAt(form, x, y);
        if (v->m_bDragging || v->m_bRowMode) ReleaseCapture();
        v->m_bDragging = 0;
        v->m_bRowMode = 0;
        v->m_iHighlightRow = -1;
    }
}

void OnMatrixViewerMouseWheel(CDC*, CxDialog* form, void* viewer, unsigned, int delta, int, int)
{
    // At a zoom limit nothing has changed, so the repaint is saved.
    if (Viewer(viewer)->ZoomBy(delta)) RedrawPicture(form);
}

void OnMatrixViewerOrderingChanged(CxDialog* form, void* viewer)
{
    const int k = RadioPosition(form, {CMatrixViewer::kEntryOrderRadio, CMatrixViewer::kStoredOrderRadio});
    // Position 0 is entry order and 1 stored order; -1, no button checked, keeps the present
    // setting.
    if (k >= 0) Viewer(viewer)->m_bStoredOrder = k;
    form->m_bEraseBkgnd = 0;
    RedrawPicture(form);
}

void OnMatrixViewerBackgroundChanged(CxDialog* form, void* viewer)
{
    const int k = RadioPosition(form, {CMatrixViewer::kBlackRadio, CMatrixViewer::kWhiteRadio});
    if (k >= 0) Viewer(viewer)->m_bWhiteBackground = k;
    form->m_bEraseBkgnd = 0;
    RedrawPicture(form);
}

void OnMatrixViewerResetView(CxDialog* form, void* viewer)
{
    CMatrixViewer* v = Viewer(viewer);
    v->m_dZoom = 1;
    // Pan and offset are cleared together, or picture and readout would disagree.
    v->m_dPanX = v->m_dPanY = v->m_dOffsetX = v->m_dOffsetY = 0;
    form->m_bEraseBkgnd = 0;
    RedrawPicture(form);
}

void OnMatrixViewerFactorsClicked(CxDialog* form, void* viewer)
{
    if (CMatrixViewer::kFactorsCheck < form->m_nButtons)
        Viewer(viewer)->m_bShowFactors = CheckState(form->m_vButtons[CMatrixViewer::kFactorsCheck]);
    form->m_bEraseBkgnd = 0;
    RedrawPicture(form);
}

// Only the link to the form is cut; the viewer lives on until the engine deletes it. The user data
// is null when the viewer's destructor has already detached itself.
void OnMatrixViewerClosed(CxDialog*, void* viewer, int)
{
    if (viewer) Viewer(viewer)->m_pForm = nullptr;
}

// ---------------------------------------------------------------------------------------------------------

void CConduitFEA::ToggleMatrixViewer(const RECT& rect)
{
    if (m_pMatrixViewer && m_pMatrixViewer->m_pForm) {
        delete m_pMatrixViewer;  // finishes the form
        m_pMatrixViewer = nullptr;
        return;
    }
    if (!m_pMatrixViewer) m_pMatrixViewer = new CMatrixViewer(this);
    // Without a valid factorisation no form is opened; the viewer object stays for a later call.
    if (m_bFactorValid) {
        m_pMatrixViewer->m_pMatrix = &m_cMatrixJ;
        m_pMatrixViewer->Open(rect);
    } else {
        ShowMessage("Analysis Not Available");
        Speak("Analysis Not Available");
    }
}

void CConduitFEA::RefreshMatrixViewer()
{
    if (!m_pMatrixViewer) return;
    // With no valid factorisation the old pointer stays, but MatrixShown keeps the refresh from
    // reading through it.
    if (m_bFactorValid) m_pMatrixViewer->m_pMatrix = &m_cMatrixJ;
    m_pMatrixViewer->Refresh();
}
