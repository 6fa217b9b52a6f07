// The finite-element engine of one conduit cross-section: its owner callbacks, its settings with their
// defaults and bounds, its state flags and the components listed for the current run. Its triangles and
// vertices see it as a CFeaElementHost: read-only, changing it only through the operations listed there.
#pragma once

#include "platform/CString.h"

#include "FeaChoices.h"
#include "FeaElementHost.h"
#include "FeaFreeNode.h"
#include "FeaLoop.h"
#include "FeaPath.h"
#include "FeaPathPiece.h"
#include "FeaSettings.h"
#include "mesher/Triangulate.h"
#include "numerics/Matrix.h"
#include "numerics/Spatrix.h"

#include <complex>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

class CComponentSection;
class CMatrixDisplay;
class CMatrixViewer;
class CxDialog;
struct RECT;
class CFeaLoop;
class CFeaTriangle;
class CFeaVertex;
class CMaterial;
class CViewport;
class CxDialog;
class CDC;
struct CFeaMeshIndex;
struct POINT;
struct RECT;

// Status and error texts for the owner; results (or the integration path) changed.
using FeaMessageCallback = void (*)(void* owner, const char* text);
using FeaResultsChangedCallback = void (*)(void* owner);

class CConduitFEA : public CFeaElementHost, public CFeaSettings {
public:
    explicit CConduitFEA(void* owner);
    virtual ~CConduitFEA();
    CConduitFEA(const CConduitFEA&) = delete;
    CConduitFEA& operator=(const CConduitFEA&) = delete;

    // Bounds of the settings that come from outside (configuration file, forms). Outside them the mesh
    // builders divide by zero, run out of memory or produce no usable model.
    static constexpr int kMaxRadialWidths = 16;  // conductor plus insulation layers
    static constexpr int kMaxWallLayers = 50;
    static constexpr int kMinSlices = 3;
    static constexpr int kMaxConductorSlices = 1000;
    static constexpr int kMaxConduitSlices = 2000;
    // The configuration file keeps the tolerance to 1e-6 m; a smaller one would come back as 0.
    static constexpr double kMinVertexTolerance = 1e-6;
    static constexpr double kMaxVertexTolerance = 1e-3;
    static constexpr double kMinGrowthRatio = 1.0;
    static constexpr double kMaxGrowthRatio = 10.0;
    static constexpr double kMinUniverseRadius = 0.001;
    static constexpr double kMaxUniverseRadius = 10.0;
    static constexpr double kMaxPermTolerance = 100.0;
    // The smallest values the configuration file's formats keep ("%.4f" and "%.6f"): a smaller one would
    // be written as 0 and refused at the next start.
    static constexpr double kMinPermTolerance = 1e-6;
    static constexpr double kMinBaseFrequency = 1e-4;
    static constexpr double kMaxBaseFrequency = 1e6;
    // The quantities the magnetic analyses give.
    static bool IsDisplayQuantity(int q)
    {
        return q == kQuantityVectorPotential || q == kQuantityFluxDensity || q == kQuantityFieldIntensity ||
               q == kQuantityCurrentDensity || q == kQuantityPermeability;
    }

    // Owner
    FeaMessageCallback m_pfnMessage = nullptr;
    // A message shown through m_pfnMessage that is no longer true (the line plot's integral once the plot
    // is closed): the owner drops it where it still shows.
    FeaMessageCallback m_pfnWithdrawMessage = nullptr;
    FeaResultsChangedCallback m_pfnResultsChanged = nullptr;
    CMatrixDisplay* m_pMatrixDisplay = nullptr;  // the resistance report; nothing opens it yet
    CMatrixViewer* m_pMatrixViewer = nullptr;
    CxDialog* m_pAlgControlForm = nullptr;
    CxDialog* m_pResultsForm = nullptr;  // the form with the current table; nothing opens it yet
    int* m_piOwnerOption = nullptr;
    void* m_pOwner = nullptr;

    // Timer of the filament-matrix inversion
    int m_bTimerAvailable = 0;
    double m_dTimerMsPerTick = 0;
    int64_t m_nTimerStart = 0;
    int64_t m_nTimerNow = 0;
    int64_t m_nTimerElapsed = 0;

    // State flags
    int m_bResultsValid = 0;
    int m_bFilamentMatrixValid = 0;
    int m_bFieldMapDrawn = 0;
    int m_bShowSteps = 0;
    int m_bFactorValid = 0;
    int m_bRmsDisplay = 0;
    int m_bPlotUnchanged = 1;
    int m_bMarkPathTriangles = 0;

