#include "Pinax.h"

#include "Dialog.h"
#include "DrawingHelpers.h"
#include "RecordReader.h"
#include "platform/MessageBox.h"
#include "platform/qt/App.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {
// The program may size the text vectors apart from SetSize: reads beyond them give empty texts.
template <class T>
const T& At(const std::vector<T>& v, int i)
{
    static const T kNone{};
    return i >= 0 && static_cast<size_t>(i) < v.size() ? v[static_cast<size_t>(i)] : kNone;
}

constexpr COLORREF kGridColour = RGB(192, 192, 192);
constexpr COLORREF kSelectedMark = RGB(255, 0, 0);
constexpr COLORREF kSelectedFill = RGB(128, 128, 128);

int Trunc(double v) { return static_cast<int>(v); }

bool Between(int v, int a, int b) { return v >= std::min(a, b) && v <= std::max(a, b); }

void FillNoPen(CDC* dc, const RECT& r, COLORREF c)
{
    if (r.right <= r.left || r.bottom <= r.top) return;
    dc->FillSolidRect(r, c);
}
}  // namespace

void CxPinaxScrollBar::OnScroll(UINT code, int pos) { m_pOwner->OnScrollBar(m_bVertical, code, pos); }

CxPinax::CxPinax()
{
    m_iKind = kKindPinax;
    SetSize(1, 1);
}

CxPinax::~CxPinax() = default;

void CxPinax::SetSize(int rows, int columns)
{
    m_nRows = std::max(0, rows);
    m_nColumns = std::max(0, columns);
    m_vRowLabel.resize(static_cast<size_t>(m_nRows));
    m_vRowColor.resize(static_cast<size_t>(m_nRows), 0);
    m_vColumnHeader.resize(static_cast<size_t>(m_nColumns));
    m_vCell.resize(static_cast<size_t>(m_nRows) * static_cast<size_t>(m_nColumns));
    m_bHasData = 1;
}

bool CxPinax::ReadRecord(const short* rec)
{
    RecordReader r(rec);
    if (!ReadFrame(r, kKindPinax, 2)) return false;
    ReadBox(r, true);
    m_crHeaderText = r.Colour(9);
    m_crHeaderFill = r.Colour(11);
    m_crCellText = r.Colour(13);
    m_crBackground = r.Colour(15);
    m_iEdgeStyle = r.Word(17);
    m_iHeaderFace = r.Word(18);
    m_iHeaderWeight = r.Word(19);
    m_iHeaderItalic = r.Word(20);
    m_iHeaderAlign = r.Word(21);
    m_iCellFace = r.Word(22);
    m_iCellWeight = r.Word(23);
    m_iCellItalic = r.Word(24);
    m_iCellAlign = r.Word(25);
    m_bRowLabels = r.Word(26);
    m_bColumnHeaders = r.Word(27);
    m_bHScroll = r.Word(28);
    m_bVScroll = r.Word(29);
    m_iRowHeight = r.Word(30);
    m_iColumnWidth = r.Word(31);
    m_iWidthMode = r.Word(32);
    m_iSelectMode = r.Word(33);
    // A row height below one pixel leaves no rows to lay out; a negative width no columns.
    m_bValid = r.Ok() && m_iRowHeight >= 1 && m_iColumnWidth >= 0;
    return m_bValid != 0;
}

bool CxPinax::Create()
{
    if (!m_bValid || !m_bHasData || !m_pParent) return false;
    const int id = kControlIdBase + m_iId;
    if (m_bHScroll) {
        m_pHBar = std::make_unique<CxPinaxScrollBar>(this, false);
        m_pHBar->Create(CScrollBar::SBS_HORZ | WS_CHILD | WS_VISIBLE | WS_TABSTOP, RECT{}, m_pParent, id);
    }
    if (m_bVScroll) {
        m_pVBar = std::make_unique<CxPinaxScrollBar>(this, true);
        m_pVBar->Create(CScrollBar::SBS_VERT | WS_CHILD | WS_VISIBLE | WS_TABSTOP, RECT{}, m_pParent, id);
    }
    if (m_iSelectMode == 1 || m_iSelectMode == 2) {
        m_pFocus = std::make_unique<CFocusArea>();
        m_pFocus->Create(RECT{}, m_pParent, id);
    }
    m_iLastBarColumns = m_iLastBarRange = m_iLastBarPage = -1;
    return UpdateScrollBars();
}

