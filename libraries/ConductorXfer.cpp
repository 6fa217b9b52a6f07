// The memory transfer of conductor sizes: each size appends its record (4-byte integers, 8-byte reals,
// texts with their zero byte, in the machine's order) to the transfer buffer and reads one back.
#include "ConductorSize.h"
#include "common/ProgramUtilities.h"
#include "platform/MessageBox.h"

#include <array>
#include <cstring>

// Packs conductor sizes one after another into a single shared byte buffer and restores them in
// the same sequence. Each XferToMem writes the base part and then the fields of its kind through
// an XferOut that starts at g_nXferLength; each XferFromMem mirrors this with an XferIn that
// starts at g_nXferReadPos. Nothing in a record tags or counts its fields, so writer and reader
// must list them in the same order. The shared positions move only after a complete record, so
// after a failure the next call starts at the same byte.
unsigned char* g_pXferBuffer = nullptr;
size_t g_nXferLength = 0;
size_t g_nXferCapacity = 0;
size_t g_nXferReadPos = 0;

namespace {

void ReportXfer(const char* cls, const char* op, const char* what)
{
    AfxMessageBox(FormatString("ERROR in %s::%s() - %s", cls, op, what), MB_OK);
}

// Appends at the used length; the length moves only when the whole record was written.
class XferOut {
public:
    explicit XferOut(const char* cls) : m_pos(g_nXferLength), m_cls(cls) {}
    // Changes only the class named in an error message, not the position, so an overflow in the
    // shared fields is reported under CConductorSize and one in the remaining fields under the
    // derived class.
    void Part(const char* cls) { m_cls = cls; }
    bool Int(int v) { return Put(&v, sizeof v); }
    bool Real(double v) { return Put(&v, sizeof v); }
    bool Text(const CString& s) { return Put(s.GetString(), static_cast<size_t>(s.GetLength()) + 1); }
    void Commit() const { g_nXferLength = m_pos; }

private:
    bool Put(const void* p, size_t n)
    {
        // The position is tested before the subtraction because the sizes are unsigned and the
        // difference would wrap. With a capacity of 100 and a position of 96, a 4-byte integer
        // still fits exactly, while an 8-byte real is refused.
        if (!g_pXferBuffer || m_pos > g_nXferCapacity || n > g_nXferCapacity - m_pos) {
            ReportXfer(m_cls, "XferToMem", "Buffer Overflow");
            return false;
        }
        std::memcpy(g_pXferBuffer + m_pos, p, n);
        m_pos += n;
        return true;
    }
    size_t m_pos;
    const char* m_cls;
};

// Reads from the read position, never past what was written; the position moves only on success.
class XferIn {
public:
    explicit XferIn(const char* cls) : m_pos(g_nXferReadPos), m_cls(cls) {}
    void Part(const char* cls) { m_cls = cls; }
    bool Int(int& v) { return Get(&v, sizeof v); }
    bool Real(double& v) { return Get(&v, sizeof v); }
    bool Text(CString& s)
    {
        size_t end = Bound();
        if (g_pXferBuffer && m_pos < end) {
            // The search stops at the end of the written data, so a text without its zero byte is
            // reported as an overflow instead of running on. For "ACSR" at position 10 the zero is
            // found at 14, the length is 4 and the next field starts at 15.
            const void* zero = std::memchr(g_pXferBuffer + m_pos, 0, end - m_pos);
            if (zero) {
                size_t n = static_cast<const unsigned char*>(zero) - (g_pXferBuffer + m_pos);
                s = CString(reinterpret_cast<const char*>(g_pXferBuffer + m_pos), static_cast<int>(n));
                m_pos += n + 1;
                return true;
            }
        }
        return Overflow();
    }
    bool WrongKind() const
    {
        ReportXfer(m_cls, "XferFromMem", "Record of Another Kind");
        return false;
    }
    void Commit() const { g_nXferReadPos = m_pos; }

private:
    // The smaller of the two limits, so a length larger than the capacity cannot lead a read
    // beyond the buffer.
    static size_t Bound() { return g_nXferLength < g_nXferCapacity ? g_nXferLength : g_nXferCapacity; }
    bool Get(void* p, size_t n)
    {
        size_t end = Bound();
        if (!g_pXferBuffer || m_pos > end || n > end - m_pos) return Overflow();
        std::memcpy(p, g_pXferBuffer + m_pos, n);
        m_pos += n;
        return true;
    }
    bool Overflow() const
    {
        ReportXfer(m_cls, "XferFromMem", "Buffer Overflow");
        return false;
    }
    size_t m_pos;
    const char* m_cls;
};

// The part every kind shares, in record order.
struct BaseRecord {
    // Holds the base part until it has been read completely, so the size itself stays untouched on
    // failure. The 11 reals must match the number and order of the pointers in BaseReals, because
    // ApplyBase pairs them by index.
    int kind = 0, userProp = 0, gauge = 0;
    double v[11] = {};
    CString name, mainMaterial, coreMaterial;
};

// The reals of the base part in record order, of a size or of a constant size.
template <class S>
auto BaseReals(S& s)
{
    // This order is the layout of the reals in the buffer, for writing and reading alike. A real
    // added here also needs a place in BaseRecord::v.
    return std::array{&s.m_dMainArea, &s.m_dCoreArea, &s.m_dRdc,    &s.m_dRac,          &s.m_dXL,           &s.m_dXC,
                      &s.m_dGMR,      &s.m_dAmpacity, &s.m_dWeight, &s.m_dStressStrain, &s.m_dBreakingForce};
}

// The numbers take 3 * 4 + 11 * 8 = 100 bytes and the three texts at least their zero bytes, so a
// base part is never shorter than 103 bytes.
bool PutBase(XferOut& o, const CConductorSize& s)
{
    o.Part("CConductorSize");
    if (!o.Int(s.m_iKind) || !o.Int(s.m_bUserProp) || !o.Int(s.m_iGauge)) return false;
    for (const double* p : BaseReals(s))
        if (!o.Real(*p)) return false;
    return o.Text(s.m_sName) && o.Text(s.m_sMainMaterial) && o.Text(s.m_sCoreMaterial);
}

bool GetBase(XferIn& in, BaseRecord& b, int kind)
{
    in.Part("CConductorSize");
    if (!in.Int(b.kind)) return false;
    // Checked before anything else is read, since the fields after the base part differ by kind.
    // The read position is not committed, so the refused record is still the next one to be read.
    if (b.kind != kind) return in.WrongKind();
    if (!in.Int(b.userProp) || !in.Int(b.gauge)) return false;
    for (double& v : b.v)
        if (!in.Real(v)) return false;
    return in.Text(b.name) && in.Text(b.mainMaterial) && in.Text(b.coreMaterial);
}

// The kind is not copied: GetBase has already required it to equal that of the size.
void ApplyBase(const BaseRecord& b, CConductorSize& s)
{
    auto r = BaseReals(s);
    s.m_bUserProp = b.userProp;
    s.m_iGauge = b.gauge;
    for (size_t i = 0; i < r.size(); ++i) *r[i] = b.v[i];
    s.m_sName = b.name;
    s.m_sMainMaterial = b.mainMaterial;
    s.m_sCoreMaterial = b.coreMaterial;
}

// Stranded fields shared by the stranded and bimetallic kinds.
bool PutStranding(XferOut& o, const CConductorSize_Strn& s)
{
    // The chain stops at the first field that does not fit, so a failed record raises one message.
    return o.Int(s.m_bCompacted) && o.Int(s.m_nMainStrands) && o.Int(s.m_nCoreStrands) && o.Real(s.m_dDiameter) &&
           o.Real(s.m_dMainStrandDia) && o.Real(s.m_dCoreStrandDia);
}

bool GetStranding(XferIn& in, CConductorSize_Strn& s)
{
    return in.Int(s.m_bCompacted) && in.Int(s.m_nMainStrands) && in.Int(s.m_nCoreStrands) && in.Real(s.m_dDiameter) &&
           in.Real(s.m_dMainStrandDia) && in.Real(s.m_dCoreStrandDia);
}

// Writes the base part and then the kind's part, committing only the whole record.
template <class T, class PutKind>
bool WriteRecord(const T& s, const char* cls, PutKind putKind)
{
    XferOut o(cls);
    // Bytes of a record that fails later lie beyond g_nXferLength, where readers do not look and
    // the next record overwrites them.
    if (!PutBase(o, s)) return false;
    o.Part(cls);
    if (!putKind(o)) return false;
    o.Commit();
    return true;
}

// Reads the whole record into a copy and takes it over only when it was complete and of this kind.
template <class T, class GetKind>
bool ReadRecord(T& s, const char* cls, GetKind getKind)
{
    XferIn in(cls);
    BaseRecord b;
    // The kind's fields are read straight into this copy, while the base part waits in b. A
    // failure in either leaves s as it was.
    T copy(s);
    if (!GetBase(in, b, s.m_iKind)) return false;
    in.Part(cls);
    if (!getKind(in, copy)) return false;
    ApplyBase(b, copy);
    s = copy;
    in.Commit();
    return true;
}

}  // namespace

