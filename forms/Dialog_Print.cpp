// Copy of a form to the clipboard and print of a form.
#include "Dialog.h"

#include "Speech.h"
#include "platform/MessageBox.h"
#include "platform/qt/App.h"

#include <algorithm>
#include <memory>

void CxDialog::OnCopy()
{
    if (m_rcClient.IsRectEmpty()) return;
    // The screen mapping draws the picture, with the window items drawing themselves.
    CxTransform t = m_cTransform;
    t.m_bPrinting = 1;
    CImage image;
    image.Create(m_rcClient.Width(), m_rcClient.Height(), m_crBackground);
    {
        CDC mem;
        mem.CreateMemory(image);
        // The whole bitmap starts in the background colour, so no band of it is left undefined.
        mem.FillSolidRect(CRect(0, 0, m_rcClient.Width(), m_rcClient.Height()), m_crBackground);
        PaintFormWith(&mem, &t, m_rcTitleStrip);
        CPen grey(PS_SOLID, 4, 0xC0C0C0);
        mem.SelectObject(&grey);
        mem.SelectStockObject(NULL_BRUSH);
        mem.Rectangle(m_rcClient);
    }
    platform::SetClipboardImage(image);
}

bool CxDialog::ComputePrintTransform()
{
    if (m_rcClient.IsRectEmpty() || m_rcExtent.IsRectEmpty() || m_rcPage.IsRectEmpty()) return false;
    CxTransform& t = m_cPrintTransform;
    // The page inside the margins is what the form is scaled to.
    t.m_dPrintRatio = static_cast<double>(m_rcPage.Width()) / m_rcClient.Width();
    double sx = (m_rcPage.Width() - 16.0) / m_rcExtent.Width();
    double sy = (m_rcPage.Height() - 16.0) / m_rcExtent.Height();
    sx = sy = std::min(sx, sy);
    t.m_dScaleX = sx;
    t.m_dScaleY = sy;
    t.m_dOffsetX = (m_rcPage.left + m_rcPage.right - (m_rcExtent.left + m_rcExtent.right) * sx) / 2;
    t.m_dOffsetY = (m_rcPage.top + m_rcPage.bottom - (m_rcExtent.top + m_rcExtent.bottom) * sy) / 2;
    m_bTransformValid = 1;
    m_rcPrintTitleStrip = MapTitleStrip(t);
    return true;
}

// The name a printed file of the form is offered under: the window's own name (its caption up to the
// program's title), else the form's; without the characters a file name cannot hold.
static CString PrintedFileName(const CString& caption, const CString& formName)
{
    const int cut = caption.Find(" - ");
    CString name = cut > 0 ? caption.Left(cut) : caption;
    if (name.IsEmpty()) name = formName;
    CString safe;
    for (int i = 0; i < name.GetLength(); ++i) {
        const char c = name[i];
        safe += (c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' ||
                 c == '|' || static_cast<unsigned char>(c) < 32)
                    ? '_'
                    : c;
    }
    return safe;
}

void CxDialog::OnPrint()
{
    CPrintDialog pd;
    pd.m_sDocName = PrintedFileName(m_sCaption, m_sFormName);
    if (pd.DoModal() != IDOK) return;
    std::unique_ptr<CDC> dc(pd.CreatePrinterDC());
    bool ok = dc != nullptr;
    bool docStarted = false;
    if (ok) {
        int W = dc->GetDeviceCaps(HORZRES), H = dc->GetDeviceCaps(VERTRES);
        m_cPrintTransform = CxTransform();
        m_cPrintTransform.m_bPrinting = 1;
        int d = W / 10;
        m_rcPage = CRect(d, d, W - d, H - d);
        ComputePrintTransform();
        // The document carries the window's title, which a PDF viewer and a print queue show.
        ok = dc->StartDoc(m_hWnd ? GetWindowText() : m_sCaption) > 0;
        docStarted = ok;
        if (ok) ok = dc->StartPage() > 0;
        if (ok) {
            PaintFormWith(dc.get(), &m_cPrintTransform, m_rcPrintTitleStrip);
            ok = dc->EndPage() > 0;
        }
        int page = 1;
        for (size_t i = 0; ok && i < m_vPinaxes.size(); ++i)
            ok = s_pPrintTableListing && s_pPrintTableListing(m_vPinaxes[i], dc.get(), &page);
        if (ok)
            dc->EndDoc();
        else if (docStarted)
            dc->AbortDoc();
    }
    const CString problem = dc ? dc->GetPrintProblem() : CString();
    dc.reset();
    m_cPrintTransform.m_bPrinting = 0;
    ComputeTransform();
    if (m_hWnd) Invalidate(TRUE);
    if (!ok) {
        // A failed print is never silent: the job is abandoned and the user told why, when that is known.
        SpeakStatus("Print Error...");
        AfxMessageBox(problem.IsEmpty() ? CString("Print Error...") : problem, MB_OK | MB_ICONERROR);
    }
}
