/*
 * Drives the player object: it owns the state data and the state machine, routes keys to the
 * current state, grants items and fires shots. Awake builds the data and the machine, shares the
 * data with the movement component and resets everything; from then on one test, _能否操作, gates the
 * state update, the keys and incoming hits alike. Items either change the state data or spawn
 * timed helpers, whose objects go by a delayed Destroy while flags, animations and the main attack
 * are put back by a named Invoke. A shot spawns its own projectile first and then raises an event
 * from which the fans repeat it.
 */
#include "_02_Scripts/Player/PlayerController.h"

#include "KRM/Scripts/Tools/KRM_Delegate.h"
#include "_02_Scripts/Event/Event_Player_子弹攻击.h"
#include "_02_Scripts/Manager/Mgr_Audio.h"
#include "_02_Scripts/Manager/Mgr_Game.h"
#include "_02_Scripts/Manager/Mgr_Input.h"
#include "_02_Scripts/Player/C_Player_Daru的洗礼.h"
#include "_02_Scripts/Player/C_子弹.h"
#include "_02_Scripts/Player/C_炸弹.h"
#include "_02_Scripts/Player/C_狂热粉丝.h"
#include "_02_Scripts/Player/C_猪咪炒饭.h"
#include "_02_Scripts/Player/C_王之护盾.h"
#include "_02_Scripts/Player/C_驻唱麦克风.h"
#include "_02_Scripts/Player/C_驻唱麦克风_影流之主.h"
#include "_02_Scripts/Player/PlayerModel.h"
#include "_02_Scripts/Player/PlayerMovement.h"
#include "_02_Scripts/Player/PlayerState/Player_State_僵直.h"
#include "_02_Scripts/Player/PlayerState/Player_State_死亡.h"
#include "_02_Scripts/Player/PlayerState/Player_State_站立和移动.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Scenes.h"
#include "engine/core/Time.h"

ENG_REGISTER(PlayerController);

namespace {
// Speed sets how long a grenade flies: by C_炸弹::F_飞行时间, ln(speed / 0.6) / drag, equal drag gives
// about 3.51 / drag at 20 and 3.73 / drag at 25.
constexpr float kGrenadeSpeed = 20;
constexpr float kGiantGrenadeSpeed = 25;
constexpr float kSkewerSpeed = 30;

// Silent when there is no audio manager, so items and shots work without one.
void PlayUISFX(Enum_音效 id) {
    if (Mgr_Audio* audio = Mgr_Audio::Instance()) audio->F_Play_UISFX(id);
}
}  // namespace

PlayerController::PlayerController() = default;
PlayerController::~PlayerController() = default;

void PlayerController::Bind(eng::Fields& f) {
    Script::Bind(f);
    f("_BeAttack_Pos", _BeAttack_Pos)("_BeAttack_击退力度", _BeAttack_击退力度)("_静止玩家", _静止玩家);
    f("当前状态_仅显示", 当前状态_仅显示);
    f("_Rb2D", _Rb2D)("_PlayerModel", _PlayerModel)("_Co2D", _Co2D)("_Tsf_Model锚点", _Tsf_Model锚点);
    f("_Tsf_炸弹", _Tsf_炸弹)("_Tsf_炸弹高度", _Tsf_炸弹高度)("_Tsf_烤串", _Tsf_烤串)("_Tsf_烤串高度", _Tsf_烤串高度);
    f("_Tsf_狂热粉丝", _Tsf_狂热粉丝);
    f("_C_炸弹_Prefab", _C_炸弹_Prefab)("_C_炸弹巨大_Prefab", _C_炸弹巨大_Prefab)("_C_烤串_Prefab", _C_烤串_Prefab);
    f("_C_猪咪炒饭_Prefab", _C_猪咪炒饭_Prefab)("_C_王之护盾_Prefab", _C_王之护盾_Prefab);
    f("_C_狂热粉丝_Prefab", _C_狂热粉丝_Prefab)("_C_驻唱麦克风_Prefab", _C_驻唱麦克风_Prefab);
    f("_受击保护时间", _受击保护时间)("_受击保护timer", _受击保护timer);
    f("_C_Player_Daru的洗礼", _C_Player_Daru的洗礼)("_PlayerMovement", _PlayerMovement);
    f("_C_驻唱麦克风_影流之主", _C_驻唱麦克风_影流之主);
    // Invoke and CancelInvoke below name their targets by these strings, so a renamed method has
    // to change here and at those calls together.
    f.method("F_恢复攻击", &PlayerController::F_恢复攻击)
        .method("F_失去王之护盾", &PlayerController::F_失去王之护盾)
        .method("F_失去驻唱麦克风", &PlayerController::F_失去驻唱麦克风)
        .method("F_重置状态", &PlayerController::F_重置状态);
}