    // Settings and the parameters every solve reads: CFeaSettings (defaults in SetDefaultSettings)

    // Model
    int m_iComputedField = kElectricField;
    int m_iMeshGrey = 128;
    int m_nFreeStates = 0;
    int m_nNewtonIterations = 0;

    // Components of the run, listed by the owner, which owns them.
    std::vector<CComponentSection*> m_vSections;
    std::vector<CComponentSection*> m_vActiveSections;

    // Development windows (MatrixViewer.cpp, ConduitFEA_AlgControl.cpp, MatrixDisplay.cpp). The rectangle
    // is the opener's window: a form opens beside its right edge.
    void ToggleMatrixViewer(const RECT& rect);
    void RefreshMatrixViewer();  // statistics and picture after a run, when the viewer is open
    void ToggleAlgorithmControl(const RECT& rect, int* ownerOption);
    void UpdateAlgorithmControlForm();
    // What the last model build meshed, for the algorithm-control form: the wall's layers and slices (which
    // the skin depth may raise above the settings) and the triangles; empty before a build.
    CString m_sMeshSummary;
    void ShowMeshSummary();
    // The form's values into the settings: 0 while it is closed or being set up. A typed value that is no
    // number, or lies outside the bounds the configuration file also keeps to, leaves the setting as it
    // was: it is reported, its edit marked until corrected, and m_sAlgControlRefusal names it (a run then
    // stops before it computes).
    int ReadAlgorithmControlForm();
    CString m_sAlgControlRefusal;  // of the last read; empty when every typed value was taken
    void ShowResistanceMatrix();
    void UpdateCurrentTable();
    CString m_sMatrixSubtitle;
    void CloseWindows();

    void SetDefaultSettings();
    // The settings and solve parameters of another engine, whole: a sweep's worker solves the same model
    // as the owner's engine.
    void CopySettingsFrom(const CConduitFEA& other);
    // Forgets the components and the results; the components themselves belong to the owner.
    void Reset();
    void ApplyAssignedCurrents();

    // Every message of the engine: to the owner's callback, or a message box when none is installed.
    void ShowMessage(const CString& text) const;
    int m_bQuiet = 0;  // set while a warm start is tried: its failure is not the solve's
    void NotifyResultsChanged() const;

    // Mesh of the current model; the engine owns the triangles, vertices and loops.
    std::vector<CFeaTriangle*> m_vTriangles;
    std::vector<CFeaTriangle*> m_vConductingTriangles;
    std::vector<CFeaTriangle*> m_vNonlinearTriangles;
    std::vector<CFeaVertex*> m_vVertices;
    std::vector<CFeaVertex*> m_vNonlinearVertices;
    std::vector<CFeaLoop*> m_vLoops;
    std::vector<CFeaLoop*> m_vMeshLoops;                // loops of the next mesh-generator run (not owned)
    std::vector<CFeaFreeNode> m_vFreeNodes;             // free nodes of the next mesh-generator run
    CFeaLoop* m_pUniverseLoop = nullptr;                // the outer boundary in walking order
    triangulateio m_cMeshIn{}, m_cMeshOut{};            // the mesh generator's records; empty between runs
    static void ClearTriangulateIO(triangulateio& io);  // every pointer and count 0 (frees nothing)
    // Coupling entries of the electric problem (the components' AddCurrentCouplingTerms); the magnetic
    // analyses leave them empty.
    std::vector<CSpatrixEntry> m_vCouplingEntries;
    int m_nConstrainedStates = 0;
    int m_nTotalStates = 0;

    int BuildModel();
    int ValidateGeometry();
    // One mesh-generator run over m_vFreeNodes and m_vMeshLoops. A bore can be meshed from its loops
    // alone; the exterior needs its rings of free nodes.
    int UpdateTriangulationVectors(int bRequireFreeNodes = 1);
    int IdentifyUniverseBoundary();
    int UpdateStateNumbering();
    CFeaTriangle* AddTriangle(const double p1[2], const double p2[2], const double p3[2], CComponentSection* owner,
                              CMaterial* material, int bNonlinear);
    // points is closed: its last point repeats the first.
    CFeaLoop* AddBoundaryLoop(double holeX, double holeY, const FeaPointList& points, CComponentSection* owner,
                              int bNewVertices);
    // A loop a component filled itself: the engine owns it from here.
    CFeaLoop* AdoptLoop(CFeaLoop* loop)
    {
        m_vLoops.push_back(loop);
        return loop;
    }
    // The loops of the next mesh-generator run: a fresh list starting with `first`, then more of them.
    void StartMeshLoops(CFeaLoop* first)
    {
        m_vMeshLoops.clear();
        m_vMeshLoops.push_back(first);
    }
    void AddMeshLoop(CFeaLoop* loop) { m_vMeshLoops.push_back(loop); }
    int AddFreeNode(double x, double y, double h, CComponentSection* owner);
    // AddFreeNode for each node in order, all of one owner: the same list, compared only with the nodes of
    // other owners listed at the start. The number taken.
    int AddFreeNodes(const std::vector<CFeaFreeNode>& nodes);
    CFeaVertex* FindOrAddVertex(CMaterial* material, int bNonlinear, double x, double y);
    CFeaVertex* FindVertex(const double p[2]);
    void ClearMesh();           // deletes the vertices and triangles
    void ClearBoundaryLoops();  // deletes the loops and empties the run's loop list

