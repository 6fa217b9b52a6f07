// Line integrals along the integration path and the modeless line plot of the displayed quantity.
#include "ConduitFEA.h"

#include "ComponentSection.h"
#include "FeaTriangle.h"

#include "common/NumberFormat.h"
#include "common/ProgramUtilities.h"
#include "forms/Button.h"
#include "forms/Dialog.h"
#include "forms/Plot.h"
#include "forms/TextBox.h"
#include "numerics/Constants.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

// Integrates the solved field along a segment or circle and plots the displayed quantity along the
// same path in a modeless form. ToggleLinePlot opens the form and hands the engine to the static
// callbacks, which update the engine's members and then refresh the integral, the curve or the
// other views as needed. ComputeLineIntegral cuts the path into one piece per crossed stretch of a
// triangle and sums over the pieces, while UpdateLinePlot samples the field at evenly spaced
// points. Both work from the path type and displayed quantity held in the engine, so the form has
// to be read before either runs. The flag defined here is shared by all engines and lets the "not
// available" notice appear once after an integral was shown.
int CConduitFEA::s_bIntegralShown = 0;

namespace {
constexpr const char* kLinePlotForm = "Apps\\Orva\\ORVA_LINE_PLOT.QFM";
// The circle's angular step in UpdateLinePlot is written out for 999 intervals, so a change here
// needs a new step there.
constexpr int kPoints = 1000;

// Radio groups of the form (ids, -1 ended) and the quantities the first one stands for.
constexpr int kQuantityButtons[] = {0, 1, 2, 3, 4, -1};
// Must keep the order of kQuantityButtons, because a button's position in its group is the index
// into this table.
constexpr int kQuantities[] = {kQuantityVectorPotential, kQuantityFluxDensity, kQuantityFieldIntensity,
                               kQuantityCurrentDensity, kQuantityPermeability};
// The position in this group is stored directly as m_iPathType: 0 is the segment, 1 the circle.
constexpr int kPathTypeButtons[] = {6, 7, -1};
constexpr int kComponentButtons[] = {9, 10, 11, -1};
constexpr int kKeepRangeButtons[] = {12, 13, -1};
constexpr int kResetButton = 8, kInterpolationBox = 14, kMarkBox = 15;

// Returns -1 for a quantity without a button, such as the electric ones, so that no button stands
// for it.
int QuantityPosition(int quantity)
{
    for (int i = 0; i < 5; i++)
        if (kQuantities[i] == quantity) return i;
    return -1;
}

// The position of the checked button of a group, -1 when none is.
int CheckedPosition(const CxDialog& form, const int* ids)
{
    // Ids beyond the form's button count are passed over, so a form with fewer buttons does not
    // cause an access out of range.
    for (int k = 0; ids[k] >= 0; k++)
        if (ids[k] < form.m_nButtons && form.m_vButtons[ids[k]]->m_iCheck) return k;
    return -1;
}

int IsChecked(const CxDialog& form, int id) { return id < form.m_nButtons && form.m_vButtons[id]->m_iCheck ? 1 : 0; }

void SetCheck(CxDialog& form, int id, int check)
{
    if (id >= form.m_nButtons) return;
    form.m_vButtons[id]->m_iCheck = check ? 1 : 0;
    form.m_vButtons[id]->Redraw(0);
}

void SetClick(CxDialog& form, const int* ids, CxNotifyCallback callback)
{
    for (int k = 0; ids[k] >= 0; k++)
        if (ids[k] < form.m_nButtons) form.m_vButtons[ids[k]]->m_pOnClick = callback;
}

// Σ N_k(p) v_k of a corner field held as 3 x-components, then 3 y-components.
void CornerFieldAt(const CFeaTriangle& t, const double corner[6], const double p[2], double out[2])
{
    out[0] = t.Interpolate(corner, p);
    out[1] = t.Interpolate(corner + 3, p);
}
}  // namespace

