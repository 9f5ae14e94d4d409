// The panel registry: registration by exact type, duplicates, drawing order, panels missing
// or loaded from the resources, destroyed panels, registration order, the panel base.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "_02_Scripts/Manager/Mgr_UI.h"
#include "_02_Scripts/UI/UI_LoadingMask.h"
#include "_02_Scripts/UI/UIPanelBase.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "support/WorldFixture.h"

using namespace eng;

namespace uitest {
// One list for the whole test program, created on first use. It outlives each test, which is why
// the fixture empties it.
inline std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}
// Records every hide and show it gets (through the base's slots).
class TestPanel : public UIPanelBase {
public:
    // Writes the entry before passing the call on, using the object's name and not its type: the
    // object named B gives "B 隐藏".
    void F_隐藏() override {
        Calls().push_back(object().name() + " 隐藏");
        UIPanelBase::F_隐藏();
    }
};
// Three empty classes, because the registry keeps one panel for each exact type. Several objects
// of a single class would count as duplicates.
class TestPanel_A : public TestPanel {};
class TestPanel_B : public TestPanel {};
class TestPanel_C : public TestPanel {};
}  // namespace uitest

ENG_REGISTER(uitest::TestPanel_A);
ENG_REGISTER(uitest::TestPanel_B);
ENG_REGISTER(uitest::TestPanel_C);

using uitest::Calls;

class PanelRegistryTest : public testing_support::WorldTest {
protected:
    // Points the world at small templates made for these tests, so the game's own panels are not
    // found there.
    std::string AssetsDir() const override { return testing_support::SourceDir() + "/tests/game/interface/fixture"; }
    void SetUp() override {
        WorldTest::SetUp();
        Calls().clear();
    }
    // Loads a template, makes an instance and hands back its registry. The panels are registered
    // by the time this returns; the tests read the log and look panels up without running a frame.
    // The check is an EXPECT because ASSERT needs a function that returns void.
    Mgr_UI& Make(const char* templ) {
        SceneObject* proto = Resources::LoadTemplate(templ);
        EXPECT_NE(proto, nullptr) << templ;
        SceneObject& o = Instantiate(*proto);
        return *o.GetComponent<Mgr_UI>();
    }
    // Reads the panel's own canvas, so it is meant for panels that have one.
    static int Order(const UIPanelBase& p) { return p.GetComponent<Canvas>()->sortingOrder; }

    // A member, so it already exists when the test body builds a registry and catches what is
    // logged during registration.
    LogCapture log;
};

TEST_F(PanelRegistryTest, DuplicateTypeKeepsTheFirstInHierarchyOrder) {
    Mgr_UI& ui = Make("Registry/Duplicate");
    EXPECT_EQ(log.Count(LogLevel::Warning, "重复UIPanel类型: UI_LoadingMask，将保留第一个实例: MaskA"), 1);
    UI_LoadingMask& mask = ui.F_GetUIPanel<UI_LoadingMask>();
    EXPECT_EQ(mask.object().name(), "MaskA");
    EXPECT_EQ(Order(mask), 600);
    SceneObject* b = ui.object().Find("Group/MaskB");
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->activeSelf()) << "the later one is deactivated";
    // The duplicate is never given a drawing order; it keeps 0 while the first one gets 600.
    EXPECT_EQ(b->GetComponent<Canvas>()->sortingOrder, 0);
    EXPECT_EQ(ui.PanelCount(), 1u);
}

// Missing panels are reported one by one and do not stop the registration of those that are there.
TEST_F(PanelRegistryTest, MissingRequiredPanelsAreReportedAndTheirLookupFails) {
    Mgr_UI& ui = Make("Registry/Order");
    for (const char* t : {"UI_MainMenu", "UI_InGame", "UI_歪瓜", "UI_Pause", "UI_游戏结束"})
        EXPECT_EQ(log.Count(LogLevel::Error, std::string("缺少必要的UIPanel类型: ") + t +
                                                 "，请确保在UIManager的子物体中添加该类型的UIPanel组件。"),
                  1)
            << t;
    // Five other types are absent here, yet the mask gets the same 600 as in the other tests: gaps
    // in the list do not close up.
    EXPECT_EQ(Order(ui.F_GetUIPanel<UI_LoadingMask>()), 600) << "the order follows the list position";
    EXPECT_EQ(Order(ui.F_GetUIPanel<uitest::TestPanel_A>()), 0) << "not a required panel";
    // A required type that nothing provides, and a base type that is never registered itself.
    try {
        // Registered panels derive from this base, but the lookup does not accept a derived type
        // and throws.
        ui.F_GetUIPanel<UIPanelBase>();
        FAIL() << "no panel of exactly that type";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "没有找到类型为 UIPanelBase 的UIPanelBase");
    }
}

TEST_F(PanelRegistryTest, MissingPanelInTheResourcesToo) {
    SceneObject& o = CreateObject("Registry");
    Mgr_UI& ui = o.AddComponent<Mgr_UI>();
    // The searched text ends where it does on purpose: the message for a panel loaded from the
    // resources begins the same way and differs only after the comma.
    EXPECT_EQ(log.Count(LogLevel::Error, "缺少必要的UIPanel类型: UI_LoadingMask，请确保"), 1);
    EXPECT_EQ(ui.PanelCount(), 0u);
    try {
        ui.F_GetUIPanel<UI_LoadingMask>();
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "没有找到类型为 UI_LoadingMask 的UIPanelBase");
    }
    EXPECT_NE(o.GetComponent<CanvasGroup>(), nullptr) << "a root group is added when there is none";
}