    // Magnetostatic solution (ConduitFEA_Solve.cpp). The system holds relative reluctivities; the source
    // of a free state is mu0 J area / 3 summed over its triangles.
    CSpatrix m_cMatrixJ;
    std::vector<CSpatrixEntry*> m_vMatrixEntries;  // element entries of the last assembly (AddElementEntry)
    std::vector<double> m_vSource;
    std::vector<double> m_vSolution;
    std::vector<double> m_vResidual;
    std::vector<double> m_vCorrection;
    double m_dMaxFieldH = 0;  // largest |H| and |B| over the corners
    double m_dMaxFieldB = 0;
    double m_dMinPotential = 0;  // smallest and largest A over the free vertices
    double m_dMaxPotential = 0;
    // The triangles around each vertex (by vertex index: from m_vVertexTriangleStart[i] to [i + 1]) and
    // a mark per triangle, work arrays of the fields where regions meet (ComputeFields).
    std::vector<int> m_vVertexTriangleStart, m_vVertexTriangles, m_vTriangleMark;
    static constexpr int kMaxNewtonPasses = 20;
    // Speaks a few status texts; set by the owner while a voice is on.
    FeaMessageCallback m_pfnSpeak = nullptr;
    void Speak(const CString& text) const;
    // Work counters of the solution, for the benchmark: factorisations done and their time.
    int m_nFactorizations = 0;
    double m_dFactorSeconds = 0;

    // Warm starts of the repeated solves of one model: per excitation (the steps of the inductance analysis,
    // the resistance solve), the sources and solutions of its last two converged solves. A saturable solve
    // whose source is a multiple of its excitation's latest one starts Newton from the line through the two
    // solutions at that multiple (a parabola through three took more steps: it overshoots where saturation
    // bends), iterates to kWarmStartTolerance of the tolerance and falls back to the usual start when that
    // does not converge. A model build forgets them.
    struct CWarmStart {
        std::vector<double> source;
        std::vector<double> solution;
        std::vector<double> previousSource;  // the solve before; empty when there was none
        std::vector<double> previousSolution;
    };
    static constexpr int kResistanceExcitation = 1 << 20;
    static constexpr int kOperatingPointExcitation = kResistanceExcitation + 1;
    // Set while the solves take the permeabilities of one state as they stand (the system matrix of that
    // state factored, each wall's profile frozen): each solve is then that state's linear problem.
    int m_bFrozenPermeability = 0;
    // Set while a solve takes each wall's lowest self-consistent profile (the saturated branch where the
    // profile folds) instead of the one continued from unsaturated steel.
    int m_bSaturatedWallBranch = 0;
    // Set by a solve under m_bSaturatedWallBranch whose wall's profile lies apart from the one continued from
    // unsaturated steel (by more than the tolerance); the switch's owner clears it.
    int m_bSolvedOnSaturatedWallBranch = 0;
    static constexpr double kWarmStartTolerance = 0.1;
    int m_iExcitation = -1;  // the excitation of the solve that runs; -1 none
    std::map<int, CWarmStart> m_mWarmStarts;
    int m_nWarmStarts = 0;  // solves that converged from a warm start, for the benchmark and tests
    // Puts a solved model back to a state of its own sweep: these warm starts and this solution, the
    // saturable elements' secant values of it and the system matrix summed afresh from the elements, so
    // that what follows does not depend on what was solved in between (in-place updates round).
    void RestartSweep(const std::map<int, CWarmStart>& warm, const std::vector<double>& solution);

