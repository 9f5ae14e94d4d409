/*
 * Scales and shifts a fill transform to follow a clamped ratio, which is kept even without a fill.
 */
#include "_02_Scripts/UI/UIItem_资源条_世界血条.h"

#include <algorithm>

#include "engine/core/Fields.h"

ENG_REGISTER(UIItem_资源条_世界血条);

void UIItem_资源条_世界血条::Bind(eng::Fields& f) {
    UIItem_资源条::Bind(f);
    f("_Tsf_填充", _Tsf_填充)("_填充宽度", _填充宽度);
}

void UIItem_资源条_世界血条::F_SetVal(float currVal, float maxVal) {
    _当前比例 = std::clamp(F_比例(currVal, maxVal), 0.0f, 1.0f);
    if (!_Tsf_填充) return;
    eng::Vec3 s = _Tsf_填充->localScale();
    eng::Vec3 p = _Tsf_填充->localPosition();
    s.x = _当前比例 * _填充宽度;
    // With width 2 and ratio 0.25 the centre moves to -0.75 and the scale is 0.5, so the left edge
    // stays at -1.
    p.x = -0.5f * _填充宽度 * (1 - _当前比例);
    _Tsf_填充->setLocalScale(s);
    _Tsf_填充->setLocalPosition(p);
}
