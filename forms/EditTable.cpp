/*
 * Shows a grid of text cells with optional row numbers and scroll bar, edited through one edit
 * control that moves from cell to cell. ReadRecord gives the layout, Create makes the child
 * controls, and SetSize followed by UpdateScrollInfo prepares the rows. Clicks and keys only
 * change the selection and ask for a repaint; Draw then puts the editor on the selected cell and
 * stores the geometry that later clicks are measured against. Typed text returns through
 * CommitCell, which trusts m_iCurCell to name the editor's cell, so code that takes the editor off
 * a cell sets it to -1. KindHandler connects all this to the dialog.
 */
#include "EditTable.h"

#include "Dialog.h"
#include "DrawingHelpers.h"
#include "RecordReader.h"
#include "platform/MessageBox.h"

#include <algorithm>

namespace {
constexpr COLORREF kLightGrey = 0xD3D3D3;
// Cuts towards zero; where a nearest pixel is wanted, the callers add 0.5 first.
int Trunc(double v) { return static_cast<int>(v); }
}  // namespace

// Runs at each change notice, so the cell follows the typing and no separate step is needed when
// the editor moves on.
void CxEditCell::OnChange() { m_pTable->CommitCell(); }

void CxEditTableScrollBar::OnScroll(UINT code, int pos) { m_pTable->OnScrollBar(code, pos); }

CxEditTable::CxEditTable() { m_iKind = kKindEditTable; }

CxEditTable::~CxEditTable() = default;

bool CxEditTable::ReadRecord(const short* rec)
{
    RecordReader r(rec);
    if (!ReadFrame(r, kKindEditTable, 2)) return false;
    ReadBox(r, true);
    m_crNumberText = r.Colour(9);
    m_crNumberBackground = r.Colour(11);
    m_crCellText = r.Colour(13);
    m_crBackground = r.Colour(15);
    m_iNumberFace = r.Word(17);
    m_iNumberWeight = r.Word(18);
    m_iNumberItalic = r.Word(19);
    m_iNumberAlign = r.Word(20);
    m_iCellFace = r.Word(21);
    m_iCellWeight = r.Word(22);
    m_iCellItalic = r.Word(23);
    m_iCellAlign = r.Word(24);
    m_iEdgeStyle = r.Word(25);
    m_bRowNumbers = r.Word(26);
    m_bScrollBar = r.Word(27);
    m_bBlockSelect = r.Word(28);
    m_nVisibleRows = r.Word(29);
    m_nColumns = r.Word(30);
    m_iNumberWidth = r.Word(31);
    m_iScrollWidth = r.Word(32);
    for (int c = 0; c < 4; ++c) m_iColumnWidth[c] = r.Word(33 + c);
    // The record gives four widths; further columns repeat the fourth.
    for (int c = 4; c < kMaxColumns; ++c) m_iColumnWidth[c] = m_iColumnWidth[3];
    // Rows share the height and columns the width array: both counts must be usable.
    m_bValid = r.Ok() && m_nVisibleRows >= 1 && m_nColumns >= 1 && m_nColumns <= kMaxColumns;
    // Even a refused record leaves counts in range, because the row count is a divisor and the
    // column count indexes the width array.
    if (!m_bValid) {
        m_nVisibleRows = std::max(1, m_nVisibleRows);
        m_nColumns = std::clamp(m_nColumns, 1, kMaxColumns);
    }
    return m_bValid != 0;
}

bool CxEditTable::Create()
{
    if (!m_bValid || !m_pParent) return false;
    const int id = kControlIdBase + m_iId;
    DWORD align = m_iCellAlign == 1 ? ES_CENTER : m_iCellAlign == 2 ? ES_RIGHT : ES_LEFT;
    // The editor starts hidden with an empty rectangle; Draw places it when a cell is selected. It
    // shares its id with the scroll bar.
    m_cEditor.Create(align | ES_AUTOHSCROLL | WS_CHILD, RECT{}, m_pParent, id);
    m_cEditor.m_pParent = m_pParent;
    m_cEditor.m_pDialog = m_pDialog;
    m_cEditor.ShowWindow(SW_HIDE);
    if (m_bScrollBar) {
        m_pScrollBar = std::make_unique<CxEditTableScrollBar>(this);
        m_pScrollBar->Create(CScrollBar::SBS_VERT | WS_CHILD | WS_VISIBLE | WS_TABSTOP, RECT{}, m_pParent, id);
    }
    UpdateScrollInfo();
    return true;
}

