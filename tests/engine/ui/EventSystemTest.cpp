// Canvas groups, hit testing order and blocking, clicks from injected pointer events, and
// the selection.
#include <stdexcept>

#include "UiTestUtil.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Script.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"

using namespace eng;
using namespace ui_test;

namespace {

// Only the type is given, so the Button's own fields keep their defaults. Tests place it beside
// ImageC, because it is the image's raycastTarget that offers the pointer something to hit.
Json ButtonC() { return {{"type", "Button"}}; }

// A full-screen button on a canvas of order 100.
Json ButtonCanvas(const std::string& name = "Menu", int order = 100) {
    // The image and the button sit on the same object, so tests reach both under the path "Btn"
    // and compare a hit with that one object.
    return CanvasObj(name, order, Json::array({Full("Btn", Json::array({ImageC(), ButtonC()}))}));
}

// A panel as the registry builds them: its own canvas and group, a full-screen image.
Json Panel(const std::string& name, int order, float alpha, bool interactable, bool blocks) {
    // The group is passed as an extra component and so lands on the root object beside the Canvas.
    // It governs the whole panel, and tests fetch it with the empty path.
    return CanvasObj(name, order, Json::array({Full("BG", Json::array({ImageC("#000000")}))}),
                     Json::array({Group(alpha, interactable, blocks)}));
}

// One nesting of two groups and the state that should come out at the innermost object.
struct GroupCase {
    const char* what;
    // A null inner adds no CanvasGroup at all, which differs from a group with neutral values:
    // innerIgnores then has nothing to act on.
    Json outer, inner;  // CanvasGroup components (null: none)
    bool innerIgnores;
    CanvasGroupState expected;
};

}  // namespace

// Builds Canvas (outer group) > Mid (no group) > Inner (optional group) for each case, then checks
// the combined state in three ways: as computed by StateOf, as seen by the button, and as seen by
// hit testing.
TEST_F(UiTest, CanvasGroupsCombineThroughNesting) {
    // Alphas multiply (0.5 * 0.5 = 0.25), while each flag holds if both groups allow it. Ignoring
    // the parents cuts the chain: the fourth case gives 0.5 and true, not 0.2 * 0.5 = 0.1 and
    // false.
    const GroupCase cases[] = {
        {"alphas multiply", Group(0.5f, true, true), Group(0.5f, true, true), false, {0.25f, true, true}},
        {"outer not interactable", Group(1, false, true), Group(1, true, true), false, {1, false, true}},
        {"inner not blocking", Group(1, true, true), Group(0.8f, true, false), false, {0.8f, true, false}},
        {"inner ignores the outer", Group(0.2f, false, false), Group(0.5f, true, true), true, {0.5f, true, true}},
        {"no inner group", Group(0.3f, true, false), nullptr, false, {0.3f, true, false}},
    };
    for (const GroupCase& c : cases) {
        Json inner = Full("Inner", Json::array({ImageC(), ButtonC()}));
        if (!c.inner.is_null()) {
            // The case table is const, so the flag is added to a copy of the group.
            Json g = c.inner;
            g["ignoreParentGroups"] = c.innerIgnores;
            inner["components"].push_back(g);
        }
        // Mid carries no group of its own, so the outer state has to pass through an object that
        // adds nothing.
        Json mid = Full("Mid", Json::array(), Json::array({inner}));
        SceneObject& root = Spawn(CanvasObj("Canvas", 0, Json::array({mid}), Json::array({c.outer})));
        CanvasGroupState s = CanvasGroup::StateOf(*root.Find("Mid/Inner"));
        EXPECT_FLOAT_EQ(s.alpha, c.expected.alpha) << c.what;
        EXPECT_EQ(s.interactable, c.expected.interactable) << c.what;
        EXPECT_EQ(s.blocksRaycasts, c.expected.blocksRaycasts) << c.what;
        // The button's JSON leaves its own interactable flag alone, so the result here comes from
        // the groups.
        EXPECT_EQ(Get<Button>(root, "Mid/Inner").IsInteractable(), c.expected.interactable) << c.what;
        // The point is the middle of the 1080 x 1920 screen. Inner holds the canvas's one image,
        // so the comparison is true exactly when Inner takes the hit, and it is checked in both
        // directions.
        EXPECT_EQ(EventSystem::current().RaycastTopmost({540, 960}) == root.Find("Mid/Inner"),
                  c.expected.blocksRaycasts)
            << c.what;
        // Each case covers the same point at the same sorting order, so the old canvas has to be
        // gone before the next one is spawned and hit tested.
        Destroy(root);
        Frames(1);
    }
}

