/*
 * Adds a timed shot to the base minion. Start draws the first waiting time, Update counts it down,
 * draws the next one and passes a unit direction to F_发射子弹, which creates the bullet, launches it
 * with the damage stored by F_Init and turns the model.
 */
#include "_02_Scripts/Enemy/Enemy_远程.h"

#include "KRM/Scripts/Extensions/VectorExts.h"
#include "_02_Scripts/Manager/Mgr_Audio.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

ENG_REGISTER(Enemy_远程);

void Enemy_远程::Bind(eng::Fields& f) {
    Enemy_小怪::Bind(f);
    f("_Rb2D", _Rb2D)("_Tsf_Model锚点", _Tsf_Model锚点)("_C_子弹_Prefab", _C_子弹_Prefab)("_Tsf_子弹", _Tsf_子弹);
    f("_Tsf_子弹高度", _Tsf_子弹高度)("_伤害", _伤害)("_攻击间隔", _攻击间隔)("_攻击间隔Timer", _m攻击间隔Timer);
}

void Enemy_远程::F_Init(float 生命, float 生命衰减, float 伤害) {
    Enemy_小怪::F_Init(生命, 生命衰减, 伤害);
    _伤害 = 伤害;
}

void Enemy_远程::Start() {
    Enemy_小怪::Start();
    // Replaces the field's initial value, so even the first shot waits a random time from the
    // range.
    _m攻击间隔Timer = KRM::VectorExts::GetRanVal(_攻击间隔);
}

void Enemy_远程::Update() {
    if (_已经死亡()) return;
    eng::Transform* player = _Tsf_Player();
    if (!player) return;
    // The frame that takes the timer below zero only counts; the shot follows in the next Update.
    // The countdown stands still while there is no player.
    if (_m攻击间隔Timer >= 0) {
        _m攻击间隔Timer -= eng::Time::deltaTime();
        return;
    }
    _m攻击间隔Timer = KRM::VectorExts::GetRanVal(_攻击间隔);
    const eng::Vec3 d = player->position() - transform().position();
    const eng::Vec2 d2(d.x, d.y);
    const float len = glm::length(d2);
    F_发射子弹(len > 0.00001f ? d2 / len : eng::Vec2(0, 0));
}

void Enemy_远程::F_发射子弹(const eng::Vec2& dir) {
    if (Mgr_Audio* audio = Mgr_Audio::Instance()) audio->F_Play_SFX(Enum_音效::远程小怪_攻击_SFX);
    if (_C_子弹_Prefab) {
        // Without a muzzle the bullet starts at the minion's own position.
        const eng::Vec3 muzzle = _Tsf_子弹 ? _Tsf_子弹->position() : transform().position();
        C_子弹& bullet = eng::Instantiate(*_C_子弹_Prefab, muzzle, eng::Quat(1, 0, 0, 0));
        bullet.F_发射(_伤害, dir, kBulletSpeed, _Tsf_子弹高度 ? _Tsf_子弹高度->localPosition().y : 0.0f);
    }
    if (_Tsf_Model锚点) _Tsf_Model锚点->setLocalScale(dir.x > 0 ? eng::Vec3(1, 1, 1) : eng::Vec3(-1, 1, 1));
}
