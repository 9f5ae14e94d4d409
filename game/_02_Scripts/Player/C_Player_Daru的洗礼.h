#pragma once
// The Daru's baptism: a spray in the aiming direction. While spraying it plays its particles
// and its looping sound and, every _生成间隔 seconds, shoots a volley of invisible straight
// projectiles carrying baptism hitboxes: one from _1, and one each from _2 and _3 while they
// are switched on. The spray aims along its own right axis.
#include "_02_Scripts/Player/C_子弹.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Script.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"

class C_Player_Daru的洗礼 : public eng::Script {
public:
    eng::Ref<eng::ParticleSystem> _PS;
    bool _isSpraying = false;
    eng::Ref<eng::SceneObject> _1;
    eng::Ref<eng::SceneObject> _2;
    eng::Ref<eng::SceneObject> _3;
    eng::Ref<eng::AudioSource> _AS_Daru的洗礼音效;
    eng::Ref<C_子弹> _C_Daru的洗礼伤害判定_Prefab;
    float _伤害 = 10;
    float _生成间隔 = 0.1f;
    float _飞行速度 = 30;
    float _持续时间 = 0.8f;
    float _生成间隔Timer = 0.1f;

    void F_启动();
    void F_暂停();
    void F_停止();
    void F_强制停止();
    // Aims the spray: its right axis becomes (dir.x, dir.y, 0). A zero direction keeps the aim.
    void F_SetDir(const eng::Vec2& dir);
    // Switches the emitter points _2 and _3 on or off.
    void F_开启23(bool is开启);
    // One projectile from `tsf`, along the spray's right axis.
    void F_生成_Daru的洗礼伤害判定(const eng::Transform& tsf);

    void Bind(eng::Fields& f) override;

protected:
    void Awake() override;
    void Update() override;

private:
    // The spray's own source follows the sound manager's effect volume.
    void F_同步音量();
    float _音量 = 1;  // the source's own volume, before the effect volume
};