// ---- state data and machine ------------------------------------------------

const std::shared_ptr<Player_StateData>& PlayerController::_DataPtr() {
    // Built on first use, and again when the flag is set; clearing the flag makes later calls
    // return the same object.
    if (_需要重新生成PlayerStateData || !_mStateData) {
        _mStateData = std::make_shared<Player_StateData>(this);
        _需要重新生成PlayerStateData = false;
    }
    return _mStateData;
}

Player_StateData& PlayerController::_Data() { return *_DataPtr(); }

PlayerController::FSM& PlayerController::_FSM() {
    // Built on first use with its states already added, so a caller can change state straight
    // away.
    if (!_mFSM) {
        _mFSM = std::make_unique<FSM>();
        // The three states share one data object, the one _DataPtr returns at this moment.
        const std::shared_ptr<Player_StateData>& data = _DataPtr();
        _mFSM->AddState(Player_StateName_Type::站立和移动, std::make_shared<Player_State_站立和移动>()->Init(data));
        _mFSM->AddState(Player_StateName_Type::僵直, std::make_shared<Player_State_僵直>()->Init(data));
        _mFSM->AddState(Player_StateName_Type::死亡, std::make_shared<Player_State_死亡>()->Init(data));
    }
    return *_mFSM;
}

void PlayerController::ChangeState(Player_StateName_Type state) { _FSM().ChangeState(state); }

void PlayerController::F_OnStateChange(Player_StateName_Type, Player_StateName_Type to) { 当前状态_仅显示 = to; }

C_猪咪炒饭* PlayerController::_上一个猪咪炒饭() const { return _m上一个猪咪炒饭.get(); }

void PlayerController::_上一个猪咪炒饭(C_猪咪炒饭* pet) { _m上一个猪咪炒饭 = eng::Ref<C_猪咪炒饭>(pet); }

// Being paused, dead or held by _静止玩家 closes this gate, which also stops the protection timer and
// F_Update_气力回转, as both run behind it in Update.
bool PlayerController::_能否操作() {
    return Mgr_Game::_CanPlay() && !Mgr_Game::_暂停游戏() && !_Data()._Is死亡 && !_静止玩家;
}

// ---- life cycle ------------------------------------------------------------

void PlayerController::Awake() {
    _Data().F_OnAwake();
    _PlayerMovement->F_设置PlayerStateData(_DataPtr());
    F_注册交互事件();
    // Subscribed before the first ChangeState, so that 当前状态_仅显示 can follow the machine from the
    // beginning.
    _FSM().OnStateChange += KRM::FSMDelegate<Player_StateName_Type>(this, KRM_METHOD(&PlayerController::F_OnStateChange));
    ChangeState(Player_StateName_Type::站立和移动);
    F_重置状态();
}

void PlayerController::Start() {
    // The fans' parent stays where it is in the world and lives as long as the Daru.
    if (_Tsf_狂热粉丝) eng::Scenes::KeepAcrossLoads(_Tsf_狂热粉丝->object());
    // Copied once. Awake has already run F_重置状态, so the data has been through F_初始化属性 by now.
    _C_Player_Daru的洗礼->_伤害 = _Data()._Daru的洗礼伤害;
    _C_Player_Daru的洗礼->_生成间隔 = _Data()._Daru的洗礼伤害生成间隔;
}

void PlayerController::Update() {
    if (_能否操作()) {
        // Runs one step past zero and then rests: 0.01 left and a frame of 0.02 s give -0.01,
        // which is not counted down further.
        if (_受击保护timer >= 0) _受击保护timer -= eng::Time::deltaTime();
        _FSM().OnUpdate();
        _Data().F_Update_气力回转();
    } else if (_Data()._Is死亡 && _FSM().currStateName != Player_StateName_Type::死亡) {
        // Death closes the gate above, so the switch is made here, even while the game is paused.
        // The name test keeps the state from being entered again every frame. The machine gets no
        // OnUpdate from here while _Is死亡 is set.
        ChangeState(Player_StateName_Type::死亡);
    }
}