bool CxPinax::UpdateScrollBars()
{
    if (!m_pHBar && !m_pVBar) return false;
    const int s = RowScale();
    const int range = m_nRows / s;
    const int page = std::max(0, m_nVisibleRows / s - 1);  // never negative, however many rows
    // The columns scroll until the last one shows whole, never further (before the first drawing has
    // measured them, up to the last column).
    const int lastFirstColumn = m_iLastFirstColumn >= 0 ? m_iLastFirstColumn : std::max(0, m_nColumns - 1);
    if (m_nColumns == m_iLastBarColumns && range == m_iLastBarRange && page == m_iLastBarPage &&
        lastFirstColumn == m_iLastBarFirstColumn)
        return true;
    m_iLastBarColumns = m_nColumns;
    m_iLastBarRange = range;
    m_iLastBarPage = page;
    m_iLastBarFirstColumn = lastFirstColumn;
    m_iFirstColumn = std::clamp(m_iFirstColumn, 0, lastFirstColumn);
    const int lastFirst = std::max(0, m_nRows - m_nVisibleRows + 2);
    if (m_iSelRow1 > 1)
        m_iFirstRow = std::min(m_iSelRow1 - 1, lastFirst);
    else
        m_iFirstRow = std::clamp(m_iFirstRow, 0, lastFirst);
    if (m_pHBar) {
        // The thumb's share of the bar is the share of the columns that show at the end.
        m_pHBar->SetScrollInfo(0, std::max(0, m_nColumns - 1), std::max(1, m_nColumns - lastFirstColumn));
        m_pHBar->SetScrollPos(m_iFirstColumn);
    }
    if (m_pVBar) {
        m_pVBar->SetScrollInfo(0, range, page);
        m_pVBar->SetScrollPos(m_iFirstRow / s);
    }
    return true;
}

int CxPinax::DataColumnWidth(CDC* dc, int column, double r)
{
    int widest = 0;
    for (const CString& line : SplitTextLines(At(m_vColumnHeader, column))) {
        CString plain;
        for (int i = 0; i < line.GetLength(); ++i)
            if (line[i] != '^') plain += line[i];
        widest = std::max(widest, static_cast<int>(dc->GetTextExtent(plain).cx));
    }
    for (int row = 0; row < m_nRows; ++row) {
        size_t k = static_cast<size_t>(row) * static_cast<size_t>(m_nColumns) + static_cast<size_t>(column);
        if (k >= m_vCell.size()) break;
        if (!m_vCell[k].IsEmpty()) widest = std::max(widest, static_cast<int>(dc->GetTextExtent(m_vCell[k]).cx));
    }
    return Trunc(m_iRowHeight * r) + widest;
}

void CxPinax::ComputeColumnWidths(CDC* dc, double r, int tableWidth, std::vector<int>& widths)
{
    widths.clear();
    const int labelWidth = Trunc(m_iColumnWidth * r);
    if (m_bRowLabels) widths.push_back(labelWidth);
    if (m_nColumns < 1) return;
    switch (m_iWidthMode) {
    case 1: {
        // Measuring every cell is linear in the table; the widths are kept until the texts, the font
        // or the ratio change.
        size_t key = std::hash<double>()(r) ^ (std::hash<int>()(dc->GetTextHeight()) << 1);
        for (const CString& h : m_vColumnHeader) key = key * 1315423911u + std::hash<std::string>()(h.GetString());
        for (const CString& c : m_vCell) key = key * 1315423911u + std::hash<std::string>()(c.GetString());
        key ^= static_cast<size_t>(m_nColumns) * 2654435761u;
        if (key != m_uFitKey || m_vFitWidths.size() != static_cast<size_t>(m_nColumns)) {
            m_vFitWidths.assign(static_cast<size_t>(m_nColumns), 0);
            for (int c = 0; c < m_nColumns; ++c) m_vFitWidths[static_cast<size_t>(c)] = DataColumnWidth(dc, c, r);
            m_uFitKey = key;
        }
        widths.insert(widths.end(), m_vFitWidths.begin(), m_vFitWidths.end());
        break;
    }
    case 2: {
        const int W = std::max(10, tableWidth);
        const int share = m_bRowLabels ? (W - labelWidth) / m_nColumns + 1 : W / m_nColumns + 1;
        widths.insert(widths.end(), static_cast<size_t>(m_nColumns), share);
        break;
    }
    default: widths.insert(widths.end(), static_cast<size_t>(m_nColumns), labelWidth); break;
    }
}

