// Conductor sizes: one standard size of one conductor construction, with its catalogue data and the data of
// its kind, an equivalent round two-layer model built from them, and the checks of the catalogue values
// against that model.
#pragma once

#include "platform/CString.h"

#include <complex>
#include <cstddef>
#include <utility>
#include <vector>

class CConductorType;
class CConductorLib;
class CMaterial;
class CStdioFile;
class CDC;
class CxDialog;
struct RECT;

// Largest model deviation (percent) found by the last CheckModel; -1 when it could compare nothing.
extern double g_dMaxModelDeviation;

// Block keywords of the five kinds, indexed by kind code.
extern const char* const kConductorBlockKeywords[5];

class CConductorSize {
public:
    enum Kind { kStrn = 0, kBmtl = 1, kOpgw = 2, kPipe = 3, kNcyl = 4 };

    CConductorSize(int kind, CConductorType* type);
    virtual ~CConductorSize();
    CConductorSize(const CConductorSize&) = default;
    CConductorSize& operator=(const CConductorSize&) = default;

    // Reads the block body after its header line up to the closing "}". False when the file ends first,
    // or when a further block header (or END_CONDUCTOR_TYPE) shows the brace is missing; that line is then
    // handed back in pendingLine so the type reader can go on from it.
    virtual bool ReadText(CStdioFile& file, CString* pendingLine = nullptr) = 0;
    virtual bool WriteText(CStdioFile& file, bool bSkipUserProp) = 0;

    // A three-line record in imperial units. False, with the size unchanged, when a line is missing or the
    // first line is not a record (fewer than eight fields, or a value that is not a finite number).
    virtual bool ReadLegacy(CStdioFile& file) = 0;
    // One pipe-schedule line; only the tube reads them (the other kinds read nothing).
    enum ScheduleLineResult { kScheduleEnd = 0, kScheduleRead = 1, kScheduleSkipped = 2 };
    virtual ScheduleLineResult ReadScheduleLine(CStdioFile& file);
    // The size's record in the transfer buffer. Reading takes a whole record of this kind from the read
    // position or changes nothing; a failed write leaves the buffer as it was.
    virtual bool XferFromMem();
    virtual bool XferToMem();
    // The cross-section in a pixel rectangle; bNoTexts leaves out the dimension and the annotations.
    virtual void Draw(CDC* dc, const RECT& rect, bool bNoTexts) = 0;

    // The kind's modal editor on this size: true when closed with OK (the size then holds what the form
    // shows); false for Cancel, the window closed, or a form file that cannot be loaded (size unchanged).
    virtual bool Edit();

    virtual bool CheckModel(CString* report) = 0;
    virtual bool Validate(CString& report);
    // A diameter read from a file that no conductor can have (a wire thinner than any drawn, a strand or
    // tube wider than the whole conductor), described; empty when there is none. Diameters not given (0)
    // are no damage here.
    virtual CString FindImpossibleDiameter() const { return CString(); }
    virtual bool IsCapacitiveReactanceInconsistent();
    virtual bool IsInductiveReactanceInconsistent();
    virtual void CompareWithInstalled(CConductorSize* librarySize) = 0;

    virtual int GetMainStrandCount() const { return 0; }
    virtual int GetCoreStrandCount() const { return 0; }
    virtual CString GetStrandingText() const { return CString(); }
    virtual double ComputeMainArea() const = 0;
    virtual double ComputeCoreArea() const { return 0; }
    virtual double ComputeMainStrandDiameter() const { return 0; }
    virtual double ComputeCoreStrandDiameter() const { return 0; }
    virtual bool GetCylinderModel(double& rInner, double& rOuter, double& sigmaInner, double& sigmaOuter,
                                  double& muInner, double& muOuter) const = 0;
    virtual double GetRadius() const = 0;
    virtual double ComputeWeight() const = 0;
    virtual double EstimateAmpacity() const;
    virtual double ComputeThickness() const { return 0; }
    virtual double ScaleHeightToArea() const { return 0; }
    // The plotted value at f in the plot's units (0 resistance, uOhm/m; 1 inductance, uH/m; 2 GMR, mm)
    // under the library's current model flags; 0 for another quantity or a frequency not above 0.
    virtual double ValueAtFrequency(double f, int quantity) const;
    // The modal impedance-versus-frequency plot of the size; nothing is written back to it.
    virtual void ShowImpedancePlot();
    // Fills the open plot form's chart and curve labels from the plot's options and redraws the chart.
    virtual void DrawImpedancePlot(CxDialog* form);

