#pragma once
// A random input script for the whole game, made from a seed: the same seed gives the same
// script, so a failing run can be repeated. Two tracks are merged: movement (keys, arrows, a
// gamepad or joystick stick, the on-screen stick) and actions (the panels' buttons at their
// screen positions on the 540x960 phone screen, the attack stick, J, K, V, clicks anywhere).
// No pointer touches the main menu's quit button (which shares its place with the game-over
// buttons and the on-screen sticks), so a run lasts its full time.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace random_play {

class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed ^ 0x9e3779b97f4a7c15ull) {}
    uint64_t Next() {  // splitmix64: the same numbers with every compiler and library
        uint64_t z = (s_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    double Real(double lo, double hi) { return lo + (hi - lo) * static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    int Int(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<uint64_t>(hi - lo + 1)); }  // lo..hi
    // An index into `weights`, drawn in proportion to them.
    size_t Pick(const std::vector<double>& weights) {
        double total = 0;
        for (double w : weights) total += w;
        double r = Real(0, total);
        for (size_t i = 0; i < weights.size(); ++i) {
            if (r < weights[i]) return i;
            r -= weights[i];
        }
        return weights.size() - 1;
    }

private:
    uint64_t s_;
};

struct Point {
    int x, y;
};

// Screen positions of the panels' controls (pixels, origin bottom left).
namespace at {
constexpr Point kMenuStart{270, 506}, kMenuStart2{270, 386}, kMenuSettings{270, 266};
constexpr Point kPause{496, 897}, kContinue{270, 375}, kHome{270, 290}, kSettingsBack{270, 330};
constexpr Point kMusicTrack{270, 556}, kEffectsTrack{270, 471};
// The game-over buttons and the sticks are pressed at their ends beside the quit button (a drag
// that passes over it presses nothing).
constexpr Point kEndRestart{90, 172}, kEndHome{450, 172};
constexpr Point kMoveStick{60, 150}, kAttackStick{480, 124}, kJ{340, 288}, kK{475, 316};
constexpr Point kCheatNext{181, 460}, kCheatPc{124, 375};
constexpr Point kCheatItems[] = {{67, 686}, {181, 686}, {67, 629}, {181, 629}, {67, 573},
                                 {181, 573}, {67, 516}, {181, 516}, {67, 460}};
// The main menu's quit button, which random clicks leave alone.
constexpr int kQuitX0 = 100, kQuitX1 = 440, kQuitY0 = 90, kQuitY1 = 205;
}  // namespace at

class Script {
public:
    void Add(double t, const std::string& what) { lines_.push_back({t, order_++, what}); }
    void Click(double t, Point p) {
        Add(t, "mouse move " + std::to_string(p.x) + " " + std::to_string(p.y));
        Add(t + 0.02, "mouse down");
        Add(t + 0.05, "mouse up");
    }
    std::string Text() {
        std::stable_sort(lines_.begin(), lines_.end(), [](const Line& a, const Line& b) { return a.t < b.t; });
        std::string out;
        char stamp[32];
        for (const Line& l : lines_) {
            std::snprintf(stamp, sizeof stamp, "%.3f ", l.t);
            out += stamp + l.what + "\n";
        }
        return out;
    }

private:
    struct Line {
        double t;
        int order;
        std::string what;
    };
    std::vector<Line> lines_;
    int order_ = 0;
};

inline std::string Num(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.2f", v);
    return b;
}

inline void MovementTrack(Rng& r, Script& s, double end) {
    const char* keys[] = {"w", "a", "s", "d", "upArrow", "leftArrow", "downArrow", "rightArrow"};
    for (double t = r.Real(0, 1); t < end;) {
        const double hold = r.Real(0.2, 3.0);
        switch (r.Pick({6, 2, 1.5, 0.5, 1})) {
            case 0: {  // one or two keys
                const std::string a = keys[r.Int(0, 7)], b = keys[r.Int(0, 7)];
                s.Add(t, "key down " + a);
                if (b != a) s.Add(t, "key down " + b);
                s.Add(t + hold, "key up " + a);
                if (b != a) s.Add(t + hold, "key up " + b);
                break;
            }
            case 1:  // the gamepad's left stick
                s.Add(t, "pad stick left " + Num(r.Real(-1, 1)) + " " + Num(r.Real(-1, 1)));
                s.Add(t + hold, "pad stick left 0 0");
                break;
            case 2: {  // the on-screen stick, dragged with a finger
                const Point c = at::kMoveStick;
                s.Add(t, "touch down 7 " + std::to_string(c.x) + " " + std::to_string(c.y));
                s.Add(t + 0.05, "touch move 7 " + std::to_string(c.x + r.Int(-150, 150)) + " " +
                                    std::to_string(c.y + r.Int(-150, 150)));
                s.Add(t + hold, "touch up 7");
                break;
            }
            case 3:  // the platform's joystick device
                s.Add(t, "joy stick " + Num(r.Real(-1, 1)) + " " + Num(r.Real(-1, 1)));
                s.Add(t + hold, "joy stick 0 0");
                break;
            default:  // standing still
                break;
        }
        t += hold + r.Real(0.05, 0.6);
    }
}

inline void ActionTrack(Rng& r, Script& s, double end) {
    for (double t = r.Real(1, 2); t < end;) {
        double took = 0.1;
        switch (r.Pick({3, 1, 1, 3, 3, 1.5, 1, 1.5, 2.5, 0.3, 1, 1, 0.5, 0.5, 3, 1, 2.5, 0.5})) {
            case 0: s.Click(t, at::kMenuStart); break;
            case 1: s.Click(t, at::kMenuStart2); break;
            case 2:  // settings from the menu, then back
                took = r.Real(0.3, 1.5);
                s.Click(t, at::kMenuSettings);
                s.Click(t + took, at::kSettingsBack);
                break;
            case 3: {  // pause, then continue, home or a slider
                took = r.Real(0.3, 2);
                s.Click(t, at::kPause);
                const size_t then = r.Pick({3, 1, 1});
                if (then == 0) s.Click(t + took, at::kContinue);
                if (then == 1) s.Click(t + took, at::kHome);
                if (then == 2) {
                    const Point track = r.Int(0, 1) ? at::kMusicTrack : at::kEffectsTrack;
                    s.Click(t + took, {track.x + r.Int(-190, 190), track.y});
                    s.Click(t + took + 0.3, at::kContinue);
                    took += 0.3;
                }
                break;
            }
            case 4: s.Click(t, at::kEndRestart); break;
            case 5: s.Click(t, at::kEndHome); break;
            case 6: s.Add(t, "key tap v"); break;
            case 7: s.Click(t, at::kCheatItems[r.Int(0, 8)]); break;
            case 8: s.Click(t, at::kCheatNext); break;
            case 9: s.Click(t, at::kCheatPc); break;
            case 10: s.Add(t, "key tap j"); break;
            case 11: s.Add(t, "key tap k"); break;
            case 12: s.Click(t, at::kJ); break;
            case 13: s.Click(t, at::kK); break;
            case 14: {  // aim and fire with the attack stick
                took = r.Real(0.3, 2.5);
                const Point c = at::kAttackStick;
                s.Add(t, "touch down 3 " + std::to_string(c.x) + " " + std::to_string(c.y));
                s.Add(t + 0.05, "touch move 3 " + std::to_string(c.x + r.Int(-150, 150)) + " " +
                                    std::to_string(c.y + r.Int(-150, 150)));
                s.Add(t + took, "touch up 3");
                break;
            }
            case 15: {  // the pointer held (aims and fires with the PC interface)
                took = r.Real(0.2, 2);
                s.Add(t, "mouse move " + std::to_string(r.Int(0, 539)) + " " + std::to_string(r.Int(400, 959)));
                s.Add(t + 0.02, "mouse down");
                s.Add(t + took, "mouse up");
                break;
            }
            case 16: {  // a click anywhere but on the quit button
                int x = 0, y = 0;
                do {
                    x = r.Int(0, 539);
                    y = r.Int(0, 959);
                } while (x >= at::kQuitX0 && x <= at::kQuitX1 && y >= at::kQuitY0 && y <= at::kQuitY1);
                s.Click(t, {x, y});
                break;
            }
            default: s.Add(t, "pad tap buttonWest"); break;  // the gamepad's J
        }
        t += took + r.Real(0.1, 1.2);
    }
}

// The script for `seconds` of play from the boot scene.
inline std::string Make(uint64_t seed, double seconds) {
    Rng r(seed);
    Script s;
    MovementTrack(r, s, seconds);
    ActionTrack(r, s, seconds);
    return s.Text();
}

}  // namespace random_play
