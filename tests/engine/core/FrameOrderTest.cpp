// The frame-order table: every phase runs its systems in the documented order (docs/engine.md).
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "engine/core/World.h"

using ::testing::ElementsAreArray;
using namespace eng;

// Compares, phase by phase, the systems that World::SystemsIn returns with a hand-written row,
// matching both names and order. No frame is run, so this pins the lists themselves and not what
// the systems do in them. One system may stand in several phases, as render does in three of the
// rows, and a change to the order has to be made in the table as well.
TEST(FrameOrderTest, EachPhaseRunsItsSystemsInTheDocumentedOrder) {
    struct Row {
        FramePhase phase;
        const char* name;
        std::vector<std::string> systems;
    };
    const Row table[] = {
        {FramePhase::PlatformEvents, "1 platform events", {"render", "input", "ui"}},
        {FramePhase::UpdateInput, "2 input actions", {"input"}},
        {FramePhase::PrePhysics, "4 before the physics step", {"physics"}},
        {FramePhase::StepPhysics, "4 the physics step", {"physics"}},
        {FramePhase::PostPhysics, "4 after the physics step", {"physics"}},
        {FramePhase::AfterFixedStep, "4 fixed-step waits", {"scheduler"}},
        {FramePhase::Schedule, "6 routines, tasks, named calls", {"scheduler"}},
        {FramePhase::Animate, "7 animate", {"skeleton", "render", "audio"}},
        {FramePhase::UpdateTweens, "8 tweens", {"tween"}},
        {FramePhase::Render, "11 render", {"render", "ui"}},
    };
    // A phase added to the enum ahead of Count stops the build here until the table grows too.
    static_assert(std::size(table) == static_cast<size_t>(FramePhase::Count), "a row for every phase");
    for (const Row& row : table) {
        std::vector<std::string> names;
        for (EngineSystem* s : World::SystemsIn(row.phase)) names.emplace_back(s->systemName());
        EXPECT_THAT(names, ElementsAreArray(row.systems)) << row.name;
    }
}
