#pragma once
// The singing companion on the Daru's template: two skeletons faded in (alpha 0.5) while the
// microphone lasts and out afterwards; they walk, idle and flinch with the Daru.
#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/core/Script.h"
#include "engine/skeleton/SkeletonAnimation.h"

class C_驻唱麦克风_影流之主 : public eng::Script {
public:
    static constexpr float kShownAlpha = 0.5f;
    static constexpr float kFadeSeconds = 0.5f;

    eng::Ref<eng::SkeletonAnimation> _SkelAni_1;
    eng::Ref<eng::SkeletonAnimation> _SkelAni_2;
    std::string _行走动画 = "唱歌走路";
    std::string _待机动画 = "唱歌待机";

    bool _是否移动() const { return _m是否移动; }
    void _是否移动(bool moving);
    bool _可见性() const { return _m可见性; }
    void _可见性(bool visible) { _m可见性 = visible; }

    // Sets the animation on the track unless its current one has that name.
    void F_播放动画(eng::SkeletonAnimation* skelAni, int trackIndex, std::string_view aniName, bool loop);
    void F_显示();
    void F_隐藏();
    void F_强制隐藏();
    void F_受击();

    void Bind(eng::Fields& f) override;

protected:
    void Start() override;

private:
    // Ends a running fade of one skeleton, then fades it to `alpha`.
    void Fade(eng::SkeletonAnimation* skelAni, float alpha);

    bool _m是否移动 = false;
    bool _m可见性 = false;
};
