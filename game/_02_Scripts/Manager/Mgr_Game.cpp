/*
 * Runs a game from menu to ending: it makes and keeps the player and the boss, holds the pause
 * state and game time, picks the ending and changes levels. A level change is a task that loads
 * the scene, shows the in-game panel, places the player and then requests the opening of the
 * loading mask, handing over F_允许游戏 as the callback that lets play begin. The flows share _PC and
 * _Boss: a portal change carries both into the next scene, while a restart or a return to the menu
 * destroys them first. Code after a wait must test these references again.
 */
#include "_02_Scripts/Manager/Mgr_Game.h"

#include "_02_Scripts/Enemy/Enemy_Boss.h"
#include "_02_Scripts/Event/Event_请求LoadingMask.h"
#include "_02_Scripts/Manager/Launcher.h"
#include "_02_Scripts/Manager/Mgr_Camera.h"
#include "_02_Scripts/Manager/Mgr_UI.h"
#include "_02_Scripts/Map/C_显示同步边界.h"
#include "_02_Scripts/Player/PlayerController.h"
#include "_02_Scripts/UI/UIItem_资源条_Boss血量.h"
#include "_02_Scripts/UI/UI_InGame.h"
#include "_02_Scripts/UI/UI_LoadingMask.h"
#include "_02_Scripts/UI/UI_MainMenu.h"
#include "_02_Scripts/UI/UI_Pause.h"
#include "_02_Scripts/UI/UI_游戏结束.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Scenes.h"
#include "engine/core/Time.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/tween/TweenTargets.h"

ENG_REGISTER(Mgr_Game);

namespace {
// Distance in front of the camera at which the screen corners are taken.
constexpr float kNearClip = 0.3f;
}  // namespace

void Mgr_Game::Bind(eng::Fields& f) {
    KRM_MonoSingleton::Bind(f);
    f("_PC", _PC)("_Boss", _Boss)("_下一关禁用生成角色", _下一关禁用生成角色)("_已结束游戏", _已结束游戏);
    f.method("F_游戏结束", &Mgr_Game::F_游戏结束)
        .method("F_暂停游戏", &Mgr_Game::F_暂停游戏)
        .method("F_继续游戏", &Mgr_Game::F_继续游戏)
        .method("F_清空玩家", &Mgr_Game::F_清空玩家)
        .method("F_从主菜单进入游戏", &Mgr_Game::F_从主菜单进入游戏)
        .method("F_重新开始本关卡", &Mgr_Game::F_重新开始本关卡)
        .method("F_返回主菜单", &Mgr_Game::F_返回主菜单);
}

// The flag and the engine's time scale change together here; writing the flag alone would leave
// the time scale as it was.
void Mgr_Game::_暂停游戏(bool value) {
    _m暂停游戏 = value;
    eng::Time::setTimeScale(value ? 0.0f : 1.0f);
}

// The total restarts at 0 in Task_进入关卡1 but runs on through a portal change, which does not reset
// it.
void Mgr_Game::Update() {
    if (_mCanPlay && !_m暂停游戏) _mGameTime += eng::Time::deltaTime();
}

PlayerController* Mgr_Game::F_GetPlayer() {
    // One-shot: the first call after the flag is set clears it and answers null, even when a
    // player exists. Callers must therefore accept null.
    if (_下一关禁用生成角色) {
        _下一关禁用生成角色 = false;
        return nullptr;
    }
    if (!_PC) {
        eng::Log::Error("实例化Player");
        if (auto* proto = eng::Resources::Load<PlayerController>("Player"))
            _PC = eng::Ref<PlayerController>(
                eng::Instantiate(*proto, eng::Vec3(0, 0, 0), eng::Quat(1, 0, 0, 0)));
    }
    return _PC.get();
}

Enemy_Boss* Mgr_Game::F_GetBoss() {
    if (!_Boss) {
        // The spot depends on the camera's view at the moment of the call, so callers choose when
        // to ask for a new boss.
        const eng::Vec2 p = F_获取屏幕外的生成位置(5);
        if (auto* proto = eng::Resources::Load<Enemy_Boss>("Enemy_Boss"))
            _Boss = eng::Ref<Enemy_Boss>(eng::Instantiate(*proto, eng::Vec3(p.x, p.y, 0), eng::Quat(1, 0, 0, 0)));
    }
    return _Boss.get();
}

