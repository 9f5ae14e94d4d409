// The game's action asset and its wrapper.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "InputFixture.h"
#include "_02_Scripts/Manager/QXVInput.h"
#include "engine/core/Log.h"

namespace {

using input_test::ActionFrame;
using input_test::DeviceTest;

// The cast to unsigned char is needed because tolower is undefined for negative values, which a
// plain char can hold for bytes outside ASCII. The parameter is taken by value and serves as the
// working copy.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// One expected action of the asset. `expected` is compared with the stored expectedControlType,
// and initialCheck with initialStateCheck, which decides whether a control already held at enable
// is reported.
struct ActionRow {
    const char* name;
    const char* type;
    const char* expected;
    bool initialCheck;
};
// The order matters as much as the content. The asset test compares by index, and the lookup test
// expects GetEnumerator to return the actions in this same order.
const ActionRow kActions[] = {
    {"WSAD", "Value", "Vector2", true},      {"E", "Button", "", false},
    {"R", "Button", "", false},              {"J", "Button", "", false},
    {"K", "Button", "", false},              {"L", "Button", "", false},
    {"ESC", "Button", "", true},             {"Tab", "Button", "", false},
    {"V", "Button", "", false},              {"F", "Button", "", false},
    {"Q", "Button", "", false},              {"技能1", "Button", "", false},
    {"技能2", "Button", "", false},          {"技能3", "Button", "", false},
    {"技能4", "Button", "", false},          {"AnyKeyDown", "Button", "Button", false},
    {"AnyKeyDown键盘", "Button", "Button", false}, {"AnyKeyDown手柄", "Button", "Button", false},
    {"Mouse0", "Value", "Vector2", true},    {"Mouse0Down", "Button", "", true},
    {"Mouse0DTU", "Value", "Axis", true},
};

// The stored bindings: action, name, path; 'C' composite, 'P' part, ' ' plain.
struct BindingRow {
    // kind stands for two flags of the stored binding: 'C' expects isComposite, 'P' expects
    // isPartOfComposite, and a space expects both to be false.
    const char* action;
    char kind;
    const char* name;
    const char* path;
};
// The row number is the binding's index in the asset, so rows must not be grouped or sorted.
// WSAD's stick bindings, for example, come after those of Q. A composite's parts follow it
// directly, and names are compared exactly, including the capital in the "Modifier" of 技能4. Rows
// with an empty path are part of the stored data and count towards the indices.
const BindingRow kBindings[] = {
    {"WSAD", 'C', "WSAD", "2DVector"},
    {"WSAD", 'P', "up", "<Keyboard>/w"},
    {"WSAD", 'P', "up", "<Keyboard>/upArrow"},
    {"WSAD", 'P', "down", "<Keyboard>/s"},
    {"WSAD", 'P', "down", "<Keyboard>/downArrow"},
    {"WSAD", 'P', "left", "<Keyboard>/a"},
    {"WSAD", 'P', "left", "<Keyboard>/leftArrow"},
    {"WSAD", 'P', "right", "<Keyboard>/d"},
    {"WSAD", 'P', "right", "<Keyboard>/rightArrow"},
    {"E", ' ', "", "<Gamepad>/rightTrigger"},
    {"E", ' ', "", "<Keyboard>/e"},
    {"E", ' ', "", ""},
    {"J", ' ', "", "<Gamepad>/buttonWest"},
    {"K", ' ', "", "<Gamepad>/buttonNorth"},
    {"K", ' ', "", "<Keyboard>/k"},
    {"L", ' ', "", "<Gamepad>/buttonEast"},
    {"L", ' ', "", "<Keyboard>/l"},
    {"L", ' ', "", ""},
    {"F", ' ', "", "<Keyboard>/f"},
    {"F", ' ', "", ""},
    {"Q", ' ', "", "<Keyboard>/q"},
    {"Q", ' ', "", ""},
    {"WSAD", ' ', "", "<Gamepad>/leftStick"},
    {"WSAD", ' ', "", "<AndroidJoystick>/stick"},
    {"J", ' ', "", "<Keyboard>/j"},
    {"J", ' ', "", ""},
    {"技能1", ' ', "", "<Keyboard>/1"},
    {"技能1", 'C', "One Modifier", "OneModifier"},
    {"技能1", 'P', "modifier", "<Gamepad>/rightTrigger"},
    {"技能1", 'P', "Binding", "<Gamepad>/buttonWest"},
    {"技能2", ' ', "", "<Keyboard>/2"},
    {"技能2", 'C', "One Modifier", "OneModifier"},
    {"技能2", 'P', "modifier", "<Gamepad>/rightTrigger"},
    {"技能2", 'P', "Binding", "<Gamepad>/buttonNorth"},
    {"技能3", ' ', "", "<Keyboard>/3"},
    {"技能3", 'C', "One Modifier", "OneModifier"},
    {"技能3", 'P', "modifier", "<Gamepad>/rightTrigger"},
    {"技能3", 'P', "Binding", "<Gamepad>/buttonSouth"},
    {"技能4", ' ', "", "<Keyboard>/4"},
    {"技能4", 'C', "One Modifier", "OneModifier"},
    {"技能4", 'P', "Modifier", "<Gamepad>/rightTrigger"},
    {"技能4", 'P', "Binding", "<Gamepad>/buttonEast"},
    {"AnyKeyDown", ' ', "", "<Keyboard>/anyKey"},
    {"AnyKeyDown", ' ', "", "<Mouse>/leftButton"},
    {"AnyKeyDown", ' ', "", "<Gamepad>/buttonSouth"},
    {"AnyKeyDown", ' ', "", "<Gamepad>/buttonEast"},
    {"AnyKeyDown", ' ', "", "<Touchscreen>/touch*/Press"},
    {"AnyKeyDown键盘", ' ', "", "<Keyboard>/anyKey"},
    {"AnyKeyDown手柄", ' ', "", "<Gamepad>/leftStick/up"},
    {"AnyKeyDown手柄", ' ', "", "<Gamepad>/leftStick/down"},
    {"AnyKeyDown手柄", ' ', "", "<Gamepad>/leftStick/left"},
    {"AnyKeyDown手柄", ' ', "", "<Gamepad>/leftStick/right"},
    {"AnyKeyDown手柄", ' ', "", "<Gamepad>/dpad/up"},
    {"AnyKeyDown手柄", ' ', "", "<Gamepad>/dpad/down"},
    {"AnyKeyDown手柄", ' ', "", "<Gamepad>/dpad/left"},
    {"AnyKeyDown手柄", ' ', "", "<Gamepad>/dpad/right"},
    {"AnyKeyDown手柄", ' ', "", "<Gamepad>/select"},
    {"AnyKeyDown手柄", ' ', "", "<Gamepad>/start"},
    {"AnyKeyDown手柄", ' ', "", "<Gamepad>/leftTrigger"},
    {"AnyKeyDown手柄", ' ', "", "<Gamepad>/leftShoulder"},
    {"AnyKeyDown手柄", ' ', "", "<Gamepad>/rightTrigger"},
    {"AnyKeyDown手柄", ' ', "", "<Gamepad>/rightShoulder"},
    {"AnyKeyDown手柄", ' ', "", "<Gamepad>/buttonNorth"},
    {"AnyKeyDown手柄", ' ', "", "<Gamepad>/buttonEast"},
    {"AnyKeyDown手柄", ' ', "", "<Gamepad>/buttonSouth"},
    {"AnyKeyDown手柄", ' ', "", "<Gamepad>/buttonWest"},
    {"AnyKeyDown手柄", ' ', "", "<Gamepad>/rightStick/left"},
    {"AnyKeyDown手柄", ' ', "", "<Gamepad>/rightStick/right"},
    {"AnyKeyDown手柄", ' ', "", "<Gamepad>/rightStick/up"},
    {"AnyKeyDown手柄", ' ', "", "<Gamepad>/rightStick/down"},
    {"R", ' ', "", "<Gamepad>/leftShoulder"},
    {"R", ' ', "", "<Keyboard>/r"},
    {"R", ' ', "", ""},
    {"Tab", ' ', "", "<Keyboard>/tab"},
    {"Tab", ' ', "", "<Gamepad>/dpad/left"},
    {"ESC", ' ', "", "<Keyboard>/escape"},
    {"ESC", ' ', "", "<Gamepad>/start"},
    {"V", ' ', "", "<Keyboard>/v"},
    {"Mouse0", ' ', "", "<Mouse>/position"},
    {"Mouse0", ' ', "", "<VirtualMouse>/position"},
    {"Mouse0", ' ', "", "<Touchscreen>/touch0/position"},
    {"Mouse0Down", ' ', "", "<Mouse>/leftButton"},
    {"Mouse0Down", ' ', "", "<VirtualMouse>/leftButton"},
    {"Mouse0Down", ' ', "", "<Touchscreen>/touch0/tap"},
    {"Mouse0DTU", ' ', "", "<Mouse>/leftButton"},
    {"Mouse0DTU", ' ', "", "<VirtualMouse>/leftButton"},
    {"Mouse0DTU", ' ', "", "<Touchscreen>/touch0/tap"},
};

// Checks the raw text without building a wrapper, so a difference shows up in the stored data
// itself and not in how it is loaded.
TEST(QXVInputAsset, TextHoldsTheMapActionsAndBindingsInStoredOrder) {
    // ordered_json keeps the keys in the order of the text. The plain json type sorts them, which
    // would make the key order checks below meaningless.
    auto doc = nlohmann::ordered_json::parse(QXVInput::AssetText());
    auto keys = [](const nlohmann::ordered_json& o) {
        std::vector<std::string> k;
        for (auto it = o.begin(); it != o.end(); ++it) k.push_back(it.key());
        return k;
    };
    using testing::ElementsAre;
    EXPECT_THAT(keys(doc), ElementsAre("name", "maps", "controlSchemes"));
    EXPECT_EQ(doc["name"], "QXVInput");
    EXPECT_TRUE(doc["controlSchemes"].is_array() && doc["controlSchemes"].empty());
    // Stops here when the number of maps is wrong, since the next line indexes the first one.
    ASSERT_EQ(doc["maps"].size(), 1u);
    const auto& map = doc["maps"][0];
    EXPECT_THAT(keys(map), ElementsAre("name", "id", "actions", "bindings"));
    EXPECT_EQ(map["name"], "QXVPaly");

    const std::regex guid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    // Collects the identifiers of the map, the actions and the bindings in one set, so that a
    // repeated one shows as a smaller size at the end.
    std::set<std::string> ids{map["id"].get<std::string>()};
    EXPECT_TRUE(std::regex_match(map["id"].get<std::string>(), guid));

    const auto& actions = map["actions"];
    // Fatal on purpose: the loop uses one index for both the asset and kActions, so the sizes must
    // agree first.
    ASSERT_EQ(actions.size(), std::size(kActions));
    for (size_t i = 0; i < actions.size(); ++i) {
        const auto& a = actions[i];
        const ActionRow& want = kActions[i];
        SCOPED_TRACE(want.name);
        // Compares the full list of keys in order, so an added, missing or moved key fails even
        // when the values checked below are right.
        EXPECT_THAT(keys(a), ElementsAre("name", "type", "id", "expectedControlType", "processors", "interactions",
                                         "initialStateCheck"));
        EXPECT_EQ(a["name"], want.name);
        EXPECT_EQ(a["type"], want.type);
        EXPECT_EQ(a["expectedControlType"], want.expected);
        EXPECT_EQ(a["processors"], "");
        EXPECT_EQ(a["interactions"], "");
        EXPECT_EQ(a["initialStateCheck"], want.initialCheck);
        EXPECT_TRUE(std::regex_match(a["id"].get<std::string>(), guid));
        ids.insert(a["id"].get<std::string>());
    }

    const auto& bindings = map["bindings"];
    // The asset and the table are both held to 87, so a row lost from either is reported before
    // the loop pairs them by index.
    ASSERT_EQ(bindings.size(), 87u);
    ASSERT_EQ(std::size(kBindings), 87u);
    for (size_t i = 0; i < bindings.size(); ++i) {
        const auto& b = bindings[i];
        const BindingRow& want = kBindings[i];
        SCOPED_TRACE("binding " + std::to_string(i) + " " + want.path);
        EXPECT_THAT(keys(b), ElementsAre("name", "id", "path", "interactions", "processors", "groups", "action",
                                         "isComposite", "isPartOfComposite"));
        EXPECT_EQ(b["action"], want.action);
        EXPECT_EQ(b["name"], want.name);
        EXPECT_EQ(b["path"], want.path);
        // A plain row must have both flags false, and a composite must not be marked as a part.
        // That is why both flags are compared for each row.
        EXPECT_EQ(b["isComposite"], want.kind == 'C');
        EXPECT_EQ(b["isPartOfComposite"], want.kind == 'P');
        EXPECT_EQ(b["interactions"], "");
        EXPECT_EQ(b["processors"], "");
        EXPECT_EQ(b["groups"], "");
        EXPECT_TRUE(std::regex_match(b["id"].get<std::string>(), guid));
        ids.insert(b["id"].get<std::string>());
    }
    // One map, 21 actions and 87 bindings make 109. A single identifier used twice would leave 108
    // in the set.
    EXPECT_EQ(ids.size(), 1 + 21 + 87u) << "identifiers are unique";
}

// Goes from the text to the built asset: each stored path must have found the device control it
// names, and each action must list its own bindings.
TEST(QXVInputAsset, EveryBindingResolvesToTheControlItNames) {
    // The capture has to exist before the wrapper, because the bindings are resolved during
    // construction and a warning from there would otherwise be missed.
    eng::LogCapture log;
    QXVInput input;
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 0) << "no binding is unknown to the devices";

