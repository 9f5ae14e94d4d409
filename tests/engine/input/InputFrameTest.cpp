#include <gtest/gtest.h>

#include <algorithm>

#include "InputTestUtil.h"
#include "engine/core/World.h"
#include "engine/input/InputScript.h"

namespace {

// The module hooks itself into the frame: phase 1 plays the script, phase 2 runs the actions.
TEST(InputFrame, WorldFramesPlayScriptsAndEvaluateActions) {
    const auto& systems = eng::World::Systems();
    ASSERT_NE(std::find(systems.begin(), systems.end(), &eng::InputSystem::Get()), systems.end());

    eng::World::Get().Reset();
    auto asset = eng::InputActionAsset::FromJson(inputtest::PlayAsset());
    asset->Enable();
    std::vector<long long> started;
    asset->FindAction("J")->started.Add(
        [&](const eng::InputAction::CallbackContext&) { started.push_back(eng::Time::frameCount()); });
    eng::InputScript script;
    std::string error;
    ASSERT_TRUE(eng::InputScript::Parse("f3 key tap j\n", &script, &error)) << error;
    eng::InputSystem::Get().PlayScript(std::move(script));
    for (int i = 0; i < 5; ++i) eng::World::Get().Frame(1.0f / 60.0f);
    EXPECT_EQ(started, std::vector<long long>{3});
    EXPECT_FALSE(asset->FindAction("J")->IsPressed());

    // A world reset drops the held state and the script.
    eng::InputDevices::Get().InjectKey(eng::Key::J, true);
    eng::World::Get().Reset();
    EXPECT_FALSE(eng::InputDevices::Get().anyKeyHeld());
    EXPECT_FALSE(eng::InputSystem::Get().player().active());
}

}  // namespace
