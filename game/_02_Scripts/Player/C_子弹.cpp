/*
 * Sets all of a projectile's motion once at launch, with no per-frame step. Awake subscribes F_命中
 * to the hitbox's hit callback, and F_发射 later writes velocity, facing and hit direction.
 */
#include "_02_Scripts/Player/C_子弹.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"

ENG_REGISTER(C_子弹);

namespace {
// World rotation whose right axis is (dir.x, dir.y, 0); a zero direction keeps the rotation.
void SetRight(eng::Transform& t, const eng::Vec2& dir) {
    if (dir.x == 0 && dir.y == 0) return;
    // For example, dir (0, 1) gives atan2 = 90 degrees, so the right axis points up.
    t.setRotation(eng::QuatFromZ(glm::degrees(std::atan2(dir.y, dir.x))));
}
}  // namespace

void C_子弹::Bind(eng::Fields& f) {
    Script::Bind(f);
    f("_Tsf_Model", _Tsf_Model)("_Tsf_影子和碰撞", _Tsf_影子和碰撞)("_Rb2D", _Rb2D)("_C_伤害检测", _C_伤害检测);
    f("_初始大小", _初始大小);
}

void C_子弹::Awake() {
    // The timer starts here, not at launch, so a projectile that is never launched goes too.
    eng::Destroy(object(), kLifeSeconds);
    if (_Rb2D) _Rb2D->setGravityScale(0);
    if (_C_伤害检测) _C_伤害检测->_攻击命中回调 += KRM::KRM_Delegate<float>(this, KRM_METHOD(&C_子弹::F_命中));
}

void C_子弹::F_命中(float) { eng::Destroy(object()); }

void C_子弹::F_发射(const eng::Vec2& dir, float speed, float 初始高度) {
    // dir is not normalized: a dir of length 0.5 halves the speed.
    if (_Rb2D) _Rb2D->setVelocity(dir * speed);
    if (_Tsf_Model) {
        _Tsf_Model->setLocalPosition({0, 初始高度, 0});
        SetRight(*_Tsf_Model, dir);
    }
    if (_Tsf_影子和碰撞) SetRight(*_Tsf_影子和碰撞, dir);
    if (_C_伤害检测) _C_伤害检测->_攻击位置是弹道方向 = dir;
}

void C_子弹::F_发射(float 伤害, const eng::Vec2& dir, float speed, float 初始高度) {
    if (_C_伤害检测) _C_伤害检测->_伤害 = 伤害;
    F_发射(dir, speed, 初始高度);
}

void C_子弹::F_SetSize(const eng::Vec3& size) {
    _初始大小 = size.x;
    if (_Tsf_Model) _Tsf_Model->setLocalScale(size);
    if (_Tsf_影子和碰撞) _Tsf_影子和碰撞->setLocalScale(size);
}
