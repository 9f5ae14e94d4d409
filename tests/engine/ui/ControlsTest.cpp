// Slider and toggle change notifications, the slider's drag, and the on-screen joystick.
#include <cmath>
#include <functional>
#include <limits>

#include "UiTestUtil.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiTweens.h"
#include "engine/core/Time.h"

using namespace eng;
using namespace ui_test;

namespace {

// A 1000 x 40 slider in the middle of the screen (x 40..1040 at the reference size).
Json SliderCanvas() {
    // The slider finds its parts by path, so these strings must match the element names nested
    // below.
    Json slider = {{"type", "Slider"},
                   {"fillRect", {{"ref", "Slider/Fill Area/Fill"}}},
                   {"handleRect", {{"ref", "Slider/Handle Area/Handle"}}}};
    // The handle is anchored to a vertical line at the left of its area: 40 wide, as tall as the
    // area. The slider moves it by changing the anchor's x, so its offset stays 0.
    return CanvasObj(
        "Canvas", 0,
        Json::array({Elem("Slider", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1000, 40}, Json::array({ImageC(), slider}),
                          Json::array({Full("Fill Area", Json::array(), Json::array({Full("Fill", Json::array({ImageC()}))})),
                                       Full("Handle Area", Json::array(),
                                            Json::array({Elem("Handle", {0, 0}, {0, 1}, {0, 0}, {40, 0},
                                                              Json::array({ImageC()}))}))}))}));
}

}  // namespace

// The steps run in order on one slider, and each starts from the value, range and rounding the
// last one left. Moving or removing a row changes what the later rows should expect.
TEST_F(UiTest, SliderNotifiesOnlyWhenTheValueChanges) {
    SceneObject& root = Spawn(SliderCanvas());
    auto& s = Get<Slider>(root, "Slider");
    std::vector<float> got;
    s.onValueChanged.AddListener([&](float v) { got.push_back(v); });
    const float nan = std::numeric_limits<float>::quiet_NaN();

    // `notified` holds the calls of this step alone; an empty list means the listener must stay
    // silent.
    struct Step {
        const char* what;
        std::function<void(Slider&)> op;
        float value;
        std::vector<float> notified;
    };
    // For example, the silent 0.2 is above the new maximum 0.1, so that step moves the value and
    // notifies. Whole numbers then round 0.1 to 0, and 3.4 becomes 3 because the maximum is 10 by
    // then.
    const Step steps[] = {
        {"a new value", [](Slider& x) { x.setValue(0.5f); }, 0.5f, {0.5f}},
        {"the same value", [](Slider& x) { x.setValue(0.5f); }, 0.5f, {}},
        {"above the range clamps", [](Slider& x) { x.setValue(3); }, 1, {1}},
        {"clamps to the current value", [](Slider& x) { x.setValue(7); }, 1, {}},
        {"without notifying", [](Slider& x) { x.SetValueWithoutNotify(0.2f); }, 0.2f, {}},
        {"a lower maximum moves the value", [](Slider& x) { x.setMaxValue(0.1f); }, 0.1f, {0.1f}},
        {"a higher maximum leaves it", [](Slider& x) { x.setMaxValue(10); }, 0.1f, {}},
        {"whole numbers round it", [](Slider& x) { x.setWholeNumbers(true); }, 0, {0}},
        {"a whole value", [](Slider& x) { x.setValue(3.4f); }, 3, {3}},
        {"rounds to the current value", [](Slider& x) { x.setValue(3.2f); }, 3, {}},
        {"not a number counts as the minimum", [nan](Slider& x) { x.setValue(nan); }, 0, {0}},
        {"a higher minimum moves the value", [](Slider& x) { x.setMinValue(2); }, 2, {2}},
    };
    for (const Step& st : steps) {
        got.clear();
        st.op(s);
        EXPECT_FLOAT_EQ(s.value(), st.value) << st.what;
        EXPECT_EQ(got, st.notified) << st.what;
    }
    // The fill spans the value's share and the handle sits at it.
    s.setWholeNumbers(false);
    // The table leaves a range of 2 to 10. With 0 to 4, the value 1 is a share of 0.25, or 250 of
    // the track's 1000 units.
    s.setMinValue(0);
    s.setMaxValue(4);
    s.setValue(1);
    EXPECT_FLOAT_EQ(s.normalizedValue(), 0.25f);
    EXPECT_FLOAT_EQ(Get<RectTransform>(root, "Slider/Fill Area/Fill").anchorMax().x, 0.25f);
    EXPECT_FLOAT_EQ(Get<RectTransform>(root, "Slider/Handle Area/Handle").anchorMin().x, 0.25f);
    EXPECT_NEAR(Get<RectTransform>(root, "Slider/Fill Area/Fill").screenRect().w, 250, 0.01f);
}