// Takes the view's lower-left and upper-right corners in world space, picks a side and goes d
// beyond it. With corners (-16, -9) and (16, 9) and d = 5, the left side gives x = -21 and a y
// between -9 and 9.
eng::Vec2 Mgr_Game::F_获取屏幕外的生成位置(float d) {
    eng::Camera* cam = nullptr;
    if (Mgr_Camera* mc = Mgr_Camera::Instance()) cam = mc->_Camera.get();
    if (!cam) cam = eng::Camera::main();
    eng::Vec3 lb(0, 0, 0), rt(0, 0, 0);
    // Without a camera both corners stay at the origin, so the result lies d away from it on one
    // axis, such as (-5, 0).
    if (cam) {
        lb = cam->ScreenToWorldPoint({0, 0, kNearClip});
        rt = cam->ScreenToWorldPoint(
            {static_cast<float>(eng::Screen::width()), static_cast<float>(eng::Screen::height()), kNearClip});
    }
    switch (eng::Random::Range(0, 4)) {
        case 0: return {lb.x - d, eng::Random::Range(lb.y, rt.y)};
        case 1: return {rt.x + d, eng::Random::Range(lb.y, rt.y)};
        case 2: return {eng::Random::Range(lb.x, rt.x), lb.y - d};
        default: return {eng::Random::Range(lb.x, rt.x), rt.y + d};
    }
}

void Mgr_Game::F_游戏结束() {
    if (_已结束游戏) {
        eng::Log::Warning("游戏已经结束，本次结束请求被忽略");
        return;
    }
    // This ending stands when the player is missing or dead; a living one is judged below.
    Enum_游戏结束 ending = Enum_游戏结束::结局1_资本你赢了;
    if (_PC && !_PC->_Data()._Is死亡) {
        const Player_StateData& d = _PC->_Data();
        const float L = d._mCurr生命, Lmax = d._mMax生命, E = d._mCurr气力, Emax = d._mMax气力;
        // Life above its maximum gives ending 4 whatever the energy. Otherwise energy decides:
        // with life 80 of 100, energy 70 of 100 gives ending 3 and 60 gives ending 2.
        if (L <= Lmax && E > 0.67f * Emax) ending = Enum_游戏结束::结局3_荣耀回归舞台;
        else if (L > Lmax) ending = Enum_游戏结束::结局4_赛博造神;
        else ending = Enum_游戏结束::结局2_深藏功与名;
    }
    Mgr_UI::Instance()->F_GetUIPanel<UI_游戏结束>().F_显示游戏通关(ending);
    _已结束游戏 = true;
    _暂停游戏(true);
}

void Mgr_Game::F_暂停游戏() {
    Mgr_UI::Instance()->F_GetUIPanel<UI_Pause>().F_显示();
    _暂停游戏(true);
}

void Mgr_Game::F_继续游戏() { _暂停游戏(false); }

void Mgr_Game::F_清空玩家() {
    if (_PC) eng::Destroy(_PC->object());
    // With the reference emptied, the next F_GetPlayer makes a new player.
    _PC.reset();
}

void Mgr_Game::F_控制skel动画透明度(eng::SkeletonAnimation* skelAni, float 目标透明度, float 持续时间,
                                   KRM::KRM_Delegate<> 完成动画回调) {
    // Every path ends in this wrapper, which skips an empty callback and one whose target is gone.
    auto callBack = [cb = std::move(完成动画回调)] {
        if (cb && cb.IsTargetAlive()) cb();
    };
    if (!skelAni || !skelAni->skeleton()) {
        callBack();
        return;
    }
    // A zero or negative duration sets the final alpha at once, without a tween.
    if (持续时间 <= 0) {
        skelAni->skeleton()->setAlpha(目标透明度);
        callBack();
        return;
    }
    eng::SkeletonAnimation& skel = *skelAni;
    // Bound to the component: once it is removed the fade stops writing and ends (OnKill).
    eng::TweenOn(
        skel, [&skel] { return skel.skeleton() ? skel.skeleton()->alpha() : 0.0f; },
        [&skel](float a) {
            if (eng::Skeleton* s = skel.skeleton()) s->setAlpha(a);
        },
        目标透明度, 持续时间)
        .OnKill(std::move(callBack));
}

// ---- level flows ----------------------------------------------------------

