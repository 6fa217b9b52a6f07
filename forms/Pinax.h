// CxPinax: a read-only table of text cells (record kind 11) with optional column headers, row labels and
// scroll bars, a cell, row or column selection, per-row text colours, a copy to the clipboard as text and
// a printout of the complete listing after the form's page.
//
// The program fills it with SetSize and the text vectors and calls Redraw(0); the form routes clicks,
// drags, double clicks, the right button (copy) and the scroll bars to it.
#pragma once

#include "Dialog.h"
#include "Object.h"

#include <memory>
#include <vector>

class CxPinax;

// A scroll bar of a table: its actions go straight to the table that owns it.
class CxPinaxScrollBar : public CScrollBar {
public:
    CxPinaxScrollBar(CxPinax* owner, bool vertical) : m_pOwner(owner), m_bVertical(vertical) {}
    void OnScroll(UINT code, int pos) override;

private:
    CxPinax* m_pOwner;
    bool m_bVertical;
};

class CxPinax : public CxObject {
public:
    CxPinax();
    ~CxPinax() override;

    // Contents
    int m_nRows = 0, m_nColumns = 0;
    std::vector<CString> m_vColumnHeader;  // "\n" starts a further header line; "^" and "~" mark scripts
    std::vector<CString> m_vRowLabel;
    std::vector<CString> m_vCell;       // element column + row * m_nColumns
    std::vector<COLORREF> m_vRowColor;  // 0: the table's cell text colour
    int m_bHasData = 0;
    CString m_sTitle;       // names the printout; "Table" when empty
    int m_iSelectMode = 0;  // 0 none, 1 cell, 2 row, 3 column
    int m_iSelRow1 = -1, m_iSelRow2 = -1, m_iSelCol1 = -1, m_iSelCol2 = -1;
    int m_iFirstRow = 0, m_iFirstColumn = 0;
    int m_nVisibleRows = 0;  // rows that fit, header lines included (each screen draw)
    CxNotifyCallback m_pOnSelect = nullptr, m_pOnDblClick = nullptr;
    CxCellCallback m_pOnCellDblClick = nullptr, m_pOnCellRDblClick = nullptr;
    // After the select callback the whole form is invalidated instead of the table alone.
    int m_bInvalidateForm = 1;
    // The table the form's arrow keys move the selection in: the one clicked last.
    int m_bKeyTarget = 0;
    // Rows closer than the record's height where the table is too low for every used row (a table made
    // smaller with its window), down to kLeastFitPitch pixels, whose text (nine tenths of it) still reads.
    int m_bFitRows = 0;
    static constexpr int kLeastFitPitch = 14;

    // Appearance (record)
    COLORREF m_crHeaderText = 0, m_crHeaderFill = 0xC0C0C0, m_crCellText = 0, m_crBackground = 0xFFFFFF;
    int m_iEdgeStyle = 3;
    int m_iHeaderFace = 0, m_iHeaderWeight = 0, m_iHeaderItalic = 0, m_iHeaderAlign = 1;
    int m_iCellFace = 0, m_iCellWeight = 0, m_iCellItalic = 0, m_iCellAlign = 1;
    int m_bRowLabels = 0, m_bColumnHeaders = 0, m_bHScroll = 0, m_bVScroll = 0;
    int m_iRowHeight = 20, m_iColumnWidth = 60, m_iWidthMode = 0;

    static constexpr int kBarThickness = 20;
    static constexpr int kMaxBarRange = 16000;

    // How the form loads, files and routes tables.
    static CxDialog::KindHandler KindHandler();
    static bool PrintListing(CxPinax* table, CDC* printer, int* page)
    {
        return table->PrintAll(printer, nullptr, page);
    }

