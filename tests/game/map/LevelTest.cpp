// The three level scenes as a player meets them: one boundary object with its start point,
// the next-level portal to the following level, linked portal pairs, hazards, and a way from
// the start to every one of them; a camera that can frame the Daru wherever he walks, and the
// signs of the way standing where he can get to.
#include <gtest/gtest.h>

#include <deque>
#include <set>

#include "MapFixture.h"
#include "_02_Scripts/Manager/Mgr_Camera.h"
#include "_02_Scripts/Map/C_下一关传送门.h"
#include "_02_Scripts/Map/C_可破坏障碍.h"
#include "_02_Scripts/Map/C_宝箱.h"
#include "_02_Scripts/Map/C_宝箱_TF.h"
#include "_02_Scripts/Map/C_传送门.h"
#include "_02_Scripts/Map/C_尖刺机关.h"
#include "_02_Scripts/Map/C_显示同步边界.h"
#include "_02_Scripts/Map/C_炸弹障碍.h"
#include "engine/core/Scenes.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/SpriteRenderer.h"

using namespace eng;

namespace {
// A grid over the level: a cell is open when a Daru-sized circle there touches no solid
// collider other than something he can break (it carries the damage contract).
class Walkable {
public:
    // Neighbouring centres lie 0.25 apart and the circle's radius is 0.4, so even a thin wall
    // between two cells blocks at least one of them.
    static constexpr float kCell = 0.25f;
    static constexpr float kRadius = 0.4f;

    Walkable(Vec2 lo, Vec2 hi) : lo_(lo), w_(int((hi.x - lo.x) / kCell)), h_(int((hi.y - lo.y) / kCell)) {
        open_.resize(size_t(w_) * h_);
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) open_[Idx(x, y)] = Free(Centre(x, y));
    }
    static bool Free(Vec2 p) {
        for (Collider2D* c : Physics2D::OverlapCircleAll(p, kRadius, ~0)) {
            if (c->isTrigger()) continue;
            if (c->object().GetComponentInParent<IBeAttack>()) continue;  // breakable
            return false;
        }
        return true;
    }
    // Cells reachable from `from` (empty when `from` itself is blocked).
    std::set<int> Reach(Vec2 from) const {
        std::set<int> seen;
        int sx = Col(from.x), sy = Row(from.y);
        if (!In(sx, sy) || !open_[Idx(sx, sy)]) return seen;
        std::deque<std::pair<int, int>> q{{sx, sy}};
        seen.insert(Idx(sx, sy));
        while (!q.empty()) {
            auto [x, y] = q.front();
            q.pop_front();
            const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (auto& s : d) {
                int nx = x + s[0], ny = y + s[1];
                if (In(nx, ny) && open_[Idx(nx, ny)] && seen.insert(Idx(nx, ny)).second) q.push_back({nx, ny});
            }
        }
        return seen;
    }
    // The smallest box around the centres of the cells in `reach`.
    std::pair<Vec2, Vec2> Extent(const std::set<int>& reach) const {
        Vec2 lo(1e9f), hi(-1e9f);
        for (int i : reach) {
            const Vec2 c = Centre(i % w_, i / w_);
            lo = glm::min(lo, c);
            hi = glm::max(hi, c);
        }
        return {lo, hi};
    }
    // Whether `p` has an open cell within `r` that is in `reach`.
    bool Reaches(const std::set<int>& reach, Vec2 p, float r = 1.0f) const {
        for (float dy = -r; dy <= r; dy += kCell)
            for (float dx = -r; dx <= r; dx += kCell) {
                int x = Col(p.x + dx), y = Row(p.y + dy);
                if (In(x, y) && reach.count(Idx(x, y))) return true;
            }
        return false;
    }

private:
    // The half cell moves from corner to middle: cell 0 has its centre 0.125 from the lower edge.
    Vec2 Centre(int x, int y) const { return lo_ + Vec2((x + 0.5f) * kCell, (y + 0.5f) * kCell); }
    // Undoes Centre: an offset of 0.6 gives 2.4, so column 2, whose centre is at 0.625.
    int Col(float x) const { return int((x - lo_.x) / kCell); }
    int Row(float y) const { return int((y - lo_.y) / kCell); }
    bool In(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
    // Row by row, w_ cells to a row; the indexes stay unique only for cells that pass In.
    size_t Idx(int x, int y) const { return size_t(y) * w_ + x; }
    Vec2 lo_;
    int w_, h_;
    std::vector<char> open_;
};

Vec2 XY(const Component& c) {
    Vec3 p = c.transform().position();
    return {p.x, p.y};
}

// Distance from `p` to the nearest wall box.
float ToWalls(const SceneObject& walls, Vec2 p) {
    float best = 1e9f;
    for (BoxCollider2D* w : walls.GetComponentsInChildren<BoxCollider2D>()) {
        const Vec2 half = w->size() * 0.5f, d = glm::max(glm::abs(p - XY(*w)) - half, Vec2(0));
        best = std::min(best, glm::length(d));
    }
    return best;
}

// The parameter is the level number, from which the scene name is built.
class LevelTest : public MapTest, public ::testing::WithParamInterface<int> {};
}  // namespace

