/*
 * Runs a boss on the fixed step: a cooldown starts one of five attack coroutines, and a steering
 * chase moves the body around the player. _是否释放技能中 holds the scheduler back during an attack, and
 * _暂停追击 leaves the body's velocity to the attack. Each attack must undo its changes, at its end or
 * through F_中断技能 when the player is gone; a flag left set would stop attacks or chase for good.
 * Hits lower the life through one setter, which publishes it and triggers death; death stops the
 * coroutines, and FixedUpdate then counts down to the game over.
 */
#include "_02_Scripts/Enemy/Enemy_Boss.h"

#include <algorithm>
#include <cmath>

#include "KRM/Scripts/Extensions/VectorExts.h"
#include "_02_Scripts/Event/Event_BossHP_Change.h"
#include "_02_Scripts/Manager/Mgr_Audio.h"
#include "_02_Scripts/Manager/Mgr_Data.h"
#include "_02_Scripts/Manager/Mgr_Game.h"
#include "_02_Scripts/Player/PlayerController.h"
#include "_05_Data/SOData_数值.h"
#include "engine/core/AssetValidator.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/tween/TweenTargets.h"

ENG_REGISTER(Enemy_Boss);

namespace {

constexpr float kModelHeight = 1;       // the model's resting local height
constexpr float kShadowAlpha = 0.5f;    // the shadow's resting opacity
constexpr float kCountdownSlack = 1e-5f;
const eng::Quat kNoRotation(1, 0, 0, 0);

eng::Vec2 XY(const eng::Vec3& v) { return {v.x, v.y}; }
eng::Vec2 Normalized(const eng::Vec2& v) {
    const float len = glm::length(v);
    // A vector too short to have a direction gives zero, so callers get no movement instead of a
    // division by zero.
    return len > 0.00001f ? v / len : eng::Vec2(0, 0);
}
float AngleOf(const eng::Vec2& v) { return glm::degrees(std::atan2(v.y, v.x)); }
eng::Vec2 UnitAt(float degrees) {
    const float r = glm::radians(degrees);
    return {std::cos(r), std::sin(r)};
}
// The signed smallest angle from a to b, in degrees (-180 .. 180).
float DeltaAngle(float a, float b) {
    // fmod keeps the sign of b - a, so one correction by 360 is enough. From 170 to -170 the
    // difference is -340, which becomes 20, the short way round.
    float d = std::fmod(b - a, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}
// `from` turned toward `to` by at most maxDegrees.
eng::Vec2 TurnToward(const eng::Vec2& from, const eng::Vec2& to, float maxDegrees) {
    const float a = AngleOf(from);
    const float d = std::clamp(DeltaAngle(a, AngleOf(to)), -maxDegrees, maxDegrees);
    // The result has length 1 whatever the length of `from`; callers multiply the speed back in.
    // From 0 degrees toward 90 with a limit of 10 it points at 10 degrees.
    return UnitAt(a + d);
}

void PlaySfx(Enum_音效 id) {
    if (Mgr_Audio* audio = Mgr_Audio::Instance()) audio->F_Play_SFX(id);
}
void PlayUiSfx(Enum_音效 id) {
    if (Mgr_Audio* audio = Mgr_Audio::Instance()) audio->F_Play_UISFX(id);
}

eng::Tween TweenAlpha(eng::SpriteRenderer& r, float end, float duration) {
    // The lambdas hold the renderer by reference, so it must outlive the tween. The tween is
    // started on the renderer, which is how F_中断技能 can end it with KillAll.
    return eng::TweenOn(
        r, [&r] { return r.color.a; }, [&r](float a) { r.color.a = a; }, end, duration);
}

// The validator refuses a boss template with missing wiring: the boss checks none of it.
const bool kWiringCheck = [] {
    // The constant exists for its initializer, which registers the check during static
    // initialization, before any boss is made.
    eng::AssetValidator::AddTemplateCheck(
        [](const eng::SceneObject& root, const std::string& path, std::vector<std::string>& errors) {
            for (Enemy_Boss* b : root.GetComponentsInChildren<Enemy_Boss>(true)) {
                const std::string where = path + ": " + b->object().Path() + "/Enemy_Boss: ";
                auto need = [&](bool set, const char* field) {
                    if (!set) errors.push_back(where + field + " is not set");
                };
                need(static_cast<bool>(b->_Rb2D), "_Rb2D");
                need(static_cast<bool>(b->_Tsf_Model), "_Tsf_Model");
                need(static_cast<bool>(b->_SR_影子), "_SR_影子");
                need(static_cast<bool>(b->_GO碰撞相关), "_GO碰撞相关");
                need(static_cast<bool>(b->_C_伤害检测), "_C_伤害检测");
                need(static_cast<bool>(b->_Enemy_Boss_封杀弹), "_Enemy_Boss_封杀弹");
                need(static_cast<bool>(b->_Enemy_Boss_丑化弹_Prefab), "_Enemy_Boss_丑化弹_Prefab");
                need(static_cast<bool>(b->_Enemy_Boss_钞票_Prefab), "_Enemy_Boss_钞票_Prefab");
                need(static_cast<bool>(b->_Enemy_近战), "_Enemy_近战");
                need(static_cast<bool>(b->_Enemy_远程), "_Enemy_远程");
                need(static_cast<bool>(b->_BossModel), "_BossModel");
                need(static_cast<bool>(b->_SkelAni_召唤小怪动画), "_SkelAni_召唤小怪动画");
                // Cor_隐身召唤小怪 deactivates this object; if it were the boss's own, the boss would
                // switch itself off in the middle of its attack.
                if (b->_C_伤害检测 && &b->_C_伤害检测->object() == &b->object())
                    errors.push_back(where + "_C_伤害检测 must sit on a child object (the summon hides it)");
                if (b->_GO碰撞相关 && b->_GO碰撞相关.get() == &b->object())
                    errors.push_back(where + "_GO碰撞相关 must be a child object (the summon hides it)");
            }
        });
    return true;
}();

}  // namespace

void Enemy_Boss::Bind(eng::Fields& f) {
    Script::Bind(f);
    f("_Rb2D", _Rb2D)("_Tsf_Model", _Tsf_Model)("_SR_Model", _SR_Model)("_SR_影子", _SR_影子);
    f("_GO碰撞相关", _GO碰撞相关)("_C_伤害检测", _C_伤害检测)("_Enemy_Boss_封杀弹", _Enemy_Boss_封杀弹);
    f("_Enemy_Boss_丑化弹_Prefab", _Enemy_Boss_丑化弹_Prefab)("_Enemy_Boss_钞票_Prefab", _Enemy_Boss_钞票_Prefab);
    f("_Enemy_近战", _Enemy_近战)("_Enemy_远程", _Enemy_远程)("_BossModel", _BossModel);
    f("_Max血量", _Max血量)("_跟随距离", _跟随距离)("_加速度", _加速度)("_移动速度", _移动速度);
    f("_更新追击点间隔帧", _更新追击点间隔帧)("_攻速", _攻速)("_攻速最短限制", _攻速最短限制);
    f("_攻速强化时间", _攻速强化时间)("_攻速强化幅度", _攻速强化幅度)("_碰撞伤害", _碰撞伤害);
    f("_冲刺伤害", _冲刺伤害)("_封杀弹伤害", _封杀弹伤害)("_丑化弹数量", _丑化弹数量)("_丑化弹伤害", _丑化弹伤害);
    f("_丑化弹蓝量伤害", _丑化弹蓝量伤害)("_钞票落地弹伤害", _钞票落地弹伤害)("_召唤小怪数量", _召唤小怪数量);
    f("_近战小怪生命", _近战小怪生命)("_近战小怪生命衰减", _近战小怪生命衰减)("_近战小怪伤害", _近战小怪伤害);
    f("_远程小怪生命", _远程小怪生命)("_远程小怪生命衰减", _远程小怪生命衰减)("_远程小怪伤害", _远程小怪伤害);
    f("_远程小怪攻击间隔", _远程小怪攻击间隔);
    f("_mCurr血量", _mCurr血量)("_已经死亡", _m已经死亡)("_攻击冷却Timer", _攻击冷却Timer)("_Tsf_Player", _Tsf_Player);
    f("_更新追击点间隔帧Timer", _更新追击点间隔帧Timer)("_Pos_目标点", _Pos_目标点);
    f("_是否释放技能中", _是否释放技能中)("_暂停追击", _暂停追击);
    f("_死亡等待游戏结束Timer", _死亡等待游戏结束Timer)("_已经显示死亡界面", _已经显示死亡界面);
    f("_开始固定出招", _开始固定出招)("_固定出招ID", _固定出招ID)("_SkelAni_召唤小怪动画", _SkelAni_召唤小怪动画);
}

// ---- start --------------------------------------------------------------------

void Enemy_Boss::F_复制数值(const SOData_数值& d) {
    _Max血量 = d._Boss血量;
    _跟随距离 = d._跟随距离;
    _加速度 = d._加速度;
    _移动速度 = d._Boss移动速度;
    _更新追击点间隔帧 = d._更新追击点间隔帧;
    _攻速 = d._攻速;
    _攻速最短限制 = d._攻速最短限制;
    _攻速强化时间 = d._攻速强化时间;
    _攻速强化幅度 = d._攻速强化幅度;
    _碰撞伤害 = d._碰撞伤害;
    _冲刺伤害 = d._冲刺伤害;
    _封杀弹伤害 = d._封杀弹伤害;
    _丑化弹数量 = d._丑化弹数量;
    _丑化弹伤害 = d._丑化弹伤害;
    _丑化弹蓝量伤害 = d._丑化弹蓝量伤害;
    _钞票落地弹伤害 = d._钞票落地弹伤害;
    _召唤小怪数量 = d._召唤小怪数量;
    _近战小怪生命 = d._近战小怪生命;
    _近战小怪生命衰减 = d._近战小怪生命衰减;
    _近战小怪伤害 = d._近战小怪伤害;
    _远程小怪生命 = d._远程小怪生命;
    _远程小怪生命衰减 = d._远程小怪生命衰减;
    _远程小怪伤害 = d._远程小怪伤害;
    _远程小怪攻击间隔 = d._远程小怪攻击间隔;
}

void Enemy_Boss::Start() {
    // Must come first: the contact damage, chase counter, starting life and first cooldown below
    // are taken from the fields this overwrites. Without a data object the template's own values
    // stay.
    if (Mgr_Data* data = Mgr_Data::Instance(); data && data->_SOData_数值) F_复制数值(*data->_SOData_数值);
    if (_C_伤害检测) _C_伤害检测->_伤害 = _碰撞伤害;
    // May find no player yet; the scheduler and F_寻找追击点 look again later.
    if (Mgr_Game* game = Mgr_Game::Instance())
        if (PlayerController* pc = game->F_GetPlayer()) _Tsf_Player = eng::Ref<eng::Transform>(pc->transform());
    _更新追击点间隔帧Timer = _更新追击点间隔帧;
    if (_Enemy_Boss_封杀弹) _Enemy_Boss_封杀弹->object().SetActive(false);
    // Goes through the setter so that the life bar gets its first value.
    _Curr血量(_Max血量);
    F_重置攻击冷却();
    _BossModel->F_播放动画(0, "待机", true);
    // The animation event starts the volley, not Cor_撒币, so the notes leave in time with the
    // throw. The death check is needed because F_死亡 stops only routines already running, and a
    // late event could start a new one.
    _BossModel->_Event_撒钱 += KRM::KRM_Delegate<>(
        [this] {
            if (!_m已经死亡) StartRoutine(Cor_撒币_生成障碍物());
        },
        "Cor_撒币_生成障碍物", this);
}

// ---- life and hits ------------------------------------------------------------

void Enemy_Boss::_Curr血量(float value) {
    _mCurr血量 = value;
    // Published before the death check, so the bar gets the final value too. The life is not
    // clamped: 50 life and a hit of 100 publish -50.
    Event_BossHP_Change::Trigger(value, 0, _Max血量);
    if (value <= 0 && !_m已经死亡) F_死亡();
}

void Enemy_Boss::F_死亡() {
    PlaySfx(Enum_音效::BOSS_死亡_SFX);
    _m已经死亡 = true;
    if (_Rb2D) {
        // A kinematic body is no longer pushed by forces but still moves with its velocity, hence
        // the zero below.
        _Rb2D->setBodyType(eng::RigidbodyType2D::Kinematic);
        _Rb2D->setVelocity({0, 0});
    }
    if (_BossModel) _BossModel->F_播放动画(0, "死亡", false, true);
    // Stopped attacks never reach their own cleanup. The attack flags may stay set, which does no
    // harm since FixedUpdate skips the scheduler and chase once the boss is dead, but whatever
    // still deals damage has to be switched off here by hand.
    StopAllRoutines();
    // A dead boss hurts no one: its body hitbox goes, and so does a laser still shown.
    if (_C_伤害检测)
        for (eng::Collider2D* c : _C_伤害检测->GetComponents<eng::Collider2D>()) c->setEnabled(false);
    if (_Enemy_Boss_封杀弹) _Enemy_Boss_封杀弹->object().SetActive(false);
}

void Enemy_Boss::_阵营(int) { eng::Log::Error("Boss阵营不可修复"); }

bool Enemy_Boss::BeAttack(const AttackInfo& attackInfo) {
    // False tells the caller that the hit did not count; a dead boss loses no more life and plays
    // no hit sound.
    if (_m已经死亡) return false;
    _Curr血量(_mCurr血量 - attackInfo.atk_伤害);
    PlaySfx(Enum_音效::BOSS_受伤_SFX);
    // Track 1 leaves the attack or death animation on track 0 running, and the final false
    // restarts the reaction for each hit in a quick series.
    if (_BossModel) _BossModel->F_播放动画(1, "受击", false, false);
    return true;
}

// ---- scheduler and chase ------------------------------------------------------

float Enemy_Boss::F_计算攻击冷却() const {
    int k = 0;
    const double t = Mgr_Game::_GameTime();
    // Without a ramp time, or with a clock that is not finite, k stays 0 and the plain _攻速
    // applies.
    if (_攻速强化时间 > 0 && std::isfinite(t)) {
        const double steps = std::floor(t / _攻速强化时间);
        // The limit is tested on the double, before the cast, because a huge step count would not
        // fit an int.
        k = steps <= 0 ? 0 : steps >= kMaxRampSteps ? kMaxRampSteps : static_cast<int>(steps);
    }
    // With _攻速 4, a factor of 0.9 and a ramp time of 30, a clock of 75 gives 2 full steps and 4 *
    // 0.81 = 3.24 seconds. The next line keeps it from falling below the shortest allowed
    // cooldown.
    const float cooldown = _攻速 * std::pow(_攻速强化幅度, static_cast<float>(k));
    return std::max(cooldown, _攻速最短限制);
}

void Enemy_Boss::F_重置攻击冷却() { _攻击冷却Timer = F_计算攻击冷却(); }

int Enemy_Boss::F_出招ID(int randomId) const { return _开始固定出招 ? _固定出招ID : randomId; }

void Enemy_Boss::FixedUpdate() {
    if (!_m已经死亡) {
        F_攻击调度();
        F_追击();
        return;
    }
    if (_已经显示死亡界面) return;
    // A step's worth of rounding in the float countdown does not cost a step.
    if (_死亡等待游戏结束Timer > kCountdownSlack) {
        _死亡等待游戏结束Timer -= eng::Time::fixedDeltaTime();
        return;
    }
    // Set before the call and regardless of whether a manager exists, so the game over is
    // requested at most once.
    _已经显示死亡界面 = true;
    if (Mgr_Game* game = Mgr_Game::Instance()) game->F_游戏结束();
}

void Enemy_Boss::F_攻击调度() {
    // The cooldown stands still during an attack, so it measures the pause after one attack ends,
    // not the time between two starts.
    if (_是否释放技能中) return;
    if (_攻击冷却Timer >= 0) {
        _攻击冷却Timer -= eng::Time::fixedDeltaTime();
        return;
    }
    // Reset before the player is looked up: if there is none, the boss waits a whole cooldown
    // before it tries again.
    F_重置攻击冷却();
    if (!_Tsf_Player)
        if (Mgr_Game* game = Mgr_Game::Instance())
            if (PlayerController* pc = game->F_GetPlayer()) _Tsf_Player = eng::Ref<eng::Transform>(pc->transform());
    if (!_Tsf_Player) return;
    // Set before the routine starts, so the next step cannot start a second attack; the routine
    // itself has to clear it.
    _是否释放技能中 = true;
    const int id = F_出招ID(eng::Random::Range(1, 6));
    eng::Log::Info("Boss 出招 " + std::to_string(id));
    switch (id) {
        case 2: StartRoutine(Cor_封杀弹()); break;
        case 3: StartRoutine(Cor_丑化弹()); break;
        case 4: StartRoutine(Cor_撒币()); break;
        case 5: StartRoutine(Cor_隐身召唤小怪()); break;
        // Takes id 1 and also a fixed id outside 2 to 5, so a wrong setting still gives an attack
        // that clears the flags.
        default: StartRoutine(Cor_冲刺()); break;
    }
}

void Enemy_Boss::F_追击() {
    // While paused the velocity is left untouched, because the charge writes it in its own steps.
    if (_暂停追击 || !_Rb2D) return;
    // The counter runs down past 0 to -1 before a new point is picked. With an interval of 10,
    // eleven steps count down and the twelfth picks, so the point changes every 12 steps.
    if (_更新追击点间隔帧Timer < 0) {
        _更新追击点间隔帧Timer = _更新追击点间隔帧;
        _Pos_目标点 = F_寻找追击点();
    } else {
        --_更新追击点间隔帧Timer;
    }
    const float dt = eng::Time::fixedDeltaTime();
    const eng::Vec2 desired = Normalized(_Pos_目标点 - _Rb2D->position()) * _移动速度;
    const eng::Vec2 v = _Rb2D->velocity();
    const float s = glm::length(v);
    eng::Vec2 next = desired;
    // A body almost at rest has no heading to turn from and takes the desired velocity at once.
    if (s > 0.01f) {
        const eng::Vec2 dir = TurnToward(v, desired, kChaseTurnRate * dt);
        // A speed of 0 or less in the tuning is refused at load; here it only holds the boss still.
        const float blend = _移动速度 > 0 ? std::clamp(_加速度 * dt / _移动速度, 0.0f, 1.0f) : 1.0f;
        // Closes a fraction of the gap to full speed each step. With acceleration 10, a step of
        // 0.02 and speed limit 5 the blend is 0.04, so a speed of 3 becomes 3 + 2 * 0.04 = 3.08.
        next = dir * (s + (glm::length(desired) - s) * blend);
    }
    const float cap = std::max(_移动速度, 0.0f);
    const float len = glm::length(next);
    // Cuts the speed left over from a charge down to the chase speed in a single step; the blend
    // alone would take many.
    if (len > cap) next = len > 0 ? next * (cap / len) : eng::Vec2(0, 0);
    _Rb2D->setVelocity(next);
}

eng::Vec2 Enemy_Boss::F_寻找追击点() {
    if (!_Tsf_Player) {
        if (Mgr_Game* game = Mgr_Game::Instance())
            if (PlayerController* pc = game->F_GetPlayer()) _Tsf_Player = eng::Ref<eng::Transform>(pc->transform());
        // A player found just now is used at the next pick; until then the boss heads for the
        // world origin.
        return {0, 0};
    }
    const eng::Vec2 B = XY(transform().position());
    const eng::Vec2 P = XY(_Tsf_Player->position());
    const eng::Vec2 d = B - P;
    const float r = glm::length(d);
    const eng::Vec2 u = r > 0.00001f ? d / r : eng::Vec2(0, 0);
    // Turning the direction from player to boss by at most 90 degrees either way keeps the new
    // point on the boss's side of the player, so the chase does not lead through him.
    const eng::Vec2 w = KRM::VectorExts::Rotate(u, eng::Random::Range(-90.0f, 90.0f));
    // Far away, the boss heads for the circle around the player; too close, it moves one follow
    // distance away from its own place. With distance 5, the player at (0, 0) and no turn, a boss
    // at (8, 0) goes to (5, 0) and one at (3, 0) to (8, 0).
    if (r >= _跟随距离) return P + _跟随距离 * w;
    return B + _跟随距离 * w;
}

// ---- attacks ------------------------------------------------------------------

eng::Vec2 Enemy_Boss::F_Boss位置() const { return _Rb2D ? _Rb2D->position() : XY(transform().position()); }

// False means that the attack has already been aborted and its state reset. The caller must then
// leave at once, since anything it still changed would stay changed; `out` is not written in that
// case.
bool Enemy_Boss::F_玩家位置(eng::Vec2& out) {
    if (_Tsf_Player) {
        out = XY(_Tsf_Player->position());
        return true;
    }
    eng::Log::Warning("Boss 技能中断: 玩家不存在");
    F_中断技能();
    return false;
}

// Restores what any of the attacks may have altered, without knowing which one was running, so an
// attack that changes something new needs its reset here as well. Tweens are killed before the
// values are written, or they would overwrite them in the next frames. The body's velocity is left
// for the chase to take over.
void Enemy_Boss::F_中断技能() {
    if (_Tsf_Model) {
        eng::Tween::KillAll(_Tsf_Model.get());
        _Tsf_Model->setLocalScale({1, 1, 1});
        _Tsf_Model->setLocalPosition({0, kModelHeight, 0});
    }
    if (_C_伤害检测) {
        _C_伤害检测->_伤害 = _碰撞伤害;
        _C_伤害检测->object().SetActive(true);
    }
    if (_GO碰撞相关) _GO碰撞相关->SetActive(true);
    if (_Enemy_Boss_封杀弹) _Enemy_Boss_封杀弹->object().SetActive(false);
    if (_BossModel && _BossModel->_SkelAni) {
        eng::Tween::KillAll(_BossModel->_SkelAni.get());
        if (eng::Skeleton* s = _BossModel->_SkelAni->skeleton()) s->setAlpha(1);
    }
    if (_SR_影子) {
        eng::Tween::KillAll(_SR_影子.get());
        _SR_影子->color.a = kShadowAlpha;
    }
    if (_SkelAni_召唤小怪动画) {
        eng::Tween::KillAll(_SkelAni_召唤小怪动画.get());
        _SkelAni_召唤小怪动画->object().SetActive(false);
    }
    if (_BossModel) _BossModel->F_播放动画(0, "待机", true);
    _是否释放技能中 = false;
    _暂停追击 = false;
}

eng::Vec2 Enemy_Boss::F_冲刺绕行点(const eng::Vec2& P, const eng::Vec2& B, int side) {
    const eng::Vec2 u = Normalized(P - B);
    // The two sides are the perpendiculars to the line from boss to player. With the boss at (0,
    // 0) and the player at (10, 0), side 0 gives (10, 8) and any other side (10, -8).
    const eng::Vec2 w = side == 0 ? eng::Vec2(-u.y, u.x) : eng::Vec2(u.y, -u.x);
    return P + 8.0f * w;
}

eng::Routine Enemy_Boss::Cor_冲刺() {
    // The charge has three parts: a run to a point beside the player, a short wind-up, and a dash
    // through him. The chase must be off for all of it, as both write the same velocity.
    _暂停追击 = true;
    _BossModel->F_播放动画(0, "加速冲刺", true);
    _C_伤害检测->_伤害 = _冲刺伤害;
    eng::Vec2 P;
    if (!F_玩家位置(P)) co_return;
    const int side = eng::Random::Range(0, 2);
    PlayUiSfx(Enum_音效::BOSS_冲刺_SFX);
    co_await F_物理移动到位置(F_冲刺绕行点(P, F_Boss位置(), side), 25, 0.5f, 1.5f, false);

    eng::TweenScale(*_Tsf_Model, 0.88f, 0.66f).SetEase(eng::Ease::OutBack);
    PlayUiSfx(Enum_音效::BOSS_冲刺_SFX);
    co_await eng::WaitSeconds(0.22f);

    // Read again because the player has moved during the run and wind-up. From here the direction
    // is fixed, so he can step out of the dash.
    if (!F_玩家位置(P)) co_return;
    const eng::Vec2 冲刺方向 = Normalized(P - F_Boss位置());
    eng::TweenLocalAxis(*_Tsf_Model, eng::Axis::Y, 0, 0.33f).SetEase(eng::Ease::InQuad);
    // The model dips to height 0 during the first 0.33 seconds and, after a delay of 0.4, is back
    // at rest 0.73 seconds after the dash begins.
    eng::TweenLocalAxis(*_Tsf_Model, eng::Axis::Y, kModelHeight, 0.33f).SetEase(eng::Ease::OutQuad).SetDelay(0.4f);
    eng::TweenScale(*_Tsf_Model, 1, 0.33f).SetEase(eng::Ease::OutBack).SetDelay(0.4f);
    // Aims 6 units beyond the player so that the dash passes through him. With the boss at (0, 0)
    // and the player at (10, 0) the target is (16, 0), and the stop distance of 2 ends the dash
    // near x = 14.
    co_await 执行惯性冲刺(P + 6.0f * 冲刺方向, 50, 0.3f, 2, false, true);

    // The dash can end before the model's tweens do, so they are killed and the resting pose is
    // set directly.
    eng::Tween::KillAll(_Tsf_Model.get());
    eng::Tween::KillAll(_Rb2D.get());
    _Tsf_Model->setLocalScale({1, 1, 1});
    _Tsf_Model->setLocalPosition({0, kModelHeight, 0});
    const eng::Vec2 v = _Rb2D->velocity();
    // The next chase point lies 4 units ahead in the direction of travel, so the boss glides out
    // of the dash; if it has almost stopped, the point lies back where it came from. Refilling the
    // counter keeps that point for a full interval.
    const eng::Vec2 d = glm::length(v) > 0.1f ? Normalized(v) : -冲刺方向;
    _Pos_目标点 = F_Boss位置() + 4.0f * d;
    _更新追击点间隔帧Timer = _更新追击点间隔帧;
    _BossModel->F_播放动画(0, "待机", true);
    _C_伤害检测->_伤害 = _碰撞伤害;
    _是否释放技能中 = false;
    _暂停追击 = false;
}

eng::Routine Enemy_Boss::Cor_封杀弹() {
    _暂停追击 = true;
    _BossModel->F_播放动画(0, "释放子弹", true);
    // Written before the laser object is activated below, so it cannot hit with an old damage
    // value.
    if (_Enemy_Boss_封杀弹->_C_伤害检测) _Enemy_Boss_封杀弹->_C_伤害检测->_伤害 = _封杀弹伤害;
    PlaySfx(Enum_音效::BOSS_激光_SFX);
    co_await eng::WaitSeconds(0.5f);

    eng::Vec2 P;
    // The aim is taken after the wind-up and only once; moving afterwards does not change the
    // point handed to the laser.
    if (!F_玩家位置(P)) co_return;
    _Enemy_Boss_封杀弹->object().SetActive(true);
    _Enemy_Boss_封杀弹->F_设置攻击目标(P);
    co_await eng::WaitSeconds(1.5f);

    _BossModel->F_播放动画(0, "释放子弹落手", false);
    _BossModel->F_添加动画列表(0, "待机", true);
    co_await eng::WaitSeconds(1.5f);

    // The laser's own animation normally hides it sooner; it never outlasts the attack.
    _Enemy_Boss_封杀弹->object().SetActive(false);
    _是否释放技能中 = false;
    _暂停追击 = false;
}

eng::Routine Enemy_Boss::Cor_丑化弹() {
    _BossModel->F_播放动画(0, "释放子弹抬手", false);
    _BossModel->F_添加动画列表(0, "释放子弹", true);
    co_await eng::WaitSeconds(0.5f);

    // A fractional count rounds up: 2.5 gives i = 0, 1 and 2. The chase is not paused in this
    // attack, so each bullet starts from wherever the boss is by then.
    for (int i = 0; static_cast<float>(i) < _丑化弹数量; ++i) {
        eng::Vec2 P;
        if (!F_玩家位置(P)) co_return;
        PlaySfx(Enum_音效::BOSS_召唤_SFX);
        Enemy_Boss_丑化弹& bullet = eng::Instantiate(*_Enemy_Boss_丑化弹_Prefab, transform().position(), kNoRotation);
        if (bullet._C_伤害检测) {
            bullet._C_伤害检测->_伤害 = _丑化弹伤害;
            bullet._C_伤害检测->_蓝量伤害 = _丑化弹蓝量伤害;
        }
        // Passing the player's transform is valid here: F_玩家位置 has just confirmed it, and no wait
        // lies in between.
        bullet.F_Init(&transform(), _Tsf_Player.get());
        co_await eng::WaitSeconds(0.2f);
    }
    co_await eng::WaitSeconds(1.5f);

    _BossModel->F_播放动画(0, "释放子弹落手", false);
    _BossModel->F_添加动画列表(0, "待机", true);
    _是否释放技能中 = false;
}

eng::Routine Enemy_Boss::Cor_撒币() {
    // Restarted when the previous throw still plays, so that this throw's "撒钱" event comes.
    _BossModel->F_重新播放动画(0, "撒钱", false);
    _BossModel->F_添加动画列表(0, "待机", true);
    co_await eng::WaitSeconds(0.5f);
    // The attack counts as over after half a second. The volley runs as a routine of its own, so
    // the cooldown may already be counting while notes are still thrown.
    _是否释放技能中 = false;
}

eng::Routine Enemy_Boss::Cor_撒币_生成障碍物() {
    // Does not call F_中断技能 when the player is gone, as that would reset another attack that may
    // have begun meanwhile. Boss and player positions are read anew for each note.
    for (int i = 0; i < 4; ++i) {
        // A volley is no attack: without a player it just stops.
        if (!_Tsf_Player) co_return;
        const eng::Vec3 boss = transform().position();
        Enemy_Boss_钞票& note = eng::Instantiate(*_Enemy_Boss_钞票_Prefab, boss, kNoRotation);
        if (note._C_伤害检测) note._C_伤害检测->_伤害 = _钞票落地弹伤害;
        const eng::Vec3 to = _Tsf_Player->position() - boss;
        const float len = glm::length(to);
        const eng::Vec3 u = len > 0.00001f ? to / len : eng::Vec3(0, 0, 0);
        // Scatters each note up to 30 degrees to either side of the line to the player.
        const eng::Vec2 d = KRM::VectorExts::Rotate(eng::Vec2(u.x, u.y), eng::Random::Range(-30.0f, 30.0f));
        const int speed = eng::Random::Range(20, 40);
        note.F_发射(d, static_cast<float>(speed), 1);
        co_await eng::WaitSeconds(0.2f);
    }
}

eng::Routine Enemy_Boss::Cor_隐身召唤小怪() {
    if (eng::SkeletonAnimation* figure = _SkelAni_召唤小怪动画.get()) {
        // Made transparent before it is activated, otherwise the figure would show at its old
        // opacity before fading in.
        if (eng::Skeleton* s = figure->skeleton()) s->setAlpha(0);
        figure->object().SetActive(true);
        Mgr_Game::F_控制skel动画透明度(figure, 1, 0.66f, nullptr);
    }
    PlaySfx(Enum_音效::BOSS_召唤_SFX);
    _BossModel->F_播放动画(0, "召唤小怪", false);
    _BossModel->F_添加动画列表(0, "待机", true);
    co_await eng::WaitSeconds(0.88f);

    _BossModel->DOFade(0.6f, 0.5f);
    if (_SR_影子) TweenAlpha(*_SR_影子, 0.25f, 0.5f);
    // From here until both objects are active again the boss is a faded figure without its
    // collision and hitbox objects. An early exit in the loop relies on F_中断技能 to bring them back.
    _GO碰撞相关->SetActive(false);
    _C_伤害检测->object().SetActive(false);

    for (int i = 0; static_cast<float>(i) < _召唤小怪数量; ++i) {
        eng::Vec2 P;
        if (!F_玩家位置(P)) co_return;
        const float r = eng::Random::Range(7.0f, 14.0f);
        const float phi = eng::Random::Range(0.0f, 360.0f);
        // Places the minion on a ring 7 to 14 units around the player's present position. With the
        // player at (3, 2), r = 10 and phi = 180 it appears at (3, -8).
        const eng::Vec2 at = P + KRM::VectorExts::Rotate(eng::Vec2(0, r), phi);
        const eng::Vec3 spawn(at.x, at.y, 0);
        // With a value spread evenly from 0 to 1, about 40 in 100 minions are _Enemy_近战 and the
        // rest _Enemy_远程.
        if (eng::Random::value() > 0.6f) {
            Enemy_近战& m = eng::Instantiate(*_Enemy_近战, spawn, kNoRotation);
            m.F_Init(_近战小怪生命, _近战小怪生命衰减, _近战小怪伤害);
        } else {
            Enemy_远程& m = eng::Instantiate(*_Enemy_远程, spawn, kNoRotation);
            m.F_Init(_远程小怪生命, _远程小怪生命衰减, _远程小怪伤害);
            m._攻击间隔 = _远程小怪攻击间隔;
        }
        co_await eng::WaitSeconds(eng::Random::Range(0.66f, 1.22f));
    }
    co_await eng::WaitSeconds(0.5f);

    _BossModel->DOFade(1, 0.5f);
    if (_SR_影子) TweenAlpha(*_SR_影子, kShadowAlpha, 0.5f);
    // The fade back takes 0.5 seconds but the colliders return after 0.3, so the boss is visibly
    // reappearing before it can touch anyone.
    co_await eng::WaitSeconds(0.3f);

    _GO碰撞相关->SetActive(true);
    _C_伤害检测->object().SetActive(true);
    if (eng::SkeletonAnimation* figure = _SkelAni_召唤小怪动画.get()) {
        // The callback runs after 0.66 seconds, when this routine has already ended, so it holds a
        // Ref it can test and no raw pointer to a figure that may be gone.
        eng::Ref<eng::SceneObject> figureObject(figure->object());
        Mgr_Game::F_控制skel动画透明度(figure, 0, 0.66f, KRM::KRM_Delegate<>(
                                                                [figureObject] {
                                                                    if (figureObject) figureObject->SetActive(false);
                                                                },
                                                                "F_隐藏召唤动画", this));
    }
    co_await eng::WaitSeconds(0.5f);
    _是否释放技能中 = false;
}

// ---- movement steps -----------------------------------------------------------

eng::Routine Enemy_Boss::F_物理移动到位置(eng::Vec2 目标位置, float 最大速度, float 加速时间, float 停止距离,
                                          bool 到达后停止) {
    // 加速时间 must be above 0. A top speed of 25 reached in 0.5 seconds means 50 per second squared,
    // or 1 more unit per second in each 0.02 second step. The target is taken by value because a
    // reference could dangle while the routine is suspended.
    const float 加速度值 = 最大速度 / 加速时间;
    const float 开始时间 = eng::Time::time();
    const float 超时时间 = 0.5f;
    // The time limit frees the attack if a blocked body never arrives; the body then keeps its
    // last velocity.
    while (eng::Time::time() - 开始时间 < kMoveMaxSeconds) {
        const float dt = eng::Time::fixedDeltaTime();
        const eng::Vec2 d = 目标位置 - _Rb2D->position();
        // The stop distance has to exceed the travel of one step, or the body could jump over the
        // zone: at 25 and 0.02 seconds a step covers 0.5, well within the 1.5 used by the charge.
        if (glm::length(d) < 停止距离) {
            if (到达后停止) {
                _Rb2D->setVelocity({0, 0});
            } else {
                // Coast on the body's own drag for a moment.
                float 已耗时 = 0;
                while (已耗时 < 超时时间 && glm::length(_Rb2D->velocity()) > 0.2f) {
                    已耗时 += eng::Time::fixedDeltaTime();
                    co_await eng::NextFixedStep();
                }
            }
            co_return;
        }
        const eng::Vec2 v = _Rb2D->velocity();
        const float speed = glm::length(v);
        const float s = std::min(speed + 加速度值 * dt, 最大速度);
        // The limited turn bends the path into an arc; a body that barely moves has no usable
        // heading and starts straight at the target.
        const eng::Vec2 dir = speed > 0.1f ? TurnToward(v, d, kMoveTurnRate * dt) : Normalized(d);
        _Rb2D->setVelocity(dir * s);
        co_await eng::NextFixedStep();
    }
}

eng::Routine Enemy_Boss::执行惯性冲刺(eng::Vec2 目标位置, float 最大速度, float 加速时间, float 停止距离,
                                      bool 到达后停止, bool 瞬间转向) {
    if (瞬间转向)
        _Rb2D->setVelocity(Normalized(目标位置 - _Rb2D->position()) * glm::length(_Rb2D->velocity()));
    const float 加速度值 = 最大速度 / 加速时间;
    const float 开始时间 = eng::Time::time();
    const float 停止时间 = 0.2f;
    while (eng::Time::time() - 开始时间 < kMoveMaxSeconds) {
        const float dt = eng::Time::fixedDeltaTime();
        const eng::Vec2 指向目标的向量 = 目标位置 - _Rb2D->position();
        if (glm::length(指向目标的向量) < 停止距离) {
            if (到达后停止) {
                // Brake linearly to a standstill.
                const float 起始速率 = glm::length(_Rb2D->velocity());
                float 已耗时 = 0;
                while (已耗时 < 停止时间) {
                    const eng::Vec2 v = _Rb2D->velocity();
                    const eng::Vec2 dir = glm::length(v) < 0.01f ? Normalized(指向目标的向量) : Normalized(v);
                    // The factor falls from 1 to 0 over 停止时间: a starting speed of 40 is down to 20
                    // after 0.1 of the 0.2 seconds.
                    _Rb2D->setVelocity(dir * (起始速率 * (1 - 已耗时 / 停止时间)));
                    已耗时 += eng::Time::fixedDeltaTime();
                    co_await eng::NextFixedStep();
                }
                _Rb2D->setVelocity({0, 0});
            } else {
                const eng::Vec2 v = _Rb2D->velocity();
                const float half = 0.5f * 最大速度;
                // Leaves the dash with at most half its top speed, 25 for a top speed of 50; a
                // slower body is not changed.
                if (glm::length(v) > half) _Rb2D->setVelocity(Normalized(v) * half);
            }
            co_return;
        }
        const eng::Vec2 v = _Rb2D->velocity();
        const float speed = glm::length(v);
        const float s = std::min(speed + 加速度值 * dt, 最大速度);
        // Same steering as in F_物理移动到位置, with its own turn rate and a lower speed threshold.
        const eng::Vec2 dir = speed > 0.01f ? TurnToward(v, 指向目标的向量, kChargeTurnRate * dt) : Normalized(指向目标的向量);
        _Rb2D->setVelocity(dir * s);
        co_await eng::NextFixedStep();
    }
}
