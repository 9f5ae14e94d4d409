/*
 * Adds a chase and a contact hitbox to the base minion. FixedUpdate asks the hitbox to deal its
 * damage, then sets the body's velocity toward the player, so the course is corrected on each
 * chase step.
 */
#include "_02_Scripts/Enemy/Enemy_近战.h"

#include "_02_Scripts/Manager/Mgr_Audio.h"
#include "engine/core/Fields.h"

ENG_REGISTER(Enemy_近战);

void Enemy_近战::Bind(eng::Fields& f) {
    Enemy_小怪::Bind(f);
    f("_Rb2D", _Rb2D)("_Speed", _Speed)("_Tsf_Model锚点", _Tsf_Model锚点)("_C_伤害检测", _C_伤害检测);
    f("timer", timer);
}

void Enemy_近战::F_Init(float 生命, float 生命衰减, float 伤害) {
    Enemy_小怪::F_Init(生命, 生命衰减, 伤害);
    if (_C_伤害检测) _C_伤害检测->_伤害 = 伤害;
}

void Enemy_近战::Start() {
    // The base Start begins the life drain; without this call the minion would not die by itself.
    Enemy_小怪::Start();
    if (_C_伤害检测) _C_伤害检测->_攻击命中回调 += KRM::KRM_Delegate<float>(this, KRM_METHOD(&Enemy_近战::F_命中));
}

void Enemy_近战::F_命中(float) {
    if (Mgr_Audio* audio = Mgr_Audio::Instance()) audio->F_Play_SFX(Enum_音效::近战小怪_攻击_SFX);
}

void Enemy_近战::FixedUpdate() {
    if (timer <= 0) {
        timer = 8;
        return;
    }
    if (_已经死亡()) return;
    eng::Transform* player = _Tsf_Player();
    if (!player || !_Rb2D) return;
    if (_C_伤害检测) _C_伤害检测->F_对范围人员造成伤害();
    const eng::Vec3 p = player->position();
    const eng::Vec2 d = eng::Vec2(p.x, p.y) - _Rb2D->position();
    const float len = glm::length(d);
    // Standing exactly on the player gives a zero direction instead of a division by zero, and the
    // minion stops.
    const eng::Vec2 u = len > 0.00001f ? d / len : eng::Vec2(0, 0);
    _Rb2D->setVelocity(u * _Speed);
    if (_Tsf_Model锚点) _Tsf_Model锚点->setLocalScale(u.x > 0 ? eng::Vec3(1, 1, 1) : eng::Vec3(-1, 1, 1));
}
