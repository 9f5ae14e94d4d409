// Moving the selection with the arrow keys, the d-pad and the left stick.
#include <string>
#include <vector>

#include "UiTestUtil.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Slider.h"

using namespace eng;
using namespace ui_test;

namespace {

// Places a 200 x 120 button by its offset from the canvas centre. Entries of extra are copied over
// the component's JSON, so a test can set single fields such as navigation or interactable.
Json Btn(const std::string& name, float x, float y, Json extra = Json::object()) {
    Json b = {{"type", "Button"}};
    for (auto& [k, v] : extra.items()) b[k] = v;
    return Elem(name, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, y}, {200, 120}, Json::array({ImageC(), b}));
}

// Returns an empty string when nothing is selected, so tests can compare names without a null
// check.
std::string SelectedName() {
    SceneObject* s = EventSystem::current().currentSelectedGameObject();
    return s ? s->name() : "";
}

// Down for one frame, up for the next.
void Tap(Key k) {
    // The frame after the release ends the press, so the next Tap of the same key counts as a new
    // one and not as a key still held.
    InputDevices::Get().InjectKey(k, true);
    World::Get().Frame(1.0f / 60);
    InputDevices::Get().InjectKey(k, false);
    World::Get().Frame(1.0f / 60);
}

// 3 x 2 grid:  A B C
//              D E F   (F a little lower, E a little to the right)
Json Grid() {
    // The uneven offsets, 40 units for E and 60 for F, make the moves work with neighbours that
    // are not exactly in line.
    return CanvasObj("Grid", 0,
                     Json::array({Btn("A", -300, 200), Btn("B", 0, 200), Btn("C", 300, 200), Btn("D", -300, -100),
                                  Btn("E", 40, -100), Btn("F", 300, -160)}));
}

}  // namespace

TEST_F(UiTest, MovesPickTheNearestControlInTheirDirection) {
    Spawn(Grid());
    EventSystem& es = EventSystem::current();
    // With nothing selected there is no place to move from, so the direction is not used and a
    // starting control is chosen instead.
    es.Move(MoveDirection::Down);
    EXPECT_EQ(SelectedName(), "A") << "the first move selects the topmost, then leftmost control";

    struct Case {
        const char* from;
        MoveDirection dir;
        const char* to;
    };
    // Moves that have no control on that side, such as C to the right or D downwards, keep the
    // selection where it is: there is no wrapping round.
    const std::vector<Case> cases = {
        {"A", MoveDirection::Right, "B"}, {"B", MoveDirection::Right, "C"}, {"C", MoveDirection::Right, "C"},
        {"A", MoveDirection::Left, "A"},  {"A", MoveDirection::Down, "D"},  {"B", MoveDirection::Down, "E"},
        {"C", MoveDirection::Down, "F"},  {"D", MoveDirection::Right, "E"}, {"E", MoveDirection::Right, "F"},
        {"F", MoveDirection::Up, "C"},    {"E", MoveDirection::Up, "B"},    {"F", MoveDirection::Left, "E"},
        {"D", MoveDirection::Down, "D"},  {"E", MoveDirection::Left, "D"},
    };
    // The selected button's parent is the canvas object, from which the cases look up their
    // buttons by name.
    SceneObject* root = es.currentSelectedGameObject()->parent();
    for (const Case& c : cases) {
        // Every case sets its own start, so one wrong move does not upset the cases after it.
        es.SetSelectedGameObject(root->Find(c.from));
        es.Move(c.dir);
        EXPECT_EQ(SelectedName(), c.to) << "from " << c.from << " moving " << static_cast<int>(c.dir);
    }
}

