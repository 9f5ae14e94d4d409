#pragma once
// Not part of the game's levels: the boss arena's driver. When the scene starts it makes the
// Daru and the boss through the game-flow manager, puts the Daru at the boundary object's start
// point with the camera on him, sets the boss's fixed-attack switches from its own fields and
// allows play; while it lives it shows the boss's life, the Daru's life and his energy on the
// bars it holds. Test hooks: keeping the Daru alive (his life refilled every frame), a Daru
// that aims the attack stick at the nearest enemy (boss, minion or landed banknote) in range, and
// hitting the boss at a fixed rate. When the game-over panel shows, it logs the ending shown
// ("Boss 竞技场: 结局 N"), so a run's trace tells it.
#include "_02_Scripts/Event/Event_BossHP_Change.h"
#include "_02_Scripts/Event/Event_Player_气力_Change.h"
#include "_02_Scripts/Event/Event_Player_生命_Change.h"
#include "engine/core/Ref.h"
#include "engine/core/Script.h"

class C_攻击控制遥感;
class UIItem_资源条;

class C_Boss竞技场 : public eng::Script {
public:
    eng::Ref<UIItem_资源条> _资源条_Boss血量;
    eng::Ref<UIItem_资源条> _UIItem_生命;
    eng::Ref<UIItem_资源条> _UIItem_气力;
    eng::Ref<C_攻击控制遥感> _C_攻击控制遥感;
    // Handed to the boss when the scene starts.
    bool _开始固定出招 = false;
    int _固定出招ID = 0;
    // The camera's orthographic size in the arena (0 or less: the camera manager's own), so
    // that the boss, looping up to 11 units from the Daru, stays in view.
    float _镜头大小 = 0;
    // The game clock when the scene starts (the boss's cooldown ramp reads it).
    float _初始游戏时间 = 0;
    // The Daru's life is topped up to its maximum every frame.
    bool _Daru不会死亡 = false;
    // The Daru fires at the nearest enemy within _自动攻击距离.
    bool _Daru自动攻击 = false;
    float _自动攻击距离 = 9;
    // From _测试扣血延迟 seconds on (below 0: never), the boss takes a hit of _测试扣血量
    // every _测试扣血间隔 seconds.
    float _测试扣血延迟 = -1;
    float _测试扣血间隔 = 0.5f;
    float _测试扣血量 = 100;

    bool _已报告结局 = false;

    void F_测试扣血();
    void F_自动攻击();
    void F_Boss血量变化(const Event_BossHP_Change& e);
    void F_生命变化(const Event_Player_生命_Change& e);
    void F_气力变化(const Event_Player_气力_Change& e);

    void Bind(eng::Fields& f) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
};
