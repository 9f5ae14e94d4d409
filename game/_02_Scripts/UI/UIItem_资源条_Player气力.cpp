/*
 * Spreads one value over a row of child images by opacity. Awake collects the images in child
 * order, and F_SetVal gives each an equal share of the maximum. A call before Awake has found any
 * cell returns early and leaves the text as it was too.
 */
#include "_02_Scripts/UI/UIItem_资源条_Player气力.h"

#include <algorithm>

#include "KRM/Scripts/Extensions/AlphaExts.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

ENG_REGISTER(UIItem_资源条_Player气力);

void UIItem_资源条_Player气力::Bind(eng::Fields& f) {
    UIItem_资源条::Bind(f);
    f("_Text", _Text);
}

void UIItem_资源条_Player气力::Awake() {
    _List_所有血量格子.clear();
    eng::Transform& t = transform();
    for (size_t i = 0; i < t.childCount(); ++i) {
        eng::Image* img = t.GetChild(i).GetComponent<eng::Image>();
        if (!img) {
            eng::Log::Error("玩家能量格子怎么会没有呢?");
            continue;
        }
        _List_所有血量格子.emplace_back(img);
    }
}

void UIItem_资源条_Player气力::F_SetVal(float currVal, float maxVal) {
    const size_t n = _List_所有血量格子.size();
    if (n == 0) return;
    // A maximum that is not above 0 (or not a number) gives cells of no width: all empty.
    const float w = maxVal / static_cast<float>(n);
    for (size_t i = 0; i < n; ++i) {
        // What is left for cell i after the cells before it. With 5 cells and 50 of 100, w is 20:
        // cells 0 and 1 clamp to 1, cell 2 gets 10/20 = 0.5, the others 0.
        const float v = currVal - w * static_cast<float>(i);
        const float alpha = (w > 0 && v > 0) ? std::min(1.0f, v / w) : 0.0f;
        KRM::AlphaExts::SetAlpha(_List_所有血量格子[i].get(), alpha);
    }
    if (_Text) _Text->text = F_格式化文本(currVal, maxVal);
}
