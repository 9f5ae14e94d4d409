/*
 * Drives a companion from two events and a per-frame step. A shot event updates the remembered
 * attack kind, then throws a grenade, launches a skewer, or only loads damage and interval into
 * the fan's spray. LateUpdate starts, aims or pauses that spray and eases the fan toward
 * _Pos_Target, which is recomputed every few frames. LateUpdate does nothing until _Rb2D_Player is
 * set and the fan has a parent.
 */
#include "_02_Scripts/Player/C_狂热粉丝.h"

#include <algorithm>

#include "KRM/Scripts/Extensions/VectorExts.h"
#include "KRM/Scripts/Tools/KRM_EventManager.h"
#include "_02_Scripts/Event/Event_Player_主要攻击_Change.h"
#include "_02_Scripts/Manager/Launcher.h"
#include "_02_Scripts/Manager/Mgr_UI.h"
#include "_02_Scripts/Player/C_Player_Daru的洗礼.h"
#include "_02_Scripts/Player/C_子弹.h"
#include "_02_Scripts/Player/C_攻击控制遥感.h"
#include "_02_Scripts/Player/C_炸弹.h"
#include "_02_Scripts/Player/PlayerState/Player_State_站立和移动.h"
#include "_02_Scripts/UI/UI_InGame.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

ENG_REGISTER(C_狂热粉丝);

namespace {
constexpr float kGrenadeSpeed = 20;
constexpr float kGiantGrenadeSpeed = 25;
constexpr float kSkewerSpeed = 30;
const eng::Vec3 kHalfSize(0.5f, 0.5f, 0.5f);
}  // namespace

void C_狂热粉丝::Bind(eng::Fields& f) {
    Script::Bind(f);
    f("_Tsf_炸弹", _Tsf_炸弹)("_Tsf_炸弹高度", _Tsf_炸弹高度)("_Tsf_烤串", _Tsf_烤串)("_Tsf_烤串高度", _Tsf_烤串高度);
    f("_Rb2D_Player", _Rb2D_Player)("_C_Player_Daru的洗礼", _C_Player_Daru的洗礼);
    f("_Enum_Player主要攻击", _Enum_Player主要攻击)("timer", timer)("_Pos_Target", _Pos_Target);
    f("_C_攻击控制遥感", _C_攻击控制遥感)("_伤害系数", _伤害系数);
}

namespace {
// Adding and removing both build the handler here, so they name the same object and method.
KRM::KRM_Handler<Event_Player_子弹攻击> ShotHandler(C_狂热粉丝* fan) {
    return KRM::KRM_Handler<Event_Player_子弹攻击>(fan, KRM_METHOD(&C_狂热粉丝::F_Event_Player_子弹攻击));
}
}  // namespace

void C_狂热粉丝::OnEnable() {
    if (auto* bus = KRM::KRM_EventManager::Instance()) {
        bus->AddListener<Event_Player_子弹攻击>(ShotHandler(this));
        bus->AddListener<Event_Player_主要攻击_Change>(this, KRM_METHOD(&C_狂热粉丝::F_Event_Player_主要攻击_Change));
    }
}

void C_狂热粉丝::OnDisable() {
    if (auto* bus = KRM::KRM_EventManager::Instance()) {
        bus->RemoveListener<Event_Player_子弹攻击>(ShotHandler(this));
        bus->RemoveListener<Event_Player_主要攻击_Change>(this,
                                                         KRM_METHOD(&C_狂热粉丝::F_Event_Player_主要攻击_Change));
    }
}

void C_狂热粉丝::F_Event_Player_主要攻击_Change(const Event_Player_主要攻击_Change& e) {
    F_Set_Enum_Player主要攻击(e._当前Val);
}

void C_狂热粉丝::F_设置跟随目标(eng::RigidBody2D* tsf_Player) {
    _Rb2D_Player = eng::Ref<eng::RigidBody2D>(tsf_Player);
    // Computed at once, so the fan need not wait for the frame counter in LateUpdate.
    if (_Rb2D_Player && transform().parent()) F_更新目标位置();
}

void C_狂热粉丝::F_更新目标位置() {
    eng::Transform* parent = transform().parent();
    if (!parent || !_Rb2D_Player) return;
    const float i = static_cast<float>(transform().GetSiblingIndex());
    const float n = static_cast<float>(parent->childCount());
    // The second of two siblings gets 1 / 2 * 360 = 180 degrees and stands 2.5 units to the left;
    // a quarter turn would put it 2.5 * 0.66 = 1.65 units away vertically. The count covers all
    // children of the parent, so other objects placed there take up slots too. It is at least 1
    // because this fan is one of them.
    const eng::Vec2 o = KRM::VectorExts::Rotate(eng::Vec2(kRadius, 0), i / n * 360.0f);
    const eng::Vec2 p = _Rb2D_Player->position();
    _Pos_Target = {p.x + o.x, p.y + kSquash * o.y};
}

void C_狂热粉丝::F_Set_Enum_Player主要攻击(Enum_Player主要攻击 kind) {
    // Read before the kind is overwritten, since only leaving the baptism pauses the spray.
    const bool wasBaptism = _Enum_Player主要攻击 == Enum_Player主要攻击::王的洗礼;
    _Enum_Player主要攻击 = kind;
    if (kind == Enum_Player主要攻击::王的洗礼) {
        try {
            _C_攻击控制遥感 = Mgr_UI::Instance()->F_GetUIPanel<UI_InGame>()._C_攻击控制遥感;
        } catch (const std::exception& e) {
            // With no stick, the spray counts as not firing unless the PC interface is in use.
            _C_攻击控制遥感.reset();
            eng::Log::Error(std::string("狂热粉丝: 无法取得攻击遥感: ") + e.what());
        }
    } else if (wasBaptism && _C_Player_Daru的洗礼) {
        // The baptism is over for the Daru: the fan's spray stops with his.
        _C_Player_Daru的洗礼->F_暂停();
    }
}

