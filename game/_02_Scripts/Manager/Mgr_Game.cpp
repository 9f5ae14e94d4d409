#include "_02_Scripts/Manager/Mgr_Game.h"

#include "_02_Scripts/Enemy/Enemy_Boss.h"
#include "_02_Scripts/Manager/Mgr_Camera.h"
#include "_02_Scripts/Manager/Mgr_UI.h"
#include "_02_Scripts/Player/PlayerController.h"
#include "_02_Scripts/UI/UI_Pause.h"
#include "_02_Scripts/UI/UI_游戏结束.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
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

void Mgr_Game::_暂停游戏(bool value) {
    _m暂停游戏 = value;
    eng::Time::setTimeScale(value ? 0.0f : 1.0f);
}

void Mgr_Game::Update() {
    if (_mCanPlay && !_m暂停游戏) _mGameTime += eng::Time::deltaTime();
}

PlayerController* Mgr_Game::F_GetPlayer() {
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
        const eng::Vec2 p = F_获取屏幕外的生成位置(5);
        if (auto* proto = eng::Resources::Load<Enemy_Boss>("Enemy_Boss"))
            _Boss = eng::Ref<Enemy_Boss>(eng::Instantiate(*proto, eng::Vec3(p.x, p.y, 0), eng::Quat(1, 0, 0, 0)));
    }
    return _Boss.get();
}

eng::Vec2 Mgr_Game::F_获取屏幕外的生成位置(float d) {
    eng::Camera* cam = nullptr;
    if (Mgr_Camera* mc = Mgr_Camera::Instance()) cam = mc->_Camera.get();
    if (!cam) cam = eng::Camera::main();
    eng::Vec3 lb(0, 0, 0), rt(0, 0, 0);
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
    Enum_游戏结束 ending = Enum_游戏结束::结局1_资本你赢了;
    if (_PC && !_PC->_Data()._Is死亡) {
        const Player_StateData& d = _PC->_Data();
        const float L = d._mCurr生命, Lmax = d._mMax生命, E = d._mCurr气力, Emax = d._mMax气力;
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
    _PC.reset();
}

void Mgr_Game::F_控制skel动画透明度(eng::SkeletonAnimation* skelAni, float 目标透明度, float 持续时间,
                                   KRM::KRM_Delegate<> 完成动画回调) {
    auto callBack = [cb = std::move(完成动画回调)] {
        if (cb && cb.IsTargetAlive()) cb();
    };
    if (!skelAni || !skelAni->skeleton()) {
        callBack();
        return;
    }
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
// Declared for their callers; the flows themselves (masks, loads, placement) come later.

void Mgr_Game::F_从主菜单进入游戏() {
    F_重置游戏结束();
    eng::Log::Error("关卡流程尚未实现: F_从主菜单进入游戏");
}

void Mgr_Game::F_重新开始本关卡() {
    F_重置游戏结束();
    eng::Log::Error("关卡流程尚未实现: F_重新开始本关卡");
}

void Mgr_Game::F_返回主菜单() { eng::Log::Error("关卡流程尚未实现: F_返回主菜单"); }

void Mgr_Game::F_传送到关卡(int 关卡ID) {
    eng::Log::Error("关卡流程尚未实现: F_传送到关卡 " + std::to_string(关卡ID));
}

void Mgr_Game::F_传送到关卡_分段1(const std::string& 下一关名字) {
    eng::Log::Error("关卡流程尚未实现: F_传送到关卡_分段1 " + 下一关名字);
}