    auto bindings = input.bindings();
    ASSERT_EQ(bindings.size(), 87u);
    int empty = 0;
    std::vector<std::string> emptyOf;
    for (const eng::InputBinding* b : bindings) {
        SCOPED_TRACE(b->action + " " + b->path);
        ASSERT_NE(input.FindAction(b->action), nullptr);
        // A composite is only a header for its parts and has no control of its own. The parts pass
        // through the path check below like plain bindings.
        if (b->isComposite) {
            EXPECT_TRUE(b->controls.empty());
            continue;
        }
        // An empty path resolves to no control and, as the log check above shows, without a
        // warning. The owners are collected to check that there is one such binding for each of
        // six actions.
        if (b->path.empty()) {
            EXPECT_TRUE(b->controls.empty());
            emptyOf.push_back(b->action);
            ++empty;
            continue;
        }
        // The control's canonical path is the binding's (the joystick device under either
        // name; "touch*" is every touch).
        std::string want = Lower(b->path);
        // The prefix "<androidjoystick>" is 17 characters long, so "<androidjoystick>/stick"
        // becomes "<joystick>/stick", the name under which the device reports its control.
        if (want.starts_with("<androidjoystick>")) want = "<joystick>" + want.substr(17);
        std::vector<std::string> got;
        // Both sides are lowered because the stored paths and the canonical ones may differ in
        // case, as in "Press" of the touch binding.
        for (const eng::InputControl& c : b->controls) got.push_back(Lower(c.path()));
        if (auto star = want.find("touch*"); star != std::string::npos) {
            ASSERT_EQ(got.size(), 10u);
            for (int slot = 0; slot < 10; ++slot)
                EXPECT_EQ(got[slot], want.substr(0, star) + "touch" + std::to_string(slot) + want.substr(star + 6));
        } else {
            EXPECT_THAT(got, testing::ElementsAre(want));
        }
    }
    EXPECT_EQ(empty, 6);
    EXPECT_THAT(emptyOf, testing::UnorderedElementsAre("E", "R", "J", "L", "F", "Q"));