bool AppendToXferBuffer(const CString& text)
{
    // The same zero-terminated form that XferOut::Text writes, so an empty text takes one byte.
    // Unlike the records, a text that does not fit is refused without a message.
    size_t n = static_cast<size_t>(text.GetLength()) + 1;
    if (!g_pXferBuffer || g_nXferLength > g_nXferCapacity || n > g_nXferCapacity - g_nXferLength) return false;
    std::memcpy(g_pXferBuffer + g_nXferLength, text.GetString(), n);
    g_nXferLength += n;
    return true;
}

bool CConductorSize::XferToMem()
{
    XferOut o("CConductorSize");
    if (!PutBase(o, *this)) return false;
    o.Commit();
    return true;
}

bool CConductorSize::XferFromMem()
{
    XferIn in("CConductorSize");
    BaseRecord b;
    if (!GetBase(in, b, m_iKind)) return false;
    // No copy of the size is needed here, because the whole record is already in b and nothing
    // after this can fail.
    ApplyBase(b, *this);
    LookUpMaterials();
    in.Commit();
    return true;
}

bool CConductorSize_Strn::XferToMem()
{
    return WriteRecord(*this, "CConductorSize_Strn", [this](XferOut& o) { return PutStranding(o, *this); });
}

bool CConductorSize_Strn::XferFromMem()
{
    if (!ReadRecord(*this, "CConductorSize_Strn",
                    [](XferIn& in, CConductorSize_Strn& s) { return GetStranding(in, s); }))
        return false;
    // Runs after the record was taken over, so that the lookup sees the material names just read.
    LookUpMaterials();
    return true;
}

