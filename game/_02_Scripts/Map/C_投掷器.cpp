#include "_02_Scripts/Map/C_投掷器.h"

#include "_02_Scripts/Manager/Mgr_Audio.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"

ENG_REGISTER(C_投掷器);

void C_投掷器::Bind(eng::Fields& f) {
    Script::Bind(f);
    f("_C_炸弹Prefab", _C_炸弹Prefab)("_Tsf_目标", _Tsf_目标)("_首次延迟", _首次延迟)("_间隔", _间隔);
    f("_速度", _速度)("_初始高度", _初始高度)("_伤害", _伤害);
    f.method("F_投掷", &C_投掷器::F_投掷);
}

// The grenades' explosions play sounds: the range makes the audio manager as it loads, as the
// game's start-up sequence does before any level, rather than at the first explosion.
void C_投掷器::Awake() { Mgr_Audio::Instance(); }

void C_投掷器::Start() {
    // An interval of 0 or less starts no timer, so grenades then come only from direct calls.
    if (_间隔 > 0) InvokeRepeating("F_投掷", _首次延迟, _间隔);
}

void C_投掷器::F_投掷() {
    if (!_C_炸弹Prefab) return;
    eng::Vec3 from = transform().position();
    eng::Vec2 dir{1, 0};
    if (_Tsf_目标) {
        eng::Vec3 to = _Tsf_目标->position();
        eng::Vec2 d{to.x - from.x, to.y - from.y};
        // A target on practically the same spot gives no direction to normalise, so the default
        // right is kept.
        if (glm::length(d) > 1e-4f) dir = glm::normalize(d);
    }
    C_炸弹& g = eng::Instantiate(*_C_炸弹Prefab, from, eng::Quat(1, 0, 0, 0));
    g.F_发射(_伤害, dir, _速度, _初始高度);
}
