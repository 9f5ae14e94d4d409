#pragma once
// Shared by the input tests: event lines through the device layer, the input part of a
// frame, and a fixture that starts from no devices and time zero.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/input/InputDevices.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputSystem.h"

namespace input_support {

// Applies script command lines ("key down j", "pad stick left 0 1") through the device layer.
inline void Apply(const std::vector<std::string>& lines) {
    for (const auto& line : lines) {
        eng::InputEvent e;
        std::string error;
        ASSERT_TRUE(eng::InputEvent::Parse(line, &e, &error)) << line << ": " << error;
        eng::InputDevices::Get().Apply(e);
    }
}

// Phases 1 and 2 of one frame of `dt` real seconds, without the world.
inline void Frame(float dt = 1.0f / 60.0f) {
    eng::Time::BeginFrame(dt);
    eng::InputSystem::Get().PlatformEvents();
    eng::InputSystem::Evaluate();
}

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::InputSystem::Get().Reset();
        eng::Time::Reset();
        eng::Time::setTimeScale(1);
    }
    void TearDown() override { eng::InputSystem::Get().Reset(); }
};

}  // namespace input_support