TEST_P(LevelTest, IsARealLevelToCrossFromItsStartPoint) {
    const int level = GetParam();
    const std::string name = "Level" + std::to_string(level);
    ASSERT_TRUE(Scenes::LoadNow(name));
    Frames(3);

    auto tagged = Scenes::FindAllWithTag("C_显示同步边界");
    ASSERT_EQ(tagged.size(), 1u) << "one boundary object";
    auto* bounds = tagged[0]->GetComponent<C_显示同步边界>();
    ASSERT_NE(bounds, nullptr);
    ASSERT_TRUE(bounds->_Tsf_玩家初始位置);
    const Vec2 start = bounds->F_Get_玩家初始位置();
    const Vec2 lo(bounds->_Tsf_左->position().x, bounds->_Tsf_下->position().y);
    const Vec2 hi(bounds->_Tsf_右->position().x, bounds->_Tsf_上->position().y);
    ASSERT_LT(lo.x, hi.x);
    ASSERT_LT(lo.y, hi.y);

    // Nothing solid stands inside a wall.
    SceneObject* walls = Scenes::Find("Walls");
    ASSERT_NE(walls, nullptr);
    for (BoxCollider2D* w : walls->GetComponentsInChildren<BoxCollider2D>()) {
        for (Collider2D* c : Physics2D::OverlapBoxAll(XY(*w), w->size() - Vec2(0.1f, 0.1f), 0, ~0)) {
            if (c->isTrigger() || c->object().parent() == walls) continue;
            ADD_FAILURE() << c->object().name() << " stands in " << w->object().name();
        }
    }

    Walkable grid(lo, hi);
    const std::set<int> reach = grid.Reach(start);
    ASSERT_FALSE(reach.empty()) << "the start point is free";
    EXPECT_GE(ToWalls(*walls, start), 3.0f) << "the start point has room around it, away from the level's edge";

    // The camera follows the Daru inside the limits it makes of the level's edges. They leave room
    // to centre him anywhere he can walk, right up to the walls, for any framing offset from 2 units
    // below to 3.5 above him (the display's bars and sticks decide where the middle of the play
    // area is).
    {
        auto [feetLo, feetHi] = grid.Extent(reach);
        feetLo.y -= 0.25f;  // cells are the Daru's collider, a quarter unit above his feet
        feetHi.y -= 0.25f;
        Mgr_Camera* camera = Mgr_Camera::Instance();
        ASSERT_NE(camera, nullptr);
        const Vec3 offset = camera->_镜头偏移;
        for (float up : {-2.0f, 3.5f}) {
            SCOPED_TRACE(testing::Message() << "framing offset " << up);
            camera->F_设置镜头偏移({offset.x, up, offset.z});
            camera->F_刷新边界();
            EXPECT_LE(camera->_CameraMinX, feetLo.x);
            EXPECT_GE(camera->_CameraMaxX, feetHi.x);
            EXPECT_LE(camera->_CameraMinY, feetLo.y);
            EXPECT_GE(camera->_CameraMaxY, feetHi.y);
        }
        camera->F_设置镜头偏移(offset);
        camera->F_刷新边界();
    }

    auto exits = Scenes::FindObjectsOfType<C_下一关传送门>();
    if (level < 3) {
        ASSERT_EQ(exits.size(), 1u);
        EXPECT_EQ(exits[0]->_下一关ID, level + 1);
        EXPECT_EQ(exits[0]->object().tag(), "下一关传送门");
        EXPECT_TRUE(grid.Reaches(reach, XY(*exits[0]))) << "the next-level portal can be walked to";
    } else {
        EXPECT_TRUE(exits.empty()) << "the last level has no way on";
    }

    auto portals = Scenes::FindObjectsOfType<C_传送门>();
    EXPECT_GE(portals.size(), 2u);
    EXPECT_EQ(portals.size() % 2, 0u);
    int reached = 0;
    for (C_传送门* p : portals) {
        ASSERT_TRUE(p->_目标传送门) << p->name();
        EXPECT_EQ(p->_目标传送门->_目标传送门.get(), p) << p->name() << ": partners point at each other";
        EXPECT_TRUE(Walkable::Free(XY(*p))) << p->name() << ": its spot is free";
        reached += grid.Reaches(reach, XY(*p));
    }
    EXPECT_GE(reached, 1) << "at least one portal on the way";

    auto spikes = Scenes::FindObjectsOfType<C_尖刺机关>();
    auto bombs = Scenes::FindObjectsOfType<C_炸弹障碍>();
    EXPECT_GE(spikes.size(), 3u);
    EXPECT_GE(bombs.size(), 3u);
    for (C_尖刺机关* s : spikes) EXPECT_TRUE(grid.Reaches(reach, XY(*s), 1.5f)) << s->name() << " can be met";
    for (C_炸弹障碍* b : bombs) EXPECT_TRUE(grid.Reaches(reach, XY(*b), 1.5f)) << b->name() << " can be met";

    auto chests = Scenes::FindObjectsOfType<C_宝箱>();  // the spray-only ones too
    auto breakables = Scenes::FindObjectsOfType<C_可破坏障碍>();
    EXPECT_GE(chests.size(), 3u);
    EXPECT_GE(breakables.size(), 3u);
    for (C_宝箱* c : chests) EXPECT_TRUE(grid.Reaches(reach, XY(*c), 1.5f)) << c->name() << " can be opened";
    // The spray pushes the Daru back while it fires: around a spray-only chest there is nothing that
    // hurts him (nor a bomb for a stray spray to set off).
    for (C_宝箱* c : chests) {
        if (!dynamic_cast<C_宝箱_TF*>(c)) continue;
        for (C_尖刺机关* s : spikes) EXPECT_GE(glm::distance(XY(*c), XY(*s)), 3.0f) << c->name() << " by " << s->name();
        for (C_炸弹障碍* b : bombs) EXPECT_GE(glm::distance(XY(*c), XY(*b)), 3.0f) << c->name() << " by " << b->name();
    }
    for (C_可破坏障碍* b : breakables) EXPECT_TRUE(grid.Reaches(reach, XY(*b), 1.5f)) << b->name() << " can be met";

    // The way is shown: the exit's pad lies on the next-level portal, and the arrows painted on the
    // ground (to the exit, to the manholes) lie where the Daru can walk.
    int arrows = 0;
    for (SpriteRenderer* r : Scenes::FindObjectsOfType<SpriteRenderer>()) {
        const std::string& n = r->object().name();
        if (n.rfind("箭头_", 0) != 0) continue;
        ++arrows;
        EXPECT_TRUE(grid.Reaches(reach, XY(*r), 0.5f)) << n << " lies on walkable ground";
    }
    EXPECT_GE(arrows, 8);
    if (level < 3) {
        SceneObject* pad = Scenes::Find("出口");
        ASSERT_NE(pad, nullptr);
        EXPECT_LT(glm::distance(XY(pad->transform()), XY(*exits[0])), 0.5f) << "the pad marks the exit";
    }
}

// Adding a level takes a new number here and a change to the level < 3 test above, which decides
// where the exits end.
INSTANTIATE_TEST_SUITE_P(Levels, LevelTest, ::testing::Values(1, 2, 3));
