// The example's panel base, loading mask and event records: its mask and the game's answer only
// their own requests, its mask draws with a material of its own and stops listening when it goes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ExampleFixture.h"
#include "KRM/KRM_Example/_02_Scripts/Event/Event_请求LoadingMask.h"
#include "KRM/KRM_Example/_02_Scripts/Manager/Example_Resources.h"
#include "KRM/KRM_Example/_02_Scripts/UI/UIPanelBase.h"
#include "KRM/KRM_Example/_02_Scripts/UI/UI_LoadingMask.h"
#include "KRM/Scripts/Tools/KRM_EventManager.h"
#include "_02_Scripts/Event/Event_请求LoadingMask.h"
#include "_02_Scripts/Manager/Mgr_UI.h"
#include "_02_Scripts/UI/UI_LoadingMask.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace eng;
namespace Ex = KRM::Example;

namespace {

// Builds a request field by field instead of through the Trigger helpers, so that a test can pass
// a raw direction vector or a shape value outside the enumeration. The result still has to be sent
// with Trigger.
std::shared_ptr<Ex::Event_请求LoadingMask> Request(Ex::Enum_过度类型 shape, bool cover, bool outward, IVec2 dir,
                                                  float time, std::function<void()> action = {}) {
    auto e = std::make_shared<Ex::Event_请求LoadingMask>();
    e->_Enum_过度类型 = shape;
    e->_是遮盖屏幕 = cover;
    // Follows the rule of the helpers: a cover stays on screen when it is done, a reveal hides the
    // mask.
    e->_结束后隐藏 = !cover;
    e->_圆形遮罩_是往外扩 = outward;
    e->_dir_矩形运动方向 = dir;
    e->_time = time;
    e->_action = std::move(action);
    return e;
}

// Gives every test one mask made from the example's template and already listening. The failed
// assertions in SetUp end it early, so the mask pointer is not used when the template or its
// component is absent.
class ExamplePanelsTest : public ExampleAssetsTest {
protected:
    void SetUp() override {
        ExampleAssetsTest::SetUp();
        SceneObject* proto = Resources::LoadTemplate(Ex::F_资源路径("UI/UI_LoadingMask"));
        ASSERT_NE(proto, nullptr);
        // The template itself is left alone; the mask under test is a copy of it in the scene.
        mask = Instantiate(*proto).GetComponent<Ex::UI_LoadingMask>();
        ASSERT_NE(mask, nullptr);
        Frames(1);  // starts: listens, takes its material
        ASSERT_TRUE(mask->F_圆形遮罩材质());
    }
    // In these tests 1 is the open circle that shows the scene and 0 is the closed one that covers
    // it.
    float Radius(const std::shared_ptr<Material>& m) const { return m->GetFloat("_Radius"); }

