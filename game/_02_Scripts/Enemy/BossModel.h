#pragma once
// The boss's skeleton: plays animations by name on numbered tracks without restarting one
// that already plays, queues animations, fades the skeleton's alpha, sets the animation
// speed, and turns the skeleton event "撒钱" into _Event_撒钱.
#include <string_view>

#include "KRM/Scripts/Tools/KRM_Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Script.h"
#include "engine/core/Transform.h"
#include "engine/skeleton/SkeletonAnimation.h"

class BossModel : public eng::Script {
public:
    eng::Ref<eng::SkeletonAnimation> _SkelAni;
    // Raised for each skeleton event "撒钱".
    KRM::KRM_Event<BossModel> _Event_撒钱;

    // Plays unless the track's current entry already plays that animation (its loop flag is kept).
    void F_播放动画(int trackIndex, std::string_view aniName, bool loop);
    // 有过度 true: as above. False: always cuts in at once from the first frame.
    void F_播放动画(int trackIndex, std::string_view aniName, bool loop, bool 有过度);
    // Plays from the start, also when that animation already plays (with the normal mix), so
    // its events come again.
    void F_重新播放动画(int trackIndex, std::string_view aniName, bool loop);
    // Queues after what plays on the track, with no delay.
    void F_添加动画列表(int trackIndex, std::string_view aniName, bool loop);
    // Tweens the skeleton's alpha to targetAlpha over `duration` seconds of game time.
    void DOFade(float targetAlpha, float duration);

    float _AniSpeed() const { return _mAniSpeed; }
    void _AniSpeed(float value);

    void Bind(eng::Fields& f) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    eng::AnimationState* State() const;  // nullptr without skeleton data
    void AnimationState_Event(eng::TrackEntry& entry, const eng::SkeletonData::Event& e);

    float _mAniSpeed = 1;
    int _eventHandler = 0;
    eng::Ref<eng::SkeletonAnimation> _eventSkel;  // the skeleton whose state holds _eventHandler
};
