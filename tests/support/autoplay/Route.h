#pragma once
// The test player's knowledge of a level, as a player who has learnt it has it: the walls and
// the solid decorations (from the level's static colliders), the spike plates, the manholes and
// where each leads, the chests, crates and bombs, the start point, the exit pad, and for the
// last level its most open floor, where the boss is fought. Read once when the level appears,
// by object type, never by name or coordinates, so it follows edits of the levels.
//
// On it a path-finder over a grid of Daru-sized cells: walls are closed, spikes cost dearly,
// crates, chests and bombs can be passed once broken (at a price), and a step into a manhole's
// lid continues at its partner.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <queue>
#include <string>
#include <vector>

#include "_02_Scripts/Map/C_下一关传送门.h"
#include "_02_Scripts/Map/C_传送门.h"
#include "_02_Scripts/Map/C_可破坏障碍.h"
#include "_02_Scripts/Map/C_宝箱.h"
#include "_02_Scripts/Map/C_宝箱_TF.h"
#include "_02_Scripts/Map/C_尖刺机关.h"
#include "_02_Scripts/Map/C_显示同步边界.h"
#include "_02_Scripts/Map/C_炸弹障碍.h"
#include "_02_Scripts/Player/IBeAttack.h"
#include "_02_Scripts/Player/PlayerController.h"
#include "engine/core/Math.h"
#include "engine/core/Scenes.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/RigidBody2D.h"

namespace autoplay {

using eng::Vec2;

struct Breakable {
    enum Type : uint8_t { Crate, Chest, SprayChest, Bomb } type = Crate;
    uint64_t id = 0;
    Vec2 pos{0, 0};
    bool gone = false;  // seen broken (or remembered so)
};

struct Manhole {
    uint64_t id = 0;
    Vec2 pos{0, 0};
    int partner = -1;
    float lidRadius = 0.45f;  // the zone that carries the Daru
};

// One step of a planned way: walk to `pos`; `teleport` when that step is a manhole's lid.
struct Waypoint {
    Vec2 pos{0, 0};
    bool teleport = false;
    int cell = -1;
};

class LevelMap {
public:
    static constexpr float kCell = 0.25f;
    static constexpr float kMargin = 0.2f;  // kept from spikes and lids beyond the Daru's size
    static constexpr float kInf = std::numeric_limits<float>::infinity();
    enum Flag : uint8_t { kWall = 1, kBreak = 2, kSpike = 4, kLid = 8 };

    std::string scene;
    bool ok = false;
    Vec2 lo{0, 0}, hi{0, 0};
    int w = 0, h = 0;
    float footOffset = 0.25f, bodyRadius = 0.42f;  // the Daru's collider, from his template
    Vec2 start{0, 0};
    bool hasExit = false;
    Vec2 exit{0, 0};
    Vec2 arena{0, 0};  // the most open floor reachable from the start
    std::vector<Breakable> breakables;
    std::vector<Manhole> manholes;
    std::vector<Vec2> spikes;

    std::vector<uint8_t> flags;
    std::vector<int16_t> breakAt;  // index into breakables, -1
    std::vector<int8_t> lidAt;     // index into manholes, -1
    std::vector<float> clearance;  // distance to the nearest wall cell