void PlayerController::OnDestroy() {
    F_注销交互事件();
    // Start kept this parent across scene loads, so it does not go with a scene and has to be
    // destroyed here, together with the fans under it.
    if (_Tsf_狂热粉丝) eng::Destroy(_Tsf_狂热粉丝->object());
}

void PlayerController::F_重置状态() {
    Player_StateData& d = _Data();
    d._Is死亡 = false;
    _静止玩家 = false;
    _C_Player_Daru的洗礼->F_强制停止();
    _PlayerMovement->F_禁用持续速度();
    d.F_初始化属性();
    // Comes after F_初始化属性, so that listeners are told the fresh values.
    d.F_触发所有事件();
    // Below zero means no protection: BeAttack takes the next hit and Update leaves the timer
    // alone.
    _受击保护timer = -1;
    ChangeState(Player_StateName_Type::站立和移动);
}

// Lighter than F_重置状态: it only stops the body and returns to the standing and moving state, so
// life, energy, items and running timers carry over to the next map.
void PlayerController::F_切换地图_重置状态() {
    _Rb2D->setVelocity({0, 0});
    ChangeState(Player_StateName_Type::站立和移动);
}

bool PlayerController::BeAttack(const AttackInfo& attackInfo) {
    if (!_能否操作()) return false;
    if (_受击保护timer > 0) return false;
    // The window opens before the data judges the hit, so it runs whatever BeAttack returns below.
    // With a protection time of 0.5, a second hit 0.2 s later finds 0.3 left and is refused; a
    // timer of exactly 0 lets a hit through.
    _受击保护timer = _受击保护时间;
    return _Data().BeAttack(attackInfo);
}

eng::Vec3 PlayerController::F_Get锚点大小() const { return _Tsf_Model锚点->localScale(); }

// The shield picture is a child of this anchor, so it scales along with the model.
void PlayerController::F_Set锚点大小(const eng::Vec3& size) { _Tsf_Model锚点->setLocalScale(size); }

// ---- keys ------------------------------------------------------------------

void PlayerController::F_注册交互事件() {
    if (_已经注册交互) return;
    Mgr_Input* input = Mgr_Input::Instance();
    if (!input) return;
    // Set only once the input manager is found, so a call made without one can be repeated later,
    // while a second successful call cannot subscribe the keys twice.
    _已经注册交互 = true;
    using D = Mgr_Input::KeyHandler;
    input->_Key_Down_J += D(this, KRM_METHOD(&PlayerController::F_Key_Down_J));
    input->_Key_Up_J += D(this, KRM_METHOD(&PlayerController::F_Key_Up_J));
    input->_Key_Down_K += D(this, KRM_METHOD(&PlayerController::F_Key_Down_K));
    input->_Key_Up_K += D(this, KRM_METHOD(&PlayerController::F_Key_Up_K));
    input->_Key_Down_L += D(this, KRM_METHOD(&PlayerController::F_Key_Down_L));
    input->_Key_Up_L += D(this, KRM_METHOD(&PlayerController::F_Key_Up_L));
    input->_Key_Down_F += D(this, KRM_METHOD(&PlayerController::F_Key_Down_F));
    input->_Key_Up_F += D(this, KRM_METHOD(&PlayerController::F_Key_Up_F));
    input->_Key_Down_R += D(this, KRM_METHOD(&PlayerController::F_Key_Down_R));
    input->_Key_Up_R += D(this, KRM_METHOD(&PlayerController::F_Key_Up_R));
    input->_Key_Down_Q += D(this, KRM_METHOD(&PlayerController::F_Key_Down_Q));
    input->_Key_Up_Q += D(this, KRM_METHOD(&PlayerController::F_Key_Up_Q));
}