bool CConductorSize_Bmtl::XferToMem()
{
    // The clad thickness follows the 36 bytes of stranding (three integers, three reals), which
    // makes 44 bytes after the base part.
    return WriteRecord(*this, "CConductorSize_Bmtl",
                       [this](XferOut& o) { return PutStranding(o, *this) && o.Real(m_dCladThickness); });
}

bool CConductorSize_Bmtl::XferFromMem()
{
    if (!ReadRecord(*this, "CConductorSize_Bmtl", [](XferIn& in, CConductorSize_Bmtl& s) {
            return GetStranding(in, s) && in.Real(s.m_dCladThickness);
        }))
        return false;
    LookUpMaterials();
    return true;
}

bool CConductorSize_Opgw::XferToMem()
{
    // PutStranding does not fit here: the tube count stands between the strand counts and the
    // diameters, and the reader expects it there.
    return WriteRecord(*this, "CConductorSize_Opgw", [this](XferOut& o) {
        return o.Int(m_bCompacted) && o.Int(m_nMainStrands) && o.Int(m_nCoreStrands) && o.Int(m_nTubes) &&
               o.Real(m_dDiameter) && o.Real(m_dMainStrandDia) && o.Real(m_dCoreStrandDia) && o.Real(m_dTubeDia) &&
               o.Real(m_dCoreCladThickness) && o.Real(m_dTubeWallThickness);
    });
}

bool CConductorSize_Opgw::XferFromMem()
{
    if (!ReadRecord(*this, "CConductorSize_Opgw", [](XferIn& in, CConductorSize_Opgw& s) {
            return in.Int(s.m_bCompacted) && in.Int(s.m_nMainStrands) && in.Int(s.m_nCoreStrands) &&
                   in.Int(s.m_nTubes) && in.Real(s.m_dDiameter) && in.Real(s.m_dMainStrandDia) &&
                   in.Real(s.m_dCoreStrandDia) && in.Real(s.m_dTubeDia) && in.Real(s.m_dCoreCladThickness) &&
                   in.Real(s.m_dTubeWallThickness);
        }))
        return false;
    LookUpMaterials();
    return true;
}

bool CConductorSize_Pipe::XferToMem()
{
    return WriteRecord(*this, "CConductorSize_Pipe",
                       [this](XferOut& o) { return o.Real(m_dDiameter) && o.Real(m_dWallThickness); });
}

bool CConductorSize_Pipe::XferFromMem()
{
    if (!ReadRecord(*this, "CConductorSize_Pipe", [](XferIn& in, CConductorSize_Pipe& s) {
            return in.Real(s.m_dDiameter) && in.Real(s.m_dWallThickness);
        }))
        return false;
    LookUpMaterials();
    return true;
}

bool CConductorSize_Ncyl::XferToMem()
{
    // All four dimensions are written whatever the shape, so the length is fixed. Its 36 bytes
    // equal those of the stranded part, and only the kind at the start of the record tells the two
    // apart.
    return WriteRecord(*this, "CConductorSize_Ncyl", [this](XferOut& o) {
        return o.Int(m_iShape) && o.Real(m_dSectionDim[0]) && o.Real(m_dSectionDim[1]) && o.Real(m_dSectionDim[2]) &&
               o.Real(m_dSectionDim[3]);
    });
}

bool CConductorSize_Ncyl::XferFromMem()
{
    if (!ReadRecord(*this, "CConductorSize_Ncyl", [](XferIn& in, CConductorSize_Ncyl& s) {
            return in.Int(s.m_iShape) && in.Real(s.m_dSectionDim[0]) && in.Real(s.m_dSectionDim[1]) &&
                   in.Real(s.m_dSectionDim[2]) && in.Real(s.m_dSectionDim[3]);
        }))
        return false;
    LookUpMaterials();
    return true;
}
