#pragma once
// Shows a mask over the baptism button while the Daru's baptism is not the main attack.
#include "_02_Scripts/Event/Event_Player_Daru的洗礼_Change.h"
#include "engine/core/Ref.h"
#include "engine/core/Script.h"

class C_Daru的洗礼图标 : public eng::Script {
public:
    eng::Ref<eng::SceneObject> _GO_遮罩;

    void F_Event_Player_Daru的洗礼_Change(const Event_Player_Daru的洗礼_Change& args);

    void Bind(eng::Fields& f) override;

protected:
    void Start() override;
};
