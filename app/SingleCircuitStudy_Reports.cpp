// The four report windows of modes 1 to 3: maximum length against arc voltage, the impedance table and
// plot over the current sweep, and the field profile.
#include "SingleCircuitStudy.h"

#include "MainWindow.h"

#include "common/NumberFormat.h"
#include "common/ProgramSettings.h"
#include "common/ProgramUtilities.h"
#include "fea/ComponentSection.h"
#include "forms/Button.h"
#include "forms/Dialog.h"
#include "forms/Pinax.h"
#include "forms/Plot.h"
#include "forms/TextBox.h"
#include "numerics/Constants.h"

#include <cmath>
#include <mutex>
#include <vector>

// Turns the study's results into the texts, curves and cells of modeless forms. A show method
// hands ShowReport the member that holds the form, the close callback and the fill method; a new
// form is loaded, stored in that member, filled and then shown, an open one only filled again. The
// fill methods find their form through the member, so it must be set before they run. Each fill
// notes its unit system in m_iReportUnits, from which RefreshReportUnits later converts what is on
// display. Closing a form clears its member through the callback, while DropReports clears the
// members and detaches the callbacks itself.
int g_iFieldReportQuantity = 0;

namespace {
// These paths are appended directly to g_sInstallRoot and start without a separator, so the root
// has to end with one.
constexpr const char* kLengthReportForm = "Apps\\Orva\\ORVA_SCA_REP01.qfm";
constexpr const char* kImpedanceTableForm = "Apps\\Orva\\ORVA_SCA_REP02.qfm";
constexpr const char* kImpedancePlotForm = "Apps\\Orva\\ORVA_SCA_REP03.qfm";
constexpr const char* kFieldReportForm = "Apps\\Orva\\ORVA_SCA_REP04.qfm";
// Button indices of the quantity radios, ended by -1, at which the loops over them stop. The
// position in this list, not the button index, is the quantity: button 3 is at position 2 and so
// selects kRows[2].
constexpr int kQuantityButtons[] = {1, 2, 3, -1};

// An index the form does not have is ignored, so a form with fewer text boxes loses that text and
// nothing else. The form itself must not be null.
void SetText(CxDialog* form, int id, const CString& text)
{
    if (id < 0 || id >= form->m_nTextBoxes) return;
    form->m_vTextBoxes[id]->m_sText = text;
    form->m_vTextBoxes[id]->Redraw(0);
}

// Null when the form has no plot; the fill methods then stop after writing their texts.
CxPlot* Plot0(CxDialog* form) { return form->m_nPlots > 0 ? form->m_vPlots[0] : nullptr; }

// The reports' units by unit system, from the main window's factors. Lengths of report 1 in feet or metres.
double LengthFactor(int units) { return mainwin::LengthFactor(units); }
CString LengthUnit(int units) { return CString("(") + mainwin::LengthUnitName(units) + ")"; }
// Milliohms per 100 feet or per 30 metres, from ohms per metre.
double ImpedanceFactor(int units = g_iUnitSystem)
{
    const bool metric = units == 0;
    return 1000 * (metric ? 30 : 100 / mainwin::LengthFactor(units));
}
// Names the length that ImpedanceFactor scales to, so the two must choose by the same test of the
// unit system.
const char* ImpedanceTitle(int units = g_iUnitSystem)
{
    return units == 0 ? "30 meter Circuit Impedance" : "100 foot Circuit Impedance";
}
// Distances of report 4 in inches or millimetres, from metres.
double DistanceFactor(int units) { return mainwin::SmallLengthFactor(units); }
CString DistanceTitle(int units)
{
    return CString("Distance from Center (") + mainwin::SmallLengthUnitName(units) + ")";
}

// A plot's x or y values shown in other units: times the new factor over the old.
void ConvertPlot(CxPlot* plot, bool y, double from, double to)
{
    // Equal factors leave the values untouched, which spares them a needless rounding.
    if (!plot || from == to) return;
    // The lock is taken here and released on return, so RefreshReportUnits calls this without
    // holding it and redraws afterwards.
    std::lock_guard<CCriticalSection> lock(g_csPlotLock);
    for (int c = 0; c < plot->m_nCurves; c++) {
        double* v = y ? plot->m_pY[c] : plot->m_pX[c];
        // Dividing by the old factor brings the value back to its base unit before the new one
        // applies: 32.808 feet / 3.2808 * 1 gives 10 metres. A wrong old factor would distort the
        // curve without any sign of it.
        for (int i = 0; v && i < plot->m_nPoints[c]; i++) v[i] = v[i] / from * to;
    }
}

// Conductors read type first and end with a space; conduits read size first and have no space at
// the end.
CString ConductorText(const CComponentSection* c) { return c->m_sTypeName + " " + c->m_sSizeName + " "; }
CString ConduitText(const CComponentSection* c) { return c->m_sSizeName + " " + c->m_sTypeName; }

// The close callbacks: the main window's controls become the inputs, the configuration is written and
// the report forgotten; the form deletes itself once its window is gone.
void Closed(CSingleCircuitStudy* study, CxDialog* CSingleCircuitStudy::*report)
{
    if (study->m_cHooks.transferControlsToData) study->m_cHooks.transferControlsToData();
    study->WriteConfiguration();
    // From here on the fill methods and RefreshReportUnits pass over this report, and the next
    // request to show it loads a new form.
    study->*report = nullptr;
}
// The untyped pointer is the study that LoadReport stored as the form's user data, so the cast
// must stay in step with that assignment. The same holds for the other callbacks below.
void OnLengthReportClosed(CxDialog*, void* study, int)
{
    Closed(static_cast<CSingleCircuitStudy*>(study), &CSingleCircuitStudy::m_pLengthReport);
}
void OnImpedanceTableClosed(CxDialog*, void* study, int)
{
    Closed(static_cast<CSingleCircuitStudy*>(study), &CSingleCircuitStudy::m_pImpedanceTable);
}
void OnImpedancePlotClosed(CxDialog*, void* study, int)
{
    Closed(static_cast<CSingleCircuitStudy*>(study), &CSingleCircuitStudy::m_pImpedancePlot);
}
void OnFieldReportClosed(CxDialog*, void* study, int)
{
    Closed(static_cast<CSingleCircuitStudy*>(study), &CSingleCircuitStudy::m_pFieldReport);
}
// The fill method reads the newly checked radio itself, so the click needs to pass on nothing but
// the study.
void OnFieldQuantityChanged(CxDialog*, void* study)
{
    static_cast<CSingleCircuitStudy*>(study)->FillFieldProfileReport();
}

// Loads a report form and prepares it; null (and nothing kept) when the form could not be loaded or lacks
// an item its filling binds.
CxDialog* LoadReport(CSingleCircuitStudy* study, const char* path, const char* name, CxCloseCallback onClose,
                     std::vector<CxDialog::RequiredItems> required)
{
    CxDialog* form = new CxDialog;
    form->m_sFormPath = g_sInstallRoot + path;
    // Set before LoadForm, which can then turn down a form that lacks one of these items.
    form->m_vRequiredItems = std::move(required);
    if (!form->LoadForm()) {
        delete form;
        return nullptr;
    }
    // The callbacks cast this back to the study. It is set before the form is shown, so a close or
    // a click finds it in place.
    form->m_pUserData = study;
    form->m_sProgramCode = GetWindowTitle();
    form->m_sCaption = GetWindowTitle(name);
    form->m_iHelpId = 0;
    form->m_pOnClose = onClose;
    for (CxButton* b : form->m_vButtons) b->m_bRedrawAfterClick = 0;
    // Beside the main window: the report's top-left corner at its top-right corner.
    if (study->m_pMainWindow && study->m_pMainWindow->IsWindow()) {
        RECT r;
        study->m_pMainWindow->GetWindowRect(&r);
        form->m_iLeft = r.right;
        form->m_iTop = r.top;
    }
    return form;
}

// The common frame of the plots: linear axes, the x range as the data gives it, divisions 6 by 5.
void SetPlotFrame(CxPlot* plot, int rightAxis, int autoRangeX)
{
    plot->m_bDoubleBuffer = 1;
    plot->m_iXAxis = 1;
    plot->m_iYAxis = 1;
    plot->m_iY2Axis = rightAxis;
    plot->m_bAutoRangeX = autoRangeX;
    plot->m_bAutoRangeY = 1;
    plot->m_nXDivisions = 6;
    plot->m_nYDivisions = 5;
}
}  // namespace

