#pragma once
// The test player: plays the game as a player who has learnt its levels would, from what the
// screen shows (Perception.h), at least a reaction delay late, through a player's controls
// only. See docs/game-notes.md, "The test player".
//
//  - Sight: each decision uses the newest snapshot that is at least `reaction` seconds old
//    (and the ones before it, for motion); its own position in between it reckons from the
//    stick it has held since, as a player knows what he is pressing.
//  - Hands: the gamepad's left stick to walk, a finger on the on-screen attack stick to aim and
//    fire (pressed at its centre, dragged toward the aim), J to switch the main attack, the
//    mouse on the main menu's "开始游戏".
//  - Aim: at the seen target, moved on by its seen motion over the delay, with an error drawn
//    from [-aimError, aimError] degrees by the player's own seeded generator.
//  - Route: the learnt level (Route.h): per level the goals "the chest near the start", then
//    the exit pad (the last level: its most open floor, where the boss is fought); chests close
//    to the way are opened on the way, and dropped items picked up.
//  - Fight: targets in sight (melee minions first, then the boss and the ranged minions, then
//    what blocks the way); the spray while there is energy, grenades otherwise; a distance kept
//    from the boss with it in view; each step chosen among sixteen directions by how far it
//    keeps from what the player sees coming (bullets, a dash, thrown money, a blinking bomb,
//    minions) and from spikes and walls, and how well it follows the way.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../RandomPlay.h"
#include "Perception.h"
#include "Route.h"

namespace autoplay {

// The player's controls. Screen points are pixels, origin bottom left.
class Hands {
public:
    virtual ~Hands() = default;
    virtual void Stick(Vec2 value) = 0;  // the gamepad's left stick, in the unit disc
    virtual void TouchDown(int finger, Vec2 at) = 0;
    virtual void TouchMove(int finger, Vec2 to) = 0;
    virtual void TouchUp(int finger) = 0;
    virtual void TapJ() = 0;
    virtual void MouseMove(Vec2 to) = 0;
    virtual void MouseButton(bool down) = 0;
};

struct PlayerSettings {
    uint64_t seed = 1;
    double reaction = 0.25;   // seconds between seeing and acting
    float aimError = 10;      // degrees, either way
};

class Player {
public:
    explicit Player(const PlayerSettings& s) : set_(s), rng_(s.seed * 0x2545f4914f6cdd1dull + 17) {}

    // The route knowledge of the level now on the screen (the player has learnt it).
    void Learn(LevelMap* map) {
        map_ = map;
        plan_.clear();
        planGoal_ = -1;
        planAt_ = -1e9;
        arenaReached_ = false;
        chestGoal_ = -1;
        stuckSince_ = -1;
    }

    // One frame: `history` holds every snapshot so far, the newest last. Acts on the newest
    // one that is at least the reaction delay old.
    void Act(const std::deque<Snapshot>& history, Hands& hands) {
        if (history.empty()) return;
        const double now = history.back().realTime;
        const Snapshot* seen = nullptr;
        size_t seenIndex = 0;
        for (size_t i = history.size(); i-- > 0;)
            if (now - history[i].realTime >= set_.reaction - 1e-6) {
                seen = &history[i];
                seenIndex = i;
                break;
            }
        dt_ = history.size() >= 2 ? float(history.back().realTime - history[history.size() - 2].realTime) : 1 / 60.0f;
        if (dt_ <= 0) dt_ = 1 / 60.0f;
        if (!seen) {
            Commit(hands, {0, 0});
            return;
        }
        // Motion: the snapshot about 0.1 s before the one seen.
        const Snapshot* before = nullptr;
        for (size_t i = seenIndex; i-- > 0;)
            if (seen->realTime - history[i].realTime >= 0.099) {
                before = &history[i];
                break;
            }
        now_ = now;
        seen_ = seen;
        before_ = before;
        lag_ = float(now - seen->realTime);

        if (clickStep_ > 0) {
            ClickStep(hands);
            Commit(hands, {0, 0});
            return;
        }
        if (seen->menu && seen->startButton.valid && now - lastClick_ > 2.0) {
            StartClick(hands, seen->startButton.centre);
            Commit(hands, {0, 0});
            return;
        }
        if (!seen->hud || !seen->daruShown || !map_ || !map_->ok || seen->scene != map_->scene || seen->gameOver) {
            ReleaseFire(hands);
            Commit(hands, {0, 0});
            return;
        }
        PlayLevel(hands);
    }