namespace {
const char* const kTag边界 = "C_显示同步边界";

Mgr_UI& UI() { return *Mgr_UI::Instance(); }
}  // namespace

void Mgr_Game::F_从主菜单进入游戏() {
    F_重置游戏结束();
    Task_进入关卡1(false);
}

void Mgr_Game::F_重新开始本关卡() {
    // F_允许游戏 leaves the game paused while _已结束游戏 is set, so the game-over state is dealt with
    // before the new game starts.
    F_重置游戏结束();
    // A new game: a player or boss carried across loads by a portal change does not go on.
    F_清空玩家();
    F_清除Boss();
    Task_进入关卡1(true);
}

void Mgr_Game::F_返回主菜单() {
    // The mask runs the callback later, so it holds a reference to the manager and tests it
    // instead of using a bare this.
    Event_请求LoadingMask::Trigger_矩形遮罩(0.5f, true, Enum_矩形运动方向::右, [self = eng::Ref<Mgr_Game>(this)] {
        if (self) self->Task_返回主菜单();
    });
}

void Mgr_Game::F_传送到关卡(int 关卡ID) {
    std::string name;
    switch (关卡ID) {
        case 1: name = Launcher::_关卡1; break;
        case 2: name = Launcher::_关卡2; break;
        case 3: name = Launcher::_关卡3; break;
        default: return;
    }
    // The name is captured by value because the local string ends with this call. An id outside 1
    // to 3 has already returned, without any mask.
    Event_请求LoadingMask::Trigger_圆形遮罩(0.75f, true, false, [self = eng::Ref<Mgr_Game>(this), name] {
        if (self) self->Task_传送到关卡(name);
    });
}

void Mgr_Game::F_传送到关卡_分段1(const std::string& 下一关名字) { Task_传送到关卡_分段1(下一关名字); }

// 圆形揭开 is true for a restart and false for a start from the menu; it selects the mask's shape and
// the panel to go back to if the load fails.
eng::Task Mgr_Game::Task_进入关卡1(bool 圆形揭开) {
    _GameTime(0);
    const std::string name = Launcher::_关卡1;
    auto load = eng::Scenes::LoadAsync(name);
    co_await load;
    if (F_加载失败(*load)) {
        // Back to what was shown before the cover: the menu, or the ending of the last game.
        if (圆形揭开) UI().F_GetUIPanel<UI_游戏结束>().F_显示();
        else UI().F_GetUIPanel<UI_MainMenu>().F_显示();
        // No callback is passed, so opening the mask here does not allow play.
        if (圆形揭开) Event_请求LoadingMask::Trigger_圆形遮罩(0.5f, false, true, nullptr);
        else Event_请求LoadingMask::Trigger_矩形遮罩(0.5f, false, Enum_矩形运动方向::右, nullptr);
        co_return;
    }
    UI().F_GetUIPanel<UI_InGame>().F_显示();
    PlayerController* pc = F_GetPlayer();
    F_放置玩家(pc, name);
    auto allow = [self = eng::Ref<Mgr_Game>(this)] {
        if (self) self->F_允许游戏();
    };
    if (圆形揭开) Event_请求LoadingMask::Trigger_圆形遮罩(0.5f, false, true, allow);
    else Event_请求LoadingMask::Trigger_矩形遮罩(0.5f, false, Enum_矩形运动方向::右, allow);
    // The boss's spawn point is read from the camera's view, and the camera was given its follow
    // target only just before, so the boss is made two frames later.
    co_await eng::Frames(2);
    F_GetBoss();
}

eng::Task Mgr_Game::Task_返回主菜单() {
    F_清空玩家();
    F_清除Boss();  // no boss is left alive in the menu
    UI().F_隐藏所有面板<UI_LoadingMask>();
    auto load = eng::Scenes::LoadAsync(Launcher::_主菜单);
    co_await load;
    F_加载失败(*load);  // the menu shows over whatever stayed
    UI().F_GetUIPanel<UI_MainMenu>().F_显示();
    Event_请求LoadingMask::Trigger_矩形遮罩(0.5f, false, Enum_矩形运动方向::右, nullptr);
    // F_允许游戏 would not do here: after a finished game _已结束游戏 is still set, and it would keep the
    // pause.
    _CanPlay(true);
    _暂停游戏(false);
}

