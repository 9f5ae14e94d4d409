/*
 * Builds the JSON text of an input action asset from small pieces and passes on the shared frame
 * and event helpers. Action and Binding produce rows, Composite and Part are bindings with their
 * flags set, and AssetText wraps the rows into an asset with a single map. PlayAsset uses them
 * all, and tests hand its text to InputActionAsset::FromJson.
 */
#pragma once
// Helpers for the input tests: building asset text, applying event lines, running frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputDevices.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputSystem.h"
#include "support/InputSupport.h"

namespace inputtest {

using eng::Json;

// The id is derived from the name ("J" gives "id-J"), so action names must differ within an asset.
inline Json Action(const char* name, const char* type, bool initialStateCheck = false) {
    return {{"name", name}, {"type", type}, {"id", std::string("id-") + name}, {"expectedControlType", ""},
            {"processors", ""}, {"interactions", ""}, {"initialStateCheck", initialStateCheck}};
}

inline Json Binding(const char* action, const char* path, const char* name = "", bool composite = false,
                    bool part = false) {
    // A braced list of pairs that start with a string becomes a JSON object.
    return {{"name", name}, {"id", ""}, {"path", path}, {"interactions", ""}, {"processors", ""},
            {"groups", ""}, {"action", action}, {"isComposite", composite}, {"isPartOfComposite", part}};
}
// A composite has no control of its own, so its kind, such as "2DVector", takes the place of the
// path.
inline Json Composite(const char* action, const char* kind, const char* name) {
    return Binding(action, kind, name, true, false);
}
// The part's role, such as "up", goes in the name field. Nothing in the row points to its
// composite, so parts must be listed right after it.
inline Json Part(const char* action, const char* part, const char* path) {
    return Binding(action, path, part, false, true);
}

inline std::string AssetText(std::vector<Json> actions, std::vector<Json> bindings, const char* map = "Play") {
    Json m = {{"name", map}, {"id", "map-id"}, {"actions", actions}, {"bindings", bindings}};
    // Json::array spells out that these are lists; bare braces could turn into something else,
    // above all when empty.
    return Json{{"name", "TestInput"}, {"maps", Json::array({m})}, {"controlSchemes", Json::array()}}.dump();
}

// An asset shaped like the game's: a movement vector, buttons, pointer actions, a modifier combo.
inline std::string PlayAsset() {
    // Two parts with the same role, such as w and upArrow for "up", are alternatives. buttonWest
    // drives J alone and also Skill together with rightTrigger. One J binding has an empty path on
    // purpose, as an asset may hold one that names no control.
    return AssetText(
        {Action("Move", "Value", true), Action("J", "Button"), Action("ESC", "Button", true),
         Action("Pointer", "Value", true), Action("PointerDown", "Button", true),
         Action("PointerHeld", "Value", true), Action("Skill", "Button"), Action("Any", "Button")},
        {Composite("Move", "2DVector", "WSAD"), Part("Move", "up", "<Keyboard>/w"),
         Part("Move", "up", "<Keyboard>/upArrow"), Part("Move", "down", "<Keyboard>/s"),
         Part("Move", "down", "<Keyboard>/downArrow"), Part("Move", "left", "<Keyboard>/a"),
         Part("Move", "left", "<Keyboard>/leftArrow"), Part("Move", "right", "<Keyboard>/d"),
         Part("Move", "right", "<Keyboard>/rightArrow"), Binding("J", "<Gamepad>/buttonWest"),
         Binding("Move", "<Gamepad>/leftStick"), Binding("Move", "<AndroidJoystick>/stick"),
         Binding("J", "<Keyboard>/j"), Binding("J", ""), Binding("ESC", "<Keyboard>/escape"),
         Binding("ESC", "<Gamepad>/start"), Binding("Pointer", "<Mouse>/position"),
         Binding("Pointer", "<VirtualMouse>/position"), Binding("Pointer", "<Touchscreen>/touch0/position"),
         Binding("PointerDown", "<Mouse>/leftButton"), Binding("PointerDown", "<VirtualMouse>/leftButton"),
         Binding("PointerDown", "<Touchscreen>/touch0/tap"), Binding("PointerHeld", "<Mouse>/leftButton"),
         Binding("PointerHeld", "<VirtualMouse>/leftButton"), Binding("PointerHeld", "<Touchscreen>/touch0/tap"),
         Binding("Skill", "<Keyboard>/1"), Composite("Skill", "OneModifier", "One Modifier"),
         Part("Skill", "Modifier", "<Gamepad>/rightTrigger"), Part("Skill", "Binding", "<Gamepad>/buttonWest"),
         Binding("Any", "<Keyboard>/anyKey"), Binding("Any", "<Touchscreen>/touch*/Press")});
}

using input_support::Apply;
using input_support::Frame;
// Adds nothing to the device fixture; it gives input tests a base in this namespace.
class InputTest : public input_support::DeviceTest {};

}  // namespace inputtest