    int SolveAssignedCurrents();
    int PrepareModel();
    int SolveAtPhaseAngle(double angle);
    int SolveFEM(int& first);
    int IterateNonlinear(int& converged);
    // The Newton passes from m_vSolution with the residual test at `tolerance` percent: 1 converged, 0 failed
    // after a message, -1 not converged (the final iterate's residual in percent, no message). With `chord`,
    // the first correction reuses the factors of the system matrix as they stand.
    int RunNewton(double& percent, double tolerance, int chord = 0);
    // The same from m_vSolution with each step cut, by bisection, to where the field's energy along it is
    // near its least, for where the full steps overshoot: slower, and the start it is given is its own.
    int RunDampedNewton(double& percent, double tolerance);
    static constexpr int kMaxDampedNewtonPasses = 100, kMaxStepHalvings = 30;
    int FactorSystemMatrix();
    // x from the factors at hand; 0 after the message when the system is singular (the factors then invalid).
    int SolveWithFactors(const std::vector<double>& rhs, std::vector<double>& x);
    int ComputeFields();
    void ClearMatrixEntries();
    double GetTotalEnergy() const;  // sum of B.H x area: twice the stored energy per metre

    // Inductance matrix from stored energies (ConduitFEA_Inductance.cpp), henries per metre.
    CMatrix m_cMatrixL;
    int RunInductanceAnalysis(double current);
    int RunInductanceAnalysisAlternating(double current);
    int RunInductanceAnalysisPhasors(double scale, const std::complex<double>* v);
    int RunFullAnalysis();
    int ComputeEnergyInductanceMatrix(int showSteps, int& first);
    int ComputeAnalyticInductanceMatrix();
    int ComputeCoaxialInductanceMatrix();
    void ShowExcitationStep(int j, int k);
    void SetCurrentsFromPhasors(double scale, const std::complex<double>* v);

    // Current-density models and the filament impedance matrix (ConduitFEA_CurrentDensity.cpp).
    std::vector<CFeaTriangle*> m_vFilaments;
    std::vector<int> m_vFilamentEnds;
    CCMatrix m_cFilamentMatrix;  // Z, then its inverse Y
    CCMatrix m_cCompactMatrix;   // Yc, then its inverse Zc
    double m_dMaxCurrentDensity = 0;
    // Set while a solve at a phase angle runs: the filaments then divide the components' phasor currents
    // and take their values at that angle, so that currents out of phase keep their relations.
    int m_bFilamentPhasors = 0;
    double m_dFilamentPhaseAngle = 0;
    // The filament matrix of a mesh too fine for the machine is refused before it is made: the memory of
    // the matrix and its inverse, which the inversion holds together, is bounded by FilamentMemoryBound
    // (the smaller of m_dFilamentMemoryLimit, a quarter of the physical memory set at construction, 0
    // bounding nothing, and the address space the process's own limit leaves it), and the time of the
    // inversion, about n³ complex multiply-adds for n filaments at the rate measured on the development
    // machine (bench_dense), by kFilamentTimeLimit.
    static constexpr double kFilamentTimeLimit = 60;         // seconds
    static constexpr double kFilamentInversionRate = 4.5e8;  // complex multiply-adds per second
    struct CFilamentMatrixCost {
        double bytes;
        double seconds;
    };
    static CFilamentMatrixCost FilamentMatrixCost(int filaments);
    double FilamentMemoryBound() const;            // bytes, at the time of asking
    int MaxFilaments() const;                      // the most filaments within both bounds
    CString FilamentRefusal(int filaments) const;  // the message that refuses a mesh of more
    int PrepareCurrentDensityDistributionModel();
    // 1, or 0 after a message: among them the refusal of more filaments than MaxFilaments, with the
    // matrices then freed and nothing large allocated, and of matrices whose allocation failed.
    int ComputeFilamentImpedanceMatrix();
    int BuildFilamentMatrices(int filaments);  // its steps from Z on, within the bounds; may throw bad_alloc
    int ApplyCurrentDensityDistributionModel();
    int ComputeFilamentCurrents();

    // Resistance matrix with earth return (ConduitFEA_Resistance.cpp), ohms per metre.
    CMatrix m_cMatrixR;
    int ComputeResistanceMatrix(double current);
    int ComputeResistanceMatrixPhasors(double scale, const std::complex<double>* v);
    int BuildResistanceMatrix();
    // Carson's earth-return resistance between a conductor and the image of another at distance s
    // (metres) and angle theta from the vertical, ohms per metre.
    static double EarthReturnResistance(double s, double theta, double frequency, double resistivity);