TEST_F(UiTest, SliderFollowsThePointerAlongItsTrack) {
    SceneObject& root = Spawn(SliderCanvas());
    auto& s = Get<Slider>(root, "Slider");
    std::vector<float> got;
    s.onValueChanged.AddListener([&](float v) { got.push_back(v); });

    // The track starts at x 40 and is 1000 long, so 290 gives (290 - 40) / 1000 = 0.25.
    MouseDown({290, 960});  // a quarter along
    EXPECT_NEAR(s.value(), 0.25f, 1e-4f);
    InputDevices::Get().InjectMouseMove({292, 960});
    Frames(1);
    EXPECT_NEAR(s.value(), 0.252f, 1e-4f) << "a slider drags from the first pixel";
    // The press has taken the pointer, so only x counts from here: (790 - 40) / 1000 = 0.75,
    // although y is far outside the 40 unit height.
    InputDevices::Get().InjectMouseMove({790, 1200});  // off the slider vertically
    Frames(1);
    EXPECT_NEAR(s.value(), 0.75f, 1e-4f);
    InputDevices::Get().InjectMouseMove({5000, 960});
    Frames(1);
    EXPECT_FLOAT_EQ(s.value(), 1);
    MouseUp({5000, 960});
    // One call for the press and one for each of the three moves; the release leaves the value at
    // 1 and adds none.
    ASSERT_EQ(got.size(), 4u);

    // The value is 1 at this point, so a press that got through would show as 0.25.
    s.interactable = false;
    MouseDown({290, 960});
    MouseUp({290, 960});
    EXPECT_FLOAT_EQ(s.value(), 1) << "not interactable";
}

TEST_F(UiTest, ToggleFlipsOnClickAndNotifiesOnChangesOnly) {
    Json toggle = {{"type", "Toggle"}, {"graphic", {{"ref", "Tog/Check"}}}};
    SceneObject& root = Spawn(CanvasObj(
        "Canvas", 0,
        Json::array({Elem("Tog", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, Json::array({ImageC(), toggle}),
                          Json::array({Full("Check", Json::array({ImageC("#00ff00", false)}))}))})));
    auto& t = Get<Toggle>(root, "Tog");
    auto& mark = Get<Graphic>(root, "Tog/Check");
    std::vector<bool> got;
    t.onValueChanged.AddListener([&](bool on) { got.push_back(on); });
    EXPECT_FALSE(t.isOn());
    EXPECT_FLOAT_EQ(mark.rendererAlpha(), 0) << "the mark is hidden while off";

    Click({540, 960});
    EXPECT_TRUE(t.isOn());
    EXPECT_FLOAT_EQ(mark.rendererAlpha(), 1);
    // Already on, so this must not notify. The silent switch to off then makes the next
    // setIsOn(true) a real change.
    t.setIsOn(true);
    t.SetIsOnWithoutNotify(false);
    EXPECT_FALSE(t.isOn());
    t.setIsOn(true);
    Click({540, 960});
    // Five operations give three calls: the first click, the second setIsOn and the last click.
    EXPECT_THAT(got, testing::ElementsAre(true, true, false));
}