    // ---- reading the level ----
    bool Build(const std::string& sceneName) {
        scene = sceneName;
        ok = false;
        auto* bounds = [] {
            for (eng::SceneObject* o : eng::Scenes::FindAllWithTag("C_显示同步边界"))
                if (auto* b = o->GetComponent<C_显示同步边界>()) return b;
            return static_cast<C_显示同步边界*>(nullptr);
        }();
        if (!bounds || !bounds->_Tsf_左 || !bounds->_Tsf_右 || !bounds->_Tsf_上 || !bounds->_Tsf_下) return false;
        lo = {bounds->_Tsf_左->position().x, bounds->_Tsf_下->position().y};
        hi = {bounds->_Tsf_右->position().x, bounds->_Tsf_上->position().y};
        if (!(hi.x > lo.x && hi.y > lo.y)) return false;
        start = bounds->F_Get_玩家初始位置();
        if (auto* pc = eng::Scenes::FindObjectOfType<PlayerController>())
            for (eng::CircleCollider2D* c : pc->object().GetComponents<eng::CircleCollider2D>())
                if (!c->isTrigger()) {
                    footOffset = c->offset().y;
                    bodyRadius = c->radius();
                }
        w = int(std::ceil((hi.x - lo.x) / kCell));
        h = int(std::ceil((hi.y - lo.y) / kCell));
        flags.assign(size_t(w) * h, 0);
        breakAt.assign(flags.size(), -1);
        lidAt.assign(flags.size(), -1);

        breakables.clear();
        manholes.clear();
        spikes.clear();
        for (C_宝箱* c : eng::Scenes::FindObjectsOfType<C_宝箱>())
            AddBreakable(dynamic_cast<C_宝箱_TF*>(c) ? Breakable::SprayChest : Breakable::Chest, *c);
        for (C_可破坏障碍* c : eng::Scenes::FindObjectsOfType<C_可破坏障碍>()) AddBreakable(Breakable::Crate, *c);
        for (C_炸弹障碍* c : eng::Scenes::FindObjectsOfType<C_炸弹障碍>()) AddBreakable(Breakable::Bomb, *c);
        auto holes = eng::Scenes::FindObjectsOfType<C_传送门>();
        for (C_传送门* p : holes) {
            Manhole m;
            m.id = p->object().instanceId();
            m.pos = XY(*p);
            if (p->_传送范围)
                for (eng::CircleCollider2D* c : p->_传送范围->object().GetComponents<eng::CircleCollider2D>())
                    m.lidRadius = c->radius();
            manholes.push_back(m);
        }
        for (size_t i = 0; i < holes.size(); ++i)
            for (size_t j = 0; j < holes.size(); ++j)
                if (holes[i]->_目标传送门 && holes[i]->_目标传送门.get() == holes[j]) manholes[i].partner = int(j);
        if (auto exits = eng::Scenes::FindObjectsOfType<C_下一关传送门>(); !exits.empty()) {
            hasExit = true;
            exit = XY(*exits.front());
        } else {
            hasExit = false;
        }
        std::vector<std::pair<Vec2, Vec2>> spikeBoxes;
        for (C_尖刺机关* s : eng::Scenes::FindObjectsOfType<C_尖刺机关>()) {
            spikes.push_back(XY(*s));
            for (eng::Collider2D* c : s->object().GetComponents<eng::Collider2D>())
                if (c->isTrigger()) spikeBoxes.push_back({c->boundsMin(), c->boundsMax()});
        }

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t i = Idx(x, y);
                const Vec2 c = Centre(x, y);  // the body circle's centre
                for (eng::Collider2D* col : eng::Physics2D::OverlapCircleAll(c, bodyRadius + 0.03f, ~0)) {
                    if (col->isTrigger()) continue;
                    if (col->object().GetComponentInParent<PlayerController>()) continue;
                    if (IBeAttack* b = col->object().GetComponentInParent<IBeAttack>()) {
                        int bi = FindBreakable(b->_GO().instanceId());
                        if (bi >= 0) {
                            flags[i] |= kBreak;
                            breakAt[i] = int16_t(bi);
                        }
                        continue;
                    }
                    eng::RigidBody2D* body = col->attachedRigidbody();
                    if (body && body->bodyType() != eng::RigidbodyType2D::Static) continue;
                    flags[i] |= kWall;
                }
                // With a margin: the Daru stands anywhere in his cell, and is pushed about.
                for (auto& [bmin, bmax] : spikeBoxes)
                    if (CircleTouchesBox(c, bodyRadius + kMargin, bmin, bmax)) flags[i] |= kSpike;
                for (size_t m = 0; m < manholes.size(); ++m)
                    if (glm::length(c - manholes[m].pos) < manholes[m].lidRadius + bodyRadius + kMargin) {
                        flags[i] |= kLid;
                        lidAt[i] = int8_t(m);
                    }
            }
        ComputeClearance();
        // The most open floor that can be reached (walking, breaking, through manholes).
        std::vector<float> d;
        std::vector<int> parent;
        Dijkstra(start, d, parent);
        float best = -1;
        for (size_t i = 0; i < flags.size(); ++i) {
            if (!(d[i] < kInf) || flags[i]) continue;
            float score = clearance[i] + 0.001f * d[i];
            if (score > best) {
                best = score;
                arena = Feet(int(i));
            }
        }
        ok = true;
        return true;
    }

