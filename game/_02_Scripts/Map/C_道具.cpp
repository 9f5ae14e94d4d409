/*
 * Moves an item through three phases: bobbing, an optional pop-out by F_掉落 that ends in bobbing
 * again, and the pick-up. The pick-up starts at F_目标获得道具触发跟随, whose back-away tween sets _开启跟随
 * when it completes; from then on Update chases the target and grants the item. _CurrTween holds
 * the animation of the current phase, so each phase kills the previous one before it moves the
 * same transform.
 */
#include "_02_Scripts/Map/C_道具.h"

#include <algorithm>
#include <cmath>

#include "KRM/Scripts/Extensions/CollisionExts.h"
#include "_02_Scripts/Player/PlayerController.h"
#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenTargets.h"

ENG_REGISTER(C_道具);

namespace {
constexpr float kBobHeight = 0.4f;
constexpr float kBobSeconds = 1.2f;
constexpr float kSecondHop = 0.2f;        // share of the first hop's height
constexpr float kSecondHopTime = 0.5f;    // share of the first hop's time
constexpr float kPickHeight = 2;
constexpr float kPickHeightSeconds = 4.5f;
constexpr float kBackAway = 3;
constexpr float kBackAwaySeconds = 0.35f;
constexpr float kFollowSmoothing = 0.08f;
constexpr float kFollowMaxSpeed = 999;
constexpr float kArriveDistance2 = 3;

// A uniformly random point inside the unit circle.
eng::Vec2 InsideUnitCircle() {
    // Draws from the square and rejects points outside the circle, which keeps the spread even;
    // about 79% of draws pass, so the loop ends quickly.
    for (;;) {
        // x first, then y: one draw per statement (arguments of one call have no order).
        const float x = eng::Random::Range(-1.0f, 1.0f);
        const float y = eng::Random::Range(-1.0f, 1.0f);
        const eng::Vec2 p(x, y);
        if (p.x * p.x + p.y * p.y <= 1) return p;
    }
}
}  // namespace

void C_道具::Bind(eng::Fields& f) {
    Script::Bind(f);
    f("_Enum_道具", _Enum_道具)("_Tsf_Model", _Tsf_Model)("_Rb2D", _Rb2D)("_GO_掉落特效", _GO_掉落特效);
    f("_AniCurve_掉落高度曲线", _AniCurve_掉落高度曲线)("_速度", _速度)("_高度", _高度)("_时间", _时间);
    f("_RanVal", _RanVal)("_已经销毁", _已经销毁)("_开启跟随", _开启跟随)("_平滑速度", _平滑速度);
}

void C_道具::Awake() {
    if (_GO_掉落特效) _GO_掉落特效->SetActive(true);
    F_待机浮动();
}

// The bobbing loops without end and is not bound to the object, so it has to be stopped here.
void C_道具::OnDestroy() { _CurrTween.Kill(); }

void C_道具::F_待机浮动() {
    if (!_Tsf_Model) return;
    _CurrTween.Kill();
    // One way takes 1.2 s, so a full round up and down takes 2.4 s.
    _CurrTween = eng::TweenLocalAxis(*_Tsf_Model, eng::Axis::Y, kBobHeight, kBobSeconds)
                     .SetEase(eng::Ease::InOutSine)
                     .SetLoops(-1, eng::LoopType::Yoyo);
}

void C_道具::F_掉落() {
    if (_GO_掉落特效) _GO_掉落特效->SetActive(true);
    // One factor scales speed, height and time together, so a stronger pop goes farther, higher
    // and longer.
    const float k = eng::Random::Range(_RanVal.x, _RanVal.y);
    const eng::Vec2 u = InsideUnitCircle();
    // Vertical spread is flattened to 66%: with k = 1.2, u = (0.5, 0.5) and _速度 = (4, 4) the
    // velocity is (2.4, 1.584).
    if (_Rb2D) _Rb2D->setVelocity({k * u.x * _速度.x, k * u.y * 0.66f * _速度.y});
    _CurrTween.Kill();
    if (!_Tsf_Model) return;
    auto seq = eng::Sequence::Create();
    // With k = 1, _高度 = 2 and _时间 = 0.6 the first hop uses 2 over 0.6 s and the second 0.4 over
    // 0.3 s.
    seq.Append(eng::TweenLocalAxis(*_Tsf_Model, eng::Axis::Y, k * _高度, k * _时间).SetEase(_AniCurve_掉落高度曲线))
        .Append(eng::TweenLocalAxis(*_Tsf_Model, eng::Axis::Y, kSecondHop * k * _高度, kSecondHopTime * k * _时间)
                    .SetEase(_AniCurve_掉落高度曲线))
        .SetUpdate(true)
        .BindTo(object())
        .OnComplete([this] {
            if (_Rb2D) {
                // A kinematic body still moves by its velocity, so the velocity is zeroed as well
                // to keep the item in place.
                _Rb2D->setBodyType(eng::RigidbodyType2D::Kinematic);
                _Rb2D->setVelocity({0, 0});
            }
            F_待机浮动();
        });
    _CurrTween = seq;
}