// Cells are stored row by row, so cell (row, column) is at row * m_nColumns + column. The column
// count must therefore be known first. Existing entries keep their index, and new rows get colour
// 0, which Draw takes as no colour of their own.
void CxEditTable::SetSize(int rows)
{
    m_nRows = std::max(0, rows);
    m_nCells = m_nRows * m_nColumns;
    m_vCell.resize(static_cast<size_t>(m_nCells));
    m_vRowColor.resize(static_cast<size_t>(m_nRows), 0);
}

bool CxEditTable::UpdateScrollInfo()
{
    // A refill: the editor's text belongs to no cell any more.
    m_iCurCell = -1;
    if (!m_bValid || m_nCells < 1) return false;
    m_iScrollPage = m_nVisibleRows;
    m_iScrollMax = m_nRows;
    int pos = 0;
    // Brings a selected block into view. With 50 rows and 10 visible, a block at row 20 starts the
    // view at 19, one row above it; a block at row 45 starts it at 41, the highest start allowed,
    // which shows one row past the data.
    if (m_iBlockRow1 >= 2) pos = std::min(std::max(0, m_nRows - m_nVisibleRows + 1), m_iBlockRow1 - 1);
    m_iFirstRow = pos;
    if (m_pScrollBar) {
        m_pScrollBar->SetScrollInfo(0, m_nRows, m_nVisibleRows);
        m_pScrollBar->SetScrollPos(pos);
    }
    return true;
}

void CxEditTable::CommitCell()
{
    // Only the editor on its cell speaks for it: a hidden editor keeps text of no cell.
    if (m_iCurCell < 0 || m_iCurCell >= m_nCells || static_cast<size_t>(m_iCurCell) >= m_vCell.size()) return;
    if (!m_cEditor.m_hWnd || !m_cEditor.IsWindowVisible()) return;
    CString text = m_cEditor.GetWindowText();
    CString& cell = m_vCell[static_cast<size_t>(m_iCurCell)];
    // Draw filling the editor also raises a change notice. The texts are equal then, so the owner
    // is not told of a change and the table is not marked modified.
    if (text == cell) return;
    // Stored before the callback, so that an owner reading the table there finds the new text.
    cell = text;
    if (m_pOnCellChange && m_pDialog && m_pUserData) m_pOnCellChange(m_pDialog, m_pUserData);
    m_bModified = 1;
}

