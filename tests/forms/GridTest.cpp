// The editable grid: scroll opening, the editor moved by clicks and keys, typing into cells, block delete,
// pictures that leave the live windows alone, and records it refuses.
#include "FormsTestSupport.h"
#include "forms/EditBox.h"
#include "forms/EditTable.h"
#include "platform/qt/TestDriver.h"

namespace pt = platform::test;

// The first grid of Tables.qff has three columns and shows five rows. Cell (row, column) is
// therefore number row * 3 + column, and Fill gives it the text "v" with that number: cell (1,1)
// starts as "v4".
class GridTest : public FormFixture {
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        ASSERT_TRUE(Load(FixtureSource("Tables.qff")));
        m_grid = m_form->m_vEditTables[0];
        // The grid hands this pointer to its callbacks as their second argument. The lambdas
        // capture nothing, so it is their only way to the counters.
        m_form->m_pUserData = this;
        m_grid->m_pOnCellChange = [](CxDialog*, void* me) { ++static_cast<GridTest*>(me)->m_changes; };
        m_grid->m_pOnCellClick = [](CxDialog*, void* me) { ++static_cast<GridTest*>(me)->m_clicks; };
        Fill(20);
    }
    void Fill(int rows)
    {
        // SetSize comes first because the loop relies on m_nCells and the cell array it prepares.
        // UpdateScrollInfo comes last and settles the first visible row for the new number of
        // rows.
        m_grid->SetSize(rows);
        for (int i = 0; i < m_grid->m_nCells; ++i) m_grid->m_vCell[static_cast<size_t>(i)] = FormatString("v%d", i);
        m_grid->UpdateScrollInfo();
    }
    // A point inside a visible cell.
    CPoint At(int row, int column) const
    {
        // The column centre lies midway between two neighbouring edges. The row counts from the
        // first visible one, with 0.5 added to hit its middle: with first row 2, row 4 lies 2.5
        // row heights below m_iRowsTop. A row scrolled out of view gives a point outside the
        // visible rows.
        const auto& e = m_grid->m_vColumnEdge;
        return CPoint((e[static_cast<size_t>(column)] + e[static_cast<size_t>(column) + 1]) / 2,
                      static_cast<int>(m_grid->m_iRowsTop + (row - m_grid->m_iFirstRow + 0.5) * m_grid->m_dRowHeight));
    }
    void ClickCell(int row, int column)
    {
        CPoint p = At(row, column);
        pt::MousePress(m_form, 1, p.x, p.y);
        pt::MouseRelease(m_form, 1, p.x, p.y);
        platform::ProcessEvents();
    }
    CxEditTable* m_grid = nullptr;

public:
    int m_changes = 0, m_clicks = 0;
};

TEST_F(GridTest, AFilledGridOpensScrolledToTheBlock)
{
    struct Case {
        int blockRow, firstRow;
    };
    // The grid opens with one row above the block, so block row 10 gives first row 9. Block row 18
    // would give 17 but stops at 16, the last scroll position for 20 rows with five visible (20 -
    // 5 + 1). Without a block (-1) it opens at the top.
    for (const Case& c : {Case{10, 9}, Case{1, 0}, Case{18, 16}, Case{-1, 0}}) {
        SCOPED_TRACE(c.blockRow);
        m_grid->m_iBlockRow1 = c.blockRow;
        Fill(20);
        EXPECT_EQ(m_grid->m_iFirstRow, c.firstRow);
    }
}