// Returns 1 with value, name and unit set. A return of 0 has two meanings that ReportLineIntegral
// tells apart by the name: if it is filled, the quantity has an integral but not on this kind of
// path; if it is empty, there is nothing to integrate.
int CConduitFEA::ComputeLineIntegral(const double p1[2], const double p2[2], double& value, CString& name,
                                     CString& unit)
{
    value = 0;
    name.Empty();
    unit.Empty();
    m_vPathPieces.clear();
    // The list is the record of which triangles to unmark, so the marks are reset before it is
    // cleared.
    for (CFeaTriangle* t : m_vMarkedTriangles) t->m_iMark = 0;
    m_vMarkedTriangles.clear();
    // The intersection calls refill m_vPathPieces. A path type other than 0 or 1 leaves it empty
    // and ends in the return below.
    for (CFeaTriangle* t : m_vTriangles) {
        if (m_iPathType == 0)
            t->IntersectSegment(p1, p2);
        else if (m_iPathType == 1)
            t->IntersectCircle(p1, p2);
    }
    if (m_vPathPieces.empty()) return 0;

    // The change of the potential along the pieces: Σ (Δx b_k + Δy c_k) u_k. A triangle whose corner the
    // path clips by less than the tolerance adds no piece; the short gap it leaves between two pieces is
    // bridged in the triangle that holds it, so that the sum still telescopes to u(P2) - u(P1).
    const auto change = [](const CFeaTriangle& t, double x0, double y0, double x1, double y1) {
        // The potential is linear within a triangle, so its gradient times the step gives the
        // exact change along a piece, without evaluating the end points.
        double sum = 0;
        for (int k = 0; k < 3; k++) sum += ((x1 - x0) * t.m_dB[k] + (y1 - y0) * t.m_dC[k]) * t.CornerSolution(k);
        return sum;
    };
    const auto potentialChange = [&] {
        double sum = 0;
        std::vector<std::pair<double, const CFeaPathPiece*>> order;
        for (const CFeaPathPiece& piece : m_vPathPieces) {
            sum += change(*piece.m_pTriangle, piece.m_dX0, piece.m_dY0, piece.m_dX1, piece.m_dY1);
            // Pieces arrive in triangle order, but gaps can only be found between neighbours on
            // the path. The sort key is therefore the distance of the piece's start from P1 on a
            // segment, and its angle about the centre P1 on a circle.
            const double position = m_iPathType == 0 ? std::hypot(piece.m_dX0 - p1[0], piece.m_dY0 - p1[1])
                                                     : std::atan2(piece.m_dY0 - p1[1], piece.m_dX0 - p1[0]);
            order.push_back({position, &piece});
        }
        std::sort(order.begin(), order.end());
        const double bridge = m_dVertexTolerance;
        for (size_t i = 0; i < order.size(); i++) {
            // The last piece of a segment has no successor. On a circle the modulo below pairs the
            // last piece with the first, so a gap where the angle jumps from pi to -pi is bridged
            // too.
            if (m_iPathType == 0 && i + 1 == order.size()) break;
            const CFeaPathPiece& a = *order[i].second;
            const CFeaPathPiece& b = *order[(i + 1) % order.size()].second;
            const double gap = std::hypot(b.m_dX0 - a.m_dX1, b.m_dY0 - a.m_dY1);
            // Pieces that meet exactly need no bridge, and a gap wider than the tolerance is not a
            // clipped corner, so it adds nothing.
            if (gap <= 0 || gap > bridge) continue;
            const double m[2] = {0.5 * (a.m_dX1 + b.m_dX0), 0.5 * (a.m_dY1 + b.m_dY0)};
            // If no triangle contains the gap's midpoint, the linear potential of the preceding
            // piece's triangle is extended across the gap.
            const CFeaTriangle* holder = a.m_pTriangle;
            for (const CFeaTriangle* t : m_vTriangles)
                if (t->ContainsPoint(m, 0)) {
                    holder = t;
                    break;
                }
            sum += change(*holder, a.m_dX1, a.m_dY1, b.m_dX0, b.m_dY0);
        }
        return sum;
    };
    // Σ F(M) · (Δx, Δy) over the pieces, or its rotation F2 Δx - F1 Δy (a flux through the path), with F
    // interpolated from the corner field at the piece's midpoint M.
    const auto cornerFieldSum = [&](const double* (*field)(const CFeaTriangle&), bool across) {
        // The midpoint value times the step is exact for a field that varies linearly along a
        // straight piece. For a step of (2, 0) and a field of (1, 3), the sum along the path gains
        // 2 and the sum across it gains 6. The field selector is a plain function pointer, so the
        // lambdas passed in cannot capture anything.
        double sum = 0;
        for (const CFeaPathPiece& piece : m_vPathPieces) {
            const CFeaTriangle& t = *piece.m_pTriangle;
            const double dx = piece.m_dX1 - piece.m_dX0, dy = piece.m_dY1 - piece.m_dY0;
            const double m[2] = {0.5 * (piece.m_dX0 + piece.m_dX1), 0.5 * (piece.m_dY0 + piece.m_dY1)};
            double f[2];
            CornerFieldAt(t, field(t), m, f);
            sum += across ? f[1] * dx - f[0] * dy : f[0] * dx + f[1] * dy;
        }
        return sum;
    };

    const int q = m_iDisplayQuantity;
    if (m_iComputedField == kMagneticField) {
        // Both quantities lead to the same integral: the difference in vector potential between
        // two points is the flux per metre passing between them.
        if (q == kQuantityVectorPotential || q == kQuantityFluxDensity) {
            name = "Magnetic Flux";
            unit = "Wb/m";
            value = potentialChange();
        } else if (q == kQuantityFieldIntensity) {
            // The name is set before the path type is checked, so that a refusal still tells the
            // caller which integral was asked for.
            name = "Enclosed Current";
            unit = "A";
            // The circulation of H is a current only round a path that closes: a segment encloses none.
            if (m_iPathType != 1) return 0;
            // Every solve drives the components at the peak of their RMS currents.
            name += " at the peak of the RMS current";
            value = cornerFieldSum([](const CFeaTriangle& t) -> const double* { return t.m_dCornerH; }, false);
        } else {
            return 0;
        }
    } else if (m_iComputedField == kElectricField) {
        if (q == kQuantityScalarPotential || q == kQuantityElectricField) {
            name = "Voltage";
            unit = "V";
            value = potentialChange();
        } else if (q == kQuantityElectricFlux) {
            name = "Enclosed Charge";
            unit = "C/m";
            value = cornerFieldSum([](const CFeaTriangle& t) -> const double* { return t.m_dCornerD; }, true);
        } else {
            return 0;
        }
    } else {
        return 0;
    }
    return 1;
}