void C_道具::OnTriggerEnter2D(eng::Collider2D& other) {
    if (_已经销毁 || !other.CompareTag("Player")) return;
    PlayerController* pc = nullptr;
    if (KRM::CollisionExts::TryGetComponentInParent(other, pc)) F_目标获得道具触发跟随(pc);
}

void C_道具::F_目标获得道具触发跟随(PlayerController* pc) {
    if (!pc) return;
    _PC = eng::Ref<PlayerController>(pc);
    // Set before the animation starts, so further trigger contacts are ignored while the item is
    // on its way.
    _已经销毁 = true;
    _Tsf_目标 = eng::Ref<eng::Transform>(pc->transform());
    // Takes the body out of the simulation, so physics does not compete with the tween and Update
    // for the position.
    if (_Rb2D) _Rb2D->setSimulated(false);
    const eng::Vec3 p = transform().position(), t = pc->transform().position();
    eng::Vec2 d(t.x - p.x, t.y - p.y);
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    // When the two positions practically coincide the direction is zero, which avoids a division
    // by zero and leaves the item in place. With the item at (0, 0) and the player at (3, 4), d is
    // (0.6, 0.8) and the hop ends at (-1.8, -2.4).
    d = len > 1e-5f ? d / len : eng::Vec2(0, 0);
    _CurrTween.Kill();
    auto seq = eng::Sequence::Create();
    if (_Tsf_Model)
        seq.Append(eng::TweenLocalAxis(*_Tsf_Model, eng::Axis::Y, kPickHeight, kPickHeightSeconds)
                       .SetEase(_AniCurve_掉落高度曲线));
    seq.Join(eng::TweenPosition(transform(), {p.x - kBackAway * d.x, p.y - kBackAway * d.y, 0}, kBackAwaySeconds)
                 .OnComplete([this] { _开启跟随 = true; }))
        .SetUpdate(true)
        .BindTo(object());
    _CurrTween = seq;
}

void C_道具::Update() {
    if (!_开启跟随 || !_Tsf_目标) return;
    const eng::Vec3 p3 = transform().position(), t3 = _Tsf_目标->position();
    const eng::Vec2 p(p3.x, p3.y), t(t3.x, t3.y);
    const eng::Vec2 next =
        SmoothDamp(p, t, _平滑速度, kFollowSmoothing, kFollowMaxSpeed, eng::Time::deltaTime());
    transform().setPosition({next.x, next.y, 0});
    const eng::Vec2 gap = p - t;
    // Compares squared distances, so the item arrives within about 1.73 units.
    if (gap.x * gap.x + gap.y * gap.y < kArriveDistance2) {
        if (_PC) _PC->F_获得道具(_Enum_道具);
        _开启跟随 = false;
        eng::Destroy(object());
    }
}

// Integrates the spring in one step, carrying velocity between calls through the reference, so the
// caller must keep that variable per motion. From rest with smoothTime 0.08 and deltaTime 0.02,
// omega is 25 and x is 0.5, and a gap of 10 shrinks to about 9.09.
eng::Vec2 C_道具::SmoothDamp(const eng::Vec2& current, const eng::Vec2& target, eng::Vec2& velocity,
                             float smoothTime, float maxSpeed, float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * deltaTime;
    // A rational approximation of e^-x: for x = 0.5 it gives 0.6063 against 0.6065.
    const float exp = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    eng::Vec2 change = current - target;
    const eng::Vec2 originalTo = target;
    const float maxChange = maxSpeed * smoothTime;
    const float len2 = change.x * change.x + change.y * change.y;
    // Limits the gap that drives the spring; 999 x 0.08 allows 79.92 units.
    if (len2 > maxChange * maxChange) change *= maxChange / std::sqrt(len2);
    const eng::Vec2 goal = current - change;
    const eng::Vec2 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    eng::Vec2 out = goal + (change + temp) * exp;
    const eng::Vec2 toTarget = originalTo - current, past = out - originalTo;
    // A positive dot product means the step went past the target, so the result snaps onto it and
    // the velocity becomes zero.
    if (toTarget.x * past.x + toTarget.y * past.y > 0) {
        out = originalTo;
        velocity = deltaTime > 0 ? (out - originalTo) / deltaTime : eng::Vec2(0, 0);
    }
    return out;
}
