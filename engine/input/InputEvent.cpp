/*
 * Turns an input event into one line of text and back. Parse cuts the line into words, picks a
 * branch by the first word and reads the rest from left to right through a Parser, which holds the
 * cursor and the error target. A line that opens with no device word is kept whole as a Command.
 * ToString writes the same words in the same order, so a change to the wording on one side needs
 * the matching change on the other, or recorded lines stop parsing.
 */
#include "engine/input/InputEvent.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <vector>

namespace eng {
namespace {

// The returned views point into the text behind s and copy nothing, so that text must outlive
// them. Empty or all-blank input gives an empty vector.
std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        size_t start = i;
        while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        // After trailing white space start equals s.size(); the test keeps that from adding an
        // empty word.
        if (i > start) out.push_back(s.substr(start, i - start));
    }
    return out;
}

// Only a is lowered, so b must be given in lower case. "KEY" matches "key"; "keys" fails the
// length test at the end, and an empty a fails at the first character.
bool Is(std::string_view a, const char* b) {
    size_t n = 0;
    for (; b[n]; ++n)
        if (n >= a.size() || std::tolower(static_cast<unsigned char>(a[n])) != b[n]) return false;
    return n == a.size();
}

bool Number(std::string_view s, float* out) {
    // std::from_chars refuses a leading plus sign, so one is taken off here to let "+0.5" through.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    auto r = std::from_chars(s.data(), s.data() + s.size(), *out);
    // The end pointer must reach the end of the word, which turns down "0.5x". The isfinite test
    // is needed because from_chars also reads "inf" and "nan".
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(*out);
}

// Negative numbers pass, so callers test the sign. *out can change even on failure: "3x" stores 3
// and returns false.
bool Integer(std::string_view s, int* out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), *out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

std::string Num(float v) {
    if (v == 0) v = 0;  // no "-0"
    char buf[32];
    // This to_chars overload writes the shortest digits that read back as the same float, whatever
    // the locale, so a recorded value loses nothing. It adds no terminating zero, hence the string
    // built from two pointers.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

const char* MouseButtonName(int b) {
    switch (b) {
        case 1: return "right";
        case 2: return "middle";
        // Codes other than 1 and 2 count as left, in line with the default code 0 of an event.
        default: return "left";
    }
}

// Leaves *out alone when the word names no button.
bool MouseButtonFrom(std::string_view s, int* out) {
    if (Is(s, "left")) *out = 0;
    else if (Is(s, "right")) *out = 1;
    else if (Is(s, "middle")) *out = 2;
    else return false;
    return true;
}

// A cursor over the words of one line. The reading methods return false after storing a message,
// so a caller can chain them with && and return at the first failure. The words are views into the
// line given to Parse and must not outlive it.
struct Parser {
    std::vector<std::string_view> w;
    size_t i = 0;
    std::string* error;

    bool Fail(const std::string& why) {
        // The caller may pass a null error when it wants only the result.
        if (error) *error = why;
        return false;
    }
    bool More() const { return i < w.size(); }
    // Past the end this gives an empty view, which Is matches with no keyword, so a missing verb
    // ends in the same error branch as a wrong one.
    std::string_view Next() { return i < w.size() ? w[i++] : std::string_view(); }
    bool Float(float* v, const char* what) {
        if (!More()) return Fail(std::string("missing ") + what);
        std::string_view s = Next();
        if (!Number(s, v)) return Fail(std::string("bad ") + what + " \"" + std::string(s) + "\"");
        return true;
    }
    // The && reads x before y and stops at a bad x, so the message names the first faulty number.
    bool Point(Vec2* v) { return Float(&v->x, "x") && Float(&v->y, "y"); }
    bool Int(int* v, const char* what) {
        if (!More()) return Fail(std::string("missing ") + what);
        std::string_view s = Next();
        // Ids and button numbers start at 0, so a negative one is refused here although Integer
        // accepts it.
        if (!Integer(s, v) || *v < 0) return Fail(std::string("bad ") + what + " \"" + std::string(s) + "\"");
        return true;
    }
    // Called once a command has all its arguments, so that surplus words are an error and not
    // silently dropped.
    bool End() {
        if (More()) return Fail("unexpected \"" + std::string(w[i]) + "\"");
        return true;
    }
    // An optional slot number after "pad" / "joy".
    int Slot() {
        int slot = 0;
        // The word is consumed only if it is a slot number. "pad 1 down a" gives 1; "pad down a"
        // gives 0 and leaves "down" to be read as the verb. So does "pad -1 down a", where "-1"
        // then fails as an unknown verb.
        if (More() && Integer(w[i], &slot) && slot >= 0) {
            ++i;
            return slot;
        }
        return 0;
    }
};

}  // namespace