bool CxPinax::Draw(CDC* dc, CxTransform* t)
{
    const bool printing = t && t->m_bPrinting;
    if (!m_bVisible) {
        if (!printing)
            for (CWnd* w : {static_cast<CWnd*>(Bar(false)), static_cast<CWnd*>(Bar(true)), FocusWindow()})
                if (w) w->ShowWindow(SW_HIDE);
        return true;
    }
    if (!m_bValid || !dc || !t) return false;
    const double r = t->m_dPrintRatio > 0 ? t->m_dPrintRatio : 1;
    CRect box = PixelBox(*t);
    box.NormalizeRect();
    static const UINT kEdges[4] = {EDGE_BUMP, EDGE_ETCHED, EDGE_RAISED, EDGE_SUNKEN};
    if (!m_bHasData) {
        // A table emptied of its data paints as empty: what it showed before must not stay on the form
        // as if it could still be clicked.
        dc->FillSolidRect(box, m_crBackground);
        if (m_iEdgeStyle >= 0 && m_iEdgeStyle <= 3) {
            RECT e = box;
            dc->DrawEdge(&e, kEdges[m_iEdgeStyle], BF_RECT);
        }
        if (!printing) {
            for (CWnd* w : {static_cast<CWnd*>(Bar(false)), static_cast<CWnd*>(Bar(true)), FocusWindow()})
                if (w) w->ShowWindow(SW_HIDE);
            m_rcPixel = m_rcTable = box;
            m_dPitch = 0;
            m_vEdges.clear();
        }
        return true;
    }
    const int bar = printing ? Trunc(kBarThickness * r) : kBarThickness;
    CRect table = box;
    if (m_bHScroll) table.bottom = std::max(table.top, table.bottom - bar);
    if (m_bVScroll) table.right = std::max(table.left, table.right - bar);

    dc->FillSolidRect(box, m_crBackground);
    if (m_iEdgeStyle >= 0 && m_iEdgeStyle <= 3) {
        RECT e = box;
        dc->DrawEdge(&e, kEdges[m_iEdgeStyle], BF_RECT);
    }
    const int x0 = box.left + 2, y0 = box.top + 2;
    // Printing and copying draw pictures: the live scroll bars stay where the screen has them.
    if (!printing) {
        if (m_pHBar) {
            m_pHBar->MoveWindow(x0, table.bottom, std::max(0, table.right - x0), bar);
            m_pHBar->ShowWindow(SW_SHOW);
        }
        if (m_pVBar) {
            m_pVBar->MoveWindow(table.right, y0, bar, std::max(0, table.bottom - y0));
            m_pVBar->ShowWindow(SW_SHOW);
        }
        if (m_pFocus) {
            m_pFocus->MoveWindow(table);
            m_pFocus->ShowWindow(SW_SHOW);
        }
    }

    const int h = table.bottom - y0;
    int n = std::max(1, Trunc(h / (m_iRowHeight * r) + 0.5));
    int headerLines = 0;
    if (m_bColumnHeaders) {
        headerLines = 1;
        for (const CString& hd : m_vColumnHeader)
            headerLines = std::max(headerLines, static_cast<int>(SplitTextLines(hd).size()));
    }
    // Rows set closer, down to a pitch whose text still reads, so that every used row shows.
    if (m_bFitRows) n = std::max(n, std::min(UsedRows() + headerLines, Trunc(h / (kLeastFitPitch * r))));
    headerLines = std::min(headerLines, n);
    const double p = static_cast<double>(h) / n;
    const int fontHeight = std::max(1, Trunc(0.9 * p + 0.5));
    CFont headerFont, cellFont;
    CreateFontByIndex(headerFont, fontHeight, m_iHeaderFace, m_iHeaderWeight, m_iHeaderItalic);
    CreateFontByIndex(cellFont, fontHeight, m_iCellFace, m_iCellWeight, m_iCellItalic);
    dc->SelectObject(&cellFont);

    std::vector<int> widths;
    ComputeColumnWidths(dc, r, table.Width(), widths);
    const int labelColumns = m_bRowLabels ? 1 : 0;
    if (!printing) {
        // The first column at which the columns from it to the last fit beside the row labels. Equal
        // shares are the table's width parted among the columns: they fit but for their rounding.
        const int room = table.right - x0 - (m_bRowLabels ? widths[0] : 0);
        int c = m_iWidthMode == 2 ? 0 : m_nColumns, used = 0;
        for (; c > 0; --c) {
            const int w = widths[static_cast<size_t>(c - 1 + labelColumns)];
            if (used + w > room) break;
            used += w;
        }
        m_iLastFirstColumn = std::min(c, std::max(0, m_nColumns - 1));
        m_bColumnsFit = c == 0;
        m_iFirstColumn = std::min(m_iFirstColumn, m_iLastFirstColumn);
    }
    const int firstColumn = std::clamp(m_iFirstColumn, 0, std::max(0, m_nColumns));
    std::vector<int> edges{x0};
    if (m_bRowLabels) edges.push_back(x0 + widths[0]);
    for (int c = firstColumn; c < m_nColumns; ++c) {
        int right = edges.back() + widths[static_cast<size_t>(c + labelColumns)];
        edges.push_back(right);
        if (right > table.right) break;  // the one partly visible column ends the row
    }
    const int shownColumns = static_cast<int>(edges.size()) - 1 - labelColumns;

    if (!printing) {
        m_nVisibleRows = n;
        UpdateScrollBars();
    }
    const int firstRow = std::clamp(m_iFirstRow, 0, std::max(0, m_nRows));
    const int dataRows = n - headerLines;
    const int dataTop = Trunc(y0 + headerLines * p + 0.5);

    dc->IntersectClipRect(table);
    if (headerLines > 0) FillNoPen(dc, RECT{x0, y0, table.right, dataTop}, m_crHeaderFill);
    if (m_bRowLabels) FillNoPen(dc, RECT{x0, y0, std::min(edges[1], table.right), table.bottom}, m_crHeaderFill);

    CPen grid(PS_SOLID, 1, kGridColour);
    dc->SelectObject(&grid);
    for (int k = headerLines; k < n; ++k) {
        int y = Trunc(y0 + k * p + 0.5);
        dc->MoveTo(x0, y);
        dc->LineTo(table.right, y);
    }
    for (size_t i = 1; i < edges.size(); ++i) {
        if (edges[i] >= table.right) break;
        dc->MoveTo(edges[i], y0);
        dc->LineTo(edges[i], table.bottom);
    }

    const int selR1 = std::min(m_iSelRow1, m_iSelRow2), selR2 = std::max(m_iSelRow1, m_iSelRow2);
    const int selC1 = std::min(m_iSelCol1, m_iSelCol2), selC2 = std::max(m_iSelCol1, m_iSelCol2);
    const bool marks = m_iSelectMode == 1 && m_iSelRow1 >= 0;
    std::vector<CString> cutHeaders;
    dc->SetBkMode(TRANSPARENT);
    if (headerLines > 0) {
        dc->SelectObject(&headerFont);
        for (int i = 0; i < shownColumns; ++i) {
            int c = firstColumn + i;
            int e = i + labelColumns;
            RECT cell{edges[static_cast<size_t>(e)], y0, std::min(edges[static_cast<size_t>(e) + 1], table.right),
                      dataTop};
            dc->SetTextColor(marks && Between(c, selC1, selC2) ? kSelectedMark : m_crHeaderText);
            DrawMultilineText(dc, cell, At(m_vColumnHeader, c), m_iHeaderAlign, headerLines);
            // A heading wider than its column shows cut at both ends (it is centred): noted for the columns
            // that show whole, which the user cannot scroll to see better.
            if (!printing && edges[static_cast<size_t>(e) + 1] <= table.right)
                for (const CString& line : SplitTextLines(At(m_vColumnHeader, c)))
                    if (GetScriptTextWidth(dc, line) > cell.right - cell.left) cutHeaders.push_back(line);
        }
    }
    if (m_bRowLabels) {
        dc->SelectObject(&headerFont);
        int align = m_iHeaderAlign == 0 || m_iHeaderAlign == 1 ? m_iHeaderAlign : 2;
        for (int k = 0; k < dataRows && firstRow + k < m_nRows; ++k) {
            int row = firstRow + k;
            int top = Trunc(dataTop + k * p + 0.5);
            RECT cell{x0, top, std::min(edges[1], table.right), top + Trunc(p + 0.5)};
            dc->SetTextColor(marks && Between(row, selR1, selR2) ? kSelectedMark : m_crHeaderText);
            DrawTextInRect(dc, cell, At(m_vRowLabel, row), align);
        }
    }

    dc->SelectObject(&cellFont);
    const int inset = Trunc(m_iRowHeight * 0.5 * r);
    const int cellAlign = m_iCellAlign == 0 || m_iCellAlign == 1 ? m_iCellAlign : 2;
    CBrush selectedFill(kSelectedFill);
    CPen white(PS_SOLID, 1, 0xFFFFFF);
    for (int k = 0; k < dataRows && firstRow + k < m_nRows; ++k) {
        const int row = firstRow + k;
        const int top = Trunc(dataTop + k * p + 0.5);
        const COLORREF rowColour = At(m_vRowColor, row) ? At(m_vRowColor, row) : m_crCellText;
        for (int i = 0; i < shownColumns; ++i) {
            const int c = firstColumn + i;
            const int e = i + labelColumns;
            const int left = edges[static_cast<size_t>(e)];
            const int right = std::min(edges[static_cast<size_t>(e) + 1], table.right);
            const size_t index = static_cast<size_t>(row) * static_cast<size_t>(m_nColumns) + static_cast<size_t>(c);
            const bool selected = m_iSelRow1 >= 0 && Between(row, selR1, selR2) && Between(c, selC1, selC2);
            if (selected) {
                dc->SelectObject(&selectedFill);
                dc->SelectObject(&white);
                dc->Rectangle(left, top, right + 2, Trunc(dataTop + (k + 1) * p + 2.5));
                dc->SetTextColor(0xFFFFFF);
            } else {
                dc->SetTextColor(rowColour);
            }
            if (index < m_vCell.size())
                DrawTextInRect(dc, RECT{left + inset, top, right, top + Trunc(p + 0.5)}, m_vCell[index], cellAlign);
        }
    }
    ReleaseSelections(dc);
    dc->SelectClipRgn(nullptr);

    if (!printing) {
        m_rcPixel = table;
        m_rcTable = table;
        m_dPitch = p;
        m_nHeaderLines = headerLines;
        m_iDataTop = dataTop;
        m_vEdges = edges;
        m_iFirstEdgeColumn = labelColumns;
        m_vCutHeaders = std::move(cutHeaders);
    }
    return true;
}

