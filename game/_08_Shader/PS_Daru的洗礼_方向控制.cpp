#include "_08_Shader/PS_Daru的洗礼_方向控制.h"

#include "engine/core/Fields.h"
#include "engine/core/Transform.h"

ENG_REGISTER(PS_Daru的洗礼_方向控制);

void PS_Daru的洗礼_方向控制::Bind(eng::Fields& f) {
    Script::Bind(f);
    f("_PS", _PS);
}

void PS_Daru的洗礼_方向控制::Update() {
    if (!_PS || !_PS->isPlaying()) return;
    // Particle rotations are clockwise radians: -z turns them with the object.
    _PS->startRotation = eng::FloatRange(-glm::radians(transform().eulerAngles().z));
}
