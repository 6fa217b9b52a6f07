// The components' type-and-size choice through the library's selection forms, on the shipped forms and
// data library, driven by real input events.
#include "TempDir.h"
#include "common/ProgramUtilities.h"
#include "fea/ConductorSection.h"
#include "fea/ConduitFEA.h"
#include "fea/ConduitSection.h"
#include "forms/Dialog.h"
#include "forms/ItemKinds.h"
#include "forms/Pinax.h"
#include "libraries/ConductorLib.h"
#include "libraries/ConductorSize.h"
#include "libraries/ConductorType.h"
#include "libraries/Conduit.h"
#include "libraries/Material.h"
#include "platform/MessageBox.h"
#include "platform/qt/App.h"
#include "platform/qt/TestDriver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace pt = platform::test;
namespace fs = std::filesystem;

namespace {

// Gives each test a temporary copy of the shipped data and a recorder in place of real message
// boxes. Global paths are replaced in SetUp and put back in TearDown.
class SelectTypeAndSize : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::InitGui();
        // Installed before the libraries are loaded, so that a message raised while loading is
        // recorded too and fails the test in TearDown.
        messages = std::make_unique<CRecordingMessageBox>();
        // A fixed screen size keeps the layout of the forms independent of the machine that runs
        // the test.
        platform::SetScreenSizeOverride(1600, 1000);
        RegisterFormItemKinds();
        fs::create_directories(fs::path(root.path()) / "APPS");
        fs::copy(fs::path(ORVA_DIST_DIR) / "APPS/ZUR", fs::path(root.path()) / "APPS/ZUR", fs::copy_options::recursive);
        // The root and the layout flag are set before the three loads, so that these see the
        // temporary copy. Materials are loaded ahead of the conductors, whose sizes point to them.
        g_sInstallRoot = root.programPath().c_str();
        g_bDevelopmentLayout = 0;
        LoadMaterialLibrary();
        LoadConduitLibrary();
        LoadConductorLibrary();
    }
    void TearDown() override
    {
        g_cConductorLib.ClearTypes();
        g_cConduitLib.Clear();
        g_cMaterialLib.Clear();
        g_sInstallRoot = savedRoot;
        g_bDevelopmentLayout = savedLayout;
        // Events still pending are handled before the screen size override is removed.
        platform::ProcessEvents();
        platform::SetScreenSizeOverride(0, 0);
        // No test here expects a message, so each recorded one becomes a failure with its text.
        for (const auto& m : messages->messages) ADD_FAILURE() << "message: " << m.text.GetString();
    }
    // Inside the next modal loop: select a row of table 0, then double-click the row of table 1 whose
    // first cell is the size (as a user's double click, whose first press selects).
    static void ChooseByDoubleClick(int typeRow, const char* size)
    {
        // Must be called before SelectTypeAndSize, which blocks in the form's modal loop; the
        // delayed function then runs inside that loop.
        pt::Later(40, [=] {
            platform::ProcessEvents(30);
            auto* f = dynamic_cast<CxDialog*>(pt::ModalForm());
            ASSERT_NE(f, nullptr);
            auto click = [f](CxPinax* t, int row, bool twice) {
                CRect r;
                // Clicks go to the middle of the row's first cell, so they do not depend on column
                // widths or row heights.
                ASSERT_TRUE(t->CellRect(row, 0, r));
                CPoint c((r.left + r.right) / 2, (r.top + r.bottom) / 2);
                pt::MousePress(f, 1, c.x, c.y);
                pt::MouseRelease(f, 1, c.x, c.y);
                if (twice) pt::MouseDoubleClick(f, 1, c.x, c.y);
                platform::ProcessEvents(20);
            };
            click(f->m_vPinaxes[0], typeRow, false);
            // The sizes are searched only after the type row was clicked, because the second table
            // shows the sizes of the selected type.
            CxPinax* sizes = f->m_vPinaxes[1];
            for (int r = 0; r < sizes->m_nRows; ++r)
                if (sizes->m_vCell[static_cast<size_t>(r * sizes->m_nColumns)] == size) click(sizes, r, true);
            // If the size was not found or the double click did not close the form, cancel it. The
            // test then fails on the result 0 and does not hang in the modal loop.
            if (f->IsModal()) f->EndDialog(IDCANCEL);
        });
    }
    static void Cancel()
    {
        pt::Later(40, [] {
            if (auto* f = dynamic_cast<CxDialog*>(pt::ModalForm())) f->EndDialog(IDCANCEL);
        });
    }

    TempDir root;
    std::unique_ptr<CRecordingMessageBox> messages;
    // These two initialisers run when the fixture is constructed, before SetUp overwrites the
    // globals, and so hold the values to restore.
    CString savedRoot = g_sInstallRoot;
    int savedLayout = g_bDevelopmentLayout;
    CConduitFEA fea{nullptr};
};