std::string InputEvent::ToString() const {
    using T = Type;
    std::string pad = "pad " + std::to_string(device) + " ";
    std::string joy = "joy " + std::to_string(device) + " ";
    std::string pos = Num(value.x) + " " + Num(value.y);
    std::string finger = std::to_string(device) + " ";
    switch (type) {
        case T::KeyDown: return std::string("key down ") + InputControl::KeyName(static_cast<Key>(code));
        case T::KeyUp: return std::string("key up ") + InputControl::KeyName(static_cast<Key>(code));
        case T::KeyTap: return std::string("key tap ") + InputControl::KeyName(static_cast<Key>(code));
        case T::MouseMove: return "mouse move " + pos;
        case T::MouseDown: return std::string("mouse down ") + MouseButtonName(code);
        case T::MouseUp: return std::string("mouse up ") + MouseButtonName(code);
        case T::MouseScroll: return "mouse scroll " + pos;
        case T::TouchDown: return "touch down " + finger + pos;
        case T::TouchMove: return "touch move " + finger + pos;
        // Without a position only the id is written; Parse reads that short form back as hasValue
        // false.
        case T::TouchUp: return hasValue ? "touch up " + finger + pos : "touch up " + std::to_string(device);
        case T::TouchTap: return "touch tap " + finger + pos;
        case T::PadConnect: return pad + "connect";
        case T::PadDisconnect: return pad + "disconnect";
        case T::PadDown: return pad + "down " + InputControl::GamepadButtonName(static_cast<GamepadButton>(code));
        case T::PadUp: return pad + "up " + InputControl::GamepadButtonName(static_cast<GamepadButton>(code));
        case T::PadTap: return pad + "tap " + InputControl::GamepadButtonName(static_cast<GamepadButton>(code));
        case T::PadStick: return pad + "stick " + (code == 1 ? "right " : "left ") + pos;
        case T::PadTrigger: return pad + "trigger " + (code == 1 ? "right " : "left ") + Num(value.x);
        case T::JoyConnect: return joy + "connect";
        case T::JoyDisconnect: return joy + "disconnect";
        case T::JoyStick: return joy + "stick " + pos;
        case T::JoyDown: return joy + "down " + std::to_string(code);
        case T::JoyUp: return joy + "up " + std::to_string(code);
        case T::VMouseMove: return "vmouse move " + pos;
        case T::VMouseDown: return std::string("vmouse down ") + MouseButtonName(code);
        case T::VMouseUp: return std::string("vmouse up ") + MouseButtonName(code);
        case T::VMouseRemove: return "vmouse remove";
        // Sizes are cut to whole pixels: 1280.7 is written as 1280.
        case T::Screen: return "screen " + std::to_string(static_cast<int>(value.x)) + " " +
                               std::to_string(static_cast<int>(value.y));
        case T::FrameDelta: return "dt " + Num(value.x);
        case T::Command: return text;
    }
    // Reached only if type holds a number outside the enum; it gives such a value a defined
    // return.
    return text;
}

