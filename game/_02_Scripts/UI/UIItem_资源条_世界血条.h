#pragma once
// A life bar drawn in the world (over a minion's head): a fill picture that shrinks toward
// its left end with the ratio of the two values. The fill is `_填充宽度` wide when full.
#include "_02_Scripts/UI/UIItem_资源条.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

class UIItem_资源条_世界血条 : public UIItem_资源条 {
public:
    eng::Ref<eng::Transform> _Tsf_填充;
    float _填充宽度 = 1;

    // Fill ratio currVal / maxVal, clamped to 0..1 (an empty bar for a maximum of 0 or less).
    void F_SetVal(float currVal, float maxVal) override;
    float F_当前比例() const { return _当前比例; }

    void Bind(eng::Fields& f) override;

private:
    float _当前比例 = 1;
};
