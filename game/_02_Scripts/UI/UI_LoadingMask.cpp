/*
 * Plays full-screen transitions on request: a circle drawn by a material, or a rectangle moved by
 * its anchors. Start subscribes to the request event and prepares a private material. Each request
 * shows the panel, picks the shape, drops the running tween and builds a new sequence, whose
 * completion hides the panel if asked and then calls the requester's action. One sequence is
 * current at a time, so a newer request replaces an older one together with its action.
 */
#include "_02_Scripts/UI/UI_LoadingMask.h"

#include <string>
#include <utility>

#include "KRM/Scripts/Tools/KRM_EventManager.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/render/Material.h"
#include "engine/tween/TweenTargets.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

ENG_REGISTER(UI_LoadingMask);

namespace {
// Normalized corners of the rectangle within its parent, from 0,0 at the bottom left to 1,1 at the
// top right. Equal min and max on one axis make a strip of no width there.
struct Anchors {
    eng::Vec2 min, max;
};
constexpr Anchors kFull{{0, 0}, {1, 1}};

// Covering: a strip at the edge opposite the direction grows over the screen.
Anchors CoverStart(eng::IVec2 d) {
    if (d == eng::IVec2(1, 0)) return {{0, 0}, {0, 1}};
    if (d == eng::IVec2(0, 1)) return {{0, 0}, {1, 0}};
    if (d == eng::IVec2(-1, 0)) return {{1, 0}, {1, 1}};
    if (d == eng::IVec2(0, -1)) return {{0, 1}, {1, 1}};
    // Any other direction, such as a diagonal or zero, grows the cover out of the bottom-left
    // corner.
    return {{0, 0}, {0, 0}};
}

// Revealing: the full cover shrinks onto the edge that lies in the direction.
Anchors RevealEnd(eng::IVec2 d) {
    if (d == eng::IVec2(1, 0)) return {{1, 0}, {1, 1}};
    if (d == eng::IVec2(0, 1)) return {{0, 1}, {1, 1}};
    if (d == eng::IVec2(-1, 0)) return {{0, 0}, {0, 1}};
    if (d == eng::IVec2(0, -1)) return {{0, 0}, {1, 0}};
    // With no matching edge the start and the end are both the full cover, so nothing moves until
    // the sequence completes.
    return kFull;
}
}  // namespace

UI_LoadingMask::UI_LoadingMask()
    : _SID_半径(eng::Material::PropertyToID("_Radius")), _SID_描边厚度(eng::Material::PropertyToID("_OutLineThickness")) {}

void UI_LoadingMask::Bind(eng::Fields& f) {
    UIPanelBase::Bind(f);
    f("_Img_SDF_圆形遮罩", _Img_SDF_圆形遮罩)("_Rect_矩形锚点", _Rect_矩形锚点);
}

void UI_LoadingMask::Start() {
    if (auto* bus = KRM::KRM_EventManager::Instance())
        bus->AddListener<Event_请求LoadingMask>(this, KRM_METHOD(&UI_LoadingMask::F_Event_请求LoadingMask));
    // The panel draws with its own copy, so the shared material asset is never changed.
    if (eng::Image* img = _Img_SDF_圆形遮罩.get()) {
        _Mat_圆形遮罩 = img->material ? img->material->Clone() : std::make_shared<eng::Material>("CircleMask");
        img->material = _Mat_圆形遮罩;
    } else {
        // Without an image the material still exists, so the circle tweens have a target and a
        // request still lasts its full time before its action runs.
        _Mat_圆形遮罩 = std::make_shared<eng::Material>("CircleMask");
    }
    // Radius 1 with thickness 1 is the open state: an inward cover starts from it and an outward
    // reveal ends on it.
    _Mat_圆形遮罩->SetFloat(_SID_半径, 1);
    _Mat_圆形遮罩->SetFloat(_SID_描边厚度, 1);
}