namespace {

// Two 200 x 200 sticks, centres at (200, 200) and (880, 200) on the 1080 x 1920 screen.
Json Stick(const std::string& name, std::vector<float> anchor, std::vector<float> pos) {
    // The stick's own rect is its background, and half its 200 width gives the radius of 100 used
    // in the expected values.
    Json js = {{"type", "Joystick"}, {"background", {{"ref", name}}}, {"handle", {{"ref", name + "/Handle"}}}};
    // One anchor serves as both minimum and maximum, so the stick keeps its size and `pos` is
    // measured from that corner: {1, 0} with -200 lands at 1080 - 200 = 880. The handle is
    // anchored to the middle, so (0, 0) is its rest position.
    return Elem(name, anchor, anchor, pos, {200, 200}, Json::array({ImageC(), js}),
                Json::array({Elem("Handle", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {80, 80}, Json::array({ImageC()}))}));
}

// The tolerance applies to each axis, for unit directions and for handle positions in canvas units
// alike.
void ExpectVec(Vec2 got, Vec2 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
}

}  // namespace

// The direction is the pointer's offset from the centre divided by the radius of 100, cut to
// length 1. One finger stays down through all the moves, so the cases also show that a drag
// continues beyond the edge.
TEST_F(UiTest, JoystickDirectionStaysInTheUnitDiscAndTheHandleFollows) {
    SceneObject& root = Spawn(CanvasObj("Canvas", 0, Json::array({Stick("L", {0, 0}, {200, 200})})));
    auto& js = Get<Joystick>(root, "L");
    auto& handle = Get<RectTransform>(root, "L/Handle");
    auto& d = InputDevices::Get();
    const Vec2 c(200, 200);
    d.InjectTouchDown(0, c + Vec2(50, 0));
    Frames(1);
    ExpectVec(js.Direction(), {0.5f, 0}, "pressed right of the centre");

    const struct {
        Vec2 offset, dir;
    } cases[] = {
        {{0, -100}, {0, -1}},
        {{60, 80}, {0.6f, 0.8f}},
        {{300, 0}, {1, 0}},                  // beyond the edge: on the circle
        {{-300, -300}, {-0.70710677f, -0.70710677f}},
        {{3, 0}, {0.03f, 0}},                // no dead zone by default; tiny moves count
    };
    // (60, 80) has length 100 and lies right on the edge. (-300, -300) has length 424 and is
    // scaled back to the circle, keeping its angle.
    for (auto& k : cases) {
        d.InjectTouchMove(0, c + k.offset);
        Frames(1);
        const std::string what = "offset " + std::to_string(k.offset.x) + "," + std::to_string(k.offset.y);
        ExpectVec(js.Direction(), k.dir, what);
        // The handle follows the limited direction, not the raw pointer, so it never leaves the
        // circle.
        ExpectVec(handle.anchoredPosition(), k.dir * 100.0f, what + " (handle)");
    }
    // An offset of 10 is 0.1 of the radius, below the zone of 0.2. The setting is changed during
    // the drag and applies from the next move.
    js.deadZone = 0.2f;
    d.InjectTouchMove(0, c + Vec2(10, 0));
    Frames(1);
    ExpectVec(js.Direction(), {0, 0}, "inside the dead zone");
    js.deadZone = 0;
    js.axisOptions = JoystickAxis::Horizontal;
    d.InjectTouchMove(0, c + Vec2(60, 80));
    Frames(1);
    // y is dropped and x keeps its 0.6; it is not stretched back to full length.
    ExpectVec(js.Direction(), {0.6f, 0}, "horizontal only");

    d.InjectTouchUp(0);
    Frames(1);
    ExpectVec(js.Direction(), {0, 0}, "released");
    ExpectVec(handle.anchoredPosition(), {0, 0}, "released (handle)");
    EXPECT_FALSE(js.pressed());

    // The group sits on the canvas root, so it blocks the stick from above. A press that got
    // through would give (0.5, 0).
    auto& group = root.AddComponent<CanvasGroup>();
    group.interactable = false;
    d.InjectTouchDown(0, c + Vec2(50, 0));
    Frames(1);
    EXPECT_FALSE(js.pressed()) << "a group that is not interactable";
    ExpectVec(js.Direction(), {0, 0}, "not interactable");
}