    // Each action's bindings, as the action sees them, in stored order.
    for (const ActionRow& a : kActions) {
        // Filtering kBindings keeps its order, so the comparison covers sequence as well as
        // membership. Composites, parts and empty paths are included on both sides.
        std::vector<std::string> want, got;
        for (const BindingRow& b : kBindings)
            if (std::string(b.action) == a.name) want.push_back(b.path);
        for (const eng::InputBinding* b : input.FindAction(a.name)->bindings()) got.push_back(b->path);
        EXPECT_EQ(got, want) << a.name;
    }
}

// ---- driving the actions through the devices ----------------------------------------------------

class QXVInputDrive : public DeviceTest {};

// Each device event and the actions it starts, and no others.
TEST_F(QXVInputDrive, EachControlStartsExactlyTheActionsBoundToIt) {
    // Both actions are bound to <Keyboard>/anyKey, so they start with each key row, even for x,
    // which has no action of its own.
    const std::set<std::string> kb = {"AnyKeyDown", "AnyKeyDown键盘"};
    // Takes the set by value and returns the extended copy, so kb and pad stay unchanged for the
    // following rows.
    auto with = [](std::set<std::string> s, std::initializer_list<const char*> more) {
        for (auto* m : more) s.insert(m);
        return s;
    };
    const std::set<std::string> pad = {"AnyKeyDown手柄"};
    // A row lists the whole set that must start, so an extra action fails as well as a missing
    // one. Right trigger with buttonWest starts 技能1 through its composite, yet E and J still start
    // through their plain bindings. A touch starts AnyKeyDown and Mouse0 but not Mouse0Down, which
    // waits for the tap.
    const struct {
        std::vector<std::string> lines;
        std::set<std::string> started;
    } rows[] = {
        {{"key down w"}, with(kb, {"WSAD"})},
        {{"key down upArrow"}, with(kb, {"WSAD"})},
        {{"key down s"}, with(kb, {"WSAD"})},
        {{"key down downArrow"}, with(kb, {"WSAD"})},
        {{"key down a"}, with(kb, {"WSAD"})},
        {{"key down leftArrow"}, with(kb, {"WSAD"})},
        {{"key down d"}, with(kb, {"WSAD"})},
        {{"key down rightArrow"}, with(kb, {"WSAD"})},
        {{"key down e"}, with(kb, {"E"})},
        {{"key down r"}, with(kb, {"R"})},
        {{"key down j"}, with(kb, {"J"})},
        {{"key down k"}, with(kb, {"K"})},
        {{"key down l"}, with(kb, {"L"})},
        {{"key down escape"}, with(kb, {"ESC"})},
        {{"key down tab"}, with(kb, {"Tab"})},
        {{"key down v"}, with(kb, {"V"})},
        {{"key down f"}, with(kb, {"F"})},
        {{"key down q"}, with(kb, {"Q"})},
        {{"key down 1"}, with(kb, {"技能1"})},
        {{"key down 2"}, with(kb, {"技能2"})},
        {{"key down 3"}, with(kb, {"技能3"})},
        {{"key down 4"}, with(kb, {"技能4"})},
        {{"key down x"}, kb},
        {{"pad trigger right 1"}, with(pad, {"E"})},
        {{"pad down leftShoulder"}, with(pad, {"R"})},
        {{"pad down buttonWest"}, with(pad, {"J"})},
        {{"pad down buttonNorth"}, with(pad, {"K"})},
        {{"pad down buttonEast"}, with(pad, {"L", "AnyKeyDown"})},
        {{"pad down buttonSouth"}, with(pad, {"AnyKeyDown"})},
        {{"pad down start"}, with(pad, {"ESC"})},
        {{"pad down dpad/left"}, with(pad, {"Tab"})},
        {{"pad down dpad/up"}, pad},
        {{"pad down select"}, pad},
        {{"pad down rightShoulder"}, pad},
        {{"pad trigger left 1"}, pad},
        {{"pad stick left 0 1"}, with(pad, {"WSAD"})},
        {{"pad stick left -1 0"}, with(pad, {"WSAD"})},
        {{"pad stick right 0 -1"}, pad},
        {{"pad stick right 1 0"}, pad},
        {{"joy stick 0 -1"}, {"WSAD"}},
        {{"pad trigger right 1", "pad down buttonWest"}, with(pad, {"E", "J", "技能1"})},
        {{"pad trigger right 1", "pad down buttonNorth"}, with(pad, {"E", "K", "技能2"})},
        {{"pad trigger right 1", "pad down buttonSouth"}, with(pad, {"E", "AnyKeyDown", "技能3"})},
        {{"pad trigger right 1", "pad down buttonEast"}, with(pad, {"E", "L", "AnyKeyDown", "技能4"})},
        {{"mouse move 100 200"}, {"Mouse0"}},
        {{"mouse down"}, {"AnyKeyDown", "Mouse0Down", "Mouse0DTU"}},
        {{"mouse down right"}, {}},
        {{"vmouse move 30 40"}, {"Mouse0"}},
        {{"vmouse down"}, {"Mouse0Down", "Mouse0DTU"}},
        {{"touch down 7 10 10"}, {"AnyKeyDown", "Mouse0"}},
    };
    QXVInput input;
    input.Enable();
    std::set<std::string> started;
    // Each handler captures its own action pointer by value and the shared set by reference. A set
    // is enough here, since the test asks which actions started and not how many times.
    for (eng::InputAction* a : input.GetEnumerator())
        a->started.Add([&started, a](const QXVInput::CallbackContext&) { started.insert(a->name()); });
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.lines));
        // Puts the devices back to rest. The frame after it lets actions from the row before end,
        // and whatever starts during that frame is dropped by the clear.
        eng::InputSystem::Get().Reset();
        ActionFrame();
        started.clear();
        input_test::Apply(row.lines);
        ActionFrame();
        EXPECT_EQ(started, row.started);
    }
}

