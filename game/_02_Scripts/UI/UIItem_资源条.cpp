/*
 * Turns a current and a maximum value into the label text and the fill ratio.
 */
#include "_02_Scripts/UI/UIItem_资源条.h"

#include <cmath>

namespace {
std::string Whole(float v) {
    // NaN and infinities leave early, as llround has no defined result for them.
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "∞" : "-∞";
    return std::to_string(std::llround(static_cast<double>(v)));
}
}  // namespace

std::string UIItem_资源条::F_格式化文本(float currVal, float maxVal) { return Whole(currVal) + "/" + Whole(maxVal); }

float UIItem_资源条::F_比例(float currVal, float maxVal) {
    if (!(maxVal > 0) || std::isnan(currVal)) return 0;
    // Not clamped: 150 of 100 gives 1.5.
    return currVal / maxVal;
}
