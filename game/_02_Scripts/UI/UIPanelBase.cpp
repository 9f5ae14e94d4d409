/*
 * Shows and hides a panel through one canvas group, which is looked up or added on first use and
 * then cached. The immediate methods set opacity, input and flag together, while FadeVisible
 * leaves only the opacity to a tween. F_显示 and F_隐藏 default to the immediate versions; panels
 * override them to add fades, sounds or resets.
 */
#include "_02_Scripts/UI/UIPanelBase.h"

#include "engine/core/Fields.h"
#include "engine/core/Trace.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiTweens.h"

ENG_REGISTER(UIPanelBase);

void UIPanelBase::Bind(eng::Fields& f) {
    Script::Bind(f);
    f.method("F_直接显示", &UIPanelBase::F_直接显示)
        .method("F_直接隐藏", &UIPanelBase::F_直接隐藏)
        .method("F_显示", &UIPanelBase::F_显示)
        .method("F_隐藏", &UIPanelBase::F_隐藏);
}

eng::CanvasGroup& UIPanelBase::_CG() {
    if (!_mCG) {
        eng::CanvasGroup* cg = GetComponent<eng::CanvasGroup>();
        if (!cg) cg = &object().AddComponent<eng::CanvasGroup>();
        _mCG = eng::Ref<eng::CanvasGroup>(cg);
    }
    return *_mCG;
}

void UIPanelBase::F_Init() {
    object().SetActive(true);
    F_直接隐藏();
}

void UIPanelBase::F_直接显示() {
    eng::CanvasGroup& cg = _CG();
    cg.alpha = 1;
    cg.interactable = true;
    cg.blocksRaycasts = true;
    Set_可见性(true);
}

void UIPanelBase::F_直接隐藏() {
    eng::CanvasGroup& cg = _CG();
    cg.alpha = 0;
    cg.interactable = false;
    cg.blocksRaycasts = false;
    Set_可见性(false);
}

void UIPanelBase::Set_可见性(bool value) {
    // Compared before the flag is stored, so showing a panel that is already shown emits no trace
    // line.
    if (value != _m可见性) eng::Trace::Emit(value ? "panel_shown" : "panel_hidden", {{"name", typeName()}});
    _m可见性 = value;
}

void UIPanelBase::FadeVisible(bool shown, float seconds) {
    eng::CanvasGroup& cg = _CG();
    // Input follows the target state at once: a panel fading out takes no more clicks, and one
    // fading in can be used before it is fully opaque.
    cg.interactable = shown;
    cg.blocksRaycasts = shown;
    Set_可见性(shown);
    eng::TweenAlpha(cg, shown ? 1.0f : 0.0f, seconds).SetUpdate(true);
}

void UIPanelBase::F_显示() { F_直接显示(); }

void UIPanelBase::F_隐藏() { F_直接隐藏(); }
