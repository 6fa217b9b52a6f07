/*
 * Carries what the kinds of section have in common: copying their data, their extents and names,
 * and their text block in the configuration file. WriteSection and ReadSection share the keywords,
 * so a change to one needs its match in the other. ReadSection leaves the checking of numbers to
 * CSettingLine, so a refused value keeps what the member held. Engine() may be null; renaming then
 * does nothing and messages go to a message box.
 */
#include "ComponentSection.h"

#include "ConduitFEA.h"
#include "FeaTriangle.h"

#include "common/DataFiles.h"
#include "common/NumberFormat.h"
#include "common/ProgramUtilities.h"
#include "common/SettingLine.h"
#include "libraries/Material.h"
#include "numerics/Constants.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"

#include <cmath>

namespace {

// A name taken from the rest of a line: control bytes become blanks so that the name cannot break the
// line structure when it is written back; separators at either end are dropped.
CString CleanName(CString s)
{
    for (int i = 0; i < s.GetLength(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 32 || c == 127) s.SetAt(i, ' ');
    }
    // Outer commas go too, because the keyword may be separated from the name by one.
    s.TrimLeft(" ,");
    s.TrimRight(" ,");
    return s;
}

}  // namespace

CComponentSection::~CComponentSection() = default;

// Copies member by member, so a new data member must be added here by hand. Triangles, vertices
// and loops are left out, so the target keeps its own mesh; the material pointers are copied, so
// both sections refer to the same materials.
void CComponentSection::CopyDataFrom(const CComponentSection& o)
{
    m_iIndex = o.m_iIndex;
    m_iElementType = o.m_iElementType;
    m_bDragging = o.m_bDragging;
    m_bSelected = o.m_bSelected;
    m_bActive = o.m_bActive;
    m_pMaterial = o.m_pMaterial;
    m_pCoreMaterial = o.m_pCoreMaterial;
    m_pInsulationMaterial = o.m_pInsulationMaterial;
    m_dCenterX = o.m_dCenterX;
    m_dCenterY = o.m_dCenterY;
    m_dGrabX = o.m_dGrabX;
    m_dGrabY = o.m_dGrabY;
    m_dRadius = o.m_dRadius;
    m_dLabelX = o.m_dLabelX;
    m_dLabelY = o.m_dLabelY;
    m_dLabelOffset = o.m_dLabelOffset;
    m_dThickness = o.m_dThickness;
    m_dTemperature = o.m_dTemperature;
    m_dAuxValue = o.m_dAuxValue;
    m_dSourceCurrent = o.m_dSourceCurrent;
    m_dAssignedCurrent = o.m_dAssignedCurrent;
    m_cPhasorCurrent = o.m_cPhasorCurrent;
    m_dRelPermeability = o.m_dRelPermeability;
    m_dConductivity = o.m_dConductivity;
    m_dRelPermittivity = o.m_dRelPermittivity;
    m_sTypeName = o.m_sTypeName;
    m_sSizeName = o.m_sSizeName;
    m_sMaterialName = o.m_sMaterialName;
    m_sCoreMaterialName = o.m_sCoreMaterialName;
    m_sInsulationName = o.m_sInsulationName;
    m_sGroupName = o.m_sGroupName;
    m_sPhaseName = o.m_sPhaseName;
    m_sSecondName = o.m_sSecondName;
}

int CComponentSection::CreateInternalNodes()
{
    AfxMessageBox("ERROR : CComponentSection::CreateInternalNodes() Called", MB_OK);
    return 0;
}

void CComponentSection::ClearMesh()
{
    // The vector holds plain pointers, so clearing it deletes no triangle.
    m_vTriangles.clear();
    m_vVertices.clear();
    // The loops belong to the mesh just dropped and must not be used after it.
    m_pInnerLoop = nullptr;
    m_pOuterLoop = nullptr;
}

void CComponentSection::ExpandExtents(double* xmin, double* ymin, double* xmax, double* ymax) const
{
    // Thickness lies outside the radius: centre x 1, radius 0.2 and thickness 0.1 reach from 0.7
    // to 1.3. The box only grows, so the caller must give it start values.
    const double r = m_dRadius + m_dThickness;
    if (m_dCenterX - r < *xmin) *xmin = m_dCenterX - r;
    if (m_dCenterY - r < *ymin) *ymin = m_dCenterY - r;
    if (m_dCenterX + r > *xmax) *xmax = m_dCenterX + r;
    if (m_dCenterY + r > *ymax) *ymax = m_dCenterY + r;
}

bool CComponentSection::IsCenterWithin(const CComponentSection& other) const
{
    // Its own centre is at distance 0 and would otherwise count as within itself.
    if (&other == this) return false;
    // Only the other's radius counts, not its thickness, and a centre exactly on the circle is
    // outside.
    return std::hypot(m_dCenterX - other.m_dCenterX, m_dCenterY - other.m_dCenterY) < other.m_dRadius;
}

CString CComponentSection::GetPhaseLetter() const { return m_sPhaseName.Right(1); }

void CComponentSection::ReplaceNamePrefix(CString& name, const CString& head)
{
    const int p = name.ReverseFind('_');
    // The last underscore and what follows stay: "OLD_A" with head "NEW" becomes "NEW_A". A name
    // without an underscore is left alone.
    if (p >= 0) name = head + name.Mid(p);
}

