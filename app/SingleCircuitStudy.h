// The single-circuit study: the circuit inputs, the three components of the cross-section, the engine
// that analyses them and the results of the last analysis. Lengths in metres, currents in amperes,
// voltages in volts.
#pragma once

#include "AnalysisEngine.h"
#include "fea/Viewport.h"
#include "platform/CString.h"
#include "platform/FileSystem.h"

#include <cmath>
#include <complex>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class CComponentSection;
class CConduitFEA;
class CDC;
class CxDialog;

class CSingleCircuitStudy {
public:
    // Positions in m_pComponents.
    enum { kConduit = 0, kPhaseConductor = 1, kGroundConductor = 2 };

    CSingleCircuitStudy();
    ~CSingleCircuitStudy();
    CSingleCircuitStudy(const CSingleCircuitStudy&) = delete;
    CSingleCircuitStudy& operator=(const CSingleCircuitStudy&) = delete;

    CConduitFEA* m_pFea = nullptr;
    CxDialog* m_pMainWindow = nullptr;
    CxDialog* m_pLengthReport = nullptr;
    CxDialog* m_pImpedanceTable = nullptr;
    CxDialog* m_pImpedancePlot = nullptr;
    CxDialog* m_pFieldReport = nullptr;
    CComponentSection* m_pComponents[3] = {nullptr, nullptr, nullptr};
    double m_dArcVoltage = 40;
    double m_dOperatingVoltage = 120;
    double m_dConduitLength = 100;
    double m_dDeviceRating = 150;
    double m_dDeviceMultiplier = 5;
    double m_dFaultCurrent = 0;
    double m_dCurrentStart = 100;
    double m_dCurrentStep = 50;
    int m_bFitPending = 0;
    int m_bUpdatingControls = 0;
    int m_bViewFitted = 0;
    int m_bShowFieldMap = 0;
    int m_bShowContours = 0;
    int m_bShowMesh = 0;
    int m_iReportKind = 0;
    int m_iSelectedComponent = -1;
    int m_bUsePhasorEquation = 1;
    // m_iAnalysisMode, and m_iShownMode once it succeeded; the drivers in the same order below.
    enum AnalysisMode {
        kModeNone = -1,  // no result on show
        kModeAllowableLength = 0,
        kModeLengthVsArcVoltage = 1,
        kModeImpedanceVsCurrent = 2,
        kModeFieldProfile = 3,
        kModeSupplementaryGround = 4,
        kModeWithoutConduit = 5,
        kModeSourceFaultCurrent = 6,
    };
    int m_iAnalysisMode = kModeAllowableLength;
    int m_iShownMode = kModeNone;
    int m_bRunErrorShown = 0;  // the status line holds the error of the last run
    double m_dOriginY = 1.0;
    double m_dResult = 0;
    double m_dConductorCurrents[3] = {0, 0, 0};  // phase conductor, ground conductor, conduit
    CViewport m_cView;
    std::vector<double> m_vdArcVoltages;
    std::vector<double> m_vdLengths[4];
    double m_dLengthCurrents[4] = {0, 0, 0, 0};
    std::vector<double> m_vdCurrents;
    std::vector<std::complex<double>> m_vzImpedances;
    std::vector<double> m_vdProfile[4][3];
    CString m_sConfigPath;
    // Signatures of the configuration file's findings already shown: it is read twice as the program starts.
    std::unordered_set<uint64_t> m_shownConfigDamage;
    // The reading found damage and copied the file as read to ConfigCopyPath at once; when that copy
    // failed, why: no save of this run then replaces the file.
    CString m_sConfigCopyFailure;
    // The file was too large to be read: the next save gives it the name ConfigCopyPath first, provided the
    // path still leads to that file.
    bool m_bMoveConfigAside = false;
    platform::FileIdentity m_configAside;
    // The file is there but could not be opened, so no copy of it can be kept either: no save of this run
    // replaces it.
    bool m_bLeaveConfig = false;
    // "The settings were not saved" has been shown: once a run, not at every save.
    bool m_bShownNotSaved = false;
    // The causes of failed saves shown ("Cannot Create Data File"): each once a run, not at every save.
    std::unordered_set<std::string> m_shownSaveFailures;
    CString ConfigCopyPath() const;

