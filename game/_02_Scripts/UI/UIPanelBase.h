#pragma once
// Base of every interface panel. A panel is shown and hidden only through the canvas group on
// its own object (opacity, interactivity, pointer blocking), never by deactivating it.
#include "engine/core/Ref.h"
#include "engine/core/Script.h"

namespace eng {
class CanvasGroup;
}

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
    // Stores the flag; a change is a trace line (panel_shown / panel_hidden).
    virtual void Set_可见性(bool value);
    // Shown (or hidden) for the pointer and the flag at once, the opacity fading to 1 (or 0) over
    // `seconds` of real time.
    void FadeVisible(bool shown, float seconds);

    eng::Ref<eng::CanvasGroup> _mCG;
    bool _m可见性 = false;
};
