#pragma once
// What the test player can know of the game, one snapshot per frame: the screen's panels and
// the places of their buttons and sticks, the numbers on the in-game display's bars and its
// attack icons, and the things inside the camera's view (where they stand, how they look).
// `Eyes::Look` is the only code of the test player that reads the running game for playing;
// the player (Player.h) sees its snapshots only, each at least its reaction delay old.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "_02_Scripts/Enemy/BossModel.h"
#include "_02_Scripts/Enemy/Enemy_Boss.h"
#include "_02_Scripts/Enemy/Enemy_Boss_丑化弹.h"
#include "_02_Scripts/Enemy/Enemy_Boss_封杀弹.h"
#include "_02_Scripts/Enemy/Enemy_Boss_钞票.h"
#include "_02_Scripts/Enemy/Enemy_近战.h"
#include "_02_Scripts/Enemy/Enemy_远程.h"
#include "_02_Scripts/Manager/Mgr_Camera.h"
#include "_02_Scripts/Map/C_可破坏障碍.h"
#include "_02_Scripts/Map/C_宝箱.h"
#include "_02_Scripts/Map/C_宝箱_TF.h"
#include "_02_Scripts/Map/C_炸弹障碍.h"
#include "_02_Scripts/Map/C_道具.h"
#include "_02_Scripts/Player/C_Daru的洗礼图标.h"
#include "_02_Scripts/Player/C_主要攻击图标.h"
#include "_02_Scripts/Player/C_伤害检测.h"
#include "_02_Scripts/Player/C_子弹.h"
#include "_02_Scripts/Player/C_攻击控制遥感.h"
#include "_02_Scripts/Player/PlayerController.h"
#include "_02_Scripts/UI/UIItem_资源条_Boss血量.h"
#include "_02_Scripts/UI/UIItem_资源条_Player气力.h"
#include "_02_Scripts/UI/UIItem_资源条_通用资源条.h"
#include "_02_Scripts/UI/UI_InGame.h"
#include "_02_Scripts/UI/UI_LoadingMask.h"
#include "_02_Scripts/UI/UI_MainMenu.h"
#include "_02_Scripts/UI/UI_游戏结束.h"
#include "engine/core/Math.h"
#include "engine/core/Scenes.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace autoplay {

using eng::Vec2;

// What a thing on the screen is, as a player tells it by its look.
enum class Kind : uint8_t {
    Boss, Melee, Ranged,           // the boss and its two kinds of minion
    OrbitBullet, MinionBullet,     // bullets (an orbit bullet that has left its orbit is `flag`)
    Banknote,                      // thrown money (`flag` once it lies on the floor)
    Laser,                         // the boss's beam while it shows (`dir` its direction)
    Item,                          // a pick-up (`value` its kind, as its picture shows)
    Chest, SprayChest, Crate, Bomb // level objects that break (a bomb that blinks is `flag`)
};

struct Seen {
    Kind kind = Kind::Item;
    uint64_t id = 0;     // the same thing keeps its id from snapshot to snapshot
    Vec2 pos{0, 0};      // on the floor (where its shadow is)
    bool flag = false;
    int value = 0;
    float alpha = 1;     // the boss fades while it summons
    std::string anim;    // the boss's pose: its animation on track 0
    Vec2 dir{0, 0};
};

// A control on the screen, in pixels (origin bottom left).
struct ScreenSpot {
    bool valid = false;
    Vec2 centre{0, 0};
    float radius = 0;  // half the smaller side
};

struct Snapshot {
    int64_t frame = 0;
    double realTime = 0;   // seconds since start (the reaction delay counts in it)
    double gameTime = 0;   // scaled seconds since start
    std::string scene;

    bool menu = false;     // the main menu is on the screen and takes the pointer
    ScreenSpot startButton;
    bool gameOver = false; // the game-over panel shows
    bool hud = false;      // the in-game display shows
    bool covered = false;  // the loading mask is over the screen

    // The in-game display's bars (as their texts read) and attack icons.
    float life = 0, lifeMax = 0, energy = 0, energyMax = 0, bossLife = -1, bossMax = 0;
    int attack = 0;        // Enum_Player主要攻击 of the main-attack icon
    bool baptism = false;  // the J button's mask is off: the spray is the main attack
    ScreenSpot moveStick, attackStick, jButton;