bool CxPinax::CellAt(CPoint pt, int& row, int& column) const
{
    row = column = -1;
    if (m_dPitch <= 0 || m_vEdges.empty()) return false;
    if (pt.x < m_rcTable.left || pt.x > m_rcTable.right || pt.y < m_iDataTop || pt.y > m_rcTable.bottom) return false;
    row = m_iFirstRow + static_cast<int>((pt.y - m_iDataTop) / m_dPitch);
    for (size_t e = static_cast<size_t>(m_iFirstEdgeColumn); e + 1 < m_vEdges.size(); ++e)
        if (pt.x >= m_vEdges[e] && pt.x < m_vEdges[e + 1]) {
            column = m_iFirstColumn + static_cast<int>(e) - m_iFirstEdgeColumn;
            break;
        }
    if (column >= m_nColumns) column = -1;
    return row >= 0 && row < m_nRows;
}

bool CxPinax::CellRect(int row, int column, CRect& r) const
{
    const int k = row - m_iFirstRow, e = column - m_iFirstColumn + m_iFirstEdgeColumn;
    if (m_dPitch <= 0 || k < 0 || k >= VisibleDataRows() || row >= m_nRows || column < m_iFirstColumn ||
        column >= m_nColumns || e + 1 >= static_cast<int>(m_vEdges.size()))
        return false;
    r = CRect(m_vEdges[static_cast<size_t>(e)], static_cast<int>(m_iDataTop + k * m_dPitch + 0.5),
              std::min(m_vEdges[static_cast<size_t>(e) + 1], static_cast<int>(m_rcTable.right)),
              static_cast<int>(m_iDataTop + (k + 1) * m_dPitch + 0.5));
    return !r.IsRectEmpty();
}