// Does nothing without the form, so solver steps can call it unconditionally. The text is kept in
// m_sIntegralMessage because OnLinePlotClosed needs it to withdraw exactly this message.
void CConduitFEA::ReportLineIntegral()
{
    if (!m_pLinePlotForm) return;
    const double p1[2] = {m_cPath.m_dX1, m_cPath.m_dY1}, p2[2] = {m_cPath.m_dX2, m_cPath.m_dY2};
    double value;
    CString name, unit;
    if (ComputeLineIntegral(p1, p2, value, name, unit)) {
        m_sIntegralMessage = name + ": " + FormatSIPrefixed(value) + unit;
        ShowMessage(m_sIntegralMessage);
        s_bIntegralShown = 1;
    } else if (!name.IsEmpty()) {
        // An integral the path's kind does not allow: the user is told what it needs.
        m_sIntegralMessage = name + " needs a closed path: choose Circle";
        ShowMessage(m_sIntegralMessage);
        s_bIntegralShown = 1;
    } else if (s_bIntegralShown) {
        // Clearing the flag first means that further calls without an integral stay silent until
        // one has been shown again.
        s_bIntegralShown = 0;
        m_sIntegralMessage.Empty();
        ShowMessage("Line Integral of Selected Quantity Not Available...");
    }
}