    Vec2 viewMin{0, 0}, viewMax{0, 0};  // the camera's view in the world
    bool daruShown = false;
    Vec2 daru{0, 0};
    std::vector<Seen> seen;

    bool InView(Vec2 p, float margin = 0) const {
        return p.x >= viewMin.x - margin && p.x <= viewMax.x + margin && p.y >= viewMin.y - margin &&
               p.y <= viewMax.y + margin;
    }
};

// "160/200" -> 160 and 200.
inline bool ParseBarText(const std::string& s, float& cur, float& max) {
    return std::sscanf(s.c_str(), "%f/%f", &cur, &max) == 2;
}

inline ScreenSpot SpotOf(const eng::Transform& t) {
    ScreenSpot s;
    auto* rt = dynamic_cast<const eng::RectTransform*>(&t);
    if (!rt) return s;
    eng::Rect r = rt->screenRect();
    if (r.w <= 0 || r.h <= 0) return s;
    s.valid = true;
    s.centre = {r.x + r.w / 2, r.y + r.h / 2};
    s.radius = std::min(r.w, r.h) / 2;
    return s;
}

class Eyes {
public:
    Snapshot Look() {
        Snapshot s;
        s.frame = eng::Time::frameCount();
        s.realTime = eng::Time::unscaledTime();
        s.gameTime = eng::Time::time();
        if (eng::Scene* a = eng::Scenes::Active()) s.scene = a->name();
        found_ = {};
        for (eng::SceneObject* r : eng::Scenes::Roots()) Walk(*r);
        ReadPanels(s);
        ReadView(s);
        // Under the loading mask nothing of the world shows.
        if (!s.covered) ReadWorld(s);
        return s;
    }

private:
    enum Type : int {
        TMenu, TInGame, TGameOver, TMask, TCamera, TPlayer, TBoss, TMelee, TRanged, TOrbit, TBullet, TNote,
        TItem, TChest, TSprayChest, TCrate, TBomb, TCount
    };
    struct Found {
        std::vector<eng::Component*> of[TCount];
    };

    static const std::unordered_map<std::type_index, int>& Types() {
        static const std::unordered_map<std::type_index, int> m = {
            {typeid(UI_MainMenu), TMenu},       {typeid(UI_InGame), TInGame},       {typeid(UI_游戏结束), TGameOver},
            {typeid(UI_LoadingMask), TMask},    {typeid(Mgr_Camera), TCamera},      {typeid(PlayerController), TPlayer},
            {typeid(Enemy_Boss), TBoss},        {typeid(Enemy_近战), TMelee},       {typeid(Enemy_远程), TRanged},
            {typeid(Enemy_Boss_丑化弹), TOrbit}, {typeid(C_子弹), TBullet},          {typeid(Enemy_Boss_钞票), TNote},
            {typeid(C_道具), TItem},            {typeid(C_宝箱), TChest},           {typeid(C_宝箱_TF), TSprayChest},
            {typeid(C_可破坏障碍), TCrate},     {typeid(C_炸弹障碍), TBomb}};
        return m;
    }

    // Active objects only: what is switched off is not on the screen.
    void Walk(eng::SceneObject& o) {
        if (!o.activeInHierarchy()) return;
        const auto& types = Types();
        for (auto& c : o.components()) {
            const eng::Component& component = *c;
            auto it = types.find(std::type_index(typeid(component)));
            if (it != types.end()) found_.of[it->second].push_back(c.get());
        }
        for (auto& ch : o.children()) Walk(*ch);
    }

    template <class T> T* First(int type) const {
        return found_.of[type].empty() ? nullptr : static_cast<T*>(found_.of[type].front());
    }

    static bool Shown(const UIPanelBase* p) { return p && p->_可见性(); }

    // The bar's "a/b" text: its own text field, else the first such text under it.
    static bool ReadBar(const UIItem_资源条* bar, float& cur, float& max) {
        if (!bar) return false;
        eng::Text* own = nullptr;
        if (auto* b = dynamic_cast<const UIItem_资源条_Player气力*>(bar)) own = b->_Text.get();
        if (auto* b = dynamic_cast<const UIItem_资源条_通用资源条*>(bar)) own = b->_Text.get();
        if (own && ParseBarText(own->text, cur, max)) return true;
        for (eng::Text* t : bar->object().GetComponentsInChildren<eng::Text>())
            if (ParseBarText(t->text, cur, max)) return true;
        return false;
    }

