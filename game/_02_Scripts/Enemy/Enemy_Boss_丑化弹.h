#pragma once
// The orbit bullet: circles the boss on an ellipse; once its minimum orbit time is over it
// leaves the orbit and flies straight at the player as soon as its direction of travel points
// within 玩家角度阈值 degrees of him. Unfired at 最长旋转时间 it disappears; fired, it flies
// for 发射后存活时间. It goes at once when the boss or the player is gone. Hitting does not
// stop it; its hitbox hits each target once per contact.
#include "_02_Scripts/Player/C_伤害检测.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Script.h"
#include "engine/core/Transform.h"

class Enemy_Boss_丑化弹 : public eng::Script {
public:
    // Angles within this many degrees of the threshold count as within it (rounding of the
    // arc cosine).
    static constexpr float kAngleTolerance = 1e-3f;

    float 半径 = 3;  // not read
    float X轴半径 = 3;
    float Y轴半径 = 3;
    float 角速度 = 90;  // degrees per second
    bool 顺时针 = false;
    float 最小旋转时间_最小值 = 2;
    float 最小旋转时间_最大值 = 4;
    float 最长旋转时间 = 5;
    float 玩家角度阈值 = 60;
    float 直线速度 = 5;
    float 发射后存活时间 = 5;
    eng::Ref<C_伤害检测> _C_伤害检测;

    // Starts orbiting tsf_Boss at angle 0, aiming at tsf_Player later.
    void F_Init(eng::Transform* tsf_Boss, eng::Transform* tsf_Player);
    // Places the bullet on the ellipse at 当前角度 around the boss's current position.
    void 更新旋转位置();
    // Unit direction of travel on the ellipse (negated when clockwise).
    eng::Vec2 获取切线方向2D() const;
    // Leaves the orbit and flies at the player.
    void 发射();

    // ---- state ----
    float 当前角度() const { return _当前角度; }
    bool 已发射() const { return _已发射; }
    eng::Vec2 发射方向() const { return _发射方向; }
    float 本次最小旋转时间() const { return _本次最小旋转时间; }
    void Set本次最小旋转时间(float seconds) { _本次最小旋转时间 = seconds; }

    void Bind(eng::Fields& f) override;

protected:
    void Update() override;

private:
    eng::Ref<eng::Transform> _宿主Boss;
    eng::Ref<eng::Transform> _目标玩家;
    float _当前角度 = 0;
    float _开始旋转的时间 = 0;
    float _本次最小旋转时间 = 0;
    bool _已发射 = false;
    eng::Vec2 _发射方向{0, 0};
    float _发射时刻 = 0;
};
