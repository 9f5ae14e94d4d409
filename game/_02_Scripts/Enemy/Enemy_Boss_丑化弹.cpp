/*
 * Moves one bullet through two phases told apart by _已发射: an ellipse around _宿主Boss, then a
 * straight flight along a direction fixed at launch. F_Init has to come before the first Update,
 * because an Update that lacks either reference destroys the object. While orbiting, Update
 * advances the angle, places the bullet and compares its tangent with the line to the player; 发射
 * switches the phase.
 */
#include "_02_Scripts/Enemy/Enemy_Boss_丑化弹.h"

#include <algorithm>
#include <cmath>

#include "_02_Scripts/Manager/Mgr_Audio.h"
#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

ENG_REGISTER(Enemy_Boss_丑化弹);

namespace {
eng::Vec2 XY(const eng::Vec3& v) { return {v.x, v.y}; }
eng::Vec2 Normalized(const eng::Vec2& v) {
    const float len = glm::length(v);
    return len > 0.00001f ? v / len : eng::Vec2(0, 0);
}
}  // namespace

void Enemy_Boss_丑化弹::Bind(eng::Fields& f) {
    Script::Bind(f);
    f("半径", 半径)("X轴半径", X轴半径)("Y轴半径", Y轴半径)("角速度", 角速度)("顺时针", 顺时针);
    f("最小旋转时间_最小值", 最小旋转时间_最小值)("最小旋转时间_最大值", 最小旋转时间_最大值);
    f("最长旋转时间", 最长旋转时间)("玩家角度阈值", 玩家角度阈值)("直线速度", 直线速度);
    f("发射后存活时间", 发射后存活时间);
    f("宿主Boss", _宿主Boss)("目标玩家", _目标玩家)("当前角度", _当前角度)("开始旋转的时间", _开始旋转的时间);
    f("本次最小旋转时间", _本次最小旋转时间)("已发射", _已发射)("发射方向", _发射方向)("发射时刻", _发射时刻);
    f("_C_伤害检测", _C_伤害检测);
}

// The angle is reset before the placement, so the bullet appears at once X轴半径 to the right of the
// boss. The minimum orbit time is drawn per bullet, which lets bullets created together leave at
// different moments.
void Enemy_Boss_丑化弹::F_Init(eng::Transform* tsf_Boss, eng::Transform* tsf_Player) {
    _宿主Boss = eng::Ref<eng::Transform>(tsf_Boss);
    _目标玩家 = eng::Ref<eng::Transform>(tsf_Player);
    _当前角度 = 0;
    更新旋转位置();
    _开始旋转的时间 = eng::Time::time();
    _本次最小旋转时间 = eng::Random::Range(最小旋转时间_最小值, 最小旋转时间_最大值);
    _已发射 = false;
}

void Enemy_Boss_丑化弹::更新旋转位置() {
    if (!_宿主Boss) return;
    const float a = glm::radians(_当前角度);
    const eng::Vec3 c = _宿主Boss->position();
    transform().setPosition({c.x + X轴半径 * std::cos(a), c.y + Y轴半径 * std::sin(a), 0});
}

// The derivative of the ellipse position by the angle: at angle 0 with both radii 3 it is (0, 3),
// normalized to (0, 1), so the bullet travels up, or down when clockwise.
eng::Vec2 Enemy_Boss_丑化弹::获取切线方向2D() const {
    const float a = glm::radians(_当前角度);
    const eng::Vec2 t = Normalized({-X轴半径 * std::sin(a), Y轴半径 * std::cos(a)});
    return 顺时针 ? -t : t;
}

void Enemy_Boss_丑化弹::发射() {
    if (Mgr_Audio* audio = Mgr_Audio::Instance()) audio->F_Play_SFX(Enum_音效::BOSS_子弹_SFX);
    _已发射 = true;
    _发射方向 = Normalized(XY(_目标玩家->position()) - XY(transform().position()));
    _发射时刻 = eng::Time::time();
}

void Enemy_Boss_丑化弹::Update() {
    if (!_宿主Boss || !_目标玩家) {
        eng::Destroy(object());
        return;
    }
    const float dt = eng::Time::deltaTime();
    const float now = eng::Time::time();
    if (_已发射) {
        transform().setPosition(transform().position() + eng::Vec3(_发射方向 * 直线速度 * dt, 0));
        if (now - _发射时刻 >= 发射后存活时间) eng::Destroy(object());
        return;
    }
    _当前角度 += (顺时针 ? -角速度 : 角速度) * dt;
    更新旋转位置();
    if (now - _开始旋转的时间 >= _本次最小旋转时间) {
        const eng::Vec2 t = 获取切线方向2D();
        const eng::Vec2 d = Normalized(XY(_目标玩家->position()) - XY(transform().position()));
        float angle = 0;
        const float lengths = glm::length(t) * glm::length(d);
        // The clamp matters: rounding can push the quotient just past 1, where acos gives NaN and
        // the threshold test below would fail. Example: travelling (0, 1) with the player exactly
        // to the right gives 90, above the default 60, so it keeps orbiting; at 45 it fires.
        if (lengths >= 1e-15f) angle = glm::degrees(std::acos(std::clamp(glm::dot(t, d) / lengths, -1.0f, 1.0f)));
        if (angle <= 玩家角度阈值 + kAngleTolerance) {
            发射();
            return;
        }
    }
    // Tested after the launch check, so a bullet that lines up in the very frame its time runs out
    // still flies.
    if (now - _开始旋转的时间 >= 最长旋转时间) eng::Destroy(object());
}
