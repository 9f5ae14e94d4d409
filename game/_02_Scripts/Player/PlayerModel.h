#pragma once
// The Daru's two skeletons: the main one plays his animations on track 0 and wears one of
// the skins "帅", "普", "丑"; the overlay plays the thumbs-down "finish". Offers
// play-if-different, the walk and idle names that the main attack or an ability sets, the
// moving flag that switches between them, the animation speed and the skin switch.
#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/core/Script.h"
#include "engine/core/Transform.h"
#include "engine/skeleton/SkeletonAnimation.h"

class PlayerModel : public eng::Script {
public:
    eng::Ref<eng::SkeletonAnimation> _SkelAni;
    eng::Ref<eng::SkeletonAnimation> _SkelAni_拇指向下;

    // Plays unless the track's current entry already plays that animation.
    void F_播放动画(int trackIndex, std::string_view aniName, bool loop);
    // 有过度 false: always restarts at once from the first frame (mix 0, track time 0).
    void F_播放动画(int trackIndex, std::string_view aniName, bool loop, bool 有过度);
    // Queues after the track's current entry, delay 0.
    void F_添加动画列表(int trackIndex, std::string_view aniName, bool loop);

    float _AniSpeed() const { return _mAniSpeed; }
    void _AniSpeed(float value);

    void F_切换皮肤(const std::string& name_皮肤);
    const std::string& _当前皮肤名称() const { return _m当前皮肤名称; }

    const std::string& _行走动画() const { return _m行走动画; }
    void _行走动画(std::string name) { _m行走动画 = std::move(name); }
    const std::string& _待机动画() const { return _m待机动画; }
    void _待机动画(std::string name) { _m待机动画 = std::move(name); }
    bool _需要移动动画() const { return _m需要移动动画; }
    void _需要移动动画(bool value) { _m需要移动动画 = value; }

    bool _是否移动() const { return _m是否移动; }
    // Stores the flag and, when _需要移动动画, plays walk or idle (looping) if different.
    void _是否移动(bool moving);

    // The overlay's "finish" from its start.
    void F_拇指向下动画();

    void Bind(eng::Fields& f) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void AnimationState_Event(eng::TrackEntry& entry, const eng::SkeletonData::Event& e);

    float _mAniSpeed = 1;
    std::string _m当前皮肤名称;
    std::string _m行走动画 = "行走";
    std::string _m待机动画 = "待机";
    bool _m需要移动动画 = true;
    bool _m是否移动 = false;
    int _eventHandler = 0;
    eng::Ref<eng::SkeletonAnimation> _eventSkel;  // the skeleton whose state holds _eventHandler
};
