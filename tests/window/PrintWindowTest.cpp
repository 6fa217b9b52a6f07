// Printing from the program's windows as a user does, through the toolkit's print dialog to a PDF file
// that is read back page by page, and what the user is told when nothing can be printed.
#include "ListingOnPaper.h"
#include "PdfPages.h"
#include "PrintThroughDialog.h"
#include "WindowFixture.h"
#include "app/MainWindow.h"
#include "fea/ComponentSection.h"
#include "fea/ConduitFEA.h"
#include "forms/DrawBox.h"
#include "forms/Pinax.h"

#include <cstdlib>
#include <filesystem>

using namespace mainwin;

namespace {

bool Offers(const pt::PrintDialogView& v, const char* entry)
{
    for (const CString& p : v.printers)
        if (p == entry) return true;
    return false;
}

// The part of the printed page that a form-unit box of the form takes, as fractions of the page.
struct PageFraction {
    double x0, y0, x1, y1;
};
PageFraction OnPage(const CxDialog& f, double x1, double y1, double x2, double y2)
{
    const CxTransform& t = f.m_cPrintTransform;
    const double w = f.m_rcPage.left + f.m_rcPage.right, h = f.m_rcPage.top + f.m_rcPage.bottom;
    return {t.X(x1) / w, t.Y(y1) / h, t.X(x2) / w, t.Y(y2) / h};
}

// Where a test prints to: the screenshot folder when one is set (to look at the pages), else the tree.
std::string PdfPath(const TempDir& tree, const char* name)
{
    const char* shots = std::getenv("ORVA_SCREENSHOT_DIR");
    const std::string path = (shots ? std::string(shots) : tree.path()) + "/" + name;
    std::filesystem::remove(path);
    return path;
}

}  // namespace

TEST_F(WindowTest, PrintDialogOffersAPdfFileAndTheFormPrintsOnOnePageWithItsDrawing)
{
    const std::string pdf = PdfPath(tree, "main window.pdf");
    pt::PrintDialogView seen;
    PageFraction drawing{};
    CString title;
    Run([&](CSingleCircuitStudy& s, CxDialog& f) {
        title = f.GetWindowText();
        if (!s.m_bShowFieldMap) pt::Click(f.m_vButtons[kButtonFieldMap]);
        pt::Click(f.m_vButtons[kButtonRun]);
        ASSERT_EQ(Text(f, kTextStatus), "Analysis Completed");
        platform::ProcessEvents(50);
        ASSERT_TRUE(s.m_pFea->m_bFieldMapDrawn);
        seen = PrintThroughDialog(f, pdf, "print_dialog");
        const CxDrawBox* box = f.m_vDrawBoxes[0];
        drawing = OnPage(f, box->m_dX1, box->m_dY1, box->m_dX2, box->m_dY2);
    });
    ASSERT_TRUE(seen.open);
    EXPECT_TRUE(Offers(seen, "Print to File (PDF)"));
    if (platform::PrinterCount() == 0) {
        // Without a printer the file is the choice the dialog opens with, named after the window.
        EXPECT_EQ(seen.chosen, "Print to File (PDF)");
        EXPECT_TRUE(seen.fileEnabled);
        EXPECT_EQ(seen.file.Right(9), "/ORVA.pdf") << seen.file.GetString();
    }
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_EQ(CountPdfPages(pdf), 1);
    // The document's title is the window's.
    const std::string info = PdfToolOutput("pdfinfo '" + pdf + "' 2>/dev/null");
    const size_t at = info.find("Title:");
    ASSERT_NE(at, std::string::npos) << info;
    const size_t from = info.find_first_not_of(' ', at + 6), to = info.find('\n', at);
    EXPECT_EQ(info.substr(from, to - from), title.str());
    const std::vector<std::string> pages = PdfPageTexts(pdf);
    ASSERT_EQ(pages.size(), 1u);
    for (const char* text : {"Phase Conductor Parameters", "Analysis Completed", "Conduit Length"})
        EXPECT_NE(pages[0].find(text), std::string::npos) << text;
    // The drawing with its field map: colour over much of the drawing's part of the page, and the
    // components' outlines.
    const PdfPagePicture page = PdfPageImage(pdf, 1);
    ASSERT_GT(page.width, 0);
    const double area = (drawing.x1 - drawing.x0) * page.width * (drawing.y1 - drawing.y0) * page.height;
    EXPECT_GT(page.ColouredPixels(drawing.x0, drawing.y0, drawing.x1, drawing.y1), 0.1 * area);
    EXPECT_GT(page.DarkPixels(drawing.x0, drawing.y0, drawing.x1, drawing.y1), 50);
    // Outside the drawing the form is plain.
    EXPECT_LT(page.ColouredPixels(0, drawing.y1 + 0.02, 1, 1), 0.02 * page.width * page.height);
}