TEST_F(SelectTypeAndSize, ConductorTakesTheChosenSizeFromTheLibrary)
{
    CConductorSection c(&fea);
    c.m_sTypeName = "COPPER", c.m_sSizeName = "4/0";
    ASSERT_EQ(c.UpdateFromLibrary(), 1);
    const CMaterial* copper = c.m_pMaterial;
    // Arbitrary texts that match no library entry: after a cancel they must still be there, and
    // after a choice both must have been replaced.
    CString type = "caption", size = "caption";
    Cancel();
    EXPECT_EQ(c.SelectTypeAndSize(&type, &size), 0);
    EXPECT_EQ(type, "caption");
    EXPECT_EQ(c.m_sTypeName, "COPPER");

    ChooseByDoubleClick(0, "4/0");  // ALUMINUM, the first type by name
    EXPECT_EQ(c.SelectTypeAndSize(&type, &size), 1);
    EXPECT_EQ(type, "ALUMINUM");
    EXPECT_EQ(size, "4/0");
    EXPECT_EQ(c.m_sTypeName, "ALUMINUM");
    // The expected values are read from the loaded library, so the test does not repeat the
    // shipped dimensions.
    const CConductorSize* al = g_cConductorLib.FindType("ALUMINUM")->FindSize("4/0");
    EXPECT_DOUBLE_EQ(c.m_dRadius, al->GetRadius());
    EXPECT_EQ(c.m_pMaterial, al->m_pMainMaterial);
    EXPECT_NE(c.m_pMaterial, copper);  // the same stranding in another metal
}

TEST_F(SelectTypeAndSize, ConduitTakesTheChosenTradeSize)
{
    CConduitSection c(&fea);
    // Only names are set, with no lookup, so radius and thickness can get their values only from
    // the choice below.
    c.m_sTypeName = "EMT", c.m_sSizeName = "1INCH(27)";
    CString type = c.m_sTypeName, size = c.m_sSizeName;
    Cancel();
    EXPECT_EQ(c.SelectTypeAndSize(&type, &size), 0);
    EXPECT_EQ(size, "1INCH(27)");
    // Rows count from zero, so this is the second conduit type in the list.
    ChooseByDoubleClick(1, "2INCH(53)");  // GRC
    EXPECT_EQ(c.SelectTypeAndSize(&type, &size), 1);
    EXPECT_EQ(type, "GRC");
    EXPECT_EQ(c.m_sTypeName, "GRC");
    EXPECT_EQ(c.m_sSizeName, "2INCH(53)");
    const CConduitSize* s = FindConduitSize("GRC", "2INCH(53)");
    ASSERT_NE(s, nullptr);
    EXPECT_DOUBLE_EQ(c.m_dRadius, s->m_dInnerDiameter / 2);
    // The wall is half the difference of the two diameters.
    EXPECT_DOUBLE_EQ(c.m_dThickness, (s->m_dOuterDiameter - s->m_dInnerDiameter) / 2);
}

}  // namespace