    CComponentSection* Conduit() const { return m_pComponents[kConduit]; }
    CComponentSection* PhaseConductor() const { return m_pComponents[kPhaseConductor]; }
    CComponentSection* GroundConductor() const { return m_pComponents[kGroundConductor]; }

    // Lists the active components in the engine (phase conductor, conduit, ground conductor: the order
    // the engine's matrices follow) and brings the engine to the base frequency for the coming run.
    void CollectActiveComponents();

    // What an analysis shows outside the study: the windows connect these while they are open, so each
    // does nothing without them.
    struct CHooks {
        std::function<void(const CString&)> status;    // the main window's status line, repainted at once
        std::function<CString()> refusedInputs;        // why the window's edits cannot be the inputs; empty: they can
        std::function<void()> failed;                  // a run was refused or failed: its message is on the status line
        std::function<void()> transferControlsToData;  // the main window's controls become the inputs (SI)
        std::function<void()> clearResults;
        std::function<void()> showResults;
        std::function<void()> refreshViews;    // line plot, cross-section drawing and matrix viewer
        std::function<void()> repaintDrawing;  // the cross-section drawing alone, repainted at once
        std::function<void(bool)> waitCursor;
        std::function<void(const CString&)> speak;  // cuts off what is still being said
        std::function<void()> showLengthVsArcVoltageReport;
        std::function<void()> showImpedanceTableReport;
        std::function<void()> showImpedancePlotReport;
        std::function<void()> showFieldProfileReport;
    };
    CHooks m_cHooks;
    // The engine calls of the drivers; null: the finite-element engine m_pFea.
    CAnalysisEngine* m_pAnalysis = nullptr;
    double m_dProfileCurrent = 0;  // the current of mode 3's profile

    // Runs m_iAnalysisMode (SingleCircuitStudy_Run.cpp); m_iShownMode tells whether it succeeded.
    void RunAnalysis();
    // The seven drivers (SingleCircuitStudy_Modes.cpp): 1 on success, 0 after a message.
    int ComputeAllowableConduitLength();
    int ComputeLengthVsArcVoltage();
    int ComputeImpedanceVsCurrent();
    int ComputeFieldProfile();
    int ComputeWithSupplementaryGround();
    int ComputeLengthWithoutConduit();
    int ComputeSourceFaultCurrent();
    void SetStatusText(const CString& text);
    CAnalysisEngine& Analysis();

    // The report windows (SingleCircuitStudy_Reports.cpp): each opens once, modeless at the main window's
    // top-right corner, and is filled again by every later call; a missing form is reported by the loader
    // and nothing is shown. Closing one writes the configuration.
    void ShowLengthVsArcVoltageReport();
    void ShowImpedanceTableReport();
    void ShowImpedancePlotReport();
    void ShowFieldProfileReport();
    // Each fill does nothing while its report is closed.
    void FillLengthVsArcVoltageReport();
    void FillImpedanceTableReport();
    void FillImpedancePlotReport();
    void FillFieldProfileReport();
    // The four report hooks open these reports.
    void ConnectReportHooks();
    // The open reports shown in the program's units: what they show converted, not filled again, since
    // the study's inputs may have changed since their run.
    void RefreshReportUnits();
    // The integration path in the cross-section drawing while the engine's line plot is open
    // (SingleCircuitStudy_Path.cpp): the line plot opened or closed beside the main window, the path drawn,
    // placed across the components at the first fit, and grabbed and dragged with the left button (1
    // when the path took the mouse event).
    void ToggleLinePlot();
    // The frame of a window of the engine that opens while the main window is open
    // (SingleCircuitStudy_Placement.cpp): where the drawing stays in sight and the other such windows and
    // the reports stay uncovered.
    void PlaceSecondaryWindow(CxDialog& form, RECT& frame);
    // The windows of the study and its engine open beside the main window.
    std::vector<CxDialog*> SecondaryWindows() const;
    // Whether one of them covers part of a rectangle of the screen.
    bool CoveredBySecondaryWindow(const RECT& onScreen) const;
    void DrawIntegrationPath();
    void PlacePathAtFirstFit(double xmin, double ymin, double xmax, double ymax);
    int PathButtonDown(int x, int y);
    int PathMouseMove(UINT flags, int x, int y);

