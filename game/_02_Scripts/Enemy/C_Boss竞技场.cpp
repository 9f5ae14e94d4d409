/*
 * Stages a boss fight in one scene and feeds its bars. Awake subscribes to the value events, Start
 * sets the clock, camera, player and boss in that order and then allows play, and Update runs the
 * ending report and the test hooks. Values reach the bars only through the three event handlers,
 * so nothing here polls life or energy for display.
 */
#include "_02_Scripts/Enemy/C_Boss竞技场.h"

#include "KRM/Scripts/Tools/KRM_EventManager.h"
#include "_02_Scripts/Enemy/Enemy_Boss.h"
#include "_02_Scripts/Manager/Mgr_Camera.h"
#include "_02_Scripts/Manager/Mgr_Game.h"
#include "_02_Scripts/Manager/Mgr_UI.h"
#include "_02_Scripts/Player/C_攻击控制遥感.h"
#include "_02_Scripts/Player/PlayerController.h"
#include "_02_Scripts/UI/UIItem_资源条.h"
#include "_02_Scripts/UI/UIItem_资源条_Boss血量.h"
#include "_02_Scripts/UI/UI_游戏结束.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Scenes.h"
#include "engine/ui/Joystick.h"

ENG_REGISTER(C_Boss竞技场);

void C_Boss竞技场::Bind(eng::Fields& f) {
    Script::Bind(f);
    f("_资源条_Boss血量", _资源条_Boss血量)("_UIItem_生命", _UIItem_生命)("_UIItem_气力", _UIItem_气力);
    f("_开始固定出招", _开始固定出招)("_固定出招ID", _固定出招ID)("_初始游戏时间", _初始游戏时间);
    f("_镜头大小", _镜头大小)("_C_攻击控制遥感", _C_攻击控制遥感)("_Daru自动攻击", _Daru自动攻击);
    f("_自动攻击距离", _自动攻击距离);
    f("_Daru不会死亡", _Daru不会死亡)("_测试扣血延迟", _测试扣血延迟)("_测试扣血间隔", _测试扣血间隔);
    f("_测试扣血量", _测试扣血量)("_已报告结局", _已报告结局);
    // Start passes this same name to InvokeRepeating, so the two strings must stay equal.
    f.method("F_测试扣血", &C_Boss竞技场::F_测试扣血);
}

void C_Boss竞技场::Awake() {
    // Listening before the Daru and the boss exist: their creation publishes the first values.
    if (auto* bus = KRM::KRM_EventManager::Instance()) {
        bus->AddListener<Event_BossHP_Change>(this, KRM_METHOD(&C_Boss竞技场::F_Boss血量变化));
        bus->AddListener<Event_Player_生命_Change>(this, KRM_METHOD(&C_Boss竞技场::F_生命变化));
        bus->AddListener<Event_Player_气力_Change>(this, KRM_METHOD(&C_Boss竞技场::F_气力变化));
    }
}

// Each removal names the same owner and method as its AddListener in Awake; a handler left behind
// would be called on a destroyed object.
void C_Boss竞技场::OnDestroy() {
    if (auto* bus = KRM::KRM_EventManager::Instance()) {
        bus->RemoveListener<Event_BossHP_Change>(this, KRM_METHOD(&C_Boss竞技场::F_Boss血量变化));
        bus->RemoveListener<Event_Player_生命_Change>(this, KRM_METHOD(&C_Boss竞技场::F_生命变化));
        bus->RemoveListener<Event_Player_气力_Change>(this, KRM_METHOD(&C_Boss竞技场::F_气力变化));
    }
}

void C_Boss竞技场::Start() {
    // The field has the base bar type, and F_重置状态 is called on the boss bar type; another kind of
    // bar, or none, is skipped.
    if (auto* bar = dynamic_cast<UIItem_资源条_Boss血量*>(_资源条_Boss血量.get())) bar->F_重置状态();
    Mgr_Game* game = Mgr_Game::Instance();
    game->F_重置游戏结束();
    // Set before the boss is fetched, because the boss works out its first cooldown from this
    // clock.
    Mgr_Game::_GameTime(_初始游戏时间);
    Mgr_Camera* camera = Mgr_Camera::Instance();
    if (camera && _镜头大小 > 0) {
        camera->Set_Curr镜头大小(_镜头大小);
        camera->F_刷新边界();
    }
    if (PlayerController* pc = game->F_GetPlayer()) {
        const eng::Scene* scene = object().scene();
        game->F_放置玩家(pc, scene ? scene->name() : std::string());
        // Follows the placement above, so the camera jumps to the start point and not to where the
        // player was before.
        if (camera) {
            const eng::Vec3 p = pc->transform().position();
            camera->F_强制更新位置({p.x, p.y});
        }
    }
    // Setting the switches this late is in time: the boss reads them when it chooses an attack,
    // after its first cooldown.
    if (Enemy_Boss* boss = game->F_GetBoss()) {
        boss->_开始固定出招 = _开始固定出招;
        boss->_固定出招ID = _固定出招ID;
        eng::Log::Info(std::string("Boss 竞技场: ") +
                       (_开始固定出招 ? "固定出招 " + std::to_string(_固定出招ID) : std::string("随机出招")));
    }
    if (_测试扣血延迟 >= 0 && _测试扣血间隔 > 0) InvokeRepeating("F_测试扣血", _测试扣血延迟, _测试扣血间隔);
    Mgr_Game::_CanPlay(true);
    Mgr_Game::_暂停游戏(false);
}