// Fills an open report again, or opens it: loaded, prepared, filled, then shown modeless. Either way the
// report comes to the front, so that the run's result is seen and not left behind the main window.
static void ShowReport(CSingleCircuitStudy* study, CxDialog* CSingleCircuitStudy::*report, const char* path,
                       const char* name, CxCloseCallback onClose, void (CSingleCircuitStudy::*fill)(),
                       std::vector<CxDialog::RequiredItems> required, void (*prepare)(CxDialog*) = nullptr)
{
    // The path, name, callback and prepare step matter only for a new form; an open one keeps its
    // place and its radio choice and just gets the current results.
    if (CxDialog* open = study->*report) {
        (study->*fill)();
        open->SetForegroundWindow();
        return;
    }
    CxDialog* form = LoadReport(study, path, name, onClose, std::move(required));
    if (!form) return;
    // Stored before filling, because each fill method looks the form up in this member and returns
    // at once when it is null.
    study->*report = form;
    // Has to come before the fill: the field report's fill reads which radio is checked, and this
    // step is what checks the initial one.
    if (prepare) prepare(form);
    (study->*fill)();
    // The form may already have been closed when CreateModeless returns. Its callback then has
    // cleared the member and the form deletes itself, so the pointer is used only while the member
    // still holds it.
    if (form->CreateModeless() && study->*report == form) form->SetForegroundWindow();
}