bool CxEditTable::Draw(CDC* dc, CxTransform* t)
{
    const bool printing = t && t->m_bPrinting;
    if (!m_bVisible) {
        // A hidden table gives up its editor only on the screen; a print must not disturb the live
        // controls.
        if (!printing) {
            if (m_cEditor.m_hWnd) m_cEditor.ShowWindow(SW_HIDE);
            if (m_pScrollBar) m_pScrollBar->ShowWindow(SW_HIDE);
            m_iCurCell = -1;
        }
        return true;
    }
    if (!m_bValid || !dc || !t) return false;
    CRect box = PixelBox(*t);
    box.NormalizeRect();
    const int left = box.left, top = box.top, right = box.right, bottom = box.bottom;
    CRect outer = box;
    outer.InflateRect(1, 1);

    const bool hasBar = m_pScrollBar != nullptr;
    // Widths in the record are shares of their sum, not pixels. Numbers 10, bar 10 and two columns
    // of 40 make 100; in a box 200 pixels wide that is 20 for the numbers, 20 for the bar and 80
    // for each column.
    double S = (m_bRowNumbers ? m_iNumberWidth : 0) + (hasBar ? m_iScrollWidth : 0);
    for (int c = 0; c < m_nColumns; ++c) S += m_iColumnWidth[c];
    // Widths that add up to 0 would otherwise cause a division by zero; here all columns just
    // collapse.
    const double k = S != 0 ? 1.0 / S : 0.0;
    const double W = right - left;
    const int barLeft = hasBar ? right - Trunc(m_iScrollWidth * k * W) : right;
    const int numberRight = m_bRowNumbers ? left + Trunc(m_iNumberWidth * k * W) : left;
    // Kept as a fraction so that rounding does not add up: 100 pixels over 3 rows put the lines at
    // 33 and 67.
    const double rowHeight = static_cast<double>(bottom - top) / m_nVisibleRows;
    const int fontHeight = std::max(1, Trunc(0.9 * rowHeight + 0.5));
    // Holds one entry more than there are columns: column c lies between edges[c] and edges[c +
    // 1]. CellAt relies on this layout.
    std::vector<int> edges{numberRight};
    double sum = 0;
    for (int c = 0; c < m_nColumns; ++c) {
        sum += m_iColumnWidth[c];
        edges.push_back(Trunc(numberRight + sum * k * W + 0.5));
    }

    dc->FillSolidRect(outer, m_crBackground);
    static const UINT kEdges[4] = {EDGE_BUMP, EDGE_ETCHED, EDGE_RAISED, EDGE_SUNKEN};
    if (m_iEdgeStyle >= 0 && m_iEdgeStyle <= 3) {
        RECT e = outer;
        dc->DrawEdge(&e, kEdges[m_iEdgeStyle], BF_RECT);
    }
    // Printing and copying draw a picture: the live scroll bar and editor stay as they are.
    if (hasBar && !printing) {
        m_pScrollBar->MoveWindow(barLeft, top, right - barLeft, bottom - top);
        m_pScrollBar->ShowWindow(SW_SHOW);
    }
    if (m_bRowNumbers) dc->FillSolidRect(RECT{left, top, numberRight, bottom}, m_crNumberBackground);

    CPen black(PS_SOLID, 1, 0);
    dc->SelectObject(&black);
    for (int i = 1; i < m_nVisibleRows; ++i) {
        int y = Trunc(i * rowHeight + top + 0.5);
        dc->MoveTo(left, y);
        dc->LineTo(barLeft, y);
    }
    if (m_bRowNumbers) {
        dc->MoveTo(numberRight, top);
        dc->LineTo(numberRight, bottom);
    }
    for (int c = 1; c < m_nColumns; ++c) {
        dc->MoveTo(edges[static_cast<size_t>(c)], top);
        dc->LineTo(edges[static_cast<size_t>(c)], bottom);
    }

    dc->SetBkMode(TRANSPARENT);
    if (m_bRowNumbers) {
        CFont numberFont;
        CreateFontByIndex(numberFont, fontHeight, m_iNumberFace, m_iNumberWeight, m_iNumberItalic);
        dc->SelectObject(&numberFont);
        dc->SetTextColor(m_crNumberText);
        for (int i = 0; i < m_nVisibleRows; ++i) {
            RECT r{left, Trunc(i * rowHeight + top + 1.5), numberRight, Trunc((i + 1) * rowHeight + top + 0.5)};
            // Numbers are shown from 1 and follow the scroll position, also beside rows that hold
            // no data.
            DrawTextInRect(dc, r, FormatString("%d", m_iFirstRow + i + 1), m_iNumberAlign);
        }
    }

    // The font is given to the editor before the one it had goes.
    CFont cellFont;
    CreateFontByIndex(cellFont, fontHeight, m_iCellFace, m_iCellWeight, m_iCellItalic);
    if (!printing && m_cEditor.m_hWnd) m_cEditor.SetFont(&cellFont);
    m_cCellFont = cellFont;
    dc->SelectObject(&cellFont);

    // A drag can go in any direction, so the corners are put in order before cells are compared
    // with them.
    const int r1 = std::min(m_iBlockRow1, m_iBlockRow2), r2 = std::max(m_iBlockRow1, m_iBlockRow2);
    const int c1 = std::min(m_iBlockCol1, m_iBlockCol2), c2 = std::max(m_iBlockCol1, m_iBlockCol2);
    const bool block = m_bBlockSelect && r1 >= 0 && c1 >= 0 && BlockHoldsSeveralCells();
    bool editorPlaced = false;
    for (int r = 0; r < m_nVisibleRows; ++r) {
        const int i = m_iFirstRow + r;
        const int cellTop = Trunc(r * rowHeight + top + 1.5), cellBottom = Trunc((r + 1) * rowHeight + top + 0.5);
        COLORREF colour = m_crCellText;
        // Colour 0 means that the row has none of its own, so black cannot be asked for here; it
        // has to come from the general cell colour.
        if (i >= 0 && i < m_nRows && static_cast<size_t>(i) < m_vRowColor.size() && m_vRowColor[static_cast<size_t>(i)])
            colour = m_vRowColor[static_cast<size_t>(i)];
        for (int c = 0; c < m_nColumns; ++c) {
            RECT cell{edges[static_cast<size_t>(c)] + 2, cellTop, edges[static_cast<size_t>(c) + 1], cellBottom};
            // Computed in 64 bits, so that a large row number times the column count cannot
            // overflow before it is checked.
            const long long n = static_cast<long long>(i) * m_nColumns + c;
            if (i >= m_nRows || n >= m_nCells || n >= static_cast<long long>(m_vCell.size())) {
                dc->FillSolidRect(cell, kLightGrey);
                continue;
            }
            // The editor covers the selected cell and shows its text, so nothing is painted
            // beneath it. A print takes the other path and draws the stored text.
            if (!printing && i == m_iSelRow && c == m_iSelCol && m_bCellPending && m_cEditor.m_hWnd) {
                // The editor is filled, selected and focused only when it comes to a new cell; later
                // drawings only keep it in place, so typing and the focus of other edits survive them.
                const bool fresh = m_iCurCell != n || !m_cEditor.IsWindowVisible();
                CRect where(cell);
                if (fresh || !(where == m_rcEditor)) m_cEditor.MoveWindow(cell);
                m_rcEditor = where;
                if (fresh) {
                    m_iCurCell = static_cast<int>(n);  // before the text: its change notice then compares equal
                    m_cEditor.SetWindowText(m_vCell[static_cast<size_t>(n)]);
                    m_cEditor.ShowWindow(SW_SHOW);
                    m_cEditor.SetFocus();
                    m_cEditor.SetSel(0, -1);
                }
                editorPlaced = true;
                continue;
            }
            if (block && i >= r1 && i <= r2 && c >= c1 && c <= c2) dc->FillSolidRect(cell, kLightGrey);
            dc->SetTextColor(colour);
            DrawTextInRect(dc, cell, m_vCell[static_cast<size_t>(n)], m_iCellAlign);
        }
    }
    // The pen and the cell font are local and end with this method, so the context must not keep
    // them selected.
    ReleaseSelections(dc);
    // Clicks are measured against the screen layout. Storing the geometry of a print at another
    // scale would send them to the wrong cells.
    if (!printing) {
        // The selected cell was not drawn, for instance because it was scrolled out of view, so
        // the editor must not stay over another one.
        if (!editorPlaced && m_cEditor.m_hWnd) {
            m_cEditor.ShowWindow(SW_HIDE);
            m_iCurCell = -1;
        }
        m_rcPixel = outer;
        m_rcGrid = box;
        m_vColumnEdge = edges;
        m_dRowHeight = rowHeight;
        m_iRowsTop = top;
    }
    return true;
}

