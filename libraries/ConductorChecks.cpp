// Checks of a conductor size's catalogue values: required data, consistency, and deviation from its model.
#include "ConductorLib.h"
#include "ConductorSize.h"
#include "ConductorType.h"
#include "Material.h"

#include <algorithm>
#include <cmath>

namespace {

// Percentage from which ReportModelDeviation fails a size; smaller deviations still count towards
// g_dMaxModelDeviation.
constexpr double kReportedDeviation = 15.0;

}  // namespace

// Appends its findings to the report and never clears it. Missing values are collected first, so
// that one call names them all; the consistency tests run only when radius, both resistances and
// GMR are positive.
bool CConductorSize::Validate(CString& report)
{
    bool ok = true;
    if (GetRadius() <= 0) {
        report += "\r\nInvalid Diameter Specification";
        ok = false;
    }
    if (m_dRdc <= 0) {
        report += "\r\nInvalid DC Resistance Specification";
        ok = false;
    }
    if (m_dRac <= 0) {
        report += "\r\nInvalid AC Resistance Specification";
        ok = false;
    }
    if (m_dGMR <= 0) {
        report += "\r\nInvalid GMR Specification";
        return false;
    }
    if (!ok) return false;
    double g = ComputeGMRFromXL();
    // The difference is taken against the sum of both values, so the 1 % limit means roughly 2 %
    // between them: 0.0102 against 0.0100 gives 0.99 and passes, 0.0103 gives 1.48 and fails.
    if (std::fabs(m_dGMR - g) * 100 / std::fabs(m_dGMR + g) > 1) {
        report += "\r\nSpecified GMR and Inductive Reactance are inconsistent";
        ok = false;
    }
    double d = ComputeDiameterFromXC();
    double dd = 2 * GetRadius();
    if (std::fabs(d - dd) * 100 / std::fabs(dd + d) > 1) {
        report += "\r\nSpecified Diameter and Capacitive Reactance are inconsistent";
        return false;
    }
    return ok;
}

// Looks the material up by name and stops at the first problem found. The caller supplies the text
// for an empty name, so that the report can tell main from core material.
bool CConductorSize::ValidateMaterial(CString& report, const CString& name, const char* emptyText) const
{
    if (name.IsEmpty()) {
        report += emptyText;
        return false;
    }
    const CMaterial* m = FindMaterial(name);
    if (!m) {
        report += "\r\n" + name + " not found in material library";
        return false;
    }
    // Written as negated comparisons so that a NaN property is rejected too.
    if (!(m->m_dConductivity > 1000) || !(m->m_dPermittivity > 0) || !(m->m_dPermeability > 0)) {
        report += "\r\nSpecified material " + name + " is not a conductor";
        return false;
    }
    return true;
}

// A material is demanded only for a strand group that has strands, so a conductor without a core
// needs no core material.
bool CConductorSize_Strn::Validate(CString& report)
{
    bool ok = true;
    if (m_nMainStrands > 0) ok &= ValidateMaterial(report, m_sMainMaterial, "\r\nMain Material not specified");
    if (m_nCoreStrands > 0) ok &= ValidateMaterial(report, m_sCoreMaterial, "\r\nCore Material not specified");
    // The base check stands before && ok so that it runs even after a material error and adds its
    // own findings.
    return CConductorSize::Validate(report) && ok;
}

bool CConductorSize_Opgw::Validate(CString& report)
{
    bool ok = true;
    // Tubes need the main material as well, so it is required even when there are no main strands.
    if (m_nMainStrands + m_nTubes > 0)
        ok &= ValidateMaterial(report, m_sMainMaterial, "\r\nMain Material not specified");
    if (m_nCoreStrands > 0) ok &= ValidateMaterial(report, m_sCoreMaterial, "\r\nCore Material not specified");
    return CConductorSize::Validate(report) && ok;
}

bool CConductorSize_Solid::Validate(CString& report)
{
    bool ok = ValidateMaterial(report, m_sMainMaterial, "\r\nMaterial not specified");
    return CConductorSize::Validate(report) && ok;
}

// Like the other report helpers, it only ever clears result, so calls can be chained and one
// failure sticks. The report may be null when just the verdict is wanted.
void CConductorSize::ReportNotSpecified(bool& result, CString* report, double value, const char* item)
{
    if (value > 0) return;
    result = false;
    if (report) report->AppendFormat("%s not specified\r\n\r\n", item);
}

