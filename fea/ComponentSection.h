// The circular components of the cross-section: the common data of a conductor and a conduit, the
// operations both share and the section text block that stores a component in the configuration file.
#pragma once

#include "numerics/Constants.h"
#include "numerics/SpatrixEntry.h"
#include "platform/CString.h"

#include <complex>
#include <memory>
#include <vector>

class CConduitFEA;
class CFeaLoop;
class CFeaTriangle;
class CFeaVertex;
class CFindings;
class CMaterial;
class CStdioFile;
class CViewport;
struct RECT;

class CComponentSection {
public:
    enum { kConductor = 1, kConduit = 2 };

    CComponentSection() = default;
    virtual ~CComponentSection();
    CComponentSection(const CComponentSection&) = delete;
    CComponentSection& operator=(const CComponentSection&) = delete;

    int m_iIndex = 0;
    int m_iElementType = 0;  // fixed by the derived class; never taken from a file
    int m_bDragging = 0;
    int m_bSelected = 0;
    int m_bActive = 1;
    CMaterial* m_pMaterial = nullptr;
    // The conductivity of m_pMaterial as the sections take it from the library.
    double LibraryConductivity() const;
    CMaterial* m_pCoreMaterial = nullptr;
    CMaterial* m_pInsulationMaterial = nullptr;
    double m_dCenterX = 0;
    double m_dCenterY = 0;
    double m_dGrabX = 0;
    double m_dGrabY = 0;
    double m_dRadius = 0;
    double m_dLabelX = 0;
    double m_dLabelY = 0;
    double m_dLabelOffset = 0;
    double m_dThickness = 0.003;
    double m_dTemperature = 25;
    double m_dAuxValue = 0.24;
    double m_dSourceCurrent = 0;
    double m_dAssignedCurrent = 1.0;
    std::complex<double> m_cPhasorCurrent = 0;
    double m_dRelPermeability = 1;
    // Copper's, where the library gives no positive value.
    static constexpr double kDefaultConductivity = 5.8e7;
    double m_dConductivity = kDefaultConductivity;
    double m_dRelPermittivity = 1;
    CString m_sTypeName;
    CString m_sSizeName;
    CString m_sMaterialName;
    CString m_sCoreMaterialName;
    CString m_sInsulationName;
    CString m_sGroupName;
    CString m_sPhaseName;
    CString m_sSecondName;
    // The mesh records belong to the engine; the component only lists its share.
    CFeaLoop* m_pInnerLoop = nullptr;
    CFeaLoop* m_pOuterLoop = nullptr;
    std::vector<CFeaTriangle*> m_vTriangles;
    std::vector<CFeaVertex*> m_vVertices;
    // The engine of the run, or null. The mesh builders add their triangles, loops and free nodes through
    // it; everything else of the component only reads it (Engine).
    CConduitFEA* m_pOwnerFEA = nullptr;
    const CConduitFEA* Engine() const { return m_pOwnerFEA; }

    // The component's data without its mesh, for another engine: a sweep's worker models the same
    // cross-section on its own.
    virtual std::unique_ptr<CComponentSection> CopyFor(CConduitFEA* owner) const = 0;

    // Boundary loops and free nodes inside the component; only a conduit has an inside to mesh.
    virtual int CreateInternalNodes();
    virtual void ClearMesh();
    // Widens the box to hold the outer circle (radius plus insulation or wall).
    virtual void ExpandExtents(double* xmin, double* ymin, double* xmax, double* ymax) const;
    // The section text block: seven TAB-indented lines ending with END_SECTION.
    virtual void WriteSection(CStdioFile& file) const;
    // Reads the block up to END_SECTION or END (or the end of the file); always 1. A value that is no
    // number or lies outside its range is not taken, and a line of no keyword is passed over; with
    // findings either is named there with its line, the lines read being counted on lineNo. closed tells
    // whether the block ended at END_SECTION or END rather than at the end of the file (a file cut short),
    // fileEnd whether at END, the line that ends the whole file.
    virtual int ReadSection(CStdioFile& file, CFindings* findings = nullptr, int* lineNo = nullptr,
                            bool* closed = nullptr, bool* fileEnd = nullptr);
    // The temperatures a component may have: below absolute zero there is none, and above 1000 deg C the
    // metals of the library are molten and their resistance model has no meaning.
    static constexpr double kLowestTemperature = kAbsoluteZeroCelsius;
    static constexpr double kHighestTemperature = 1000;
    // The thickest insulation or wall a section block may give, metres.
    static constexpr double kMaxThickness = 1.0;

