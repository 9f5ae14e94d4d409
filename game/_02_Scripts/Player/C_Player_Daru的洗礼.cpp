/*
 * Turns one flag, _isSpraying, into sound, particles and timed projectiles. F_启动 sets it and the
 * pause and stop methods clear it, while Update reads it to follow the effect volume and to fire
 * volleys. F_SetDir rotates the whole object, and every shot takes its direction from that
 * rotation.
 */
#include "_02_Scripts/Player/C_Player_Daru的洗礼.h"

#include <cmath>

#include "_02_Scripts/Manager/Mgr_Audio.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

ENG_REGISTER(C_Player_Daru的洗礼);

void C_Player_Daru的洗礼::Bind(eng::Fields& f) {
    Script::Bind(f);
    f("_PS", _PS)("_1", _1)("_2", _2)("_3", _3)("_AS_Daru的洗礼音效", _AS_Daru的洗礼音效);
    f("_C_Daru的洗礼伤害判定_Prefab", _C_Daru的洗礼伤害判定_Prefab);
    f("_伤害", _伤害)("_生成间隔", _生成间隔)("_飞行速度", _飞行速度)("_持续时间", _持续时间);
    f("_生成间隔Timer", _生成间隔Timer);
}

void C_Player_Daru的洗礼::Awake() {
    // Has to be read before F_同步音量 first overwrites the source's volume. Scaling from this stored
    // value keeps repeated syncs from compounding: 0.8 with an effect volume of 0.5 stays at 0.4.
    if (_AS_Daru的洗礼音效) _音量 = _AS_Daru的洗礼音效->volume();
    // F_停止 would return at once here because _isSpraying is still false.
    F_强制停止();
    F_开启23(false);
}

void C_Player_Daru的洗礼::F_同步音量() {
    if (!_AS_Daru的洗礼音效) return;
    Mgr_Audio* audio = Mgr_Audio::Instance();
    if (!audio || !audio->_AudioS_SFX) return;
    _AS_Daru的洗礼音效->setVolume(_音量 * audio->_AudioS_SFX->volume());
}

void C_Player_Daru的洗礼::F_启动() {
    if (_isSpraying) return;
    if (_AS_Daru的洗礼音效) {
        F_同步音量();
        _AS_Daru的洗礼音效->Play();
    }
    if (_PS) _PS->Play(true);
    _isSpraying = true;
}

void C_Player_Daru的洗礼::F_暂停() {
    if (!_isSpraying) return;
    if (_AS_Daru的洗礼音效) _AS_Daru的洗礼音效->Pause();
    // Particles already in the air live out their time, whereas F_强制停止 clears them.
    if (_PS) _PS->Stop(true, eng::StopBehavior::StopEmitting);
    _isSpraying = false;
}

void C_Player_Daru的洗礼::F_停止() {
    if (!_isSpraying) return;
    F_强制停止();
}

void C_Player_Daru的洗礼::F_强制停止() {
    if (_AS_Daru的洗礼音效) _AS_Daru的洗礼音效->Stop();
    if (_PS) _PS->Stop(true, eng::StopBehavior::StopEmittingAndClear);
    _isSpraying = false;
}

void C_Player_Daru的洗礼::F_SetDir(const eng::Vec2& dir) {
    if (dir.x == 0 && dir.y == 0) return;
    transform().setRotation(eng::QuatFromZ(glm::degrees(std::atan2(dir.y, dir.x))));
}

void C_Player_Daru的洗礼::F_开启23(bool is开启) {
    if (_2) _2->SetActive(is开启);
    if (_3) _3->SetActive(is开启);
}

void C_Player_Daru的洗礼::Update() {
    if (_isSpraying) F_同步音量();
    // Runs down even while not spraying, so switching the spray off and on quickly cannot raise
    // the rate of fire.
    if (_生成间隔Timer > 0) {
        _生成间隔Timer -= eng::Time::deltaTime();
        return;
    }
    if (!_isSpraying) return;
    _生成间隔Timer = _生成间隔;
    if (_1) F_生成_Daru的洗礼伤害判定(_1->transform());
    if (_2 && _2->activeSelf()) F_生成_Daru的洗礼伤害判定(_2->transform());
    if (_3 && _3->activeSelf()) F_生成_Daru的洗礼伤害判定(_3->transform());
}

void C_Player_Daru的洗礼::F_生成_Daru的洗礼伤害判定(const eng::Transform& tsf) {
    if (!_C_Daru的洗礼伤害判定_Prefab) return;
    C_子弹& shot = eng::Instantiate(*_C_Daru的洗礼伤害判定_Prefab, tsf.position(), eng::Quat(1, 0, 0, 0));
    if (shot._C_伤害检测) shot._C_伤害检测->_伤害 = _伤害;
    eng::Vec3 right = transform().right();
    shot.F_发射({right.x, right.y}, _飞行速度, 0);
    // With the default values, 30 units per second for 0.8 s, a shot reaches about 24 units.
    eng::Destroy(shot.object(), _持续时间);
}