void CConduitFEA::ToggleLinePlot(const RECT& opener)
{
    if (m_pLinePlotForm) {
        // The form pointer is not reset here; OnLinePlotClosed does that.
        m_pLinePlotForm->Finish();
        ShowMessage("Plot Window Closed");
        return;
    }
    CxDialog* form = new CxDialog;
    form->m_sFormPath = g_sInstallRoot + kLinePlotForm;
    if (!form->LoadForm()) {
        delete form;
        return;
    }
    // The callbacks receive this pointer as their void* engine argument and cast it back to
    // CConduitFEA.
    form->m_pUserData = this;
    form->m_sProgramCode = GetWindowTitle();
    form->m_sCaption = GetWindowTitle("Line Plot");
    form->m_iHelpId = 0;
    form->m_pOnClose = OnLinePlotClosed;
    form->m_iLeft = opener.right;
    form->m_iTop = opener.top;
    for (CxButton* b : form->m_vButtons) b->m_bRedrawAfterClick = 0;
    // The buttons have to start from the engine's state, because ReadLinePlotForm later copies
    // every group back, not just the one clicked.
    form->SetRadioGroup(kQuantityButtons, QuantityPosition(m_iDisplayQuantity));
    form->SetRadioGroup(kPathTypeButtons, m_iPathType);
    form->SetRadioGroup(kComponentButtons, m_iLinePlotComponent);
    form->SetRadioGroup(kKeepRangeButtons, m_bKeepPlotRange);
    for (const int* group : {kQuantityButtons, kPathTypeButtons, kComponentButtons, kKeepRangeButtons})
        SetClick(*form, group, OnLinePlotSelectionChanged);
    if (kResetButton < form->m_nButtons) form->m_vButtons[kResetButton]->m_pOnClick = OnLinePlotResetPath;
    SetCheck(*form, kInterpolationBox, m_bInterpolation);
    if (kInterpolationBox < form->m_nButtons)
        form->m_vButtons[kInterpolationBox]->m_pOnClick = OnLinePlotInterpolationClicked;
    SetCheck(*form, kMarkBox, m_bMarkPathTriangles);
    if (kMarkBox < form->m_nButtons) form->m_vButtons[kMarkBox]->m_pOnClick = OnLinePlotOptionClicked;
    if (form->m_nPlots > 0) form->m_vPlots[0]->m_pOnCursor = OnLinePlotCursorMoved;
    // Set before UpdateLinePlot, which returns at once without it; the curve is thus filled before
    // the window is created.
    m_pLinePlotForm = form;
    UpdateLinePlot();
    form->CreateModeless();
}

int CConduitFEA::ReadLinePlotForm()
{
    CxDialog* form = m_pLinePlotForm;
    // While the form is still initializing its buttons are not read, so they cannot overwrite the
    // engine's settings.
    if (!form || form->m_bInitializing) return 0;
    const int position = CheckedPosition(*form, kQuantityButtons);
    // With no quantity button checked, the displayed quantity stays as it is. This keeps an
    // electric quantity, which has no button, from being replaced.
    if (position >= 0 && kQuantities[position] != m_iDisplayQuantity) {
        m_iDisplayQuantity = kQuantities[position];
        // A new quantity has its own unit and size, so the next update must not hold on to the old
        // axis range.
        m_bPlotUnchanged = 0;
    }
    m_iLinePlotComponent = CheckedPosition(*form, kComponentButtons);
    // With no button checked this becomes -1, which ComputeLineIntegral and UpdateLinePlot both
    // treat as no path.
    m_iPathType = CheckedPosition(*form, kPathTypeButtons);
    m_bKeepPlotRange = CheckedPosition(*form, kKeepRangeButtons);
    m_bMarkPathTriangles = IsChecked(*form, kMarkBox);
    m_bInterpolation = IsChecked(*form, kInterpolationBox);
    return 1;
}