bool CxPinax::ColumnShowsWhole(int column) const
{
    const int e = column - m_iFirstColumn + m_iFirstEdgeColumn;
    return m_dPitch > 0 && column >= m_iFirstColumn && column < m_nColumns &&
           e + 1 < static_cast<int>(m_vEdges.size()) && m_vEdges[static_cast<size_t>(e) + 1] <= m_rcTable.right;
}

void CxPinax::InvalidateSelf(bool wholeForm)
{
    if (!m_pDialog || !m_pDialog->m_hWnd) return;
    if (wholeForm)
        m_pDialog->Invalidate(TRUE);
    else
        m_pDialog->InvalidateRect(&m_rcPixel, TRUE);
}

void CxPinax::OnLButtonDown(CPoint p)
{
    int row, column;
    // A click below the last row, on the headers or (cell and column modes) beside the columns selects
    // nothing: the callbacks only ever see a cell of the table.
    if (!CellAt(p, row, column)) return;
    if (column < 0 && m_iSelectMode != 2) return;
    if (m_iSelRow1 >= 0 && Between(row, m_iSelRow1, m_iSelRow2) &&
        (m_iSelectMode == 2 || Between(column, m_iSelCol1, m_iSelCol2)))
        return;
    switch (m_iSelectMode) {
    case 1:
        m_iSelRow1 = m_iSelRow2 = row;
        m_iSelCol1 = m_iSelCol2 = column;
        break;
    case 2:
        m_iSelRow1 = m_iSelRow2 = row;
        m_iSelCol1 = 0;
        m_iSelCol2 = m_nColumns - 1;
        break;
    case 3:
        m_iSelRow1 = 0;
        m_iSelRow2 = m_nRows - 1;
        m_iSelCol1 = m_iSelCol2 = column;
        break;
    default: return;
    }
    if (m_pOnSelect) {
        m_pOnSelect(m_pDialog, m_pDialog ? m_pDialog->m_pUserData : nullptr);
        InvalidateSelf(m_bInvalidateForm != 0);
    } else {
        InvalidateSelf(false);
    }
}

bool CxPinax::OnArrowKey(UINT key)
{
    const bool down = key == VK_DOWN || key == VK_NEXT || key == VK_END;
    if ((!down && key != VK_UP && key != VK_PRIOR && key != VK_HOME) || !m_bValid || !m_bVisible || !m_bHasData ||
        m_nRows < 1)
        return false;
    if (m_iSelectMode != 1 && m_iSelectMode != 2) return false;
    const bool none = m_iSelRow1 < 0 || m_iSelRow1 >= m_nRows;
    const int page = std::max(1, VisibleDataRows() - 1);
    const int step = key == VK_UP ? -1 : key == VK_DOWN ? 1 : key == VK_PRIOR ? -page : page;
    int row;
    if (key == VK_HOME || key == VK_END)
        row = key == VK_HOME ? 0 : m_nRows - 1;
    else
        row = none ? (down ? 0 : m_nRows - 1) : std::clamp(m_iSelRow1 + step, 0, m_nRows - 1);
    if (!none && row == m_iSelRow1 && m_iSelRow2 == m_iSelRow1) return true;
    m_iSelRow1 = m_iSelRow2 = row;
    if (m_iSelectMode == 2) {
        m_iSelCol1 = 0;
        m_iSelCol2 = m_nColumns - 1;
    } else {
        const int c = m_iSelCol1 >= 0 && m_iSelCol1 < m_nColumns ? m_iSelCol1 : 0;
        m_iSelCol1 = m_iSelCol2 = c;
    }
    const int shown = std::max(1, VisibleDataRows());
    if (row < m_iFirstRow)
        m_iFirstRow = row;
    else if (row >= m_iFirstRow + shown)
        m_iFirstRow = row - shown + 1;
    if (m_pVBar) m_pVBar->SetScrollPos(m_iFirstRow / RowScale());
    if (m_pOnSelect) {
        m_pOnSelect(m_pDialog, m_pDialog ? m_pDialog->m_pUserData : nullptr);
        InvalidateSelf(m_bInvalidateForm != 0);
    } else {
        InvalidateSelf(false);
    }
    return true;
}

void CxPinax::OnDrag(CPoint p)
{
    int row, column;
    if (m_iSelectMode != 1 || m_iSelRow1 < 0 || !CellAt(p, row, column) || column < 0) return;
    if (row == m_iSelRow2 && column == m_iSelCol2) return;
    m_iSelRow2 = row;
    m_iSelCol2 = column;
    InvalidateSelf(false);
}