    // ---- what the player has done (for the report) ----
    int jPresses() const { return jPresses_; }
    // What the player is about, in a word (for following a game).
    const std::string& intent() const { return intent_; }

private:
    // ---------------------------------------------------------------- helpers
    static Vec2 Norm(Vec2 v) {
        float l = glm::length(v);
        return l > 1e-5f ? v / l : Vec2(0, 0);
    }
    static Vec2 Rot(Vec2 v, float deg) {
        float r = glm::radians(deg), c = std::cos(r), s = std::sin(r);
        return {v.x * c - v.y * s, v.x * s + v.y * c};
    }
    const Seen* Before(const Seen& e) const {
        if (!before_) return nullptr;
        for (const Seen& b : before_->seen)
            if (b.id == e.id && b.kind == e.kind) return &b;
        return nullptr;
    }
    Vec2 Velocity(const Seen& e) const {
        const Seen* b = Before(e);
        if (!b) return {0, 0};
        float t = float(seen_->realTime - before_->realTime);
        Vec2 v = (e.pos - b->pos) / std::max(t, 1e-3f);
        if (glm::length(v) > 60) return {0, 0};  // a jump (teleport), not motion
        return v;
    }
    // Where a seen thing is now, by its seen motion.
    Vec2 Now(const Seen& e, float ahead = 0) const { return e.pos + Velocity(e) * (lag_ + ahead); }

    // ---------------------------------------------------------------- the menu
    void StartClick(Hands& hands, Vec2 at) {
        clickAt_ = at;
        clickStep_ = 1;
        hands.MouseMove(at);
        lastClick_ = now_;
    }
    void ClickStep(Hands& hands) {
        ++clickStep_;
        if (clickStep_ == 3) hands.MouseButton(true);
        if (clickStep_ == 6) {
            hands.MouseButton(false);
            clickStep_ = 0;
        }
    }

    // ---------------------------------------------------------------- own position
    // The seen position carried on by the stick held since (the same approach to the stick's
    // velocity as the Daru's: the gap halves every 0.05 s).
    Vec2 Reckon() const {
        Vec2 p = seen_->daru, v{0, 0};
        if (before_ && before_->daruShown) {
            v = (seen_->daru - before_->daru) / std::max(float(seen_->realTime - before_->realTime), 1e-3f);
            if (glm::length(v) > 30) v = {0, 0};
        }
        for (const Command& c : commands_) {
            if (c.at <= seen_->realTime) continue;
            if (!c.locked) {
                const float k = 1 - std::exp2(-20 * c.dt);
                v += (c.velocity - v) * k;
            }
            p += v * c.dt;
        }
        return p;
    }
    Vec2 OwnVelocityNow() const {
        if (!before_ || !before_->daruShown) return {0, 0};
        Vec2 v = (seen_->daru - before_->daru) / std::max(float(seen_->realTime - before_->realTime), 1e-3f);
        return glm::length(v) > 30 ? Vec2(0, 0) : v;
    }

    // Holds the left stick so that the Daru walks along world direction `dir` (the game
    // flattens the vertical axis by 0.66 before normalising, so the stick leans up more).
    void Commit(Hands& hands, Vec2 dir) {
        Vec2 stick{0, 0};
        if (glm::length(dir) > 1e-3f) stick = Norm(Vec2(dir.x, dir.y / 0.66f));
        if (glm::length(stick - lastStick_) > 1e-4f) {
            hands.Stick(stick);
            lastStick_ = stick;
        }
        Command c;
        c.at = now_;
        c.dt = dt_;
        c.velocity = glm::length(dir) > 1e-3f ? Norm(dir) * speed_ : Vec2(0, 0);
        c.locked = firing_ && seen_ && seen_->attack != 1 && !seen_->baptism && grenadeLike_;
        commands_.push_back(c);
        while (!commands_.empty() && now_ - commands_.front().at > set_.reaction + 0.5) commands_.pop_front();
    }