    Ex::UI_LoadingMask* mask = nullptr;
};

// Both masks exist at once and get a request in turn. The two record types share a name but not a
// namespace, so the bus treats them as different keys and delivers a request to one mask only.
TEST_F(ExamplePanelsTest, ItsMaskAndTheGamesAnswerOnlyTheirOwnRequests) {
    Mgr_UI* ui = Mgr_UI::Instance();
    ASSERT_NE(ui, nullptr);
    ::UI_LoadingMask& game = ui->F_GetUIPanel<::UI_LoadingMask>();
    // The game's mask has just been made and takes its material in its first frame, as the
    // example's did in SetUp.
    Frames(1);
    ASSERT_TRUE(game.F_圆形遮罩材质());
    EXPECT_NE(game.F_圆形遮罩材质(), mask->F_圆形遮罩材质());
    EXPECT_EQ(ui->F_GetUIPanel<::UI_LoadingMask>().object().GetComponent<Ex::UI_LoadingMask>(), nullptr);

    int exampleDone = 0, gameDone = 0;
    ::Event_请求LoadingMask::Trigger_圆形遮罩(0.5f, true, false, [&] { ++gameDone; });
    EXPECT_TRUE(game._可见性());
    EXPECT_FALSE(mask->_可见性()) << "the game's request does not reach the example's mask";
    // 0.5 s is 30 frames, so 40 let the transition end and its callback run. The example's radius
    // must still be at its open value of 1.
    Frames(40);
    EXPECT_EQ(gameDone, 1);
    EXPECT_FLOAT_EQ(Radius(mask->F_圆形遮罩材质()), 1);

    // The game's cover would otherwise stay visible, and the check that the example's request does
    // not show it would fail. Hiding does not reset the radius, which is why it is still 0 at the
    // end.
    game.F_直接隐藏();
    Ex::Event_请求LoadingMask::Trigger_圆形遮罩(0.5f, true, false, [&] { ++exampleDone; });
    EXPECT_TRUE(mask->_可见性());
    EXPECT_FALSE(game._可见性()) << "the example's request does not reach the game's mask";
    Frames(40);
    EXPECT_EQ(exampleDone, 1);
    EXPECT_EQ(gameDone, 1);
    EXPECT_FLOAT_EQ(Radius(mask->F_圆形遮罩材质()), 0);
    EXPECT_FLOAT_EQ(Radius(game.F_圆形遮罩材质()), 0) << "the game's own cover, untouched since";
}

TEST_F(ExamplePanelsTest, ItDrawsWithItsOwnCopyOfTheCircleMaterial) {
    auto asset = Resources::LoadAsset<Material>(Ex::F_资源路径("Materials/CircleMask"));
    ASSERT_TRUE(asset);
    EXPECT_NE(mask->F_圆形遮罩材质(), asset);
    // The image must hold the very material that the transition changes; with a different one the
    // radius would move and nothing on screen would follow.
    EXPECT_EQ(mask->_Img_SDF_圆形遮罩->material, mask->F_圆形遮罩材质());
    EXPECT_EQ(mask->F_圆形遮罩材质()->shader(), "CircleMask");
    // A second mask from the same template: a third material.
    auto* second = Instantiate(*Resources::LoadTemplate(Ex::F_资源路径("UI/UI_LoadingMask")))
                       .GetComponent<Ex::UI_LoadingMask>();
    Frames(1);
    EXPECT_NE(second->F_圆形遮罩材质(), mask->F_圆形遮罩材质());
    // Both masks listen for this type, so one request closes both circles. If either still used
    // the shared asset, its radius would end at 0 instead of 1.
    Ex::Event_请求LoadingMask::Trigger_圆形遮罩(0.5f, true, false, {});
    Frames(40);
    EXPECT_FLOAT_EQ(Radius(asset), 1) << "the asset is never changed";
}

// Runs a cover, a reveal and an interrupted cover on the same mask, so each step starts from the
// state the last one left. The 35 frames after a 0.5 s request cover its 30.
TEST_F(ExamplePanelsTest, TransitionsEndWhereTheyShouldAndCallBackOnce) {
    const auto C = Ex::Enum_过度类型::圆形遮罩;
    const auto R = Ex::Enum_过度类型::矩形遮罩;
    int called = 0;
    Ex::Event_请求LoadingMask::Trigger(Request(R, true, false, {-1, 0}, 0.5f, [&] { ++called; }));
    // Read before any frame runs, since Trigger reaches the mask at once. Direction (-1, 0) moves
    // left, so the strip starts with its left edge at x = 1 and grows until the anchors span (0,
    // 0) to (1, 1).
    EXPECT_EQ(mask->_Rect_矩形锚点->anchorMin(), Vec2(1, 0)) << "a strip at the right edge";
    Frames(35);
    EXPECT_EQ(mask->_Rect_矩形锚点->anchorMin(), Vec2(0, 0));
    EXPECT_EQ(mask->_Rect_矩形锚点->anchorMax(), Vec2(1, 1));
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(mask->_可见性()) << "a cover stays";

    Ex::Event_请求LoadingMask::Trigger(Request(C, false, true, {0, 0}, 0.5f, [&] { ++called; }));
    // A request picks one shape and switches the other off; the rectangle left by the cover above
    // would hide the circle's opening.
    EXPECT_FALSE(mask->_Rect_矩形锚点->object().activeSelf());
    EXPECT_TRUE(mask->_Img_SDF_圆形遮罩->object().activeSelf());
    Frames(35);
    EXPECT_FLOAT_EQ(Radius(mask->F_圆形遮罩材质()), 1) << "a clear circle opened";
    EXPECT_EQ(called, 2);
    EXPECT_FALSE(mask->_可见性()) << "a reveal hides";

    // A second request drops the first one's callback; an unknown shape hides without one.
    int lost = 0;
    Ex::Event_请求LoadingMask::Trigger(Request(C, true, false, {0, 0}, 0.5f, [&] { ++lost; }));
    Frames(10);
    // The first request is 10 frames into its 30 when this one replaces it. The value 2 is no
    // known shape, so the mask logs an error and hides, and neither callback may run.
    Ex::Event_请求LoadingMask::Trigger(Request(static_cast<Ex::Enum_过度类型>(2), true, false, {0, 0}, 0.5f,
                                               [&] { ++lost; }));
    EXPECT_EQ(log.Count(LogLevel::Error, "未知的过度类型2"), 1);
    EXPECT_FALSE(mask->_可见性());
    // Longer than the 20 frames the first request had left, so a callback that had survived would
    // have shown itself.
    Frames(60);
    EXPECT_EQ(lost, 0);
}

TEST_F(ExamplePanelsTest, ItsHandlerGoesWithItsObject) {
    auto* bus = KRM::KRM_EventManager::Instance();
    ASSERT_NE(bus, nullptr);
    // The count is taken as a starting point and compared after the destruction, so the test holds
    // even if something else listens for the same type.
    const int listening = bus->GetListenerCount<Ex::Event_请求LoadingMask>();
    EXPECT_GE(listening, 1);
    Destroy(mask->object());
    // Destruction is completed at the end of the frame, so the count is read after one.
    Frames(1);
    EXPECT_EQ(bus->GetListenerCount<Ex::Event_请求LoadingMask>(), listening - 1);
    Ex::Event_请求LoadingMask::Trigger_圆形遮罩(0.5f, true, false, {});  // nobody left: nothing happens
    Frames(40);
}

TEST_F(ExamplePanelsTest, RecordHelpersAndTheNullDirection) {
    std::shared_ptr<Ex::Event_请求LoadingMask> got;
    auto* bus = KRM::KRM_EventManager::Instance();
    // The listener is kept in a variable because the same handler is needed to remove it at the
    // end.
    KRM::KRM_Handler<Ex::Event_请求LoadingMask> listener(
        [&](const std::shared_ptr<Ex::Event_请求LoadingMask>& e) { got = e; }, "OnRequest");
    bus->AddListener<Ex::Event_请求LoadingMask>(listener);

    // A null direction is accepted: it warns once and falls back to the right. Both counts below
    // match that one entry, the first by its beginning and the second with the name included.
    Ex::Event_请求LoadingMask::Trigger_矩形遮罩(0.3f, true, Ex::Enum_矩形运动方向::NULL_, {});
    EXPECT_EQ(log.Count(LogLevel::Warning, "未知的矩形运动方向"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "未知的矩形运动方向 NULL"), 1);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->_dir_矩形运动方向, IVec2(1, 0)) << "moves to the right";
    EXPECT_EQ(got->_Enum_过度类型, Ex::Enum_过度类型::矩形遮罩);
    EXPECT_FALSE(got->_结束后隐藏);
    EXPECT_FLOAT_EQ(got->_time, 0.3f);