TEST_F(QXVInputDrive, ValuesOfMovementAndPointerActions) {
    QXVInput input;
    input.Enable();
    auto map = input.QXVPaly();
    // Up and right together would be (1, 1), of length 1.414. The composite normalises it to about
    // (0.707, 0.707), so a diagonal isn't stronger than a single direction.
    input_test::Apply({"key down w", "key down d"});
    ActionFrame();
    auto wsad = map.WSAD().ReadValue<eng::Vec2>();
    EXPECT_NEAR(wsad.x, 0.70710678f, 1e-4f);
    EXPECT_NEAR(wsad.y, 0.70710678f, 1e-4f);

    // Keys and mouse change in one batch and are evaluated in one frame. Movement must return to
    // exactly (0, 0), so no tolerance is used.
    input_test::Apply({"key up w", "key up d", "mouse move 120 340", "mouse down"});
    ActionFrame();
    EXPECT_EQ(map.WSAD().ReadValue<eng::Vec2>(), eng::Vec2(0, 0));
    EXPECT_EQ(map.Mouse0().ReadValue<eng::Vec2>(), eng::Vec2(120, 340));
    EXPECT_TRUE(map.Mouse0Down().WasPerformedThisFrame());
    EXPECT_FLOAT_EQ(map.Mouse0DTU().ReadValue<float>(), 1);
    // A frame without new events separates the two actions on the same button: Mouse0Down is
    // performed once, while Mouse0DTU keeps its value until the release.
    ActionFrame();
    EXPECT_FALSE(map.Mouse0Down().WasPerformedThisFrame()) << "only in the frame of the press";
    EXPECT_FLOAT_EQ(map.Mouse0DTU().ReadValue<float>(), 1) << "held";
    input_test::Apply({"mouse up"});
    ActionFrame();
    EXPECT_FLOAT_EQ(map.Mouse0DTU().ReadValue<float>(), 0);
}

