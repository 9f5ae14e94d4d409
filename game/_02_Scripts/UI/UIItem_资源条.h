#pragma once
// A bar that shows a current value against its maximum. Bars keep no value of their own:
// every F_SetVal redraws from the two numbers given.
#include <string>

#include "engine/core/Script.h"

class UIItem_资源条 : public eng::Script {
public:
    virtual void F_SetVal(float currVal, float maxVal) = 0;

    // "{0:0}/{1:0}": both values as whole numbers, rounded half away from zero.
    static std::string F_格式化文本(float currVal, float maxVal);
    // currVal / maxVal, or 0 (an empty bar) when the maximum is not above 0 or either is not a number.
    static float F_比例(float currVal, float maxVal);
};