void CxPinax::OnScrollBar(bool vertical, UINT code, int pos)
{
    CScrollBar* b = Bar(vertical);
    if (!b) return;
    const int s = RowScale();
    const int largest = vertical ? m_nRows / s : std::max(0, m_iLastBarFirstColumn);
    b->SetScrollPos(ScrollTarget(code, b->GetScrollPos(), pos, largest));
    const int cur = b->GetScrollPos();
    if (vertical)
        m_iFirstRow = cur * s;
    else
        m_iFirstColumn = cur;
    InvalidateSelf(false);
}

std::vector<CString> CxPinax::HeaderLines(const CString& header)
{
    std::vector<CString> lines;
    for (const CString& line : SplitTextLines(header)) {
        CString plain;
        for (int i = 0; i < line.GetLength(); ++i)
            if (line[i] != '^' && line[i] != '~') plain += line[i];
        plain.Trim();
        if (!plain.IsEmpty()) lines.push_back(plain);
    }
    return lines;
}

CString CxPinax::PlainHeader(const CString& header)
{
    CString out;
    for (const CString& line : HeaderLines(header)) {
        if (!out.IsEmpty()) out += ' ';
        out += line;
    }
    return out;
}

int CxPinax::UsedRows() const
{
    for (int row = std::min(m_nRows,
                            m_nColumns > 0 ? static_cast<int>(m_vCell.size() / static_cast<size_t>(m_nColumns)) : 0) -
                   1;
         row >= 0; --row)
        for (int c = 0; c < m_nColumns; ++c)
            if (!m_vCell[static_cast<size_t>(row) * static_cast<size_t>(m_nColumns) + static_cast<size_t>(c)].IsEmpty())
                return row + 1;
    return 0;
}

CString CxPinax::ClipboardText() const
{
    bool labels = false;
    if (m_bRowLabels)
        for (const CString& l : m_vRowLabel)
            if (!l.IsEmpty()) {
                labels = true;
                break;
            }
    std::string text;
    if (m_bColumnHeaders) {
        if (labels) text += '\t';
        for (int c = 0; c < m_nColumns; ++c) {
            if (c > 0) text += '\t';
            text += PlainHeader(At(m_vColumnHeader, c)).GetString();
        }
        text += '\n';
    }
    auto cell = [&](int row, int c) -> const CString* {
        size_t k = static_cast<size_t>(row) * static_cast<size_t>(m_nColumns) + static_cast<size_t>(c);
        return k < m_vCell.size() ? &m_vCell[k] : nullptr;
    };
    const int last = UsedRows() - 1;
    for (int row = 0; row <= last; ++row) {
        if (labels) {
            text += At(m_vRowLabel, row).GetString();
            text += '\t';
        }
        for (int c = 0; c < m_nColumns; ++c) {
            if (c > 0) text += '\t';
            if (const CString* s = cell(row, c)) text += s->GetString();
        }
        text += '\n';
    }
    return CString(text.c_str());
}

void CxPinax::CopyToClipboard() { platform::SetClipboardText(ClipboardText()); }

namespace {
// How a complete listing is laid out on its pages.
struct ListingLayout {
    int m = 0;           // margin on every side
    int L = 0;           // line pitch and font height
    int G = 0;           // gap between columns
    int labelWidth = 0;  // the row-label column, 0 when the cells start at the margin
    int headerLines = 1;
    std::vector<std::vector<CString>> headers;  // the lines of each column's header
    std::vector<int> widths;
    std::vector<std::pair<int, int>> bands;  // first and end column of the columns printed side by side
    int CellsLeft() const { return m + (labelWidth > 0 ? labelWidth + G : 0); }
};

CFont ListingFont(int height)
{
    CFont font;
    font.CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
                    ANTIALIASED_QUALITY, FF_SWISS | FIXED_PITCH, "Courier");
    return font;
}

const CString& Longer(const CString& a, const CString& b) { return b.GetLength() > a.GetLength() ? b : a; }
}  // namespace

