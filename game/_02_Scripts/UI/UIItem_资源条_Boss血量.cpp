/*
 * Shows the boss's life as segments and steps through them as the value falls. F_SetVal works out
 * the phase for the value; a later phase runs F_转阶段, otherwise only the face is refreshed by
 * UpdateExpressionByPhase. Awake has to fill the image and position lists first, since the
 * hand-overs and F_重置状态 read them by segment index. The tweens hold references to the pictures, so
 * F_结束动画 ends them before F_SetVal starts a new hand-over, before a reset and on destruction.
 */
#include "_02_Scripts/UI/UIItem_资源条_Boss血量.h"

#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/tween/TweenTargets.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

ENG_REGISTER(UIItem_资源条_Boss血量);

namespace {
constexpr float kSmallScale = 0.6f;

eng::Image* ChildImage(eng::RectTransform* rt, size_t index) {
    // A missing segment or child gives nullptr, and the users of these images test for it, so an
    // incomplete bar skips those parts.
    if (!rt || rt->childCount() <= index) return nullptr;
    return rt->GetChild(index).GetComponent<eng::Image>();
}

eng::Tween Fade(eng::Image& img, float end, float d) {
    return eng::TweenOn(
        img, [&img] { return img.color.a; }, [&img](float a) { img.color.a = a; }, end, d);
}

eng::Tween Recolor(eng::Image& img, const eng::Color& end, float d) {
    return eng::TweenOn(
        img, [&img] { return img.color; }, [&img](const eng::Color& c) { img.color = c; }, end, d);
}

eng::Tween MoveAnchored(eng::RectTransform& rt, eng::Vec2 end, float d) {
    return eng::TweenOn(
        rt, [&rt] { return rt.anchoredPosition(); }, [&rt](eng::Vec2 p) { rt.setAnchoredPosition(p); }, end, d);
}
}  // namespace

void UIItem_资源条_Boss血量::Bind(eng::Fields& f) {
    UIItem_资源条::Bind(f);
    f("_Text", _Text)("_BG", _BG)("_表情_好", _表情_好)("_表情_中", _表情_中)("_表情_差", _表情_差);
    f("_RTsf_血", _RTsf_血)("_List_对应的默认BG颜色", _List_对应的默认BG颜色)("_动画时长", _动画时长);
}

void UIItem_资源条_Boss血量::Awake() {
    _ImageBG_血.clear();
    _Image表情_血.clear();
    _List_初始位置.clear();
    for (const auto& seg : _RTsf_血) {
        eng::RectTransform* rt = seg.get();
        _ImageBG_血.emplace_back(ChildImage(rt, 0));
        _Image表情_血.emplace_back(ChildImage(rt, 1));
        // Taken before a hand-over moves anything, as these are the slots that segments move into
        // and return to. A missing segment still adds an entry, which keeps the indexes of the
        // three lists aligned.
        _List_初始位置.push_back(rt ? rt->anchoredPosition() : eng::Vec2(0, 0));
    }
}

void UIItem_资源条_Boss血量::OnDestroy() {
    StopAllRoutines();
    F_结束动画(false);
}

eng::RectTransform* UIItem_资源条_Boss血量::Segment(size_t i) const {
    return i < _RTsf_血.size() ? _RTsf_血[i].get() : nullptr;
}
eng::Image* UIItem_资源条_Boss血量::F_段背景(size_t i) const {
    return i < _ImageBG_血.size() ? _ImageBG_血[i].get() : nullptr;
}
eng::Image* UIItem_资源条_Boss血量::F_段表情(size_t i) const {
    return i < _Image表情_血.size() ? _Image表情_血[i].get() : nullptr;
}

void UIItem_资源条_Boss血量::F_结束动画(bool complete) {
    for (size_t i = 0; i < _RTsf_血.size(); ++i) {
        // Tweens are found by their target object, so the segment, its background and its face
        // each need their own call.
        if (eng::RectTransform* rt = Segment(i)) eng::Tween::KillAll(rt, complete);
        if (eng::Image* bg = F_段背景(i)) eng::Tween::KillAll(bg, complete);
        if (eng::Image* face = F_段表情(i)) eng::Tween::KillAll(face, complete);
    }
    if (_BG) eng::Tween::KillAll(_BG.get(), complete);
}

void UIItem_资源条_Boss血量::F_SetVal(float currVal, float maxVal) {
    if (_Text) _Text->text = F_格式化文本(currVal, maxVal);
    const float segment = maxVal / 3;
    if (_当前阶段 <= 3) {
        // With a maximum of 300 a segment is 100: life 250 is phase 1, 200 is already phase 2, and
        // 100 is phase 3.
        int target = currVal > 2 * segment ? 1 : currVal > segment ? 2 : 3;
        // Not above 0 (not a number included), or no maximum to measure against: empty.
        if (!(currVal > 0) || !(maxVal > 0)) target = 4;
        // Only a later phase counts, so healing does not bring back a segment that was handed
        // over.
        if (target > _当前阶段) {
            // A running hand-over ends at once; a jump over several boundaries puts the
            // hand-overs passed over at their end at once and animates only the last one.
            F_结束动画(true);
            // A drop from phase 1 straight to 4 finishes hand-overs 2 and 3 here, then animates 4.
            for (int p = _当前阶段 + 1; p < target; ++p) F_转阶段(p, true);
            F_转阶段(target, false);
            _当前阶段 = target;
            return;
        }
    }
    UpdateExpressionByPhase(currVal, maxVal, segment);
}

