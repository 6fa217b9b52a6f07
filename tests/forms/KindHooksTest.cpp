// Kinds made elsewhere (plots, tables, grids, OpenGL views) join the loader and the form's routing through
// their registered handlers.
#include "FormsTestSupport.h"
#include "forms/DrawBox.h"
#include "forms/ItemKinds.h"
#include "forms/RecordReader.h"
#include "platform/qt/TestDriver.h"

namespace pt = platform::test;

namespace {
// Registers handlers for two kinds, loads a form with one item of each beside a draw box, then
// clicks and presses Delete in the open window. The callbacks append words to the shared g_order,
// while FakeItem counts Create() calls. Registrations belong to the class CxDialog and outlive a
// form, so they are replaced again after use.
class FakeItem : public CxObject {
public:
    bool ReadRecord(const short* rec) override
    {
        RecordReader r(rec);
        m_iGroup = r.Word(2);
        m_iId = r.Word(3);
        m_dX1 = r.Word(5);
        m_dY1 = r.Word(6);
        m_dX2 = r.Word(7);
        m_dY2 = r.Word(8);
        m_bValid = r.Ok();
        return m_bValid;
    }
    bool Create() override
    {
        ++created;
        return true;
    }
    static int created;
};
int FakeItem::created = 0;

std::vector<std::string> g_order;
void PlotMouse(CxDialog&, CxDialog::MouseEvent e, CDC*, UINT, CPoint)
{
    // Without this condition the release that follows the press could add a second entry.
    if (e == CxDialog::kLButtonDown) g_order.push_back("plot");
}
void TableMouse(CxDialog&, CxDialog::MouseEvent e, CDC*, UINT, CPoint)
{
    if (e == CxDialog::kLButtonDown) g_order.push_back("table");
}
void BoxDown(CDC*, CxDialog*, void*, UINT, int, int) { g_order.push_back("drawbox"); }
BOOL PlotKey(CxDialog&, UINT key, CWnd*)
{
    g_order.push_back("key");
    return key == VK_DELETE;
}
void Initialised(CxDialog&) { g_order.push_back("init"); }
}  // namespace

TEST_F(FormFixture, RegisteredKindsAreLoadedCreatedAndRoutedInOrder)
{
    CxDialog::KindHandler plot;
    plot.create = [] { return static_cast<CxObject*>(new FakeItem); };
    plot.mouse = PlotMouse;
    plot.initialised = Initialised;
    plot.key = PlotKey;
    CxDialog::KindHandler table;
    // Both kinds share one factory, so both add to FakeItem::created. The table sets neither
    // initialised nor key, hence a single "init" and "key" in the expected order.
    table.create = plot.create;
    table.mouse = TableMouse;
    CxDialog::RegisterKind(kKindPlot, plot);
    CxDialog::RegisterKind(kKindPinax, table);
    FakeItem::created = 0;
    g_order.clear();
    const bool loaded = Load(
        FormSource("drawbox id=0 box=0,0,400,300 filled=1\nplot id=0 box=0,0,400,300\ntable id=0 box=0,0,400,300"));
    std::vector<std::string> order;
    if (loaded) {
        m_form->m_vDrawBoxes[0]->m_pOnLButtonDown = BoxDown;
        // Queued before DoModal(), which blocks until EndDialog(); the reference captures stay
        // valid because this scope is still waiting there.
        pt::Later(20, [&] {
            platform::ProcessEvents();
            pt::MousePress(m_form, 1, 100, 100);
            pt::MouseRelease(m_form, 1, 100, 100);
            pt::KeyPress(m_form, VK_DELETE);
            order = g_order;
            m_form->EndDialog(IDOK);
        });
        m_form->DoModal();
    }
    CxDialog::RegisterKind(kKindPlot, {});
    CxDialog::RegisterKind(kKindPinax, {});
    RegisterFormItemKinds();
    // Asserted only now: a failed ASSERT leaves the test at once and would skip the restoring
    // calls above.
    ASSERT_TRUE(loaded);
    EXPECT_EQ(m_form->m_nItems, 3);
    EXPECT_EQ(m_form->m_vByKind[kKindPlot].size(), 1u);
    EXPECT_EQ(FakeItem::created, 2);
    // The draw box stands first in the file yet is reached after the plot, so a click is not
    // routed in file order.
    EXPECT_EQ(order, (std::vector<std::string>{"init", "plot", "drawbox", "table", "key"}));
    // Their ids follow the same rule as every other kind's.
    CxDialog::RegisterKind(kKindPinax, table);
    EXPECT_FALSE(Load(FormSource("table id=1 box=0,0,5,5")));
    CxDialog::RegisterKind(kKindPinax, {});
    RegisterFormItemKinds();
    EXPECT_TRUE(m_boxes->Contains("table id 0 is missing"));
}
