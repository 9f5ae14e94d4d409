/*
 * Drives the two skeletons through their animation states. Awake hooks the main skeleton's events
 * and parks the overlay at the end of its clip; OnDestroy removes the hook again. Movement code
 * sets the moving flag, which picks the walk or idle name and goes through the play-if-different
 * call, so it can be repeated every frame without restarting the loop.
 */
#include "_02_Scripts/Player/PlayerModel.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"

ENG_REGISTER(PlayerModel);

namespace {
constexpr const char* kThumbsDown = "finish";
constexpr const char* kWalkEvent = "event_走路";
}  // namespace

void PlayerModel::Bind(eng::Fields& f) {
    Script::Bind(f);
    f("_SkelAni", _SkelAni)("_SkelAni_拇指向下", _SkelAni_拇指向下)("_mAniSpeed", _mAniSpeed);
    f("_行走动画", _m行走动画)("_待机动画", _m待机动画)("_需要移动动画", _m需要移动动画);
}

void PlayerModel::Awake() {
    if (_SkelAni && _SkelAni->animationState()) {
        // Remembered apart from _SkelAni, so that the handler is later removed from the skeleton
        // it was added to even if _SkelAni has been changed.
        _eventSkel = _SkelAni;
        _eventHandler = _SkelAni->animationState()->onEvent.Add(
            [this](eng::TrackEntry& entry, const eng::SkeletonData::Event& e) { AnimationState_Event(entry, e); });
    }
    if (_SkelAni_拇指向下 && _SkelAni_拇指向下->animationState()) {
        eng::TrackEntryPtr e = _SkelAni_拇指向下->animationState()->SetAnimation(0, kThumbsDown, false);
        // Jumps to the end of the clip, so the thumbs-down is not seen playing when the object
        // appears.
        e->setTrackTime(e->animationDuration());
    }
}

void PlayerModel::OnDestroy() {
    // The skeleton may outlive this component; leave no handler pointing at it.
    // A replaced state took the handler with it; handler ids are unique, so removing it from the
    // current state is safe either way.
    if (_eventSkel && _eventSkel->animationState()) _eventSkel->animationState()->onEvent.Remove(_eventHandler);
    _eventSkel.reset();
}

void PlayerModel::AnimationState_Event(eng::TrackEntry&, const eng::SkeletonData::Event& e) {
    if (e.name == kWalkEvent) {
        // Footsteps: nothing to do.
    }
}

void PlayerModel::F_播放动画(int trackIndex, std::string_view aniName, bool loop) {
    // _SkelAni must be set before this is called; only a missing animation state is tolerated.
    eng::AnimationState* state = _SkelAni->animationState();
    if (!state) return;
    eng::TrackEntryPtr cur = state->GetCurrent(trackIndex);
    if (cur && cur->animationName() == aniName) return;
    state->SetAnimation(trackIndex, aniName, loop);
}

void PlayerModel::F_播放动画(int trackIndex, std::string_view aniName, bool loop, bool 有过度) {
    eng::AnimationState* state = _SkelAni->animationState();
    if (!state) return;
    // With 有过度 true this acts like the shorter overload and leaves a running animation of the same
    // name alone.
    if (有过度) {
        eng::TrackEntryPtr cur = state->GetCurrent(trackIndex);
        if (cur && cur->animationName() == aniName) return;
    }
    eng::TrackEntryPtr e = state->SetAnimation(trackIndex, aniName, loop);
    if (!有过度) {
        // A mix of 0 cuts straight to the new animation instead of blending from the old one.
        e->setMixDuration(0);
        e->setTrackTime(0);
    }
}

void PlayerModel::F_添加动画列表(int trackIndex, std::string_view aniName, bool loop) {
    if (eng::AnimationState* state = _SkelAni->animationState()) state->AddAnimation(trackIndex, aniName, loop, 0);
}

void PlayerModel::_AniSpeed(float value) {
    _mAniSpeed = value;
    if (_SkelAni && _SkelAni->animationState()) _SkelAni->animationState()->setTimeScale(value);
}

void PlayerModel::F_切换皮肤(const std::string& name_皮肤) {
    if (name_皮肤 == _m当前皮肤名称 || !_SkelAni) return;
    eng::Skeleton* skeleton = _SkelAni->skeleton();
    if (!skeleton) return;
    // An unknown skin is refused before anything changes, so the old skin and its stored name
    // stay.
    if (!skeleton->data().FindSkin(name_皮肤)) {
        eng::Log::Warning("皮肤 '" + name_皮肤 + "' 不存在！");
        return;
    }
    skeleton->SetSkin(name_皮肤);
    // Slots keep their old attachments after a skin change until they are reset. The reset also
    // discards the animated slot state, so the current animation is applied again right after it.
    skeleton->SetSlotsToSetupPose();
    if (eng::AnimationState* state = _SkelAni->animationState()) state->Apply(*skeleton);
    _m当前皮肤名称 = name_皮肤;
}

void PlayerModel::_是否移动(bool moving) {
    _m是否移动 = moving;
    // With _m需要移动动画 off only the flag is stored, and track 0 keeps whatever an attack or ability
    // plays there.
    if (_m需要移动动画) F_播放动画(0, moving ? _m行走动画 : _m待机动画, true);
}

void PlayerModel::F_拇指向下动画() {
    if (!_SkelAni_拇指向下 || !_SkelAni_拇指向下->animationState()) return;
    eng::TrackEntryPtr e = _SkelAni_拇指向下->animationState()->SetAnimation(0, kThumbsDown, false);
    e->setMixDuration(0);
    e->setTrackTime(0);
}
