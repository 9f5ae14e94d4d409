/*
 * Runs a grenade as a chain of timed phases: F_发射 sets the body's velocity and builds a tween
 * sequence for the picture's height, the sequence ends in F_滑行, and that schedules F_爆炸. The body
 * moves on the ground plane while height exists only as the picture's local y, so the flight time
 * computed from the drag keeps the two together. Hits and collisions can call F_爆炸 earlier, and
 * _已经爆炸 lets only the first call through. _CurrTween holds the flight first and the explosion's
 * growth later.
 */
#include "_02_Scripts/Player/C_炸弹.h"

#include <cmath>

#include "_02_Scripts/Manager/Mgr_Audio.h"
#include "engine/core/AssetValidator.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collision2D.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenTargets.h"

ENG_REGISTER(C_炸弹);

namespace {
// The validator refuses a grenade template whose flight time cannot be computed.
const bool kFlightTimeCheck = [] {
    eng::AssetValidator::AddTemplateCheck(
        [](const eng::SceneObject& root, const std::string& path, std::vector<std::string>& errors) {
            for (C_炸弹* g : root.GetComponentsInChildren<C_炸弹>(true)) {
                std::string where = path + ": " + g->object().Path() + "/C_炸弹";
                if (!g->_Rb2D) {
                    errors.push_back(where + ": _Rb2D is not set; the flight time needs the body's linear drag");
                    continue;
                }
                float drag = g->_Rb2D->linearDrag();
                // The probe speed 20 is above kMinSpeed, so the result here depends on the drag
                // alone.
                if (!C_炸弹::F_飞行时间(20, drag))
                    errors.push_back(where + ": linearDrag " + std::to_string(drag) +
                                     " gives no finite flight time (it must be above 0)");
            }
        });
    return true;
}();
}  // namespace

std::optional<float> C_炸弹::F_飞行时间(float speed, float drag) {
    // The negated comparisons also turn away NaN, which fails every ordered comparison.
    if (!(speed > kMinSpeed) || !(drag > 0)) return std::nullopt;
    // For example, speed 20 with drag 2 gives ln(33.3) / 2, about 1.75 s. A tiny drag can overflow
    // to infinity, which the next check catches.
    float t = std::log(speed / kMinSpeed) / drag;
    if (!std::isfinite(t) || t <= 0) return std::nullopt;
    return t;
}

void C_炸弹::Bind(eng::Fields& f) {
    Script::Bind(f);
    f("_Tsf_Model", _Tsf_Model)("_Tsf_影子和碰撞", _Tsf_影子和碰撞)("_Rb2D", _Rb2D)("_Co碰撞", _Co碰撞);
    f("_AniCurve_抛物线曲线", _AniCurve_抛物线曲线)("_AniCurve_抛物线曲线_反弹", _AniCurve_抛物线曲线_反弹);
    f("_C_伤害检测", _C_伤害检测)("_Tsf_爆炸特效", _Tsf_爆炸特效)("_C_爆炸特效Prefab", _C_爆炸特效Prefab);
    f("落地前占比", 落地前占比)("反弹系数", 反弹系数)("反弹速度系数", 反弹速度系数);
    f("反弹落地前占比", 反弹落地前占比)("反弹后落地平滑速度", 反弹后落地平滑速度)("_初始大小", _初始大小);
    // F_滑行 schedules this method by name, so the two strings must match.
    f.method("F_爆炸", &C_炸弹::F_爆炸);
}

void C_炸弹::Awake() {
    if (_Rb2D) _Rb2D->setGravityScale(0);
    if (_C_伤害检测) _C_伤害检测->_攻击命中回调 += KRM::KRM_Delegate<float>(this, KRM_METHOD(&C_炸弹::F_命中));
}

// The sequence's callbacks capture this, so they must not run after the component is gone.
void C_炸弹::OnDestroy() { _CurrTween.Kill(); }

void C_炸弹::F_命中(float) { F_爆炸(); }