void CConductorSize::ReportModelDeviation(bool& result, CString* report, double model, double catalogue,
                                          const char* item)
{
    // A 0 on either side means there is no value to compare, and the pair is passed over.
    if (model == 0 || catalogue == 0) return;
    // Relative to the larger magnitude: model 0.08 against catalogue 0.10 gives 20 %, which is
    // reported.
    double d = 100 * std::fabs(model - catalogue) / std::max(std::fabs(model), std::fabs(catalogue));
    // Updated before the threshold test, so the maximum also covers deviations too small to
    // report.
    if (d >= g_dMaxModelDeviation) g_dMaxModelDeviation = d;
    if (d < kReportedDeviation) return;
    result = false;
    if (report) report->AppendFormat("%.2f%% model deviation in %s\r\n\r\n", d, item);
}

// Sets differs when the values are more than 1 % of their sum apart: 100 and 102 give 0.0099 and
// match, 100 and 103 give 0.0148 and differ. Two zeros match, and the separate branch for them
// avoids dividing 0 by 0.
void CConductorSize::FlagValueMismatch(bool& differs, double a, double b)
{
    if (a == 0) {
        if (b != 0) differs = true;
    } else if (b == 0 || std::fabs(a - b) / (std::fabs(a) + std::fabs(b)) > 0.01) {
        differs = true;
    }
}

// A size whose model cannot be built would otherwise pass: its model values are 0, and a 0 is never compared.
bool CConductorSize::CheckModelBuilt(bool& result, CString* report) const
{
    // Only the success of the call matters here; the radii are discarded.
    double ri, ro, si, so, mi, mo;
    if (GetCylinderModel(ri, ro, si, so, mi, mo)) return true;
    result = false;
    // -1 says that no deviation could be determined, whereas 0 says that none was found.
    g_dMaxModelDeviation = -1;
    if (report) *report += "Equivalent model cannot be built\r\n\r\n";
    return false;
}

void CConductorSize::ReportResistanceDeviations(bool& result, CString* report) const
{
    ReportModelDeviation(result, report, ComputeModelRdc(), m_dRdc, "DC Resistance");
    // The AC model must be evaluated at the library's reference frequency, since the catalogue
    // value is compared directly with it.
    ReportModelDeviation(result, report, ComputeModelRac(Library().m_dRefFrequency), m_dRac, "AC Resistance");
}

void CConductorSize::ReportReactanceDeviations(bool& result, CString* report) const
{
    ReportModelDeviation(result, report, ComputeModelXL(Library().m_dRefFrequency), m_dXL, "Inductive Reactance");
    ReportModelDeviation(result, report, ComputeXCFromRadius(), m_dXC, "Capacitive Reactance");
}

// Runs the full Validate first and gives up with its findings if that fails, so models are
// compared only for consistent data. Strand diameters are checked here as well, the core's only if
// there are core strands.
bool CConductorSize_Strn::CheckModel(CString* report)
{
    bool result = true;
    g_dMaxModelDeviation = 0;
    if (report) report->Empty();
    CString findings;
    if (!Validate(findings)) {
        // Validate always gets a real string to write to, because the caller's report may be null.
        if (report) *report = findings;
        g_dMaxModelDeviation = -1;
        return false;
    }
    if (!CheckModelBuilt(result, report)) return false;
    ReportResistanceDeviations(result, report);
    ReportModelDeviation(result, report, ComputeMainStrandDiameter(), m_dMainStrandDia, "Main Strand Diameter");
    if (m_nCoreStrands != 0)
        ReportModelDeviation(result, report, ComputeCoreStrandDiameter(), m_dCoreStrandDia, "Core Strand Diameter");
    ReportReactanceDeviations(result, report);
    return result;
}

// Relies on the material pointer rather than the name, so the pointer must be set beforehand. A
// missing resistance fails the size but does not end the check: a 0 is skipped by the deviation
// test, and the remaining values are still compared.
bool CConductorSize_Solid::CheckModel(CString* report)
{
    bool result = true;
    g_dMaxModelDeviation = 0;
    if (report) report->Empty();
    if (!m_pMainMaterial) {
        if (report) *report += "Main material not specified\r\n\r\n";
        g_dMaxModelDeviation = -1;
        return false;
    }
    ReportNotSpecified(result, report, m_dRdc, "DC Resistance");
    ReportNotSpecified(result, report, m_dRac, "AC Resistance");
    if (!CheckModelBuilt(result, report)) return false;
    ReportResistanceDeviations(result, report);
    ReportReactanceDeviations(result, report);
    return result;
}

