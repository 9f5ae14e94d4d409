/*
 * Runs a banknote from throw to landing and checks its templates beforehand. F_发射 gives the body
 * its speed and starts a tween on the picture alone, timed by F_飞行时间 from speed and drag; the
 * tween's completion calls F_落地. That turns the landing hitbox on, schedules its switch-off by
 * name and brakes the body. _已落地 tells Start whether a landing has already happened.
 */
#include "_02_Scripts/Enemy/Enemy_Boss_钞票.h"

#include <cmath>
#include <string>

#include "_02_Scripts/Manager/Mgr_Audio.h"
#include "engine/core/AssetValidator.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenTargets.h"

ENG_REGISTER(Enemy_Boss_钞票);

namespace {
// The boss throws banknotes at 20 to 39 units a second.
constexpr float kSlowestThrow = 20, kFastestThrow = 39;

// The validator refuses a banknote template whose body gives no finite flight.
const bool kFlightTimeCheck = [] {
    eng::AssetValidator::AddTemplateCheck(
        [](const eng::SceneObject& root, const std::string& path, std::vector<std::string>& errors) {
            for (Enemy_Boss_钞票* b : root.GetComponentsInChildren<Enemy_Boss_钞票>(true)) {
                const std::string where = path + ": " + b->object().Path() + "/Enemy_Boss_钞票";
                if (!b->_Rb2D) {
                    errors.push_back(where + ": _Rb2D is not set; the flight time needs the body's linear drag");
                    continue;
                }
                // The flight time grows with the speed, so testing the slowest and the fastest
                // throw covers the speeds between them.
                const float drag = b->_Rb2D->linearDrag();
                if (!b->F_飞行时间(kSlowestThrow, drag) || !b->F_飞行时间(kFastestThrow, drag))
                    errors.push_back(where + ": linearDrag " + std::to_string(drag) +
                                     " gives no finite flight time (it must be above 0)");
                if (!b->_Tsf_Model) errors.push_back(where + ": _Tsf_Model is not set");
                if (!b->_C_伤害检测) errors.push_back(where + ": _C_伤害检测 is not set");
            }
        });
    return true;
}();
}  // namespace

void Enemy_Boss_钞票::Bind(eng::Fields& f) {
    Script::Bind(f);
    f("_Tsf_Model", _Tsf_Model)("_Rb2D", _Rb2D)("_C_伤害检测", _C_伤害检测);
    f("_AniCurve_抛物线曲线", _AniCurve_抛物线曲线)("落地前占比", 落地前占比)("后落地平滑速度", 后落地平滑速度);
    f("_已落地", _已落地);
    f.method("F_延迟关闭伤害检测", &Enemy_Boss_钞票::F_延迟关闭伤害检测);
}

// Under linear drag the speed decays as speed × e^(-drag × t), so it reaches kMinSpeed after
// ln(speed / kMinSpeed) / drag. Speed 20 with drag 2 gives about 1.75 s, and the default share of
// 0.7 makes the flight about 1.23 s. The negated comparisons also turn away NaN, which a plain
// "<=" would let through.
std::optional<float> Enemy_Boss_钞票::F_飞行时间(float speed, float drag) const {
    if (!(speed > kMinSpeed) || !(drag > 0)) return std::nullopt;
    const float t = 落地前占比 * std::log(speed / kMinSpeed) / drag;
    if (!std::isfinite(t) || t <= 0) return std::nullopt;
    return t;
}

void Enemy_Boss_钞票::Start() {
    if (_Rb2D) _Rb2D->setGravityScale(0);
    // Shown only after a landing (a throw made before this start has not landed yet).
    if (_C_伤害检测 && !_已落地) _C_伤害检测->object().SetActive(false);
}

// The tween's completion captures this, so it must not outlive the banknote.
void Enemy_Boss_钞票::OnDestroy() { _mCurrTween.Kill(); }

void Enemy_Boss_钞票::_阵营(int) { eng::Log::Error("?"); }

bool Enemy_Boss_钞票::BeAttack(const AttackInfo&) {
    eng::Destroy(object());
    return false;
}

void Enemy_Boss_钞票::F_发射(const eng::Vec2& dir, float speed, float 初始高度) {
    if (!_Rb2D) return;
    _Rb2D->setVelocity(dir * speed);
    const float drag = _Rb2D->linearDrag();
    // A second throw replaces the first; otherwise the old tween would also complete and land the
    // banknote twice.
    _mCurrTween.Kill();
    const std::optional<float> flight = F_飞行时间(speed, drag);
    if (!flight) {
        // No arc can be timed: it lands where it is.
        eng::Log::Error(object().name() + ": 钞票无法计算飞行时间 (speed " + std::to_string(speed) + ", linearDrag " +
                        std::to_string(drag) + ")");
        F_落地(dir);
        return;
    }
    eng::Sequence seq = eng::Sequence::Create();
    if (_Tsf_Model)
        seq.Append(eng::TweenLocalAxis(*_Tsf_Model, eng::Axis::Y, 初始高度, *flight).SetEase(_AniCurve_抛物线曲线));
    else
        seq.AppendInterval(*flight);
    // dir is captured by value because the callback runs long after F_发射 has returned.
    seq.OnComplete([this, dir] { F_落地(dir); }).BindTo(object());
    _mCurrTween = seq;
}

// Uses _Rb2D unchecked, so a caller must have tested it first, as F_发射 does.
void Enemy_Boss_钞票::F_落地(const eng::Vec2& dir) {
    _已落地 = true;
    if (Mgr_Audio* audio = Mgr_Audio::Instance()) audio->F_Play_SFX(Enum_音效::BOSS_钱堆落地_SFX);
    if (_C_伤害检测) _C_伤害检测->object().SetActive(true);
    // The name must match the one registered in Bind.
    Invoke("F_延迟关闭伤害检测", kHitboxSeconds);
    // The higher drag turns the remaining push into a short slide: at the default speed of 1 and
    // drag 5 it covers roughly 0.2 units.
    _Rb2D->setLinearDrag(kLandedDrag);
    _Rb2D->setVelocity(dir * 后落地平滑速度);
}

void Enemy_Boss_钞票::F_延迟关闭伤害检测() {
    if (_C_伤害检测) _C_伤害检测->object().SetActive(false);
}
