// Values of the impedance-versus-frequency plot.
#include "ConductorZPlot.h"

#include "ConductorLib.h"
#include "ConductorSize.h"
#include "ConductorType.h"
#include "LibraryPaths.h"
#include "Material.h"
#include "common/NumberFormat.h"
#include "common/ProgramUtilities.h"
#include "forms/Axes.h"
#include "forms/Button.h"
#include "forms/Dialog.h"
#include "forms/EditBox.h"
#include "forms/Plot.h"
#include "forms/TextBox.h"
#include "numerics/Constants.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

double g_dZPlotStartFrequency = 10.0;
double g_dZPlotEndFrequency = 10000.0;
int g_iZPlotQuantity = 0;
int g_iZPlotAxis = 1;
int g_bZPlotExpanded = 1;
int g_bZPlotCompact = 0;
int g_bZPlotAdjusted = 0;

namespace {

// The library whose flags a size's model reads, switched for one curve and put back on leaving.
class ModelFlags {
public:
    explicit ModelFlags(const CConductorSize& s)
        : m_lib(const_cast<CConductorLib&>(s.Library())),
          m_expanded(m_lib.m_bExpandedModel),
          m_adjusted(m_lib.m_bAdjustedModel)
    {
    }
    ~ModelFlags()
    {
        m_lib.m_bExpandedModel = m_expanded;
        m_lib.m_bAdjustedModel = m_adjusted;
    }
    ModelFlags(const ModelFlags&) = delete;
    ModelFlags& operator=(const ModelFlags&) = delete;
    void Set(int expanded, int adjusted)
    {
        m_lib.m_bExpandedModel = expanded;
        m_lib.m_bAdjustedModel = adjusted;
    }

private:
    CConductorLib& m_lib;
    int m_expanded, m_adjusted;
};

}  // namespace

double CConductorSize::ValueAtFrequency(double f, int quantity) const
{
    if (!(f > 0) || !std::isfinite(f)) return 0;
    const CConductorLib& lib = Library();
    double fRef = lib.m_dRefFrequency;
    switch (quantity) {
    case 0: {
        double r = ComputeImpedanceAtFrequency(f).first;
        if (lib.m_bAdjustedModel) r += m_dRac - ComputeImpedanceAtFrequency(fRef).first;
        return r * 1e6;
    }
    case 1: return ComputeImpedanceAtFrequency(f).second * 1e6 / (2 * kPi * f);
    case 2: {
        double g = ComputeGMRAtFrequency(f);
        if (lib.m_bAdjustedModel) g += m_dGMR - ComputeGMRAtFrequency(fRef);
        return g * 1000;
    }
    default: return 0;
    }
}

double ReadZPlotFrequency(const CString& text) { return ReadLibraryReal(text); }

void ClampZPlotRange(double& start, double& end)
{
    if (!(start >= kZPlotMinFrequency)) start = kZPlotMinFrequency;  // also NaN
    if (start > kZPlotMaxFrequency) start = kZPlotMaxFrequency;
    if (!(end <= kZPlotMaxFrequency)) end = std::isnan(end) ? start : kZPlotMaxFrequency;
    if (end < start) end = start;
}

bool FitZPlotLogRange(double& start, double& end, bool keepStart)
{
    // The same product as the axis scaling's, so that the start found is the decade the axis starts on.
    if (!(start < end * kLogAxisLowestRatio)) return false;
    if (keepStart)
        end = start / kLogAxisLowestRatio;
    else
        start = std::pow(10.0, std::floor(std::log10(end * kLogAxisLowestRatio)));
    return true;
}

CZPlotUnit ChooseZPlotUnit(int quantity, double largest)
{
    if (quantity == 1) return {"Inductance (uH/m)", 1};
    if (quantity == 2) return {"GMR (mm)", 1};
    static const CZPlotUnit kResistance[] = {
        {"Resistance (uOhms/m)", 1}, {"Resistance (mOhms/m)", 1e-3}, {"Resistance (Ohms/m)", 1e-6}};
    for (const CZPlotUnit& u : kResistance)
        if (!(std::fabs(largest) * u.factor >= 10000)) return u;  // NaN: the first
    return kResistance[2];
}

