// CxEditTable: an editable grid of text cells (record kind 13) with a fixed number of visible rows, an
// optional row-number column and an optional vertical scroll bar. One in-place editor (CxEditCell) sits
// on the selected cell; every change typed there goes into the cell at once. Tab, Enter and the arrows
// move the editor, a drag selects a block of cells and Delete empties the block.
//
// The program fills it so: SetSize(rows) (or set m_nRows and m_nCells and size m_vCell and m_vRowColor
// itself), write the cells, UpdateScrollInfo(), Redraw(0).
#pragma once

#include "Dialog.h"
#include "Object.h"

#include <memory>
#include <vector>

class CxEditTable;

// The in-place editor; its changes go to its table.
class CxEditCell : public CEdit, public CxObject {
public:
    explicit CxEditCell(CxEditTable* table) : m_pTable(table) {}
    using CEdit::Create;
    void OnChange() override;
    CxEditTable* m_pTable;
};

class CxEditTableScrollBar : public CScrollBar {
public:
    explicit CxEditTableScrollBar(CxEditTable* table) : m_pTable(table) {}
    void OnScroll(UINT code, int pos) override;
    CxEditTable* m_pTable;
};

class CxEditTable : public CxObject {
public:
    static constexpr int kMaxColumns = 16;

    CxEditTable();
    ~CxEditTable() override;

    int m_nCells = 0;
    CxEditCell m_cEditor{this};
    std::vector<int> m_vColumnEdge;      // left edge of each column, then the right edge of the last
    std::vector<COLORREF> m_vRowColor;   // text colour of each row; 0: the record's cell text colour
    int m_iSelRow = -1, m_iSelCol = -1;  // where the editor goes
    int m_iCurCell = -1;                 // cell shown in the editor (column + row * columns), -1 none
    int m_bCellPending = 0;              // a cell was selected: drawings keep the editor on it
    int m_bInvalidateForm = 1;           // after a click or key callback, invalidate the whole form
    int m_bModified = 0;                 // a cell was changed through the editor or emptied by Delete
    int m_iScrollMax = 0, m_iScrollPage = 0;
    int m_iFirstRow = 0;
    int m_iBlockRow1 = -1, m_iBlockRow2 = -1, m_iBlockCol1 = -1, m_iBlockCol2 = -1;
    double m_dRowHeight = 0;
    int m_iRowsTop = 0;
    COLORREF m_crCellText = 0, m_crNumberText = 0, m_crBackground = 0xFFFFFF, m_crNumberBackground = 0xC0C0C0;
    int m_iCellFace = 0, m_iCellWeight = 0, m_iCellItalic = 0;
    int m_iNumberFace = 0, m_iNumberWeight = 0, m_iNumberItalic = 0;
    int m_iCellAlign = 0, m_iNumberAlign = 1;
    int m_bRowNumbers = 1, m_bScrollBar = 0, m_iEdgeStyle = 3;
    int m_nRows = 1;
    int m_nColumns = 1;
    int m_nVisibleRows = 1;
    int m_iNumberWidth = 0, m_iScrollWidth = 0;
    int m_iColumnWidth[kMaxColumns] = {};
    int m_bBlockSelect = 0;
    std::vector<CString> m_vCell;  // element column + row * m_nColumns
    CxNotifyCallback m_pOnCellChange = nullptr;
    CxNotifyCallback m_pOnCellClick = nullptr;

    // How the form loads, files and routes grids (mouse, keys, the read-back of values).
    static CxDialog::KindHandler KindHandler();

    bool ReadRecord(const short* rec) override;
    bool Create() override;
    bool Draw(CDC* dc, CxTransform* t) override;
    void FillDemo() override;
    bool UpdateScrollInfo();
    void CommitCell();
    // Sizes the rows, the cells and the row colours together (new cells empty, new colours 0).
    void SetSize(int rows);

    // The form's routing.
    void OnLButtonDown(CPoint p);
    void OnDrag(CPoint p);
    // Tab, Enter, Down and Up while the editor has the focus; Delete of a block. TRUE swallows the key.
    BOOL OnEditorKey(UINT key);
    BOOL OnDeleteKey();
    void OnScrollBar(UINT code, int pos);
    // The cell under a point from the last screen drawing (-1 outside).
    void CellAt(CPoint p, int& row, int& column) const;
    bool BlockHoldsSeveralCells() const;
    CScrollBar* ScrollBar() const { return m_pScrollBar.get(); }

private:
    void AfterMove();
    void Invalidate(bool wholeForm);
    CFont m_cCellFont;
    std::unique_ptr<CxEditTableScrollBar> m_pScrollBar;
    CRect m_rcGrid;    // the pixel box of the last screen drawing
    CRect m_rcEditor;  // where the editor was last placed
};