    // True when the other component is not this one and this centre lies strictly inside its radius.
    bool IsCenterWithin(const CComponentSection& other) const;

    // Names of the form head_tail: the phase letter is the last character of m_sPhaseName (empty for an
    // empty name).
    virtual CString GetPhaseLetter() const;
    // When the name holds an underscore, the text before its last one becomes head; else no change.
    static void ReplaceNamePrefix(CString& name, const CString& head);
    // Gives the heads of this component's two names to the names of every other component of the
    // engine's list in the same group (letter case aside).
    void PropagateNamePrefixes();

    // The electric problem: entries (row, each corner's state + 2) of sigma x area / 3 into plus and their
    // negatives into minus, for every own triangle; 0 when there is none to add.
    virtual int AddCurrentCouplingTerms(int row, std::vector<CSpatrixEntry>& plus,
                                        std::vector<CSpatrixEntry>& minus) = 0;
    // The source current at the constrained states of the own vertices (values: one per constrained
    // state); 0 after a message when a vertex's state is not a constrained one.
    virtual int SetStateValues(std::vector<double>& values);
    // The component's modal property form: 1 after OK (values read back, names propagated to the group),
    // 0 after Cancel (what the form's buttons chose is undone) or when the form cannot be loaded.
    virtual int EditProperties() { return 0; }

    // Meshing slots of the model build.
    virtual int TriangulateSolidArea() = 0;  // the component's own metal and insulation
    virtual int CreateExternalNodes() = 0;   // free nodes outside the component
    // Before meshing: 0, with the setting to change, when the settings refine this component's mesh
    // past what the vertex tolerance and the least triangle area allow.
    virtual int CheckMeshSpacing() const { return 1; }
    // Contact with another component of the model: 1 and the contact point when they touch within the
    // vertex tolerance.
    virtual int GetTouchPoint(const CComponentSection& other, double point[2]) const = 0;
    double GetOuterRadius() const { return m_dRadius + m_dThickness; }

    // Library data, resistance and current density of the component.
    virtual int UpdateFromLibrary() = 0;  // 1 when the type and size were found
    // The library's selection form on the names; 1 when the user chose a type and size, which the names
    // and the component then hold.
    virtual int SelectTypeAndSize(CString* type, CString* size) = 0;
    virtual int ApplyCurrentDensity(std::vector<double>& load) = 0;  // load: one element per free state
    virtual double GetFillArea() const = 0;                          // m²
    virtual double GetConductiveArea() const = 0;                    // m²
    virtual int GetComponentResistance(double& r) = 0;               // ohm/m at m_dTemperature

    // The cross-section view (pixels of the viewport's transform).
    virtual int ContainsPoint(double x, double y) const = 0;               // the point lies in the metal
    virtual int HitTest(const CViewport* view, int px, int py) const = 0;  // the mouse point hits it
    virtual void Draw(CViewport* view, int bLabels) = 0;
    // Pixel rectangle of the outer circle, rounded half away from zero.
    virtual void GetScreenRect(const CViewport* view, RECT* rect) const;
    // Dragging: the grab offset from the mouse point to the centre is kept, and the centre follows the
    // mouse but stays inside the world rectangle that the view's screen rectangle shows.
    virtual void BeginDrag(const CViewport* view, int px, int py);
    virtual void DragTo(const CViewport* view, int px, int py);

protected:
    // A failure message: to the engine's message callback, or a message box when there is no engine.
    void ReportMessage(const CString& text) const;
    void ReportZeroArea() const;                        // "Zero Conductive Area at <type> <size>"
    double GetMeshedArea() const;                       // the sum of the component's triangle areas
    void CopyDataFrom(const CComponentSection& other);  // every member but the mesh and the owner

    // Shared drawing steps. Fills show only while no field map lies under the components.
    bool FillsShown() const;
    // The outline pen: red while dragged, red and 2 px wide when selected, else black.
    void GetOutlinePen(int& width, unsigned& colour) const;
    // A component smaller than 5 pixels across its outer radius is drawn as a point and a cross marker
    // at its centre; true when it was.
    bool DrawAsMarkers(const CViewport* view) const;
    // The disc of a radius around (x, y): its rectangle truncated, right and bottom one further.
    static void DrawDisc(const CViewport* view, double x, double y, double radius);
};

// The property form while it runs (null otherwise).
class CxDialog;
CxDialog* GetOpenPropertyForm();
