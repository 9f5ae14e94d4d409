#pragma once
// Not part of the game's levels: the sandbox scene's driver. When the scene starts it makes
// the Daru through the game-flow manager, puts him at the boundary object's start point, has
// the camera follow him and allows play; while it lives it shows his life and energy on the
// two bars it holds. The camera clears to the floor's colour, so the floor costs no drawing.
#include "_02_Scripts/Event/Event_Player_气力_Change.h"
#include "_02_Scripts/Event/Event_Player_生命_Change.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Script.h"

class UIItem_资源条;

class C_沙盒 : public eng::Script {
public:
    eng::Ref<UIItem_资源条> _UIItem_生命;
    eng::Ref<UIItem_资源条> _UIItem_气力;
    eng::Color _地面颜色{0.54f, 0.35f, 0.24f, 1};

    void F_生命变化(const Event_Player_生命_Change& e);
    void F_气力变化(const Event_Player_气力_Change& e);

    void Bind(eng::Fields& f) override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};