TEST_F(UiTest, DisabledGroupCountsForNothing) {
    SceneObject& root = Spawn(CanvasObj("Canvas", 0, Json::array({Full("Img", Json::array({ImageC()}))}),
                                        Json::array({Group(0, false, false)})));
    // Were it enabled, this group would give alpha 0 and both flags false. Switched off, it leaves
    // the neutral state: alpha 1, interactable and blocking.
    Get<CanvasGroup>(root, "").setEnabled(false);
    CanvasGroupState s = CanvasGroup::StateOf(*root.Find("Img"));
    EXPECT_FLOAT_EQ(s.alpha, 1);
    EXPECT_TRUE(s.interactable && s.blocksRaycasts);
}

// Low holds A. High holds the full-screen B with a small Child in its middle, and Unhit, which is
// drawn last at the same place but is no raycast target. The sorting orders are then changed step
// by step to see who wins.
TEST_F(UiTest, HitTestingTakesTheTopmostCanvasThenTheLastDrawn) {
    SceneObject& low = Spawn(CanvasObj("Low", 100, Json::array({Full("A", Json::array({ImageC()}))})));
    SceneObject& high = Spawn(CanvasObj(
        "High", 200,
        Json::array({Full("B", Json::array({ImageC()}), Json::array({Elem("Child", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                                                          {100, 100}, Json::array({ImageC()}))})),
                     Elem("Unhit", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, Json::array({ImageC("#ffffff", false)}))})));
    EventSystem& es = EventSystem::current();
    // Child spans 490 to 590 by 910 to 1010, so the centre lies in both Child and B, while the
    // edge point lies in B but outside Child.
    const Vec2 centre(540, 960), edge(10, 10);
    EXPECT_EQ(es.RaycastTopmost(centre), high.Find("B/Child")) << "a child is drawn over its parent";
    EXPECT_EQ(es.RaycastTopmost(edge), high.Find("B"));
    auto all = es.RaycastAll(centre);
    // This is an ASSERT because the next line indexes the third entry. The list runs from top to
    // bottom: Child, B, then A from the lower canvas.
    ASSERT_EQ(all.size(), 3u) << "raycastTarget off is no target";
    EXPECT_EQ(all[2].object, low.Find("A"));

    Get<Canvas>(low, "").sortingOrder = 300;
    EXPECT_EQ(es.RaycastTopmost(centre), low.Find("A")) << "sorting order decides between canvases";
    // Both canvases are now at 300, so the order no longer decides. High was spawned second and
    // therefore wins the tie.
    Get<Canvas>(high, "").sortingOrder = 300;
    EXPECT_EQ(es.RaycastTopmost(edge), high.Find("B")) << "equal orders: later in the hierarchy on top";
    high.SetActive(false);
    EXPECT_EQ(es.RaycastTopmost(edge), low.Find("A")) << "an inactive canvas takes nothing";
}

// Takes one panel through hidden, shown, transparent but blocking, and hidden by a parent group,
// counting the clicks that reach the menu button beneath it.
TEST_F(UiTest, ShownFullScreenPanelBlocksThePointerToWhatLiesUnder) {
    SceneObject& menu = Spawn(ButtonCanvas());
    SceneObject& pause = Spawn(Panel("Pause", 400, 0, false, false));  // hidden
    int clicks = 0;
    Get<Button>(menu, "Btn").onClick.AddListener([&] { ++clicks; });

    Click({540, 960});
    EXPECT_EQ(clicks, 1) << "a hidden panel lets the pointer through";

    auto& cg = Get<CanvasGroup>(pause, "");
    cg.alpha = 1;
    // Both flags go on together with the alpha; blocksRaycasts is the one that makes BG take the
    // hit in place of the button.
    cg.interactable = cg.blocksRaycasts = true;  // shown
    Click({540, 960});
    EXPECT_EQ(clicks, 1) << "the shown panel takes the click";
    EXPECT_EQ(EventSystem::current().RaycastTopmost({540, 960}), pause.Find("BG"));

    cg.alpha = 0;  // invisible, still blocking
    Click({540, 960});
    EXPECT_EQ(clicks, 1) << "blocking does not depend on opacity";

    // A root group over both hides and unblocks them together.
    SceneObject& registry = Spawn(Json{{"name", "Mgr_UI"}, {"components", Json::array({Group(0, false, false)})}});
    // The panel's own group still blocks at this point. Under the new parent its flag is combined
    // with the registry's false, so BG stops being a target and the click count goes from 1 to 2.
    pause.transform().SetParent(&registry.transform());
    Click({540, 960});
    EXPECT_EQ(clicks, 2) << "the registry's hidden group makes the panel let the pointer through";
}

