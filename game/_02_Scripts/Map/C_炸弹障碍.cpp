/*
 * Runs a one-way fuse as a single tween sequence: an accepted hit calls F_爆炸, which builds the
 * blinking, the F_爆发 callback, the swelling and the final destruction in that order. _已经爆炸 is set
 * at the start of the fuse, so hits during the blinking are already refused. OnDestroy kills the
 * sequence because its steps use this object and its parts.
 */
#include "_02_Scripts/Map/C_炸弹障碍.h"

#include "_02_Scripts/Manager/Mgr_Audio.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenTargets.h"

ENG_REGISTER(C_炸弹障碍);

namespace {
const eng::Color kRed(1, 0, 0, 1);
const eng::Color kWhite(1, 1, 1, 1);

// Both lambdas hold the renderer by reference, so the tween must not outlive it.
eng::Tween TweenColor(eng::SpriteRenderer& r, const eng::Color& end, float d) {
    return eng::TweenOn(
        r, [&r] { return r.color; }, [&r](eng::Color c) { r.color = c; }, end, d);
}
}  // namespace

void C_炸弹障碍::Bind(eng::Fields& f) {
    Script::Bind(f);
    f("_Tsf_Model", _Tsf_Model)("_Tsf_影子和碰撞", _Tsf_影子和碰撞)("_SR_Model", _SR_Model);
    f("_C_伤害检测", _C_伤害检测)("_Tsf_爆炸特效", _Tsf_爆炸特效)("_C_爆炸特效Prefab", _C_爆炸特效Prefab);
    f.method("F_爆炸", &C_炸弹障碍::F_爆炸);
}

void C_炸弹障碍::Start() {
    if (_C_伤害检测) _C_伤害检测->object().SetActive(false);
}

void C_炸弹障碍::OnDestroy() { _CurrTween.Kill(); }

void C_炸弹障碍::_阵营(int) { eng::Log::Error("?"); }

bool C_炸弹障碍::BeAttack(const AttackInfo& attackInfo) {
    if (attackInfo.atk_阵营 != 1 || _已经爆炸) return false;
    F_爆炸();
    return true;
}

void C_炸弹障碍::F_爆炸() {
    if (_已经爆炸) return;
    _CurrTween.Kill();
    _已经爆炸 = true;
    eng::Sequence seq = eng::Sequence::Create();
    const eng::Color blink[6] = {kRed, kWhite, kRed, kWhite, kRed, kWhite};
    for (const eng::Color& c : blink) {
        // Without a sprite, equal pauses keep the burst at 6 x 0.2 = 1.2 s.
        if (_SR_Model) seq.Append(TweenColor(*_SR_Model, c, kBlinkSeconds));
        else seq.AppendInterval(kBlinkSeconds);
    }
    seq.AppendCallback([this] { F_爆发(); });
    // The swell runs together with the burst.
    bool placed = false;
    // The first tween present is appended after the blinking and the others join it, so they run
    // side by side whichever references are set.
    auto add = [&](const eng::Tween& t) {
        if (placed) seq.Join(t);
        else seq.Append(t);
        placed = true;
    };
    if (_SR_Model) add(TweenColor(*_SR_Model, kRed, kBurstSeconds));
    if (_Tsf_Model) add(eng::TweenScale(*_Tsf_Model, kBurstScale, kBurstSeconds));
    if (_Tsf_影子和碰撞) add(eng::TweenScale(*_Tsf_影子和碰撞, kBurstScale, kBurstSeconds));
    // With nothing to swell, this pause still leaves the hitbox on for 0.2 s before the object is
    // destroyed.
    if (!placed) seq.AppendInterval(kBurstSeconds);
    // The completion checks this Ref, so it does nothing if the object has already gone.
    eng::Ref<eng::SceneObject> self(object());
    seq.OnComplete([self] {
           if (self) eng::Destroy(*self);
       })
        .BindTo(object());
    _CurrTween = seq;
}

void C_炸弹障碍::F_爆发() {
    F_生成爆炸特效();
    if (Mgr_Audio* audio = Mgr_Audio::Instance()) audio->F_Play_UISFX(Enum_音效::障碍物破坏_爆炸_SFX);
    if (_C_伤害检测) _C_伤害检测->object().SetActive(true);
}

void C_炸弹障碍::F_生成爆炸特效() {
    if (!_Tsf_爆炸特效 || !_C_爆炸特效Prefab) return;
    C_Skel爆炸特效& fx = eng::Instantiate(*_C_爆炸特效Prefab, transform().position(), eng::Quat(1, 0, 0, 0));
    eng::Vec3 p = _Tsf_爆炸特效->position();
    fx.F_Init爆炸特效({p.x, p.y});
}
