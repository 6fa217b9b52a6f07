// Reading a form file: the header and the typed records, bounded by the file and by each record.
#include "Bitmap.h"
#include "Button.h"
#include "Dialog.h"
#include "DrawBox.h"
#include "EditBox.h"
#include "ListBox.h"
#include "Shapes.h"
#include "TextBox.h"
#include "common/DataFiles.h"
#include "common/ProgramUtilities.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <map>

namespace {
// The map is built on the first call, so RegisterKind also works from static initialisers in other
// source files, whatever order they run in.
std::map<int, CxDialog::KindHandler>& Registry()
{
    static std::map<int, CxDialog::KindHandler> r;
    return r;
}

// The cast is unchecked: item must really be a T. ParseForm ensures this by choosing the list with
// the same kind that chose the class.
template <class T>
void FileInto(std::vector<T*>& list, CxObject* item)
{
    list.push_back(static_cast<T*>(item));
}

// The sort is stable, so items sharing an id stay in file order until CheckIds rejects them.
template <class T>
void SortById(std::vector<T*>& list)
{
    std::stable_sort(list.begin(), list.end(), [](const T* a, const T* b) {
        return static_cast<const CxObject*>(a)->m_iId < static_cast<const CxObject*>(b)->m_iId;
    });
}

// Words for the error messages. Shapes and images fall to the default, since CheckIds does not
// examine them.
const char* KindName(int kind)
{
    switch (kind) {
    case kKindButton: return "button";
    case kKindTextBox: return "text box";
    case kKindEditBox: return "edit box";
    case kKindStatBox: return "static text";
    case kKindPlot: return "plot";
    case kKindPinax: return "table";
    case kKindDrawBox: return "draw box";
    case kKindEditTable: return "editable grid";
    case kKindListBox: return "drop-down list";
    case kKindOglBox: return "OpenGL view";
    default: return "item";
    }
}
}  // namespace

// Registering a kind again replaces its handler in place, so pointers handed out earlier by
// FindKind stay valid and see the new one.
void CxDialog::RegisterKind(int kind, KindHandler handler) { Registry()[kind] = handler; }

const CxDialog::KindHandler* CxDialog::FindKind(int kind)
{
    auto it = Registry().find(kind);
    return it == Registry().end() ? nullptr : &it->second;
}

// On false the user has already been shown a message by the step that failed, and the company and
// notice texts are left as they were.
bool CxDialog::LoadForm()
{
    if (!ReadFormFile() || !ParseForm()) return false;
    if (m_sProgramCode == "WinPDK") {
        m_sCompany = kCompanyTextPdk;
        m_sNotice = kNoticeTextPdk;
    } else {
        m_sCompany = kCompanyText;
        m_sNotice = kNoticeText;
    }
    return true;
}

bool CxDialog::ReadFormFile()
{
    CFile f;
    if (!f.Open(m_sFormPath, CFile::modeRead | CFile::typeBinary)) {
        const CString what = f.OpenFoundNothing() ? m_sFormPath : f.GetOpenFailure();
        AfxMessageBox(FormatString("Could not open QFM data file %s", what.GetString()), MB_OK);
        return false;
    }
    CString tooLarge;
    if (IsDataFileTooLarge(f, tooLarge)) {  // far beyond any form: not one
        f.Close();
        AfxMessageBox(tooLarge, MB_OK);
        return false;
    }
    // What can be read decides, not the size the file system reports.
    std::vector<unsigned char> bytes;
    unsigned char chunk[1 << 16];
    while (unsigned n = f.Read(chunk, sizeof chunk)) bytes.insert(bytes.end(), chunk, chunk + n);
    const size_t got = bytes.size();
    f.Close();
    // The old words are dropped only once the new file has been read, so a failed open or an
    // oversized file leaves the previous form's words in place.
    delete[] m_pFormWords;
    // Two bytes make a word and an odd last byte is dropped: 21 bytes give 10 words.
    m_nFormWords = static_cast<int>(got / 2);
    // The extra element lies outside m_nFormWords and is never set, so loops must stop at the
    // count.
    m_pFormWords = new short[static_cast<size_t>(m_nFormWords) + 1];
    // Words are stored low byte first, whatever the machine's own order: bytes 0x34 0x12 become
    // 0x1234. The cast to short makes 0xFFFF a -1, which is how negative values come out of a
    // file.
    for (int i = 0; i < m_nFormWords; ++i) m_pFormWords[i] = static_cast<short>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    // A name set beforehand is kept, so loading a second file into the same object does not rename
    // the form.
    if (m_sFormName.IsEmpty()) {
        m_sFormName = RemoveExtension(GetPathFileName(m_sFormPath));
        m_sFormName.MakeUpper();
    }
    return true;
}

