#pragma once
// A fan companion: keeps its place on an ellipse around the Daru (evenly spaced with the
// other fans, by sibling index) and repeats every shot of the Daru from its own hands at
// half size and at _伤害系数 of the damage. While the Daru's main attack is the baptism it
// runs a spray of its own, aimed as the Daru aims.
#include <memory>

#include "_02_Scripts/Event/Enum_Player主要攻击.h"
#include "_02_Scripts/Event/Event_Player_子弹攻击.h"
#include "_02_Scripts/Event/Event_Player_主要攻击_Change.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Script.h"
#include "engine/core/Transform.h"
#include "engine/physics/RigidBody2D.h"

class C_Player_Daru的洗礼;
class C_子弹;
class C_炸弹;
class C_攻击控制遥感;

class C_狂热粉丝 : public eng::Script {
public:
    static constexpr float kRadius = 2.5f;     // half axis across
    static constexpr float kSquash = 0.66f;    // up and down: 2.5 x 0.66
    static constexpr int kRecomputeFrames = 6;
    static constexpr float kFollow = 8;        // share of the way per second

    eng::Ref<eng::Transform> _Tsf_炸弹;
    eng::Ref<eng::Transform> _Tsf_炸弹高度;
    eng::Ref<eng::Transform> _Tsf_烤串;
    eng::Ref<eng::Transform> _Tsf_烤串高度;
    eng::Ref<eng::RigidBody2D> _Rb2D_Player;
    eng::Ref<C_Player_Daru的洗礼> _C_Player_Daru的洗礼;
    Enum_Player主要攻击 _Enum_Player主要攻击 = Enum_Player主要攻击::手雷;
    int timer = kRecomputeFrames;
    eng::Vec2 _Pos_Target{0, 0};
    eng::Ref<C_攻击控制遥感> _C_攻击控制遥感;
    float _伤害系数 = 0.5f;

    void F_设置跟随目标(eng::RigidBody2D* tsf_Player);
    void F_更新目标位置();
    // Remembers the kind; the baptism also takes the aim stick. Changing away from the
    // baptism pauses the fan's spray.
    void F_Set_Enum_Player主要攻击(Enum_Player主要攻击 kind);
    void F_Event_Player_子弹攻击(const std::shared_ptr<Event_Player_子弹攻击>& args);
    // Follows the Daru's main attack between shots too.
    void F_Event_Player_主要攻击_Change(const Event_Player_主要攻击_Change& e);
    void F_发射炸弹(C_炸弹* prefab, const eng::Vec2& dir, float 伤害);
    void F_发射炸弹巨大(C_炸弹* prefab, const eng::Vec2& dir, float 伤害);
    void F_发射烤串(C_子弹* prefab, const eng::Vec2& dir, float 伤害);
    void F_Daru的洗礼_OnUpdate();

    void Bind(eng::Fields& f) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void Throw(C_炸弹* prefab, const eng::Vec2& dir, float 伤害, float speed);
};
