#pragma once
// The state of a game in progress: the pause flag, the play-allowed flag and the game clock
// (statics every gameplay object reads), the one player and the one boss (made on demand from
// the resource objects "Player" and "Enemy_Boss"), the choice of ending when the game is
// over, pause and continue, and a fade of a skeleton's alpha. A global singleton, made by the
// first reader of Instance.
// The level flows that load scenes are operations of this class too.
#include <string>

#include "KRM/Scripts/Tools/KRM_Delegate.h"
#include "KRM/Scripts/Tools/KRM_MonoSingleton.h"
#include "engine/async/Task.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace eng {
class SceneLoad;
class SkeletonAnimation;
}  // namespace eng
class Enemy_Boss;
class PlayerController;

class Mgr_Game : public KRM::KRM_MonoSingleton<Mgr_Game> {
public:
    // ---- statics ----
    // The pause flag. It starts set while the time scale stays 1; writing it sets the time
    // scale (0 when set, 1 when cleared).
    static bool _暂停游戏() { return _m暂停游戏; }
    static void _暂停游戏(bool value);
    // Play allowed (set by the level flows; nothing clears it).
    static bool _CanPlay() { return _mCanPlay; }
    static void _CanPlay(bool value) { _mCanPlay = value; }
    // Play time since level 1 was last entered or restarted.
    static float _GameTime() { return _mGameTime; }
    static void _GameTime(float value) { _mGameTime = value; }

    // ---- instance ----
    eng::Ref<PlayerController> _PC;
    eng::Ref<Enemy_Boss> _Boss;
    // One shot: the next F_GetPlayer returns no player.
    bool _下一关禁用生成角色 = false;
    // An ending has been chosen in this game; cleared when a new game starts.
    bool _已结束游戏 = false;

    // The player, made at the origin from the resource object "Player" when none is alive.
    PlayerController* F_GetPlayer();
    // The boss, made 5 units outside a random side of the view from the resource object
    // "Enemy_Boss" when none is alive.
    Enemy_Boss* F_GetBoss();
    // A random point `offsetDistance` world units outside a random side of the camera's view.
    eng::Vec2 F_获取屏幕外的生成位置(float offsetDistance);
    // Chooses the ending from the player's state, shows it on the game-over panel and pauses
    // the game; once per game (further calls until the next entry or restart do nothing).
    void F_游戏结束();
    // Shows the pause panel and pauses the game.
    void F_暂停游戏();
    // Unpauses (the pause panel hides itself).
    void F_继续游戏();
    // Destroys the player's object and forgets it.
    void F_清空玩家();
    void F_禁用下一个场景生成角色() { _下一关禁用生成角色 = true; }
    // A new game starts (entry from the menu, restart): an ending may be chosen again.
    void F_重置游戏结束() { _已结束游戏 = false; }

    // Fades the skeleton's alpha to `目标透明度` over `持续时间` s of scaled time (at once for
    // 0 or less), then calls back. The callback runs once whenever the fade ends: completed,
    // killed, or its skeleton removed (the fade never writes into a removed skeleton). Without
    // a component or skeleton it calls back at once.
    static void F_控制skel动画透明度(eng::SkeletonAnimation* skelAni, float 目标透明度, float 持续时间,
                                    KRM::KRM_Delegate<> 完成动画回调 = nullptr);

    // ---- level flows ----
    // Each covers the screen with the loading mask (or follows a panel's cover), loads a scene
    // by the launcher's names, rebuilds the level (in-game display, player at the start point,
    // camera target, boss) and reveals; play is allowed when the reveal ends. Each returns at
    // once and goes on as an asynchronous method in real time.
    void F_从主菜单进入游戏();
    // Always level 1, with the clock at 0; a player and boss carried by a portal change go first.
    void F_重新开始本关卡();
    void F_返回主菜单();
    // Ids 1 to 3 select the launcher's level names; any other id does nothing.
    void F_传送到关卡(int 关卡ID);
    void F_传送到关卡_分段1(const std::string& 下一关名字);

    void Bind(eng::Fields& f) override;

    // The player at the level's start point (the object tagged "C_显示同步边界"), and the camera
    // following it; a level without that object is logged under `场景名` and leaves the player.
    void F_放置玩家(PlayerController* pc, const std::string& 场景名);

protected:
    void Update() override;

private:
    // ---- level flows ----
    // Entry and restart: load level 1 and reveal (restart: an outward circle).
    eng::Task Task_进入关卡1(bool 圆形揭开);
    eng::Task Task_返回主菜单();
    eng::Task Task_传送到关卡(std::string 下一关名字);
    eng::Task Task_传送到关卡_分段1(std::string 下一关名字);
    // The reveal's end: play allowed and, unless the game is over meanwhile, unpaused.
    void F_允许游戏();
    // Logs a failed load; true when it failed.
    static bool F_加载失败(const eng::SceneLoad& load);
    // Puts the boss bar on the carried boss's life.
    void F_同步Boss血量();
    // Destroys a boss that is alive.
    void F_清除Boss();

    static inline bool _m暂停游戏 = true;
    static inline bool _mCanPlay = false;
    static inline float _mGameTime = 0;
};