    // ---------------------------------------------------------------- aiming and firing
    void Fire(Hands& hands, Vec2 dir) {
        const ScreenSpot& st = seen_->attackStick;
        if (!st.valid) return;
        if (now_ - aimDrawnAt_ > 0.33) {
            aimJitter_ = float(rng_.Real(-set_.aimError, set_.aimError));
            aimDrawnAt_ = now_;
        }
        Vec2 d = Rot(Norm(dir), aimJitter_);
        Vec2 at = st.centre + d * (st.radius * 0.85f);
        if (!firing_) {
            hands.TouchDown(kFinger, st.centre);
            firing_ = true;
            touchAt_ = st.centre;
            return;
        }
        if (glm::length(at - touchAt_) > 0.5f) {
            hands.TouchMove(kFinger, at);
            touchAt_ = at;
        }
    }
    void ReleaseFire(Hands& hands) {
        if (firing_) hands.TouchUp(kFinger);
        firing_ = false;
    }

    // Main attacks as the display shows them.
    bool SprayOn() const { return seen_->baptism || seen_->attack == 1; }
    bool SpecialWeapon() const { return seen_->attack == 2 || seen_->attack == 3; }

    void WantSpray(Hands& hands, bool spray) {
        if (SpecialWeapon()) return;            // skewers and giant grenades are kept
        if (seen_->attack == 4 && !spray) return;  // the pet ends by itself
        if (spray == SprayOn()) return;
        if (now_ - lastJ_ < set_.reaction + 0.2) return;  // wait to see the last press
        hands.TapJ();
        lastJ_ = now_;
        ++jPresses_;
    }

    // ---------------------------------------------------------------- the level
    struct Target {
        Vec2 pos{0, 0};
        float range = 0;
        int priority = -1;
        uint64_t id = 0;
        bool spray = false;  // only the spray breaks it
        bool enemy = false;
    };

    void UpdateMemory() {
        // Breakables seen broken stay broken.
        for (Breakable& b : map_->breakables) {
            if (b.gone || !seen_->InView(b.pos, -0.6f)) continue;
            bool there = false;
            for (const Seen& e : seen_->seen)
                if (e.id == b.id) there = true;
            if (!there) b.gone = true;
        }
        for (const Seen& e : seen_->seen)
            if (e.kind == Kind::Boss) {
                bossSeenAt_ = seen_->realTime;
                bossLast_ = e.pos;
            }
    }

    bool FinalLevel() const { return !map_->hasExit; }

    void PlayLevel(Hands& hands) {
        UpdateMemory();
        const Vec2 me = Reckon();
        // A jump of the seen position: a manhole carried the Daru.
        if (before_ && before_->daruShown && glm::length(seen_->daru - before_->daru) > 3) planAt_ = -1e9;

        // Speed: what the Daru has been seen to keep while the stick was held one way.
        Vec2 ov = OwnVelocityNow();
        if (glm::length(lastStick_) > 0.5f && glm::length(ov) > 2 && !firing_) speed_ = 0.95f * speed_ + 0.05f * glm::length(ov);

        const Seen* boss = nullptr;
        for (const Seen& e : seen_->seen)
            if (e.kind == Kind::Boss && !e.flag) boss = &e;

        if (FinalLevel() && glm::length(me - map_->arena) < 6) arenaReached_ = true;
        const bool fighting = FinalLevel() && arenaReached_;

        // ---- what to shoot
        Target t = ChooseTarget(me, boss, fighting);

        // ---- where to go
        Vec2 goalDir{0, 0};
        float goalWeight = 2.0f;
        bool hold = false;
        const float bossRange = SprayOn() || seen_->energy >= 45 ? 8.5f : 6.5f;
        std::string intent;
        throughSpikes_ = false;
        teleportNext_ = false;
        if (boss && (fighting || glm::length(boss->pos - me) < 7.5f)) {
            intent = "fight";
            goalDir = FightDir(me, Now(*boss), bossRange);
            if (glm::length(goalDir) < 1e-3f) hold = true;
        } else if (fighting && seen_->realTime - bossSeenAt_ < 5) {
            // Bring it back into view: stand below where it was.
            intent = "look for the boss";
            const Vec2 spot = OpenSpotNear(bossLast_ - Vec2(0, 7));
            if (glm::length(spot - me) < 1) {
                hold = true;
            } else {
                goalDir = Toward(me, spot);
            }
        } else {
            goalDir = RouteDir(me, hold);
            intent = routeIntent_;
        }
        if (t.priority >= 0) intent += t.enemy ? " +shoot" : " +break";

        // ---- weapons
        if (t.priority >= 0) {
            // The spray pushes the Daru back: not with spikes behind him.
            const bool footing = !SpikesBehind(me, Norm(t.pos - me));
            bool spray = t.spray || (t.enemy && footing && (seen_->energy >= 45 || (SprayOn() && seen_->energy >= 12)));
            WantSpray(hands, spray);
            const bool sprayNow = SprayOn();
            const bool ready = !(sprayNow && (seen_->energy <= 2 || !footing));
            float reach = sprayNow ? 17.0f : (seen_->attack == 2 ? 15.0f : (seen_->attack == 3 ? 10.0f : 8.5f));
            const float dist = glm::length(t.pos - me);
            if (ready && dist <= reach && (!t.spray || sprayNow) && seen_->attack != 4)
                Fire(hands, t.pos - me);
            else
                ReleaseFire(hands);
        } else {
            ReleaseFire(hands);  // the main attack stays as it is for the next target
        }
        grenadeLike_ = !SprayOn() && (seen_->attack == 0 || seen_->attack == 3);

        // ---- step
        Vec2 step = ChooseStep(me, goalDir, goalWeight, hold);
        if (danger_ > 2.5f) intent += " +dodge";
        intent_ = intent;
        // Throwing grenades holds the Daru still: stop throwing to dodge.
        if (danger_ > 2.5f && firing_ && grenadeLike_) ReleaseFire(hands);
        Commit(hands, step);
    }