void CxDialog::ReadHeader()
{
    if (!m_pFormWords || m_nFormWords < 10) return;
    const short* w = m_pFormWords;
    m_crBackground = static_cast<COLORREF>(static_cast<unsigned short>(w[1])) |
                     (static_cast<COLORREF>(static_cast<unsigned short>(w[2])) << 16);
    m_crBackground = GetSysColor(COLOR_BTNFACE);
    m_iScaleMode = w[3];
    m_iTitleStyle = w[4];
    // The word holds thousandths: 750 gives 0.75, while 0 is raised to 0.2 and 2000 cut to 1.0.
    m_dSizeFraction = std::clamp(w[5] / 1000.0, 0.2, 1.0);
    // Zero and negative words end up as 64, so the extent is always positive.
    m_iMaxExtent = std::clamp(static_cast<int>(w[9]), 64, 4096);
}

bool CxDialog::ParseForm()
{
    // m_vItems owns the items; the lists by kind only point into it. All are emptied together, or
    // they would keep pointers to deleted items. Pointers held from an earlier parse are dead
    // after this.
    for (CxObject* o : m_vItems) delete o;
    m_vItems.clear();
    m_vTextBoxes.clear();
    m_vStatBoxes.clear();
    m_vPlots.clear();
    m_vEditBoxes.clear();
    m_vListBoxes.clear();
    m_vButtons.clear();
    m_vDrawBoxes.clear();
    m_vOglBoxes.clear();
    m_vPinaxes.clear();
    m_vEditTables.clear();
    m_vBitmaps.clear();
    for (auto& v : m_vByKind) v.clear();
    m_nItems = m_nPlots = m_nTextBoxes = m_nStatBoxes = m_nEditBoxes = m_nListBoxes = m_nButtons = 0;
    m_nDrawBoxes = m_nOglBoxes = m_nPinaxes = m_nEditTables = m_nBitmaps = 0;

    // A form file holds at least its ten header words, and its first record starts after them.
    if (!m_pFormWords || m_nFormWords < 10 || m_pFormWords[0] < 10 || m_pFormWords[0] > m_nFormWords) {
        AfxMessageBox(FormatString("Invalid QFM data file %s", m_sFormPath.GetString()), MB_OK);
        return false;
    }
    ReadHeader();
    const int n = m_nFormWords;
    // Word 0 says where the records start, so a header longer than ten words is stepped over.
    int p = m_pFormWords[0];
    // A bad record ends the loop, not the method: what was read so far is still sorted, filed and
    // counted, so lists and counts agree before false is returned.
    bool ok = true;
    while (p < n) {
        // The length counts words and includes itself. In a file of 30 words with records from
        // word 10, a length of 12 leads to word 22; another 12 there would end at 34 and is
        // refused.
        int len = m_pFormWords[p];
        if (len < 3) {  // no record is shorter than its length, kind and group words
            AfxMessageBox(FormatString("Invalid QFM data file %s", m_sFormPath.GetString()), MB_OK);
            ok = false;
            break;
        }
        if (p + len > n) {  // the record runs past the end of the file: a file cut short or damaged
            AfxMessageBox(FormatString("Invalid QFM data file %s", m_sFormPath.GetString()), MB_OK);
            ok = false;
            break;
        }
        const short* rec = m_pFormWords + p;
        int kind = rec[1];
        // Moves on before the kind is looked at, so the continue for a passed-over record cannot
        // loop on it forever.
        p += len;
        CxObject* item = nullptr;
        switch (kind) {
        case kKindButton: item = new CxButton; break;
        case kKindBitmap: item = new CxBitmap; break;
        case kKindTextBox: item = new CxTextBox; break;
        case kKindEditBox: item = new CxEditBox; break;
        case kKindStatBox: item = new CxStatBox; break;
        case kKindRectangle: item = new CxRectangle; break;
        case kKindEllipse: item = new CxEllipse; break;
        case kKindPolygon: item = new CxPolygon; break;
        case kKindDrawBox: item = new CxDrawBox; break;
        case kKindListBox: item = new CxListBox; break;
        case kKindPlot:
        case kKindPinax:
        case kKindEditTable:
        case kKindOglBox:
            // Without a registered create function the record is skipped like an unknown kind, and
            // the form loads without that item.
            if (const KindHandler* h = FindKind(kind); h && h->create) item = h->create();
            break;
        default: break;  // kind 3 and kinds outside the table are passed over, whatever is registered
        }
        if (!item) continue;
        // Tested before the item is added, so exactly kMaxDataFileRecords items are still
        // accepted.
        if (m_vItems.size() == kMaxDataFileRecords) {
            // No form holds that many items; a file of them would take seconds and gigabytes to load.
            delete item;
            AfxMessageBox(TooManyRecordsMessage(m_sFormPath), MB_OK);
            ok = false;
            break;
        }
        item->m_iKind = kind;
        // The result is not tested: an item whose record is bad keeps its place in the lists. A
        // draw box, for one, then has m_bValid at 0 and refuses to draw.
        item->ReadRecord(rec);
        m_vItems.push_back(item);
        // Only kinds with a case above get this far, so a wild kind number from the file is never
        // used as an index.
        m_vByKind[kind].push_back(item);
        switch (kind) {
        case kKindButton: FileInto(m_vButtons, item); break;
        case kKindBitmap: FileInto(m_vBitmaps, item); break;
        case kKindTextBox: FileInto(m_vTextBoxes, item); break;
        case kKindEditBox: FileInto(m_vEditBoxes, item); break;
        case kKindStatBox: FileInto(m_vStatBoxes, item); break;
        case kKindDrawBox: FileInto(m_vDrawBoxes, item); break;
        case kKindListBox: FileInto(m_vListBoxes, item); break;
        default: break;  // shapes have no list; registered kinds are filed in id order below
        }
    }
    // Sorting makes position and id agree, which CheckIds then verifies and the event handlers
    // rely on.
    SortById(m_vButtons);
    SortById(m_vTextBoxes);
    SortById(m_vEditBoxes);
    SortById(m_vStatBoxes);
    SortById(m_vDrawBoxes);
    SortById(m_vListBoxes);
    for (int k = 0; k < 16; ++k)
        if (k != kKindBitmap) SortById(m_vByKind[k]);
    // Runs after the sort, so handlers receive their items in id order, and before the counts
    // below are taken from the lists they fill.
    for (int k : {kKindPlot, kKindPinax, kKindEditTable, kKindOglBox})
        if (const KindHandler* h = FindKind(k); h && h->file)
            for (CxObject* item : m_vByKind[k]) h->file(*this, item);
    m_nItems = static_cast<int>(m_vItems.size());
    m_nButtons = static_cast<int>(m_vButtons.size());
    m_nBitmaps = static_cast<int>(m_vBitmaps.size());
    m_nTextBoxes = static_cast<int>(m_vTextBoxes.size());
    m_nEditBoxes = static_cast<int>(m_vEditBoxes.size());
    m_nStatBoxes = static_cast<int>(m_vStatBoxes.size());
    m_nDrawBoxes = static_cast<int>(m_vDrawBoxes.size());
    m_nListBoxes = static_cast<int>(m_vListBoxes.size());
    m_nPlots = static_cast<int>(m_vPlots.size());
    m_nPinaxes = static_cast<int>(m_vPinaxes.size());
    m_nEditTables = static_cast<int>(m_vEditTables.size());
    m_nOglBoxes = static_cast<int>(m_vOglBoxes.size());
    if (!ok) return false;
    if (!CheckIds()) return false;
    for (const RequiredItems& r : m_vRequiredItems) {
        // A requirement is a minimum, and one with a kind outside 0 to 15 is ignored. As CheckIds
        // has passed, the ids run without gaps and the list size is the first missing id: with 3
        // plots where 5 are required, the message says plot 3 is missing.
        if (r.kind < 0 || r.kind >= 16 || static_cast<int>(m_vByKind[r.kind].size()) >= r.count) continue;
        AfxMessageBox(FormatString("Invalid QFM data file %s: %s %d is missing", m_sFormPath.GetString(),
                                   KindName(r.kind), static_cast<int>(m_vByKind[r.kind].size())),
                      MB_OK);
        return false;
    }
    // Reached only by a form that passed every check. Clearing the erase flag makes OnEraseBkgnd
    // skip the next erase.
    m_bInitializing = 0;
    m_bEraseBkgnd = 0;
    return true;
}