// The menu bar from the keyboard: F10 or Alt alone opens it, the arrows go along it and Enter chooses;
// Alt and an item's letter choose it at once. Each road here prints through the print dialog.
TEST_F(WindowTest, PrintIsReachedFromTheKeyboard)
{
    struct Road {
        const char* name;
        std::vector<std::pair<UINT, UINT>> keys;  // key, modifiers
    };
    const Road roads[] = {
        {"F10, Right, Enter", {{VK_F10, 0}, {VK_RIGHT, 0}, {VK_RETURN, 0}}},
        {"Alt, Right, Enter", {{VK_MENU, 0}, {VK_RIGHT, 0}, {VK_RETURN, 0}}},
        {"Alt+P", {{'P', MK_ALT}}},
    };
    Run([&](CSingleCircuitStudy&, CxDialog& f) {
        for (const Road& road : roads) {
            SCOPED_TRACE(road.name);
            const std::string pdf = PdfPath(tree, "keyboard print.pdf");
            // The keys go to the active window, as when the user types.
            pt::ActivateWindow(&f);
            ASSERT_TRUE(pt::IsActiveWindow(&f));
            f.m_vEditBoxes[kEditRating]->SetFocus();
            platform::ProcessEvents(20);
            const pt::PrintDialogView seen = PrintThroughDialog(f, pdf, nullptr, [&] {
                for (const auto& [key, modifiers] : road.keys) {
                    pt::PressKey(key, modifiers);
                    platform::ProcessEvents(20);
                }
            });
            EXPECT_TRUE(seen.open);
            EXPECT_TRUE(std::filesystem::exists(pdf));
            if (std::filesystem::exists(pdf)) { EXPECT_EQ(CountPdfPages(pdf), 1); }
            // The keys went to the menu, not to the edit that had the focus.
            EXPECT_EQ(Edit(f, kEditRating), "150.00");
        }
    });
}

