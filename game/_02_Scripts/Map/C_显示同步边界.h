#pragma once
// A level's boundary object (tagged "C_显示同步边界"): edge markers and the player's start
// point. When enabled it hands the edges to the camera manager. Optionally it drives a
// wandering camera: a point drifting smoothly and randomly inside the camera's limits,
// bouncing off them, with the camera following it.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Script.h"

namespace eng {
class Transform;
}

class C_显示同步边界 : public eng::Script {
public:
    eng::Ref<eng::Transform> _Tsf_上;  // top edge (y)
    eng::Ref<eng::Transform> _Tsf_下;  // bottom edge (y)
    eng::Ref<eng::Transform> _Tsf_左;  // left edge (x)
    eng::Ref<eng::Transform> _Tsf_右;  // right edge (x)
    eng::Ref<eng::Transform> _Tsf_玩家初始位置;
    bool _开启摄像机漫游 = false;
    eng::Ref<eng::Transform> _Tsf_漫游点;
    eng::Vec2 _currentDirection{0, 0};
    eng::Vec2 _targetDirection{0, 0};
    float _currentSpeed = 0;
    float _targetSpeed = 0;
    float _turnSpeed = 0;  // degrees per second; only its magnitude turns
    float _targetTurnSpeed = 0;
    float _changeDirectionTimer = 0;
    float _changeSpeedTimer = 0;
    float _changeTurnSpeedTimer = 0;
    float _speedChangeDuration = 1.5f;
    float _turnSpeedChangeDuration = 1.2f;
    float _CameraMaxX = 0, _CameraMinX = 0, _CameraMaxY = 0, _CameraMinY = 0;

    // (x, y) of the start marker, (0, 0) without one.
    eng::Vec2 F_Get_玩家初始位置() const;

    // The wandering point's frame step over `dt` seconds.
    void F_漫游(float dt);

    // Unit vector at `degrees` (the zero vector when it is too short to normalise).
    static eng::Vec2 F_角度方向(float degrees);

    void Bind(eng::Fields& f) override;

protected:
    void OnEnable() override;
    void Update() override;
};
