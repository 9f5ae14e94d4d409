#pragma once
// Base of the boss's minions (camp 2): a life shown on the minion's own bar, lost every
// second so that every minion dies by itself after a while, hits, and a death that plays its
// animation with the colliders hidden and removes the minion 0.77 s later. The boss sets a
// minion up with F_Init right after creating it.
#include <string_view>

#include "_02_Scripts/Player/IBeAttack.h"
#include "_02_Scripts/UI/UIItem_资源条.h"
#include "engine/async/Routine.h"
#include "engine/core/Ref.h"
#include "engine/core/Script.h"
#include "engine/core/Transform.h"
#include "engine/skeleton/SkeletonAnimation.h"

class Enemy_小怪 : public eng::Script, public IBeAttack {
public:
    static constexpr float kDeathSeconds = 0.77f;

    eng::Ref<UIItem_资源条> _资源条;
    eng::Ref<eng::SkeletonAnimation> _SkelAni;
    eng::Ref<eng::SceneObject> _GO_碰撞;

    eng::SceneObject& _GO() const override { return object(); }
    int _阵营() const override { return 2; }
    void _阵营(int value) override;
    // Alive: loses atk_伤害 and accepts (also the killing hit). Dead: refused.
    bool BeAttack(const AttackInfo& attackInfo) override;

    // Life and life lost per second; the base ignores 伤害.
    virtual void F_Init(float 生命, float 生命衰减, float 伤害);
    // Begins dying: sound, dead, death step function, colliders hidden.
    virtual void F_死亡();
    eng::Routine Cor_死亡();

    float _Curr血量() const { return _mCurr血量; }
    // Ignored once dead; shows the value on the bar; at 0 or less the minion dies.
    void _Curr血量(float value);
    bool _已经死亡() const { return _m已经死亡; }
    float _Max血量() const { return _mMax血量; }
    float _每秒扣血() const { return _m每秒扣血; }

    // Plays on _SkelAni unless that animation is already current on the track.
    void F_播放动画(int trackIndex, std::string_view aniName, bool loop);
    // The stored player, else the game-flow manager's (made when none exists), stored.
    eng::Transform* _Tsf_Player();
    // One second of life loss (a repeating call by name).
    void F_每秒扣血();

    void Bind(eng::Fields& f) override;

protected:
    void Start() override;

    eng::Ref<eng::Transform> _mTsf_Player;

private:
    bool _m已经死亡 = false;
    float _mMax血量 = 25;
    float _m每秒扣血 = 4;
    float _mCurr血量 = 999;
};
