// The conductor and conduit selection forms and the impedance plot on the shipped form files, driven
// through real input events inside their modal loops.
#include "LibraryFixture.h"
#include "common/ProgramSettings.h"
#include "forms/Axes.h"
#include "forms/Button.h"
#include "forms/Dialog.h"
#include "forms/DrawBox.h"
#include "forms/EditBox.h"
#include "forms/ItemKinds.h"
#include "forms/Pinax.h"
#include "forms/Plot.h"
#include "forms/TextBox.h"
#include "libraries/ConductorSelect.h"
#include "libraries/ConductorSize.h"
#include "libraries/ConductorType.h"
#include "libraries/ConductorZPlot.h"
#include "platform/qt/App.h"
#include "platform/qt/TestDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

namespace pt = platform::test;
namespace fs = std::filesystem;

namespace {

// The pixels of the picture inside the rectangle that are of the kind asked.
int CountPixels(const CImage& image, const CRect& r, const std::function<bool(COLORREF)>& kind)
{
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += kind(image.GetPixel(x, y)) ? 1 : 0;
    return n;
}

bool NotWhite(COLORREF c) { return c != 0xFFFFFFu; }

const char* const kForms[] = {"Conductor_Select.qfm", "Conduit_Lib_Select.qfm", "Conductor_ZPlot.qfm"};

class SelectionForms : public LibraryFixture {
protected:
    void SetUp() override
    {
        platform::InitGui();
        m_messages = std::make_unique<CRecordingMessageBox>();  // the GUI's boxes would wait for a click
        platform::SetScreenSizeOverride(1600, 1000);
        RegisterFormItemKinds();
        for (const char* f : kForms)
            root.write(std::string("APPS/ZUR/") + f, ReadFile(fs::path(ORVA_DIST_DIR) / "APPS/ZUR" / f));
        LoadMaterials(kBasicMaterials);
        g_cConductorLib.ClearTypes();
        g_cConductorLib.m_sLibraryFolder = g_sInstallRoot + "APPS\\ZUR\\";
        g_cConductorLib.m_sCurrentType = "";
        g_cConductorLib.m_iSizeSortKey = 1;
        AddStranded("COPPER", "Stranded copper, AWG and kcmil", 1,
                    {{"4/0", 107.2e-6, 13.26e-3, 19, 1e-4},
                     {"1/0", 53.5e-6, 9.36e-3, 19, 2e-4},
                     {"#2", 33.6e-6, 7.42e-3, 7, 5e-4}});
        AddStranded("METRIC_CU", "Stranded copper, metric", 0,
                    {{"95", 95e-6, 12.6e-3, 19, 1.9e-4}, {"50", 50e-6, 9.0e-3, 19, 3.6e-4}});
        AddStranded("SOLID_CU", "Solid copper", 1,
                    {{"#12", 3.31e-6, 2.05e-3, 1, 5.2e-3}, {"#10", 5.26e-6, 2.59e-3, 1, 3.3e-3}});
    }
    void TearDown() override
    {
        g_cConductorLib.ClearTypes();
        g_cConductorLib.m_sLibraryFolder.Empty();
        g_cConductorLib.m_sCurrentType = "ACSR";
        g_cConductorLib.m_iSizeSortKey = 1;
        g_iUnitSystem = m_units;
        g_iLengthUnit = m_length;
        g_iGaugeFilter = m_gauge;
        g_dBaseFrequency = m_base;
        g_dZPlotStartFrequency = 10, g_dZPlotEndFrequency = 10000;
        g_iZPlotQuantity = 0, g_iZPlotAxis = 1;
        g_bZPlotExpanded = 1, g_bZPlotCompact = 0, g_bZPlotAdjusted = 0;
        platform::ProcessEvents();
        platform::SetScreenSizeOverride(0, 0);
        for (const auto& m : m_messages->messages) ADD_FAILURE() << "message: " << m.text.GetString();
        m_messages.reset();
    }
    static std::string ReadFile(const fs::path& p)
    {
        std::ifstream f(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    struct SizeData {
        const char* name;
        double area, diameter;
        int strands;
        double rac;
    };
    CConductorType* AddStranded(const char* name, const char* description, int gauge, std::vector<SizeData> sizes)
    {
        auto* t = new CConductorType(&g_cConductorLib);
        t->m_sName = name;
        t->m_sDescription = description;
        for (const SizeData& d : sizes) {
            auto* s = static_cast<CConductorSize_Strn*>(t->CreateSize(CConductorSize::kStrn));
            s->m_sName = d.name;
            s->m_iGauge = gauge;
            s->m_dMainArea = d.area;
            s->m_dDiameter = d.diameter;
            s->m_nMainStrands = d.strands;
            s->m_dMainStrandDia = d.strands > 1 ? d.diameter / (d.strands == 7 ? 3 : 5) : d.diameter;
            s->m_dRdc = d.rac;
            s->m_dRac = d.rac;
            s->m_dXL = 3e-4;
            s->m_dXC = 2e8;
            s->m_dAmpacity = 100;
            s->m_dWeight = 1;
            s->m_sMainMaterial = "COPPER_CON";
            s->m_pMainMaterial = FindMaterial("COPPER_CON");
            t->m_vpSizes.push_back(s);
        }
        t->SortSizes(0);
        g_cConductorLib.m_vpTypes.push_back(t);
        return t;
    }
    // A shipped form loaded (not shown) with the library as its user data.
    void LoadForm(CxDialog& f, const char* name, void* userData)
    {
        f.m_sFormPath = g_sInstallRoot + "APPS\\ZUR\\" + name;
        ASSERT_TRUE(f.LoadForm()) << name;
        f.m_pUserData = userData;
    }
    static std::vector<CString> Column(const CxPinax* t, int c)
    {
        std::vector<CString> v;
        for (int r = 0; r < t->m_nRows; ++r) v.push_back(t->m_vCell[static_cast<size_t>(c + r * t->m_nColumns)]);
        return v;
    }
    static int ColumnOf(const CxPinax* t, const char* headerStart)
    {
        for (int c = 0; c < t->m_nColumns; ++c)
            if (t->m_vColumnHeader[static_cast<size_t>(c)].Find(headerStart) == 0) return c;
        return -1;
    }
    // Runs a selection with the user's action inside its modal loop; the form is closed afterwards if the
    // action left it open.
    static void WhileOpen(const std::function<void(CxDialog&)>& act)
    {
        pt::Later(40, [act] {
            platform::ProcessEvents(30);
            auto* f = dynamic_cast<CxDialog*>(pt::ModalForm());
            ASSERT_NE(f, nullptr);
            act(*f);
            if (f->IsModal()) f->EndDialog(IDCANCEL);
        });
    }
    // A button as the user presses it: a radio button or check box on its mark.
    static void Press(CxButton* b)
    {
        if (b->IsCheckable())
            pt::ClickAt(b, 8, std::max(1, static_cast<int>(b->m_rcPixel.Height()) / 2));
        else
            pt::Click(b);
    }
    // The middle of a data cell of a shown table, in the form's client pixels.
    static void DoubleClickCell(CxDialog& f, CxPinax* t, int row, int column)
    {
        CRect r;
        ASSERT_TRUE(t->CellRect(row, column, r)) << row;
        pt::MouseDoubleClick(&f, 1, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    static void ClickCell(CxDialog& f, CxPinax* t, int row, int column)
    {
        CRect r;
        ASSERT_TRUE(t->CellRect(row, column, r)) << row;
        pt::MousePress(&f, 1, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        pt::MouseRelease(&f, 1, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    CConductorType* Type(const char* name) { return g_cConductorLib.FindType(name); }

    std::unique_ptr<CRecordingMessageBox> m_messages;
    int m_units = g_iUnitSystem, m_length = g_iLengthUnit, m_gauge = g_iGaugeFilter;
    double m_base = g_dBaseFrequency;
};

TEST_F(SelectionForms, ShippedFormsHoldTheItemsTheCodeUses)
{
    struct Item {
        const char* form;
        int kind, id, style, group;  // style: a button's style or a table's selection mode; -1 any
    } items[] = {
        {kForms[0], kKindPinax, 0, 2, 0},    {kForms[0], kKindPinax, 1, 2, 0},   {kForms[0], kKindDrawBox, 0, -1, 0},
        {kForms[0], kKindTextBox, 3, -1, 0}, {kForms[0], kKindButton, 0, 2, 0},  {kForms[0], kKindButton, 2, 3, 0},
        {kForms[0], kKindButton, 3, 2, 0},   {kForms[0], kKindButton, 7, 3, 0},  {kForms[0], kKindButton, 8, 2, 0},
        {kForms[0], kKindButton, 9, 3, 0},   {kForms[0], kKindButton, 10, 0, 0}, {kForms[0], kKindButton, 11, 2, 1},
        {kForms[0], kKindButton, 12, 3, 1},  {kForms[0], kKindButton, 13, 4, 0}, {kForms[0], kKindButton, 14, 5, 0},
        {kForms[1], kKindPinax, 0, 2, 0},    {kForms[1], kKindPinax, 1, 2, 0},   {kForms[1], kKindButton, 0, 4, 0},
        {kForms[1], kKindButton, 1, 2, 0},   {kForms[1], kKindButton, 3, 3, 0},  {kForms[1], kKindButton, 4, 0, 0},
        {kForms[1], kKindButton, 5, 0, 0},   {kForms[1], kKindButton, 6, 5, 0},  {kForms[2], kKindPlot, 0, -1, 0},
        {kForms[2], kKindEditBox, 1, -1, 0}, {kForms[2], kKindButton, 0, 2, 0},  {kForms[2], kKindButton, 2, 3, 0},
        {kForms[2], kKindButton, 3, 2, 0},   {kForms[2], kKindButton, 4, 3, 0},  {kForms[2], kKindButton, 5, 1, 0},
        {kForms[2], kKindButton, 7, 1, 0},   {kForms[2], kKindButton, 8, 4, 0},  {kForms[2], kKindTextBox, 5, -1, 0},
    };
    for (const Item& it : items) {
        CxDialog f;
        LoadForm(f, it.form, nullptr);
        ASSERT_LT(it.id, static_cast<int>(f.m_vByKind[it.kind].size()))
            << it.form << " kind " << it.kind << " id " << it.id;
        CxObject* o = f.m_vByKind[it.kind][static_cast<size_t>(it.id)];
        EXPECT_EQ(o->m_iId, it.id);
        EXPECT_EQ(o->m_iGroup, it.group) << it.form << " kind " << it.kind << " id " << it.id;
        if (it.kind == kKindButton) {
            EXPECT_EQ(static_cast<CxButton*>(o)->m_iStyle, it.style) << it.form << " " << it.id;
        }
        if (it.kind == kKindPinax) {
            EXPECT_EQ(static_cast<CxPinax*>(o)->m_iSelectMode, it.style) << it.form << " " << it.id;
        }
    }
    // Only the length unit's items hide in metric units.
    CxDialog f;
    LoadForm(f, kForms[0], nullptr);
    for (CxObject* o : f.m_vItems)
        if (o->m_iGroup == 1) {
            EXPECT_TRUE(o->m_iKind == kKindButton ? o->m_iId == 11 || o->m_iId == 12 : o->m_iKind == kKindStatBox);
        }
}

TEST_F(SelectionForms, SizeTableUnitsAndReactancesAtTheBaseFrequency)
{
    struct Case {
        int units, length;
        double base;
        const char *column, *header, *value;  // the 4/0 size: R_ac 1e-4 ohm/m, X_L 3e-4 ohm/m, 107.2 mm2
    } cases[] = {
        // The resistances are the catalogue's at 25 degrees C, the AC one at its 60 Hz, whatever the base
        // frequency; the reactances are shown at the base frequency and say so.
        {1, 0, 60, "ACRes", "ACRes\r\n(Ohms/mi)\r\n25\260C, 60 Hz", "0.1609"},
        {1, 1, 60, "ACRes", "ACRes\r\n(Ohms/kf)\r\n25\260C, 60 Hz", "0.03048"},
        {0, 0, 60, "ACRes", "ACRes\r\n(Ohms/km)\r\n25\260C, 60 Hz", "0.1000"},
        {0, 0, 50, "ACRes", "ACRes\r\n(Ohms/km)\r\n25\260C, 60 Hz", "0.1000"},
        {0, 0, 50, "DCRes", "DCRes\r\n(Ohms/km)\r\n25\260C", "0.1000"},
        {0, 0, 50, "XL", "XL\r\n(Ohms/km)\r\n50 Hz", "0.2500"},
        {1, 1, 50, "XL", "XL\r\n(Ohms/kf)\r\n50 Hz", "0.07620"},
        {0, 0, 60, "XC", "XC\r\n(MOhms.km)\r\n60 Hz", "0.2000"},
        {1, 0, 60, "XC", "XC\r\n(MOhms.mi)\r\n60 Hz", "0.1243"},
        {0, 0, 60, "Area", "Area\r\n(mm^2^)", "107.2"},
        {1, 0, 60, "Area", "Area\r\n(kcm)", "211.6"},
        {1, 0, 60, "Diameter", "Diameter\r\n(inches)", "0.5220"},
        {1, 1, 60, "Weight", "Weight\r\n(lb/kf)", "672.0"},
    };
    CxDialog f;
    LoadForm(f, kForms[0], &g_cConductorLib);
    CConductorType* copper = Type("COPPER");
    copper->m_sSelectedSize = "4/0";
    for (const Case& c : cases) {
        g_iUnitSystem = c.units, g_iLengthUnit = c.length, g_dBaseFrequency = c.base;
        FillConductorSizeTable(copper, &f);
        CxPinax* t = f.m_vPinaxes[1];
        ASSERT_EQ(t->m_iSelRow1, 2);  // by area: #2, 1/0, 4/0
        int col = ColumnOf(t, c.column);
        ASSERT_GE(col, 0) << c.column;
        EXPECT_EQ(t->m_vColumnHeader[static_cast<size_t>(col)], c.header);
        EXPECT_EQ(Column(t, col)[2], c.value) << c.header << " at " << c.base << " Hz";
    }
    // A size without a rating shows none, not 0 A.
    copper->FindSize("1/0")->m_dAmpacity = 0;
    FillConductorSizeTable(copper, &f);
    const int ampacity = ColumnOf(f.m_vPinaxes[1], "Ampacity");
    ASSERT_GE(ampacity, 0);
    EXPECT_EQ(Column(f.m_vPinaxes[1], ampacity), (std::vector<CString>{"100.0", "", "100.0"}));
}

TEST_F(SelectionForms, ColumnsSortingAndTheMetricFilter)
{
    CxDialog f;
    LoadForm(f, kForms[0], &g_cConductorLib);
    g_iGaugeFilter = 2;
    FillConductorSizeTable(Type("SOLID_CU"), &f);
    CxPinax* sizes = f.m_vPinaxes[1];
    EXPECT_EQ(ColumnOf(sizes, "Strands"), -1);
    EXPECT_EQ(sizes->m_nColumns, 10);
    FillConductorSizeTable(Type("COPPER"), &f);
    ASSERT_EQ(ColumnOf(sizes, "Strands"), 7);
    EXPECT_EQ(Column(sizes, 7), (std::vector<CString>{"7", "19", "19"}));
    EXPECT_EQ(Column(sizes, 0), (std::vector<CString>{"#2", "1/0", "4/0"}));  // by area, the initial key
    g_cConductorLib.m_iSizeSortKey = -1;
    FillConductorSizeTable(Type("COPPER"), &f);
    EXPECT_EQ(Column(sizes, 0), (std::vector<CString>{"#2", "1/0", "4/0"}));  // list order: by name
    g_cConductorLib.m_iSizeSortKey = 3;
    FillConductorSizeTable(Type("COPPER"), &f);
    EXPECT_EQ(Column(sizes, 0), (std::vector<CString>{"4/0", "1/0", "#2"}));  // by AC resistance

    // Metric only: the English types are not listed, and a type selected before shows no sizes.
    g_iGaugeFilter = 0;
    g_cConductorLib.m_sCurrentType = "copper";
    FillConductorTypeTable(&g_cConductorLib, &f);
    EXPECT_EQ(Column(f.m_vPinaxes[0], 0), (std::vector<CString>{"METRIC_CU"}));
    EXPECT_EQ(g_cConductorLib.m_pCurrentType, nullptr);
    EXPECT_EQ(g_cConductorLib.m_sCurrentType, "");
    FillConductorSizeTable(Type("COPPER"), &f);
    EXPECT_EQ(sizes->m_nRows, 0);
    g_iGaugeFilter = 2;
    g_cConductorLib.m_sCurrentType = "solid_cu";
    FillConductorTypeTable(&g_cConductorLib, &f);
    EXPECT_EQ(f.m_vPinaxes[0]->m_nRows, 3);
    EXPECT_EQ(f.m_vPinaxes[0]->m_iSelRow1, 2);
    EXPECT_EQ(g_cConductorLib.m_pCurrentType, Type("SOLID_CU"));
}

TEST_F(SelectionForms, SingleSelectedRowInEveryMode)
{
    struct Case {
        int mode, r1, r2, c1, c2, rows, expected;
    } cases[] = {
        {2, 1, 1, 0, 5, 3, 1},
        {1, 2, 2, 3, 3, 3, 2},
        {1, 0, 1, 0, 0, 3, -1},
        {2, 3, 3, 0, 5, 3, -1},
        {2, -1, -1, -1, -1, 3, -1},
        // A column selection spans every row: column 1 is no row.
        {3, 0, 2, 1, 1, 3, -1},
        {3, 0, 0, 1, 1, 1, 0},
    };
    for (const Case& c : cases) {
        CxPinax t;
        t.m_iSelectMode = c.mode;
        t.m_iSelRow1 = c.r1, t.m_iSelRow2 = c.r2, t.m_iSelCol1 = c.c1, t.m_iSelCol2 = c.c2;
        EXPECT_EQ(SelectedTableRow(&t, c.rows), c.expected) << c.mode << " " << c.r1 << " " << c.c1;
    }
    EXPECT_EQ(SelectedTableRow(nullptr, 3), -1);
}

TEST_F(SelectionForms, PreselectsTheStudysNamesAndADoubleClickReturnsThatSize)
{
    g_iUnitSystem = 1;
    g_iGaugeFilter = 2;
    WhileOpen([&](CxDialog& f) {
        CxPinax* types = f.m_vPinaxes[0];
        CxPinax* sizes = f.m_vPinaxes[1];
        EXPECT_EQ(types->m_iSelRow1, 0);  // COPPER, found without regard to case
        EXPECT_EQ(sizes->m_iSelRow1, 1);  // 1/0
        EXPECT_EQ(f.m_vTextBoxes[1]->m_sText, "Stranded copper, AWG and kcmil");
        EXPECT_EQ(f.m_vTextBoxes[2]->m_sText, "COPPER_CON");
        EXPECT_TRUE(f.m_vButtons[11]->m_bVisible);
        EXPECT_EQ(f.m_vButtons[4]->m_iCheck, 1);  // by area
        EXPECT_EQ(f.m_vButtons[2]->m_iCheck, 1);  // all sizes
        EXPECT_EQ(f.m_vButtons[9]->m_iCheck, 1);  // English
        ClickCell(f, types, 1, 0);                // METRIC_CU
        platform::ProcessEvents(20);
        EXPECT_EQ(Column(sizes, 0), (std::vector<CString>{"50", "95"}));
        EXPECT_EQ(f.m_vTextBoxes[1]->m_sText, "Stranded copper, metric");
        EXPECT_EQ(f.m_vTextBoxes[2]->m_sText, "");
        ClickCell(f, types, 0, 0);  // back to COPPER, its size still chosen
        platform::ProcessEvents(20);
        EXPECT_EQ(sizes->m_iSelRow1, 1);
        ClickCell(f, sizes, 2, 3);  // 4/0, as a double click starts
        DoubleClickCell(f, sizes, 2, 3);
    });
    CString type = "copper", size = "1/0";
    EXPECT_TRUE(SelectConductorSize(type, size));
    EXPECT_EQ(type, "COPPER");
    EXPECT_EQ(size, "4/0");
    // Cancel leaves the names as they came.
    WhileOpen([](CxDialog& f) { Press(f.m_vButtons[14]); });
    EXPECT_FALSE(SelectConductorSize(type, size));
    EXPECT_EQ(size, "4/0");
}

TEST_F(SelectionForms, UnitRadiosSwitchTheProgramsUnitsAndAnEmptyGroupKeepsThem)
{
    g_iUnitSystem = 1;
    WhileOpen([&](CxDialog& f) {
        Press(f.m_vButtons[8]);  // metric
        platform::ProcessEvents(20);
        EXPECT_EQ(g_iUnitSystem, 0);
        EXPECT_FALSE(f.m_vButtons[11]->m_bVisible);
        EXPECT_EQ(f.m_vPinaxes[1]->m_vColumnHeader[4], "ACRes\r\n(Ohms/km)\r\n25\260C, 60 Hz");
        // Neither button checked: the units stay what they were, never -1.
        f.m_vButtons[8]->m_iCheck = f.m_vButtons[9]->m_iCheck = 0;
        f.m_vButtons[8]->m_pOnClick(&f, f.m_pUserData);
        EXPECT_EQ(g_iUnitSystem, 0);
        Press(f.m_vButtons[9]);
        platform::ProcessEvents(20);  // the length unit shows again
        EXPECT_TRUE(f.m_vButtons[12]->m_bVisible);
        Press(f.m_vButtons[12]);  // per 1000 ft
        platform::ProcessEvents(20);
        EXPECT_EQ(g_iUnitSystem, 1);
        EXPECT_EQ(g_iLengthUnit, 1);
        EXPECT_EQ(f.m_vPinaxes[1]->m_vColumnHeader[4], "ACRes\r\n(Ohms/kf)\r\n25\260C, 60 Hz");
        Press(f.m_vButtons[3]);  // sort by name
        EXPECT_EQ(g_cConductorLib.m_iSizeSortKey, 0);
        Press(f.m_vButtons[13]);  // OK with a size chosen
    });
    CString type = "COPPER", size = "#2";
    EXPECT_TRUE(SelectConductorSize(type, size));
    EXPECT_EQ(size, "#2");
}

TEST_F(SelectionForms, ArrowsMoveTheSizeAndAFilterThatHidesTheTypeLeavesAnEmptyTable)
{
    g_iUnitSystem = 1;
    g_iGaugeFilter = 2;
    WhileOpen([&](CxDialog& f) {
        CxPinax* sizes = f.m_vPinaxes[1];
        ClickCell(f, sizes, 0, 1);  // #2 (by area: #2, 1/0, 4/0)
        platform::ProcessEvents(20);
        EXPECT_EQ(sizes->m_iSelRow1, 0);
        pt::KeyPress(&f, VK_DOWN);
        EXPECT_EQ(sizes->m_iSelRow1, 1);
        EXPECT_EQ(sizes->m_iSelRow2, 1);
        pt::KeyPress(&f, VK_DOWN);
        pt::KeyPress(&f, VK_DOWN);  // stays on the last row
        EXPECT_EQ(sizes->m_iSelRow1, 2);
        pt::KeyPress(&f, VK_UP);
        EXPECT_EQ(sizes->m_iSelRow1, 1);
        EXPECT_EQ(Type("COPPER")->m_sSelectedSize, "1/0");  // the selection callback ran
        platform::ProcessEvents(20);

        // Metric sizes only: COPPER is no longer listed, and its sizes leave the table.
        Press(f.m_vButtons[0]);
        platform::ProcessEvents(50);
        EXPECT_EQ(Column(f.m_vPinaxes[0], 0), (std::vector<CString>{"METRIC_CU"}));
        EXPECT_EQ(SelectedTableRow(f.m_vPinaxes[0], 1), -1);
        CImage shown;
        ASSERT_TRUE(f.GrabClient(shown));
        CRect inside = sizes->m_rcPixel;
        inside.DeflateRect(4, 4);
        ASSERT_FALSE(inside.IsRectEmpty());
        EXPECT_EQ(CountPixels(shown, inside, NotWhite), 0) << "the old size table is still drawn";
        // Nor do the type's description and the size's drawing stay.
        EXPECT_EQ(f.m_vTextBoxes[1]->m_sText, "");
        CRect drawing = f.m_vDrawBoxes[0]->m_rcInner;
        drawing.DeflateRect(2, 2);
        EXPECT_EQ(CountPixels(shown, drawing, NotWhite), 0) << "the old size is still drawn";
        pt::KeyPress(&f, VK_DOWN);  // an empty table takes no keys
        EXPECT_EQ(SelectedTableRow(sizes, sizes->m_nRows), -1);
        Press(f.m_vButtons[14]);
    });
    CString type = "COPPER", size = "1/0";
    EXPECT_FALSE(SelectConductorSize(type, size));
}

// The user's type and size outlive a filter that takes the type off the list; while it is off, nothing
// of it shows (the caption neither in its text nor on the screen) and the plot button, with no size to
// plot, is off. A type chosen meanwhile stays chosen.
TEST_F(SelectionForms, AFilterGivesBackTheTypeItHidWithItsSize)
{
    g_iUnitSystem = 1;
    g_iGaugeFilter = 2;
    WhileOpen([&](CxDialog& f) {
        CxPinax* types = f.m_vPinaxes[0];
        CxPinax* sizes = f.m_vPinaxes[1];
        // Type, size, caption text, caption on the screen, plot button.
        auto shown = [&] {
            platform::ProcessEvents(20);
            CImage img;
            f.GrabClient(img);
            const int ink = CountPixels(img, f.m_vTextBoxes[1]->m_rcPixel,
                                        [](COLORREF c) { return (c & 0x808080u) == 0; });  // dark
            const int t = SelectedTableRow(types, types->m_nRows), z = SelectedTableRow(sizes, sizes->m_nRows);
            return std::vector<std::string>{t >= 0 ? Column(types, 0)[static_cast<size_t>(t)].GetString() : "",
                                            z >= 0 ? Column(sizes, 0)[static_cast<size_t>(z)].GetString() : "",
                                            f.m_vTextBoxes[1]->m_sText.GetString(), ink > 0 ? "drawn" : "",
                                            f.m_vButtons[10]->IsWindowEnabled() ? "plot" : "no plot"};
        };
        const char* const copper = "Stranded copper, AWG and kcmil";
        const char* const metric = "Stranded copper, metric";
        struct Step {
            const char* what;
            std::function<void()> act;
            std::vector<std::string> shown;
        } steps[] = {
            {"opened", [] {}, {"COPPER", "1/0", copper, "drawn", "plot"}},
            {"metric sizes", [&] { Press(f.m_vButtons[0]); }, {"", "", "", "", "no plot"}},
            {"all sizes", [&] { Press(f.m_vButtons[2]); }, {"COPPER", "1/0", copper, "drawn", "plot"}},
            {"metric sizes again", [&] { Press(f.m_vButtons[0]); }, {"", "", "", "", "no plot"}},
            {"English sizes", [&] { Press(f.m_vButtons[1]); }, {"COPPER", "1/0", copper, "drawn", "plot"}},
            {"metric, another type",
             [&] {
                 Press(f.m_vButtons[0]);
                 ClickCell(f, types, 0, 0);
             },
             {"METRIC_CU", "", metric, "drawn", "no plot"}},
            {"its size", [&] { ClickCell(f, sizes, 0, 0); }, {"METRIC_CU", "50", metric, "drawn", "plot"}},
            {"all sizes, the new type kept",
             [&] { Press(f.m_vButtons[2]); },
             {"METRIC_CU", "50", metric, "drawn", "plot"}},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            step.act();
            EXPECT_EQ(shown(), step.shown);
        }
        Press(f.m_vButtons[14]);
    });
    CString type = "COPPER", size = "1/0";
    EXPECT_FALSE(SelectConductorSize(type, size));
}

TEST_F(SelectionForms, ImpedancePlotDefaultsLegendsAndAxisUnits)
{
    g_iUnitSystem = 1;
    g_cConductorLib.m_bExpandedModel = 1, g_cConductorLib.m_bAdjustedModel = 1;
    WhileOpen([&](CxDialog& sel) {
        WhileOpen([&](CxDialog& f) {
            CxPlot* p = f.m_vPlots[0];
            auto labels = [&f] {
                return std::vector<CString>{f.m_vTextBoxes[1]->m_sText, f.m_vTextBoxes[3]->m_sText,
                                            f.m_vTextBoxes[5]->m_sText};
            };
            EXPECT_EQ(f.m_vEditBoxes[0]->GetWindowText(), "10.0");
            EXPECT_EQ(f.m_vEditBoxes[1]->GetWindowText(), "10000.0");
            EXPECT_EQ(f.m_vButtons[4]->m_iCheck, 1);
            EXPECT_EQ(f.m_vButtons[0]->m_iCheck, 1);
            EXPECT_EQ(f.m_vButtons[6]->m_iCheck, 1);
            EXPECT_EQ(f.m_vButtons[5]->m_iCheck + f.m_vButtons[7]->m_iCheck, 0);
            EXPECT_EQ(labels(), (std::vector<CString>{"Expanded", "", ""}));
            EXPECT_EQ(p->m_nCurves, 1);
            EXPECT_EQ(p->m_iXAxis, 2);
            EXPECT_EQ(p->m_sTitle, "4/0 - COPPER Resistance vs Frequency");
            EXPECT_EQ(p->m_sYTitle, "Resistance (uOhms/m)");
            EXPECT_EQ(p->m_sXTitle, "Frequency (Hz)");
            EXPECT_EQ(p->m_pX[0][0], 10);
            EXPECT_DOUBLE_EQ(p->m_pX[0][99], 10000);

            Press(f.m_vButtons[5]);  // adjusted
            EXPECT_EQ(labels(), (std::vector<CString>{"Expanded", "Adjusted", ""}));
            Press(f.m_vButtons[7]);  // compact
            EXPECT_EQ(labels(), (std::vector<CString>{"Expanded", "Compact", "Adjusted"}));
            EXPECT_EQ(p->m_sCurveName[1], "Compact Cylindrical");
            Press(f.m_vButtons[6]);  // expanded off
            EXPECT_EQ(labels(), (std::vector<CString>{"Compact", "Adjusted", ""}));
            EXPECT_EQ(p->m_nCurves, 2);
            // The adjusted curve passes through the stored 60 Hz resistance.
            Press(f.m_vButtons[1]);  // inductance
            EXPECT_EQ(p->m_sYTitle, "Inductance (uH/m)");
            EXPECT_EQ(p->m_sTitle, "4/0 - COPPER Inductance vs Frequency");
            Press(f.m_vButtons[2]);
            EXPECT_EQ(p->m_sYTitle, "GMR (mm)");
            Press(f.m_vButtons[3]);  // linear: 10 kHz shows in kHz
            EXPECT_EQ(p->m_iXAxis, 1);
            EXPECT_EQ(p->m_sXTitle, "Frequency (kHz)");
            EXPECT_DOUBLE_EQ(p->m_pX[0][99], 10);
            // A frequency typed is taken when it is wholly a number; otherwise the curves are those of the
            // frequency the edit held before the typing (as the form opened, or as it was left), not of a
            // number on the way ("2" of "2,5"), the edit is marked until corrected and the title names it.
            const struct {
                int edit;
                const char* typed;
                const char* refusal;  // nullptr: taken
                double start, end;
                bool leave;  // Tab afterwards
            } typed[] = {
                {0, "abc", "Start frequency: \"abc\" is not a number", 10, 10000, false},
                {0, " 50 ", nullptr, 50, 10000, true},
                {0, ",5", "Start frequency: \",5\" is not a number", 50, 10000, false},  // no decimal comma
                {0, "2,5", "Start frequency: \"2,5\" is not a number", 50, 10000, false},
                {0, "20", nullptr, 20, 10000, false},
                {1, "k2", "End frequency: \"k2\" is not a number", 20, 10000, false},
                {1, "2e3", nullptr, 20, 2000, false},
                {0, "abc", "Start frequency: \"abc\" is not a number", 20, 2000, false},
            };
            for (const auto& c : typed) {
                SCOPED_TRACE(c.typed);
                CxEditBox* e = f.m_vEditBoxes[c.edit];
                e->SetFocus();
                e->SetSel(0, -1);
                pt::TypeText(e, c.typed);
                if (c.leave) pt::KeyPress(e, VK_TAB);
                EXPECT_EQ(g_dZPlotStartFrequency, c.start);
                EXPECT_EQ(g_dZPlotEndFrequency, c.end);
                EXPECT_DOUBLE_EQ(p->m_pX[0][0] / p->m_pX[0][99], c.start / c.end);
                EXPECT_EQ(e->GetWindowText(), c.typed);
                EXPECT_EQ(e->m_bHighlight, c.refusal ? 1 : 0);
                EXPECT_EQ(p->m_sTitle, c.refusal ? c.refusal : "4/0 - COPPER Geometric Mean Radius vs Frequency");
            }
            // No quantity button checked: the quantity stays, never -1.
            for (int id : {0, 1, 2}) f.m_vButtons[id]->m_iCheck = 0;
            f.m_vButtons[0]->m_pOnClick(&f, f.m_pUserData);
            EXPECT_EQ(g_iZPlotQuantity, 2);
            EXPECT_EQ(p->m_sYTitle, "GMR (mm)");
            Press(f.m_vButtons[8]);
        });
        Press(sel.m_vButtons[10]);
        Press(sel.m_vButtons[14]);
    });
    CString type = "COPPER", size = "4/0";
    EXPECT_FALSE(SelectConductorSize(type, size));
    EXPECT_EQ(g_cConductorLib.m_bExpandedModel, 1);
    EXPECT_EQ(g_cConductorLib.m_bAdjustedModel, 1);
    // The options outlive the form.
    EXPECT_EQ(g_iZPlotAxis, 0);
    EXPECT_EQ(g_bZPlotExpanded + g_bZPlotCompact + g_bZPlotAdjusted, 2);
}

// An end at or below the start leaves one frequency, no range to plot: no curves, and the plot says why
// (on either axis); an end above the start draws them again. With ORVA_SCREENSHOT_DIR set, the form
// with nothing to plot.
TEST_F(SelectionForms, ImpedancePlotSaysWhyAnEndNotAboveTheStartDrawsNothing)
{
    const CString why = "Nothing to plot: the end frequency must be above the start, 100 Hz";
    WhileOpen([&](CxDialog& sel) {
        WhileOpen([&](CxDialog& f) {
            CxPlot* p = f.m_vPlots[0];
            auto type = [&](int edit, const char* text) {
                f.m_vEditBoxes[edit]->SetFocus();
                f.m_vEditBoxes[edit]->SetSel(0, -1);
                pt::TypeText(f.m_vEditBoxes[edit], text);
                platform::ProcessEvents(20);
            };
            type(0, "100");
            for (int axis : {4, 3}) {  // logarithmic, linear
                Press(f.m_vButtons[axis]);
                for (const char* end : {"100", "50"}) {
                    SCOPED_TRACE(std::string(end) + (axis == 4 ? " log" : " linear"));
                    type(1, end);
                    EXPECT_EQ(p->m_nCurves, 0);
                    platform::ProcessEvents(20);
                    EXPECT_EQ(p->m_sMessage, why);
                    EXPECT_EQ(f.m_vTextBoxes[1]->m_sText, "");
                    EXPECT_EQ(f.m_vEditBoxes[1]->m_bHighlight, 0) << "a number, not refused";
                }
                if (const char* dir = std::getenv("ORVA_SCREENSHOT_DIR"); dir && axis == 4) {
                    CImage image;
                    if (pt::GrabWindow(&f, image)) image.Save(CString(dir) + "/impedance_plot_nothing_to_plot.png");
                }
                type(1, "1000");
                EXPECT_EQ(p->m_nCurves, 1);
                platform::ProcessEvents(20);
                EXPECT_EQ(p->m_sMessage, "");
                EXPECT_DOUBLE_EQ(p->m_pX[0][99] / p->m_pX[0][0], 10);
            }
            Press(f.m_vButtons[8]);
        });
        Press(sel.m_vButtons[10]);
        Press(sel.m_vButtons[14]);
    });
    CString type = "COPPER", size = "4/0";
    EXPECT_FALSE(SelectConductorSize(type, size));
}

TEST_F(SelectionForms, ImpedancePlotShowsTheFrequencyItPlotsOnRoundTicks)
{
    // A tick step of the axis scaling's table (1, 1.5, 2, 2.5, 3, 4, 5, 7.5, 8 times a power of ten), and
    // the axis ends on multiples of it.
    auto tidy = [](double lo, double hi, int divisions) {
        const double step = (hi - lo) / divisions;
        const double mantissa = step / std::pow(10.0, std::floor(std::log10(step)));
        bool listed = false;
        for (double m : {1.0, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 7.5, 8.0, 10.0})
            listed = listed || std::fabs(mantissa - m) < 1e-9;
        return listed && std::fabs(lo / step - std::round(lo / step)) < 1e-6;
    };
    WhileOpen([&](CxDialog& sel) {
        WhileOpen([&](CxDialog& f) {
            CxPlot* p = f.m_vPlots[0];
            platform::ProcessEvents(50);
            for (int quantity : {0, 1, 2}) {
                Press(f.m_vButtons[quantity]);
                platform::ProcessEvents(20);
                EXPECT_TRUE(tidy(p->m_dYMin, p->m_dYMax, p->m_nYDivisions))
                    << quantity << ": " << p->m_dYMin << " to " << p->m_dYMax << " in " << p->m_nYDivisions;
            }
            // An end beyond the models' 1 GHz is cut to it, and the edit says so.
            f.m_vEditBoxes[1]->SetSel(0, -1);
            pt::TypeText(f.m_vEditBoxes[1], "1e12");
            EXPECT_EQ(g_dZPlotEndFrequency, 1e9);
            EXPECT_EQ(p->m_pX[0][99], 1e9);
            EXPECT_EQ(f.m_vEditBoxes[1]->GetWindowText(), "1e+09");
            // 10 Hz to 1 GHz is more than the logarithmic axis spans: the start gives way to where the axis
            // begins, and its edit says so.
            platform::ProcessEvents(20);
            EXPECT_EQ(f.m_vEditBoxes[0]->GetWindowText(), "1000");
            EXPECT_EQ(p->m_pX[0][0], 1000);
            EXPECT_EQ(p->m_dXMin, 1000);
            // The resistance up to 1 GHz, in a unit whose labels are numbers.
            Press(f.m_vButtons[0]);
            platform::ProcessEvents(20);
            EXPECT_EQ(p->m_sYTitle, "Resistance (mOhms/m)");
            for (int i = 0; i <= p->m_nYDivisions; ++i)
                EXPECT_EQ(FormatYLabel(LinearLabel(p->m_dYMin, p->m_dYMax, p->m_nYDivisions, i)).Find('*'), -1)
                    << p->m_dYMin << " to " << p->m_dYMax;
            // A start typed stays as typed; the end gives way, and both edits read what is plotted.
            f.m_vEditBoxes[0]->SetSel(0, -1);
            pt::TypeText(f.m_vEditBoxes[0], "100");
            platform::ProcessEvents(20);
            EXPECT_EQ(f.m_vEditBoxes[0]->GetWindowText(), "100");
            EXPECT_EQ(p->m_pX[0][0], 100);
            EXPECT_DOUBLE_EQ(ReadZPlotFrequency(f.m_vEditBoxes[1]->GetWindowText()), p->m_pX[0][99]);
            EXPECT_LT(p->m_pX[0][99], 1e9);
            EXPECT_EQ(p->m_dXMin, 100);
            Press(f.m_vButtons[8]);
        });
        Press(sel.m_vButtons[10]);
        Press(sel.m_vButtons[14]);
    });
    CString type = "COPPER", size = "4/0";
    EXPECT_FALSE(SelectConductorSize(type, size));
}

class ConduitSelection : public SelectionForms {
protected:
    void SetUp() override
    {
        SelectionForms::SetUp();
        auto* t = new CConduitType;
        t->m_sName = "EMT";
        struct Row {
            const char *size, *material;
            double nominal, inner, outer, resistance;
        } rows[] = {
            {"1INCH", "STEEL_CON", 0.0254, 0.0266446, 0.0295402, 0.0004},
            {"2INCH", "PVC", 0.0508, 0.0525272, 0.0573532, 0},  // conducts too little to compute
            {"NOMAT", "", 0.0127, 0.0157988, 0.0179324, 0},     // no material record
            {"BLANK", "STEEL_CON", 0, 0, 0, 0},                 // no diameters: no wall area
        };
        for (const Row& r : rows) {
            auto* s = new CConduitSize;
            s->m_sType = "EMT";
            s->m_sSize = r.size;
            s->m_sMaterial = r.material;
            s->m_pMaterial = FindMaterial(r.material);
            s->m_dNominalDiameter = r.nominal, s->m_dInnerDiameter = r.inner, s->m_dOuterDiameter = r.outer;
            s->m_dResistance = r.resistance;
            t->m_vpSizes.push_back(s);
        }
        g_cConduitLib.m_vpTypes.push_back(t);
        auto* rigid = new CConduitType;
        rigid->m_sName = "RIGID";
        g_cConduitLib.m_vpTypes.push_back(rigid);
    }
};

TEST_F(ConduitSelection, FactorTableEmptyCellsAndADoubleClickReturnsTheSize)
{
    struct Case {
        int button;
        const char *outerHeader, *areaHeader, *resistanceHeader;
        const char *outer, *area, *specified, *computed;  // of 1INCH
    } cases[] = {
        {1, "Outer\r\nDiameter\r\n(mm)", "Wall Area\r\n(sq.mm)", "Specified\r\nDC Resistance\r\n(Ohms/km)", "29.540",
         "127.7754", "0.40000", "1.5652"},
        {2, "Outer\r\nDiameter\r\n(inches)", "Wall Area\r\n(sq.inches)", "Specified\r\nDC Resistance\r\n(Ohms/mi)",
         "1.163", "0.1981", "0.64374", "2.5190"},
        {3, "Outer\r\nDiameter\r\n(inches)", "Wall Area\r\n(kcm)", "Specified\r\nDC Resistance\r\n(Ohms/1000ft)",
         "1.163", "252.1680", "0.12192", "0.4771"},
    };
    g_iUnitSystem = 1;
    WhileOpen([&](CxDialog& f) {
        CxPinax* sizes = f.m_vPinaxes[1];
        EXPECT_EQ(f.m_vButtons[2]->m_iCheck, 1);  // English: inches and per mile
        EXPECT_EQ(g_iConduitUnitPosition, 1);
        EXPECT_EQ(f.m_vPinaxes[0]->m_iSelRow1, 0);  // an unknown type name: the first type
        EXPECT_EQ(sizes->m_iSelRow1, 1);            // 2INCH
        for (const Case& c : cases) {
            Press(f.m_vButtons[c.button]);
            ASSERT_EQ(sizes->m_nColumns, 8);
            EXPECT_EQ(sizes->m_vColumnHeader[3], c.outerHeader);
            EXPECT_EQ(sizes->m_vColumnHeader[4], c.areaHeader);
            EXPECT_EQ(sizes->m_vColumnHeader[5], c.resistanceHeader);
            EXPECT_EQ(Column(sizes, 3)[0], c.outer);
            EXPECT_EQ(Column(sizes, 4)[0], c.area);
            EXPECT_EQ(Column(sizes, 5)[0], c.specified);
            EXPECT_EQ(Column(sizes, 6)[0], c.computed) << c.button;
            EXPECT_EQ(g_iConduitUnitPosition, c.button - 1);
        }
        // PVC: permeability but no computed resistance; no material: neither; no diameters: no "inf".
        EXPECT_EQ(Column(sizes, 6), (std::vector<CString>{"0.4771", "", "", ""}));
        EXPECT_EQ(Column(sizes, 7), (std::vector<CString>{"300.000", "1.000", "", "300.000"}));
        EXPECT_EQ(Column(sizes, 5)[1], "");
        EXPECT_EQ(Column(sizes, 4)[3], "0.0000");
        Press(f.m_vButtons[5]);  // by size: outer diameter
        EXPECT_EQ(Column(sizes, 0), (std::vector<CString>{"BLANK", "NOMAT", "1INCH", "2INCH"}));
        Press(f.m_vButtons[4]);  // by name
        EXPECT_EQ(Column(sizes, 0), (std::vector<CString>{"1INCH", "2INCH", "BLANK", "NOMAT"}));
        platform::ProcessEvents(20);
        ClickCell(f, sizes, 3, 2);
        DoubleClickCell(f, sizes, 3, 2);
    });
    CString type = "NONE", size = "2INCH";
    EXPECT_TRUE(SelectConduitFromLibrary(type, size));
    EXPECT_EQ(type, "EMT");
    EXPECT_EQ(size, "NOMAT");
    EXPECT_EQ(g_iUnitSystem, 1);  // this form keeps the program's units

    // A type without sizes shown, then OK without a size: no choice.
    WhileOpen([&](CxDialog& f) {
        EXPECT_EQ(f.m_vButtons[1]->m_iCheck, 1);
        ClickCell(f, f.m_vPinaxes[0], 1, 0);
        Press(f.m_vButtons[0]);
    });
    g_iUnitSystem = 0;
    EXPECT_FALSE(SelectConduitFromLibrary(type, size));
    EXPECT_EQ(type, "EMT");
}

TEST_F(ConduitSelection, TheClickedSizeStaysThroughUnitAndSortChangesAndArrowsMoveIt)
{
    g_iUnitSystem = 0;
    WhileOpen([&](CxDialog& f) {
        CxPinax* sizes = f.m_vPinaxes[1];
        EXPECT_EQ(Column(sizes, 0), (std::vector<CString>{"1INCH", "2INCH", "NOMAT", "BLANK"}));
        EXPECT_EQ(sizes->m_iSelRow1, 1);  // the size the form opened with
        ClickCell(f, sizes, 0, 1);        // 1INCH
        platform::ProcessEvents(20);
        Press(f.m_vButtons[3]);  // kcmil and per 1000 ft
        EXPECT_EQ(sizes->m_iSelRow1, 0);
        Press(f.m_vButtons[2]);  // per mile
        EXPECT_EQ(sizes->m_iSelRow1, 0);
        Press(f.m_vButtons[5]);  // by size: BLANK, NOMAT, 1INCH, 2INCH
        ASSERT_EQ(Column(sizes, 0)[2], "1INCH");
        EXPECT_EQ(sizes->m_iSelRow1, 2);
        platform::ProcessEvents(20);
        pt::KeyPress(&f, VK_DOWN);
        EXPECT_EQ(sizes->m_iSelRow1, 3);
        pt::KeyPress(&f, VK_UP);
        pt::KeyPress(&f, VK_UP);
        EXPECT_EQ(sizes->m_iSelRow1, 1);
        Press(f.m_vButtons[4]);  // by name: the arrows' choice stays too
        EXPECT_EQ(Column(sizes, 0)[SelectedTableRow(sizes, 4)], "NOMAT");
        Press(f.m_vButtons[0]);
    });
    CString type = "EMT", size = "2INCH";
    EXPECT_TRUE(SelectConduitFromLibrary(type, size));
    EXPECT_EQ(size, "NOMAT");
}

}  // namespace

namespace {

// Pictures of the three forms on the shipped data library, for a person to look at: ORVA_SELECTION_SHOTS
// names the folder the PNG files go to (run under Xvfb).
TEST_F(SelectionForms, Screenshots)
{
    const char* dir = std::getenv("ORVA_SELECTION_SHOTS");
    if (!dir) GTEST_SKIP() << "set ORVA_SELECTION_SHOTS to a folder";
    m_messages->Clear();
    fs::copy(fs::path(ORVA_DIST_DIR) / "APPS/ZUR/DataLib", fs::path(root.path()) / "APPS/ZUR/DataLib",
             fs::copy_options::overwrite_existing | fs::copy_options::recursive);
    g_cConductorLib.ClearTypes();
    LoadMaterialLibrary();
    LoadConduitLibrary();
    LoadConductorLibrary();
    auto save = [dir](CxDialog& f, const char* name) {
        platform::ProcessEvents(200);
        CImage img;
        EXPECT_TRUE(pt::GrabWindow(&f, img) && img.Save(CString(dir) + "/" + name)) << name;
    };
    g_iUnitSystem = 1, g_iLengthUnit = 0, g_iGaugeFilter = 2;
    WhileOpen([&](CxDialog& sel) {
        save(sel, "conductor_select.png");
        WhileOpen([&](CxDialog& f) {
            Press(f.m_vButtons[7]);
            Press(f.m_vButtons[5]);
            save(f, "impedance_plot.png");
            // Beyond the axis's decades and the models' highest frequency.
            Press(f.m_vButtons[1]);
            for (auto [id, text] : {std::pair<int, const char*>{0, "0.001"}, {1, "1e12"}}) {
                f.m_vEditBoxes[static_cast<size_t>(id)]->SetSel(0, -1);
                pt::TypeText(f.m_vEditBoxes[static_cast<size_t>(id)], text);
            }
            save(f, "impedance_plot_wide.png");
        });
        Press(sel.m_vButtons[10]);
    });
    CString type = "ALUMINUM", size = "4/0";
    SelectConductorSize(type, size);
    WhileOpen([&](CxDialog& f) { save(f, "conduit_select.png"); });
    type = "EMT", size = "1INCH(27)";
    SelectConduitFromLibrary(type, size);
    m_messages->Clear();
}

}  // namespace