void C_狂热粉丝::F_Event_Player_子弹攻击(const std::shared_ptr<Event_Player_子弹攻击>& args) {
    if (!args) return;
    // Done before the switch, so a shot of another kind also ends a running spray.
    F_Set_Enum_Player主要攻击(args->_Enum_Player主要攻击);
    switch (args->_Enum_Player主要攻击) {
        case Enum_Player主要攻击::手雷:
            F_发射炸弹(args->_C_炸弹_Prefab.get(), args->_Dir, _伤害系数 * args->_Val);
            break;
        case Enum_Player主要攻击::王的洗礼:
            if (_C_Player_Daru的洗礼) {
                // Nothing is launched here: the values only tune the spray, which
                // F_Daru的洗礼_OnUpdate starts and stops. A _Val of 20 with the default factor 0.5
                // gives 10.
                _C_Player_Daru的洗礼->_伤害 = _伤害系数 * args->_Val;
                _C_Player_Daru的洗礼->_生成间隔 = args->_Val2;
            }
            break;
        case Enum_Player主要攻击::发射烤串:
            F_发射烤串(args->_C_烤串_Prefab.get(), args->_Dir, _伤害系数 * args->_Val);
            break;
        case Enum_Player主要攻击::手雷巨大:
            F_发射炸弹巨大(args->_C_炸弹_Prefab.get(), args->_Dir, _伤害系数 * args->_Val);
            break;
        default: break;
    }
}

void C_狂热粉丝::Throw(C_炸弹* prefab, const eng::Vec2& dir, float 伤害, float speed) {
    if (!prefab || !_Tsf_炸弹) return;
    C_炸弹& g = eng::Instantiate(*prefab, _Tsf_炸弹->position(), eng::Quat(1, 0, 0, 0));
    // This also stores 0.5 as the grenade's _初始大小, so its explosion grows the children to 1.
    g.F_SetSize(kHalfSize);
    if (g._C_伤害检测) g._C_伤害检测->_伤害 = 伤害;
    // The launch height is the marker's local y, or 0 without a marker.
    g.F_发射(dir, speed, _Tsf_炸弹高度 ? _Tsf_炸弹高度->localPosition().y : 0.0f);
}

void C_狂热粉丝::F_发射炸弹(C_炸弹* prefab, const eng::Vec2& dir, float 伤害) { Throw(prefab, dir, 伤害, kGrenadeSpeed); }

void C_狂热粉丝::F_发射炸弹巨大(C_炸弹* prefab, const eng::Vec2& dir, float 伤害) {
    Throw(prefab, dir, 伤害, kGiantGrenadeSpeed);
}

void C_狂热粉丝::F_发射烤串(C_子弹* prefab, const eng::Vec2& dir, float 伤害) {
    if (!prefab || !_Tsf_烤串) return;
    C_子弹& s = eng::Instantiate(*prefab, _Tsf_烤串->position(), eng::Quat(1, 0, 0, 0));
    s.F_SetSize(kHalfSize);
    if (s._C_伤害检测) s._C_伤害检测->_伤害 = 伤害;
    s.F_发射(dir, kSkewerSpeed, _Tsf_烤串高度 ? _Tsf_烤串高度->localPosition().y : 0.0f);
}

void C_狂热粉丝::F_Daru的洗礼_OnUpdate() {
    if (_Enum_Player主要攻击 != Enum_Player主要攻击::王的洗礼 || !_C_Player_Daru的洗礼) return;
    // Aimed as the Daru aims: the pointer with the PC interface, else the attack stick.
    bool firing = false;
    eng::Vec2 dir(0, 0);
    if (Launcher::_是PCUI) {
        firing = Player_State_站立和移动::F_指针正在发射();
        // Relies on _Rb2D_Player being set, which LateUpdate checks before it calls this method.
        const eng::Vec2 p = _Rb2D_Player->position();
        dir = Player_State_站立和移动::F_指针方向(eng::Vec3(p.x, p.y, 0));
    } else if (_C_攻击控制遥感) {
        firing = _C_攻击控制遥感->_正在发射();
        dir = _C_攻击控制遥感->_发射方向();
    }
    if (!firing) {
        _C_Player_Daru的洗礼->F_暂停();
        return;
    }
    // Both calls repeat on every firing frame, so the spray follows a changing aim.
    _C_Player_Daru的洗礼->F_启动();
    _C_Player_Daru的洗礼->F_SetDir(dir);
}

void C_狂热粉丝::LateUpdate() {
    if (!_Rb2D_Player || !transform().parent()) return;
    F_Daru的洗礼_OnUpdate();
    // Counting from 6 down to 0 takes six frames, so the target is recomputed on the seventh.
    if (timer <= 0) {
        timer = kRecomputeFrames;
        F_更新目标位置();
    } else {
        --timer;
    }
    const eng::Vec3 p = transform().position();
    // At 60 frames per second t is 8 / 60, about 0.13 of the remaining way. From a frame of 0.125
    // s up, the clamp puts the fan exactly on the target instead of past it.
    const float t = std::clamp(kFollow * eng::Time::deltaTime(), 0.0f, 1.0f);
    transform().setPosition({p.x + (_Pos_Target.x - p.x) * t, p.y + (_Pos_Target.y - p.y) * t, 0});
}