    bool SpikesBehind(Vec2 me, Vec2 aim) const {
        for (float d = 0.4f; d <= 2.4f; d += 0.4f)
            if (map_->Spiky(me - aim * d)) return true;
        return false;
    }

    // ---------------------------------------------------------------- targets
    Target ChooseTarget(Vec2 me, const Seen* boss, bool fighting) {
        Target best;
        auto consider = [&](Target c) {
            if (c.priority > best.priority ||
                (c.priority == best.priority && glm::length(c.pos - me) < glm::length(best.pos - me)))
                best = c;
        };
        for (const Seen& e : seen_->seen) {
            float d = glm::length(e.pos - me);
            if (e.kind == Kind::Melee && d < 9) {
                Target c;
                c.pos = Now(e, 0.15f);
                c.priority = 5;
                c.enemy = true;
                c.id = e.id;
                consider(c);
            } else if (e.kind == Kind::Ranged && d < 12) {
                Target c;
                c.pos = Now(e);
                c.priority = 3;
                c.enemy = true;
                c.id = e.id;
                consider(c);
            }
        }
        if (boss && boss->alpha > 0.9f) {
            float d = glm::length(boss->pos - me);
            if (d < 17 || fighting) {
                Target c;
                c.pos = Now(*boss, 0.2f) + Vec2(0, 0.45f);
                c.priority = 4;
                c.enemy = true;
                c.id = boss->id;
                consider(c);
            }
        }
        if (best.priority < 0 && breakTarget_ >= 0) {
            const Breakable& b = map_->breakables[breakTarget_];
            if (!b.gone && map_->ShotClear(me, b.pos, b.id)) {
                Target c;
                c.pos = b.pos;
                c.priority = 1;
                c.id = b.id;
                c.spray = b.type == Breakable::SprayChest;
                consider(c);
            }
        }
        return best;
    }

    // Toward a place at `range` from the boss with the boss above (the view reaches farther
    // up than down), sidestepping while there.
    Vec2 FightDir(Vec2 me, Vec2 boss, float range) {
        Vec2 away = Norm(me - boss);
        if (glm::length(away) < 1e-3f) away = {0, -1};
        // The boss where the view reaches farthest from the Daru (the camera may frame him low),
        // and no farther than it reaches.
        const float up = ViewReach(me, {0, 1}), down = ViewReach(me, {0, -1});
        const float bias = std::clamp((up - down) / std::max(1.0f, std::max(up, down)), -1.0f, 1.0f) * 1.2f;
        Vec2 want = Norm(away + Vec2(0, -bias));
        range = std::max(4.0f, std::min(range, ViewReach(me, -want)));
        // A spot on open floor, clear of spikes: turned about the boss until one is found.
        Vec2 spot = boss + want * range;
        for (int i = 1; i <= 12 && !(map_->Open(spot) && map_->Clearance(spot) > 0.5f); ++i) {
            float turn = (i % 2 ? 1.0f : -1.0f) * 25.0f * float((i + 1) / 2);
            spot = boss + Rot(want, turn) * range;
        }
        Vec2 to = spot - me;
        if (now_ - strafeFlip_ > 1.6) {
            strafeSide_ = rng_.Int(0, 1) ? 1.0f : -1.0f;
            strafeFlip_ = now_ + rng_.Real(0, 0.8);
        }
        Vec2 side = Vec2(-away.y, away.x) * strafeSide_;
        if (glm::length(to) > 1.2f) {
            Vec2 way = Toward(me, spot);
            return map_->Clear(me, spot, false, map_->LidAt(me)) ? Norm(way + side * 0.35f) : way;
        }
        return side;
    }