    // Catalogue values from the size's model; each stores its value and returns true only when the model
    // gives one (XL not 0, XC from a positive radius, the others positive).
    bool UpdateXLFromModel();
    bool UpdateXCFromRadius();
    bool UpdateGMRFromModel();
    bool UpdateRdcFromModel();
    bool UpdateRacFromModel();
    // Shows the form's group-1 warning items when the model check fails, hides them when it passes;
    // does nothing while the result stays lastResult, which it then updates.
    void UpdateModelWarning(CxDialog* form, int& lastResult);

    static void ParseStrandCounts(const CString& text, int& nMain, int& nCore);
    static double EstimateSteelAmpacity(double kcmil);
    static double EstimateCopperAmpacity(double kcmil);
    static double EstimateAluminumAmpacity(double kcmil);

    // Fixed 60 Hz conversions.
    double ComputeXLFromGMR() const;
    double ComputeGMRFromXL() const;
    double ComputeXCFromRadius() const;
    double ComputeDiameterFromXC() const;
    // Model values; 0 (or {0, 0}) when the size has no model.
    double ComputeModelRdc() const;
    std::pair<double, double> ComputeImpedanceAtFrequency(double f) const;  // {R, X at 1 ft}, ohm/m
    double ComputeModelRac(double f) const { return ComputeImpedanceAtFrequency(f).first; }
    double ComputeModelXL(double f) const { return ComputeImpedanceAtFrequency(f).second; }
    double ComputeGMRAtFrequency(double f) const;
    double ComputeEquivalentPermeability() const;

    static void ReportNotSpecified(bool& result, CString* report, double value, const char* item);
    static void ReportModelDeviation(bool& result, CString* report, double model, double catalogue, const char* item);
    static void FlagValueMismatch(bool& differs, double a, double b);

    // The library whose model settings apply: the owning type's, else the program's.
    const CConductorLib& Library() const;
    // Conductivity and relative permeability of a material as the models take them.
    static double ModelConductivity(const CMaterial* material);
    static double ModelPermeability(const CMaterial* material);

    int m_iKind;
    int m_iGauge = 1;
    CConductorType* m_pType;
    CString m_sName;
    int m_bUserProp = 0;
    int m_bNonTextLine = 0;  // set by ReadText: a line of the block held bytes that are no text
    // Set by ReadText: each line of the block passed over (no keyword of the kind) with its line number, and
    // each value the analysis needs that the block lacks; the type reader names them.
    std::vector<CString> m_vsReadNotes;
    double m_dMainArea = 0;
    double m_dCoreArea = 0;
    double m_dRdc = 0;
    double m_dRac = 0;
    double m_dXL = 0;
    double m_dXC = 0;
    double m_dGMR = 0;
    CString m_sMainMaterial;
    CString m_sCoreMaterial;
    CMaterial* m_pMainMaterial = nullptr;
    CMaterial* m_pCoreMaterial = nullptr;
    double m_dAmpacity = 0;
    double m_dWeight = 0;
    double m_dStressStrain = 0;
    double m_dBreakingForce = 0;

protected:
    // Internal impedance of the model at f and its outer radius; false without a model or a conducting layer.
    bool ComputeInternalImpedance(double f, std::complex<double>& zi, double& rOuter) const;
    // Shared block reading: calls handle(key, values) for each keyword line, which tells whether the key is
    // one of the kind's; true at the closing brace.
    template <class Handler>
    bool ReadBlock(CStdioFile& file, CString* pendingLine, Handler handle);
    // Notes the values the analysis takes that the block did not give: the radius (needsDiameter), the
    // main metal and the DC resistance.
    void NoteMissingValues(bool needsDiameter, double diameter);
    // Shared block writing of the header line.
    void WriteHeader(CStdioFile& file) const;
    // Fills empty material names from the type's defaults and looks the records up again.
    void ApplyDefaultMaterials(bool fillCore);
    void LookUpMaterials();
    bool ValidateMaterial(CString& report, const CString& name, const char* emptyText) const;
    bool CheckModelBuilt(bool& result, CString* report) const;
    // The model comparisons of every kind: DC and AC resistance, then the two reactances, at the reference
    // frequency (the stranded kinds compare their strand diameters between the two).
    void ReportResistanceDeviations(bool& result, CString* report) const;
    void ReportReactanceDeviations(bool& result, CString* report) const;
};