void C_Boss竞技场::Update() {
    if (!_已报告结局)
        if (Mgr_UI* ui = Mgr_UI::Instance()) try {
                const UI_游戏结束& over = ui->F_GetUIPanel<UI_游戏结束>();
                if (over._可见性()) {
                    _已报告结局 = true;
                    eng::Log::Info("Boss 竞技场: 结局 " + std::to_string(static_cast<int>(over._当前结局)));
                }
            } catch (const std::exception&) {
                // The latch also stops the search for the panel from throwing again every frame.
                _已报告结局 = true;  // no game-over panel in this scene
            }
    if (_Daru自动攻击) F_自动攻击();
    if (!_Daru不会死亡) return;
    Mgr_Game* game = Mgr_Game::Instance();
    PlayerController* pc = game && game->_PC ? game->_PC.get() : nullptr;
    if (!pc) return;
    Player_StateData& data = pc->_Data();
    // A dead player is not refilled, so a hit that takes the whole life at once still kills.
    if (!data._Is死亡 && data._Curr生命() < data._Max生命()) data._Curr生命(data._Max生命());
}

void C_Boss竞技场::F_自动攻击() {
    eng::Joystick* stick = _C_攻击控制遥感 ? _C_攻击控制遥感->_Joystick.get() : nullptr;
    Mgr_Game* game = Mgr_Game::Instance();
    PlayerController* pc = game && game->_PC ? game->_PC.get() : nullptr;
    if (!stick || !pc) return;
    const eng::Vec3 from = pc->transform().position();
    eng::Vec2 best{0, 0};
    // Starting at the range makes one comparison do both jobs, range limit and nearest search.
    // With range 9 and enemies at 10, 6 and 4, the first is refused, 6 is taken and 4 replaces it.
    float bestDistance = _自动攻击距离;
    auto consider = [&](const eng::Component& c) {
        const eng::Vec3 p = c.transform().position();
        const eng::Vec2 d(p.x - from.x, p.y - from.y);
        const float len = glm::length(d);
        // The lower bound keeps the division below away from a zero length.
        if (len > 0.001f && len < bestDistance) {
            bestDistance = len;
            best = d / len;
        }
    };
    for (Enemy_小怪* m : eng::Scenes::FindObjectsOfType<Enemy_小怪>())
        if (!m->_已经死亡()) consider(*m);
    for (Enemy_Boss_钞票* n : eng::Scenes::FindObjectsOfType<Enemy_Boss_钞票>())
        if (n->F_已落地()) consider(*n);
    if (game->_Boss && !game->_Boss->_已经死亡()) consider(*game->_Boss);
    // Without a target this writes (0, 0), which clears the direction set in an earlier frame.
    stick->setInput(best);
}

void C_Boss竞技场::F_测试扣血() {
    Mgr_Game* game = Mgr_Game::Instance();
    Enemy_Boss* boss = game && game->_Boss ? game->_Boss.get() : nullptr;
    // Both checks matter because the repeating call keeps coming after the boss has died or gone.
    if (!boss || boss->_已经死亡()) return;
    AttackInfo hit;
    hit.atk_阵营 = 1;
    hit.atk_伤害 = _测试扣血量;
    // Goes through the normal hit path, so the bar, sound, hit animation and death follow as for
    // any other hit.
    boss->BeAttack(hit);
}

void C_Boss竞技场::F_Boss血量变化(const Event_BossHP_Change& e) {
    if (_资源条_Boss血量) _资源条_Boss血量->F_SetVal(e._当前Val, e._最大Val);
}

void C_Boss竞技场::F_生命变化(const Event_Player_生命_Change& e) {
    if (_UIItem_生命) _UIItem_生命->F_SetVal(e._当前Val, e._最大Val);
}

void C_Boss竞技场::F_气力变化(const Event_Player_气力_Change& e) {
    if (_UIItem_气力) _UIItem_气力->F_SetVal(e._当前Val, e._最大Val);
}