    void ReadPanels(Snapshot& s) const {
        if (auto* menu = First<UI_MainMenu>(TMenu); menu && Shown(menu)) {
            // The button labelled "开始游戏", found by its text as a player reads it.
            const eng::CanvasGroup* cg = menu->GetComponent<eng::CanvasGroup>();
            s.menu = !cg || (cg->interactable && cg->alpha > 0.9f);
            for (eng::Button* b : menu->object().GetComponentsInChildren<eng::Button>())
                for (eng::Text* t : b->object().GetComponentsInChildren<eng::Text>())
                    if (t->text == "开始游戏") s.startButton = SpotOf(b->transform());
        }
        if (auto* over = First<UI_游戏结束>(TGameOver)) s.gameOver = Shown(over);
        if (auto* mask = First<UI_LoadingMask>(TMask)) s.covered = Shown(mask);
        auto* hud = First<UI_InGame>(TInGame);
        if (!hud || !Shown(hud)) return;
        s.hud = true;
        ReadBar(hud->_资源条_血量.get(), s.life, s.lifeMax);
        ReadBar(hud->_资源条_气力.get(), s.energy, s.energyMax);
        if (hud->_资源条_Boss血量 && hud->_资源条_Boss血量->_Text)
            ParseBarText(hud->_资源条_Boss血量->_Text->text, s.bossLife, s.bossMax);
        for (C_主要攻击图标* icon : hud->object().GetComponentsInChildren<C_主要攻击图标>()) {
            if (!icon->_Img_主要攻击图标) continue;
            for (const auto& e : icon->_List_主要攻击图标)
                if (e._Sprite && e._Sprite == icon->_Img_主要攻击图标->sprite) {
                    s.attack = static_cast<int>(e._Enum_Player主要攻击);
                    break;
                }
        }
        for (C_Daru的洗礼图标* j : hud->object().GetComponentsInChildren<C_Daru的洗礼图标>())
            if (j->_GO_遮罩) s.baptism = !j->_GO_遮罩->activeSelf();
        if (hud->_Joystick && hud->_Joystick->object().activeInHierarchy()) s.moveStick = SpotOf(hud->_Joystick->transform());
        if (hud->_C_攻击控制遥感 && hud->_C_攻击控制遥感->_Joystick &&
            hud->_C_攻击控制遥感->_Joystick->object().activeInHierarchy())
            s.attackStick = SpotOf(hud->_C_攻击控制遥感->_Joystick->transform());
        if (hud->_Btn_J && hud->_Btn_J->object().activeInHierarchy()) s.jButton = SpotOf(hud->_Btn_J->transform());
    }

    void ReadView(Snapshot& s) const {
        auto* mc = First<Mgr_Camera>(TCamera);
        eng::Camera* cam = mc && mc->_Camera ? mc->_Camera.get() : eng::Camera::main();
        if (!cam) return;
        eng::Vec3 a = cam->ViewportToWorldPoint({0, 0, 0}), b = cam->ViewportToWorldPoint({1, 1, 0});
        s.viewMin = {std::min(a.x, b.x), std::min(a.y, b.y)};
        s.viewMax = {std::max(a.x, b.x), std::max(a.y, b.y)};
    }

    static Vec2 XY(const eng::Component& c) {
        eng::Vec3 p = c.transform().position();
        return {p.x, p.y};
    }

    void Add(Snapshot& s, Kind k, const eng::Component& c, float margin = 0.5f) const {
        Vec2 p = XY(c);
        if (!s.InView(p, margin)) return;
        Seen e;
        e.kind = k;
        e.id = c.object().instanceId();
        e.pos = p;
        s.seen.push_back(e);
    }

