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

#include "support/InputSupport.h"

namespace input_test {

using input_support::Apply;
inline void ActionFrame(float dt = 1.0f / 60.0f) { input_support::Frame(dt); }
using DeviceTest = input_support::DeviceTest;

}  // namespace input_test