    // Asks every open report to close (each close writes the configuration).
    void CloseReports();
    // Closes them without their callbacks, which would reach a study that is going.
    void DropReports();

    // The configuration file: false when it cannot be opened (silently), true otherwise.
    bool ReadConfiguration();
    // Writes the whole file, replacing the old one only when every line was written; reports a failure.
    void WriteConfiguration();

    // The main window (SingleCircuitStudy_Window.cpp): opened modally and run to its end; the other
    // operations act on it while it is open.
    void ShowMainWindow();
    // The study into the controls. An edit whose text is no number keeps it (and its mark): nothing the
    // user did not type takes its place, except in the edits listed, whose value the caller sets.
    // Rewriting the edits changes no input: no result is cleared and nothing derived from the device.
    // shownInstead: values (SI) shown in place of the study's, as a refused number carried through a unit
    // switch.
    void TransferDataToControls(std::initializer_list<int> replaced = {},
                                const std::map<int, double>& shownInstead = {});
    void TransferControlsToData();
    // Switches the window and the open reports to another unit system, the result shown kept in the new
    // unit. Refused (false, the units kept) while an edit holds text that is no number: that text was
    // typed in the old unit, and no number can be shown for it in the new one; the status line names it.
    bool SwitchUnits(int unitSystem);
    // The circuit edits into the inputs, read with the factors of the given unit system (a unit switch
    // reads them in the unit they were typed in).
    void ReadEditValues(int unitSystem);
    void ShowResults();
    // Clears a shown result; with none shown only the error of a failed run leaves the status line (an
    // input changed since), any other status text stays.
    void ClearResults();
    void ComputeConduitFill();
    void UpdateGroundControls();
    void UpdateFaultCurrentHighlight();
    void ShowSelectedPosition();
    // What the edits the current mode shows (and enables) hold, checked for its run: each must be wholly a
    // number its field can take. The refused edits are marked; the text names each with what it holds,
    // empty when every one is taken.
    std::vector<CString> CheckTypedInputs();
    // Refusals in the status line, after a lead: whole where they fit, else as many as fit and "and N
    // more" (each refused edit is marked). The status line is cleared once no edit is refused any more.
    void ShowRefusals(const std::vector<CString>& refusals, const CString& lead = CString());
    // The text the status line would show for these refusals.
    CString RefusalStatusText(const std::vector<CString>& refusals, const CString& lead) const;
    // A failure or refusal the status line shows: where it shows it only in part (too long for the line,
    // or the line covered by a window beside the main window), a message box shows it whole as well,
    // listed (each refusal on its own line). whole: the status line's text in full.
    void MakeReadable(const CString& whole, const CString& listed);
    // Sets the status line to a failure, made readable.
    void ShowFailure(const CString& text);
    // The last refusals shown: in full as the status line would show them, and listed.
    CString m_sWholeRefusal, m_sListedRefusal;
    void KeepWholeRefusal(const std::vector<CString>& refusals, const CString& lead);
    // Why the value an edit gives a run (TakeEditValue's) cannot be its field's (empty when it can); the
    // text is quoted, with the value where the text rounds it.
    CString CheckTypedEdit(int id) const;
    // Whether the currents the mode's sweep makes from two edits (put into edits; -1 where the mode sweeps
    // none) are refused: from kLargestCurrent on, with why naming both, or while either holds no number
    // (why empty: its own check names it).
    bool CheckSweepCurrents(int edits[2], CString& why) const;
    // A refused edit stays marked until its refusal, its own or a sweep's, is corrected; an edit turns
    // marked as soon as its text is no number, and as the user leaves it with a value out of its range
    // (CheckLeftEdits). The status line follows the refusals of the marked edits.
    void MarkRefusedEdit(int id, bool refused);
    void RefreshRefusedEdits();
    // Set while TransferDataToControls rewrites the edits.
    int m_bRefilling = 0;
    // The ground conductor placed beside the phase conductor: inside the bore and clear of the phase
    // conductor, as near below the conduit's centre as it fits, midway in the room there. False (and
    // nothing moved) when it fits nowhere.
    bool PlaceGroundConductor();
    // Whether the ground conductor where it is keeps off the bore and the phase conductor.
    bool GroundFits() const;
    // The ground conductor's place below the conduit's centre in a new study.
    static constexpr double kDefaultGroundOffset = 0.018;
    // Looks the three components up in their libraries (radius and materials; a conduit missing there is
    // reported), as every study does before its first run, with or without the main window. The ground
    // conductor's first place reaches the bore of the smaller conduits: standing there (in a new study, or
    // in a configuration that kept it) and not fitting, it goes where it fits. False when a component is
    // not in its library.
    bool LookUpComponents();
    // The currents a device gives: the fault current that trips it, max(1, multiplier) x rating, and the
    // current range of the impedance sweep, from 3 x rating in steps of 0.5 x rating.
    struct CDeviceCurrents {
        double fault, rangeStart, rangeStep;
    };
    static CDeviceCurrents DeviceCurrents(double rating, double multiplier);
    // The components that take part in a mode: the phase conductor always, the conduit but in Circuit w/o
    // Conduit, the ground conductor there and with the supplementary ground.
    void ActivateComponents(int mode);
    // What the main window's opening does before it shows the inputs, so that a study made without the
    // window runs on its own defaults as well: the components looked up (LookUpComponents), the fault
    // current and the current range from the device, and the mode's components. False as LookUpComponents.
    bool PrepareInputs();
    // The components a failed model build found touching or overlapping are drawn marked until the
    // section changes.
    void ForgetContacts();
    // Sets an edit's text through its window (which raises its change callback); kept for the window
    // when it does not exist yet.
    void SetEditText(int id, const CString& text);
    // Shows a value in an edit, (value - offset) x factor in the format, or in exponent form where that is
    // longer than the edit takes. While the edit keeps that text it reads back as this very value, never as
    // its rounded display.
    void SetEditValue(int id, const char* format, double value, double factor = 1, double offset = 0);
    // An edit's value into member, the one rule for every edit and every road: the one SetEditValue
    // showed while the text is still the one shown, else the text where it is wholly a number
    // (ParseTypedNumber), divided by the factor, plus the offset; false (member kept) where it is not.
    bool TakeEditValue(int id, double& member, double factor = 1, double offset = 0) const;
    // How an edit shows its input in a unit system: (value - offset) x factor, in its format.
    void EditScale(int id, int unitSystem, double& factor, double& offset) const;
    static const char* EditFormat(int id);
    // The study's value an edit shows and reads into; null for an edit that holds none.
    double* EditMember(int id);
    // An edit's value (SI) where its field can take it: a number within its range (CheckTypedEdit finds
    // nothing); false (member kept) where not.
    bool TakeUsableValue(int id, double& member, int unitSystem) const;
    // An edit's value for what is derived from it as it is typed (the drawing, the fill, the device's fault
    // current and range) and for the inputs read from the window: its usable value (TakeUsableValue), or,
    // while its text is no number or out of range, the value it was last accepted with, never a beginning
    // typed on the way; false (member kept) where it never held a usable value.
    bool TakeAcceptedValue(int id, double& member, int unitSystem) const;
    // The edits' usable values become their accepted values: when the user leaves an edit, and at a run
    // (SetEditText accepts the text it sets).
    void AcceptEditValue(int id);
    void AcceptEditValues();
    // The user left an edit: the values accepted, and the edits out of range marked and named.
    void CheckLeftEdits();
    // The rating and multiplier the device's derived edits were last written from.
    double m_dDeviceDerivedFrom[2] = {NAN, NAN};
    // An edit's text as the window shows it (its kept text while it has no window).
    CString GetEditText(int id) const;
    // The edit's text as typed, quoted for a message (a character Windows-1252 lacks shown as typed).
    CString QuotedEditText(int id) const;
    // Repaints the cross-section drawing at once.
    void RepaintDrawing();