bool CxPinax::PrintAll(CDC* printer, CDC*, int* page)
{
    if (!printer || !page) return false;
    // Rows with data that the window does not show, below it or scrolled past, and columns it does not
    // show whole, scrolled past or beyond its right edge, are offered as a listing; empty rows at the end
    // count for nothing, as in the copy.
    const int used = UsedRows();
    if (!m_bValid || !m_bHasData || used < 1 || (VisibleDataRows() >= used && m_iFirstRow <= 0 && AllColumnsShow()))
        return true;
    if (m_sTitle.IsEmpty()) m_sTitle = "Table";
    CString question = m_sTitle + " contains more data than can fit within the form window.\r\n" +
                       "\r\nWould you like a printout of the entire table ?\r\n";
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) return true;

    // A table listed before may have turned the pages.
    printer->TurnPages(false);
    const int W = printer->GetDeviceCaps(HORZRES), H = printer->GetDeviceCaps(VERTRES);
    const int m = W / 10;
    const int L = std::max(1, (H - 2 * m) / 60);
    const int G = (W - 2 * m) / 30;
    const int columns = m_nColumns;
    const size_t nc = static_cast<size_t>(columns);
    printer->SetTextColor(0);
    printer->SetBkMode(TRANSPARENT);

    // The font has a fixed pitch: the longest text of a column is its widest.
    std::vector<CString> joined(nc), longestCell(nc), longestLine(nc);
    std::vector<std::vector<CString>> lines(nc);
    for (size_t c = 0; c < nc; ++c) {
        joined[c] = PlainHeader(At(m_vColumnHeader, static_cast<int>(c)));
        lines[c] = HeaderLines(At(m_vColumnHeader, static_cast<int>(c)));
        for (const CString& line : lines[c]) longestLine[c] = Longer(longestLine[c], line);
        for (int row = 0; row < m_nRows; ++row) {
            size_t k = static_cast<size_t>(row) * nc + c;
            if (k < m_vCell.size()) longestCell[c] = Longer(longestCell[c], m_vCell[k]);
        }
    }

    // As a listing prints when its columns fit the page: headers on one line, in a font a sixtieth of the
    // page's height inside the margins.
    ListingLayout lay;
    lay.m = m;
    lay.L = L;
    lay.G = G;
    lay.labelWidth = 2 * L;
    lay.headers.resize(nc);
    lay.widths.resize(nc);
    CFont font = ListingFont(L);
    printer->SelectObject(&font);
    int right = lay.CellsLeft() - G;
    for (size_t c = 0; c < nc; ++c) {
        if (!joined[c].IsEmpty()) lay.headers[c] = {joined[c]};
        // The header counts too, so that headers never run into each other.
        lay.widths[c] = printer->GetTextExtent(Longer(joined[c], longestCell[c])).cx;
        right += G + lay.widths[c];
    }
    lay.bands = {{0, columns}};

    int PW = W, PH = H;
    if (right > W - m) {
        // Too wide for the page: every column of a row still goes on paper. The pages are turned, the
        // headers keep their lines as the window shows them, and the font is made as large as lets the
        // columns fit side by side, never above the size of a listing that fits and never below lines of
        // 8 points (text of about 7 points); columns that do not fit even then continue on further
        // pages, each with the row labels, and the font is as large as keeps them to as few pages.
        if (W < H) printer->TurnPages(true);
        PW = printer->GetDeviceCaps(HORZRES);
        PH = printer->GetDeviceCaps(VERTRES);
        CString widestLabel;
        if (m_bRowLabels)
            for (int row = 0; row < used; ++row) widestLabel = Longer(widestLabel, At(m_vRowLabel, row));
        lay.headerLines = 1;
        for (size_t c = 0; c < nc; ++c) {
            lay.headers[c] = lines[c];
            lay.headerLines = std::max(lay.headerLines, static_cast<int>(lines[c].size()));
        }
        const double gapRatio = static_cast<double>(G) / L;
        // Lays the columns out with a font of height h; the number of pages side by side they take.
        auto arrange = [&](int h) {
            font = ListingFont(h);
            printer->SelectObject(&font);
            lay.L = h;
            lay.G = std::max(1, static_cast<int>(gapRatio * h + 0.5));
            lay.labelWidth = m_bRowLabels ? std::max(2 * h, printer->GetTextExtent(widestLabel).cx) : 0;
            lay.bands.clear();
            int x = lay.CellsLeft();
            for (size_t c = 0; c < nc; ++c) {
                const int w =
                    std::max(printer->GetTextExtent(longestLine[c]).cx, printer->GetTextExtent(longestCell[c]).cx);
                lay.widths[c] = w;
                if (lay.bands.empty() || x + w > PW - m) {
                    lay.bands.emplace_back(static_cast<int>(c), static_cast<int>(c));
                    x = lay.CellsLeft();
                }
                lay.bands.back().second = static_cast<int>(c) + 1;
                x += w + lay.G;
            }
            return static_cast<int>(lay.bands.size());
        };
        const int smallest = std::min(L, std::max(1, printer->GetDeviceCaps(LOGPIXELSY) * 8 / 72));
        const int fewest = arrange(smallest);
        int h = smallest;
        if (arrange(L) <= fewest)
            h = L;
        else
            for (int lo = smallest, hi = L; hi - lo > 1;) {
                const int mid = (lo + hi) / 2;
                (arrange(mid) <= fewest ? lo : hi) = mid;
                h = lo;
            }
        arrange(h);
    }

    CPen black(PS_SOLID, std::max(1, lay.L / 20), 0);
    printer->SelectObject(&black);
    const int top = lay.m - 3 * lay.L, headerTop = top + 3 * lay.L;
    const int firstRowY = headerTop + lay.headerLines * lay.L + lay.L / 2;
    // Rows per page: a new page starts when the next row would pass the bottom margin.
    int perPage = 1;
    for (int y = firstRowY + lay.L; y + lay.L <= PH - lay.m; y += lay.L) ++perPage;

    auto writePage = [&](const std::pair<int, int>& band, int firstRow, int endRow) {
        if (printer->StartPage() <= 0) return false;
        ++*page;
        printer->TextOut(lay.m, top, FormatString("Complete %s Listing - Page %d", m_sTitle.GetString(), *page));
        printer->MoveTo(lay.m, top + lay.L);
        printer->LineTo(PW - lay.m, top + lay.L);
        int x = lay.CellsLeft();
        for (int c = band.first; c < band.second; ++c) {
            const std::vector<CString>& text = lay.headers[static_cast<size_t>(c)];
            // Header lines sit on the underline, as the last ones name the units.
            int hy = headerTop + (lay.headerLines - static_cast<int>(text.size())) * lay.L;
            for (const CString& line : text) {
                printer->TextOut(x, hy, line);
                hy += lay.L;
            }
            printer->MoveTo(x, headerTop + lay.headerLines * lay.L);
            printer->LineTo(x + lay.widths[static_cast<size_t>(c)], headerTop + lay.headerLines * lay.L);
            x += lay.widths[static_cast<size_t>(c)] + lay.G;
        }
        int y = firstRowY;
        for (int row = firstRow; row < endRow; ++row) {
            if (m_bRowLabels) printer->TextOut(lay.m, y, At(m_vRowLabel, row));
            x = lay.CellsLeft();
            for (int c = band.first; c < band.second; ++c) {
                size_t k = static_cast<size_t>(row) * nc + static_cast<size_t>(c);
                if (k < m_vCell.size()) printer->TextOut(x, y, m_vCell[k]);
                x += lay.widths[static_cast<size_t>(c)] + lay.G;
            }
            y += lay.L;
        }
        return printer->EndPage() > 0;
    };
    // The listing ends with the last row that holds anything: empty rows below it would only add pages.
    // The pages of a band of rows follow each other, so that a row's columns are on pages side by side.
    bool ok = true;
    for (int row = 0; ok && row < used; row += perPage)
        for (size_t b = 0; ok && b < lay.bands.size(); ++b)
            ok = writePage(lay.bands[b], row, std::min(used, row + perPage));
    ReleaseSelections(printer);
    return ok;
}