    // How far from `me` along `dir` the view shows the floor, clear of the display's bars at
    // the top and the sticks at the bottom (a fifth of the view each), less a margin.
    float ViewReach(Vec2 me, Vec2 dir) const {
        Vec2 lo = seen_->viewMin, hi = seen_->viewMax;
        const float h = hi.y - lo.y;
        lo.y += 0.2f * h;
        hi.y -= 0.2f * h;
        float t = 1e9f;
        if (dir.x > 1e-4f) t = std::min(t, (hi.x - me.x) / dir.x);
        if (dir.x < -1e-4f) t = std::min(t, (lo.x - me.x) / dir.x);
        if (dir.y > 1e-4f) t = std::min(t, (hi.y - me.y) / dir.y);
        if (dir.y < -1e-4f) t = std::min(t, (lo.y - me.y) / dir.y);
        return std::max(0.0f, t - 1.0f);
    }

    // The open floor nearest to `p` (no wall, spikes or lid within the Daru's size).
    Vec2 OpenSpotNear(Vec2 p) const {
        if (map_->Open(p) && map_->LidAt(p) < 0) return p;
        for (float r = 0.5f; r <= 6; r += 0.5f)
            for (int k = 0; k < 16; ++k) {
                Vec2 q = p + Rot(Vec2(r, 0), 22.5f * k);
                if (map_->Open(q) && map_->LidAt(q) < 0) return q;
            }
        return p;
    }

    // Toward `spot`: straight when nothing (walls, spikes, a lid) is in the way, else along a
    // planned way.
    Vec2 Toward(Vec2 me, Vec2 spot) {
        if (map_->Clear(me, spot, map_->Spiky(me), map_->LidAt(me))) return Norm(spot - me);
        const double age = now_ - spotPlanAt_;
        if (age > 1.0 || (age > 0.3 && (glm::length(spot - spotPlanned_) > 2 || spotPlan_.empty()))) {
            map_->Dijkstra(me, dist_, parent_, true);
            int c = map_->Nearest(spot, dist_, 3);
            spotPlan_ = map_->PathTo(c, dist_, parent_);
            spotPlanAt_ = now_;
            spotPlanned_ = spot;
            spotIndex_ = 0;
        }
        bool hold = false;
        Vec2 d = Follow(me, spotPlan_, spotIndex_, hold);
        return hold ? Vec2(0, 0) : d;
    }

    // Along a plan: the farthest waypoint ahead that can be walked to straight.
    Vec2 Follow(Vec2 me, const std::vector<Waypoint>& plan, size_t& index, bool& hold) {
        if (plan.empty()) return {0, 0};
        size_t nearest = index;
        float nd = 1e9f;
        for (size_t i = index; i < std::min(plan.size(), index + 40); ++i) {
            float d = glm::length(plan[i].pos - me);
            if (d < nd) {
                nd = d;
                nearest = i;
            }
            if (plan[i].teleport) break;
        }
        index = nearest;
        size_t last = index;
        const bool onSpikes = map_->Spiky(me);
        int lid = map_->LidAt(me);
        for (size_t i = index; i < std::min(plan.size(), index + 48); ++i) {
            bool spikesOk = onSpikes || (plan[i].cell >= 0 && (map_->flags[plan[i].cell] & LevelMap::kSpike));
            if (!map_->Clear(me, plan[i].pos, spikesOk, plan[i].teleport ? map_->LidAt(plan[i].pos) : lid)) break;
            last = i;
            if (plan[i].teleport) break;
        }
        throughSpikes_ = false;
        for (size_t i = index; i <= last && i < plan.size(); ++i)
            if (plan[i].cell >= 0 && (map_->flags[plan[i].cell] & LevelMap::kSpike)) throughSpikes_ = true;
        teleportNext_ = plan[last].teleport;
        Vec2 to = plan[last].pos - me;
        if (glm::length(to) < 0.15f && last + 1 < plan.size()) to = plan[last + 1].pos - me;
        if ((plan[last].teleport || last + 1 >= plan.size()) && glm::length(to) < 0.3f) {
            hold = true;  // on the lid (waiting to be carried) or at the goal
            return {0, 0};
        }
        return Norm(to);
    }