// Both wrappers read the same devices, so only separate assets and enabled states can explain that
// they react differently.
TEST_F(QXVInputDrive, TwoWrappersHaveSeparateAssets) {
    QXVInput a, b;
    EXPECT_NE(&a.asset(), &b.asset());
    a.Enable();
    EXPECT_TRUE(a.QXVPaly().enabled());
    EXPECT_FALSE(b.QXVPaly().enabled()) << "construction leaves the asset disabled";
    // The key stays down for the rest of the test, so the later check shows that a's pressed state
    // survives the switching of b.
    input_test::Apply({"key down j"});
    ActionFrame();
    EXPECT_TRUE(a.QXVPaly().J().IsPressed());
    EXPECT_FALSE(b.QXVPaly().J().IsPressed());
    b.QXVPaly().Enable();
    b.QXVPaly().Disable();
    ActionFrame();
    EXPECT_TRUE(a.QXVPaly().J().IsPressed()) << "enabling and disabling the other changes nothing";
    // Contains goes by the action object and not by its name: b has a J as well, but it belongs to
    // another asset.
    EXPECT_TRUE(a.Contains(&a.QXVPaly().J()));
    EXPECT_FALSE(a.Contains(&b.QXVPaly().J()));
}

TEST_F(QXVInputDrive, LookupAndForwardingGoToTheAsset) {
    QXVInput input;
    auto map = input.QXVPaly();
    EXPECT_EQ(&map.Get(), input.asset().FindActionMap("QXVPaly"));
    // The map view converts to the engine's action map. Comparing addresses shows that the result
    // is the asset's own map and not a copy.
    eng::InputActionMap& asMap = map;
    EXPECT_EQ(&asMap, &map.Get());
    // An action can be found by "map/action" path or by its identifier, and both lead to the same
    // object as the accessor. An unknown name gives null, or an exception when the second argument
    // is true.
    EXPECT_EQ(input.FindAction("QXVPaly/技能3"), &map.技能3());
    EXPECT_EQ(input.FindAction(map.Mouse0DTU().id()), &map.Mouse0DTU());
    EXPECT_EQ(input.FindAction("Nope"), nullptr);
    EXPECT_THROW(input.FindAction("Nope", true), eng::InputActionError);
    const auto all = input.GetEnumerator();
    ASSERT_EQ(all.size(), 21u);
    for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i]->name(), kActions[i].name);

    // Only the path is filled in, so the search has nothing else to match on. This path occurs in
    // a single binding, which makes the expected index and owner unambiguous.
    eng::InputBinding mask;
    mask.path = "<Keyboard>/v";
    eng::InputAction* owner = nullptr;
    // Takes the expected index from the table instead of writing a number, so it follows when rows
    // are added before it. The loop has no bound of its own and relies on the path being present
    // in kBindings.
    int vIndex = 0;
    while (std::string(kBindings[vIndex].path) != mask.path) ++vIndex;
    EXPECT_EQ(input.FindBinding(mask, &owner), vIndex);
    EXPECT_EQ(owner, &map.V());

    // A binding mask restricts the asset: only the keyboard's j drives J.
    input.SetBindingMask(mask);
    ASSERT_TRUE(input.bindingMask().has_value());
    input.Enable();
    input_test::Apply({"key down j"});
    ActionFrame();
    EXPECT_FALSE(map.J().IsPressed());
    input.SetBindingMask(std::nullopt);
    // The mask is gone, but j is still held on a keyboard that is now left out. J staying up is
    // therefore the effect of the device list alone.
    input.SetDevices(std::vector<eng::InputDeviceKind>{eng::InputDeviceKind::Gamepad});
    ASSERT_TRUE(input.devices().has_value());
    ActionFrame();
    EXPECT_FALSE(map.J().IsPressed()) << "gamepad only";
    input.SetDevices(std::nullopt);
    // J has no initial state check, so the test doesn't count on the key held so far: it lets go
    // and presses again after the restriction is lifted.
    input_test::Apply({"key up j", "key down j"});
    ActionFrame();
    EXPECT_TRUE(map.J().IsPressed());
    EXPECT_TRUE(input.controlSchemes().empty());

    // The view taken at the start shares the wrapper's asset, so after Dispose it must fail in the
    // same way as the wrapper and not return an old action.
    input.Dispose();
    EXPECT_THROW(input.asset(), eng::InputActionError);
    EXPECT_THROW(map.J(), eng::InputActionError);
}