class CConductorSize_Strn : public CConductorSize {
public:
    explicit CConductorSize_Strn(CConductorType* type, int kind = kStrn) : CConductorSize(kind, type) {}

    bool ReadText(CStdioFile& file, CString* pendingLine = nullptr) override;
    bool WriteText(CStdioFile& file, bool bSkipUserProp) override;
    bool CheckModel(CString* report) override;
    bool Validate(CString& report) override;
    void CompareWithInstalled(CConductorSize* librarySize) override;
    int GetMainStrandCount() const override { return m_nMainStrands; }
    int GetCoreStrandCount() const override { return m_nCoreStrands; }
    CString GetStrandingText() const override;
    double ComputeMainArea() const override;
    double ComputeCoreArea() const override;
    double ComputeMainStrandDiameter() const override;
    double ComputeCoreStrandDiameter() const override;
    bool GetCylinderModel(double& rInner, double& rOuter, double& sigmaInner, double& sigmaOuter, double& muInner,
                          double& muOuter) const override;
    double GetRadius() const override { return m_dDiameter / 2; }
    bool ReadLegacy(CStdioFile& file) override;
    bool XferFromMem() override;
    bool XferToMem() override;
    void Draw(CDC* dc, const RECT& rect, bool bNoTexts) override;
    CString FindImpossibleDiameter() const override;
    double ComputeWeight() const override;

    int m_bCompacted = 0;
    int m_nMainStrands = 0;
    int m_nCoreStrands = 0;
    double m_dDiameter = 0;
    double m_dMainStrandDia = 0;
    double m_dCoreStrandDia = 0;
};

class CConductorSize_Bmtl : public CConductorSize_Strn {
public:
    explicit CConductorSize_Bmtl(CConductorType* type) : CConductorSize_Strn(type, kBmtl) {}

    bool ReadText(CStdioFile& file, CString* pendingLine = nullptr) override;
    bool WriteText(CStdioFile& file, bool bSkipUserProp) override;
    double ComputeMainArea() const override;
    double ComputeCoreArea() const override;
    double ComputeMainStrandDiameter() const override;
    double ComputeCoreStrandDiameter() const override;
    bool GetCylinderModel(double& rInner, double& rOuter, double& sigmaInner, double& sigmaOuter, double& muInner,
                          double& muOuter) const override;
    bool ReadLegacy(CStdioFile& file) override;
    bool XferFromMem() override;
    bool XferToMem() override;
    void Draw(CDC* dc, const RECT& rect, bool bNoTexts) override;
    double ComputeWeight() const override;
    double ComputeThickness() const override;
    // The cladding that gives the catalogue DC resistance, corrected by the model's AC-DC difference.
    // False, with the cladding unchanged, when no cladding within the core strand radius fits.
    bool ComputeCladdingFromResistances();

    double m_dCladThickness = 0;

private:
    bool HasCladRings() const;
};

class CConductorSize_Opgw : public CConductorSize {
public:
    explicit CConductorSize_Opgw(CConductorType* type) : CConductorSize(kOpgw, type) {}