    // ---------------------------------------------------------------- the route
    // The goal now: a dropped item in sight, the chest being opened, else the level's goal.
    int GoalCell(Vec2 me, const std::vector<float>& dist) {
        // Items in sight and near by the way (not among melee minions).
        int best = -1;
        float bestCost = 12;
        bool crowded = false;
        for (const Seen& e : seen_->seen)
            if (e.kind == Kind::Melee && glm::length(e.pos - me) < 6) crowded = true;
        for (const Seen& e : seen_->seen) {
            if (e.kind != Kind::Item || crowded) continue;
            int c = map_->CellOf(e.pos);
            if (c < 0 || !(dist[c] < LevelMap::kInf)) c = map_->Nearest(e.pos, dist, 1.0f);
            if (c >= 0 && dist[c] < bestCost) {
                bestCost = dist[c];
                best = c;
            }
        }
        goalIsItem_ = best >= 0;
        if (best >= 0) return best;
        // A chest near the start, and others close to the way.
        if (chestGoal_ >= 0 && map_->breakables[chestGoal_].gone) chestGoal_ = -1;
        if (chestGoal_ < 0) {
            float bestDetour = 14;
            int goal = LevelGoalCell(dist);
            for (size_t i = 0; i < map_->breakables.size(); ++i) {
                const Breakable& b = map_->breakables[i];
                if (b.gone || b.type != Breakable::Chest || skipped_.count(b.id)) continue;
                int c = map_->Nearest(b.pos, dist, 3.5f);
                if (c < 0) continue;
                float toGoal = glm::length(map_->Feet(c) - (goal >= 0 ? map_->Feet(goal) : me));
                float direct = goal >= 0 ? dist[goal] : 0;
                float detour = dist[c] + toGoal - direct;
                if (glm::length(b.pos - map_->start) < 12) detour -= 10;  // the learnt chest by the start
                if (detour < bestDetour) {
                    bestDetour = detour;
                    chestGoal_ = int(i);
                }
            }
            chestSince_ = now_;
        }
        if (chestGoal_ >= 0) {
            // Give a chest up that takes too long.
            if (now_ - chestSince_ > 25) {
                skipped_.insert(map_->breakables[chestGoal_].id);
                chestGoal_ = -1;
            } else {
                int c = map_->Nearest(map_->breakables[chestGoal_].pos, dist, 3.5f);
                if (c >= 0) return c;
            }
        }
        return LevelGoalCell(dist);
    }
    int LevelGoalCell(const std::vector<float>& dist) const {
        Vec2 g = map_->hasExit ? map_->exit : map_->arena;
        int c = map_->CellOf(g);
        if (c >= 0 && dist[c] < LevelMap::kInf) return c;
        return map_->Nearest(g, dist, 3);
    }

    void Replan(Vec2 me) {
        map_->Dijkstra(me, dist_, parent_);
        planGoal_ = GoalCell(me, dist_);
        routeIntent_ = goalIsItem_ ? "item" : (chestGoal_ >= 0 ? "chest" : (map_->hasExit ? "exit" : "arena"));
        plan_ = map_->PathTo(planGoal_, dist_, parent_);
        planAt_ = now_;
        planIndex_ = 0;
    }