    // Field display (ConduitFEA_Field.cpp). The range of a quantity in SI units: 1, or 0 (outputs left as
    // they are) for one without a range. The title, axis label, unit and display scale of the displayed
    // quantity: 1, or 0 with "Display Option Unavailable" (or its RMS form) and a scale of 1.
    int GetQuantityRange(double& minimum, double& maximum) const;
    int GetQuantityLabels(CString& title, CString& label, CString& unit, double& scale) const;
    // The displayed quantity at p in SI units, as m_iLinePlotComponent asks: 0 the value or magnitude, 1 the
    // component along d, 2 the component across it; 0 where no triangle holds p. The search starts at the
    // triangle found last, which counts only while it is still the mesh's triangle at that position.
    double EvaluateFieldAtPoint(const double p[2], const double d[2]);
    // The value or magnitude of any quantity at p, whatever the display shows; 0 where no triangle holds p.
    double EvaluateFieldMagnitude(const double p[2], int quantity);
    // Shows the quantity at its peak values (not RMS).
    void ShowPeakQuantity(int quantity);
    // The triangle that holds p, by the search above; null for none.
    const CFeaTriangle* FindFieldTriangle(const double p[2]);
    // The colour map of the displayed quantity over the mesh (the conducting triangles for J), blue at the
    // smallest value through green to red at the largest, titled with the quantity's name in the top left
    // corner of the drawing rectangle. Sets m_bFieldMapDrawn when it painted; nothing is painted while
    // the quantity has no range or an empty one.
    void DrawFieldMap(CViewport* view);
    // Colour channels (0 .. m_iColourChannelMax) of a value on the map's scale.
    void GetFieldMapColour(double v, unsigned short rgb[3]) const;
    double m_dColourMinimum = 0;  // the map's range, set by DrawFieldMap
    double m_dColourMiddle = 0;
    double m_dColourMaximum = 0;
    int m_iColourChannelMax = 65000;
    int m_iFieldSearchIndex = 0;
    const CFeaTriangle* m_pFieldSearchTriangle = nullptr;

    // Pieces of the integration path in the triangles it crosses, and the triangles marked for it.
    std::vector<CFeaPathPiece> m_vPathPieces;
    std::vector<CFeaTriangle*> m_vMarkedTriangles;

    // Line integrals and the line plot (ConduitFEA_LinePlot.cpp).
    CFeaPath m_cPath;
    CxDialog* m_pLinePlotForm = nullptr;  // the modeless line plot while it is open
    // The integral of the displayed quantity along the path P1 -> P2 (or the circle around P1 through P2),
    // SI units: the flux per metre crossing it, or the current (charge) enclosed. 0 when the path crosses
    // no triangle or the quantity has no integral.
    int ComputeLineIntegral(const double p1[2], const double p2[2], double& value, CString& name, CString& unit);
    // The integral of m_cPath in the status line while the line plot is open.
    void ReportLineIntegral();
    // Opens the line plot beside the rectangle (the opener's screen rectangle), or closes it.
    void ToggleLinePlot(const RECT& opener);
    // The form's choices into the settings: 0 while the form is closed or initialising.
    int ReadLinePlotForm();
    // The displayed quantity along the path, 1000 points, while the line plot is open.
    void UpdateLinePlot();
    // The path across the listed components' extent; left as it is when none is listed.
    void ResetPath();
    // The line plot's form callbacks.
    static void OnLinePlotSelectionChanged(CxDialog* form, void* engine);
    static void OnLinePlotInterpolationClicked(CxDialog* form, void* engine);
    static void OnLinePlotOptionClicked(CxDialog* form, void* engine);
    static void OnLinePlotClosed(CxDialog* form, void* engine, int bOk);
    static void OnLinePlotCursorMoved(CDC* dc, CxDialog* form, void* engine, double x, const POINT* mouse);
    static void OnLinePlotResetPath(CxDialog* form, void* engine);
    // Set while the last report showed an integral, so that its loss is said once.
    static int s_bIntegralShown;
    // The last integral (or what it needs) the line plot reported, withdrawn when the plot closes.
    CString m_sIntegralMessage;

private:
    friend class CFeaElementHost;
    std::deque<CSpatrixEntry> m_vEntryStore;  // the element entries' storage: stays put while it grows

public:
    // Releases the mesh with the engine and holds the search indexes; kept last so that it goes first.
    struct CMeshStore {
        explicit CMeshStore(CConduitFEA* engine) : m_pEngine(engine) {}
        ~CMeshStore();
        CMeshStore(const CMeshStore&) = delete;
        CMeshStore& operator=(const CMeshStore&) = delete;
        CConduitFEA* m_pEngine;
        CFeaMeshIndex* m_pIndex = nullptr;
    };
    CMeshStore m_cMeshStore{this};
};

inline const CConduitFEA& CFeaElementHost::Engine() const { return static_cast<const CConduitFEA&>(*this); }
