/*
 * Drives one skeleton's animation state by track number and animation name, and passes one of its
 * events on to this model's own subscribers. Awake hooks into the state's event list and OnDestroy
 * unhooks, going through a remembered reference so that reassigning _SkelAni in between does not
 * matter. The play methods look the state up anew on each call instead of caching it.
 */
#include "_02_Scripts/Enemy/BossModel.h"

#include "engine/core/Fields.h"
#include "engine/tween/TweenTargets.h"

ENG_REGISTER(BossModel);

void BossModel::Bind(eng::Fields& f) {
    Script::Bind(f);
    f("_SkelAni", _SkelAni)("_mAniSpeed", _mAniSpeed);
}

void BossModel::Awake() {
    if (_SkelAni && _SkelAni->animationState()) {
        _eventSkel = _SkelAni;
        // The lambda captures this, so the registration must not outlive the component; the id is
        // kept for OnDestroy to remove it.
        _eventHandler = _SkelAni->animationState()->onEvent.Add(
            [this](eng::TrackEntry& entry, const eng::SkeletonData::Event& e) { AnimationState_Event(entry, e); });
    }
}

void BossModel::OnDestroy() {
    // A replaced state took the handler with it; handler ids are unique, so removing it from the
    // current state is safe either way.
    if (_eventSkel && _eventSkel->animationState()) _eventSkel->animationState()->onEvent.Remove(_eventHandler);
    _eventSkel.reset();
}

void BossModel::AnimationState_Event(eng::TrackEntry&, const eng::SkeletonData::Event& e) {
    // Other event names are ignored.
    if (e.name == "撒钱" && !_Event_撒钱.empty()) _Event_撒钱.Raise();
}

// A skeleton without data (its asset missing: a load error said so) has no animation state; the
// model then plays nothing, as PlayerModel does.
eng::AnimationState* BossModel::State() const { return _SkelAni ? _SkelAni->animationState() : nullptr; }

void BossModel::F_播放动画(int trackIndex, std::string_view aniName, bool loop) {
    if (!State()) return;
    eng::AnimationState& state = *State();
    eng::TrackEntryPtr cur = state.GetCurrent(trackIndex);
    // A null entry means the track is empty, so the animation starts. Only this track is compared:
    // the same animation on track 1 does not keep it from starting on track 0.
    if (!cur || cur->animationName() != aniName) state.SetAnimation(trackIndex, aniName, loop);
}

void BossModel::F_播放动画(int trackIndex, std::string_view aniName, bool loop, bool 有过度) {
    if (!State()) return;
    eng::AnimationState& state = *State();
    if (有过度) {
        eng::TrackEntryPtr cur = state.GetCurrent(trackIndex);
        if (cur && cur->animationName() == aniName) return;
    }
    eng::TrackEntryPtr e = state.SetAnimation(trackIndex, aniName, loop);
    if (!有过度) {
        // Set on the new entry alone, so later animations keep their own mix.
        e->setMixDuration(0);
        e->setTrackTime(0);
    }
}

void BossModel::F_重新播放动画(int trackIndex, std::string_view aniName, bool loop) {
    if (eng::AnimationState* state = State()) state->SetAnimation(trackIndex, aniName, loop);
}

void BossModel::F_添加动画列表(int trackIndex, std::string_view aniName, bool loop) {
    if (eng::AnimationState* state = State()) state->AddAnimation(trackIndex, aniName, loop, 0);
}

void BossModel::DOFade(float targetAlpha, float duration) {
    if (!_SkelAni || !_SkelAni->skeleton()) return;
    eng::SkeletonAnimation& skel = *_SkelAni;
    // Both closures fetch the skeleton again on each call: if it goes missing during the fade,
    // reads give 0 and writes are skipped.
    eng::TweenOn(
        skel, [&skel] { return skel.skeleton() ? skel.skeleton()->alpha() : 0.0f; },
        [&skel](float a) {
            if (eng::Skeleton* s = skel.skeleton()) s->setAlpha(a);
        },
        targetAlpha, duration);
}

void BossModel::_AniSpeed(float value) {
    // Stored first, so the getter reports the value even without a state.
    _mAniSpeed = value;
    if (_SkelAni && _SkelAni->animationState()) _SkelAni->animationState()->setTimeScale(value);
}
