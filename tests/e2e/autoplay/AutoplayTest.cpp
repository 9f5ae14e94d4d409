// The test player (tests/support/autoplay) plays the real game from the boot scene: through the
// main menu, the levels and the boss to an ending, by a player's controls only. One fixed seed,
// played twice at once in two child processes: the game must end, the Daru must have left
// level 1 by its exit, and the two games must be the same.
//
// The player's honesty is tested apart: it acts on nothing younger than its reaction delay.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "support/autoplay/Autoplay.h"

namespace {

// The seed of the fixed game, one the test player wins with the shipped tuning (bench_balance
// prints which seeds win).
constexpr uint64_t kSeed = 3;
constexpr bool kWins = true;

std::string Events(const autoplay::RunResult& r) {
    std::string s;
    for (const std::string& e : r.events) s += "[" + e + "] ";
    return s;
}

TEST(Autoplay, PlaysAWholeGameFromTheMenuTheSameWayForItsSeed) {
    autoplay::RunOptions o;
    o.seed = kSeed;
    o.maxGameSeconds = 600;
    o.workDir = ::testing::TempDir();
    const std::vector<autoplay::RunResult> runs = autoplay::PlayInChildren({o, o}, 2);
    ASSERT_EQ(runs.size(), 2u);
    const autoplay::RunResult& a = runs[0];
    const autoplay::RunResult& b = runs[1];

    EXPECT_EQ(a.stop, "ending") << Events(a);
    EXPECT_NE(a.ending, 0) << Events(a);
    EXPECT_GE(a.level, 2) << "the Daru left level 1 through its exit: " << Events(a);
    EXPECT_GT(a.gameSeconds, 10);
    if (kWins) {
        EXPECT_TRUE(a.won()) << "ending " << a.ending << ": " << Events(a);
    }

    EXPECT_EQ(b.stop, a.stop);
    EXPECT_EQ(b.ending, a.ending);
    EXPECT_EQ(b.frames, a.frames);
    EXPECT_EQ(b.events, a.events) << Events(a) << "\n" << Events(b);
    EXPECT_EQ(b.digest, a.digest) << "the Daru's way differs";
}

// ---- the reaction delay -----------------------------------------------------------------------

class Recording : public autoplay::Hands {
public:
    struct Act {
        double at;
        std::string what;
    };
    double now = 0;
    std::vector<Act> acts;
    void Stick(autoplay::Vec2 v) override { Note("stick " + std::to_string(v.x) + " " + std::to_string(v.y)); }
    void TouchDown(int, autoplay::Vec2) override { Note("touch down"); }
    void TouchMove(int, autoplay::Vec2) override { Note("touch move"); }
    void TouchUp(int) override { Note("touch up"); }
    void TapJ() override { Note("j"); }
    void MouseMove(autoplay::Vec2) override { Note("mouse move"); }
    void MouseButton(bool down) override { Note(down ? "mouse down" : "mouse up"); }

private:
    void Note(std::string w) { acts.push_back({now, std::move(w)}); }
};

// Frames of 1/60 s; the main menu appears at `menuAt` seconds.
void Play(autoplay::Player& p, Recording& hands, double menuAt, double until) {
    std::deque<autoplay::Snapshot> history;
    for (int f = 0; f * (1 / 60.0) <= until; ++f) {
        autoplay::Snapshot s;
        s.frame = f;
        s.realTime = s.gameTime = f / 60.0;
        s.scene = "MainMenu";
        if (s.realTime >= menuAt) {
            s.menu = true;
            s.startButton.valid = true;
            s.startButton.centre = {270, 500};
            s.startButton.radius = 50;
        }
        history.push_back(s);
        hands.now = s.realTime;
        p.Act(history, hands);
    }
}

TEST(AutoplayPlayer, ActsOnWhatItSawAtLeastItsReactionDelayAgo) {
    for (double reaction : {0.25, 0.5}) {
        autoplay::PlayerSettings set;
        set.reaction = reaction;
        autoplay::Player player(set);
        Recording hands;
        const double menuAt = 1.0;
        Play(player, hands, menuAt, 3.0);
        double firstClick = -1;
        for (const auto& a : hands.acts)
            if (a.what.rfind("mouse", 0) == 0) {
                firstClick = a.at;
                break;
            }
        ASSERT_GE(firstClick, 0) << "the player pressed the start button";
        EXPECT_GE(firstClick, menuAt + reaction - 1e-9) << "reaction " << reaction;
        EXPECT_LE(firstClick, menuAt + reaction + 2 / 60.0) << "reaction " << reaction;
    }
}

}  // namespace
