/*
 * Steers the body by changing its velocity, never its position. F_PlayerMove closes part of the
 * gap to the wanted velocity on each call, while FixedUpdate adds the persistent push on top.
 * Direction and facing are written to the shared state data when it has been set.
 */
#include "_02_Scripts/Player/PlayerMovement.h"

#include <cmath>

#include "_02_Scripts/Manager/Mgr_Input.h"
#include "_02_Scripts/Player/Player_StateData.h"
#include "engine/core/Fields.h"
#include "engine/core/Time.h"

ENG_REGISTER(PlayerMovement);

namespace {
constexpr float kEpsilon = 1e-5f;
constexpr float kVerticalScale = 0.66f;
constexpr float kHalvingRate = 20;  // the gap halves every 1/20 s
}  // namespace

void PlayerMovement::Bind(eng::Fields& f) {
    Script::Bind(f);
    f("_Tsf_Model锚点", _Tsf_Model锚点)("_Rb2D", _Rb2D)("_能否操作", _能否操作);
    f("_persistentVelocity", _persistentVelocity);
}

// Compares squared lengths, which saves the square root.
bool PlayerMovement::IsZero(const eng::Vec2& v) { return v.x * v.x + v.y * v.y < kEpsilon * kEpsilon; }

eng::Vec2 PlayerMovement::Normalized(const eng::Vec2& v) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    return len > kEpsilon ? v / len : eng::Vec2(0, 0);
}

void PlayerMovement::Awake() {
    if (!_Rb2D) _Rb2D = eng::Ref<eng::RigidBody2D>(GetComponent<eng::RigidBody2D>());
}

bool PlayerMovement::F_PlayerMove(float speed, bool can转向) {
    if (!_能否操作) return false;
    const float h = Mgr_Input::Horizontal();
    const float v = Mgr_Input::Vertical() * kVerticalScale;
    // The scaling comes before normalising, so it bends diagonals but does not slow vertical
    // movement: (1, 1) becomes (1, 0.66) and then about (0.83, 0.55), while (0, 1) ends as (0, 1)
    // at full speed.
    const eng::Vec2 d = Normalized({h, v});
    if (_Data) _Data->_Dir = d;
    if (_Rb2D) {
        // At 0.05 s k is 0.5, at 0.1 s 0.75, the same as two half steps. Without input the target
        // is zero, so the body brakes at this rate too.
        const float k = 1 - std::exp2(-kHalvingRate * eng::Time::deltaTime());
        const eng::Vec2 dv = k * (d * speed - _Rb2D->velocity());
        // Multiplying by the mass makes the velocity change exactly dv, however heavy the body is.
        _Rb2D->AddForce(dv * _Rb2D->mass(), eng::ForceMode2D::Impulse);
    }
    if (can转向) F_玩家转向(h);
    return h != 0 || v != 0;
}

void PlayerMovement::FixedUpdate() {
    if (IsZero(_persistentVelocity) || !_Rb2D) return;
    // Acts as an acceleration: a strength of 10 with a 0.02 s step adds 0.2 per step.
    _Rb2D->setVelocity(_Rb2D->velocity() + _persistentVelocity * eng::Time::fixedDeltaTime());
}

void PlayerMovement::F_启动持续速度(const eng::Vec2& direction, float strength) {
    _persistentVelocity = IsZero(direction) ? eng::Vec2(0, 0) : Normalized(direction) * strength;
}

void PlayerMovement::F_Add瞬时速度(const eng::Vec2& direction, float strength) {
    if (IsZero(direction) || !_Rb2D) return;
    _Rb2D->setVelocity(_Rb2D->velocity() + Normalized(direction) * strength);
}

void PlayerMovement::F_Set刚体速度(const eng::Vec2& v) {
    if (_Rb2D) _Rb2D->setVelocity(v);
}

void PlayerMovement::Face(bool right) {
    if (_Data) _Data->_朝向右边 = right;
    // Writes the whole scale, so any other size set on the anchor is lost on a turn.
    _Tsf_Model锚点->setLocalScale({right ? 1.0f : -1.0f, 1, 1});
}

void PlayerMovement::F_玩家转向(float x) {
    if (!_Tsf_Model锚点) return;
    // Before the state data is set, the sign of the anchor's x scale serves as the facing.
    const bool right = _Data ? _Data->_朝向右边 : _Tsf_Model锚点->localScale().x >= 0;
    if (x > 0 && !right) Face(true);
    else if (x < 0 && right) Face(false);
}

void PlayerMovement::F_玩家转向_强制(float x) {
    if (!_Tsf_Model锚点) return;
    Face(x > 0);
}

void PlayerMovement::F_玩家转向_自动() { F_玩家转向(Mgr_Input::Horizontal()); }

void PlayerMovement::F_玩家转向_强制_自动() { F_玩家转向_强制(Mgr_Input::Horizontal()); }
