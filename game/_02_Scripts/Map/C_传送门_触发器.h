#pragma once
// Relay on one trigger zone of a paired portal: raises its enter event with every collider
// that starts touching the trigger and its exit event with every one that stops.
#include "KRM/Scripts/Tools/KRM_Event.h"
#include "engine/core/Script.h"

namespace eng {
class Collider2D;
}

class C_传送门_触发器 : public eng::Script {
public:
    using Handler = KRM::KRM_Delegate<eng::Collider2D&>;

    void F_添加进入事件(const Handler& h) { _Event_进入 += h; }
    void F_移除进入事件(const Handler& h) { _Event_进入 -= h; }
    void F_添加离开事件(const Handler& h) { _Event_离开 += h; }
    void F_移除离开事件(const Handler& h) { _Event_离开 -= h; }

protected:
    void OnTriggerEnter2D(eng::Collider2D& other) override { _Event_进入.Raise(other); }
    void OnTriggerExit2D(eng::Collider2D& other) override { _Event_离开.Raise(other); }

private:
    KRM::KRM_Event<C_传送门_触发器, eng::Collider2D&> _Event_进入;
    KRM::KRM_Event<C_传送门_触发器, eng::Collider2D&> _Event_离开;
};