// Row and column are found separately, and each stays -1 when missed: a click on a row number
// gives a row but no column. With the top at 100, rows 20 high and first row 5, a y of 145 gives
// row 7.
void CxEditTable::CellAt(CPoint p, int& row, int& column) const
{
    row = column = -1;
    if (m_dRowHeight <= 0 || m_vColumnEdge.empty()) return;
    int r = m_iFirstRow + static_cast<int>((p.y - m_iRowsTop) / m_dRowHeight);
    // The test against the top is needed because the cast cuts towards zero: a point 5 pixels
    // above the grid would otherwise count as in the first row.
    if (p.y >= m_iRowsTop && r >= 0 && r < m_nRows) row = r;
    for (size_t c = 0; c + 1 < m_vColumnEdge.size(); ++c)
        if (p.x >= m_vColumnEdge[c] && p.x < m_vColumnEdge[c + 1]) {
            column = static_cast<int>(c);
            break;
        }
}

// One cell alone is not a block. This leaves Delete to the editor while a single cell is selected.
bool CxEditTable::BlockHoldsSeveralCells() const
{
    return m_iBlockRow1 >= 0 && m_iBlockRow2 >= 0 && m_iBlockCol1 >= 0 && m_iBlockCol2 >= 0 &&
           (m_iBlockRow1 != m_iBlockRow2 || m_iBlockCol1 != m_iBlockCol2);
}

void CxEditTable::Invalidate(bool wholeForm)
{
    if (!m_pDialog || !m_pDialog->m_hWnd) return;
    if (wholeForm)
        m_pDialog->Invalidate(TRUE);
    else
        m_pDialog->InvalidateRect(&m_rcPixel, TRUE);
}