    void ReadWorld(Snapshot& s) const {
        if (s.viewMax.x <= s.viewMin.x) return;
        if (auto* pc = First<PlayerController>(TPlayer)) {
            s.daru = XY(*pc);
            s.daruShown = s.InView(s.daru, 1);
        }
        for (auto* c : found_.of[TBoss]) {
            auto* boss = static_cast<Enemy_Boss*>(c);
            Add(s, Kind::Boss, *boss, 1.5f);
            if (!s.seen.empty() && s.seen.back().id == boss->object().instanceId() && s.seen.back().kind == Kind::Boss) {
                Seen& e = s.seen.back();
                if (boss->_BossModel && boss->_BossModel->_SkelAni) {
                    eng::SkeletonAnimation& sk = *boss->_BossModel->_SkelAni;
                    if (sk.skeleton()) e.alpha = sk.skeleton()->alpha();
                    if (auto* st = sk.animationState())
                        if (auto cur = st->GetCurrent(0); cur && cur->animation()) e.anim = cur->animation()->name;
                }
                e.flag = boss->_已经死亡();
            }
            if (boss->_Enemy_Boss_封杀弹 && boss->_Enemy_Boss_封杀弹->object().activeInHierarchy()) {
                const eng::Transform& t = boss->_Enemy_Boss_封杀弹->transform();
                eng::Vec3 o = t.position();
                eng::Vec3 d = t.rotation() * eng::Vec3(1, 0, 0);
                Seen e;
                e.kind = Kind::Laser;
                e.id = boss->_Enemy_Boss_封杀弹->object().instanceId();
                e.pos = {o.x, o.y};
                e.dir = glm::length(Vec2(d.x, d.y)) > 0 ? glm::normalize(Vec2(d.x, d.y)) : Vec2(1, 0);
                // The beam shows where it crosses the view.
                if (s.InView(e.pos, 1) || s.InView(e.pos + e.dir * 10.0f, 1) || s.InView(e.pos + e.dir * 20.0f, 1))
                    s.seen.push_back(e);
            }
        }
        for (auto* c : found_.of[TMelee]) {
            auto* m = static_cast<Enemy_小怪*>(c);
            if (!m->_已经死亡()) Add(s, Kind::Melee, *m);
        }
        for (auto* c : found_.of[TRanged]) {
            auto* m = static_cast<Enemy_小怪*>(c);
            if (!m->_已经死亡()) Add(s, Kind::Ranged, *m);
        }
        for (auto* c : found_.of[TOrbit]) {
            auto* b = static_cast<Enemy_Boss_丑化弹*>(c);
            Add(s, Kind::OrbitBullet, *b);
            if (!s.seen.empty() && s.seen.back().id == b->object().instanceId()) s.seen.back().flag = b->已发射();
        }
        for (auto* c : found_.of[TBullet]) {
            auto* b = static_cast<C_子弹*>(c);
            if (b->_C_伤害检测 && b->_C_伤害检测->_阵营 == 2) Add(s, Kind::MinionBullet, *b);
        }
        for (auto* c : found_.of[TNote]) {
            auto* n = static_cast<Enemy_Boss_钞票*>(c);
            Add(s, Kind::Banknote, *n);
            if (!s.seen.empty() && s.seen.back().id == n->object().instanceId()) s.seen.back().flag = n->F_已落地();
        }
        for (auto* c : found_.of[TItem]) {
            auto* it = static_cast<C_道具*>(c);
            if (it->_已经销毁) continue;  // already flying to the Daru
            Add(s, Kind::Item, *it);
            if (!s.seen.empty() && s.seen.back().id == it->object().instanceId())
                s.seen.back().value = static_cast<int>(it->_Enum_道具);
        }
        for (auto* c : found_.of[TChest]) {
            auto* ch = static_cast<C_宝箱*>(c);
            if (!ch->_已经被波坏()) Add(s, Kind::Chest, *ch);
        }
        for (auto* c : found_.of[TSprayChest]) {
            auto* ch = static_cast<C_宝箱*>(c);
            if (!ch->_已经被波坏()) Add(s, Kind::SprayChest, *ch);
        }
        for (auto* c : found_.of[TCrate]) {
            auto* cr = static_cast<C_可破坏障碍*>(c);
            if (!cr->_已经被波坏()) Add(s, Kind::Crate, *cr);
        }
        for (auto* c : found_.of[TBomb]) {
            auto* b = static_cast<C_炸弹障碍*>(c);
            Add(s, Kind::Bomb, *b);
            if (!s.seen.empty() && s.seen.back().id == b->object().instanceId()) s.seen.back().flag = b->_已经爆炸;
        }
    }

    Found found_;
};

}  // namespace autoplay
