// The read-only table: layout, scrolling, selection by the mouse, copy as text and the printed listing.
#include "FormsTestSupport.h"
#include "ListingOnPaper.h"
#include "PrintThroughDialog.h"
#include "ThreadCpuTime.h"
#include "forms/DrawingHelpers.h"
#include "forms/Pinax.h"
#include "platform/qt/TestDriver.h"

#include <cstdio>
#include <sstream>

namespace pt = platform::test;

namespace {
// Fills a table with rows of "r<row>c<col>" and row labels "<row + 1>".
void Fill(CxPinax* t, int rows, int columns)
{
    // The size has to be set first, because the loops index the header, label and cell vectors
    // directly. Cells lie row by row: with three columns, r2c1 is at 1 + 2 * 3 = 7.
    t->SetSize(rows, columns);
    for (int c = 0; c < columns; ++c) t->m_vColumnHeader[static_cast<size_t>(c)] = FormatString("H%d", c);
    for (int r = 0; r < rows; ++r) {
        t->m_vRowLabel[static_cast<size_t>(r)] = FormatString("%d", r + 1);
        for (int c = 0; c < columns; ++c)
            t->m_vCell[static_cast<size_t>(c + r * columns)] = FormatString("r%dc%d", r, c);
    }
}
}  // namespace

class TableTest : public FormFixture {
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        ASSERT_TRUE(Load(FixtureSource("Tables.qff")));
        m_table = m_form->m_vPinaxes[0];
        // The select callback is a plain function pointer and cannot capture the test, so it gets
        // back to it through this pointer. It must cast to TableTest, the type stored here.
        m_form->m_pUserData = this;
    }
    void TearDown() override
    {
        // The hook is static and the tests' hooks capture their locals by reference, so it must
        // not outlast the test that set it.
        CPrintDialog::SetTestHook(nullptr);
        FormFixture::TearDown();
    }
    CxPinax* m_table = nullptr;

public:
    // Public because the callback reaches it through a TableTest pointer, which a test class
    // derived from the fixture may not do with a protected member.
    int m_selects = 0;
};