// The callback runs before the repaint is requested. It receives the dialog's user data, whereas
// the cell change callback receives the table's own. The whole form is repainted only when a
// callback is set and m_bInvalidateForm asks for it.
void CxEditTable::AfterMove()
{
    m_bCellPending = 1;
    if (m_pOnCellClick) {
        if (m_pDialog)
            m_pOnCellClick(m_pDialog, m_pDialog->m_pUserData);
        else if (m_pAltOwner)
            AfxMessageBox("Internal Error 42", MB_OK);
    }
    Invalidate(m_pOnCellClick && m_bInvalidateForm);
}

void CxEditTable::OnLButtonDown(CPoint p)
{
    // Taken before the selection is cleared, so a click elsewhere on the form repaints this table
    // only if it had a cell to give up.
    const bool hadCell = m_iSelRow >= 0 || m_iCurCell >= 0;
    m_iSelRow = m_iSelCol = -1;
    if (!m_bValid || !m_bVisible || !PointInBox(m_rcPixel, p)) {
        // Leaving the grid leaves its editor on no cell: nothing can be committed into the wrong one.
        if (hadCell) {
            m_iCurCell = -1;
            Invalidate(false);
        }
        return;
    }
    int row, column;
    // A click inside the box may still miss the cells. Row or column is then -1, Draw places no
    // editor, and the click callback runs all the same.
    CellAt(p, row, column);
    m_iSelRow = row;
    m_iSelCol = column;
    m_iBlockRow1 = m_iBlockRow2 = row;
    m_iBlockCol1 = m_iBlockCol2 = column;
    AfterMove();
}

void CxEditTable::OnDrag(CPoint p)
{
    if (!m_bBlockSelect || m_iBlockRow1 < 0 || m_iBlockCol1 < 0 || !PointInBox(m_rcPixel, p)) return;
    int row, column;
    CellAt(p, row, column);
    // The first corner stays where the button went down and only the second follows the mouse.
    // Movement within the same cell causes no repaint.
    if (row < 0 || column < 0 || (row == m_iBlockRow2 && column == m_iBlockCol2)) return;
    m_iBlockRow2 = row;
    m_iBlockCol2 = column;
    Invalidate(false);
}

// TRUE means the key is used up. Tab goes from the last column to the first one of the next row;
// Return and Down stay in the column. At the edge of the table nothing moves, but the key is still
// consumed.
BOOL CxEditTable::OnEditorKey(UINT key)
{
    if (m_iSelRow < 0 || m_iSelCol < 0 || m_iSelRow >= m_nRows || m_iSelCol >= m_nColumns) return TRUE;
    int row = m_iSelRow, col = m_iSelCol;
    switch (key) {
    case VK_TAB:
        if (col + 1 < m_nColumns)
            ++col;
        else if (row + 1 < m_nRows) {
            ++row;
            col = 0;
        }
        break;
    case VK_RETURN:
    case VK_DOWN:
        if (row + 1 < m_nRows) ++row;
        break;
    case VK_UP:
        if (row > 0) --row;
        break;
    default: return FALSE;
    }
    if (row == m_iSelRow && col == m_iSelCol) return TRUE;
    // A key moves by one row at most, so a single scroll step keeps the new cell visible if the
    // old one was.
    if (row >= m_iFirstRow + m_nVisibleRows) ++m_iFirstRow;
    if (row < m_iFirstRow) --m_iFirstRow;
    if (m_pScrollBar) m_pScrollBar->SetScrollPos(m_iFirstRow);
    m_iSelRow = row;
    m_iSelCol = col;
    m_iBlockRow1 = m_iBlockRow2 = row;
    m_iBlockCol1 = m_iBlockCol2 = col;
    AfterMove();
    return TRUE;
}