TEST_F(UiTest, KeysPadAndStickMoveOncePerPressAndRepeatInRealTime) {
    std::vector<Json> column;
    const char* names[] = {"B0", "B1", "B2", "B3", "B4", "B5", "B6", "B7"};
    // Places the buttons from y = 800 down to -600 in steps of 200. Eight are needed because the
    // test walks from B0 to B7.
    for (int i = 0; i < 8; ++i) column.push_back(Btn(names[i], 0, 800 - 200.0f * i));
    Spawn(CanvasObj("Column", 0, Json(column)));
    auto& d = InputDevices::Get();
    EventSystem& es = EventSystem::current();

    // A press and release inside one frame still moves once (a quick key tap).
    d.InjectKey(Key::DownArrow, true);
    d.InjectKey(Key::DownArrow, false);
    Frames(1);
    EXPECT_EQ(SelectedName(), "B0");
    Tap(Key::DownArrow);
    EXPECT_EQ(SelectedName(), "B1");

    // The pad is connected before any of its buttons or sticks are used.
    d.InjectGamepadConnect(0);
    d.InjectGamepadButton(0, GamepadButton::DpadDown, true);
    Frames(1);
    d.InjectGamepadButton(0, GamepadButton::DpadDown, false);
    Frames(1);
    EXPECT_EQ(SelectedName(), "B2");

    // The stick moves when it crosses the threshold, not below it.
    d.InjectGamepadStick(0, GamepadStick::Left, {0.1f, -0.4f});
    Frames(3);
    EXPECT_EQ(SelectedName(), "B2");
    // Fully down for three frames still gives one step: crossing the threshold moves once, and
    // holding on waits for the repeat delay.
    d.InjectGamepadStick(0, GamepadStick::Left, {0.2f, -1.0f});
    Frames(3);
    EXPECT_EQ(SelectedName(), "B3");
    // Centring the stick ends its held direction, so it cannot add moves to the keyboard timing
    // below.
    d.InjectGamepadStick(0, GamepadStick::Left, {0, 0});
    Frames(1);

    // Held at time scale 0: one move, then after the delay one every interval of real time.
    Time::setTimeScale(0);
    // Repeats fall due at 0.3, 0.5 and 0.7 s and happen on the first frame at or after that: 0.32,
    // 0.56 and 0.72. The due times run on from each other. Counting 0.2 s from the frame that
    // moved would put the last one at 0.80, and B7 would not be reached in time.
    es.moveRepeatDelay = 0.3;
    es.moveRepeatInterval = 0.2;
    d.InjectKey(Key::DownArrow, true);
    // Time scale is 0, so scaled time stands still; the repeats can come just from the real frame
    // length passed here.
    Frames(1, 0.08f);  // t = 0: B4
    Frames(3, 0.08f);  // t = 0.24
    EXPECT_EQ(SelectedName(), "B4");
    Frames(1, 0.08f);  // t = 0.32
    EXPECT_EQ(SelectedName(), "B5");
    Frames(5, 0.08f);  // t = 0.72: B6 at 0.56, B7 at 0.72
    EXPECT_EQ(SelectedName(), "B7");
    d.InjectKey(Key::DownArrow, false);
    Frames(1);
    Tap(Key::UpArrow);
    EXPECT_EQ(SelectedName(), "B6");
    es.navigationKeys = false;
    Tap(Key::UpArrow);
    EXPECT_EQ(SelectedName(), "B6") << "navigation keys switched off";
}

TEST_F(UiTest, MovesSkipControlsThatArePassedOverOrOutOfReach) {
    // A row; only A and F can be reached by a move. C is covered by a panel drawn above.
    Json row = CanvasObj(
        "Row", 0,
        Json::array({Btn("A", -450, 0), Btn("B", -270, 0, {{"navigation", "None"}}),
                     Btn("C", -90, 0), Btn("D", 90, 0, {{"interactable", false}}),
                     Elem("Hidden", {0, 0}, {1, 1}, {0, 0}, {0, 0}, Json::array({Group(0, false, false)}),
                          Json::array({Btn("E", 270, 0)})),
                     Btn("F", 450, -300)}));
    // The shade is 160 wide over a button 200 wide, both centred at x = -90. It hides the middle
    // of C and leaves 20 units free on each side, yet C counts as covered.
    Json cover = CanvasObj("Cover", 10, Json::array({Elem("Shade", {0.5f, 0.5f}, {0.5f, 0.5f}, {-90, 0}, {160, 160},
                                                          Json::array({ImageC("#00000080")}))}));
    SceneObject& root = Spawn(row);
    SceneObject& shade = Spawn(cover);
    EventSystem& es = EventSystem::current();

    es.Move(MoveDirection::Right);
    EXPECT_EQ(SelectedName(), "A");
    // Passes over B (opted out), C (covered), D (not interactable) and E (inside a hidden group)
    // and lands on F, although F lies 300 units lower.
    es.Move(MoveDirection::Right);
    EXPECT_EQ(SelectedName(), "F");

    // Opted out: a pointer press still selects it, but moves go nowhere from it.
    es.SetSelectedGameObject(root.Find("B"));
    es.Move(MoveDirection::Right);
    EXPECT_EQ(SelectedName(), "B");

    // A selection that is hidden, covered or not interactable does not take moves: the next
    // move selects afresh.
    for (const char* stale : {"Hidden/E", "C", "D"}) {
        es.SetSelectedGameObject(root.Find(stale));
        // A and F are the controls left to choose from, and A is the higher one, so a fresh
        // selection gives A.
        es.Move(MoveDirection::Left);
        EXPECT_EQ(SelectedName(), "A") << stale;
    }

    // Once the cover goes, C is reachable again.
    Destroy(shade);
    Frames(1);
    // The loop left A selected. B is still opted out, so the nearest control to the right is now
    // C.
    es.Move(MoveDirection::Right);
    EXPECT_EQ(SelectedName(), "C");

    // Nothing navigable: a move leaves things as they are.
    es.SetSelectedGameObject(nullptr);
    // Removes the last buttons, so the move below finds no candidates.
    Destroy(root);
    Frames(1);
    es.Move(MoveDirection::Down);
    EXPECT_EQ(es.currentSelectedGameObject(), nullptr);
}

