/*
 * Reads a picture item from a form record and draws it in its box, with an optional edge around
 * it. Reading stores the modes and the file name; the image itself is loaded at the first draw
 * that needs it and then kept. The file is looked for at an explicit path, in the data folder or
 * beside the form. The fit mode then decides whether the image is cropped, centred, stretched or
 * scaled in proportion.
 */
#include "Bitmap.h"

#include "Dialog.h"
#include "RecordReader.h"
#include "common/ProgramUtilities.h"
#include "platform/FileSystem.h"

#include <algorithm>

bool CxBitmap::ReadRecord(const short* rec)
{
    RecordReader r(rec);
    if (!ReadFrame(r, kKindBitmap, 2)) return false;
    ReadBox(r, true);
    m_iEdgeStyle = r.Word(9);
    m_iFitMode = r.Word(10);
    // One word holds two settings: the low four bits are the stretch mode and anything above them
    // turns on white transparency, so 17 means mode 1 with transparency.
    int s = r.Word(11);
    m_iStretchMode = s & 0xF;
    m_bWhiteTransparent = s > 15;
    int pos = 12;
    r.String(pos, m_sImageName);
    // The folder word is optional; a record that ends before it counts as 0, the form's own
    // folder.
    m_bDataFolder = r.Has(pos) ? r.Word(pos) : 0;
    m_bValid = r.Ok() ? 1 : 0;
    return m_bValid != 0;
}

bool CxBitmap::Draw(CDC* dc, CxTransform* t)
{
    // A hidden item counts as drawn, so the caller sees no failure.
    if (!m_bVisible) return true;
    if (!m_bValid || !dc || !t) return false;
    CRect box = PixelBox(*t);
    m_rcPixel = box;
    static const UINT kEdges[4] = {EDGE_BUMP, EDGE_ETCHED, EDGE_RAISED, EDGE_SUNKEN};
    if (m_iEdgeStyle >= 0 && m_iEdgeStyle <= 3) {
        RECT e = box;
        dc->DrawEdge(&e, kEdges[m_iEdgeStyle], BF_RECT);
    }
    // The edge is already drawn, so an image that cannot be loaded still leaves its frame.
    if (!LoadImage()) return false;
    if (box.left < box.right && box.top < box.bottom) BlitImage(dc, box.left, box.right, box.top, box.bottom);
    return true;
}

CString CxBitmap::GetFolder(const CString& path)
{
    int a = path.ReverseFind('\\'), b = path.ReverseFind('/');
    int i = std::max(a, b);
    // The result keeps its closing separator, so a file name can be appended directly; a path
    // without a folder gives an empty string.
    if (i <= 0) return CString();
    return path.Left(i + 1);
}

CString CxBitmap::GetDataFolderOf(const CString& modulePath)
{
    // Matched without regard to case, but cut from the path as spelled: the disk may tell case apart.
    CString lower = modulePath;
    lower.MakeLower();
    CString sep = modulePath.Find('\\') >= 0 ? "\\" : "/";
    CString vtr = sep + "kaldora" + sep + "vtr" + sep, pdk = sep + "kaldora" + sep + "pdk" + sep;
    CString folder;
    // The first match keeps 9 characters, up to the separator before vtr, so the data folder sits
    // beside vtr; the second keeps the whole match, so there it sits inside pdk.
    int i = lower.Find(vtr);
    if (i >= 0)
        folder = modulePath.Left(i + 9);
    else if ((i = lower.Find(pdk)) >= 0)
        folder = modulePath.Left(i + pdk.GetLength());
    else {
        int j = std::max(modulePath.ReverseFind('\\'), modulePath.ReverseFind('/'));
        folder = j >= 0 ? modulePath.Left(j + 1) : modulePath;
    }
    return folder + "DATAF" + sep;
}

CString CxBitmap::GetDataFolder() { return GetDataFolderOf(platform::GetProgramPath()); }