    bool ReadText(CStdioFile& file, CString* pendingLine = nullptr) override;
    bool WriteText(CStdioFile& file, bool bSkipUserProp) override;
    bool CheckModel(CString* report) override;
    bool Validate(CString& report) override;
    void CompareWithInstalled(CConductorSize*) override {}
    int GetMainStrandCount() const override { return m_nMainStrands; }
    int GetCoreStrandCount() const override { return m_nCoreStrands; }
    CString GetStrandingText() const override;
    double ComputeMainArea() const override;
    double ComputeCoreArea() const override;
    bool GetCylinderModel(double& rInner, double& rOuter, double& sigmaInner, double& sigmaOuter, double& muInner,
                          double& muOuter) const override;
    double GetRadius() const override { return m_dDiameter / 2; }
    bool ReadLegacy(CStdioFile& file) override;
    bool XferFromMem() override;
    bool XferToMem() override;
    void Draw(CDC* dc, const RECT& rect, bool bNoTexts) override;
    CString FindImpossibleDiameter() const override;
    double ComputeWeight() const override;

    int m_bCompacted = 0;
    int m_nMainStrands = 0;
    int m_nCoreStrands = 0;
    int m_nTubes = 0;
    double m_dDiameter = 0;
    double m_dMainStrandDia = 0;
    double m_dCoreStrandDia = 0;
    double m_dTubeDia = 0;
    double m_dCoreCladThickness = 0;
    double m_dTubeWallThickness = 0;
};

// The one check shared by the tube and the non-cylindrical kinds.
class CConductorSize_Solid : public CConductorSize {
public:
    using CConductorSize::CConductorSize;
    bool CheckModel(CString* report) override;
    bool Validate(CString& report) override;
    void CompareWithInstalled(CConductorSize*) override {}
};

class CConductorSize_Pipe : public CConductorSize_Solid {
public:
    explicit CConductorSize_Pipe(CConductorType* type) : CConductorSize_Solid(kPipe, type) {}

    bool ReadText(CStdioFile& file, CString* pendingLine = nullptr) override;
    bool WriteText(CStdioFile& file, bool bSkipUserProp) override;
    double ComputeMainArea() const override;
    bool GetCylinderModel(double& rInner, double& rOuter, double& sigmaInner, double& sigmaOuter, double& muInner,
                          double& muOuter) const override;
    double GetRadius() const override { return m_dDiameter / 2; }
    bool ReadLegacy(CStdioFile& file) override;
    bool XferFromMem() override;
    bool XferToMem() override;
    void Draw(CDC* dc, const RECT& rect, bool bNoTexts) override;
    CString FindImpossibleDiameter() const override;
    double ComputeWeight() const override;
    ScheduleLineResult ReadScheduleLine(CStdioFile& file) override;
    double ComputeThickness() const override;

    double m_dDiameter = 0;
    double m_dWallThickness = 0;
};

class CConductorSize_Ncyl : public CConductorSize_Solid {
public:
    explicit CConductorSize_Ncyl(CConductorType* type);

    bool ReadText(CStdioFile& file, CString* pendingLine = nullptr) override;
    bool WriteText(CStdioFile& file, bool bSkipUserProp) override;
    double ComputeMainArea() const override;
    bool GetCylinderModel(double& rInner, double& rOuter, double& sigmaInner, double& sigmaOuter, double& muInner,
                          double& muOuter) const override;
    double GetRadius() const override;
    int GetOutline(std::vector<std::pair<double, double>>& points) const;
    bool ReadLegacy(CStdioFile& file) override;
    bool XferFromMem() override;
    bool XferToMem() override;
    void Draw(CDC* dc, const RECT& rect, bool bNoTexts) override;
    double ComputeWeight() const override;
    double ScaleHeightToArea() const override;

    int m_iShape = 0;
    double m_dSectionDim[4] = {0.5, 0.5, 0.05, 0.05};
};

// Overall diameter of laid strands from their diameters (compacted strands fill more of it).
double ComputeStrandedDiameter(const CConductorSize_Strn& size);
// The same with the tubes of an optical ground wire counted among the strands.
double ComputeStrandedDiameterWithTubes(const CConductorSize_Opgw& size);

// The memory-transfer buffer: records are appended at the used length and read from the read position,
// never past the used length. Nothing in the program allocates it.
extern unsigned char* g_pXferBuffer;
extern size_t g_nXferLength;
extern size_t g_nXferCapacity;
extern size_t g_nXferReadPos;
// Appends the text and its zero byte; false, writing nothing, when it does not fit.
bool AppendToXferBuffer(const CString& text);