void PlayerController::F_注销交互事件() {
    if (!_已经注册交互) return;
    // Cleared even when the manager is already gone, as there is then nothing left to unsubscribe
    // from.
    _已经注册交互 = false;
    Mgr_Input* input = Mgr_Input::Instance();
    if (!input) return;
    using D = Mgr_Input::KeyHandler;
    // Each delegate is rebuilt from the same object and method to match the one added. A key added
    // in F_注册交互事件 needs its line here too, or the manager would keep a handler to a destroyed
    // object.
    input->_Key_Down_J -= D(this, KRM_METHOD(&PlayerController::F_Key_Down_J));
    input->_Key_Up_J -= D(this, KRM_METHOD(&PlayerController::F_Key_Up_J));
    input->_Key_Down_K -= D(this, KRM_METHOD(&PlayerController::F_Key_Down_K));
    input->_Key_Up_K -= D(this, KRM_METHOD(&PlayerController::F_Key_Up_K));
    input->_Key_Down_L -= D(this, KRM_METHOD(&PlayerController::F_Key_Down_L));
    input->_Key_Up_L -= D(this, KRM_METHOD(&PlayerController::F_Key_Up_L));
    input->_Key_Down_F -= D(this, KRM_METHOD(&PlayerController::F_Key_Down_F));
    input->_Key_Up_F -= D(this, KRM_METHOD(&PlayerController::F_Key_Up_F));
    input->_Key_Down_R -= D(this, KRM_METHOD(&PlayerController::F_Key_Down_R));
    input->_Key_Up_R -= D(this, KRM_METHOD(&PlayerController::F_Key_Up_R));
    input->_Key_Down_Q -= D(this, KRM_METHOD(&PlayerController::F_Key_Down_Q));
    input->_Key_Up_Q -= D(this, KRM_METHOD(&PlayerController::F_Key_Up_Q));
}

// The hook is a template argument, so the gate and the test for a current state are written once
// for all keys. The gate applies to releases as well as presses.
template <void (Player_StateBase::*Hook)()>
void PlayerController::RouteKey() {
    if (!_能否操作()) return;
    if (const std::shared_ptr<Player_StateBase>& s = _FSM().currState) ((*s).*Hook)();
}

// One named method per key, because subscribing and unsubscribing must both refer to the same
// method.
void PlayerController::F_Key_Down_J() { RouteKey<&Player_StateBase::F_Key_Down_J>(); }
void PlayerController::F_Key_Up_J() { RouteKey<&Player_StateBase::F_Key_Up_J>(); }
void PlayerController::F_Key_Down_K() { RouteKey<&Player_StateBase::F_Key_Down_K>(); }
void PlayerController::F_Key_Up_K() { RouteKey<&Player_StateBase::F_Key_Up_K>(); }
void PlayerController::F_Key_Down_L() { RouteKey<&Player_StateBase::F_Key_Down_L>(); }
void PlayerController::F_Key_Up_L() { RouteKey<&Player_StateBase::F_Key_Up_L>(); }
void PlayerController::F_Key_Down_Q() { RouteKey<&Player_StateBase::F_Key_Down_Q>(); }
void PlayerController::F_Key_Up_Q() { RouteKey<&Player_StateBase::F_Key_Up_Q>(); }
void PlayerController::F_Key_Down_F() { RouteKey<&Player_StateBase::F_Key_Down_F>(); }
void PlayerController::F_Key_Up_F() { RouteKey<&Player_StateBase::F_Key_Up_F>(); }
void PlayerController::F_Key_Down_R() { RouteKey<&Player_StateBase::F_Key_Down_R>(); }
void PlayerController::F_Key_Up_R() { RouteKey<&Player_StateBase::F_Key_Up_R>(); }

// ---- items -----------------------------------------------------------------

void PlayerController::F_获得道具(Enum_道具 item) {
    eng::Log::Error("获得道具:" + eng::EnumName(item));
    Player_StateData& d = _Data();
    Enum_音效 sound = Enum_音效::拾取道具_SFX;
    switch (item) {
        // Life and energy items pass the sum to the setter: at life 50, 应援_中 asks for 90.
        case Enum_道具::应援_小: d._Curr生命(d._Curr生命() + 20); sound = Enum_音效::拾取曝光美化_SFX; break;
        case Enum_道具::应援_中: d._Curr生命(d._Curr生命() + 40); sound = Enum_音效::拾取曝光美化_SFX; break;
        case Enum_道具::应援_大: d._Curr生命(d._Curr生命() + 80); sound = Enum_音效::拾取曝光美化_SFX; break;
        case Enum_道具::科技_小: d._Curr气力(d._Curr气力() + 10); sound = Enum_音效::拾取曝光美化_SFX; break;
        case Enum_道具::科技_中: d._Curr气力(d._Curr气力() + 20); sound = Enum_音效::拾取曝光美化_SFX; break;
        case Enum_道具::科技_大: d._Curr气力(d._Curr气力() + 30); sound = Enum_音效::拾取曝光美化_SFX; break;
        case Enum_道具::发射烤串:
            // The count is replaced, not added to: a second pick-up with 5 shots left gives 40,
            // not 45. It is set before the kind, so whatever the kind's setter sets off finds the
            // new count.
            d._m有效射击次数 = 40;
            d._Enum_Player主要攻击(Enum_Player主要攻击::发射烤串);
            break;
        case Enum_道具::猪咪炒饭: F_获得猪咪炒饭(); break;
        case Enum_道具::巨大手雷:
            d._m有效射击次数 = 10;
            d._Enum_Player主要攻击(Enum_Player主要攻击::手雷巨大);
            break;
        case Enum_道具::王之护盾: F_获得王之护盾(); break;
        case Enum_道具::狂热粉丝: F_获得狂热粉丝(); break;
        case Enum_道具::驻唱麦克风: F_获得驻唱麦克风(); break;
        case Enum_道具::王之传承:
            d._拥有王之传承 = true;
            // With _2 and _3 on, each volley of the spray has three projectiles instead of one.
            _C_Player_Daru的洗礼->F_开启23(true);
            break;
        // NULL_ and values without a case leave here, before the sound.
        default: return;
    }
    PlayUISFX(sound);
}

