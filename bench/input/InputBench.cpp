// One frame of the input system with the game's 21 actions enabled, against reading the same
// device state directly (the same controls sampled, the movement vector and the button edges
// worked out by hand). Both sides feed the devices the same events each frame: a key, the mouse
// and a gamepad stick change, so every action is evaluated again. Prints the ratio (target: at
// most 2), and the same for a frame in which nothing changes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "_02_Scripts/Manager/QXVInput.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputDevices.h"
#include "engine/input/InputSystem.h"
#include "support/RatioReporter.h"

namespace {

using eng::InputDevices;
using eng::Vec2;

// How much changes from one frame to the next.
enum class Load { Idle, Key, All };

// A frame's device events: d pressed or released; with Load::All also the mouse moved and the
// left stick turned, so that every action is evaluated again.
void Feed(InputDevices& d, Load load, int i) {
    if (load == Load::Idle) return;
    d.InjectKey(eng::Key::D, (i & 1) == 0);
    if (load != Load::All) return;
    d.InjectMouseMove(Vec2(static_cast<float>(i % 500), static_cast<float>(i % 700)));
    d.InjectGamepadStick(0, eng::GamepadStick::Left, (i & 2) ? Vec2(0.8f, 0) : Vec2(0, 0.8f));
}

void Fresh() {
    eng::Log::SetEnabled(false);
    eng::InputSystem::Get().Reset();
    eng::Time::Reset();
}

// What the manager reads each frame.
struct Reads {
    Vec2 move{0, 0}, pointer{0, 0};
    bool down = false;
    float held = 0;
};

void RunActions(benchmark::State& state, Load load) {
    Fresh();
    QXVInput input;
    input.Enable();
    auto map = input.QXVPaly();
    // The input manager's wiring: presses of the ten key actions, releases of eight.
    int presses = 0;
    auto count = [&presses](const QXVInput::CallbackContext&) { ++presses; };
    for (eng::InputAction* a : {&map.ESC(), &map.Tab(), &map.E(), &map.J(), &map.K(), &map.L(), &map.R(), &map.F(),
                                &map.Q(), &map.V()}) {
        a->started.Add(count);
        if (a != &map.ESC() && a != &map.Tab()) a->canceled.Add(count);
    }
    InputDevices& d = InputDevices::Get();
    int i = 0;
    Reads r;
    for (auto _ : state) {
        Feed(d, load, i++);
        eng::Time::BeginFrame(1.0f / 60);
        eng::InputSystem::Get().PlatformEvents();
        eng::InputSystem::Evaluate();
        r.move = map.WSAD().ReadValue<Vec2>();
        r.pointer = map.Mouse0().ReadValue<Vec2>();
        r.down = map.Mouse0Down().WasPerformedThisFrame();
        r.held = map.Mouse0DTU().ReadValue<float>();
        benchmark::DoNotOptimize(r);
        benchmark::DoNotOptimize(presses);
    }
    Fresh();
}

// The same state read by hand: every control of every action sampled, the strongest one kept,
// buttons compared with the press point and their edges found.
void RunDirect(benchmark::State& state, Load load) {
    Fresh();
    QXVInput input;  // only to list the controls once
    struct Button {
        std::vector<eng::InputControl> controls;
        std::vector<std::pair<eng::InputControl, eng::InputControl>> combos;  // modifier, bound button
        bool held = false, pressed = false;
    };
    std::vector<Button> buttons;
    for (eng::InputAction* a : input.GetEnumerator()) {
        if (a->type() != eng::InputActionType::Button) continue;
        Button b;
        auto bs = a->bindings();
        for (size_t k = 0; k < bs.size(); ++k) {
            if (bs[k]->isComposite) {
                b.combos.push_back({bs[k + 1]->controls.front(), bs[k + 2]->controls.front()});
                k += 2;
            } else {
                for (const eng::InputControl& c : bs[k]->controls) b.controls.push_back(c);
            }
        }
        buttons.push_back(std::move(b));
    }
    std::vector<eng::InputControl> pointers, dtu;
    for (const char* path : {"<Mouse>/position", "<VirtualMouse>/position", "<Touchscreen>/touch0/position"})
        pointers.push_back(eng::InputControl::Resolve(path).front());
    dtu = input.FindAction("Mouse0DTU")->controls();

    InputDevices& d = InputDevices::Get();
    const float pp = d.settings().pressPoint, rp = d.settings().releasePoint();
    int i = 0, presses = 0;
    Reads r;
    for (auto _ : state) {
        Feed(d, load, i++);
        eng::Time::BeginFrame(1.0f / 60);
        auto key = [&](eng::Key a, eng::Key b) { return d.KeyHeld(a) || d.KeyHeld(b) ? 1.0f : 0.0f; };
        using K = eng::Key;
        Vec2 keys(key(K::D, K::RightArrow) - key(K::A, K::LeftArrow), key(K::W, K::UpArrow) - key(K::S, K::DownArrow));
        if (keys != Vec2(0, 0)) keys = glm::normalize(keys);
        Vec2 move = keys;
        for (Vec2 v : {d.GamepadStickValue(0, eng::GamepadStick::Left), d.JoystickStickValue(0)})
            if (glm::length(v) > glm::length(move)) move = v;
        r.move = move;
        for (Button& b : buttons) {
            float m = 0;
            for (const eng::InputControl& c : b.controls) m = std::max(m, d.Sample(c).magnitude);
            for (const auto& [mod, bound] : b.combos)
                if (d.Sample(mod).magnitude >= pp) m = std::max(m, d.Sample(bound).magnitude);
            const bool held = b.held ? m >= rp : m >= pp;
            b.pressed = held && !b.held;
            if (b.pressed) ++presses;
            b.held = held;
        }
        uint64_t latest = 0;
        for (const eng::InputControl& c : pointers) {
            eng::ControlSample s = d.Sample(c);
            if (s.stamp > latest) {
                latest = s.stamp;
                r.pointer = s.value;
            }
        }
        r.held = 0;
        for (const eng::InputControl& c : dtu) r.held = std::max(r.held, d.Sample(c).magnitude);
        r.down = buttons.back().pressed;  // Mouse0Down
        d.EndFrame();
        benchmark::DoNotOptimize(r);
        benchmark::DoNotOptimize(presses);
    }
    Fresh();
}

void BM_InputFrame_Actions(benchmark::State& s) { RunActions(s, Load::All); }
void BM_InputFrame_Direct(benchmark::State& s) { RunDirect(s, Load::All); }
void BM_KeyInputFrame_Actions(benchmark::State& s) { RunActions(s, Load::Key); }
void BM_KeyInputFrame_Direct(benchmark::State& s) { RunDirect(s, Load::Key); }
void BM_IdleInputFrame_Actions(benchmark::State& s) { RunActions(s, Load::Idle); }
void BM_IdleInputFrame_Direct(benchmark::State& s) { RunDirect(s, Load::Idle); }
BENCHMARK(BM_InputFrame_Actions);
BENCHMARK(BM_InputFrame_Direct);
BENCHMARK(BM_KeyInputFrame_Actions);
BENCHMARK(BM_KeyInputFrame_Direct);
BENCHMARK(BM_IdleInputFrame_Actions);
BENCHMARK(BM_IdleInputFrame_Direct);

}  // namespace

int main(int argc, char** argv) {
    auto& r = bench_support::RunAll(argc, argv);
    r.Ratio("input frame, 21 actions vs direct device reads", "BM_InputFrame_Actions", "BM_InputFrame_Direct", 2.0);
    r.Ratio("input frame with one key changing, 21 actions vs direct device reads", "BM_KeyInputFrame_Actions",
            "BM_KeyInputFrame_Direct", 2.0);
    r.Ratio("idle input frame, 21 actions vs direct device reads", "BM_IdleInputFrame_Actions",
            "BM_IdleInputFrame_Direct", 2.0);
    return 0;
}