bool InputEvent::Parse(std::string_view line, InputEvent* out, std::string* error) {
    using T = Type;
    Parser p{Words(line), 0, error};
    // This also guards the Command branch below, which relies on the line having at least one
    // visible character.
    if (p.w.empty()) return p.Fail("empty command");
    // Filled locally and moved to *out at the very end, so a failed parse leaves the caller's
    // event as it was.
    InputEvent e;
    std::string_view head = p.Next();

    if (Is(head, "key")) {
        std::string_view verb = p.Next();
        if (Is(verb, "down")) e.type = T::KeyDown;
        else if (Is(verb, "up")) e.type = T::KeyUp;
        else if (Is(verb, "tap")) e.type = T::KeyTap;
        else return p.Fail("key: expected down, up or tap");
        std::string_view name = p.Next();
        Key k = InputControl::KeyFromName(name);
        // Key::None is the "not found" answer, so it can't be used as a key in a script.
        if (k == Key::None) return p.Fail("unknown key \"" + std::string(name) + "\"");
        e.code = static_cast<int>(k);
        if (!p.End()) return false;
    } else if (Is(head, "mouse") || Is(head, "vmouse")) {
        // Both mice share this grammar, except that only "mouse" can scroll and only "vmouse" can
        // be removed.
        bool virt = Is(head, "vmouse");
        std::string_view verb = p.Next();
        if (Is(verb, "move")) {
            e.type = virt ? T::VMouseMove : T::MouseMove;
            if (!p.Point(&e.value)) return false;
        } else if (Is(verb, "down") || Is(verb, "up")) {
            bool down = Is(verb, "down");
            e.type = virt ? (down ? T::VMouseDown : T::VMouseUp) : (down ? T::MouseDown : T::MouseUp);
            // The button may be left out: "mouse down" keeps code 0 and means the same as "mouse
            // down left".
            if (p.More() && !MouseButtonFrom(p.Next(), &e.code)) return p.Fail("mouse: unknown button");
        } else if (!virt && Is(verb, "scroll")) {
            e.type = T::MouseScroll;
            if (!p.Point(&e.value)) return false;
        } else if (virt && Is(verb, "remove")) {
            e.type = T::VMouseRemove;
        } else {
            return p.Fail(std::string(head) + ": unknown verb \"" + std::string(verb) + "\"");
        }
        if (!p.End()) return false;
    } else if (Is(head, "touch")) {
        std::string_view verb = p.Next();
        if (Is(verb, "down")) e.type = T::TouchDown;
        else if (Is(verb, "move")) e.type = T::TouchMove;
        else if (Is(verb, "up")) e.type = T::TouchUp;
        else if (Is(verb, "tap")) e.type = T::TouchTap;
        else return p.Fail("touch: expected down, move, up or tap");
        // The touch id is required, unlike the slot of a pad or joystick.
        if (!p.Int(&e.device, "touch id")) return false;
        // "touch up 0" ends here with no position. Once another word follows, both coordinates are
        // needed: "touch up 0 540" fails with "missing y".
        if (e.type == T::TouchUp && !p.More()) {
            e.hasValue = false;
        } else if (!p.Point(&e.value)) {
            return false;
        }
        if (!p.End()) return false;
    } else if (Is(head, "pad")) {
        e.device = p.Slot();
        std::string_view verb = p.Next();
        if (Is(verb, "connect")) {
            e.type = T::PadConnect;
        } else if (Is(verb, "disconnect")) {
            e.type = T::PadDisconnect;
        } else if (Is(verb, "down") || Is(verb, "up") || Is(verb, "tap")) {
            e.type = Is(verb, "down") ? T::PadDown : Is(verb, "up") ? T::PadUp : T::PadTap;
            std::string_view name = p.Next();
            // Has no value until the lookup below succeeds, so it may be read only after that
            // test.
            GamepadButton b;
            if (!InputControl::GamepadButtonFromName(name, &b))
                return p.Fail("unknown gamepad button \"" + std::string(name) + "\"");
            e.code = static_cast<int>(b);
        } else if (Is(verb, "stick") || Is(verb, "trigger")) {
            bool stick = Is(verb, "stick");
            e.type = stick ? T::PadStick : T::PadTrigger;
            std::string_view side = p.Next();
            // 0 for left and 1 for right are the same indices ToString turns back into words.
            if (Is(side, "left")) e.code = 0;
            else if (Is(side, "right")) e.code = 1;
            else return p.Fail("pad: expected left or right");
            // A stick takes two numbers, a trigger one, which leaves value.y at 0.
            if (stick ? !p.Point(&e.value) : !p.Float(&e.value.x, "value")) return false;
        } else {
            return p.Fail("pad: unknown verb \"" + std::string(verb) + "\"");
        }
        if (!p.End()) return false;
    } else if (Is(head, "joy")) {
        e.device = p.Slot();
        std::string_view verb = p.Next();
        if (Is(verb, "connect")) {
            e.type = T::JoyConnect;
        } else if (Is(verb, "disconnect")) {
            e.type = T::JoyDisconnect;
        } else if (Is(verb, "stick")) {
            e.type = T::JoyStick;
            if (!p.Point(&e.value)) return false;
        } else if (Is(verb, "down") || Is(verb, "up")) {
            e.type = Is(verb, "down") ? T::JoyDown : T::JoyUp;
            if (!p.Int(&e.code, "button") ) return false;
            // Valid buttons run from 0 to JoyButtonCount - 1; Int has already refused negative
            // ones.
            if (e.code >= InputControl::JoyButtonCount) return p.Fail("joy: button out of range");
        } else {
            return p.Fail("joy: unknown verb \"" + std::string(verb) + "\"");
        }
        if (!p.End()) return false;
    } else if (Is(head, "screen")) {
        e.type = T::Screen;
        if (!p.Point(&e.value)) return false;
        // Both limits are allowed and fractions pass: "screen 1 8192" is accepted, "screen 0.5
        // 100" is not.
        if (e.value.x < 1 || e.value.y < 1 || e.value.x > kMaxScreen || e.value.y > kMaxScreen)
            return p.Fail("screen: width and height must lie within 1.." + std::to_string(kMaxScreen));
        if (!p.End()) return false;
    } else if (Is(head, "dt")) {
        e.type = T::FrameDelta;
        if (!p.Float(&e.value.x, "seconds")) return false;
        // Zero is allowed, as for a frame in which no time passed.
        if (e.value.x < 0) return p.Fail("dt: negative");
        if (!p.End()) return false;
    } else {
        e.type = T::Command;
        // The line as written, trimmed.
        size_t b = line.find_first_not_of(" \t\r\n");
        size_t end = line.find_last_not_of(" \t\r\n");
        e.text = std::string(line.substr(b, end - b + 1));
    }
    *out = std::move(e);
    return true;
}

}  // namespace eng