// The order B, A, C comes from the registration, not from names or types. The mask is hidden as
// well but is no TestPanel, so it leaves no entry.
TEST_F(PanelRegistryTest, OperationsRunInRegistrationOrderAndSkipDestroyedPanels) {
    Mgr_UI& ui = Make("Registry/Order");
    auto& a = ui.F_GetUIPanel<uitest::TestPanel_A>();
    EXPECT_TRUE(a.object().activeSelf()) << "an inactive panel is registered and activated";
    EXPECT_FALSE(a._可见性());
    EXPECT_FLOAT_EQ(a._CG().alpha, 0);

    // Drops anything recorded while the registry was built, so the list shows this one call only.
    Calls().clear();
    ui.F_隐藏所有面板();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"B 隐藏", "A 隐藏", "C 隐藏"}));

    auto& mask = ui.F_GetUIPanel<UI_LoadingMask>();
    // Shown first, so that finding it hidden afterwards proves the call reached it.
    mask.F_直接显示();
    Calls().clear();
    // The template argument names the panel to leave alone.
    ui.F_隐藏所有面板<uitest::TestPanel_B>();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"A 隐藏", "C 隐藏"}));
    EXPECT_FALSE(mask._可见性());

    // The registry is not told about this; it has to notice by itself that the panel is gone.
    Destroy(a.object());
    Frames(1);
    Calls().clear();
    ui.F_隐藏所有面板();
    ui.F_直接隐藏所有面板();
    ui.F_初始化所有面板();
    // Three operations leave just one entry for each living panel: hiding directly and
    // initialising do not go through F_隐藏.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"B 隐藏", "C 隐藏"}));
    EXPECT_THROW(ui.F_GetUIPanel<uitest::TestPanel_A>(), std::runtime_error);
    EXPECT_NO_THROW(ui.F_GetUIPanel<uitest::TestPanel_C>());
}

TEST_F(PanelRegistryTest, PanelWithoutItsOwnCanvasIsReportedAndLeftUnordered) {
    Mgr_UI& ui = Make("Registry/NoCanvas");
    EXPECT_EQ(log.Count(LogLevel::Error, "UIPanel没有自己的Canvas，无法设置绘制顺序: UI_LoadingMask"), 1);
    UI_LoadingMask& mask = ui.F_GetUIPanel<UI_LoadingMask>();
    // The error concerns the drawing order alone; the panel is still registered, activated and
    // hidden like the others.
    EXPECT_TRUE(mask.object().activeSelf());
    EXPECT_FALSE(mask._可见性());
}

// Two levels decide what is seen: the panel's own group and the root group above it. Until F_Init
// opens the root, a panel can count as visible while its combined alpha is 0 and it blocks no
// pointer.
TEST_F(PanelRegistryTest, RootGroupHidesEverythingUntilInit) {
    Mgr_UI& ui = Make("Registry/Order");
    CanvasGroup& root = *ui.GetComponent<CanvasGroup>();
    auto& b = ui.F_GetUIPanel<uitest::TestPanel_B>();
    b.F_显示();
    b.F_显示();
    EXPECT_TRUE(b._可见性());
    EXPECT_FLOAT_EQ(CanvasGroup::StateOf(b.object()).alpha, 0);
    EXPECT_FALSE(CanvasGroup::StateOf(b.object()).blocksRaycasts);
    ui.F_Init();
    EXPECT_FLOAT_EQ(root.alpha, 1);
    EXPECT_FLOAT_EQ(CanvasGroup::StateOf(b.object()).alpha, 1);
    EXPECT_TRUE(CanvasGroup::StateOf(b.object()).blocksRaycasts);
    // A panel shown before this first frame is hidden again, so code that shows one must let the
    // frame pass first.
    Frames(1);
    EXPECT_FALSE(b._可见性()) << "the registry's first frame hides every panel";
}

// With the game's own assets: the registry template, and a panel loaded from "UI/".
class GameRegistryTest : public testing_support::WorldTest {};

// The same bare registry as in the fixture test, but here the assets contain the panel. The loaded
// one becomes a child of the registry and is ordered and hidden like a panel that was there from
// the start.
TEST_F(GameRegistryTest, MissingChildPanelIsLoadedFromTheResources) {
    LogCapture log;
    SceneObject& o = CreateObject("Registry");
    Mgr_UI& ui = o.AddComponent<Mgr_UI>();
    EXPECT_EQ(log.Count(LogLevel::Error, "缺少必要的UIPanel类型: UI_LoadingMask，通过Resources成功加载。"), 1);
    UI_LoadingMask& mask = ui.F_GetUIPanel<UI_LoadingMask>();
    EXPECT_EQ(mask.transform().parent(), &o.transform());
    EXPECT_EQ(mask.GetComponent<Canvas>()->sortingOrder, 600);
    EXPECT_FALSE(mask._可见性());
}

TEST_F(GameRegistryTest, InstanceIsMadeOnceFromTheRegistryTemplate) {
    LogCapture log;
    Mgr_UI* ui = Mgr_UI::Instance();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(Mgr_UI::Instance(), ui);
    // A panel loaded as a fallback is logged as an error too, so no such line means the template
    // brought its own.
    EXPECT_EQ(log.Count(LogLevel::Error, "UI_LoadingMask"), 0) << "the mask is a child of the template";
    EXPECT_TRUE(ui->object().scene()->isKeptScene());
    EXPECT_EQ(ui->F_GetUIPanel<UI_LoadingMask>().GetComponent<Canvas>()->sortingOrder, 600);
}