void UI_LoadingMask::F_Event_请求LoadingMask(const std::shared_ptr<Event_请求LoadingMask>& e) {
    if (!e) return;
    std::shared_ptr<Event_请求LoadingMask> request = e;  // kept until the completion step
    eng::Trace::Emit("mask_request", {{"shape", eng::EnumName(request->_Enum_过度类型)},
                                      {"time", request->_time},
                                      {"cover", request->_是遮盖屏幕},
                                      {"hide", request->_结束后隐藏},
                                      {"outward", request->_圆形遮罩_是往外扩},
                                      {"dir", {request->_dir_矩形运动方向.x, request->_dir_矩形运动方向.y}}});
    F_直接显示();
    const bool circle = request->_Enum_过度类型 == Enum_过度类型::圆形遮罩;
    const bool rect = request->_Enum_过度类型 == Enum_过度类型::矩形遮罩;
    if (_Img_SDF_圆形遮罩) _Img_SDF_圆形遮罩->object().SetActive(circle);
    if (_Rect_矩形锚点) _Rect_矩形锚点->object().SetActive(rect);
    // Killed without completing, so the replaced request neither hides the panel nor calls its
    // action in the middle of the new one.
    _CurrTween.Kill(false);

    eng::Sequence seq = eng::Sequence::Create();
    if (circle) {
        F_圆形遮罩(*request, seq);
    } else if (rect) {
        F_矩形遮罩(*request, seq);
    } else {
        // An unknown type ends here with the panel hidden, and its action is not called.
        eng::Log::Error("未知的过度类型" + std::to_string(static_cast<int>(request->_Enum_过度类型)));
        seq.Kill(false);
        F_直接隐藏();
        return;
    }
    seq.SetUpdate(_无视时间缩放).BindTo(object()).OnComplete([this, request] {
        // Hiding comes before the action, because the action may request the next mask at once; in
        // the reverse order that new mask would be hidden again.
        if (request->_结束后隐藏) F_隐藏();
        if (request->_action) request->_action();
    });
    _CurrTween = seq;
}

void UI_LoadingMask::F_圆形遮罩(const Event_请求LoadingMask& e, eng::Sequence& seq) {
    const bool cover = e._是遮盖屏幕;
    const bool outward = e._圆形遮罩_是往外扩;
    // A cover ends at thickness 1 and radius 0 in both variants, and a reveal starts there, so a
    // reveal can follow a cover without a jump. An outward cover raises the thickness from 0 and
    // an inward one lowers the radius from 1; an outward reveal raises the radius to 1 and an
    // inward one lowers the thickness to 0.
    const float thicknessStart = cover && outward ? 0.0f : 1.0f;
    const float radiusStart = cover && !outward ? 1.0f : 0.0f;
    const float thicknessEnd = cover || outward ? 1.0f : 0.0f;
    const float radiusEnd = outward && !cover ? 1.0f : 0.0f;

    std::shared_ptr<eng::Material> m = _Mat_圆形遮罩;
    if (!m) return;
    const int thickness = _SID_描边厚度;
    const int radius = _SID_半径;
    m->SetFloat(thickness, thicknessStart);
    m->SetFloat(radius, radiusStart);
    auto tweenFloat = [&](int id, float end) {
        // The accessors copy the pointer and the id, since they run long after this method has
        // returned.
        return eng::TweenOn(
                   object(), [m, id] { return m->GetFloat(id); }, [m, id](float v) { m->SetFloat(id, v); }, end,
                   e._time)
            .SetEase(eng::Ease::InOutSine);
    };
    seq.Join(tweenFloat(thickness, thicknessEnd)).Join(tweenFloat(radius, radiusEnd));
}

void UI_LoadingMask::F_矩形遮罩(const Event_请求LoadingMask& e, eng::Sequence& seq) {
    eng::RectTransform* rt = _Rect_矩形锚点.get();
    if (!rt) return;
    const Anchors start = e._是遮盖屏幕 ? CoverStart(e._dir_矩形运动方向) : kFull;
    const Anchors end = e._是遮盖屏幕 ? kFull : RevealEnd(e._dir_矩形运动方向);
    // Set at once, because the tweens start from the current anchors. For direction (1, 0) a cover
    // moves max.x from 0 to 1 and a reveal moves min.x from 0 to 1, so both sweep to the right.
    rt->setAnchorMin(start.min);
    rt->setAnchorMax(start.max);
    auto minTween = eng::TweenOn(
                        *rt, [rt] { return rt->anchorMin(); }, [rt](eng::Vec2 v) { rt->setAnchorMin(v); }, end.min,
                        e._time)
                        .SetEase(eng::Ease::InOutSine);
    auto maxTween = eng::TweenOn(
                        *rt, [rt] { return rt->anchorMax(); }, [rt](eng::Vec2 v) { rt->setAnchorMax(v); }, end.max,
                        e._time)
                        .SetEase(eng::Ease::InOutSine);
    seq.Join(minTween).Join(maxTween);
}