CZPlotSampling SampleZPlotFrequencies(double start, double end, int axis)
{
    CZPlotSampling s;
    ClampZPlotRange(start, end);
    s.f.resize(kZPlotPoints);
    if (axis == 1) {
        s.xTitle = "Frequency (Hz)";
        double h = std::log(end / start) / (kZPlotPoints - 1);
        for (int j = 0; j < kZPlotPoints; ++j) s.f[j] = start * std::exp(j * h);
    } else {
        s.nXDivisions = 5;
        if (end > 9e6)
            s.xTitle = "Frequency (MHz)", s.xScale = 1e-6;
        else if (end > 9000)
            s.xTitle = "Frequency (kHz)", s.xScale = 0.001;
        else
            s.xTitle = "Frequency (Hz)";
        double h = (end - start) / (kZPlotPoints - 1);
        for (int j = 0; j < kZPlotPoints; ++j) s.f[j] = start + j * h;
    }
    s.f.back() = end;  // the last point exactly at the end, whatever the rounding of the steps
    return s;
}

std::vector<CZPlotCurve> ComputeZPlotCurves(const CConductorSize& size, const CZPlotSampling& sampling, int quantity,
                                            bool expanded, bool compact, bool adjusted)
{
    struct Kind {
        bool on;
        const char *name, *label;
        int expanded, adjusted;
    };
    const Kind kinds[3] = {{expanded, "Expanded Cylindrical", "Expanded", 1, 0},
                           {compact, "Compact Cylindrical", "Compact", 0, 0},
                           {adjusted, "Adjusted", "Adjusted", 1, 1}};
    std::vector<CZPlotCurve> curves;
    ModelFlags flags(size);
    for (const Kind& k : kinds) {
        if (!k.on) continue;
        flags.Set(k.expanded, k.adjusted);
        CZPlotCurve c;
        c.name = k.name;
        c.label = k.label;
        for (double f : sampling.f) {
            c.x.push_back(f * sampling.xScale);
            c.y.push_back(size.ValueAtFrequency(f, quantity));
        }
        curves.push_back(std::move(c));
    }
    return curves;
}

// ------------------------------------------------------------------------------------------- the form