// The name is taken by value so that the task owns it across the wait; the callback's string may
// be gone by then.
eng::Task Mgr_Game::Task_传送到关卡(std::string 下一关名字) {
    co_await eng::Delay(200);
    F_传送到关卡_分段1(下一关名字);
}

eng::Task Mgr_Game::Task_传送到关卡_分段1(std::string 下一关名字) {
    PlayerController* pc = F_GetPlayer();
    Enemy_Boss* boss = F_GetBoss();
    if (pc) eng::Scenes::KeepAcrossLoads(pc->object());
    if (boss) eng::Scenes::KeepAcrossLoads(boss->object());

    // The carried Daru stays out of the physics until he stands at the new level's start: the new
    // scene's first physics step comes before this task resumes, and would find him at his old
    // place among the new level's exits, manholes and hazards.
    eng::Ref<eng::RigidBody2D> body = pc ? pc->_Rb2D : eng::Ref<eng::RigidBody2D>();
    if (body) body->setSimulated(false);
    auto load = eng::Scenes::LoadAsync(下一关名字);
    co_await load;
    auto allow = [self = eng::Ref<Mgr_Game>(this)] {
        if (self) self->F_允许游戏();
    };
    if (F_加载失败(*load)) {
        // The player goes on in the level it was in.
        if (body) body->setSimulated(true);
        Event_请求LoadingMask::Trigger_圆形遮罩(0.5f, false, true, allow);
        co_return;
    }
    UI().F_GetUIPanel<UI_InGame>().F_显示();
    F_同步Boss血量();
    // Read again after the load, since the pointer from before the wait may no longer be valid.
    // F_GetPlayer is not used, as it could make a new player.
    pc = _PC.get();
    F_放置玩家(pc, 下一关名字);
    if (body) body->setSimulated(true);
    Event_请求LoadingMask::Trigger_圆形遮罩(0.5f, false, true, allow);
    co_await eng::Frames(2);
    if (_PC) _PC->transform().SetParent(nullptr);
    if (_Boss) {
        _Boss->transform().SetParent(nullptr);
        // The carried boss still has its coordinates from the old level, so it is moved just
        // outside the view around the player's new place.
        const eng::Vec2 p = F_获取屏幕外的生成位置(5);
        _Boss->transform().setPosition({p.x, p.y, 0});
    }
}

void Mgr_Game::F_允许游戏() {
    _CanPlay(true);
    // A game over during the transition keeps the game paused under the game-over panel.
    if (!_已结束游戏) _暂停游戏(false);
}

void Mgr_Game::F_放置玩家(PlayerController* pc, const std::string& 场景名) {
    eng::SceneObject* tagged = eng::Scenes::FindWithTag(kTag边界);
    C_显示同步边界* bounds = tagged ? tagged->GetComponent<C_显示同步边界>() : nullptr;
    if (!pc) return;
    // The camera follows the player even when the level has no bounds object and he keeps his
    // position.
    if (Mgr_Camera* cam = Mgr_Camera::Instance()) cam->_Tsf_跟随目标 = eng::Ref<eng::Transform>(&pc->transform());
    if (!bounds) {
        eng::Log::Error("关卡「" + 场景名 + "」没有带C_显示同步边界的边界物体，玩家留在原位");
        return;
    }
    const eng::Vec2 start = bounds->F_Get_玩家初始位置();
    pc->transform().setPosition({start.x, start.y, 0});
}

// Called after each awaited load, because the wait ends for a failed load too; the caller decides
// what to show then.
bool Mgr_Game::F_加载失败(const eng::SceneLoad& load) {
    if (!load.failed()) return false;
    eng::Log::Error("无法加载场景「" + load.sceneName() + "」: " + load.error());
    return true;
}

// A carried boss keeps the life it had, so the bar is filled from it at once instead of at its
// next change.
void Mgr_Game::F_同步Boss血量() {
    if (!_Boss) return;
    if (UIItem_资源条_Boss血量* bar = UI().F_GetUIPanel<UI_InGame>()._资源条_Boss血量.get())
        bar->F_SetVal(_Boss->_Curr血量(), _Boss->_Max血量);
}

void Mgr_Game::F_清除Boss() {
    if (_Boss) eng::Destroy(_Boss->object());
    // Emptied so that the next F_GetBoss makes a new boss.
    _Boss.reset();
}