    const struct {
        Ex::Enum_矩形运动方向 dir;
        IVec2 want;
    } dirs[] = {{Ex::Enum_矩形运动方向::上, {0, 1}},
                {Ex::Enum_矩形运动方向::右, {1, 0}},
                {Ex::Enum_矩形运动方向::下, {0, -1}},
                {Ex::Enum_矩形运动方向::左, {-1, 0}},
                {static_cast<Ex::Enum_矩形运动方向>(9), {1, 0}}};
    // The lookup is checked without sending a request. The value 9 is outside the enumeration and
    // takes the same fallback as null, (1, 0), with its number in the warning.
    for (const auto& d : dirs) EXPECT_EQ(Ex::Event_请求LoadingMask::F_根据_Enum_矩形运动方向_获得Dir(d.dir), d.want);
    EXPECT_EQ(log.Count(LogLevel::Warning, "未知的矩形运动方向 9"), 1);

    for (bool cover : {true, false}) {
        // A circle has no direction, so the record carries (0, 0). The hide flag is the opposite
        // of the cover flag, and the outward flag is passed on as given.
        Ex::Event_请求LoadingMask::Trigger_圆形遮罩(1, cover, true, {});
        EXPECT_EQ(got->_结束后隐藏, !cover);
        EXPECT_TRUE(got->_圆形遮罩_是往外扩);
        EXPECT_EQ(got->_dir_矩形运动方向, IVec2(0, 0));
    }
    // The handler writes to a local variable, so it must leave the bus before the test returns.
    bus->RemoveListener<Ex::Event_请求LoadingMask>(listener);
}

TEST_F(ExamplePanelsTest, ThePanelBaseShowsAndHidesThroughItsCanvasGroup) {
    SceneObject& obj = CreateObject("Panel", "RectTransform");
    auto& panel = obj.AddComponent<Ex::UIPanelBase>();
    EXPECT_FALSE(panel._可见性());
    // Switched off on purpose, so that the active state checked below can have come from F_Init
    // alone.
    obj.SetActive(false);
    panel.F_Init();
    EXPECT_TRUE(obj.activeSelf());
    // Active and visible are two things here: the object is on, but its canvas group has alpha 0
    // and the panel counts as hidden.
    EXPECT_FALSE(panel._可见性());
    EXPECT_FLOAT_EQ(panel._CG().alpha, 0);
    EXPECT_EQ(obj.GetComponent<CanvasGroup>(), &panel._CG()) << "added once, then kept";
    panel.F_显示();
    EXPECT_TRUE(panel._可见性());
    EXPECT_FLOAT_EQ(panel._CG().alpha, 1);
    EXPECT_TRUE(panel._CG().interactable);
    EXPECT_TRUE(panel._CG().blocksRaycasts);
    panel.F_隐藏();
    // A hidden panel must stop blocking raycasts, or it would go on catching the pointer while
    // nobody can see it.
    EXPECT_FALSE(panel._CG().blocksRaycasts);
}

}  // namespace