namespace {

const int kQuantityButtons[] = {0, 1, 2, -1};
const int kAxisButtons[] = {3, 4, -1};
const int kLabelBoxes[] = {1, 3, 5, -1};
constexpr int kExpandedButton = 6, kCompactButton = 7, kAdjustedButton = 5;

int CheckedPosition(CxDialog* form, const int* ids)
{
    for (int k = 0; ids[k] >= 0; ++k)
        if (ids[k] < form->m_nButtons && form->m_vButtons[ids[k]]->m_iCheck) return k;
    return -1;
}

int Check(CxDialog* form, int id) { return id < form->m_nButtons ? form->m_vButtons[id]->m_iCheck : 0; }

CString EditText(CxDialog* form, int id)
{
    if (id >= form->m_nEditBoxes) return CString();
    CxEditBox* e = form->m_vEditBoxes[id];
    return e->m_hWnd ? e->GetWindowText() : e->m_sText;
}

// The frequencies the two edits were accepted with: as the form opened, as the user left an edit that
// held a number, as the form rewrote one. An edit whose text is no number gives its accepted frequency,
// never a number typed on the way to that text.
double s_dAcceptedEnds[2] = {0, 0};

void OnZPlotEditLeft(CxDialog* form, void*)
{
    for (int id = 0; id < 2 && id < form->m_nEditBoxes; ++id) ParseTypedNumber(EditText(form, id), s_dAcceptedEnds[id]);
}

// A frequency typed: taken when it is wholly a number; else the edit is marked (until corrected), the
// frequency is its accepted one and why gathers its name and text. False when it is no number.
bool TakeTypedFrequency(CxDialog* form, int id, const char* name, double& frequency, CString& why)
{
    if (id >= form->m_nEditBoxes) return true;
    CxEditBox* e = form->m_vEditBoxes[id];
    const CString text = EditText(form, id);
    double v;
    const bool taken = ParseTypedNumber(text, v);
    frequency = taken ? v : s_dAcceptedEnds[id];
    if (!taken) {
        const CString typed = e->m_hWnd ? e->GetTypedText() : e->m_sText;
        why +=
            (why.IsEmpty() ? "" : "; ") + FormatString("%s: %s is not a number", name, QuoteTyped(typed).GetString());
    }
    if ((e->m_bHighlight != 0) != !taken) {
        e->m_bHighlight = taken ? 0 : 1;
        e->Redraw(0);
    }
    return taken;
}

// A frequency within the plot's limits, as the range takes it.
double Limited(double f) { return std::clamp(f, kZPlotMinFrequency, kZPlotMaxFrequency); }

void OnZPlotOptionChanged(CxDialog* form, void* userData)
{
    static bool rewriting = false;  // an edit shown anew raises this callback again
    if (rewriting) return;
    CString refused;
    const double before[2] = {g_dZPlotStartFrequency, g_dZPlotEndFrequency};
    const bool numbers[2] = {TakeTypedFrequency(form, 0, "Start frequency", g_dZPlotStartFrequency, refused),
                             TakeTypedFrequency(form, 1, "End frequency", g_dZPlotEndFrequency, refused)};
    const double typed[2] = {g_dZPlotStartFrequency, g_dZPlotEndFrequency};
    // A group without a checked button keeps its option: -1 is no axis and no quantity.
    if (int axis = CheckedPosition(form, kAxisButtons); axis >= 0) g_iZPlotAxis = axis;
    if (int quantity = CheckedPosition(form, kQuantityButtons); quantity >= 0) g_iZPlotQuantity = quantity;
    g_bZPlotExpanded = Check(form, kExpandedButton);
    g_bZPlotCompact = Check(form, kCompactButton);
    g_bZPlotAdjusted = Check(form, kAdjustedButton);
    ClampZPlotRange(g_dZPlotStartFrequency, g_dZPlotEndFrequency);
    // A range wider than the logarithmic axis shows gives way at the end the user did not just type: the
    // start (or, while the start is typed, the end), so the edit being typed keeps its text.
    bool fitted[2] = {false, false};
    if (g_iZPlotAxis == 1) {
        const bool startTyped = Limited(typed[0]) != before[0] && Limited(typed[1]) == before[1];
        const double wide[2] = {g_dZPlotStartFrequency, g_dZPlotEndFrequency};
        if (FitZPlotLogRange(g_dZPlotStartFrequency, g_dZPlotEndFrequency, startTyped)) {
            fitted[0] = g_dZPlotStartFrequency != wide[0];
            fitted[1] = g_dZPlotEndFrequency != wide[1];
        }
    }
    // A frequency above the models' limit is cut to it, and a range fitted to the axis: the edit then
    // shows the frequency plotted, not the one typed. (No other case is rewritten: a start or end on its
    // way to a valid value would be, and a text that is no number stays for the user to correct.)
    const double used[2] = {g_dZPlotStartFrequency, g_dZPlotEndFrequency};
    for (int id = 0; id < 2 && id < form->m_nEditBoxes; ++id)
        if (numbers[id] && (typed[id] > kZPlotMaxFrequency || fitted[id])) {
            // Short enough for the edit: "1000000000.0" would not show whole.
            const CString text = FormatString("%g", used[id]);
            CxEditBox* e = form->m_vEditBoxes[id];
            rewriting = true;
            e->m_sText = text;
            if (e->m_hWnd) e->SetWindowText(text);
            rewriting = false;
            s_dAcceptedEnds[id] = used[id];
        }
    static_cast<CConductorSize*>(userData)->DrawImpedancePlot(form);
    // With a text that is no number the curves are those of its accepted frequency; the title says why.
    if (!refused.IsEmpty() && form->m_nPlots > 0) {
        {
            std::lock_guard<CCriticalSection> lock(g_csPlotLock);
            form->m_vPlots[0]->m_sTitle = refused;
        }
        form->m_vPlots[0]->Redraw(0);
    }
}

}  // namespace

void CConductorSize::ShowImpedancePlot()
{
    CxDialog form;
    form.m_sFormPath = g_sInstallRoot + librarypaths::kLibraryFolder + "Conductor_ZPlot.qfm";
    form.m_sHelpTopic.Empty();
    form.m_iHelpId = 0;
    form.m_sCaption = GetWindowTitle("Impedance versus Frequency");
    form.m_sProgramCode = GetWindowTitle();
    form.m_vRequiredItems = {{kKindButton, 8}, {kKindEditBox, 2}, {kKindPlot, 1}, {kKindTextBox, 6}};
    if (!form.LoadForm()) return;
    form.m_pUserData = this;
    for (CxButton* b : form.m_vButtons) b->m_bRedrawAfterClick = 0;
    const std::pair<int, int> checks[] = {
        {kExpandedButton, g_bZPlotExpanded}, {kCompactButton, g_bZPlotCompact}, {kAdjustedButton, g_bZPlotAdjusted}};
    for (auto [id, on] : checks)
        if (id < form.m_nButtons) {
            form.m_vButtons[id]->m_pOnClick = OnZPlotOptionChanged;
            form.m_vButtons[id]->m_iCheck = on ? 1 : 0;
        }
    form.SetRadioGroup(kAxisButtons, g_iZPlotAxis);
    form.SetRadioGroup(kQuantityButtons, g_iZPlotQuantity);
    for (const int* ids : {kAxisButtons, kQuantityButtons})
        for (int k = 0; ids[k] >= 0; ++k)
            if (ids[k] < form.m_nButtons) form.m_vButtons[ids[k]]->m_pOnClick = OnZPlotOptionChanged;
    const double ends[2] = {g_dZPlotStartFrequency, g_dZPlotEndFrequency};
    for (int id = 0; id < 2 && id < form.m_nEditBoxes; ++id) {
        form.m_vEditBoxes[id]->m_sText = FormatString("%.1f", ends[id]);
        form.m_vEditBoxes[id]->m_pOnChange = OnZPlotOptionChanged;
        form.m_vEditBoxes[id]->m_pOnKillFocus = OnZPlotEditLeft;
        s_dAcceptedEnds[id] = ends[id];
    }
    DrawImpedancePlot(&form);
    form.DoModal();
}

