/*
 * Takes hits from camp 1: while life is above 0 a hit subtracts its damage and shakes the model,
 * otherwise it marks the obstacle broken and destroys the object. Shakes start from the local
 * position stored in Awake, and the static shake routine works on whatever model and tween handle
 * its caller passes.
 */
#include "_02_Scripts/Map/C_可破坏障碍.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenTargets.h"

ENG_REGISTER(C_可破坏障碍);

namespace {
constexpr float kShakeSeconds = 0.5f;
constexpr float kShakeStrength = 0.2f;
constexpr int kShakeVibrato = 10;
constexpr float kShakeRandomness = 90;
}  // namespace

void C_可破坏障碍::Bind(eng::Fields& f) {
    Script::Bind(f);
    f("_Tsf_Model", _Tsf_Model)("_血量", _血量)("_StartPos_Model", _StartPos_Model)("_已经被波坏", _m已经被波坏);
}

void C_可破坏障碍::Awake() {
    if (!_Tsf_Model) eng::Log::Error("_Tsf_Model 为空:" + name());
    else _StartPos_Model = _Tsf_Model->localPosition();
}

// The tween writes to the model, so it must not run on after the obstacle is gone.
void C_可破坏障碍::OnDestroy() { _Tween_震动.Kill(); }

void C_可破坏障碍::_阵营(int) { eng::Log::Error("?"); }

bool C_可破坏障碍::BeAttack(const AttackInfo& attackInfo) {
    if (attackInfo.atk_阵营 != 1 || _m已经被波坏) return false;
    // Life is tested before the subtraction: with 100 life and 50 damage, two hits bring it to 0
    // and the third breaks the obstacle.
    if (_血量 > 0) {
        _血量 -= attackInfo.atk_伤害;
        F_受击();
    } else {
        // From here on further hits are refused, even if the object still exists for a moment.
        _m已经被波坏 = true;
        eng::Destroy(object());
    }
    return true;
}

void C_可破坏障碍::F_受击() { F_震动(object(), _Tsf_Model.get(), _StartPos_Model, _Tween_震动); }

void C_可破坏障碍::F_震动(eng::SceneObject& owner, eng::Transform* model, const eng::Vec3& start,
                          eng::Tween& handle) {
    if (!model) {
        eng::Log::Error("_Tsf_Model 为空:" + owner.name());
        return;
    }
    // Stopping the running shake before the reset keeps rapid hits from adding up or shifting the
    // model away from its start.
    handle.Kill();
    eng::Log::Info("震动");
    model->setLocalPosition(start);
    eng::Transform& m = *model;
    // The completion callback copies the start position but holds the model by reference, so the
    // owner has to kill the handle before the model goes away.
    handle = eng::TweenShakePosition(m, kShakeSeconds, kShakeStrength, kShakeVibrato, kShakeRandomness, false, true,
                                     true)
                 .OnComplete([&m, start] { m.setLocalPosition(start); });
}
