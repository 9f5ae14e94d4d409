#pragma once
// The boss's life bar: the life in three stacked segments that hand over to each other with
// short animations (scaled time) as the life falls, with a face that follows the current
// segment's fill. Phase 1-3 is the current segment, 4 is dead; the phase only moves on by
// falling values, and back to 1 only by F_重置状态.
#include <memory>
#include <vector>

#include "_02_Scripts/UI/UIItem_资源条.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace eng {
class Image;
class RectTransform;
class Sprite;
class Text;
}  // namespace eng

class UIItem_资源条_Boss血量 : public UIItem_资源条 {
public:
    eng::Ref<eng::Text> _Text;
    eng::Ref<eng::Image> _BG;  // the common background
    std::shared_ptr<eng::Sprite> _表情_好;
    std::shared_ptr<eng::Sprite> _表情_中;
    std::shared_ptr<eng::Sprite> _表情_差;
    // The three segments in order; each has its background image as first child and its face
    // image as second child.
    std::vector<eng::Ref<eng::RectTransform>> _RTsf_血;
    std::vector<eng::Color> _List_对应的默认BG颜色;
    float _动画时长 = 0.6f;

    void F_SetVal(float currVal, float maxVal) override;
    void F_重置状态();
    void F_转阶段_1T2();
    void F_转阶段_2T3();
    void F_转阶段_死亡();

    int F_当前阶段() const { return _当前阶段; }
    // Segment i's background and face images (counted from 0), nullptr when missing.
    eng::Image* F_段背景(size_t i) const;
    eng::Image* F_段表情(size_t i) const;

    void Bind(eng::Fields& f) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // The face of segment `段` (counted from 1) for its fill; `maxVal` is not read.
    void UpdateExpressionByPhase(float currVal, float maxVal, float segment);
    // Starts the hand-over into `phase` (2, 3 or 4); `instant` puts it at its end at once.
    void F_转阶段(int phase, bool instant);
    // Ends every tween on the bar's pictures: at their end values, or where they stand.
    void F_结束动画(bool complete);
    eng::RectTransform* Segment(size_t i) const;

    std::vector<eng::Ref<eng::Image>> _ImageBG_血;
    std::vector<eng::Ref<eng::Image>> _Image表情_血;
    std::vector<eng::Vec2> _List_初始位置;
    int _当前阶段 = 1;
};