TEST_F(GridTest, KeysMoveTheEditorAndScrollByOneRow)
{
    // The key, then the selected row, the column and the first visible row expected after it. Each
    // step starts where the one before ended, so the order matters. Tab in the last column wraps
    // to column 0 of the next row, and the view moves only when the selection would leave it: Up
    // from row 2 to row 1 takes the first row from 2 to 1.
    struct Step {
        UINT key;
        int row, col, firstRow;
    };
    // From the last column of the last visible row.
    const Step steps[] = {
        {VK_TAB, 5, 0, 1}, {VK_UP, 4, 0, 1},  {VK_DOWN, 5, 0, 1}, {VK_RETURN, 6, 0, 2},
        {VK_UP, 5, 0, 2},  {VK_UP, 4, 0, 2},  {VK_UP, 3, 0, 2},   {VK_UP, 2, 0, 2},
        {VK_UP, 1, 0, 1},  {VK_TAB, 1, 1, 1}, {VK_TAB, 1, 2, 1},  {VK_TAB, 2, 0, 1},
    };
    std::vector<std::string> got, want;
    CString editorText;
    int endRow = -9, endCol = -9, topRow = -9, bar = -1;
    bool swallowedWithoutCell = false;
    WhileOpen([&] {
        m_grid->Redraw(0);
        ClickCell(4, 2);
        EXPECT_TRUE(pt::HasFocus(&m_grid->m_cEditor));
        for (const Step& s : steps) {
            pt::KeyPress(&m_grid->m_cEditor, s.key);
            platform::ProcessEvents();
            got.push_back(FormatString("%d,%d,%d", m_grid->m_iSelRow, m_grid->m_iSelCol, m_grid->m_iFirstRow).str());
            want.push_back(FormatString("%d,%d,%d", s.row, s.col, s.firstRow).str());
        }
        editorText = m_grid->m_cEditor.GetWindowText();
        bar = m_grid->ScrollBar()->GetScrollPos();
        // The last cell and row 0 are ends; keys then change nothing.
        Fill(2);
        m_grid->Redraw(0);
        ClickCell(1, 2);
        pt::KeyPress(&m_grid->m_cEditor, VK_TAB);
        pt::KeyPress(&m_grid->m_cEditor, VK_DOWN);
        endRow = m_grid->m_iSelRow;
        endCol = m_grid->m_iSelCol;
        ClickCell(0, 1);
        pt::KeyPress(&m_grid->m_cEditor, VK_UP);
        topRow = m_grid->m_iSelRow;
        // With no cell selected the editor key must still be reported as handled.
        m_grid->m_iSelRow = -1;
        swallowedWithoutCell = m_grid->OnEditorKey(VK_TAB) != 0;
    });
    EXPECT_EQ(got, want);
    // The steps end on row 2, column 0, which is cell 2 * 3 + 0 = 6.
    EXPECT_EQ(editorText, CString("v6"));  // the editor shows the cell it is on
    EXPECT_EQ(bar, 1);
    EXPECT_EQ(endRow, 1);
    EXPECT_EQ(endCol, 2);
    EXPECT_EQ(topRow, 0);
    EXPECT_TRUE(swallowedWithoutCell);
    // The first click, twelve key moves and two later clicks. A key that moves the editor counts
    // as a cell click; the keys pressed at the ends move nothing and add nothing.
    EXPECT_EQ(m_clicks, 1 + 12 + 2);
}

TEST_F(GridTest, TypingChangesTheCellPerKeystrokeAndRedrawsLoseNothing)
{
    CString cell;
    WhileOpen([&] {
        m_grid->Redraw(0);
        ClickCell(1, 1);
        pt::TypeText(&m_grid->m_cEditor, "12");
        // A redraw (the owner's, or the whole window's) while typing keeps the text and the caret.
        m_grid->Redraw(0);
        m_form->Invalidate(TRUE);
        platform::ProcessEvents();
        pt::TypeText(&m_grid->m_cEditor, "3");
        cell = m_grid->m_vCell[4];
    });
    // The first keystroke replaces the old "v4" and the later ones append. Had a redraw selected
    // the text again, the "3" would have replaced "12".
    EXPECT_EQ(cell, CString("123"));
    EXPECT_EQ(m_changes, 3);
    EXPECT_EQ(m_grid->m_bModified, 1);
}