// Records every phase it is told about.
class Recorder : public QXVInput::IQXVPalyActions {
public:
    std::vector<std::string> calls;
    // Writes action and phase as one string, such as "J:started", so that expected sequences can
    // be listed as plain text.
    void Note(const char* op, const QXVInput::CallbackContext& c) {
        calls.push_back(std::string(op) + ":" + eng::ToString(c.phase));
    }
    // Each override passes its action's name as spelled in the asset. A name mixed up here would
    // look like a callback wired to the wrong action.
    void OnWSAD(const QXVInput::CallbackContext& c) override { Note("WSAD", c); }
    void OnE(const QXVInput::CallbackContext& c) override { Note("E", c); }
    void OnR(const QXVInput::CallbackContext& c) override { Note("R", c); }
    void OnJ(const QXVInput::CallbackContext& c) override { Note("J", c); }
    void OnK(const QXVInput::CallbackContext& c) override { Note("K", c); }
    void OnL(const QXVInput::CallbackContext& c) override { Note("L", c); }
    void OnESC(const QXVInput::CallbackContext& c) override { Note("ESC", c); }
    void OnTab(const QXVInput::CallbackContext& c) override { Note("Tab", c); }
    void OnV(const QXVInput::CallbackContext& c) override { Note("V", c); }
    void OnF(const QXVInput::CallbackContext& c) override { Note("F", c); }
    void OnQ(const QXVInput::CallbackContext& c) override { Note("Q", c); }
    void On技能1(const QXVInput::CallbackContext& c) override { Note("技能1", c); }
    void On技能2(const QXVInput::CallbackContext& c) override { Note("技能2", c); }
    void On技能3(const QXVInput::CallbackContext& c) override { Note("技能3", c); }
    void On技能4(const QXVInput::CallbackContext& c) override { Note("技能4", c); }
    void OnAnyKeyDown(const QXVInput::CallbackContext& c) override { Note("AnyKeyDown", c); }
    void OnAnyKeyDown键盘(const QXVInput::CallbackContext& c) override { Note("AnyKeyDown键盘", c); }
    void OnAnyKeyDown手柄(const QXVInput::CallbackContext& c) override { Note("AnyKeyDown手柄", c); }
    void OnMouse0(const QXVInput::CallbackContext& c) override { Note("Mouse0", c); }
    void OnMouse0Down(const QXVInput::CallbackContext& c) override { Note("Mouse0Down", c); }
    void OnMouse0DTU(const QXVInput::CallbackContext& c) override { Note("Mouse0DTU", c); }
};