// Openers find items by id as list positions: each kind with a list must hold ids 0, 1, 2, ... exactly.
// Images are never looked up by id and keep their file order.
bool CxDialog::CheckIds()
{
    static const int kKinds[] = {kKindButton, kKindTextBox, kKindEditBox,   kKindStatBox, kKindPlot,
                                 kKindPinax,  kKindDrawBox, kKindEditTable, kKindListBox, kKindOglBox};
    for (int kind : kKinds) {
        const auto& list = m_vByKind[kind];
        // The list is sorted, so the first position that differs from its id tells the fault. Ids
        // 0, 1, 1 fail at position 2 with id 1 used twice; ids 0, 2 fail at position 1 with id 1
        // missing; a negative id sorts to the front and fails at position 0. Only the first fault
        // is reported.
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i]->m_iId == static_cast<int>(i)) continue;
            int id = list[i]->m_iId;
            CString what = id < 0                     ? FormatString("id %d is not valid", id)
                           : id < static_cast<int>(i) ? FormatString("id %d is used twice", id)
                                                      : FormatString("id %d is missing", static_cast<int>(i));
            AfxMessageBox(FormatString("Form %s: %s %s", m_sFormPath.GetString(), KindName(kind), what.GetString()),
                          MB_OK);
            return false;
        }
    }
    return true;
}