    void SetSize(int rows, int columns);
    bool ReadRecord(const short* rec) override;
    bool Create() override;
    bool Draw(CDC* dc, CxTransform* t) override;
    void FillDemo() override;
    bool UpdateScrollBars();
    // The complete listing as further pages of the printer's document after a question; page is the
    // number of the last page printed and is advanced for each page. False when the printer refuses a page.
    bool PrintAll(CDC* printer, CDC* scratch, int* page);
    void CopyToClipboard();
    // The clipboard text: TAB between cells, a line feed after each line.
    CString ClipboardText() const;
    // Rows up to the last one with a text in any cell.
    int UsedRows() const;

    // The form's routing (mouse in client pixels).
    void OnLButtonDown(CPoint p);
    void OnDrag(CPoint p);
    // Up and down arrows move a row or cell selection by one row, Page Up and Page Down by the rows that
    // show less one, Home and End to the first and the last row, scrolling it into view; false when the
    // table takes no keys.
    bool OnArrowKey(UINT key);
    // The window that takes the keyboard for the table, a stop of Tab: only where it selects rows or cells.
    CWnd* FocusWindow() const override { return m_pFocus.get(); }
    void OnScrollBar(bool vertical, UINT code, int pos);
    // The cell under a point from the last screen drawing: false outside the data rows and columns;
    // column is -1 over the row labels.
    bool CellAt(CPoint p, int& row, int& column) const;
    // The pixel rectangle of a data cell in the last screen drawing; false when the cell does not show.
    bool CellRect(int row, int column, CRect& r) const;
    // Whether a data column showed whole, not cut at the table's right edge, in the last screen drawing.
    bool ColumnShowsWhole(int column) const;
    // Header text on one line without script marks, as the copy and the listing write it.
    static CString PlainHeader(const CString& header);
    // The header's lines without script marks; blank lines left out.
    static std::vector<CString> HeaderLines(const CString& header);

    int RowScale() const { return m_nRows > kMaxBarRange ? m_nRows / kMaxBarRange + 1 : 1; }
    bool HasBar(bool vertical) const { return (vertical ? m_pVBar : m_pHBar) != nullptr; }
    CScrollBar* Bar(bool vertical) const { return vertical ? m_pVBar.get() : m_pHBar.get(); }
    // Data rows that show in the window (the visible rows less the header lines).
    int VisibleDataRows() const { return m_nVisibleRows - m_nHeaderLines; }
    // Whether every column shows whole in the window (as of the last screen drawing).
    bool AllColumnsShow() const { return m_iFirstColumn <= 0 && m_bColumnsFit; }
    // The heading lines wider than their columns, of the columns that showed whole in the last screen
    // drawing.
    const std::vector<CString>& CutHeaders() const { return m_vCutHeaders; }
    double RowPitch() const { return m_dPitch; }

private:
    void ComputeColumnWidths(CDC* dc, double r, int tableWidth, std::vector<int>& widths);
    void InvalidateSelf(bool wholeForm);
    int DataColumnWidth(CDC* dc, int column, double r);

    std::unique_ptr<CxPinaxScrollBar> m_pHBar, m_pVBar;
    std::unique_ptr<CFocusArea> m_pFocus;
    int m_iLastBarColumns = -1, m_iLastBarRange = -1, m_iLastBarPage = -1, m_iLastBarFirstColumn = -1;
    // The largest first column, from the last screen drawing: the one from which the rest show whole
    // (-1 before any drawing).
    int m_iLastFirstColumn = -1;
    bool m_bColumnsFit = true;
    // The last screen drawing, for hit tests.
    double m_dPitch = 0;
    int m_nHeaderLines = 0;
    int m_iDataTop = 0;
    CRect m_rcTable;
    std::vector<CString> m_vCutHeaders;
    std::vector<int> m_vEdges;   // left edges of the shown columns, then the right edge of the last
    int m_iFirstEdgeColumn = 0;  // edge index of the first data column (1 with row labels)
    // Fitted widths are measured once per contents, font and ratio.
    std::vector<int> m_vFitWidths;
    size_t m_uFitKey = 0;
};