// The second listener throws on purpose: the third must still run, and the exception must end up
// in the log instead of leaving the click.
TEST_F(UiTest, ClickRunsListenersInOrderAndSurvivesAThrowingOne) {
    SceneObject& menu = Spawn(ButtonCanvas());
    auto& btn = Get<Button>(menu, "Btn");
    std::vector<int> calls;
    btn.onClick.AddListener([&] { calls.push_back(1); });
    btn.onClick.AddListener([&] {
        calls.push_back(2);
        throw std::runtime_error("boom");
    });
    // AddListener returns a handle, kept here because RemoveListener needs it to take out this one
    // listener.
    int third = btn.onClick.AddListener([&] { calls.push_back(3); });
    // The capture has to exist before the click, or the error logged during it would be missed.
    LogCapture log;
    Click({100, 100});
    EXPECT_THAT(calls, testing::ElementsAre(1, 2, 3));
    EXPECT_EQ(log.Count(LogLevel::Error, "boom"), 1);

    btn.onClick.RemoveListener(third);
    calls.clear();
    Click({100, 100});
    EXPECT_THAT(calls, testing::ElementsAre(1, 2));
}

// Left covers x from 0 to 540 and Right from 540 to 1080, both at full height, so the x coordinate
// alone picks the button.
TEST_F(UiTest, ClickNeedsPressAndReleaseOnTheSameInteractableButton) {
    Json c = CanvasObj("Menu", 0,
                       Json::array({Elem("Left", {0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, Json::array({ImageC(), ButtonC()})),
                                    Elem("Right", {0.5f, 0}, {1, 1}, {0, 0}, {0, 0}, Json::array({ImageC(), ButtonC()}))}));
    SceneObject& root = Spawn(c);
    int left = 0, right = 0;
    Get<Button>(root, "Left").onClick.AddListener([&] { ++left; });
    Get<Button>(root, "Right").onClick.AddListener([&] { ++right; });

    // The press lands on Left and the release on Right. Neither may count a click, which the sum
    // checks in one go.
    MouseDown({200, 500});
    MouseUp({800, 500});
    EXPECT_EQ(left + right, 0) << "released over another button";

    Get<Button>(root, "Left").interactable = false;
    Click({200, 500});
    EXPECT_EQ(left, 0) << "not interactable";

    // A touch tap that starts and ends inside one frame, and a mouse click inside one frame.
    auto& d = InputDevices::Get();
    // Both events are queued before a single frame runs. A system that looked just at the state at
    // the end of the frame would see no finger and lose the tap.
    d.InjectTouchDown(7, {800, 500});
    d.InjectTouchUp(7, {800, 500});
    Frames(1);
    EXPECT_EQ(right, 1);
    d.InjectMouseMove({800, 600});
    d.InjectMouseButton(MouseButton::Left, true);
    d.InjectMouseButton(MouseButton::Left, false);
    Frames(1);
    EXPECT_EQ(right, 2);

    // The right button presses but never clicks.
    d.InjectMouseButton(MouseButton::Right, true);
    // The mouse still rests at (800, 600) over Right, so the button used is the one reason no
    // click follows.
    Frames(1);
    d.InjectMouseButton(MouseButton::Right, false);
    Frames(1);
    EXPECT_EQ(right, 2) << "only the left button clicks";
}

TEST_F(UiTest, TwoPointersPressTwoButtonsIndependently) {
    Json c = CanvasObj("Menu", 0,
                       Json::array({Elem("Left", {0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, Json::array({ImageC(), ButtonC()})),
                                    Elem("Right", {0.5f, 0}, {1, 1}, {0, 0}, {0, 0}, Json::array({ImageC(), ButtonC()}))}));
    SceneObject& root = Spawn(c);
    int left = 0, right = 0;
    Get<Button>(root, "Left").onClick.AddListener([&] { ++left; });
    Get<Button>(root, "Right").onClick.AddListener([&] { ++right; });
    auto& d = InputDevices::Get();
    // Each touch id is a pointer with its own pressed button, so releasing finger 2 clicks Right
    // and leaves the press of finger 1 on Left untouched.
    d.InjectTouchDown(1, {200, 500});
    d.InjectTouchDown(2, {800, 500});
    Frames(1);
    EXPECT_TRUE(Get<Button>(root, "Left").IsPressed());
    EXPECT_TRUE(Get<Button>(root, "Right").IsPressed());
    d.InjectTouchUp(2);
    Frames(1);
    EXPECT_EQ(right, 1);
    EXPECT_EQ(left, 0);
    EXPECT_TRUE(Get<Button>(root, "Left").IsPressed()) << "the other finger still holds its button";
    d.InjectTouchUp(1);
    Frames(1);
    EXPECT_EQ(left, 1);
}

// BG is a full-screen image without a button. It gives the pointer something to hit that cannot be
// selected, which is how pressing beside Btn clears the selection.
TEST_F(UiTest, SelectionFollowsPressesAndClearingItStopsSubmit) {
    Json c = CanvasObj("Menu", 0,
                       Json::array({Full("BG", Json::array({ImageC()})),
                                    Elem("Btn", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200},
                                         Json::array({ImageC(), ButtonC()}))}));
    SceneObject& root = Spawn(c);
    EventSystem& es = EventSystem::current();
    int clicks = 0;
    Get<Button>(root, "Btn").onClick.AddListener([&] { ++clicks; });

    Click({540, 960});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(es.currentSelectedGameObject(), root.Find("Btn"));

    auto& d = InputDevices::Get();
    // Pressing and releasing in separate frames ends the key press, so each call to enter counts
    // as a new submit.
    auto enter = [&] {
        d.InjectKey(Key::Enter, true);
        Frames(1);
        d.InjectKey(Key::Enter, false);
        Frames(1);
    };
    enter();
    EXPECT_EQ(clicks, 2) << "Enter submits the selected button";

    es.SetSelectedGameObject(nullptr);
    EXPECT_EQ(es.currentSelectedGameObject(), nullptr);
    enter();
    EXPECT_EQ(clicks, 2) << "nothing selected, nothing submitted";

    // The selection was cleared above, so this click restores it first; the click at (50, 50) then
    // has something to clear.
    Click({540, 960});
    Click({50, 50});
    EXPECT_EQ(es.currentSelectedGameObject(), nullptr) << "pressing where no control lies clears the selection";

    // Selects without a click, so that the object destroyed next is the current selection.
    Get<Button>(root, "Btn").Select();
    Destroy(*root.Find("Btn"));
    Frames(1);
    EXPECT_EQ(es.currentSelectedGameObject(), nullptr) << "a destroyed selection reads as none";
    // No value is checked after this: submitting once the selected object is destroyed must simply
    // run through.
    enter();
}

namespace {
// A script whose method a template binds to a button.
class UiClickProbe : public eng::Script {
public:
    int clicks = 0;
    void F_点击() { ++clicks; }
    // Registering the method under a string is what lets a template's onClick entry find it by
    // name. The base class binds its own fields first.
    void Bind(eng::Fields& f) override {
        Script::Bind(f);
        f.method("F_点击", &UiClickProbe::F_点击);
    }
};
// Makes the class name usable as a component "type" in JSON, which the template below relies on.
ENG_REGISTER(UiClickProbe);
}  // namespace

TEST_F(UiTest, TemplateBoundClickCallsTheNamedMethodFirst) {
    // Both calls target the object named Btn. The first names a component and a method that
    // UiClickProbe binds; the second names a method that nothing binds, to show that a bad entry
    // is reported and does not stop the good one.
    Json btn = {{"type", "Button"},
                {"onClick", Json::array({{{"target", {{"ref", "Btn"}}}, {"component", "UiClickProbe"}, {"method", "F_点击"}},
                                         {{"target", {{"ref", "Btn"}}}, {"method", "F_没有"}}})}};
    SceneObject& root = Spawn(CanvasObj(
        "Menu", 0, Json::array({Full("Btn", Json::array({ImageC(), btn, {{"type", "UiClickProbe"}}}))})));
    auto& probe = Get<UiClickProbe>(root, "Btn");
    std::vector<int> order;
    // Records the probe's count at the moment the listener runs: 1 means the template call had
    // already happened, 0 would mean it came later.
    Get<Button>(root, "Btn").onClick.AddListener([&] { order.push_back(probe.clicks); });
    LogCapture log;
    Click({540, 960});
    EXPECT_EQ(probe.clicks, 1);
    EXPECT_THAT(order, testing::ElementsAre(1)) << "template calls run before the listeners added in code";
    EXPECT_EQ(log.Count(LogLevel::Error, "F_没有"), 1) << "an unknown method is reported";

    // A copy's calls reach the copy's script, and the code listeners stay behind.
    SceneObject& copy = Instantiate(root);
    // Press bypasses hit testing, which matters here because the copy and the original overlap on
    // the screen at the same sorting order.
    Get<Button>(copy, "Btn").Press();
    EXPECT_EQ(Get<UiClickProbe>(copy, "Btn").clicks, 1);
    EXPECT_EQ(probe.clicks, 1);
    EXPECT_EQ(order.size(), 1u);
}