TEST_F(WindowTest, SelectionFormPrintsItsSizesAsAFullListingOnTheNextPages)
{
    const std::string pdf = PdfPath(tree, "conductor sizes.pdf");
    bool listed = false;
    int usedRows = 0;
    CString lastSize, title;
    ExpectBox("contains more data than can fit within the form window");
    boxes.answers = {IDYES, IDYES};
    Run([&](CSingleCircuitStudy&, CxDialog& f) {
        pt::Later(40, [&] {
            platform::ProcessEvents(30);
            auto* sel = dynamic_cast<CxDialog*>(pt::ModalForm());
            ASSERT_NE(sel, nullptr);
            // A table whose filled rows the window does not show prints them all after the form's page.
            for (const CxPinax* t : sel->m_vPinaxes)
                listed = listed || t->UsedRows() > t->VisibleDataRows() || t->m_iFirstRow > 0;
            const CxPinax* sizes = sel->m_vPinaxes[1];
            usedRows = sizes->UsedRows();
            lastSize = sizes->m_vCell[static_cast<size_t>((usedRows - 1) * sizes->m_nColumns)];
            PrintThroughDialog(*sel, pdf);
            title = sizes->m_sTitle;
            sel->EndDialog(IDCANCEL);
        });
        pt::Click(f.m_vButtons[kButtonPhaseSize]);
    });
    ASSERT_TRUE(listed) << "the sizes table fits its window: nothing to list";
    EXPECT_TRUE(boxes.Contains(title + " contains more data than can fit within the form window."));
    EXPECT_FALSE(boxes.Contains("Print Error"));
    // How many rows a listing page holds depends on its orientation (the next test reads the listing's
    // layout): here, the listing's pages follow the form's and the last one carries the last size.
    const std::vector<std::string> pages = PdfPageTexts(pdf);
    ASSERT_GE(pages.size(), 2u);
    ASSERT_EQ(static_cast<int>(pages.size()), CountPdfPages(pdf));
    const std::string last = pages.back();
    EXPECT_NE(last.find(FormatString("Complete %s Listing - Page %d", title.GetString(), static_cast<int>(pages.size()))
                            .GetString()),
              std::string::npos)
        << last;
    EXPECT_NE(last.find(lastSize.GetString()), std::string::npos) << lastSize.GetString();
}

TEST_F(WindowTest, PrintedTablesCarryEveryColumnOfEveryFilledRowLegibly)
{
    // The selection forms' size tables are wider than a page (the conductor sizes ran off the paper after
    // "ACRes"): their listings carry every column all the same. The conduit sizes fit their window in
    // height but not in width: the form's page shows only the columns the window does, the listing all.
    struct Case {
        const char* name;
        int button;
    };
    const Case cases[] = {{"conductor sizes", kButtonPhaseSize}, {"conduit sizes", kButtonConduitSize}};
    ExpectBox("contains more data than can fit within the form window");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pdf = PdfPath(tree, (std::string(c.name) + " listed.pdf").c_str());
        boxes.Clear();
        boxes.answers = {IDYES, IDYES};
        std::unique_ptr<CxPinax> sizes;  // the table as it was printed
        bool listed = false;
        Run([&](CSingleCircuitStudy&, CxDialog& f) {
            pt::Later(40, [&] {
                platform::ProcessEvents(30);
                auto* sel = dynamic_cast<CxDialog*>(pt::ModalForm());
                ASSERT_NE(sel, nullptr);
                ASSERT_EQ(sel->m_vPinaxes.size(), 2u);
                ASSERT_LE(sel->m_vPinaxes[0]->UsedRows(), sel->m_vPinaxes[0]->VisibleDataRows())
                    << "the types fit their window: only the sizes are listed";
                const CxPinax* t = sel->m_vPinaxes[1];
                listed = t->UsedRows() > t->VisibleDataRows() || !t->AllColumnsShow();
                PrintThroughDialog(*sel, pdf);
                sizes = std::make_unique<CxPinax>();
                sizes->SetSize(t->m_nRows, t->m_nColumns);
                sizes->m_bRowLabels = t->m_bRowLabels;
                sizes->m_sTitle = t->m_sTitle;
                sizes->m_vRowLabel = t->m_vRowLabel;
                sizes->m_vColumnHeader = t->m_vColumnHeader;
                sizes->m_vCell = t->m_vCell;
                sel->EndDialog(IDCANCEL);
            });
            pt::Click(f.m_vButtons[c.button]);
        });
        ASSERT_TRUE(sizes);
        EXPECT_FALSE(boxes.Contains("Print Error"));
        const std::vector<PdfPageWords> pages = PdfWords(pdf);
        ASSERT_EQ(static_cast<int>(pages.size()), CountPdfPages(pdf));
        ASSERT_TRUE(listed) << "the window shows every size whole: nothing to list";
        ASSERT_GE(pages.size(), 2u);
        EXPECT_LT(pages[0].width, pages[0].height) << "the form's page as the dialog gave it";
        const ListingOnPaper listing = ReadListing(*sizes, pages, 1);
        // All the columns fit side by side on a turned page, the rows on as few pages as they need.
        EXPECT_TRUE(listing.landscape);
        EXPECT_EQ(listing.bands, 1);
        EXPECT_EQ(listing.blocks, (sizes->UsedRows() + listing.rowsPerPage - 1) / listing.rowsPerPage);
        EXPECT_GE(listing.rowsPerPage, std::min(sizes->UsedRows(), 40));
        if (const char* dir = std::getenv("ORVA_SCREENSHOT_DIR"))
            PdfToolOutput("pdftoppm -r 100 -png -f 2 '" + pdf + "' '" + dir + "/" + c.name + " listed' 2>&1");
    }

    // A narrow table prints as before: the impedance table fits its window and the page, so the report
    // prints on one page as the dialog gave it.
    SCOPED_TRACE("impedance table");
    const std::string pdf = PdfPath(tree, "impedance table.pdf");
    boxes.Clear();
    CString firstCurrent, lastAngle;
    Run([&](CSingleCircuitStudy& s, CxDialog& f) {
        pt::Click(f.m_vButtons[kButtonFirstMode + int{CSingleCircuitStudy::kModeImpedanceVsCurrent}]);
        pt::Click(f.m_vButtons[kButtonImpedanceTable]);
        CxDialog* report = s.m_pImpedanceTable;
        ASSERT_NE(report, nullptr);
        platform::ProcessEvents(50);
        const CxPinax* t = report->m_vPinaxes[0];
        ASSERT_GT(t->UsedRows(), 1);
        firstCurrent = t->m_vCell[0];
        lastAngle = t->m_vCell[static_cast<size_t>((t->UsedRows() - 1) * t->m_nColumns + 2)];
        PrintThroughDialog(*report, pdf);
    });
    EXPECT_TRUE(boxes.messages.empty());
    const std::vector<PdfPageWords> pages = PdfWords(pdf);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(CountPdfPages(pdf), 1);
    EXPECT_LT(pages[0].width, pages[0].height);
    const std::string text = PdfPageTexts(pdf)[0];
    // Each heading prints as the window shows it: its title, and its unit on the line below.
    for (const CString& s :
         {CString("Current"), CString("(A)"), CString("Angle"), CString("(deg)"), firstCurrent, lastAngle})
        EXPECT_NE(text.find(s.GetString()), std::string::npos) << s.GetString();
}