void PlayerController::F_获得猪咪炒饭() {
    Player_StateData& d = _Data();
    // One pet at a time: without this a second pick-up would leave two hitboxes hurting the same
    // targets.
    if (C_猪咪炒饭* old = _上一个猪咪炒饭()) eng::Destroy(old->object());
    d._Enum_Player主要攻击(Enum_Player主要攻击::猪咪炒饭);
    const float dur = d._猪咪炒饭持续时间;
    // Restarts the time instead of letting the first call end it early: with a duration of 10,
    // pick-ups at 0 and 6 return to grenades at 16, not at 10.
    CancelInvoke("F_恢复攻击");
    Invoke("F_恢复攻击", dur);
    C_猪咪炒饭& pet = eng::Instantiate(*_C_猪咪炒饭_Prefab, &transform());
    _上一个猪咪炒饭(&pet);
    pet._伤害间隔 = d._猪咪炒饭伤害间隔;
    if (pet._C_伤害检测) pet._C_伤害检测->_伤害 = d._猪咪炒饭伤害;
    eng::Destroy(pet.object(), dur);
}

void PlayerController::F_获得王之护盾() {
    Player_StateData& d = _Data();
    const float dur = d._王之护盾持续时间;
    d._拥有王之护盾 = true;
    CancelInvoke("F_失去王之护盾");
    Invoke("F_失去王之护盾", dur);
    // The picture and the flag end separately after the same time, the picture by Destroy and the
    // flag by F_失去王之护盾.
    C_王之护盾& shield = eng::Instantiate(*_C_王之护盾_Prefab, _Tsf_Model锚点.get());
    eng::Destroy(shield.object(), dur);
}

void PlayerController::F_获得狂热粉丝() {
    Player_StateData& d = _Data();
    const float dur = d._狂热粉丝持续时间;
    // Fans add up: each pick-up makes one more with its own lifetime. They need the common parent
    // because they space themselves by sibling index.
    C_狂热粉丝& fan =
        eng::Instantiate(*_C_狂热粉丝_Prefab, transform().position(), eng::Quat(1, 0, 0, 0), _Tsf_狂热粉丝.get());
    fan._伤害系数 = d._狂热粉丝伤害系数;
    fan.F_设置跟随目标(_Rb2D.get());
    // The fan otherwise learns the kind from events, so one that joins between two changes has to
    // be told the current kind.
    fan.F_Set_Enum_Player主要攻击(d._Enum_Player主要攻击());
    // A fan that joins during the baptism sprays with the current settings at once.
    if (d._Enum_Player主要攻击() == Enum_Player主要攻击::王的洗礼 && fan._C_Player_Daru的洗礼) {
        // Only the damage is scaled: a factor of 0.5 on a damage of 10 gives 5, while the interval
        // stays that of the Daru.
        fan._C_Player_Daru的洗礼->_伤害 = fan._伤害系数 * d._Daru的洗礼伤害;
        fan._C_Player_Daru的洗礼->_生成间隔 = d._Daru的洗礼伤害生成间隔;
    }
    eng::Destroy(fan.object(), dur);
}

void PlayerController::F_获得驻唱麦克风() {
    Player_StateData& d = _Data();
    const float dur = d._驻唱麦克风持续时间;
    C_驻唱麦克风& mic = eng::Instantiate(*_C_驻唱麦克风_Prefab, &transform());
    mic.F_SetPC(this);
    // F_失去驻唱麦克风 compares against this exact walk name, so the two strings must stay the same.
    _PlayerModel->_行走动画("唱歌走路");
    _PlayerModel->_待机动画("唱歌待机");
    if (_C_驻唱麦克风_影流之主) _C_驻唱麦克风_影流之主->F_显示();
    CancelInvoke("F_失去驻唱麦克风");
    Invoke("F_失去驻唱麦克风", dur);
    eng::Destroy(mic.object(), dur);
}