TEST_F(UiTest, SelectedSliderStepsAlongItsAxisAndNavigatesAcrossIt) {
    // Like Btn, but for sliders: the given fields are copied over a bare Slider component, and the
    // size varies because a vertical one is tall and narrow.
    auto slider = [](const std::string& name, float x, float y, Json fields, Vec2 size) {
        Json s = {{"type", "Slider"}};
        for (auto& [k, v] : fields.items()) s[k] = v;
        return Elem(name, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, y}, {size.x, size.y}, Json::array({ImageC(), s}));
    };
    SceneObject& root = Spawn(CanvasObj(
        "Settings", 0,
        Json::array({Btn("Top", -200, 400),
                     slider("Music", -200, 0, {{"value", 0.5}}, {600, 60}),
                     slider("Whole", -200, -300, {{"value", 3}, {"minValue", 0}, {"maxValue", 5}, {"wholeNumbers", true}, {"direction", "RightToLeft"}}, {600, 60}),
                     slider("Vertical", 400, 0, {{"value", 0.5}, {"direction", "BottomToTop"}}, {60, 600})})));
    EventSystem& es = EventSystem::current();
    auto& music = Get<Slider>(root, "Music");
    auto& whole = Get<Slider>(root, "Whole");
    auto& vertical = Get<Slider>(root, "Vertical");
    std::vector<float> changes;
    // Counts notifications; the steps are checked through this as well as through the value.
    music.onValueChanged.AddListener([&](float v) { changes.push_back(v); });

    music.Select();
    Tap(Key::RightArrow);
    Tap(Key::RightArrow);
    Tap(Key::LeftArrow);
    // Each step is a tenth of the range: 0.5 + 0.1 + 0.1 - 0.1 = 0.6.
    EXPECT_NEAR(music.value(), 0.6f, 1e-5f);
    EXPECT_EQ(changes.size(), 3u) << "each step notifies";
    // Four steps reach 1.0 and two more push against the end. Vertical lies to the right, so a
    // step that turned into navigation would show as a changed selection.
    for (int i = 0; i < 6; ++i) Tap(Key::RightArrow);
    EXPECT_FLOAT_EQ(music.value(), 1.0f) << "clamped at the end";
    EXPECT_EQ(SelectedName(), "Music") << "steps never leave the slider";

    Tap(Key::DownArrow);
    EXPECT_EQ(SelectedName(), "Whole");
    // With wholeNumbers the step is 1, and the reversed direction makes the right key lower the
    // value from 3 to 2.
    Tap(Key::RightArrow);
    EXPECT_FLOAT_EQ(whole.value(), 2.0f) << "right to left: the right is the low end, by whole steps";

    vertical.Select();
    Tap(Key::UpArrow);
    EXPECT_NEAR(vertical.value(), 0.6f, 1e-5f);
    // Left runs across this slider's axis, so it leaves the value alone and moves to Music, which
    // lies to the left.
    Tap(Key::LeftArrow);
    EXPECT_EQ(SelectedName(), "Music") << "across a vertical slider's axis is navigation";

    music.interactable = false;
    // Selecting Top puts Music directly below. As it cannot be used, the move goes on to Whole at
    // y = -300.
    es.SetSelectedGameObject(root.Find("Top"));
    Tap(Key::DownArrow);
    EXPECT_EQ(SelectedName(), "Whole") << "a slider that is not interactable is passed over";
}

TEST_F(UiTest, SubmitTakesAKeyTapInsideOneFrame) {
    SceneObject& root = Spawn(CanvasObj("Menu", 0, Json::array({Btn("Go", 0, 0)})));
    int clicks = 0;
    Get<Button>(root, "Go").onClick.AddListener([&] { ++clicks; });
    Get<Button>(root, "Go").Select();
    auto& d = InputDevices::Get();
    // Both key events arrive before the frame runs, so submit has to react to the press itself and
    // not to the key's state at the end of the frame.
    d.InjectKey(Key::Enter, true);
    d.InjectKey(Key::Enter, false);
    Frames(1);
    EXPECT_EQ(clicks, 1);
    d.InjectKey(Key::Enter, true);
    // Unlike moves, submit does not repeat while held: three frames with the key down add one
    // click.
    Frames(3);
    d.InjectKey(Key::Enter, false);
    Frames(2);
    EXPECT_EQ(clicks, 2) << "held: one submit";
}