void CSingleCircuitStudy::ShowLengthVsArcVoltageReport()
{
    // The numbers are how many items the fill needs: its highest text box index is 5 + 2 * 3 = 11,
    // hence 12 boxes, and plot 0 needs one plot. A fill that uses a higher index needs a higher
    // number here.
    ShowReport(this, &CSingleCircuitStudy::m_pLengthReport, kLengthReportForm, "Maximum Length versus Arc Voltage",
               OnLengthReportClosed, &CSingleCircuitStudy::FillLengthVsArcVoltageReport,
               {{kKindTextBox, 12}, {kKindPlot, 1}});
}

void CSingleCircuitStudy::ShowImpedanceTableReport()
{
    ShowReport(this, &CSingleCircuitStudy::m_pImpedanceTable, kImpedanceTableForm, "Impedance Table",
               OnImpedanceTableClosed, &CSingleCircuitStudy::FillImpedanceTableReport,
               {{kKindTextBox, 5}, {kKindPinax, 1}});
}

void CSingleCircuitStudy::ShowImpedancePlotReport()
{
    ShowReport(this, &CSingleCircuitStudy::m_pImpedancePlot, kImpedancePlotForm, "Impedance Plot",
               OnImpedancePlotClosed, &CSingleCircuitStudy::FillImpedancePlotReport,
               {{kKindTextBox, 3}, {kKindPlot, 1}});
}