void C_炸弹::F_发射(const eng::Vec2& dir, float speed, float 初始高度) {
    if (!_Rb2D) return;
    _Rb2D->setVelocity(dir * speed);
    _CurrTween.Kill();
    std::optional<float> flight = F_飞行时间(speed, _Rb2D->linearDrag());
    if (!flight) {
        // No arc can be timed: land at once and skid into the explosion.
        eng::Log::Error(object().name() + ": 炸弹无法计算飞行时间 (speed " + std::to_string(speed) + ", linearDrag " +
                        std::to_string(_Rb2D->linearDrag()) + ")");
        F_滑行(dir);
        return;
    }
    const float T = *flight;
    eng::Sequence seq = eng::Sequence::Create();
    if (_Tsf_Model) {
        seq.Append(eng::TweenLocalAxis(*_Tsf_Model, eng::Axis::Y, 初始高度, T * 落地前占比)
                       .SetEase(_AniCurve_抛物线曲线));
    } else {
        // Without a picture the interval takes the same time, so the bounce still comes at the
        // same moment.
        seq.AppendInterval(T * 落地前占比);
    }
    // With the default factor 0.4, a throw at 20 bounces on at 8.
    const eng::Vec2 bounceVelocity = 反弹速度系数 * speed * dir;
    seq.AppendCallback([this, bounceVelocity] {
        if (_Rb2D) _Rb2D->setVelocity(bounceVelocity);
    });
    // With the defaults the first arc takes 0.2 T and the bounce 0.8 * 0.2 = 0.16 T, so the skid
    // starts after 0.36 T.
    const float bounceSeconds = T * (1 - 落地前占比) * 反弹落地前占比;
    if (_Tsf_Model) {
        seq.Append(eng::TweenLocalAxis(*_Tsf_Model, eng::Axis::Y, 反弹系数 * 初始高度, bounceSeconds)
                       .SetEase(_AniCurve_抛物线曲线_反弹));
    } else {
        seq.AppendInterval(bounceSeconds);
    }
    seq.OnComplete([this, dir] { F_滑行(dir); }).BindTo(object());
    _CurrTween = seq;
}

void C_炸弹::F_滑行(const eng::Vec2& dir) {
    if (_Rb2D) {
        _Rb2D->setLinearDrag(kSkidDrag);
        _Rb2D->setVelocity(反弹后落地平滑速度 * dir);
    }
    // An earlier explosion does not cancel this call; the flag in F_爆炸 makes the late one do
    // nothing.
    Invoke("F_爆炸", kSkidSeconds);
}

void C_炸弹::F_发射(float 伤害, const eng::Vec2& dir, float speed, float 初始高度) {
    if (_C_伤害检测) _C_伤害检测->_伤害 = 伤害;
    F_发射(dir, speed, 初始高度);
}

void C_炸弹::F_SetSize(const eng::Vec3& size) {
    _初始大小 = size.x;
    if (_Tsf_Model) _Tsf_Model->setLocalScale(size);
    if (_Tsf_影子和碰撞) _Tsf_影子和碰撞->setLocalScale(size);
}

void C_炸弹::OnCollisionEnter2D(eng::Collision2D& c) {
    if (_已经爆炸) return;
    eng::SceneObject& other = c.gameObject();
    if (other.layer() == kStopLayer) {
        F_爆炸();
        return;
    }
    eng::Log::Error(other.name());
    IBeAttack* target = other.GetComponent<IBeAttack>();
    if (target && target->_阵营() != 1) F_爆炸();
}

void C_炸弹::F_爆炸() {
    if (_已经爆炸) return;
    _已经爆炸 = true;
    if (_Co碰撞) _Co碰撞->setEnabled(false);
    F_生成爆炸特效();
    if (Mgr_Audio* audio = Mgr_Audio::Instance()) audio->F_Play_UISFX(Enum_音效::daru炸弹爆炸_SFX);
    // A flight left running could set the bounce velocity again after the body is stopped below.
    _CurrTween.Kill();
    if (_Rb2D) {
        _Rb2D->setVelocity({0, 0});
        _Rb2D->setAngularVelocity(0);
    }
    eng::Sequence grow = eng::Sequence::Create();
    // Both children grow together to twice the size stored by F_SetSize: 0.5 becomes 1.
    if (_Tsf_Model) grow.Join(eng::TweenScale(*_Tsf_Model, 2 * _初始大小, kExplodeSeconds));
    if (_Tsf_影子和碰撞) grow.Join(eng::TweenScale(*_Tsf_影子和碰撞, 2 * _初始大小, kExplodeSeconds));
    // With nothing to scale, the interval still delays the removal by kExplodeSeconds.
    if (!_Tsf_Model && !_Tsf_影子和碰撞) grow.AppendInterval(kExplodeSeconds);
    eng::Ref<eng::SceneObject> self(object());
    grow.OnComplete([self] {
            if (self) eng::Destroy(*self);
        })
        .BindTo(object());
    _CurrTween = grow;
}

void C_炸弹::F_生成爆炸特效() {
    if (!_Tsf_爆炸特效 || !_C_爆炸特效Prefab) return;
    C_Skel爆炸特效& fx = eng::Instantiate(*_C_爆炸特效Prefab, transform().position(), eng::Quat(1, 0, 0, 0));
    eng::Vec3 p = _Tsf_爆炸特效->position();
    fx.F_Init爆炸特效({p.x, p.y});
}
