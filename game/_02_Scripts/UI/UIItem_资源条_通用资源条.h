#pragma once
// A slider bar with a "current/maximum" text.
#include "_02_Scripts/UI/UIItem_资源条.h"
#include "engine/core/Ref.h"

namespace eng {
class Slider;
class Text;
}  // namespace eng

class UIItem_资源条_通用资源条 : public UIItem_资源条 {
public:
    eng::Ref<eng::Slider> _Slider;  // 0..1
    eng::Ref<eng::Text> _Text;

    void F_SetVal(float currVal, float maxVal) override;
    void Bind(eng::Fields& f) override;
};