    Vec2 RouteDir(Vec2 me, bool& hold) {
        breakTarget_ = -1;
        throughSpikes_ = false;
        if (now_ - planAt_ > 1.0 || (plan_.empty() && now_ - planAt_ > 0.3)) Replan(me);
        if (plan_.empty()) return {0, 0};
        // What blocks the way within a few steps: break it first.
        for (size_t i = planIndex_; i < std::min(plan_.size(), planIndex_ + 28); ++i) {
            int c = plan_[i].cell;
            if (c >= 0 && (map_->flags[c] & LevelMap::kBreak)) {
                int b = map_->breakAt[c];
                if (b >= 0 && !map_->breakables[b].gone) {
                    breakTarget_ = b;
                    break;
                }
            }
            if (plan_[i].teleport) break;
        }
        // The chest being opened blocks its own approach's end.
        if (chestGoal_ >= 0 && breakTarget_ < 0 && !map_->breakables[chestGoal_].gone &&
            glm::length(map_->breakables[chestGoal_].pos - me) < 6)
            breakTarget_ = chestGoal_;
        if (breakTarget_ >= 0) {
            const Breakable& b = map_->breakables[breakTarget_];
            float d = glm::length(b.pos - me);
            const bool bomb = b.type == Breakable::Bomb;
            if (map_->ShotClear(me, b.pos, b.id) && d < (bomb ? 7.0f : 5.5f)) {
                if (bomb && d < 4.0f) return Norm(me - b.pos);  // out of its blast
                hold = true;
                return {0, 0};
            }
        }
        Vec2 dir = Follow(me, plan_, planIndex_, hold);
        if (hold) return {0, 0};
        const Vec2 to = dir;
        // Stuck: no progress for a while although walking.
        if (glm::length(OwnVelocityNow()) < 0.5f && glm::length(lastStick_) > 0.5f) {
            if (stuckSince_ < 0) stuckSince_ = now_;
            if (now_ - stuckSince_ > 1.0) {
                stuckSince_ = -1;
                nudge_ = Rot(Norm(to), rng_.Int(0, 1) ? 90.0f : -90.0f);
                nudgeUntil_ = now_ + 0.4;
                planAt_ = -1e9;
            }
        } else {
            stuckSince_ = -1;
        }
        if (now_ < nudgeUntil_) return nudge_;
        return Norm(to);
    }

    // ---------------------------------------------------------------- stepping
    struct Threat {
        Vec2 pos, vel;
        float radius, weight;
        bool beam = false;
        Vec2 dir{0, 0};
        float length = 0;
    };

    std::vector<Threat> Threats(Vec2 me) const {
        std::vector<Threat> out;
        for (const Seen& e : seen_->seen) {
            Vec2 v = Velocity(e);
            Vec2 p = e.pos + v * lag_;
            switch (e.kind) {
                case Kind::Boss: {
                    if (e.flag) break;
                    const bool dash = e.anim == "加速冲刺";
                    out.push_back({p, v, dash ? 2.4f : 1.7f, dash ? 9.0f : 5.0f});
                    // Crouched for its charge (the dash pose, nearly still): the charge will run
                    // through where the Daru stands and on beyond him.
                    if (dash && glm::length(v) < 8) {
                        Vec2 to = me + Vec2(0, map_->footOffset) - p;
                        if (glm::length(to) > 0.5f) {
                            Threat t{p, {0, 0}, 1.2f, 6.0f};
                            t.beam = true;
                            t.dir = Norm(to);
                            t.length = glm::length(to) + 6;
                            out.push_back(t);
                        }
                    }
                    break;
                }
                case Kind::Melee: out.push_back({p, v, 1.1f, 6.0f}); break;
                case Kind::Ranged: out.push_back({p, {0, 0}, 0.9f, 1.5f}); break;
                case Kind::OrbitBullet:
                    if (e.flag) out.push_back({p, v, 0.55f, 3.0f});
                    break;
                case Kind::MinionBullet: out.push_back({p, v, 0.45f, 1.5f}); break;
                case Kind::Banknote:
                    if (!e.flag) {
                        // It lands about where its motion, slowed by its drag, runs out.
                        Vec2 rest = p + v * 0.45f;
                        out.push_back({rest, {0, 0}, 1.5f, 4.0f});
                    }
                    break;
                case Kind::Bomb:
                    if (e.flag) out.push_back({e.pos, {0, 0}, 2.8f, 8.0f});
                    break;
                case Kind::Laser: {
                    Threat t{e.pos, {0, 0}, 0.9f, 10.0f};
                    t.beam = true;
                    t.dir = e.dir;
                    t.length = 20;
                    out.push_back(t);
                    break;
                }
                default: break;
            }
        }
        return out;
    }

    static float SegDist(Vec2 p, Vec2 a, Vec2 dir, float len) {
        float t = std::clamp(glm::dot(p - a, dir), 0.0f, len);
        return glm::length(p - (a + dir * t));
    }

