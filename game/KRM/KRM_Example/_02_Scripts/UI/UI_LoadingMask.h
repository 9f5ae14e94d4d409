#pragma once
// The example's loading mask. Each request of the example's record Event_请求LoadingMask runs one
// timed transition in real time (a circle closing or opening, or a rectangle sweeping along a
// screen direction); at its end the mask hides itself if asked and calls the request's
// callback. A new request kills a running transition without completing it. It draws with its
// own copy of the circle material and stops listening when its object goes.
#include <memory>

#include "KRM/KRM_Example/_02_Scripts/Event/Event_请求LoadingMask.h"
#include "KRM/KRM_Example/_02_Scripts/UI/UIPanelBase.h"
#include "engine/core/Ref.h"
#include "engine/tween/Sequence.h"

namespace eng {
class Image;
class Material;
class RectTransform;
}  // namespace eng

namespace KRM::Example {

class UI_LoadingMask : public UIPanelBase {
public:
    UI_LoadingMask();

    eng::Ref<eng::Image> _Img_SDF_圆形遮罩;      // full-screen image drawn by the circle material
    eng::Ref<eng::RectTransform> _Rect_矩形锚点;  // full-screen area moved by its anchors

    // The circle material this mask draws with (its own copy), once the panel has started.
    const std::shared_ptr<eng::Material>& F_圆形遮罩材质() const { return _Mat_圆形遮罩; }

    void Bind(eng::Fields& f) override;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void F_Event_请求LoadingMask(const std::shared_ptr<Event_请求LoadingMask>& e);
    void F_圆形遮罩(const Event_请求LoadingMask& e, eng::Sequence& seq);
    void F_矩形遮罩(const Event_请求LoadingMask& e, eng::Sequence& seq);

    eng::Sequence _CurrTween;
    std::shared_ptr<eng::Material> _Mat_圆形遮罩;
    int _SID_半径;
    int _SID_描边厚度;
    bool _无视时间缩放 = true;
    bool _listening = false;
};

}  // namespace KRM::Example