// FALSE leaves the key to the editor, which then deletes within its own text. TRUE means a block
// was handled, even if its cells were already empty.
BOOL CxEditTable::OnDeleteKey()
{
    if (!m_bBlockSelect || !BlockHoldsSeveralCells()) return FALSE;
    const int r1 = std::min(m_iBlockRow1, m_iBlockRow2), r2 = std::max(m_iBlockRow1, m_iBlockRow2);
    const int c1 = std::min(m_iBlockCol1, m_iBlockCol2), c2 = std::max(m_iBlockCol1, m_iBlockCol2);
    bool changed = false;
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2 && c < m_nColumns; ++c) {
            size_t n = static_cast<size_t>(r) * static_cast<size_t>(m_nColumns) + static_cast<size_t>(c);
            if (n < m_vCell.size() && static_cast<int>(n) < m_nCells && !m_vCell[n].IsEmpty()) {
                m_vCell[n].Empty();
                changed = true;
            }
        }
    // Block and selection are dropped together, so the next drawing finds no cell for the editor
    // and hides it.
    m_iBlockRow1 = m_iBlockRow2 = m_iBlockCol1 = m_iBlockCol2 = -1;
    m_iSelRow = m_iSelCol = -1;
    m_iCurCell = -1;
    // The owner hears of the emptied cells as of a typed change.
    if (changed) {
        // One notice covers the whole block, however many cells were emptied.
        m_bModified = 1;
        if (m_pOnCellChange && m_pDialog && m_pUserData) m_pOnCellChange(m_pDialog, m_pUserData);
    }
    Invalidate(false);
    return TRUE;
}

void CxEditTable::OnScrollBar(UINT code, int pos)
{
    if (!m_pScrollBar) return;
    m_pScrollBar->SetScrollPos(ScrollTarget(code, m_pScrollBar->GetScrollPos(), pos, m_nRows));
    // Read back from the bar, so the first row matches the position the bar really holds. The
    // selection stays: its editor hides when the row leaves the view and comes back with it.
    m_iFirstRow = m_pScrollBar->GetScrollPos();
    Invalidate(false);
}

void CxEditTable::FillDemo()
{
    SetSize(50);
    // Must follow SetSize, because it takes the scroll range from the new row count.
    UpdateScrollInfo();
    static const char* kDemo[15] = {"13.8 kV", "1.294", "105.7",  "405.4", "20.2",  "115 kV", "1.302", "235.1",
                                    "372.4",   "31.7",  "230 kV", "0.983", "135.1", "772.4",  "39.1"};
    // The samples fill cells in storage order, so with 5 columns they take up the first three
    // rows.
    for (int i = 0; i < 15 && i < m_nCells; ++i) m_vCell[static_cast<size_t>(i)] = kDemo[i];
}

namespace {
// Each table is told of a click, not only the one under the mouse: the others use it to drop their
// selection and editor. Drags count only while the left button is held.
void RouteGridMouse(CxDialog& form, CxDialog::MouseEvent event, CDC*, UINT flags, CPoint p)
{
    for (CxEditTable* g : form.m_vEditTables) {
        if (event == CxDialog::kLButtonDown)
            g->OnLButtonDown(p);
        else if (event == CxDialog::kMouseMove && (flags & MK_LBUTTON))
            g->OnDrag(p);
    }
}

BOOL GridKey(CxDialog& form, UINT key, CWnd* focus)
{
    if (key == VK_TAB || key == VK_RETURN || key == VK_DOWN || key == VK_UP) {
        // These keys belong to a table only while its editor has the focus; otherwise FALSE leaves
        // them to the form.
        for (CxEditTable* g : form.m_vEditTables)
            if (focus && focus == static_cast<CWnd*>(&g->m_cEditor)) return g->OnEditorKey(key);
        return FALSE;
    }
    // A Delete typed into another control of the form is that control's: a block left selected in a
    // grid is emptied only from the grid's editor or when no control has the focus.
    if (key == VK_DELETE)
        for (CxEditTable* g : form.m_vEditTables)
            if ((!focus || focus == static_cast<CWnd*>(&g->m_cEditor)) && g->OnDeleteKey()) return TRUE;
    return FALSE;
}

// Stores what the editors still hold, so that the cells are current when the form's values are
// updated.
void CommitGrids(CxDialog& form)
{
    for (CxEditTable* g : form.m_vEditTables) g->CommitCell();
}
}  // namespace

// The mouse, key and update functions work from m_vEditTables, so a table takes part only after
// file has added it. The unchecked cast there relies on file being given items of this kind, as
// create makes them.
CxDialog::KindHandler CxEditTable::KindHandler()
{
    CxDialog::KindHandler h;
    h.create = []() -> CxObject* { return new CxEditTable; };
    h.file = [](CxDialog& form, CxObject* item) { form.m_vEditTables.push_back(static_cast<CxEditTable*>(item)); };
    h.mouse = RouteGridMouse;
    h.key = GridKey;
    h.updateValues = CommitGrids;
    return h;
}