TEST_F(WindowTest, WhereNothingCanBePrintedTheMessageSaysWhy)
{
    struct Case {
        const char* name;
        CPrintDialog::TestAnswer answer;
        CString expected;
    };
    const std::string folder = tree.path() + "/no such folder";
    std::vector<Case> cases;
    if (platform::PrinterCount() == 0) {
        CPrintDialog::TestAnswer printer;
        printer.printerName = "Office Printer";
        cases.push_back({"no printer installed", printer, "No printer is installed"});
    }
    CPrintDialog::TestAnswer file;
    file.pdfPath = CString(folder + "/report.pdf");
    cases.push_back({"a file that cannot be written", file,
                     CString(("The file " + folder + "/report.pdf cannot be written").c_str())});
    for (const Case& c : cases) ExpectBox(c.expected);
    Run([&](CSingleCircuitStudy&, CxDialog& f) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            boxes.Clear();
            CPrintDialog::SetTestHook([&] { return c.answer; });
            pt::ClickMenu(&f, ID_FORM_PRINT);
            EXPECT_TRUE(boxes.Contains(c.expected))
                << (boxes.messages.empty() ? "" : boxes.messages.back().text.GetString());
            EXPECT_FALSE(boxes.Contains("Print Error..."));
        }
    });
    CPrintDialog::SetTestHook(nullptr);
}