TEST_F(QXVInputDrive, CallbackInstancesGetEachPhaseOfEachAction) {
    QXVInput input;
    input.Enable();
    auto map = input.QXVPaly();
    Recorder a, b;
    map.AddCallbacks(&a);
    // Adding the same instance again must neither list it twice nor subscribe it twice. A double
    // subscription would show in the calls below, where each phase appears once.
    map.AddCallbacks(&a);      // already there
    map.AddCallbacks(nullptr);  // none
    EXPECT_THAT(input.callbackInterfaces(), testing::ElementsAre(&a));

    input_test::Apply({"pad down buttonWest"});
    ActionFrame();
    input_test::Apply({"pad up buttonWest"});
    ActionFrame();
    // The button drives two actions, and the calls come grouped by action in asset order, J before
    // AnyKeyDown手柄. Started and performed both belong to the press, canceled to the release.
    EXPECT_THAT(a.calls, testing::ElementsAre("J:started", "J:performed", "AnyKeyDown手柄:started",
                                              "AnyKeyDown手柄:performed", "J:canceled", "AnyKeyDown手柄:canceled"));

    // b isn't in the list yet, so removing it must leave a untouched. It is then added after a,
    // and the list keeps that order.
    map.RemoveCallbacks(&b);  // never added: nothing changes
    map.AddCallbacks(&b);
    EXPECT_THAT(input.callbackInterfaces(), testing::ElementsAre(&a, &b));
    a.calls.clear();
    // A tap is a press and a release in one line. Two frames are run so that the canceled phase is
    // also delivered before the calls are read.
    input_test::Apply({"key tap v"});
    ActionFrame();
    ActionFrame();
    const std::vector<std::string> v = {"V:started", "V:performed", "V:canceled"};
    // Pressing v also drives AnyKeyDown and AnyKeyDown键盘, so the recorder holds more than V's
    // three phases and a superset is the right check. Comparing a with b then shows that both got
    // the same calls in the same order.
    EXPECT_THAT(b.calls, testing::IsSupersetOf(v));
    EXPECT_EQ(a.calls, b.calls);

    // UnregisterCallbacks only ends the subscription, while RemoveCallbacks also takes the
    // instance off the list. Afterwards a is listed but silent, and b is neither listed nor
    // called.
    map.UnregisterCallbacks(&a);  // unsubscribed, still listed
    EXPECT_THAT(input.callbackInterfaces(), testing::ElementsAre(&a, &b));
    map.RemoveCallbacks(&b);
    EXPECT_THAT(input.callbackInterfaces(), testing::ElementsAre(&a));
    a.calls.clear();
    b.calls.clear();
    input_test::Apply({"key tap v"});
    ActionFrame();
    ActionFrame();
    EXPECT_TRUE(a.calls.empty());
    EXPECT_TRUE(b.calls.empty());

    // SetCallbacks replaces the whole list, including a, which was still listed without a
    // subscription. Only b hears the next tap.
    map.SetCallbacks(&b);
    EXPECT_THAT(input.callbackInterfaces(), testing::ElementsAre(&b));
    input_test::Apply({"key tap v"});
    ActionFrame();
    ActionFrame();
    EXPECT_THAT(b.calls, testing::IsSupersetOf(v));
    EXPECT_TRUE(a.calls.empty());

    // With null there is nothing to put in place of the old list, so this is the way to drop all
    // instances at once. The last tap must leave b's calls empty.
    map.SetCallbacks(nullptr);
    EXPECT_TRUE(input.callbackInterfaces().empty());
    b.calls.clear();
    input_test::Apply({"key tap v"});
    ActionFrame();
    ActionFrame();
    EXPECT_TRUE(b.calls.empty());
}

}  // namespace