// Gives the other sections of the same group this section's prefixes while each keeps its own
// ending. When this one is now "FEED2_A", a "FEED1_B" in its group becomes "FEED2_B".
void CComponentSection::PropagateNamePrefixes()
{
    if (!Engine()) return;
    auto head = [](const CString& name) {
        CString h = name.Left(name.ReverseFind('_'));
        h.MakeUpper();
        return h.Trim();
    };
    const CString phaseHead = head(m_sPhaseName);
    const CString secondHead = head(m_sSecondName);
    for (CComponentSection* c : Engine()->m_vSections) {
        if (!c || c == this || c->m_sGroupName.CompareNoCase(m_sGroupName) != 0) continue;
        ReplaceNamePrefix(c->m_sPhaseName, phaseHead);
        ReplaceNamePrefix(c->m_sSecondName, secondHead);
    }
}

void CComponentSection::WriteSection(CStdioFile& file) const
{
    // Lines end in CR LF on disk, as everywhere in the configuration file. Every real value is written
    // with the digits that read back as the value held.
    CString s;
    s.Format("\tELEMENT_TYPE %d\r\n", m_iElementType);
    file.WriteString(s);
    // The reader takes the first two words as type and size, so neither name may contain a blank
    // or comma.
    s.Format("\tCOND_TYPE_SIZE %s %s\r\n", m_sTypeName.GetString(), m_sSizeName.GetString());
    file.WriteString(s);
    file.WriteString("\tCENTER_COORD " + FormatRoundTrip(m_dCenterX, 5) + " " + FormatRoundTrip(m_dCenterY, 5) +
                     "\r\n");
    file.WriteString("\tTHICKNESS " + FormatRoundTrip(m_dThickness, 5) + "\r\n");
    s.Format("\tINSUL_MATERIAL %s\r\n", m_sInsulationName.GetString());
    file.WriteString(s);
    file.WriteString("\tTEMPERATURE " + FormatRoundTrip(m_dTemperature, 5) + "\r\n");
    file.WriteString("\tEND_SECTION\r\n");
}

// Reads up to the end of the block and returns 1 in each case; closed tells whether an end line
// was met or the file ran out first. Members without a usable line keep their values.
int CComponentSection::ReadSection(CStdioFile& file, CFindings* findings, int* lineNo, bool* closed, bool* fileEnd)
{
    CString line;
    CString f[8];
    int counted = 0;
    // Counts on in the caller's variable when there is one, so findings carry line numbers of the
    // whole file.
    int& at = lineNo ? *lineNo : counted;
    if (closed) *closed = false;
    if (fileEnd) *fileEnd = false;
    while (file.ReadString(line)) {
        // Counted before anything is skipped, so comments and unusable lines do not shift the
        // numbers.
        ++at;
        if (!line.IsEmpty() && line[0] == '!') continue;
        if (HasNonTextBytes(line)) {
            if (findings) findings->Add(FormatString("Line %d: bytes that are no text: line not used", at));
            continue;
        }
        // Only the first n fields belong to this line: a short line leaves its member as it was.
        const int n = SplitTokens(line, f, 8);
        if (n == 0) continue;
        if (f[0] == "END_SECTION" || f[0] == "END") {
            if (closed) *closed = true;
            // END closes the whole file and not just this block, which the caller must know.
            if (fileEnd) *fileEnd = f[0] == "END";
            break;
        }
        CSettingLine values(f, n, at, findings, &line);
        if (f[0] == "ELEMENT_TYPE") {
            // The class decides what a component is; a file that says otherwise is not followed.
        } else if (f[0] == "COND_TYPE_SIZE") {
            // These are names, so a comma always separates them and is never taken as a decimal
            // comma.
            if (values.Has(2, false)) {
                m_sTypeName = values.Text(1);
                m_sSizeName = values.Text(2);
            }
        } else if (f[0] == "CENTER_COORD") {
            if (values.Has(2)) {
                // Each coordinate stands by itself: a refused y does not undo an accepted x.
                values.TakeFinite(1, "x", m_dCenterX);
                values.TakeFinite(2, "y", m_dCenterY);
            }
        } else if (f[0] == "THICKNESS") {
            if (values.Has(1)) values.TakeReal(1, nullptr, {0, kMaxThickness}, m_dThickness);
        } else if (f[0] == "INSUL_MATERIAL") {
            const int keyAt = line.Find("INSUL_MATERIAL");
            // The name is the rest of the line behind the keyword's 14 characters, so it may
            // contain blanks, which the split fields would lose.
            CString name = CleanName(line.Mid(keyAt + 14));
            // An empty name is no choice and keeps the insulation held.
            if (!name.IsEmpty()) m_sInsulationName = name;
        } else if (f[0] == "TEMPERATURE") {
            if (values.Has(1)) values.TakeReal(1, nullptr, {kLowestTemperature, kHighestTemperature}, m_dTemperature);
        } else {
            values.PassOver();
        }
    }
    return 1;
}

void CComponentSection::ReportMessage(const CString& text) const
{
    if (Engine())
        Engine()->ShowMessage(text);
    else
        AfxMessageBox(text, MB_OK);
}

void CComponentSection::ReportZeroArea() const
{
    ReportMessage("Zero Conductive Area at " + m_sTypeName + " " + m_sSizeName);
}

double CComponentSection::GetMeshedArea() const
{
    double area = 0;
    // The sum is 0 while there is no mesh.
    for (const CFeaTriangle* t : m_vTriangles) area += t->m_dArea;
    return area;
}

double CComponentSection::LibraryConductivity() const
{
    // The default also stands in when the material is missing or its conductivity is zero or
    // negative.
    return m_pMaterial && m_pMaterial->m_dConductivity > 0 ? m_pMaterial->m_dConductivity : kDefaultConductivity;
}