TEST_F(GridTest, RefillsAndClicksElsewhereCommitNoStaleText)
{
    CString afterOutside, afterRefill;
    int changes = -1;
    WhileOpen([&] {
        m_grid->Redraw(0);
        ClickCell(1, 1);
        pt::TypeText(&m_grid->m_cEditor, "7");
        // The click takes the editor off cell 4. If it still held that cell, UpdateValues would
        // write the typed "7" over "new".
        pt::MousePress(m_form, 1, 3, 3);  // outside the grid
        m_grid->m_vCell[4] = "new";
        m_form->UpdateValues();
        afterOutside = m_grid->m_vCell[4];
        ClickCell(2, 0);
        pt::TypeText(&m_grid->m_cEditor, "8");
        Fill(20);  // the program's refill while the editor is open
        m_form->UpdateValues();
        afterRefill = m_grid->m_vCell[6];
        changes = m_changes;
    });
    EXPECT_EQ(afterOutside, CString("new"));
    EXPECT_EQ(afterRefill, CString("v6"));
    EXPECT_EQ(changes, 2);  // the two keystrokes, nothing more
}

TEST_F(GridTest, DeleteEmptiesADraggedBlockAndTellsTheOwner)
{
    std::vector<CString> cells;
    BOOL single = TRUE;
    WhileOpen([&] {
        m_grid->Redraw(0);
        ClickCell(3, 0);
        single = m_grid->OnDeleteKey();  // one cell: the key is the editor's
        ClickCell(2, 2);
        CPoint to = At(0, 1);
        // The drag continues from the cell last clicked, (2,2), which stays one corner of the
        // block although ClickCell has already released the button.
        pt::MouseMove(m_form, to.x, to.y, MK_LBUTTON);  // up and to the left
        pt::KeyPress(&m_grid->m_cEditor, VK_DELETE);
        cells = m_grid->m_vCell;
    });
    EXPECT_FALSE(single);
    ASSERT_EQ(cells.size(), 60u);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) {
            // The block spans rows 0 to 2 and columns 1 to 2, six cells. Row 3 and column 0 are
            // looked at as well, to catch a delete that reaches too far.
            bool emptied = r <= 2 && c >= 1;
            EXPECT_EQ(cells[static_cast<size_t>(r * 3 + c)].IsEmpty(), emptied) << r << "," << c;
        }
    // One call for the whole block, not one for each emptied cell.
    EXPECT_EQ(m_changes, 1);
    EXPECT_EQ(m_grid->m_bModified, 1);
    EXPECT_EQ(m_grid->m_iCurCell, -1);
}

TEST_F(GridTest, DeleteTypedIntoAnotherEditLeavesTheBlockAlone)
{
    ASSERT_TRUE(
        Load(FormSource("edit id=0 box=0,0,200,30 background=0xFFFFFF\n"
                        "grid id=0 box=0,40,400,300 background=0xFFFFFF vscroll=1 block=1 rows=5 columns=3 width0=1 "
                        "width1=1 width2=1")));
    // The second Load has deleted the form from SetUp and its grid with it, so the pointer must be
    // fetched again before Fill uses it.
    m_grid = m_form->m_vEditTables[0];
    Fill(10);
    CxEditBox* edit = m_form->m_vEditBoxes[0];
    edit->m_sText = "abc";
    CString typed;
    WhileOpen([&] {
        m_grid->Redraw(0);
        ClickCell(0, 0);
        CPoint to = At(1, 1);
        pt::MouseMove(m_form, to.x, to.y, MK_LBUTTON);
        pt::Click(edit);
        pt::KeyPress(edit, VK_DELETE);
        typed = edit->GetWindowText();
    });
    // Cells 0 and 4 are the corners (0,0) and (1,1) of the dragged block. The block must stay
    // marked as well, although the key went to the other edit.
    EXPECT_EQ(m_grid->m_vCell[0], CString("v0"));
    EXPECT_EQ(m_grid->m_vCell[4], CString("v4"));
    EXPECT_TRUE(m_grid->BlockHoldsSeveralCells());
    EXPECT_EQ(m_changes, 0);
}

