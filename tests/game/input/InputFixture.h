#pragma once
// Fixtures for the input layer's tests: device events from script lines, frames with or without
// the world.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/input/InputDevices.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputSystem.h"
#include "support/WorldFixture.h"

namespace input_test {

// Applies script command lines ("key down j", "pad stick left 0 1") through the device layer.
inline void Apply(const std::vector<std::string>& lines) {
    for (const auto& line : lines) {
        eng::InputEvent e;
        std::string error;
        ASSERT_TRUE(eng::InputEvent::Parse(line, &e, &error)) << line << ": " << error;
        eng::InputDevices::Get().Apply(e);
    }
}

// The input part of a frame (devices, then the actions) without the world.
inline void ActionFrame(float dt = 1.0f / 60.0f) {
    eng::Time::BeginFrame(dt);
    eng::InputSystem::Get().PlatformEvents();
    eng::InputSystem::Evaluate();
}

// No devices, no script, time zero.
class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::InputSystem::Get().Reset();
        eng::Time::Reset();
        eng::Time::setTimeScale(1);
    }
    void TearDown() override { eng::InputSystem::Get().Reset(); }
};

}  // namespace input_test
