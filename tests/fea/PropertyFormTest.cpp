// The conductor and conduit property forms, run modally under the offscreen platform: unit factors of the
// shown and read values, name prefixes given to the group, and what Cancel takes back.
#include "TempDir.h"
#include "common/ProgramSettings.h"
#include "common/ProgramUtilities.h"
#include "fea/ConductorSection.h"
#include "fea/ConduitFEA.h"
#include "fea/ConduitSection.h"
#include "forms/Button.h"
#include "forms/Dialog.h"
#include "forms/EditBox.h"
#include "forms/ItemKinds.h"
#include "forms/TextBox.h"
#include "platform/MessageBox.h"
#include "platform/qt/App.h"
#include "platform/qt/TestDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
namespace pt = platform::test;

// Gives each test a private install folder holding just the two form files, and puts the global
// install root and unit system back afterwards. EditProperties blocks while its form is open, so a
// test first schedules its actions with WhileOpen, then opens the form, and checks the results
// once the form has closed.
class PropertyForm : public ::testing::Test {
protected:
    // The screen size is fixed before the GUI starts, and the install root is switched only after
    // the form files have been copied, so a form opened later finds its layout there.
    PropertyForm() : savedRoot(g_sInstallRoot), savedUnits(g_iUnitSystem), fea(nullptr)
    {
        platform::SetScreenSizeOverride(1600, 1000);
        platform::InitGui();
        RegisterFormItemKinds();
        boxes = std::make_unique<CRecordingMessageBox>();
        fs::path to = fs::path(dir.path()) / "APPS" / "ORVA";
        fs::create_directories(to);
        for (const char* f : {"ORVA_CONDUCTOR_PROP.qfm", "ORVA_CONDUIT_PROP.qfm"})
            fs::copy_file(fs::path(ORVA_DIST_DIR) / "APPS" / "ORVA" / f, to / f);
        g_sInstallRoot = dir.programPath().c_str();
    }
    ~PropertyForm() override
    {
        // The sections are locals of the test body and are already destroyed here, so the list
        // must be emptied before the analysis object goes.
        fea.m_vSections.clear();
        g_sInstallRoot = savedRoot;
        g_iUnitSystem = savedUnits;
        platform::ProcessEvents();
        platform::SetScreenSizeOverride(0, 0);
    }
    // Finds the form that opened (the one modal form of the test) and acts on it.
    static void WhileOpen(const std::function<void(CxDialog&)>& act)
    {
        // The callback is copied into the timer's lambda, because WhileOpen returns long before it
        // runs. The locals that the callback itself captures by reference stay alive, since the
        // test is then waiting inside EditProperties.
        pt::Later(30, [act] {
            CxDialog* f = GetOpenPropertyForm();
            ASSERT_NE(f, nullptr);
            act(*f);
        });
    }
    static void Type(CxDialog& f, int id, const char* text)
    {
        // Clears the box first, as typed characters would otherwise mix with the value already
        // shown.
        f.m_vEditBoxes[id]->SetWindowText("");
        pt::TypeText(f.m_vEditBoxes[id], text);
    }

    TempDir dir;
    CString savedRoot;
    int savedUnits;
    CConduitFEA fea;
    std::unique_ptr<CRecordingMessageBox> boxes;
};

TEST_F(PropertyForm, ConductorShowsAndReadsInTheProgramUnits)
{
    const struct {
        int units;
        const char* thickness;
        const char* x;
        const char* diameter;
        double typedThickness;
        double typedX;
    } cases[] = {
        {0, "3.000", "0.0100", "10.000 mm", 0.0025, 0.5},
        {1, "0.118", "0.0328", "0.394 inches", 0.0025 * 39.37007874015747 / 39.37007874015747, 0.5 / 3.28083989501312},
    };
    for (const auto& c : cases) {
        g_iUnitSystem = c.units;
        CConductorSection cond(&fea), partner(&fea);
        cond.m_dThickness = 0.003, cond.m_dCenterX = 0.01, cond.m_dRadius = 0.005, cond.m_dAuxValue = 0.24;
        cond.m_nMainStrands = 19, cond.m_nCoreStrands = 0;
        // The group names differ only in case and must still count as the same group.
        cond.m_sGroupName = "Feeder", partner.m_sGroupName = "FEEDER", partner.m_sPhaseName = "OLD_B";
        fea.m_vSections = {&cond, &partner};
        CString thickness, x, diameter, strands, aux;
        WhileOpen([&](CxDialog& f) {
            thickness = f.m_vEditBoxes[3]->GetWindowText();
            x = f.m_vEditBoxes[6]->GetWindowText();
            aux = f.m_vEditBoxes[4]->GetWindowText();
            diameter = f.m_vTextBoxes[0]->m_sText;
            strands = f.m_vTextBoxes[1]->m_sText;
            Type(f, 0, " main 1_a ");
            // Both texts mean 2.5 mm, as 0.098425197 inches times 25.4 is 2.5.
            Type(f, 3, c.units ? "0.098425197" : "2.5");
            Type(f, 4, "300");
            Type(f, 6, "0.5");
            Type(f, 7, "nan");  // no number: the value stays
            pt::Click(f.m_vButtons[3]);
        });
        EXPECT_EQ(cond.EditProperties(), 1);
        EXPECT_EQ(thickness, c.thickness);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(aux, "240.000");
        EXPECT_EQ(diameter, c.diameter);
        EXPECT_EQ(strands, "19 / 0");
        EXPECT_NEAR(cond.m_dThickness, 0.0025, 1e-9);
        EXPECT_NEAR(cond.m_dCenterX, c.typedX, 1e-12);
        EXPECT_EQ(cond.m_dCenterY, 0.0);
        // This value has a factor of 1000 in both unit systems: 0.24 was shown as 240.000, and 300
        // is read back as 0.3.
        EXPECT_DOUBLE_EQ(cond.m_dAuxValue, 0.3);
        // The typed name is trimmed and put in capitals. The partner takes over the part before
        // the underscore but keeps its own ending, so OLD_B becomes MAIN 1_B.
        EXPECT_EQ(cond.m_sPhaseName, "MAIN 1_A");
        EXPECT_EQ(partner.m_sPhaseName, "MAIN 1_B");
    }
}

