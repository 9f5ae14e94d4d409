// The engine's pair search against Box2D's own on the same crowded worlds: every pair Box2D's
// search gives whose layers meet, in Box2D's order, and nothing else.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <array>
#include <cstdint>
#include <random>
#include <tuple>
#include <vector>

#include "engine/physics/PairSearch.h"

namespace {

using Pair = std::tuple<uintptr_t, int32, uintptr_t, int32>;  // fixture, child, fixture, child

uint16 Category(void* proxy) { return static_cast<b2FixtureProxy*>(proxy)->fixture->GetFilterData().categoryBits; }

Pair PairOf(void* a, void* b) {
    auto* pa = static_cast<b2FixtureProxy*>(a);
    auto* pb = static_cast<b2FixtureProxy*>(b);
    return {pa->fixture->GetUserData().pointer, pa->childIndex, pb->fixture->GetUserData().pointer, pb->childIndex};
}

// Records the pairs handed to it, keeping those whose layers meet when `matrix` is given.
struct Recorder final : eng::pair_search::Sink {
    const uint32_t* matrix = nullptr;
    std::vector<Pair> pairs;
    void AddPair(void* a, void* b) override {
        const uint16 la = Category(a), lb = Category(b);
        if (matrix && !(la < 32 && lb < 32 && ((matrix[la] >> lb) & 1u))) return;
        pairs.push_back(PairOf(a, b));
    }
};

b2BroadPhase& BroadPhase(b2World& w) { return const_cast<b2ContactManager&>(w.GetContactManager()).m_broadPhase; }

// A crowd of bodies of every type on a few layers, most piled on one spot, some of two shapes
// (a polygon's chain has several children), one category beyond the layers; built the same way
// from the same seed, two worlds have the same trees.
struct Crowd {
    b2World world{b2Vec2(0, 0)};
    std::vector<b2Body*> bodies;
    explicit Crowd(uint32_t seed) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> near(-1.5f, 1.5f), far(-20, 20), size(0.1f, 0.6f);
        std::uniform_int_distribution<int> layer(0, 5), type(0, 2), pick(0, 9);
        uintptr_t id = 1;
        for (int i = 0; i < 600; ++i) {
            b2BodyDef d;
            d.type = static_cast<b2BodyType>(type(rng));
            const bool piled = pick(rng) < 7;
            d.position = piled ? b2Vec2(near(rng), near(rng)) : b2Vec2(far(rng), far(rng));
            b2Body* body = world.CreateBody(&d);
            bodies.push_back(body);
            const int shapes = pick(rng) < 2 ? 2 : 1;
            for (int s = 0; s < shapes; ++s) {
                b2FixtureDef fd;
                fd.isSensor = pick(rng) < 5;
                fd.filter.categoryBits = static_cast<uint16>(i == 17 ? 40 : layer(rng));
                fd.userData.pointer = id++;
                b2CircleShape circle;
                b2PolygonShape box;
                b2ChainShape chain;
                if (s == 1 && i % 3 == 0) {
                    const b2Vec2 pts[] = {{0, 0}, {0.5f, 0.2f}, {1, 0}, {1.5f, 0.3f}};
                    chain.CreateChain(pts, 4, pts[0], pts[3]);
                    fd.shape = &chain;
                } else if (s == 1) {
                    box.SetAsBox(size(rng), size(rng));
                    fd.shape = &box;
                } else {
                    circle.m_radius = size(rng);
                    fd.shape = &circle;
                }
                body->CreateFixture(&fd);
            }
        }
        // Gone before the search: Box2D leaves holes in its move buffer for them.
        for (int i = 0; i < 600; i += 37) {
            world.DestroyBody(bodies[static_cast<size_t>(i)]);
            bodies[static_cast<size_t>(i)] = nullptr;
        }
    }
    // Moves some bodies, as a step or code would, so that their proxies are searched again.
    void Move(uint32_t seed) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> step(-0.8f, 0.8f);
        std::uniform_int_distribution<int> pick(0, 3);
        for (b2Body* b : bodies)
            if (b && pick(rng) == 0) b->SetTransform(b->GetPosition() + b2Vec2(step(rng), step(rng)), 0);
    }
};

}  // namespace

TEST(PairSearch, GivesBox2DsPairsWhoseLayersMeetInBox2DsOrder) {
    // Layer 1 meets only 4 (a crowd that never meets itself), 2 meets nothing, the rest meet
    // each other and themselves.
    uint32_t matrix[32] = {};
    auto meet = [&](int a, int b) {
        matrix[a] |= 1u << b;
        matrix[b] |= 1u << a;
    };
    for (int a : {0, 3, 4, 5})
        for (int b : {0, 3, 4, 5}) meet(a, b);
    meet(1, 4);
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        Crowd box2d(seed), ours(seed);
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            Recorder expected, got;
            expected.matrix = matrix;
            BroadPhase(box2d.world).UpdatePairs(&expected);
            eng::pair_search::UpdatePairs(BroadPhase(ours.world), got, matrix);
            ASSERT_FALSE(expected.pairs.empty());
            EXPECT_EQ(got.pairs, expected.pairs);
            box2d.Move(seed * 10 + static_cast<uint32_t>(round));
            ours.Move(seed * 10 + static_cast<uint32_t>(round));
        }
    }
}