bool CConductorSize_Opgw::CheckModel(CString* report)
{
    bool result = true;
    g_dMaxModelDeviation = 0;
    if (report) report->Empty();
    // Both materials are examined before returning, so that one run reports both gaps.
    bool missing = false;
    if (!m_pMainMaterial) {
        if (report) *report += "Main material not specified\r\n\r\n";
        missing = true;
    }
    if (m_nCoreStrands > 0 && !m_pCoreMaterial) {
        if (report) *report += "Core material not specified\r\n\r\n";
        missing = true;
    }
    if (missing) {
        g_dMaxModelDeviation = -1;
        return false;
    }
    ReportNotSpecified(result, report, m_dRdc, "DC Resistance");
    ReportNotSpecified(result, report, m_dRac, "AC Resistance");
    ReportNotSpecified(result, report, m_dMainStrandDia, "Main Strand Diameter");
    // The core diameter is required only when there is a core.
    if (m_nCoreStrands > 0) ReportNotSpecified(result, report, m_dCoreStrandDia, "Core Strand Diameter");
    if (!CheckModelBuilt(result, report)) return false;
    ReportResistanceDeviations(result, report);
    ReportReactanceDeviations(result, report);
    return result;
}

// Compares the electrical and stranding values only: an installation size that differs in its GMR, areas,
// materials, ampacity or weight is not reported, and the library keeps its own values either way.
void CConductorSize_Strn::CompareWithInstalled(CConductorSize* librarySize)
{
    if (!librarySize) return;
    // The kind must match before the cast below is valid; a different kind already counts as a
    // difference.
    bool differs = librarySize->m_iKind != m_iKind;
    if (!differs) {
        const auto* lib = static_cast<const CConductorSize_Strn*>(librarySize);
        FlagValueMismatch(differs, m_dRdc, lib->m_dRdc);
        FlagValueMismatch(differs, m_dRac, lib->m_dRac);
        FlagValueMismatch(differs, m_dXL, lib->m_dXL);
        FlagValueMismatch(differs, m_dXC, lib->m_dXC);
        FlagValueMismatch(differs, m_dDiameter, lib->m_dDiameter);
        FlagValueMismatch(differs, m_dMainStrandDia, lib->m_dMainStrandDia);
        FlagValueMismatch(differs, m_dCoreStrandDia, lib->m_dCoreStrandDia);
        FlagValueMismatch(differs, m_nMainStrands, lib->m_nMainStrands);
        FlagValueMismatch(differs, m_nCoreStrands, lib->m_nCoreStrands);
    }
    // The difference is recorded with the library that owns this size's type; a size without a
    // type or library records nothing.
    if (differs && m_pType && m_pType->m_pLibrary)
        m_pType->m_pLibrary->AddInstallDifference(
            FormatString("\t%s\t%s", m_pType->m_sName.GetString(), m_sName.GetString()));
}

// Without a usable radius there is nothing to compute from, which counts as inconsistent.
// Otherwise the gap is a percentage of the mean of both values: 0.10 against 0.11 gives 0.01 * 200
// / 0.21 = 9.5, compared with the library's tolerance.
bool CConductorSize::IsCapacitiveReactanceInconsistent()
{
    if (GetRadius() <= 0) return true;
    double m = ComputeXCFromRadius();
    double e = std::fabs(m_dXC) + std::fabs(m);
    // When both values are practically 0 they agree, and the division is not reached.
    return e >= 1e-6 && std::fabs(m - m_dXC) * 200 / e > Library().m_dModelTolerance;
}

// Applies the same percentage-of-mean test to the inductive reactance, with the GMR as the value
// that must be positive.
bool CConductorSize::IsInductiveReactanceInconsistent()
{
    if (m_dGMR <= 0) return true;
    double m = ComputeXLFromGMR();
    double e = std::fabs(m_dXL) + std::fabs(m);
    return e >= 1e-6 && std::fabs(m - m_dXL) * 200 / e > Library().m_dModelTolerance;
}