TEST_F(PropertyForm, CancelKeepsEverythingAndReturnsZero)
{
    CConduitSection pipe(&fea);
    pipe.m_sTypeName = "EMT", pipe.m_sSizeName = "2INCH(53)", pipe.m_sPhaseName = "P_N", pipe.m_dTemperature = 25;
    pipe.m_dRadius = 0.0265, pipe.m_dThickness = 0.0015, pipe.m_sMaterialName = "STEEL_EMT";
    CString bore, wall, unit;
    WhileOpen([&](CxDialog& f) {
        bore = f.m_vTextBoxes[0]->m_sText;
        wall = f.m_vTextBoxes[1]->m_sText;
        unit = f.m_vTextBoxes[4]->m_sText;
        Type(f, 0, "x_y");
        Type(f, 3, "90");
        // In this form the button with index 3 cancels, whereas in the conductor form the same
        // index accepts. The indices belong to each form's own layout.
        pt::Click(f.m_vButtons[3]);
    });
    g_iUnitSystem = 0;
    EXPECT_EQ(pipe.EditProperties(), 0);
    // The bore is shown as a diameter, 2 x 0.0265 m = 53 mm.
    EXPECT_EQ(bore, "53.000 mm");
    EXPECT_EQ(wall, "1.500 mm");
    EXPECT_EQ(unit, "mm");
    EXPECT_EQ(pipe.m_sPhaseName, "P_N");
    EXPECT_EQ(pipe.m_dTemperature, 25);
    EXPECT_EQ(pipe.m_sTypeName, "EMT");
    EXPECT_EQ(pipe.m_sSizeName, "2INCH(53)");
}

}  // namespace

namespace {

// The two property forms for a person to look at: ORVA_PROPERTY_SCREENSHOTS names a folder (under Xvfb).
TEST_F(PropertyForm, Screenshots)
{
    const char* folder = std::getenv("ORVA_PROPERTY_SCREENSHOTS");
    if (!folder) GTEST_SKIP() << "set ORVA_PROPERTY_SCREENSHOTS to a folder";
    // Drops the fixed test size, so the forms are laid out for the real screen.
    platform::SetScreenSizeOverride(0, 0);
    CConductorSection cond(&fea);
    cond.m_sTypeName = "COPPER", cond.m_sSizeName = "4/0", cond.m_sInsulationName = "PVC";
    cond.m_sPhaseName = "FEEDER_A", cond.m_sGroupName = "Circuit 1", cond.m_dRadius = 0.0067, cond.m_nMainStrands = 19;
    CConduitSection pipe(&fea);
    pipe.m_sTypeName = "EMT", pipe.m_sSizeName = "2INCH(53)", pipe.m_dRadius = 0.0265, pipe.m_dThickness = 0.0015;
    pipe.m_sMaterialName = "STEEL_EMT", pipe.m_sPhaseName = "CONDUIT_N";
    for (CComponentSection* c : std::initializer_list<CComponentSection*>{&cond, &pipe}) {
        std::string name = c == &cond ? "/conductor.png" : "/conduit.png";
        WhileOpen([folder, name](CxDialog& f) {
            // A second delay, started once the form is open, gives it time to paint before it is
            // grabbed. The reference to the form stays valid because only the OnCancel below
            // closes it, which also lets EditProperties return and the loop go on.
            pt::Later(200, [&f, folder, name] {
                CImage img;
                EXPECT_TRUE(pt::GrabWindow(&f, img) && img.Save((std::string(folder) + name).c_str()));
                f.OnCancel();
            });
        });
        c->EditProperties();
    }
}

}  // namespace
