#pragma once
// The example's panel base. A panel is shown and hidden only through the canvas group on its
// own object (opacity, interactivity, pointer blocking), never by deactivating it. The example
// has no panel registry: a panel keeps its design's opacity until it is first shown or hidden.
#include "engine/core/Ref.h"
#include "engine/core/Script.h"

namespace eng {
class CanvasGroup;
}

namespace KRM::Example {

class UIPanelBase : public eng::Script {
public:
    // The canvas group on the panel's object, added when it has none.
    eng::CanvasGroup& _CG();

    virtual bool _可见性() const { return _m可见性; }

    // Activates the object, then hides the panel at once.
    virtual void F_Init();
    virtual void F_直接显示();
    virtual void F_直接隐藏();
    virtual void F_显示();
    virtual void F_隐藏();

    void Bind(eng::Fields& f) override;

protected:
    virtual void Set_可见性(bool value) { _m可见性 = value; }

    eng::Ref<eng::CanvasGroup> _mCG;
    bool _m可见性 = false;
};

}  // namespace KRM::Example