    // ---- geometry ----
    Vec2 Centre(int x, int y) const { return lo + Vec2((x + 0.5f) * kCell, (y + 0.5f) * kCell); }
    Vec2 Feet(int cell) const { return Centre(cell % w, cell / w) - Vec2(0, footOffset); }
    // The cell under the Daru's feet at `feet` (his transform's position), -1 outside.
    int CellOf(Vec2 feet) const {
        Vec2 c = feet + Vec2(0, footOffset);
        int x = int(std::floor((c.x - lo.x) / kCell)), y = int(std::floor((c.y - lo.y) / kCell));
        return In(x, y) ? int(Idx(x, y)) : -1;
    }
    bool In(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    size_t Idx(int x, int y) const { return size_t(y) * w + x; }

    // Whether the Daru can stand at `feet` (no wall; a breakable still standing closes it).
    bool Open(Vec2 feet, bool spikesToo = true) const {
        int c = CellOf(feet);
        if (c < 0) return false;
        uint8_t f = flags[c];
        if (f & kWall) return false;
        if ((f & kBreak) && !breakables[breakAt[c]].gone) return false;
        if (spikesToo && (f & kSpike)) return false;
        return true;
    }
    bool Spiky(Vec2 feet) const {
        int c = CellOf(feet);
        return c >= 0 && (flags[c] & kSpike);
    }
    int LidAt(Vec2 feet) const {
        int c = CellOf(feet);
        return c >= 0 ? lidAt[c] : -1;
    }
    float Clearance(Vec2 feet) const {
        int c = CellOf(feet);
        return c >= 0 ? clearance[c] : 0;
    }

    // A straight walk from a to b crosses only open cells (no spikes unless allowed, no lid but
    // `lidOk`'s, no standing breakable).
    bool Clear(Vec2 a, Vec2 b, bool spikesOk, int lidOk = -1) const {
        float len = glm::length(b - a);
        int n = std::max(1, int(len / (kCell * 0.5f)));
        for (int i = 0; i <= n; ++i) {
            Vec2 p = a + (b - a) * (float(i) / n);
            int c = CellOf(p);
            if (c < 0) return false;
            uint8_t f = flags[c];
            if (f & kWall) return false;
            if ((f & kBreak) && !breakables[breakAt[c]].gone) return false;
            if (!spikesOk && (f & kSpike)) return false;
            if ((f & kLid) && lidAt[c] != lidOk) return false;
        }
        return true;
    }
    // Nothing solid between a and b for a thrown grenade (walls stop grenades; the breakable
    // `target` may be hit).
    bool ShotClear(Vec2 a, Vec2 b, uint64_t target = 0) const {
        float len = glm::length(b - a);
        int n = std::max(1, int(len / (kCell * 0.5f)));
        for (int i = 1; i < n; ++i) {
            Vec2 p = a + (b - a) * (float(i) / n);
            int c = CellOf(p);
            if (c < 0) return false;
            if (flags[c] & kWall) {
                // Cells hold the body's size: a grenade passes closer to walls than the Daru.
                if (clearance[c] <= 0.0f) return false;
            }
            if ((flags[c] & kBreak) && !breakables[breakAt[c]].gone && breakables[breakAt[c]].id != target &&
                glm::length(p - breakables[breakAt[c]].pos) < 0.6f)
                return false;
        }
        return true;
    }

    // ---- path-finding ----
    // Cheapest cost from the feet position `from` to every cell. Walking costs its length;
    // spikes ten times more; entering a breakable's cells the time to break it; a step into a
    // manhole's lid from outside it continues from its partner's centre.
    // With `walkOnly` the lids are walls (a fight is not left through a manhole).
    void Dijkstra(Vec2 from, std::vector<float>& dist, std::vector<int>& parent, bool walkOnly = false) const {
        dist.assign(flags.size(), kInf);
        parent.assign(flags.size(), -1);
        int s = CellOf(from);
        if (s < 0) return;
        using Node = std::pair<float, int>;
        std::priority_queue<Node, std::vector<Node>, std::greater<Node>> q;
        dist[s] = 0;
        q.push({0, s});
        static const int dx[8] = {1, -1, 0, 0, 1, 1, -1, -1}, dy[8] = {0, 0, 1, -1, 1, -1, 1, -1};
        while (!q.empty()) {
            auto [d, c] = q.top();
            q.pop();
            if (d > dist[c]) continue;
            int x = c % w, y = c / w;
            for (int k = 0; k < 8; ++k) {
                int nx = x + dx[k], ny = y + dy[k];
                if (!In(nx, ny)) continue;
                int n = int(Idx(nx, ny));
                if (!Passable(n)) continue;
                if (k >= 4 && (!Passable(int(Idx(x + dx[k], y))) || !Passable(int(Idx(x, y + dy[k]))))) continue;
                float step = (k >= 4 ? 1.41421f : 1.0f) * kCell;
                float cost = step * StepFactor(n);
                if ((flags[n] & kBreak) && !(flags[c] & kBreak && breakAt[c] == breakAt[n])) cost += BreakCost(breakAt[n]);
                int to = n;
                if ((flags[n] & kLid) && lidAt[n] != lidAt[c]) {
                    if (walkOnly) continue;
                    int partner = manholes[lidAt[n]].partner;
                    if (partner < 0) continue;
                    to = CellOf(manholes[partner].pos);  // the Daru arrives standing on it
                    if (to < 0) continue;
                    cost += 2.0f;
                }
                float nd = d + cost;
                if (nd < dist[to]) {
                    dist[to] = nd;
                    parent[to] = c;
                    q.push({nd, to});
                }
            }
        }
    }

    // The planned way to `goal` cell as waypoints from the start of `parent`'s search.
    std::vector<Waypoint> PathTo(int goal, const std::vector<float>& dist, const std::vector<int>& parent) const {
        std::vector<Waypoint> out;
        if (goal < 0 || !(dist[goal] < kInf)) return out;
        std::vector<int> cells;
        for (int c = goal; c >= 0; c = parent[c]) cells.push_back(c);
        std::reverse(cells.begin(), cells.end());
        for (size_t i = 0; i < cells.size(); ++i) {
            Waypoint wp;
            wp.cell = cells[i];
            wp.pos = Feet(cells[i]);
            // A jump to a far cell is a teleport: the step before it is the lid.
            if (i + 1 < cells.size()) {
                int a = cells[i], b = cells[i + 1];
                if (std::abs(a % w - b % w) > 1 || std::abs(a / w - b / w) > 1) wp.teleport = true;
            }
            out.push_back(wp);
        }
        // Walk onto the lid's centre, not just to its edge.
        for (size_t i = 0; i + 1 < out.size(); ++i) {
            if (!out[i].teleport) continue;
            const Vec2 here = Centre(out[i].cell % w, out[i].cell / w);
            for (const Manhole& m : manholes)
                if (m.partner >= 0 && CellOf(manholes[m.partner].pos) == out[i + 1].cell &&
                    glm::length(here - m.pos) < m.lidRadius + bodyRadius + kCell * 2)
                    out[i].pos = m.pos - Vec2(0, footOffset);
        }
        return out;
    }

    int Nearest(Vec2 feet, const std::vector<float>& dist, float within) const {
        // The reachable open cell nearest to `feet` (for goals on solid things: a chest).
        int best = -1;
        float bestD = kInf;
        Vec2 c = feet + Vec2(0, footOffset);
        int cx = int((c.x - lo.x) / kCell), cy = int((c.y - lo.y) / kCell);
        int r = int(within / kCell) + 1;
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x) {
                if (!In(x, y)) continue;
                int i = int(Idx(x, y));
                if (!(dist[i] < kInf) || (flags[i] & (kWall | kBreak | kLid))) continue;
                float dd = glm::length(Centre(x, y) - c);
                if (dd > within) continue;
                float score = dd * 4 + dist[i] * 0.05f + ((flags[i] & kSpike) ? 20 : 0);
                if (score < bestD) {
                    bestD = score;
                    best = i;
                }
            }
        return best;
    }