void CSingleCircuitStudy::ShowFieldProfileReport()
{
    // The quantity radios start from the run's choice and refill the report when clicked.
    ShowReport(this, &CSingleCircuitStudy::m_pFieldReport, kFieldReportForm, "Field and Permeability Profile",
               OnFieldReportClosed, &CSingleCircuitStudy::FillFieldProfileReport,
               {{kKindTextBox, 7}, {kKindPlot, 1}, {kKindButton, 4}}, [](CxDialog* form) {
                   // The radio is checked from the stored quantity, so a report opened again
                   // starts with the quantity last shown unless something else has set it since.
                   form->SetRadioGroup(kQuantityButtons, g_iFieldReportQuantity);
                   for (int k = 0; kQuantityButtons[k] >= 0; k++)
                       if (kQuantityButtons[k] < form->m_nButtons)
                           form->m_vButtons[kQuantityButtons[k]]->m_pOnClick = OnFieldQuantityChanged;
               });
}

void CSingleCircuitStudy::FillLengthVsArcVoltageReport()
{
    CxDialog* form = m_pLengthReport;
    if (!form) return;
    // Noted at each fill, since a later change of units converts from this system and not from the
    // one in force at that time.
    m_iReportUnits[0] = g_iUnitSystem;
    const double factor = LengthFactor(g_iUnitSystem);
    const CString unit = LengthUnit(g_iUnitSystem);
    // The boxes 5, 7, 9 and 11 show each fault current as a percentage of the device rating: 500 A
    // at a rating of 100 A reads 500.0%.
    for (int i = 0; i < 4; i++)
        SetText(form, 5 + 2 * i, FormatString("%.1f%%", 100 * m_dLengthCurrents[i] / m_dDeviceRating));
    SetText(form, 3, unit);
    const CComponentSection* phase = PhaseConductor();
    const CComponentSection* conduit = Conduit();
    // The octal escape is the degree sign in Latin-1 and ends after three digits. A hexadecimal
    // escape would take the C that follows as one more digit.
    SetText(form, 1,
            FormatString("%s %s at %.2f \260C", phase->m_sTypeName.GetString(), phase->m_sSizeName.GetString(),
                         phase->m_dTemperature));
    SetText(form, 0,
            FormatString("%s %s at %.2f \260C", conduit->m_sTypeName.GetString(), conduit->m_sSizeName.GetString(),
                         conduit->m_dTemperature));
    SetText(form, 2, FormatString("%.2f Volts", m_dOperatingVoltage));
    CxPlot* plot = Plot0(form);
    if (!plot) return;
    {
        // Held from the frame settings until the last point is written, so that code taking the
        // same lock never meets new counts with old arrays. The redraw comes after its release.
        std::lock_guard<CCriticalSection> lock(g_csPlotLock);
        SetPlotFrame(plot, 0, 0);
        plot->m_sXTitle = "Arc Voltage (Volts)";
        plot->m_sYTitle = "Maximum Allowable Length " + unit;
        const int n = static_cast<int>(m_vdArcVoltages.size());
        plot->m_nCurves = 4;
        for (int i = 0; i < 4; i++) {
            // The shorter of the two lists sets the count, so 50 voltages with 48 lengths draw 48
            // points and neither vector is read past its end.
            plot->m_nPoints[i] = std::min<int>(n, static_cast<int>(m_vdLengths[i].size()));
            plot->m_sCurveName[i] = FormatString("%.2f A", m_dLengthCurrents[i]);
        }
        // The counts must be set before this call, as the arrays are filled up to them. The loop
        // tests both pointers, so a curve without arrays is left out.
        plot->AllocateCurves();
        for (int i = 0; i < 4; i++)
            for (int j = 0; j < plot->m_nPoints[i] && plot->m_pX[i] && plot->m_pY[i]; j++) {
                plot->m_pX[i][j] = m_vdArcVoltages[j];
                plot->m_pY[i][j] = factor * m_vdLengths[i][j];
            }
    }
    plot->Redraw(0);
}

