/*
 * These tests pin what the conductor sizes report when their own data are checked, when catalogue
 * values are set against values computed from a model, and when an installed size is set against a
 * library size. Each test fills a size by hand, calls one check, and compares the returned flag
 * and the exact report text, so wording, order and line ends are part of what is tested. The
 * largest deviation travels in the global g_dMaxModelDeviation, and recorded differences gather in
 * the library's m_vsInstallDiffs; both outlive a single call, so tests that loop over cases reset
 * them first.
 */
#include "LibraryFixture.h"
#include "libraries/ConductorSize.h"
#include "libraries/ConductorType.h"

#include <cmath>

namespace {

class ConductorChecks : public LibraryFixture {
protected:
    // The library is declared ahead of the type, so it is already constructed when the type
    // receives its address.
    ConductorChecks() : type(&library)
    {
        // LOW is a material the library does know, but its conductivity is too small to count as a
        // conductor. It separates that message from "not found".
        LoadMaterials(std::string(kBasicMaterials) +
                      "MATERIAL LOW\n{\n\tCONDUCTIVITY 10\n\tPERMITTIVITY 1\n\tPERMEABILITY 1\n}\n");
        type.m_sName = "TEST";
    }
    // A copper wire whose catalogue reactances agree with its diameter and GMR.
    void MakeConsistent(CConductorSize_Strn& s)
    {
        // A solid round wire of radius r has a GMR of about 0.7788 r, here 1.56 mm for 2 mm.
        // Diameter and GMR must be set before the last two lines, which derive the reactances from
        // them.
        s.m_nMainStrands = 1;
        s.m_dDiameter = s.m_dMainStrandDia = 0.004;
        s.m_sMainMaterial = "COPPER_CON";
        s.m_pMainMaterial = FindMaterial("COPPER_CON");
        s.m_dRdc = s.m_dRac = 1e-3;
        s.m_dGMR = 0.7788 * 0.002;
        s.m_dXL = s.ComputeXLFromGMR();
        s.m_dXC = s.ComputeXCFromRadius();
    }
    CConductorLib library;
    CConductorType type;
};

TEST(ModelDeviation, ReportedFromFifteenPercent)
{
    struct Case {
        double model, catalogue;
        bool reported;
        double max;
    };
    // The deviation is the difference in percent of the larger value: 1.2 against 1.0 gives 0.2 /
    // 1.2, or 16.67 %. Exactly 15 % is reported; 14.99 % is not, yet it still enters the maximum.
    // A zero on either side means there is nothing to compare.
    const Case cases[] = {{1.2e-4, 1.0e-4, true, 100.0 * 0.2 / 1.2},
                          {85, 100, true, 15},
                          {85.01, 100, false, 14.99},
                          {100, 100, false, 0},
                          {0, 100, false, 0},
                          {100, 0, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        // The maximum is kept across calls, so without this reset a case would inherit the largest
        // deviation of the cases before it.
        g_dMaxModelDeviation = 0;
        bool result = true;
        CString report;
        CConductorSize::ReportModelDeviation(result, &report, c.model, c.catalogue, "DC Resistance");
        EXPECT_EQ(result, !c.reported);
        EXPECT_NEAR(g_dMaxModelDeviation, c.max, 1e-9);
        EXPECT_EQ(report.IsEmpty(), !c.reported);
    }
    g_dMaxModelDeviation = 0;
    bool result = true;
    CString report;
    CConductorSize::ReportModelDeviation(result, &report, 1.2e-4, 1.0e-4, "DC Resistance");
    EXPECT_EQ(report, "16.67% model deviation in DC Resistance\r\n\r\n");
    // 1.1 against 1.0 is 9.09 %, below the limit. With no report to write to, the call still has
    // to take part in the maximum.
    CConductorSize::ReportModelDeviation(result, nullptr, 1.1e-4, 1.0e-4, "AC Resistance");
    EXPECT_NEAR(g_dMaxModelDeviation, 16.6667, 1e-4);  // a smaller later deviation keeps the maximum
    // The message is appended, so the earlier deviation line must still stand in front of it.
    CConductorSize::ReportNotSpecified(result, &report, 0, "AC Resistance");
    EXPECT_EQ(report, "16.67% model deviation in DC Resistance\r\n\r\nAC Resistance not specified\r\n\r\n");
}

TEST_F(ConductorChecks, ValidateReportsInItsOrder)
{
    // The main material has no name while the core names a material that fails the conductor test,
    // so two different material messages appear in one report, main before core.
    CConductorSize_Bmtl b(&type);
    b.m_nMainStrands = 1;
    b.m_nCoreStrands = 1;
    b.m_sCoreMaterial = "LOW";
    CString report;
    EXPECT_FALSE(b.Validate(report));
    EXPECT_EQ(report,
              "\r\nMain Material not specified\r\nSpecified material LOW is not a conductor"
              "\r\nInvalid Diameter Specification\r\nInvalid DC Resistance Specification"
              "\r\nInvalid AC Resistance Specification\r\nInvalid GMR Specification");

    CConductorSize_Strn s(&type);
    MakeConsistent(s);
    report.Empty();
    EXPECT_TRUE(s.Validate(report));
    EXPECT_EQ(report, "");
    // Only the name changes; the material pointer still refers to copper, so the message shows
    // that validation looks up the name. The reactances keep the values of the old GMR and
    // diameter, which breaks both pairs.
    s.m_sMainMaterial = "NOPE";
    s.m_dGMR *= 1.05;
    s.m_dDiameter *= 1.05;
    EXPECT_FALSE(s.Validate(report));
    EXPECT_EQ(report,
              "\r\nNOPE not found in material library\r\nSpecified GMR and Inductive Reactance are inconsistent"
              "\r\nSpecified Diameter and Capacitive Reactance are inconsistent");

    CConductorSize_Pipe p(&type);
    report.Empty();
    // Only the start of the report is pinned here: a tube says "Material" where the stranded kinds
    // say "Main Material".
    p.Validate(report);
    EXPECT_EQ(report.Find("\r\nMaterial not specified\r\nInvalid Diameter Specification"), 0);
}

TEST_F(ConductorChecks, CheckModelFailsWhenItCannotCompare)
{
    CConductorSize_Strn s(&type);
    // The text put in beforehand must vanish: CheckModel starts a new report, and the message is
    // expected at position 0.
    CString report = "old text";
    EXPECT_FALSE(s.CheckModel(&report));
    // A maximum of -1 marks that no comparison took place, which 0 could not do, since 0 also
    // means perfect agreement.
    EXPECT_DOUBLE_EQ(g_dMaxModelDeviation, -1);
    EXPECT_EQ(report.Find("\r\nInvalid Diameter Specification"), 0);

    CConductorSize_Pipe tube(&type);
    EXPECT_FALSE(tube.CheckModel(&report));
    EXPECT_EQ(report, "Main material not specified\r\n\r\n");

    // A tube of no wall, or of soil, builds no model: its model values are 0, which no deviation test compares.
    struct Case {
        const char* material;
        double wall;
    };
    for (const Case& c : {Case{"ALUMINUM_CON", 0.0}, Case{"SOIL", 0.005}}) {
        SCOPED_TRACE(c.material);
        CConductorSize_Pipe p(&type);
        p.m_dDiameter = 0.05;
        p.m_dWallThickness = c.wall;
        p.m_sMainMaterial = c.material;
        p.m_pMainMaterial = FindMaterial(c.material);
        // Resistances and capacitive reactance are given, so that the failure comes from the model
        // and not from missing catalogue values.
        p.m_dRdc = p.m_dRac = 1e-4;
        p.m_dXC = p.ComputeXCFromRadius();
        EXPECT_FALSE(p.CheckModel(&report));
        EXPECT_EQ(report, "Equivalent model cannot be built\r\n\r\n");
        EXPECT_DOUBLE_EQ(g_dMaxModelDeviation, -1);
    }
}

// The deviation line CheckModel writes for a model value against a catalogue value.
CString DeviationLine(double model, double catalogue, const char* item)
{
    // Divides by the larger magnitude, as ReportModelDeviation does: 0.004 against 0.003 gives
    // 25.00 %. At least one value must be nonzero.
    double d = 100 * std::fabs(model - catalogue) / std::max(std::fabs(model), std::fabs(catalogue));
    return FormatString("%.2f%% model deviation in %s\r\n\r\n", d, item);
}

TEST_F(ConductorChecks, CheckModelComparesEachKindsItemsInOrder)
{
    // Seven 3 mm copper strands in 9 mm whose catalogue DC resistance is 20 % high and whose GMR (with its
    // reactance) is 40 % of the model's; the strand diameter and the AC resistance agree.
    CConductorSize_Strn s(&type);
    s.m_nMainStrands = 7;
    s.m_dMainStrandDia = 0.003;
    s.m_dDiameter = 0.009;
    // The stored area agrees with seven 3 mm strands, so the first check has no strand diameter to
    // report.
    s.m_dMainArea = s.ComputeMainArea();
    s.m_sMainMaterial = "COPPER_CON";
    s.m_pMainMaterial = FindMaterial("COPPER_CON");
    s.m_dRdc = 1.2 * s.ComputeModelRdc();
    s.m_dRac = s.ComputeModelRac(60);
    s.m_dGMR = 0.4 * s.ComputeGMRAtFrequency(60);
    // The reactance is derived from the altered GMR, so the two agree with each other and only the
    // comparison with the model fails.
    s.m_dXL = s.ComputeXLFromGMR();
    s.m_dXC = s.ComputeXCFromRadius();
    CString report;
    EXPECT_FALSE(s.CheckModel(&report));
    CString xl = DeviationLine(s.ComputeModelXL(60), s.m_dXL, "Inductive Reactance");
    EXPECT_EQ(report.str(), (DeviationLine(s.ComputeModelRdc(), s.m_dRdc, "DC Resistance") + xl).str());
    EXPECT_GT(g_dMaxModelDeviation, 100.0 / 6);  // the reactance's, the larger
    s.m_dRdc = s.ComputeModelRdc();
    // Area grows with the square of the diameter, and (4/3)² is 16/9. The model diameter is taken
    // from this area, so 4 mm now stands against the 3 mm in the field. The line above has removed
    // the DC resistance message.
    s.m_dMainArea *= 16.0 / 9;  // the stored area of 4 mm strands
    EXPECT_FALSE(s.CheckModel(&report));
    EXPECT_EQ(report.str(), (DeviationLine(0.004, 0.003, "Main Strand Diameter") + xl).str());

    // An optical ground wire compares no strand diameters but needs them; its capacitive reactance is
    // compared even when it disagrees with the diameter.
    CConductorSize_Opgw o(&type);
    o.m_nMainStrands = 12;
    o.m_nTubes = 1;
    o.m_dMainStrandDia = 0.003;
    o.m_dTubeDia = 0.004;
    o.m_dTubeWallThickness = 0.0005;
    o.m_dDiameter = 0.013;
    o.m_pMainMaterial = FindMaterial("ALUMINUM_CON");
    // DC resistance and inductive reactance equal the model's and stay silent. Doubling one value
    // and halving another both give 50 %, because the larger value is the base.
    o.m_dRdc = o.ComputeModelRdc();
    o.m_dRac = 2 * o.ComputeModelRac(60);
    o.m_dXL = o.ComputeModelXL(60);
    o.m_dXC = 0.5 * o.ComputeXCFromRadius();
    EXPECT_FALSE(o.CheckModel(&report));
    EXPECT_EQ(report.str(),
              "50.00% model deviation in AC Resistance\r\n\r\n50.00% model deviation in Capacitive Reactance\r\n\r\n");
    o.m_nCoreStrands = 1;
    o.m_pCoreMaterial = FindMaterial("STEEL_CON");
    // Both earlier deviations are undone, so the missing core strand diameter is the one message
    // left.
    o.m_dRac /= 2;
    o.m_dXC *= 2;
    EXPECT_FALSE(o.CheckModel(&report));  // a core strand without its diameter leaves the model as it was
    EXPECT_EQ(report.str(), "Core Strand Diameter not specified\r\n\r\n");
    // Both missing materials are listed in one report; the check does not stop at the first.
    o.m_pMainMaterial = o.m_pCoreMaterial = nullptr;
    EXPECT_FALSE(o.CheckModel(&report));
    EXPECT_EQ(report, "Main material not specified\r\n\r\nCore material not specified\r\n\r\n");
    EXPECT_DOUBLE_EQ(g_dMaxModelDeviation, -1);
}

TEST_F(ConductorChecks, ReactanceConsistencyTests)
{
    CConductorSize_Strn s(&type);
    // A size with nothing filled in counts as inconsistent in both tests.
    EXPECT_TRUE(s.IsInductiveReactanceInconsistent());
    EXPECT_TRUE(s.IsCapacitiveReactanceInconsistent());
    MakeConsistent(s);
    EXPECT_FALSE(s.IsInductiveReactanceInconsistent());
    EXPECT_FALSE(s.IsCapacitiveReactanceInconsistent());
    s.m_dXL *= 1.011;  // 1.1 % apart: beyond the 1 % tolerance on the mean
    EXPECT_TRUE(s.IsInductiveReactanceInconsistent());
    s.m_dXL /= 1.011;
    // 0.9 % apart, just inside the tolerance.
    s.m_dXL *= 1.009;
    EXPECT_FALSE(s.IsInductiveReactanceInconsistent());
}

TEST_F(ConductorChecks, InstallationSizesDifferingFromTheLibraryAreRecordedOnce)
{
    struct Case {
        const char* what;
        void (*change)(CConductorSize_Strn&);
        bool recorded;
    };
    // Relative differences are taken on the mean: a factor of 1.0305 gives 0.0305 / 1.01525, or
    // 3.004 %, and is recorded, while 1.015 gives 1.49 % and is not. Each change touches the
    // installed copy alone.
    const Case cases[] = {
        {"identical", [](CConductorSize_Strn&) {}, false},
        {"Rdc 3 % of the mean", [](CConductorSize_Strn& s) { s.m_dRdc *= 1.0305; }, true},
        {"Rdc 1.5 % of the mean", [](CConductorSize_Strn& s) { s.m_dRdc *= 1.015; }, false},
        {"strand count", [](CConductorSize_Strn& s) { s.m_nMainStrands = 7; }, true},
        {"zero against a value", [](CConductorSize_Strn& s) { s.m_dCoreStrandDia = 0.001; }, true},
        {"GMR is not compared", [](CConductorSize_Strn& s) { s.m_dGMR *= 2; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        library.m_vsInstallDiffs.clear();
        CConductorSize_Strn lib(&type), inst(&type);
        MakeConsistent(lib);
        lib.m_sName = inst.m_sName = "2/0";
        MakeConsistent(inst);
        c.change(inst);
        inst.CompareWithInstalled(&lib);
        // The second, identical call must not add a second entry.
        inst.CompareWithInstalled(&lib);
        EXPECT_EQ(library.m_vsInstallDiffs.size(), c.recorded ? 1u : 0u);
        // An entry is a tab, the type's name, a tab and the size's name.
        if (c.recorded) { EXPECT_EQ(library.m_vsInstallDiffs[0], "\tTEST\t2/0"); }
    }
    library.m_vsInstallDiffs.clear();
    CConductorSize_Strn inst(&type);
    CConductorSize_Bmtl other(&type);
    // Sizes of different kinds count as different even when neither has been filled in.
    inst.CompareWithInstalled(&other);
    EXPECT_EQ(library.m_vsInstallDiffs.size(), 1u);
}

}  // namespace