TEST_F(TableTest, CopyTextHasTabsAndLineFeedsHeadersFirstAndNoTrailingEmptyRows)
{
    struct Case {
        const char* name;
        int labels, headers;
        std::vector<CString> head, label, cells;  // two columns
        const char* expected;
    };
    // Each case has three rows of two columns, the cells listed row by row. In the third case the
    // label column vanishes because all its labels are empty, while the empty second row stays as
    // a lone tab because the third row holds "6". In the fifth, a line break in a header becomes a
    // space and the ^ marks go, so that one header stays on one line of text.
    const Case cases[] = {
        {"two headers, no labels", 0, 1, {"A", "B"}, {"", "", ""}, {"1", "2", "3", "4", "", ""}, "A\tB\n1\t2\n3\t4\n"},
        {"labels shown", 1, 1, {"A", "B"}, {"x", "y", ""}, {"1", "2", "3", "4", "", ""}, "\tA\tB\nx\t1\t2\ny\t3\t4\n"},
        {"labels shown but all empty",
         1,
         1,
         {"A", "B"},
         {"", "", ""},
         {"1", "2", "", "", "", "6"},
         "A\tB\n1\t2\n\t\n\t6\n"},
        {"no headers", 0, 0, {"A", "B"}, {"", "", ""}, {"1", "", "", "", "", ""}, "1\t\n"},
        {"header lines and script marks",
         0,
         1,
         {"Area\r\n(mm^2^)", "Nominal\r\nDiameter\r\n(in)"},
         {"", "", ""},
         {"1", "2", "", "", "", ""},
         "Area (mm2)\tNominal Diameter (in)\n1\t2\n"},
        {"nothing but headers", 0, 1, {"A", "B"}, {"", "", ""}, {"", "", "", "", "", ""}, "A\tB\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sizes the table before its vectors are replaced, so they must agree with it: two
        // headers, three labels and six cells.
        m_table->SetSize(3, 2);
        m_table->m_bRowLabels = c.labels;
        m_table->m_bColumnHeaders = c.headers;
        m_table->m_vColumnHeader = c.head;
        m_table->m_vRowLabel = c.label;
        m_table->m_vCell = c.cells;
        EXPECT_EQ(m_table->ClipboardText(), CString(c.expected));
        m_table->CopyToClipboard();
        EXPECT_EQ(platform::GetClipboardText(), CString(c.expected));
    }
}

TEST_F(TableTest, FortyThousandRowsScrollThroughAScaledRange)
{
    Fill(m_table, 40000, 3);
    // The lambda run by WhileOpen fills these and the checks follow once it is over. A failed
    // ASSERT inside leaves only the lambda, so the -1 stays and makes the later checks fail as
    // well.
    int first = -1, pos = -1, afterLine = -1, atBottom = -1;
    CString shownLabel;
    WhileOpen([&] {
        m_table->Redraw(0);
        // One step of the bar stands for three rows, which shortens 40000 rows to a range of
        // 13333. Position 100 is therefore row 300, and one line down goes to row 303, not 301.
        EXPECT_EQ(m_table->RowScale(), 3);
        CScrollBar* bar = m_table->Bar(true);
        ASSERT_NE(bar, nullptr);
        pt::Scroll(bar, SB_THUMBTRACK, 100);
        first = m_table->m_iFirstRow;
        pos = bar->GetScrollPos();
        m_table->Redraw(0);
        CRect r;
        int row = -1, col = -1;
        // Goes from cell to pixels and back: a point two pixels inside the first visible cell must
        // be found as row 300, column 0, so drawing and hit testing agree after a scaled scroll.
        if (m_table->CellRect(first, 0, r)) m_table->CellAt(CPoint(r.left + 2, r.top + 2), row, col);
        shownLabel = FormatString("%d,%d", row, col);
        pt::Scroll(bar, SB_LINEDOWN);
        afterLine = m_table->m_iFirstRow;
        pt::Scroll(bar, SB_BOTTOM);
        atBottom = m_table->m_iFirstRow;
    });
    EXPECT_EQ(pos, 100);
    EXPECT_EQ(first, 300);
    EXPECT_EQ(shownLabel, CString("300,0"));
    EXPECT_EQ(afterLine, 303);
    // The last position shows the last rows (range 13333 less the page).
    EXPECT_GT(atBottom, 40000 - 3 * m_table->m_nVisibleRows);
    EXPECT_LE(atBottom, 40000);
}

TEST_F(TableTest, RefillShowsTheSelectedRowSecondAndAnUnchangedSizeKeepsTheScroll)
{
    Fill(m_table, 50, 3);
    int afterRefill = -1, afterSameSize = -1;
    WhileOpen([&] {
        m_table->Redraw(0);
        // Sets the selection directly, without a click. The refill changes the row count from 50
        // to 60, and the next Redraw then scrolls to row 9, so that row 10 is the second one
        // shown.
        m_table->m_iSelRow1 = m_table->m_iSelRow2 = 10;
        m_table->m_iSelCol1 = m_table->m_iSelCol2 = 0;
        Fill(m_table, 60, 3);
        m_table->Redraw(0);
        afterRefill = m_table->m_iFirstRow;
        // Now the size stays the same, so Redraw must leave the user's scroll position alone even
        // though the selected row 10 is out of view above row 20.
        pt::Scroll(m_table->Bar(true), SB_THUMBTRACK, 20);
        m_table->Redraw(0);
        afterSameSize = m_table->m_iFirstRow;
    });
    EXPECT_EQ(afterRefill, 9);
    EXPECT_EQ(afterSameSize, 20);
}

TEST_F(TableTest, ClicksSelectByModeDragsExtendEitherWayAndTheRightButtonCopies)
{
    Fill(m_table, 30, 3);
    CxPinax* rows = m_form->m_vPinaxes[1];
    Fill(rows, 30, 4);
    m_table->m_pOnSelect = [](CxDialog*, void* me) { ++static_cast<TableTest*>(me)->m_selects; };
    std::vector<std::pair<int, int>> dbl;
    // The double-click callback cannot capture dbl and ignores its user pointer, so it finds the
    // vector through this static. It is set again on each run because dbl is a local.
    static std::vector<std::pair<int, int>>* s_dbl;
    s_dbl = &dbl;
    m_table->m_pOnCellDblClick = [](CxDialog*, void*, int r, int c) { s_dbl->push_back({r, c}); };
    // Starts at -9 rather than -1, because -1 is what an empty selection holds and could pass for
    // a real result.
    int r1 = -9, r2 = -9, c1 = -9, c2 = -9, rowMode[4] = {-9, -9, -9, -9}, belowRows = -9;
    bool greyInBlock = false;
    WhileOpen([&] {
        m_table->Redraw(0);
        rows->Redraw(0);
        CRect a, b;
        ASSERT_TRUE(m_table->CellRect(5, 2, a));
        ASSERT_TRUE(m_table->CellRect(2, 0, b));
        // The drag starts at row 5, column 2 and ends at row 2, column 0. The ends are kept in the
        // order of the drag, not sorted: m_iSelRow1 stays 5 and m_iSelRow2 becomes 2, so code that
        // reads a selection must allow for either order.
        pt::MousePress(m_form, 1, a.left + 3, a.top + 3);
        pt::MouseMove(m_form, b.left + 3, b.top + 3, MK_LBUTTON);  // up and to the left
        pt::MouseRelease(m_form, 1, b.left + 3, b.top + 3);
        r1 = m_table->m_iSelRow1;
        r2 = m_table->m_iSelRow2;
        c1 = m_table->m_iSelCol1;
        c2 = m_table->m_iSelCol2;
        // The block between the two cells draws grey, whichever way the drag went.
        CDC rec;
        rec.CreateRecording(m_form->m_rcClient.Width(), m_form->m_rcClient.Height());
        m_table->Draw(&rec, m_form->ScreenTransform());
        CRect mid;
        // Cell (3, 1) is neither end of the drag but lies inside rows 2 to 5 and columns 0 to 2. A
        // grey rectangle with its top left corner there shows that the block is filled between its
        // ends.
        m_table->CellRect(3, 1, mid);
        for (const DCRecord& d : rec.GetRecords())
            if (d.op == "Rectangle" && d.brush == RGB(128, 128, 128) && d.args[0] == mid.left && d.args[1] == mid.top)
                greyInBlock = true;
        pt::MouseDoubleClick(m_form, 1, a.left + 3, a.top + 3);
        CRect rr;
        ASSERT_TRUE(rows->CellRect(7, 1, rr));
        // The second table selects whole rows: a click in column 1 of row 7 gives columns 0 to 3,
        // all four.
        pt::MousePress(m_form, 1, rr.left + 3, rr.top + 3);
        rowMode[0] = rows->m_iSelRow1;
        rowMode[1] = rows->m_iSelRow2;
        rowMode[2] = rows->m_iSelCol1;
        rowMode[3] = rows->m_iSelCol2;
        // Fewer rows than the window shows: a click below the last selects nothing.
        Fill(rows, 3, 4);
        // Clears the row 7 left by the click above; otherwise a -1 after the next click would
        // prove nothing.
        rows->m_iSelRow1 = rows->m_iSelRow2 = -1;
        rows->Redraw(0);
        pt::MousePress(m_form, 1, rr.left + 3, rows->m_rcPixel.bottom - 3);
        belowRows = rows->m_iSelRow1;
        pt::MousePress(m_form, 2, a.left + 3, a.top + 3);
        pt::MouseRelease(m_form, 2, a.left + 3, a.top + 3);
    });
    // The drag counts as one selection however far it moves, and neither the double click nor the
    // right button adds to it. Only the first table has the callback.
    EXPECT_EQ(m_selects, 1);
    EXPECT_EQ((std::vector<int>{r1, r2, c1, c2}), (std::vector<int>{5, 2, 2, 0}));
    EXPECT_TRUE(greyInBlock);
    ASSERT_EQ(dbl.size(), 1u);
    EXPECT_EQ(dbl[0], std::make_pair(5, 2));
    EXPECT_EQ((std::vector<int>(rowMode, rowMode + 4)), (std::vector<int>{7, 7, 0, 3}));
    EXPECT_EQ(belowRows, -1);
    EXPECT_TRUE(m_boxes->Contains("Table Copied to Clipboard"));
    // The leading tab is the empty corner above the row labels. Nine characters cover three tabs
    // and three headers of two characters.
    EXPECT_EQ(platform::GetClipboardText().Left(9), CString("\tH0\tH1\tH2"));
}

TEST_F(TableTest, LayoutOfHeaderLinesAndFittedWidths)
{
    Fill(m_table, 30, 3);
    // The line break makes the header band two lines high. Without it the band must shrink by one
    // row pitch, which makes room for exactly one more data row.
    m_table->m_vColumnHeader[1] = "Loop\nimpedance";
    int bandBottom = 0, oneLineDataTop = 0;
    double pitch = 0;
    int fitted = 0, measured = 0;
    WhileOpen([&] {
        m_table->Redraw(0);
        CRect r;
        m_table->CellRect(0, 0, r);
        bandBottom = r.top;
        pitch = m_table->RowPitch();
        int twoLineRows = m_table->VisibleDataRows();
        m_table->m_vColumnHeader[1] = "Loop impedance";
        m_table->Redraw(0);
        m_table->CellRect(0, 0, r);
        oneLineDataTop = r.top;
        EXPECT_EQ(m_table->VisibleDataRows(), twoLineRows + 1);
        // Fitted: the row height plus the widest text of the column, measured in the cell font.
        m_table->m_iWidthMode = 1;
        // Index 4 is row 1, column 1 of three columns, so column 1 now has the widest text.
        m_table->m_vCell[4] = "a much longer text";
        m_table->Redraw(0);
        CRect c1;
        m_table->CellRect(0, 1, c1);
        fitted = c1.Width();
        CDC rec;
        rec.CreateRecording(100, 100);
        CFont f;
        // Repeats the cell font's height, nine tenths of the row pitch rounded to the nearest
        // pixel: a pitch of 20 gives 18. A change to the font size in the table has to be made
        // here too, or the measured width drifts from the fitted one.
        CreateFontByIndex(f, static_cast<int>(0.9 * pitch + 0.5), m_table->m_iCellFace, m_table->m_iCellWeight, 0);
        rec.SelectObject(&f);
        measured = rec.GetTextExtent("a much longer text").cx + m_table->m_iRowHeight;
    });
    EXPECT_NEAR(bandBottom - oneLineDataTop, pitch, 1.0);
    EXPECT_NEAR(fitted, measured, 2);
}

TEST_F(TableTest, FixedAndEqualShareWidths)
{
    Fill(m_table, 10, 3);
    CxPinax* shares = m_form->m_vPinaxes[1];
    Fill(shares, 10, 3);
    int fixed = 0, share = 0, tableWidth = 0;
    WhileOpen([&] {
        m_table->Redraw(0);
        shares->Redraw(0);
        CRect r;
        m_table->CellRect(0, 1, r);
        fixed = r.Width();
        shares->CellRect(0, 1, r);
        share = r.Width();
        tableWidth = shares->m_rcPixel.Width();
    });
    EXPECT_EQ(fixed, 90);  // the record's width, in screen pixels
    // Integer division plus one pixel: a table 300 pixels wide with three columns gives 101 for
    // this column.
    EXPECT_EQ(share, tableWidth / 3 + 1);
}

TEST_F(TableTest, PrintingAHundredRowsAddsNumberedListingPagesAfterTheQuestion)
{
    Fill(m_table, 100, 3);
    m_table->m_vColumnHeader[0] = "Area\r\n(mm^2^)";
    m_table->m_sTitle = "Results";
    struct Case {
        int answer;
        int pages;
    };
    // Yes gives the form page and two listing pages, No the form page alone. The listing counts on
    // from the form, so its first page is numbered 2.
    for (const Case& c : {Case{IDYES, 3}, Case{IDNO, 1}}) {
        SCOPED_TRACE(c.answer);
        m_boxes->Clear();
        m_boxes->answers = {c.answer};
        std::string pdf = m_dir.path() + "/list.pdf";
        // Both passes print to the same name, so an old file would let the second pass read the
        // first one's pages.
        std::remove(pdf.c_str());
        // The dialog gets the file by programPath and the test reads it by path; the two must name
        // the same file.
        CPrintDialog::SetTestHook([&] {
            return CPrintDialog::TestAnswer{CString(m_dir.programPath()) + "list.pdf", ""};
        });
        CRect barBefore, barAfter;
        WhileOpen([&] {
            m_table->Bar(true)->GetWindowRect(&barBefore);
            pt::MenuCommand(m_form, ID_FORM_PRINT);
            m_table->Bar(true)->GetWindowRect(&barAfter);
        });
        ASSERT_TRUE(
            m_boxes->Contains("Results contains more data than can fit within the form window.\r\n\r\n"
                              "Would you like a printout of the entire table ?\r\n"));
        EXPECT_FALSE(m_boxes->Contains("Print Error"));
        EXPECT_TRUE(barBefore == barAfter);  // the live scroll bar stays put
        std::vector<std::string> pages = PdfPageTexts(pdf);
        ASSERT_EQ(static_cast<int>(pages.size()), c.pages);
        if (c.pages == 1) continue;
        EXPECT_NE(pages[1].find("Complete Results Listing - Page 2"), std::string::npos);
        EXPECT_NE(pages[2].find("Complete Results Listing - Page 3"), std::string::npos);
        EXPECT_NE(pages[1].find("Area (mm2)"), std::string::npos);
        EXPECT_NE(pages[1].find("r0c0"), std::string::npos);
        EXPECT_NE(pages[2].find("r99c2"), std::string::npos);
        // The last row is on the second listing page and must not be on the first as well, which
        // shows that the rows are divided and not repeated.
        EXPECT_EQ(pages[1].find("r99c2"), std::string::npos);
    }
}

TEST_F(TableTest, TheListingThroughThePrintDialogEndsWithTheLastFilledRow)
{
    // A hundred rows of which the first thirty hold data: the listing needs one page for them, not a
    // second one of empty lines.
    Fill(m_table, 100, 3);
    // Cell 90 is the first of row 30, so rows 30 to 99 lose their values but keep their labels 31
    // to 100. A label alone must not make a row count as filled.
    for (size_t k = 30 * 3; k < m_table->m_vCell.size(); ++k) m_table->m_vCell[k].Empty();
    m_table->m_sTitle = "Results";
    m_boxes->answers = {IDYES};
    const std::string pdf = m_dir.path() + "/thirty rows.pdf";
    pt::PrintDialogView seen;
    // No hook is set in this test: the print goes through the dialog itself, and the view it
    // returns tells whether the dialog opened.
    WhileOpen([&] { seen = PrintThroughDialog(*m_form, pdf); });
    ASSERT_TRUE(seen.open);
    EXPECT_TRUE(m_boxes->Contains("Results contains more data than can fit within the form window."));
    EXPECT_FALSE(m_boxes->Contains("Print Error"));
    const std::vector<std::string> pages = PdfPageTexts(pdf);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_NE(pages[1].find("Complete Results Listing - Page 2"), std::string::npos);
    EXPECT_NE(pages[1].find("r0c0"), std::string::npos);
    EXPECT_NE(pages[1].find("r29c2"), std::string::npos);
    EXPECT_EQ(pages[1].find("r30c0"), std::string::npos);
}

TEST_F(TableTest, AListingTooWideForThePageKeepsEveryColumnLegible)
{
    // Headers of three lines, as the libraries' tables have them, on columns far wider than their values.
    struct Case {
        const char* name;
        int rows, columns;
        const char* header;  // %d: the column
        bool landscape;      // the listing's pages turned
        int bands;           // pages side by side for the columns; 0: more than one
    };
    // The header is used as a format string with the column number, so each needs exactly one %d.
    // \260 is the degree sign in the Windows code page; an octal escape ends after three digits,
    // so the C that follows is not taken into it.
    const Case cases[] = {
        {"fits the page", 100, 3, "H%d", false, 1},
        {"fits a turned page", 100, 12, "R%d\r\n(Ohms/km)\r\n25\260C, 60 Hz", true, 1},
        {"wider than a turned page", 70, 40, "Value\r\n%d", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fill(m_table, c.rows, c.columns);
        for (int k = 0; k < c.columns; ++k)
            m_table->m_vColumnHeader[static_cast<size_t>(k)] = FormatString(c.header, k);
        m_table->m_sTitle = "Results";
        m_boxes->Clear();
        m_boxes->answers = {IDYES};
        const std::string pdf = m_dir.path() + "/wide.pdf";
        std::remove(pdf.c_str());
        CPrintDialog::SetTestHook([&] {
            return CPrintDialog::TestAnswer{CString(m_dir.programPath()) + "wide.pdf", ""};
        });
        WhileOpen([&] { pt::MenuCommand(m_form, ID_FORM_PRINT); });
        EXPECT_FALSE(m_boxes->Contains("Print Error"));
        const std::vector<PdfPageWords> pages = PdfWords(pdf);
        ASSERT_GE(pages.size(), 2u);
        // The form's own page stays upright even when the listing pages after it are turned.
        EXPECT_LT(pages[0].width, pages[0].height);
        const ListingOnPaper seen = ReadListing(*m_table, pages, 1);
        EXPECT_EQ(seen.landscape, c.landscape);
        if (c.bands > 0) {
            EXPECT_EQ(seen.bands, c.bands);
        } else {
            EXPECT_GT(seen.bands, 1);
        }
        // Guards the division below, which would otherwise fail on a listing where no rows were
        // recognised.
        ASSERT_GT(seen.rowsPerPage, 0);
        // Rounds up to whole pages: 100 rows at 58 a page give (100 + 57) / 58 = 2 blocks. Pages
        // side by side for further columns count as bands, not as more blocks.
        EXPECT_EQ(seen.blocks, (c.rows + seen.rowsPerPage - 1) / seen.rowsPerPage);
        // A listing that fits keeps its sixty lines a page.
        if (!c.landscape) { EXPECT_EQ(seen.rowsPerPage, 58); }
    }
}

TEST_F(TableTest, ATableThatFitsPrintsNoListingAndAsksNothing)
{
    Fill(m_table, 3, 3);
    CxPinax* other = m_form->m_vPinaxes[1];
    Fill(other, 40, 2);
    // Empties both cells of rows 3 to 39, at 2r and 2r + 1. The table still has 40 rows, so the
    // question must depend on hidden data and not on the row count.
    for (int r = 3; r < 40; ++r)
        other->m_vCell[static_cast<size_t>(2 * r)] = other->m_vCell[static_cast<size_t>(2 * r + 1)] = "";
    std::string pdf = m_dir.path() + "/fit.pdf";
    CPrintDialog::SetTestHook([&] { return CPrintDialog::TestAnswer{CString(m_dir.programPath()) + "fit.pdf", ""}; });
    WhileOpen([&] { pt::MenuCommand(m_form, ID_FORM_PRINT); });
    EXPECT_TRUE(m_boxes->messages.empty());  // the second table's hidden rows are all empty
    EXPECT_EQ(PdfPageTexts(pdf).size(), 1u);
}

TEST_F(TableTest, OddRecordsAndAMillionRowsOpenWithoutFault)
{
    struct Case {
        const char* fields;
        bool valid;
    };
    // A row height of zero or less or a negative column width makes the record invalid. A column
    // width of 0 is accepted with width mode 1, and so are mode numbers out of range.
    const Case cases[] = {
        {"rowheight=0 columnwidth=60", false},
        {"rowheight=-20 columnwidth=60", false},
        {"rowheight=20 columnwidth=-5", false},
        {"rowheight=32767 columnwidth=32767 widthmode=2", true},
        {"rowheight=1 columnwidth=0 widthmode=1 hscroll=1 vscroll=1", true},
        {"rowheight=20 columnwidth=60 widthmode=-7 selectmode=99 edge=-3 headeralign=-1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        ASSERT_TRUE(Load(FormSource(std::string("table id=0 box=0,0,400,300 headers=1 rowlabels=1 ") + c.fields)));
        CxPinax* t = m_form->m_vPinaxes[0];
        EXPECT_EQ(t->m_bValid != 0, c.valid);
        // Invalid records go through the same filling, drawing and dragging as valid ones. Nothing
        // is checked afterwards: the test is that these calls return.
        Fill(t, 5, 2);
        WhileOpen([&] {
            t->Redraw(0);
            pt::MousePress(m_form, 1, 100, 100);
            pt::MouseMove(m_form, 120, 140, MK_LBUTTON);
        });
    }
    // A million rows and zero columns: the scroll range stays in bounds and drawing stays quick.
    ASSERT_TRUE(Load(FixtureSource("Tables.qff")));
    // Taken from the form again after each Load, since m_table was set for the form that SetUp
    // loaded.
    CxPinax* t = m_form->m_vPinaxes[0];
    Fill(t, 1000000, 4);
    double ms = 0;
    int first = -1;
    WhileOpen([&] {
        // Counts the thread's processor time, in milliseconds, so that waiting on a busy machine
        // does not use up the limit.
        ms = 1000 * ThreadCpuSeconds([&] {
                 t->Redraw(0);
                 pt::Scroll(t->Bar(true), SB_BOTTOM);
                 t->Redraw(0);
             });
        // Read before the size drops to zero, as the scroll position of the million rows is what
        // is checked below.
        first = t->m_iFirstRow;
        t->SetSize(0, 0);
        t->Redraw(0);
        t->m_iWidthMode = 2;
        t->Redraw(0);
    });
    EXPECT_LT(ms, 2000);
    // Scale 63, range 15873: the bottom of the bar reaches the last row.
    EXPECT_EQ(first, 15873 * 63);
    // With no columns the header line is empty but still ends in its line feed.
    EXPECT_EQ(t->ClipboardText(), CString("\n"));
}