bool CxBitmap::LoadImage()
{
    if (!m_cImage.IsNull()) return true;
    CString path;
    // Only a file of the form's own folder: the name after the last separator of either kind, and
    // never "." or "..", so no name in a form can reach outside the installation.
    CString file = m_sImageName.Mid(std::max(m_sImageName.ReverseFind('\\'), m_sImageName.ReverseFind('/')) + 1);
    if (file.IsEmpty() || file == "." || file == "..") return false;
    if (!m_sImagePath.IsEmpty())
        path = m_sImagePath;
    else if (m_bDataFolder)
        path = GetDataFolder() + file;
    else if (m_pDialog)
        path = GetFolder(m_pDialog->m_sFormPath) + file;
    else
        return false;
    return m_cImage.Load(path);
}

void CxBitmap::BlitImage(CDC* dc, int left, int right, int top, int bottom)
{
    // Leaves the two pixels of the edge free on each side.
    left += 2;
    right -= 2;
    top += 2;
    bottom -= 2;
    if (right <= left || bottom <= top || m_cImage.IsNull()) return;
    static const int kModes[4] = {COLORONCOLOR, HALFTONE, BLACKONWHITE, WHITEONBLACK};
    if (m_iStretchMode >= 0 && m_iStretchMode <= 3) dc->SetStretchBltMode(kModes[m_iStretchMode]);
    const int W = m_cImage.GetWidth(), H = m_cImage.GetHeight();
    const int w = right - left, h = bottom - top;
    const bool tr = m_bWhiteTransparent != 0;
    // An unscaled copy of the source rectangle (sx, sy, w, h) to the box's corner, clipped to the image so
    // that nothing outside the image is read.
    auto copyPart = [&](int sx, int sy) {
        int dx = left, dy = top, cw = w, ch = h;
        // A negative start means the image is smaller than the box: 100 pixels centred in 160 give
        // sx = -30, so the copy moves 30 to the right and its width is then cut to the image's
        // 100.
        if (sx < 0) {
            dx -= sx;
            cw += sx;
            sx = 0;
        }
        if (sy < 0) {
            dy -= sy;
            ch += sy;
            sy = 0;
        }
        cw = std::min(cw, W - sx);
        ch = std::min(ch, H - sy);
        if (cw > 0 && ch > 0) dc->DrawImage(m_cImage, dx, dy, cw, ch, sx, sy, cw, ch, tr);
    };
    switch (m_iFitMode) {
    case 0:
        if (tr)
            dc->DrawImage(m_cImage, left, top, w, h, 0, 0, W, H, true);
        else
            copyPart(0, 0);
        break;
    case 1: copyPart((W - w) / 2, (H - h) / 2); break;
    case 2: dc->DrawImage(m_cImage, left, top, w, h, 0, 0, W, H, tr); break;
    case 3: {
        // s is the number of image rows that fill the box at full width. For a 200 x 100 box and a
        // 400 x 300 image s is 200, so the middle 200 rows are shown; an image only 100 rows high
        // is drawn 50 high with 25 free above and below.
        int s = h * W / w;
        if (H < s) {
            int d = W > 0 ? w * H / W : 0;
            dc->DrawImage(m_cImage, left, top + (h - d) / 2, w, d, 0, 0, W, H, tr);
        } else {
            dc->DrawImage(m_cImage, left, top, w, h, 0, (H - s) / 2, W, s, tr);
        }
        break;
    }
    case 4: {
        // The same with the axes exchanged: the full height is kept, and the sides are cropped or
        // left free.
        int s = w * H / h;
        if (W < s) {
            int d = H > 0 ? h * W / H : 0;
            dc->DrawImage(m_cImage, left + (w - d) / 2, top, d, h, 0, 0, W, H, tr);
        } else {
            dc->DrawImage(m_cImage, left, top, w, h, (W - s) / 2, 0, s, H, tr);
        }
        break;
    }
    default: break;
    }
}