void CSingleCircuitStudy::FillImpedanceTableReport()
{
    CxDialog* form = m_pImpedanceTable;
    if (!form) return;
    SetText(form, 1, ConductorText(PhaseConductor()));
    SetText(form, 0, ConduitText(Conduit()));
    SetText(form, 4, FormatString("%.2f", PhaseConductor()->m_dTemperature));
    SetText(form, 3, FormatString("%.2f", Conduit()->m_dTemperature));
    const size_t n = std::min(m_vdCurrents.size(), m_vzImpedances.size());
    // The table keeps its own copy of the sweep, cut to the shorter list. A change of units can
    // then rewrite the cells from the values listed, even if the study's vectors have changed in
    // the meantime.
    m_vdTableCurrents.assign(m_vdCurrents.begin(), m_vdCurrents.begin() + static_cast<std::ptrdiff_t>(n));
    m_vzTableImpedances.assign(m_vzImpedances.begin(), m_vzImpedances.begin() + static_cast<std::ptrdiff_t>(n));
    WriteImpedanceTableCells();
}

// The impedance table's title and cells from what it lists, in the program's units.
void CSingleCircuitStudy::WriteImpedanceTableCells()
{
    CxDialog* form = m_pImpedanceTable;
    if (!form) return;
    // Noted here and not in the fill method, because RefreshReportUnits calls this method
    // directly.
    m_iReportUnits[1] = g_iUnitSystem;
    const double factor = ImpedanceFactor();
    SetText(form, 2, ImpedanceTitle());
    if (form->m_nPinaxes < 1) return;
    CxPinax* table = form->m_vPinaxes[0];
    const int n = static_cast<int>(m_vdTableCurrents.size());
    table->SetSize(n, 5);
    // The columns' titles and units go with the copy and the printed listing as well. The unit under the
    // title, so that the headings read in the narrower columns of a table made smaller beside others.
    const char* headers[5] = {"Current\r\n(A)", "|Z|\r\n(mOhm)", "Angle\r\n(deg)", "R\r\n(mOhm)", "X\r\n(mOhm)"};
    for (int c = 0; c < 5; c++) table->m_vColumnHeader[c] = headers[c];
    table->m_bFitRows = 1;
    table->m_sTitle = "Impedance";
    for (int i = 0; i < n; i++) {
        const std::complex<double> z = m_vzTableImpedances[i];
        // For (3 + 4j) * 0.0001 ohm per metre in metric units the row shows |Z| 15.000, angle
        // 53.130, R 9.000 and X 12.000. The angle takes no unit factor, only the change from
        // radians to degrees, and atan2 keeps it defined when the resistance is zero.
        const CString cells[5] = {FormatString("%.1f", m_vdTableCurrents[i]),
                                  FormatString("%.3f", factor * std::abs(z)),
                                  FormatString("%.3f", std::atan2(z.imag(), z.real()) * 57.29577951308232),
                                  FormatString("%.3f", factor * z.real()), FormatString("%.3f", factor * z.imag())};
        // The cells lie row by row, five to a row: column 3 of row 2 is cell 3 + 2 * 5 = 13. The 5
        // has to match the column count given to SetSize.
        for (int c = 0; c < 5; c++) table->m_vCell[c + i * 5] = cells[c];
    }
    table->UpdateScrollBars();
    table->Redraw(0);
}

void CSingleCircuitStudy::FillImpedancePlotReport()
{
    CxDialog* form = m_pImpedancePlot;
    if (!form) return;
    m_iReportUnits[2] = g_iUnitSystem;
    const double factor = ImpedanceFactor();
    SetText(form, 0, ImpedanceTitle());
    SetText(form, 2, ConductorText(PhaseConductor()));
    SetText(form, 1, ConduitText(Conduit()));
    CxPlot* plot = Plot0(form);
    if (!plot) return;
    {
        std::lock_guard<CCriticalSection> lock(g_csPlotLock);
        // Unlike the other two plots, this one asks for the right-hand axis.
        SetPlotFrame(plot, 1, 0);
        const int n = static_cast<int>(std::min(m_vdCurrents.size(), m_vzImpedances.size()));
        plot->m_nCurves = 2;
        plot->m_nPoints[0] = plot->m_nPoints[1] = n;
        plot->m_sCurveName[0] = "Resistance";
        plot->m_sCurveName[1] = "Reactance";
        plot->AllocateCurves();
        for (int k = 0; k < 2; k++)
            for (int i = 0; i < n && plot->m_pX[k] && plot->m_pY[k]; i++) {
                plot->m_pX[k][i] = m_vdCurrents[i];
                // Both curves run over the same currents; curve 0 takes the real part, curve 1 the
                // imaginary part, in the units named by the title.
                plot->m_pY[k][i] = factor * (k == 0 ? m_vzImpedances[i].real() : m_vzImpedances[i].imag());
            }
    }
    plot->Redraw(0);
}

