// Live objects: a template (or a scene, when the input has "objects") made live in the running
// world on the game's assets and stepped a few frames, so that its scripts, bodies, colliders,
// sprites and sounds run; then everything is torn down.
#include "FuzzSupport.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ObjectBuilder.h"
#include "engine/core/Scenes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InitWorld();
    auto j = fuzz::ParseJson(data, size);
    if (!j || !j->is_object()) return 0;
    eng::World& world = eng::World::Get();
    if (j->contains("objects")) {
        world.ActivateSceneJson("fuzz", *j, "fuzz.json");
    } else {
        std::vector<std::string> errors;
        eng::SceneObject* proto =
            eng::ObjectBuilder::BuildTemplate(*j, "fuzz.json", world.templateScene(), errors);
        if (proto) {
            eng::Instantiate(*proto);
            eng::Instantiate(*proto, eng::Vec3(1, 2, 0), eng::Quat(1, 0, 0, 0));
        }
    }
    // Enough for starts, fixed steps with contacts, routines and a scene load's first frames.
    for (int i = 0; i < 6; ++i) world.Frame(1.0f / 30.0f);
    world.Reset();
    return 0;
}