void CxPinax::FillDemo()
{
    SetSize(50, 3);
    for (int i = 0; i < 50; ++i) m_vRowLabel[static_cast<size_t>(i)] = FormatString("%d", i + 1);
    m_vColumnHeader = {"Event Type", "Date/Time", "Event Description"};
    const char* rows[4][3] = {
        {"Voltage Violation", "12/8/2017 12:32:03", "BUS: B6098, V = 1.07 PU"},
        {"Device Overload", "12/8/2017 12:32:03", "Transmisison Line Current Limit"},
        {"Frequency Transient", "12/26/2017 03:12:23", "F = 60.02234 HZ dFdT = 0.2376 Hz/s"},
        {"Intrusion", "12/30/2017 06:44:09", "Malicious Command"},
    };
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) m_vCell[static_cast<size_t>(c + r * 3)] = rows[r][c];
}

namespace {
void RouteTableMouse(CxDialog& form, CxDialog::MouseEvent event, CDC*, UINT flags, CPoint p)
{
    for (CxPinax* t : form.m_vPinaxes) {
        if (!t->m_bValid || !t->m_bVisible || !PointInBox(t->m_rcPixel, p)) continue;
        switch (event) {
        case CxDialog::kLButtonDown:
            for (CxPinax* other : form.m_vPinaxes) other->m_bKeyTarget = other == t;
            // The keyboard goes with the click, as to a control clicked.
            if (CWnd* w = t->FocusWindow(); w && w->IsWindowVisible()) w->SetFocus();
            if (t->m_iSelectMode != 0) t->OnLButtonDown(p);
            break;
        case CxDialog::kMouseMove:
            if (flags & MK_LBUTTON) t->OnDrag(p);
            break;
        case CxDialog::kLButtonDblClk:
            if (t->m_pOnCellDblClick) t->m_pOnCellDblClick(&form, t->m_pUserData, t->m_iSelRow1, t->m_iSelCol1);
            if (t->m_pOnDblClick) t->m_pOnDblClick(&form, t->m_pUserData);
            break;
        case CxDialog::kRButtonUp:
            t->CopyToClipboard();
            AfxMessageBox("Table Copied to Clipboard", MB_OK);
            break;
        case CxDialog::kRButtonDblClk:
            if (t->m_pOnCellRDblClick) t->m_pOnCellRDblClick(&form, t->m_pUserData, t->m_iSelRow1, t->m_iSelCol1);
            break;
        default: break;
        }
    }
}
}  // namespace

CxDialog::KindHandler CxPinax::KindHandler()
{
    CxDialog::KindHandler h;
    h.create = []() -> CxObject* { return new CxPinax; };
    h.file = [](CxDialog& form, CxObject* item) { form.m_vPinaxes.push_back(static_cast<CxPinax*>(item)); };
    h.mouse = RouteTableMouse;
    h.key = [](CxDialog& form, UINT key, CWnd* focus) -> BOOL {
        // The table that has the keyboard focus takes the keys that move its selection; Tab, Enter and
        // Esc go on to the form.
        for (CxPinax* t : form.m_vPinaxes)
            if (focus && focus == t->FocusWindow()) return t->OnArrowKey(key) ? TRUE : FALSE;
        // Else the table clicked last, only while no control of the form has the keyboard: an edit or a
        // radio group keeps its arrows.
        for (CxPinax* t : form.m_vPinaxes) {
            if (!t->m_bKeyTarget) continue;
            if (focus && focus != t->Bar(true) && focus != t->Bar(false)) return FALSE;
            return t->OnArrowKey(key) ? TRUE : FALSE;
        }
        return FALSE;
    };
    return h;
}
