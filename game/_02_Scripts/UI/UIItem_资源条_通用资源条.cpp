/*
 * Sends the ratio of two values to a slider and their formatted text to a label; either one may be
 * unset and is then skipped.
 */
#include "_02_Scripts/UI/UIItem_资源条_通用资源条.h"

#include "engine/core/Fields.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

ENG_REGISTER(UIItem_资源条_通用资源条);

void UIItem_资源条_通用资源条::Bind(eng::Fields& f) {
    UIItem_资源条::Bind(f);
    f("_Slider", _Slider)("_Text", _Text);
}

void UIItem_资源条_通用资源条::F_SetVal(float currVal, float maxVal) {
    if (_Slider) _Slider->setValue(F_比例(currVal, maxVal));
    if (_Text) _Text->text = F_格式化文本(currVal, maxVal);
}