    Vec2 ChooseStep(Vec2 me, Vec2 goalDir, float goalWeight, bool hold) {
        const std::vector<Threat> threats = Threats(me);
        const Vec2 v0 = OwnVelocityNow();
        const float horizons[4] = {0.15f, 0.3f, 0.45f, 0.65f};
        auto positionAt = [&](Vec2 d, float t) {
            Vec2 target = d * speed_;
            float decay = (1 - std::exp2(-20 * t)) / (20 * 0.693147f);
            return me + target * t + (v0 - target) * decay;
        };
        auto dangerAt = [&](Vec2 d) {
            float sum = 0;
            for (float t : horizons) {
                Vec2 p = positionAt(d, t) + Vec2(0, map_->footOffset);
                for (const Threat& th : threats) {
                    float dist;
                    if (th.beam)
                        dist = SegDist(p, th.pos, th.dir, th.length);
                    else
                        dist = glm::length(p - (th.pos + th.vel * t));
                    float r = th.radius + map_->bodyRadius;
                    if (dist < r + 0.6f) sum += th.weight * (r + 0.6f - dist) / (r + 0.6f);
                }
            }
            return sum;
        };
        Vec2 best{0, 0};
        float bestScore = -1e9f;
        float here = dangerAt({0, 0});
        danger_ = here;
        for (int k = -1; k < 16; ++k) {
            Vec2 d = k < 0 ? Vec2(0, 0) : Vec2(std::cos(k * 0.3926991f), std::sin(k * 0.3926991f));
            float score = 0;
            if (k >= 0) {
                // Walls ahead close the direction.
                Vec2 a = me + d * 0.45f, b = me + d * 0.9f;
                if (!map_->Open(a, false) || !map_->Open(b, false)) continue;
                if (map_->Clearance(b) < 0.3f) score -= 0.3f;
                score += goalWeight * glm::dot(d, goalDir);
                if (hold) score -= 0.8f;
            } else {
                score += hold ? 0.6f : (glm::length(goalDir) > 0 ? -goalWeight * 0.6f : 0.2f);
            }
            // Spikes where the step leads (standing on them included); crossing them along a
            // way that goes over spikes costs little.
            const bool along = throughSpikes_ && glm::dot(d, goalDir) > 0.9f;
            for (float t : {0.15f, 0.3f, 0.6f})
                if (map_->Spiky(positionAt(d, t))) score -= along ? 0.4f : 4.0f;
            // A manhole's lid carries the Daru away: only when the way goes there.
            if (k >= 0 && !teleportNext_) {
                int lid = map_->LidAt(positionAt(d, 0.3f));
                if (lid >= 0 && lid != map_->LidAt(me)) score -= 6;
            }
            score -= dangerAt(d);
            if (score > bestScore) {
                bestScore = score;
                best = d;
            }
        }
        return best;
    }

    struct Command {
        double at = 0;
        float dt = 0;
        Vec2 velocity{0, 0};
        bool locked = false;
    };

    static constexpr int kFinger = 3;
    PlayerSettings set_;
    random_play::Rng rng_;
    LevelMap* map_ = nullptr;  // the learnt level; the player marks what he has seen broken

    const Snapshot* seen_ = nullptr;
    const Snapshot* before_ = nullptr;
    double now_ = 0;
    float lag_ = 0.25f;
    float dt_ = 1 / 60.0f;

    // menu
    int clickStep_ = 0;
    Vec2 clickAt_{0, 0};
    double lastClick_ = -1e9;

    // own motion
    std::deque<Command> commands_;
    Vec2 lastStick_{0, 0};
    float speed_ = 6;

    // fire
    bool firing_ = false;
    bool grenadeLike_ = true;
    Vec2 touchAt_{0, 0};
    float aimJitter_ = 0;
    double aimDrawnAt_ = -1e9;
    double lastJ_ = -1e9;
    int jPresses_ = 0;

    // route
    std::vector<float> dist_;
    std::vector<int> parent_;
    std::vector<Waypoint> plan_;
    size_t planIndex_ = 0;
    int planGoal_ = -1;
    double planAt_ = -1e9;
    int chestGoal_ = -1;
    double chestSince_ = 0;
    std::set<uint64_t> skipped_;
    int breakTarget_ = -1;
    double stuckSince_ = -1;
    Vec2 nudge_{0, 0};
    double nudgeUntil_ = -1;
    bool arenaReached_ = false;

    // fight
    double bossSeenAt_ = -1e9;
    Vec2 bossLast_{0, 0};
    float strafeSide_ = 1;
    double strafeFlip_ = -1e9;
    float danger_ = 0;
    std::string intent_;
    std::string routeIntent_;
    bool goalIsItem_ = false;
    bool throughSpikes_ = false;
    bool teleportNext_ = false;
    std::vector<Waypoint> spotPlan_;
    size_t spotIndex_ = 0;
    double spotPlanAt_ = -1e9;
    Vec2 spotPlanned_{0, 0};
};

}  // namespace autoplay