void CSingleCircuitStudy::FillFieldProfileReport()
{
    CxDialog* form = m_pFieldReport;
    if (!form) return;
    SetText(form, 2, ConductorText(PhaseConductor()));
    SetText(form, 1, ConduitText(Conduit()));
    // The current that the profile was computed with: the fault current, not rating x multiplier.
    SetText(form, 3,
            FormatString("%.2f Amperes RMS - the instantaneous field at its peak, %.2f A", m_dProfileCurrent,
                         kRmsToPeak * m_dProfileCurrent));
    // Takes the quantity from the radios on every fill, so a click and a new run go the same way.
    // If none is checked, the earlier choice stands.
    for (int k = 0; kQuantityButtons[k] >= 0; k++)
        if (kQuantityButtons[k] < form->m_nButtons && form->m_vButtons[kQuantityButtons[k]]->m_iCheck)
            g_iFieldReportQuantity = k;
    struct Row {
        const char* title;
        const char* line1;
        const char* line2;
        int data;  // set of m_vdProfile
        double scale;
    };
    // The order must follow kQuantityButtons, since the radio's position picks the row. The scale
    // turns A/m into kA/m for the field intensity, 2500 becoming 2.5, and leaves the other two as
    // they are.
    static const Row kRows[3] = {
        {"Magnetic Flux Density (Tesla)", "B Field", "(Tesla)", 2, 1},
        {"Magnetic Field Intensity (kA/m)", "H Field", "(kA/m)", 1, 0.001},
        {"Relative Magnetic Permeability", "Relative", "Permeability", 3, 1},
    };
    // A quantity outside 0 to 2 falls back to the first row, so the table is never read out of
    // bounds.
    const Row& row = kRows[g_iFieldReportQuantity >= 0 && g_iFieldReportQuantity < 3 ? g_iFieldReportQuantity : 0];
    SetText(form, 0, row.title);
    SetText(form, 5, row.line1);
    SetText(form, 6, row.line2);
    m_iReportUnits[3] = g_iUnitSystem;
    const double factor = DistanceFactor(g_iUnitSystem);
    CxPlot* plot = Plot0(form);
    if (!plot) return;
    {
        std::lock_guard<CCriticalSection> lock(g_csPlotLock);
        SetPlotFrame(plot, 0, 1);
        plot->m_sXTitle = DistanceTitle(g_iUnitSystem);
        plot->m_sYTitle = row.title;
        const char* names[3] = {"Inside Conductor", "Between Conductor and Conduit", "Inside Conduit"};
        plot->m_nCurves = 3;
        for (int g = 0; g < 3; g++) {
            // Set 0 holds the distances and row.data names the set drawn against them. Each of the
            // three regions is a curve of its own with its own count, so a region without points
            // gives an empty curve.
            plot->m_nPoints[g] = static_cast<int>(std::min(m_vdProfile[0][g].size(), m_vdProfile[row.data][g].size()));
            plot->m_sCurveName[g] = names[g];
        }
        plot->AllocateCurves();
        for (int g = 0; g < 3; g++)
            for (int k = 0; k < plot->m_nPoints[g] && plot->m_pX[g] && plot->m_pY[g]; k++) {
                plot->m_pX[g][k] = factor * m_vdProfile[0][g][k];
                plot->m_pY[g][k] = row.scale * m_vdProfile[row.data][g][k];
            }
    }
    plot->Redraw(0);
}