void PlayerController::F_恢复攻击() {
    // The pet's time is over: back to grenades, whatever the main attack is now.
    _Data()._Enum_Player主要攻击(Enum_Player主要攻击::手雷);
}

void PlayerController::F_失去王之护盾() { _Data()._拥有王之护盾 = false; }

void PlayerController::F_失去驻唱麦克风() {
    // The names go back only if the singing walk is still set, so a walk animation chosen since
    // then is kept. The idle name is not tested itself; it follows the walk name.
    if (_PlayerModel->_行走动画() == "唱歌走路") {
        _PlayerModel->_行走动画("行走");
        _PlayerModel->_待机动画("待机");
    }
    if (_C_驻唱麦克风_影流之主) _C_驻唱麦克风_影流之主->F_隐藏();
}

// ---- shots -----------------------------------------------------------------

void PlayerController::F_发射炸弹(const eng::Vec2& dir) {
    PlayUISFX(Enum_音效::daru_普攻_SFX);
    // Read once, so the grenade and the event carry the same damage. The fans apply their own
    // factor to the event's value.
    const float damage = _Data()._炸弹伤害;
    C_炸弹& g = eng::Instantiate(*_C_炸弹_Prefab, _Tsf_炸弹->position(), eng::Quat(1, 0, 0, 0));
    if (g._C_伤害检测) g._C_伤害检测->_伤害 = damage;
    // The grenade starts at the ground point _Tsf_炸弹; the height goes in separately, as it raises
    // only the picture and not the body.
    g.F_发射(dir, kGrenadeSpeed, _Tsf_炸弹高度->localPosition().y);
    auto shot = std::make_shared<Event_Player_子弹攻击>();
    shot->_Enum_Player主要攻击 = Enum_Player主要攻击::手雷;
    shot->_Dir = dir;
    // The event carries the prefab, not the grenade just thrown, so that each fan can make its own
    // copy.
    shot->_C_炸弹_Prefab = _C_炸弹_Prefab;
    shot->_Val = damage;
    shot->Trigger();
}

void PlayerController::F_发射炸弹巨大(const eng::Vec2& dir) {
    PlayUISFX(Enum_音效::daru_普攻_SFX);
    // The shots left in _m有效射击次数 are not changed by this method or by F_发射烤串.
    const float damage = _Data()._巨大炸弹伤害;
    C_炸弹& g = eng::Instantiate(*_C_炸弹巨大_Prefab, _Tsf_炸弹->position(), eng::Quat(1, 0, 0, 0));
    if (g._C_伤害检测) g._C_伤害检测->_伤害 = damage;
    g.F_发射(dir, kGiantGrenadeSpeed, _Tsf_炸弹高度->localPosition().y);
    auto shot = std::make_shared<Event_Player_子弹攻击>();
    shot->_Enum_Player主要攻击 = Enum_Player主要攻击::手雷巨大;
    shot->_Dir = dir;
    // The giant grenade travels in the same field as the normal one; the kind set above tells them
    // apart.
    shot->_C_炸弹_Prefab = _C_炸弹巨大_Prefab;
    shot->_Val = damage;
    shot->Trigger();
}

void PlayerController::F_发射烤串(const eng::Vec2& dir) {
    PlayUISFX(Enum_音效::daru_普攻_SFX);
    const float damage = _Data()._烤串伤害;
    C_子弹& s = eng::Instantiate(*_C_烤串_Prefab, _Tsf_烤串->position(), eng::Quat(1, 0, 0, 0));
    if (s._C_伤害检测) s._C_伤害检测->_伤害 = damage;
    s.F_发射(dir, kSkewerSpeed, _Tsf_烤串高度->localPosition().y);
    auto shot = std::make_shared<Event_Player_子弹攻击>();
    shot->_Enum_Player主要攻击 = Enum_Player主要攻击::发射烤串;
    shot->_Dir = dir;
    // A skewer is a C_子弹 and has its own prefab field; the grenade field is not set for this kind,
    // so a listener must look at the kind first.
    shot->_C_烤串_Prefab = _C_烤串_Prefab;
    shot->_Val = damage;
    shot->Trigger();
}