    int FindBreakable(uint64_t id) const {
        for (size_t i = 0; i < breakables.size(); ++i)
            if (breakables[i].id == id) return int(i);
        return -1;
    }

private:
    static Vec2 XY(const eng::Component& c) {
        eng::Vec3 p = c.transform().position();
        return {p.x, p.y};
    }
    static bool CircleTouchesBox(Vec2 c, float r, Vec2 bmin, Vec2 bmax) {
        Vec2 q = glm::clamp(c, bmin, bmax);
        return glm::length(c - q) < r;
    }
    template <class T> void AddBreakable(Breakable::Type type, T& c) {
        Breakable b;
        b.type = type;
        b.id = c.object().instanceId();
        b.pos = XY(c);
        breakables.push_back(b);
    }
    bool Passable(int c) const {
        uint8_t f = flags[c];
        return !(f & kWall);
    }
    float StepFactor(int c) const {
        float f = 1;
        if (flags[c] & kSpike) f += 10;
        if (clearance[c] < 0.6f) f += 0.6f;
        return f;
    }
    float BreakCost(int b) const {
        if (b < 0 || breakables[b].gone) return 0;
        switch (breakables[b].type) {
            case Breakable::Crate: return 6;
            case Breakable::Chest: return 6;
            case Breakable::SprayChest: return 40;
            case Breakable::Bomb: return 8;
        }
        return 6;
    }
    void ComputeClearance() {
        // Chamfer distance to the nearest wall cell, in world units.
        clearance.assign(flags.size(), 1e9f);
        for (size_t i = 0; i < flags.size(); ++i)
            if (flags[i] & kWall) clearance[i] = 0;
        const float a = kCell, b = kCell * 1.41421f;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float& v = clearance[Idx(x, y)];
                if (x > 0) v = std::min(v, clearance[Idx(x - 1, y)] + a);
                if (y > 0) v = std::min(v, clearance[Idx(x, y - 1)] + a);
                if (x > 0 && y > 0) v = std::min(v, clearance[Idx(x - 1, y - 1)] + b);
                if (x + 1 < w && y > 0) v = std::min(v, clearance[Idx(x + 1, y - 1)] + b);
            }
        for (int y = h - 1; y >= 0; --y)
            for (int x = w - 1; x >= 0; --x) {
                float& v = clearance[Idx(x, y)];
                if (x + 1 < w) v = std::min(v, clearance[Idx(x + 1, y)] + a);
                if (y + 1 < h) v = std::min(v, clearance[Idx(x, y + 1)] + a);
                if (x + 1 < w && y + 1 < h) v = std::min(v, clearance[Idx(x + 1, y + 1)] + b);
                if (x > 0 && y + 1 < h) v = std::min(v, clearance[Idx(x - 1, y + 1)] + b);
            }
    }
};

}  // namespace autoplay