void CConductorSize::DrawImpedancePlot(CxDialog* form)
{
    double start = g_dZPlotStartFrequency, end = g_dZPlotEndFrequency;
    ClampZPlotRange(start, end);
    // An end at or below the start leaves one frequency, no range an axis spans: no curves, and the plot
    // says why.
    const bool range = end > start;
    const CZPlotSampling sampling = SampleZPlotFrequencies(start, end, g_iZPlotAxis);
    const std::vector<CZPlotCurve> curves =
        range ? ComputeZPlotCurves(*this, sampling, g_iZPlotQuantity, g_bZPlotExpanded != 0, g_bZPlotCompact != 0,
                                   g_bZPlotAdjusted != 0)
              : std::vector<CZPlotCurve>();
    for (int k = 0; kLabelBoxes[k] >= 0; ++k) {
        if (kLabelBoxes[k] >= form->m_nTextBoxes) continue;
        CxTextBox* box = form->m_vTextBoxes[kLabelBoxes[k]];
        box->m_sText = k < static_cast<int>(curves.size()) ? curves[static_cast<size_t>(k)].label : CString();
        box->Redraw(0);
    }
    if (form->m_nPlots < 1) return;
    CxPlot* plot = form->m_vPlots[0];
    static const char* const kSuffix[3] = {" Resistance vs Frequency", " Inductance vs Frequency",
                                           " Geometric Mean Radius vs Frequency"};
    const int q = std::clamp(g_iZPlotQuantity, 0, 2);
    double largest = 0;
    for (const CZPlotCurve& c : curves)
        for (double y : c.y)
            if (std::isfinite(y)) largest = std::max(largest, std::fabs(y));
    // The curves, and so the readouts at the cursor, in the unit the axis title names.
    const CZPlotUnit unit = ChooseZPlotUnit(q, largest);
    {
        std::lock_guard<CCriticalSection> lock(g_csPlotLock);
        plot->m_sTitle = m_sName + " - " + (m_pType ? m_pType->m_sName : CString()) + kSuffix[q];
        plot->m_sNoCurvesMessage =
            FormatString("Nothing to plot: the end frequency must be above the start, %g Hz", start);
        plot->m_sYTitle = unit.yTitle;
        plot->m_sXTitle = sampling.xTitle;
        plot->m_nCurves = static_cast<int>(curves.size());
        plot->m_iXAxis = g_iZPlotAxis == 1 ? 2 : 1;
        if (sampling.nXDivisions > 0) plot->m_nXDivisions = sampling.nXDivisions;
        // Tidy steps: the tick labels are round numbers, not the curves' own ends.
        plot->m_bAutoRangeY = 1;
        for (int k = 0; k < plot->m_nCurves; ++k) plot->m_nPoints[k] = kZPlotPoints;
        plot->AllocateCurves();
        for (int k = 0; k < plot->m_nCurves; ++k) {
            const CZPlotCurve& c = curves[static_cast<size_t>(k)];
            plot->m_sCurveName[k] = c.name;
            if (!plot->m_pX[k] || !plot->m_pY[k]) continue;
            std::copy(c.x.begin(), c.x.end(), plot->m_pX[k]);
            std::transform(c.y.begin(), c.y.end(), plot->m_pY[k], [&unit](double y) { return y * unit.factor; });
        }
    }
    plot->Redraw(0);
}