void CConduitFEA::UpdateLinePlot()
{
    CxDialog* form = m_pLinePlotForm;
    if (!form) return;
    CString title, label, unit;
    double scale;
    GetQuantityLabels(title, label, unit, scale);
    CxPlot* plot = form->m_nPlots > 0 ? form->m_vPlots[0] : nullptr;
    if (plot) {
        {
            // Held while the curve arrays are reallocated and refilled, so that no other holder of
            // the lock meets a half-written curve. The scope ends before the plot is redrawn.
            std::lock_guard<CCriticalSection> lock(g_csPlotLock);
            // A path without length has no positions to plot along: its curve stays empty.
            const double length = m_cPath.Length();
            const bool usable = std::isfinite(length) && length > 0 && (m_iPathType == 0 || m_iPathType == 1);
            plot->m_nCurves = 1;
            // AllocateCurves takes no arguments, so the curve and point counts are set before it,
            // and the array pointers are fetched after it.
            plot->m_nPoints[0] = usable ? kPoints : 0;
            plot->AllocateCurves();
            plot->m_bAutoRangeX = 0;
            // The range is kept only if the user asked for it and the quantity has not changed
            // since the last update. The flag is read here before it is set again below.
            plot->m_bKeepRanges = m_bPlotUnchanged && m_bKeepPlotRange ? 1 : 0;
            // Red marks a curve of valid results, grey one whose results no longer hold.
            plot->m_crCurve[0] = m_bResultsValid ? RGB(200, 0, 0) : RGB(192, 192, 192);
            m_bPlotUnchanged = 1;
            double* x = plot->m_pX[0];
            double* y = plot->m_pY[0];
            if (m_iPathType == 0) {
                plot->m_sXTitle = "Distance from Segment End-Point (mm)";
                if (usable && x && y) {
                    const double d[2] = {(m_cPath.m_dX2 - m_cPath.m_dX1) / length,
                                         (m_cPath.m_dY2 - m_cPath.m_dY1) / length};
                    for (int i = 0; i < kPoints; i++) {
                        // Dividing by kPoints - 1 puts the last sample on the end point. On a path
                        // of 0.05 m, sample 333 lies at 0.01667 m, plotted as 16.67 mm, and sample
                        // 999 at 50 mm.
                        const double s = i * length / (kPoints - 1);
                        const double p[2] = {m_cPath.m_dX1 + s * d[0], m_cPath.m_dY1 + s * d[1]};
                        x[i] = 1000 * s;
                        y[i] = scale * EvaluateFieldAtPoint(p, d);
                    }
                }
            } else if (m_iPathType == 1) {
                plot->m_sXTitle = "Position on Circle Circumference (Degrees)";
                if (usable && x && y) {
                    const double step = 0.006289474781961547;  // 2 pi / 999
                    for (int i = 0; i < kPoints; i++) {
                        const double a = i * step;
                        const double p[2] = {m_cPath.m_dX1 + length * std::cos(a),
                                             m_cPath.m_dY1 + length * std::sin(a)};
                        // The unit tangent at angle a, in the direction of growing angle: (0, 1)
                        // at a = 0. It takes the place of the segment's fixed direction when the
                        // field is evaluated.
                        const double d[2] = {-std::sin(a), std::cos(a)};
                        x[i] = a * 57.29577951308232;
                        y[i] = scale * EvaluateFieldAtPoint(p, d);
                    }
                }
            }
            plot->m_sTitle = title;
            plot->m_sYTitle = label;
        }
        plot->Redraw(0);
    }
    if (form->m_nTextBoxes > 1) {
        CxTextBox* box = form->m_vTextBoxes[1];
        if (box->m_sText != unit) {
            box->m_sText = unit;
            box->Redraw(0);
        }
    }
    // The new curve has no cursor: readouts of the old one would pass for values of this one.
    m_cPath.m_dCursor = -1;
    // The plot names its readout boxes by id; a negative id or one beyond the form's boxes is
    // passed over, and boxes already empty are not redrawn.
    if (plot)
        for (int id : {plot->m_iCursorTextBox, plot->m_iCurveTextBox[0]})
            if (id >= 0 && id < form->m_nTextBoxes && !form->m_vTextBoxes[id]->m_sText.IsEmpty()) {
                form->m_vTextBoxes[id]->m_sText.Empty();
                form->m_vTextBoxes[id]->Redraw(0);
            }
    // The displayed quantity can also change outside this form, so the buttons are brought back in
    // line on each update.
    form->SetRadioGroup(kQuantityButtons, QuantityPosition(m_iDisplayQuantity));
}

