/*
 * On enabling, hands the positions of four edge markers to the camera manager as its bounds and,
 * if roaming is switched on, makes the camera follow a point placed at random within the resulting
 * limits. Each frame then turns that point's heading and eases its speed and turning rate toward
 * targets that are redrawn on three separate timers, moves it, and bounces it off the limits.
 */
#include "_02_Scripts/Map/C_显示同步边界.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "_02_Scripts/Manager/Mgr_Camera.h"
#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

ENG_REGISTER(C_显示同步边界);

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// In degrees from -180 to 180, as atan2 gives it; the zero vector yields 0.
float AngleOf(eng::Vec2 v) { return std::atan2(v.y, v.x) / kDegToRad; }

eng::Vec2 Normalised(eng::Vec2 v) {
    const float len = glm::length(v);
    // A vector too short to have a direction becomes zero instead of being divided by almost
    // nothing.
    return len <= 1e-5f ? eng::Vec2(0, 0) : v / len;
}

// (b - a) wrapped into (-180, 180].
float SignedDelta(float a, float b) {
    // fmod leaves a value between -360 and 360, so one correction is enough: from 170 to -170 it
    // gives -340, which becomes 20, the short way round.
    float d = std::fmod(b - a, 360.0f);
    if (d > 180) d -= 360;
    else if (d <= -180) d += 360;
    return d;
}
}  // namespace

void C_显示同步边界::Bind(eng::Fields& f) {
    Script::Bind(f);
    f("_Tsf_上", _Tsf_上)("_Tsf_下", _Tsf_下)("_Tsf_左", _Tsf_左)("_Tsf_右", _Tsf_右);
    f("_Tsf_玩家初始位置", _Tsf_玩家初始位置)("_开启摄像机漫游", _开启摄像机漫游)("_Tsf_漫游点", _Tsf_漫游点);
    f("_speedChangeDuration", _speedChangeDuration)("_turnSpeedChangeDuration", _turnSpeedChangeDuration);
}

eng::Vec2 C_显示同步边界::F_角度方向(float degrees) {
    const float r = degrees * kDegToRad;
    return Normalised({std::cos(r), std::sin(r)});
}

eng::Vec2 C_显示同步边界::F_Get_玩家初始位置() const {
    // Without a marker the start position is the world origin.
    if (!_Tsf_玩家初始位置) return {0, 0};
    const eng::Vec3 p = _Tsf_玩家初始位置->position();
    return {p.x, p.y};
}

void C_显示同步边界::OnEnable() {
    Mgr_Camera* cam = Mgr_Camera::Instance();
    if (!cam) return;
    auto at = [](const eng::Ref<eng::Transform>& t) {
        const eng::Vec3 p = t->position();
        return eng::Vec2(p.x, p.y);
    };
    cam->F_刷新边界(at(_Tsf_左), at(_Tsf_右), at(_Tsf_上), at(_Tsf_下), -1);

    if (!_开启摄像机漫游 || !_Tsf_漫游点) return;
    cam->_Tsf_跟随目标 = _Tsf_漫游点;
    // Read after the bounds refresh above, so these are the limits for this area. Roaming works on
    // the copies, and later changes in the camera manager are not seen until the next OnEnable.
    _CameraMaxX = cam->_CameraMaxX;
    _CameraMinX = cam->_CameraMinX;
    _CameraMaxY = cam->_CameraMaxY;
    _CameraMinY = cam->_CameraMinY;
    const eng::Vec3 p = _Tsf_漫游点->position();
    // x first, then y: two draws in one expression would leave their order to the compiler.
    const float startX = eng::Random::Range(_CameraMinX, _CameraMaxX);
    const float startY = eng::Random::Range(_CameraMinY, _CameraMaxY);
    const eng::Vec2 start(startX, startY);
    _Tsf_漫游点->setPosition({start.x, start.y, p.z});
    cam->F_强制更新位置(start);
    // Current and target values start out equal, so heading, speed and turning rate hold steady
    // until a timer runs out or the point hits a limit.
    _currentDirection = _targetDirection = F_角度方向(eng::Random::Range(0.0f, 360.0f));
    _currentSpeed = _targetSpeed = eng::Random::Range(0.5f, 3.5f);
    _turnSpeed = _targetTurnSpeed = eng::Random::Range(-45.0f, 45.0f);
    _changeDirectionTimer = eng::Random::Range(1.0f, 3.0f);
    _changeSpeedTimer = eng::Random::Range(1.5f, 3.5f);
    _changeTurnSpeedTimer = eng::Random::Range(2.0f, 5.0f);
}