TEST_F(GridTest, PicturesLeaveTheEditorAndBarInPlaceAndShowTheEditedCell)
{
    CRect editorBefore, editorAfter, barBefore, barAfter, cell;
    CImage img;
    WhileOpen([&] {
        m_grid->Redraw(0);
        ClickCell(1, 1);
        pt::TypeText(&m_grid->m_cEditor, "999");
        m_grid->m_cEditor.GetWindowRect(&editorBefore);
        m_grid->ScrollBar()->GetWindowRect(&barBefore);
        CPoint p = At(1, 1);
        // A strip ten pixels high through the middle of the cell, kept two pixels off the column
        // edges so that grid lines do not count as text.
        cell = CRect(m_grid->m_vColumnEdge[1] + 2, p.y - 5, m_grid->m_vColumnEdge[2] - 2, p.y + 5);
        pt::MenuCommand(m_form, ID_FORM_COPY);
        m_grid->m_cEditor.GetWindowRect(&editorAfter);
        m_grid->ScrollBar()->GetWindowRect(&barAfter);
    });
    EXPECT_TRUE(editorBefore == editorAfter);
    EXPECT_TRUE(barBefore == barAfter);
    ASSERT_TRUE(platform::GetClipboardImage(img));
    int dark = 0;
    for (int y = cell.top; y < cell.bottom; ++y)
        for (int x = cell.left; x < cell.right; ++x)
            if (img.GetPixel(x, y) < 0x404040) ++dark;
    EXPECT_GT(dark, 5);  // the cell's text is in the picture, where the editor stands on the screen
}

TEST_F(GridTest, RowsPastTheEndAreGrey)
{
    // Draws the grid into a separate recording context and counts the grey fills, one for each
    // cell of a row without data.
    auto greyCells = [&] {
        CDC rec;
        rec.CreateRecording(m_form->m_rcClient.Width(), m_form->m_rcClient.Height());
        m_grid->Draw(&rec, m_form->ScreenTransform());
        int n = 0;
        for (const DCRecord& d : rec.GetRecords())
            if (d.op == "FillRect" && d.brush == 0xD3D3D3) ++n;
        return n;
    };
    int short3 = -1, bottom = -1, first = -1;
    WhileOpen([&] {
        Fill(3);
        short3 = greyCells();
        Fill(20);
        m_grid->Redraw(0);
        pt::Scroll(m_grid->ScrollBar(), SB_BOTTOM);
        first = m_grid->m_iFirstRow;
        bottom = greyCells();
    });
    // Three rows of data leave two of the five visible rows empty, each with three cells.
    EXPECT_EQ(short3, 2 * 3);
    EXPECT_EQ(first, 16);
    // From first row 16 the view shows rows 16 to 20, and row 20 does not exist.
    EXPECT_EQ(bottom, 3);  // the last position shows one row past the end
}

TEST_F(GridTest, RecordsWithoutRowsOrWithTooManyColumnsAreRefused)
{
    struct Case {
        const char* fields;
        bool valid;
    };
    // Rows and columns must be at least 1, and 16 columns is the limit. Negative, huge or zero
    // widths do not make a record invalid.
    const Case cases[] = {
        {"rows=0 columns=3", false},
        {"rows=-4 columns=3", false},
        {"rows=5 columns=0", false},
        {"rows=5 columns=17", false},
        {"rows=5 columns=16 width0=-5 width3=30000", true},
        {"rows=1000 columns=4 numberwidth=0 scrollwidth=0 width0=0 width1=0 width2=0 width3=0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        ASSERT_TRUE(Load(FormSource(std::string("grid id=0 box=0,0,400,300 numbers=1 vscroll=1 block=1 ") + c.fields)));
        CxEditTable* g = m_form->m_vEditTables[0];
        EXPECT_EQ(g->m_bValid != 0, c.valid);
        // No result is checked from here on: sizing, drawing and dragging just have to run
        // through, for refused grids as well as for extreme widths.
        g->SetSize(30);
        g->UpdateScrollInfo();
        WhileOpen([&] {
            g->Redraw(0);
            pt::MousePress(m_form, 1, 100, 100);
            pt::MouseMove(m_form, 150, 150, MK_LBUTTON);
            platform::ProcessEvents();
        });
    }
}