// Lays the path across the listed components at mid-height. For extents of -0.02 to 0.04 in x and
// 0 to 0.02 in y, the segment runs from (-0.02, 0.01) to (0.04, 0.01). The circle is centred at
// (0.01, 0.01) and passes through (0.04, 0.01), so its radius is 0.03. Without usable extents the
// path stays unchanged.
void CConduitFEA::ResetPath()
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Starting from an inverted box lets the first component set all four limits, and leaves xmin
    // above xmax when there is none.
    double xmin = inf, ymin = inf, xmax = -inf, ymax = -inf;
    for (const CComponentSection* c : m_vSections) c->ExpandExtents(&xmin, &ymin, &xmax, &ymax);
    // Before the first run no component is listed: an empty box would put the path at infinity.
    if (!(xmin <= xmax && ymin <= ymax) || !std::isfinite(xmax - xmin) || !std::isfinite(ymax - ymin)) return;
    const double ymid = 0.5 * (ymin + ymax);
    if (m_iPathType == 1) {
        m_cPath.m_dX1 = 0.5 * (xmin + xmax);
        m_cPath.m_dY1 = ymid;
    } else {
        m_cPath.m_dX1 = xmin;
        m_cPath.m_dY1 = ymid;
    }
    m_cPath.m_dX2 = xmax;
    m_cPath.m_dY2 = ymid;
}

void CConduitFEA::OnLinePlotSelectionChanged(CxDialog*, void* engine)
{
    auto* e = static_cast<CConduitFEA*>(engine);
    // Comes first, because the integral and the curve are computed from the members it fills.
    e->ReadLinePlotForm();
    e->ReportLineIntegral();
    e->UpdateLinePlot();
    e->NotifyResultsChanged();
}

void CConduitFEA::OnLinePlotInterpolationClicked(CxDialog* form, void* engine)
{
    OnLinePlotSelectionChanged(form, engine);
}

void CConduitFEA::OnLinePlotOptionClicked(CxDialog*, void* engine)
{
    auto* e = static_cast<CConduitFEA*>(engine);
    // Marking does not alter the curve, so the plot is not updated and keeps its cursor. The
    // integral is run again because that clears the old marks and intersects the path with the
    // triangles afresh.
    e->ReadLinePlotForm();
    e->ReportLineIntegral();
    e->NotifyResultsChanged();
}

void CConduitFEA::OnLinePlotClosed(CxDialog*, void* engine, int bOk)
{
    auto* e = static_cast<CConduitFEA*>(engine);
    // Has to come before the pointer is cleared, since ReadLinePlotForm reaches the form through
    // it. Unless the form was closed with OK, its last state is not read.
    if (bOk) e->ReadLinePlotForm();
    e->m_pLinePlotForm = nullptr;
    // The integral belonged to the plot: it does not outlive it on the status line.
    if (!e->m_sIntegralMessage.IsEmpty() && e->m_pfnWithdrawMessage && !e->m_bQuiet)
        e->m_pfnWithdrawMessage(e->m_pOwner, e->m_sIntegralMessage.GetString());
    // Emptied only after the withdrawal, which is passed a pointer to this text.
    e->m_sIntegralMessage.Empty();
    e->NotifyResultsChanged();
}

void CConduitFEA::OnLinePlotCursorMoved(CDC*, CxDialog*, void* engine, double x, const POINT*)
{
    auto* e = static_cast<CConduitFEA*>(engine);
    // Undoes the axis scaling of UpdateLinePlot, so the cursor is held in radians or metres: 90
    // degrees becomes 1.5708, and 25 mm becomes 0.025.
    e->m_cPath.m_dCursor = e->m_iPathType == 1 ? x * kPi / 180 : x * 0.001;
    e->NotifyResultsChanged();
}

void CConduitFEA::OnLinePlotResetPath(CxDialog*, void* engine)
{
    auto* e = static_cast<CConduitFEA*>(engine);
    e->ResetPath();
    // The curve and the integral belong to the path: both follow it.
    e->ReportLineIntegral();
    e->UpdateLinePlot();
    e->NotifyResultsChanged();
}
