#pragma once
// The Daru: the component on the root of the template "Player". Owns the state data and the
// state machine with its three states, routes the six action keys to the current state
// while the Daru may act, runs the machine and the energy regeneration each frame, and is
// the player's side of the damage contract (camp 1) with a short hit protection. Item grants,
// the three shots and the delayed calls that end timed abilities are its operations too.
#include <memory>

#include "KRM/Scripts/FSM/KRM_FSM.h"
#include "_02_Scripts/Player/Enum_道具.h"
#include "_02_Scripts/Player/IBeAttack.h"
#include "_02_Scripts/Player/Player_StateData.h"
#include "_02_Scripts/Player/Player_StateName_Type.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Script.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/RigidBody2D.h"

class C_Player_Daru的洗礼;
class C_子弹;
class C_炸弹;
class C_狂热粉丝;
class C_猪咪炒饭;
class C_王之护盾;
class C_驻唱麦克风;
class C_驻唱麦克风_影流之主;
class Player_StateBase;
class PlayerModel;
class PlayerMovement;

class PlayerController : public eng::Script, public IBeAttack {
public:
    using FSM = KRM::KRM_FSM<Player_StateName_Type, Player_StateBase>;

    PlayerController();
    ~PlayerController() override;

    // ---- damage contract ----
    eng::SceneObject& _GO() const override { return object(); }
    int _阵营() const override { return 1; }
    void _阵营(int) override {}
    // Refused while the Daru cannot act or within the hit protection; an accepted call
    // starts the protection before the state data's rule (so a shield refusal starts it too).
    bool BeAttack(const AttackInfo& attackInfo) override;

    // ---- state ----
    bool _需要重新生成PlayerStateData = true;
    // The state data; a new record when _需要重新生成PlayerStateData is set or none exists.
    Player_StateData& _Data();
    const std::shared_ptr<Player_StateData>& _DataPtr();
    // The state machine, built with its three states on first request.
    FSM& _FSM();

    eng::Vec2 _BeAttack_Pos{0, 0};
    float _BeAttack_击退力度 = 0;
    bool _静止玩家 = false;
    Player_StateName_Type 当前状态_仅显示 = Player_StateName_Type::站立和移动;

    // ---- template ----
    eng::Ref<eng::RigidBody2D> _Rb2D;
    eng::Ref<PlayerModel> _PlayerModel;
    eng::Ref<eng::Collider2D> _Co2D;
    eng::Ref<eng::Transform> _Tsf_Model锚点;
    eng::Ref<eng::Transform> _Tsf_炸弹;
    eng::Ref<eng::Transform> _Tsf_炸弹高度;
    eng::Ref<eng::Transform> _Tsf_烤串;
    eng::Ref<eng::Transform> _Tsf_烤串高度;
    // Parent of the fan companions; leaves the Daru before the first frame and stays in the
    // world (kept across scene loads, gone with the Daru).
    eng::Ref<eng::Transform> _Tsf_狂热粉丝;
    eng::Ref<C_炸弹> _C_炸弹_Prefab;
    eng::Ref<C_炸弹> _C_炸弹巨大_Prefab;
    eng::Ref<C_子弹> _C_烤串_Prefab;
    eng::Ref<C_猪咪炒饭> _C_猪咪炒饭_Prefab;
    eng::Ref<C_王之护盾> _C_王之护盾_Prefab;
    eng::Ref<C_狂热粉丝> _C_狂热粉丝_Prefab;
    eng::Ref<C_驻唱麦克风> _C_驻唱麦克风_Prefab;
    float _受击保护时间 = 0.25f;
    float _受击保护timer = 0;
    eng::Ref<C_Player_Daru的洗礼> _C_Player_Daru的洗礼;
    eng::Ref<PlayerMovement> _PlayerMovement;
    eng::Ref<C_驻唱麦克风_影流之主> _C_驻唱麦克风_影流之主;
    bool _已经注册交互 = false;

    // The current pet, if any.
    C_猪咪炒饭* _上一个猪咪炒饭() const;
    void _上一个猪咪炒饭(C_猪咪炒饭* pet);

    // Play allowed, not paused, not dead, not frozen.
    bool _能否操作();

    void ChangeState(Player_StateName_Type state);
    void F_重置状态();
    void F_切换地图_重置状态();
    void F_注册交互事件();
    void F_注销交互事件();

    void F_Key_Down_J();
    void F_Key_Up_J();
    void F_Key_Down_K();
    void F_Key_Up_K();
    void F_Key_Down_L();
    void F_Key_Up_L();
    void F_Key_Down_Q();
    void F_Key_Up_Q();
    void F_Key_Down_F();
    void F_Key_Up_F();
    void F_Key_Down_R();
    void F_Key_Up_R();

    eng::Vec3 F_Get锚点大小() const;
    void F_Set锚点大小(const eng::Vec3& size);

    // ---- items and shots ----
    void F_获得道具(Enum_道具 item);
    void F_获得猪咪炒饭();
    void F_获得王之护盾();
    void F_获得狂热粉丝();
    void F_获得驻唱麦克风();
    // Delayed calls by name.
    void F_恢复攻击();
    void F_失去王之护盾();
    void F_失去驻唱麦克风();
    void F_发射炸弹(const eng::Vec2& dir);
    void F_发射炸弹巨大(const eng::Vec2& dir);
    void F_发射烤串(const eng::Vec2& dir);

    void Bind(eng::Fields& f) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void F_OnStateChange(Player_StateName_Type from, Player_StateName_Type to);
    template <void (Player_StateBase::*Hook)()> void RouteKey();

    std::shared_ptr<Player_StateData> _mStateData;
    std::unique_ptr<FSM> _mFSM;
    eng::Ref<C_猪咪炒饭> _m上一个猪咪炒饭;
};