void UIItem_资源条_Boss血量::UpdateExpressionByPhase(float currVal, float /*maxVal*/, float segment) {
    const int p = _当前阶段;
    const float offset = p == 1 ? 2 * segment : p == 2 ? segment : 0;
    // With a maximum of 300 and life 250 in phase 1, the offset is 200 and the fill 0.5, the
    // middle face. Life healed to 250 in phase 2 gives 1.5, which shows the good face.
    const float r = (currVal - offset) / segment;
    const std::shared_ptr<eng::Sprite>* face = &_表情_差;
    if (r < 0) face = &_表情_差;
    else if (r > 0.66f) face = &_表情_好;
    else if (r > 0.33f) face = &_表情_中;
    // Phase 4 asks for index 3, beyond a bar of three segments, so a dead boss's faces stay as
    // they are.
    if (p >= 1 && static_cast<size_t>(p - 1) < _Image表情_血.size())
        if (eng::Image* img = _Image表情_血[static_cast<size_t>(p - 1)].get()) img->sprite = *face;
}

// These three play the animation only; _当前阶段 is advanced by F_SetVal.
void UIItem_资源条_Boss血量::F_转阶段_1T2() { F_转阶段(2, false); }
void UIItem_资源条_Boss血量::F_转阶段_2T3() { F_转阶段(3, false); }
void UIItem_资源条_Boss血量::F_转阶段_死亡() { F_转阶段(4, false); }

void UIItem_资源条_Boss血量::F_转阶段(int phase, bool instant) {
    const float d = _动画时长;
    std::vector<eng::Tween> tweens;
    auto pos = [&](size_t i) { return i < _List_初始位置.size() ? _List_初始位置[i] : eng::Vec2(0, 0); };
    auto colour = [&](size_t i) {
        return i < _List_对应的默认BG颜色.size() ? _List_对应的默认BG颜色[i] : eng::Color::White();
    };
    // Hand-over from segment `from` (fades out) to segment `from + 1` (moves up and grows).
    auto handOver = [&](size_t from) {
        const size_t next = from + 1;
        if (eng::Image* bg = F_段背景(from)) tweens.push_back(Fade(*bg, 0, d));
        if (eng::Image* face = F_段表情(from)) tweens.push_back(Fade(*face, 0, d));
        if (eng::RectTransform* rt = Segment(next)) {
            tweens.push_back(MoveAnchored(*rt, pos(0), d));
            tweens.push_back(eng::TweenScale(*rt, 1.0f, d));
        }
        // When the first segment goes, the third moves up into the second slot that has just
        // become free.
        if (from == 0)
            if (eng::RectTransform* rt = Segment(2)) tweens.push_back(MoveAnchored(*rt, pos(1), d));
        // The segment that takes the front slot also takes the first segment's colour.
        if (eng::Image* bg = F_段背景(next)) tweens.push_back(Recolor(*bg, colour(0), d));
        if (eng::Image* face = F_段表情(next)) {
            tweens.push_back(Fade(*face, 1, d));
            // The sprite changes at once while the alpha fades in; the next F_SetVal that stays in
            // this phase picks the face by fill.
            face->sprite = _表情_好;
        }
    };
    switch (phase) {
        case 2: handOver(0); break;
        case 3: handOver(1); break;
        case 4:
            // After the last segment nothing moves up, so it fades out together with the common
            // background.
            if (eng::Image* bg = F_段背景(2)) tweens.push_back(Fade(*bg, 0, d));
            if (eng::Image* face = F_段表情(2)) tweens.push_back(Fade(*face, 0, d));
            if (_BG) tweens.push_back(Fade(*_BG, 0, d));
            break;
        default: return;
    }
    // Killing with completion puts the end values in place, so the next hand-over starts from a
    // finished layout.
    if (instant)
        for (eng::Tween& t : tweens) t.Kill(true);
}

void UIItem_资源条_Boss血量::F_重置状态() {
    StopAllRoutines();
    // Running tweens must stop first, or they would go on writing over the values restored below.
    F_结束动画(false);
    for (size_t i = 0; i < _RTsf_血.size(); ++i) {
        eng::RectTransform* rt = Segment(i);
        if (rt) {
            rt->setAnchoredPosition(i < _List_初始位置.size() ? _List_初始位置[i] : rt->anchoredPosition());
            // Only the first segment stands at full size; the others wait at 0.6 until their
            // hand-over scales them to 1.
            const float s = i == 0 ? 1.0f : kSmallScale;
            rt->setLocalScale(eng::Vec3(s, s, s));
        }
        // The whole colour is restored, alpha included, which undoes both the recolouring and the
        // fade-out.
        if (eng::Image* bg = F_段背景(i))
            if (i < _List_对应的默认BG颜色.size()) bg->color = _List_对应的默认BG颜色[i];
        if (eng::Image* face = F_段表情(i)) face->color.a = i == 0 ? 1.0f : 0.0f;
    }
    if (_BG) _BG->color.a = 1;
    // Back at phase 1, the next F_SetVal can run the hand-overs again, even several at once if the
    // life is already low.
    _当前阶段 = 1;
}