TEST_F(UiTest, TwoSticksFollowTheirOwnPointersAtOnce) {
    SceneObject& root = Spawn(
        CanvasObj("Canvas", 0, Json::array({Stick("L", {0, 0}, {200, 200}), Stick("R", {1, 0}, {-200, 200})})));
    auto& L = Get<Joystick>(root, "L");
    auto& R = Get<Joystick>(root, "R");
    auto& d = InputDevices::Get();
    d.InjectMouseMove({200, 200});
    d.InjectMouseButton(MouseButton::Left, true);  // the mouse holds the left stick
    d.InjectTouchDown(0, {880, 200});              // a finger the right one
    Frames(1);
    // A stick remembers which pointer pressed it: the mouse has its own id, and a touch uses its
    // finger number.
    EXPECT_EQ(L.pointerId(), PointerEvent::kMouseLeft);
    EXPECT_EQ(R.pointerId(), 0);

    d.InjectMouseMove({250, 200});
    d.InjectTouchMove(0, {880, 250});
    Frames(1);
    ExpectVec(L.Direction(), {0.5f, 0}, "left");
    ExpectVec(R.Direction(), {0, 0.5f}, "right");

    // The finger wanders over the left stick: the left one keeps the mouse's input.
    d.InjectTouchMove(0, {200, 250});
    d.InjectTouchDown(1, {200, 200});  // a second finger on the held left stick is ignored by it
    Frames(1);
    ExpectVec(L.Direction(), {0.5f, 0}, "left, after the finger crossed it");
    // The finger is at (200, 250) and the right stick's centre at (880, 200), hence the offset
    // (-680, 50).
    ExpectVec(R.Direction(), glm::normalize(Vec2(-680, 50)), "right, dragged far left: on the circle");

    d.InjectMouseButton(MouseButton::Left, false);
    Frames(1);
    ExpectVec(L.Direction(), {0, 0}, "left released");
    EXPECT_GT(glm::length(R.Direction()), 0.99f) << "the right one is still held";

    // Reset takes effect at once, without a frame in between, while finger 0 is still down.
    R.Reset();
    ExpectVec(R.Direction(), {0, 0}, "reset");
    ExpectVec(Get<RectTransform>(root, "R/Handle").anchoredPosition(), {0, 0}, "reset (handle)");
    // Were the finger still held by the stick, this move would give (0, 1).
    d.InjectTouchMove(0, {880, 300});
    Frames(1);
    ExpectVec(R.Direction(), {0, 0}, "a reset stick lets go of its pointer");
}

TEST_F(UiTest, InterfaceTweensFadeGroupsAndMoveAnchorsInRealTime) {
    SceneObject& root = Spawn(CanvasObj("Canvas", 0, Json::array({Full("Panel", Json::array({ImageC(), Group(0, false, false)}))})));
    auto& cg = Get<CanvasGroup>(root, "Panel");
    auto& rt = Get<RectTransform>(root, "Panel");
    // Game time stands still, so only tweens set to real time can advance.
    Time::setTimeScale(0);
    TweenAlpha(cg, 1, 0.2f).SetUpdate(true);
    TweenAnchorMax(rt, {0.5f, 1}, 0.2f).SetUpdate(true);
    Frames(15);  // a quarter second of real time
    EXPECT_FLOAT_EQ(cg.alpha, 1);
    EXPECT_FLOAT_EQ(rt.anchorMax().x, 0.5f);
    // The right anchor has moved from 1 to 0.5, which leaves half of the 1080 width.
    EXPECT_NEAR(rt.screenRect().w, 540, 0.01f);
    // The time scale is global, so it is put back before the test ends.
    Time::setTimeScale(1);
}