void CSingleCircuitStudy::RefreshReportUnits()
{
    // The plots are converted from the values they hold, not filled again, so they go on showing
    // the run they were filled from. Closed reports are passed over, as their next fill uses the
    // current units anyway.
    const int to = g_iUnitSystem;
    if (CxDialog* form = m_pLengthReport; form && m_iReportUnits[0] != to) {
        const int from = m_iReportUnits[0];
        m_iReportUnits[0] = to;
        SetText(form, 3, LengthUnit(to));
        if (CxPlot* plot = Plot0(form)) {
            ConvertPlot(plot, true, LengthFactor(from), LengthFactor(to));
            plot->m_sYTitle = CString("Maximum Allowable Length ") + LengthUnit(to);
            plot->Redraw(0);
        }
    }
    // The table is rewritten from its stored ohms per metre, so repeated changes of units add no
    // rounding, and the call notes the new system itself.
    if (m_pImpedanceTable && m_iReportUnits[1] != to) WriteImpedanceTableCells();
    if (CxDialog* form = m_pImpedancePlot; form && m_iReportUnits[2] != to) {
        const int from = m_iReportUnits[2];
        m_iReportUnits[2] = to;
        SetText(form, 0, ImpedanceTitle(to));
        if (CxPlot* plot = Plot0(form)) {
            // From metric to feet the factor goes from 30000 to about 30480, so a plotted 3
            // becomes 3.048. Resistance and reactance are both converted.
            ConvertPlot(plot, true, ImpedanceFactor(from), ImpedanceFactor(to));
            plot->Redraw(0);
        }
    }
    if (CxDialog* form = m_pFieldReport; form && m_iReportUnits[3] != to) {
        const int from = m_iReportUnits[3];
        m_iReportUnits[3] = to;
        if (CxPlot* plot = Plot0(form)) {
            // Only the distances along x depend on the unit system; flux density, field intensity
            // and permeability keep their values.
            ConvertPlot(plot, false, DistanceFactor(from), DistanceFactor(to));
            plot->m_sXTitle = DistanceTitle(to);
            plot->Redraw(0);
        }
    }
}

void CSingleCircuitStudy::ConnectReportHooks()
{
    // The hooks keep a bare pointer to this study, so they may be called only while it exists at
    // the same address.
    m_cHooks.showLengthVsArcVoltageReport = [this] { ShowLengthVsArcVoltageReport(); };
    m_cHooks.showImpedanceTableReport = [this] { ShowImpedanceTableReport(); };
    m_cHooks.showImpedancePlotReport = [this] { ShowImpedancePlotReport(); };
    m_cHooks.showFieldProfileReport = [this] { ShowFieldProfileReport(); };
}

void CSingleCircuitStudy::CloseReports()
{
    // The list holds copies of the pointers, so a close callback that clears a member during the
    // loop does not disturb it. The callbacks stay attached here, unlike in DropReports.
    for (CxDialog* report : {m_pLengthReport, m_pImpedanceTable, m_pImpedancePlot, m_pFieldReport})
        if (report) report->Finish();
}

void CSingleCircuitStudy::DropReports()
{
    // Works on the members' addresses so that it can clear them. Each form loses its callback and
    // user data before Finish, so closing it neither reads the controls nor writes the
    // configuration, and no longer reaches the study.
    for (CxDialog** report : {&m_pLengthReport, &m_pImpedanceTable, &m_pImpedancePlot, &m_pFieldReport}) {
        CxDialog* form = *report;
        *report = nullptr;
        if (!form) continue;
        form->m_pOnClose = nullptr;
        form->m_pUserData = nullptr;
        form->Finish();
    }
}