    // The cross-section drawing (SingleCircuitStudy_View.cpp): painted on the screen or a printed page
    // into the draw box's inner rectangle, fitted to the active components, and hit by the mouse.
    void DrawCrossSection(CDC* dc, int left, int top, int right, int bottom);
    // After the drawing box moved or changed its size: the view laid out for the new box with the zoom
    // and pan kept relative to the fit, and the zoom limits tied to the fit for that box.
    void FollowResize(const RECT& box);
    // Fits the view to the active components in the box of the last paint; while that box has no room
    // (a minimised window), the fit waits for the next paint.
    void FitView();
    // Fits the view again where the section changed its extent since the last fit, other than by a
    // conductor moving (which keeps the user's zoom and pan).
    void RefitWhenSectionChanged();
    // The active component under a pixel of the drawing (conduit first), which becomes the selection.
    CComponentSection* HitTestComponents(int x, int y);

    // View state beside m_cView: pan anchor (pixels) and panning flag.
    int m_iPanAnchorX = 0, m_iPanAnchorY = 0;
    int m_bPanning = 0;
    // The world extent of the last fit and the drawing box the view was last laid out for.
    double m_dFitWidth = 0, m_dFitHeight = 0;
    RECT m_rcViewBox{};
    // What the last fit was made for: the active components' extent, and the components apart from the
    // places of the conductors (which are active, their outer radii, the conduit's centre).
    std::vector<double> m_vdFitExtent, m_vdFitSection;

private:
    std::unique_ptr<CAnalysisEngine> m_pFeaAnalysis;  // forwards to m_pFea
    // The values the edits show, by edit id, with the text each was shown as.
    struct ShownValue {
        CString text;
        double value;
    };
    std::map<int, ShownValue> m_mShownValues;
    // The value (SI) each edit was last accepted with: what it gives while its text is no number or out of
    // range. In SI, so that a hidden edit's kept text gives the same value after a unit switch.
    std::map<int, double> m_mAcceptedValues;
    // An edit's text read by TakeEditValue's rule.
    bool ReadEditText(int id, const CString& text, double& member, double factor = 1, double offset = 0) const;
    // The refusal text the status line was given, so that it is cleared once it no longer holds.
    CString m_sShownRefusal;
    // The unit system each report's numbers are shown in (reports 1 to 4), and the impedances the table
    // report lists, in SI units, as it was filled.
    int m_iReportUnits[4] = {0, 0, 0, 0};
    std::vector<double> m_vdTableCurrents;
    std::vector<std::complex<double>> m_vzTableImpedances;
    void WriteImpedanceTableCells();
    // Empties the result boxes and the status line, drops the engine's results and shows the drawing and
    // the line plot without them.
    void ClearShownResult();
};

// Report 4's quantity: 0 flux density, 1 field intensity, 2 relative permeability. Kept for the run only.
extern int g_iFieldReportQuantity;

// The engine's callbacks to the study: a status text, and results that changed. Both do nothing
// without an owner or while no main window is open.
void OnFeaStatusMessage(void* owner, const char* text);
void OnFeaStatusWithdrawn(void* owner, const char* text);
void OnFeaResultsChanged(void* owner);
// The engine's few spoken texts, while speech is on.
void OnFeaSpeak(void* owner, const char* text);
