/*
 * Keeps two skeletons in step by sending each animation or fade to both. _m可见性 makes F_显示 and F_隐藏
 * act only on a change, while F_强制隐藏 skips the fade and provides the hidden state at Start.
 */
#include "_02_Scripts/Player/C_驻唱麦克风_影流之主.h"

#include "_02_Scripts/Manager/Mgr_Game.h"
#include "engine/core/Fields.h"
#include "engine/tween/Tween.h"

ENG_REGISTER(C_驻唱麦克风_影流之主);

void C_驻唱麦克风_影流之主::Bind(eng::Fields& f) {
    Script::Bind(f);
    f("_SkelAni_1", _SkelAni_1)("_SkelAni_2", _SkelAni_2)("_行走动画", _行走动画)("_待机动画", _待机动画);
}

void C_驻唱麦克风_影流之主::Start() { F_强制隐藏(); }

void C_驻唱麦克风_影流之主::F_播放动画(eng::SkeletonAnimation* skelAni, int trackIndex, std::string_view aniName,
                                     bool loop) {
    if (!skelAni || !skelAni->animationState()) return;
    eng::AnimationState* state = skelAni->animationState();
    eng::TrackEntryPtr cur = state->GetCurrent(trackIndex);
    // Setting the same animation again would restart it from its beginning, so repeated requests
    // are dropped.
    if (cur && cur->animationName() == aniName) return;
    state->SetAnimation(trackIndex, aniName, loop);
}

void C_驻唱麦克风_影流之主::_是否移动(bool moving) {
    _m是否移动 = moving;
    const std::string& name = moving ? _行走动画 : _待机动画;
    F_播放动画(_SkelAni_1.get(), 0, name, true);
    F_播放动画(_SkelAni_2.get(), 0, name, true);
}

void C_驻唱麦克风_影流之主::Fade(eng::SkeletonAnimation* skelAni, float alpha) {
    if (!skelAni) return;
    // A new fade replaces the running one, so the last request wins.
    eng::Tween::KillAll(skelAni);
    Mgr_Game::F_控制skel动画透明度(skelAni, alpha, kFadeSeconds);
}

void C_驻唱麦克风_影流之主::F_显示() {
    if (_m可见性) return;
    _m可见性 = true;
    Fade(_SkelAni_1.get(), kShownAlpha);
    Fade(_SkelAni_2.get(), kShownAlpha);
}

void C_驻唱麦克风_影流之主::F_隐藏() {
    if (!_m可见性) return;
    _m可见性 = false;
    Fade(_SkelAni_1.get(), 0);
    Fade(_SkelAni_2.get(), 0);
}

void C_驻唱麦克风_影流之主::F_强制隐藏() {
    _m可见性 = false;
    for (eng::SkeletonAnimation* s : {_SkelAni_1.get(), _SkelAni_2.get()}) {
        if (!s) continue;
        // A fade still running would overwrite the zero alpha set below.
        eng::Tween::KillAll(s);
        if (s->skeleton()) s->skeleton()->setAlpha(0);
    }
}

void C_驻唱麦克风_影流之主::F_受击() {
    // Looped, so the flinch stays until _是否移动 is next called and puts walking or idling on the
    // track.
    F_播放动画(_SkelAni_1.get(), 0, "受击", true);
    F_播放动画(_SkelAni_2.get(), 0, "受击", true);
}
