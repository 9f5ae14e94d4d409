#pragma once
// Ready-made tweens of interface parts (fades of groups and graphics, moves of anchors and
// positions, fills). Each is bound to the component it writes and has it as its target, so
// Tween::KillAll(&component) ends them.
#include "engine/tween/TweenTargets.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace eng {

inline Tween TweenAlpha(CanvasGroup& g, float end, float duration) {
    return TweenOn(g, [&g] { return g.alpha; }, [&g](float a) { g.alpha = a; }, end, duration);
}
// The graphic's colour alpha (red, green and blue stay).
inline Tween TweenAlpha(Graphic& g, float end, float duration) {
    return TweenOn(g, [&g] { return g.color.a; }, [&g](float a) { g.color.a = a; }, end, duration);
}
inline Tween TweenColor(Graphic& g, const Color& end, float duration) {
    return TweenOn(g, [&g] { return g.color; }, [&g](const Color& c) { g.color = c; }, end, duration);
}
inline Tween TweenFillAmount(Image& i, float end, float duration) {
    return TweenOn(i, [&i] { return i.fillAmount; }, [&i](float v) { i.fillAmount = v; }, end, duration);
}
inline Tween TweenAnchoredPosition(RectTransform& t, Vec2 end, float duration) {
    return TweenOn(t, [&t] { return t.anchoredPosition(); }, [&t](const Vec2& v) { t.setAnchoredPosition(v); }, end,
                   duration);
}
inline Tween TweenAnchorMin(RectTransform& t, Vec2 end, float duration) {
    return TweenOn(t, [&t] { return t.anchorMin(); }, [&t](const Vec2& v) { t.setAnchorMin(v); }, end, duration);
}
inline Tween TweenAnchorMax(RectTransform& t, Vec2 end, float duration) {
    return TweenOn(t, [&t] { return t.anchorMax(); }, [&t](const Vec2& v) { t.setAnchorMax(v); }, end, duration);
}
inline Tween TweenSizeDelta(RectTransform& t, Vec2 end, float duration) {
    return TweenOn(t, [&t] { return t.sizeDelta(); }, [&t](const Vec2& v) { t.setSizeDelta(v); }, end, duration);
}

}  // namespace eng
