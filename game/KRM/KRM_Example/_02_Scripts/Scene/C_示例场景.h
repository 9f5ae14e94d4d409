#pragma once
// The showcase of the example's main menu: it points the example's camera manager at the target
// inside the level's borders, starts the music, opens the loading mask, and answers the example
// input manager's keys (Tab: the help panel; J: an interface sound; K: a shake with its sound).
// Once a second it logs where the target and the camera rig stand and the frame-rate text.
#include "engine/async/Routine.h"
#include "engine/core/Ref.h"
#include "engine/core/Script.h"

namespace eng {
class Transform;
}

namespace KRM::Example {

class UIPanelBase;

class C_示例场景 : public eng::Script {
public:
    eng::Ref<eng::Transform> _Tsf_目标;
    eng::Ref<UIPanelBase> _Panel_说明;
    float _左边界X = -12, _右边界X = 12, _上边界Y = 15, _下边界Y = -15;
    int _音乐 = 101;     // sound ids of the example's sound table
    int _按键音效 = 201;
    int _震动音效 = 301;
    float _报告间隔 = 1;

    void Bind(eng::Fields& f) override;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    eng::Routine Cor_打开遮罩();
    void F_切换说明();
    void F_按键音效();
    void F_震动();
    void F_报告();
    bool _subscribed = false;
};

}  // namespace KRM::Example