void C_显示同步边界::Update() {
    if (_开启摄像机漫游 && _Tsf_漫游点) F_漫游(eng::Time::deltaTime());
}

void C_显示同步边界::F_漫游(float dt) {
    if (!_Tsf_漫游点) return;
    // 1-2: direction and turning.
    if (_changeDirectionTimer > 0) {
        _changeDirectionTimer -= dt;
    } else {
        // Only the target jumps; the current heading turns toward it step by step below.
        _targetDirection = F_角度方向(eng::Random::Range(0.0f, 360.0f));
        _changeDirectionTimer = eng::Random::Range(2.0f, 5.0f);
    }
    const float a = AngleOf(_currentDirection);
    const float b = AngleOf(_targetDirection);
    const float diff = SignedDelta(a, b);
    // Only the size of the turning rate matters here, since the side to turn to comes from diff.
    // At -30 degrees per second and a dt of 0.02 the step is 0.6 degrees.
    const float step = std::abs(_turnSpeed) * dt;
    // Within one step of the target the heading lands on it exactly, which avoids swinging back
    // and forth around it. With a at 10 and b at -10, diff is -20 and a step of 0.6 gives 9.4.
    const float angle = std::abs(diff) <= step ? b : a + (diff >= 0 ? step : -step);
    _currentDirection = F_角度方向(angle);
    // 3-6: speed and turning rate ease toward their targets.
    if (_changeSpeedTimer > 0) {
        _changeSpeedTimer -= dt;
    } else {
        _targetSpeed = eng::Random::Range(0.3f, 4.5f);
        _changeSpeedTimer = eng::Random::Range(2.0f, 5.0f);
    }
    // Closes the fraction dt / duration of the remaining gap, clamped to 0..1 so that a long frame
    // cannot overshoot. With a duration of 2, a dt of 0.02 and a gap of 3, the speed changes by
    // 0.03.
    _currentSpeed += (_targetSpeed - _currentSpeed) * std::min(1.0f, std::max(0.0f, dt / _speedChangeDuration));
    if (_changeTurnSpeedTimer > 0) {
        _changeTurnSpeedTimer -= dt;
    } else {
        _targetTurnSpeed = eng::Random::Range(-70.0f, 70.0f);
        _changeTurnSpeedTimer = eng::Random::Range(3.0f, 7.0f);
    }
    // On its way between a negative and a positive target the rate passes near zero, where the
    // heading hardly turns for a while.
    _turnSpeed += (_targetTurnSpeed - _turnSpeed) * std::min(1.0f, std::max(0.0f, dt / _turnSpeedChangeDuration));
    // 7-10: step, bounce, place.
    const eng::Vec3 p = _Tsf_漫游点->position();
    float x = p.x + _currentDirection.x * _currentSpeed * dt;
    float y = p.y + _currentDirection.y * _currentSpeed * dt;
    bool bounced = false;
    if (x <= _CameraMinX) {
        x = _CameraMinX;
        // Taking the absolute value points the heading inward whatever its sign was, so a point
        // resting on the edge cannot be flipped outward again.
        _currentDirection.x = std::abs(_currentDirection.x);
        bounced = true;
    } else if (x >= _CameraMaxX) {
        x = _CameraMaxX;
        _currentDirection.x = -std::abs(_currentDirection.x);
        bounced = true;
    }
    // Tested apart from x, so in a corner both parts of the heading are turned inward in the same
    // frame.
    if (y <= _CameraMinY) {
        y = _CameraMinY;
        _currentDirection.y = std::abs(_currentDirection.y);
        bounced = true;
    } else if (y >= _CameraMaxY) {
        y = _CameraMaxY;
        _currentDirection.y = -std::abs(_currentDirection.y);
        bounced = true;
    }
    if (bounced) {
        _currentDirection = Normalised(_currentDirection);
        // The old target may still point past the limit and would pull the heading back out, so it
        // is replaced by one within 30 degrees of the bounced heading.
        _targetDirection = F_角度方向(AngleOf(_currentDirection) + eng::Random::Range(-30.0f, 30.0f));
        // Overrides whatever time was left, so a completely new heading is drawn soon after the
        // bounce.
        _changeDirectionTimer = 0.3f;
    }
    // Roaming changes x and y only; z stays as the point had it.
    _Tsf_漫游点->setPosition({x, y, p.z});
}
