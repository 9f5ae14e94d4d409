/*
 * Each late update turns the follow target's position into a goal for the rig, clamped or locked
 * per axis, and moves the rig there at once or by blending during a catch-up. The limits are
 * stored results of the level edges, the view size and the camera offset; changing the size or
 * offset does not recompute them, so a refresh has to follow. Shake and offset changes move the
 * camera under the rig, which keeps them apart from following.
 */
#include "_02_Scripts/Manager/Mgr_Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

#include "KRM/Scripts/Tools/KRM_EventManager.h"
#include "_02_Scripts/Manager/Launcher.h"
#include "_02_Scripts/Manager/ManagerTemplate.h"
#include "engine/core/App.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/tween/TweenTargets.h"

ENG_REGISTER(Mgr_Camera);

Mgr_Camera* Mgr_Camera::Instance() {
    if (!_instance && !eng::App::isQuitting()) {
        ManagerTemplate::Instantiate("Mgr_Camera");
    }
    return _instance.get();
}

void Mgr_Camera::Bind(eng::Fields& f) {
    KRM_MonoSingleton::Bind(f);
    f("_Tsf_跟随目标", _Tsf_跟随目标)("_Tsf_Camera", _Tsf_Camera)("_Camera", _Camera);
    f("_水平保持中间", _水平保持中间)("_垂直保持0", _垂直保持0);
    f("_mCurr镜头大小", _mCurr镜头大小)("_镜头偏移_默认", _镜头偏移_默认)("_镜头偏移", _镜头偏移);
    f("_补间跟随速度", _补间跟随速度);
}

void Mgr_Camera::Start() {
    if (auto* bus = KRM::KRM_EventManager::Instance())
        bus->AddListener<Event_切换地图_开始>(this, KRM_METHOD(&Mgr_Camera::F_EventArgs_切换地图_开始));
    F_刷新边界(9.0f);
    F_重置镜头偏移();
}

void Mgr_Camera::Set_Curr镜头大小(float size) {
    _mCurr镜头大小 = size;
    if (_Camera) _Camera->orthographicSize = size;
}

// The final size is stored at once, so limits computed during the tween already use the size the
// camera is heading for.
void Mgr_Camera::F_DOOrthoSize_设置镜头大小(float 大小, float time) {
    _mCurr镜头大小 = 大小;
    if (eng::Camera* cam = _Camera.get())
        eng::TweenOn(
            *cam, [cam] { return cam->orthographicSize; }, [cam](float v) { cam->orthographicSize = v; }, 大小, time);
}

// Running camera tweens end first; otherwise a size tween could write over the default size set
// next. The record is not used, since the notice is published with a null one.
void Mgr_Camera::F_EventArgs_切换地图_开始(const std::shared_ptr<Event_切换地图_开始>&) {
    if (_Camera) eng::Tween::KillAll(_Camera.get());
    Set_Curr镜头大小(Launcher::_镜头默认大小);
}

void Mgr_Camera::F_重置镜头偏移() {
    _镜头偏移 = _镜头偏移_默认;
    if (_Camera) _Camera->transform().setLocalPosition(_镜头偏移);
}

void Mgr_Camera::F_设置镜头偏移(const eng::Vec3& offset) {
    _镜头偏移 = offset;
    if (_Camera) _Camera->transform().setLocalPosition(_镜头偏移);
}

// Eases toward whatever _镜头偏移 holds now, so the field has to be changed beforehand. F_设置镜头偏移 is no
// help for that, as it moves the camera at once.
void Mgr_Camera::F_DO_设置镜头偏移(float time) {
    if (!_Camera) return;
    eng::Transform& t = _Camera->transform();
    eng::Tween::KillAll(&t);
    eng::TweenLocalPosition(t, _镜头偏移, time);
}

void Mgr_Camera::F_屏幕震动(float 持续时间, float 震动幅度, int 震动频率, bool 淡入淡出) {
    eng::Camera* cam = _Camera.get();
    if (!cam) return;
    const bool external = _由外部控制中;
    eng::Tween::KillAll(cam);
    eng::Transform* t = &cam->transform();
    // Puts the camera back at its offset, so a shake cut short by KillAll does not leave its
    // displacement as the start of the next. Under outside control the position is left alone.
    if (!external) t->setLocalPosition(_镜头偏移);
    eng::Tween::Shake([t] { return t->localPosition(); }, [t](const eng::Vec3& p) { t->setLocalPosition(p); },
                      持续时间, 震动幅度, 震动频率, 90, false, 淡入淡出, true)
        .SetTarget(cam)
        .BindTo(*cam);
}

void Mgr_Camera::F_屏幕缩放_闪一下(float 持续时间, float 缩放幅度) {
    eng::Camera* cam = _Camera.get();
    if (_由外部控制中 || !cam) return;
    // The size is captured before the tween, because the way back needs it. With size 9, an
    // amplitude of 1 and 0.5 s the view goes from 9 to 8 in 0.25 s and back to 9 in another 0.25
    // s.
    const float size = _mCurr镜头大小;
    const float half = 持续时间 * 0.5f;
    auto getter = [cam] { return cam->orthographicSize; };
    auto setter = [cam](float v) { cam->orthographicSize = v; };
    eng::TweenOn(*cam, getter, setter, size - 缩放幅度, half).OnComplete([cam, getter, setter, size, half] {
        eng::TweenOn(*cam, getter, setter, size, half);
    });
}

float Mgr_Camera::Aspect() const {
    if (_Camera) return _Camera->aspect();
    return eng::Screen::aspect();
}

// Limits are for the rig, so the camera's y offset is taken off. With edges 20 and -10, s 9 and
// offset 3, the rig's y runs from -4 to 8; at 8 the camera is at 11 and the view ends exactly at
// 20. Half the width is s times the aspect, and x is shifted by the argument instead of the stored
// offset.
void Mgr_Camera::ComputeLimits(float s, float 水平偏移) {
    const float a = Aspect();
    const float oy = _镜头偏移.y;
    _CameraMaxY = _上边界Y - s - oy;
    _CameraMinY = _下边界Y + s - oy;
    _CameraMaxX = _右边界X - s * a - 水平偏移;
    _CameraMinX = _左边界X + s * a - 水平偏移;
}

void Mgr_Camera::F_刷新边界(float 左边界X, float 右边界X, float 上边界Y, float 下边界Y, float camera高度) {
    _左边界X = 左边界X;
    _右边界X = 右边界X;
    _上边界Y = 上边界Y;
    _下边界Y = 下边界Y;
    F_刷新边界(camera高度);
}

void Mgr_Camera::F_刷新边界(const eng::Vec2& 左边界X, const eng::Vec2& 右边界X, const eng::Vec2& 上边界Y,
                            const eng::Vec2& 下边界Y, float camera高度) {
    F_刷新边界(左边界X.x, 右边界X.x, 上边界Y.y, 下边界Y.y, camera高度);
}

void Mgr_Camera::F_刷新边界(float camera高度) { F_刷新边界_附带水平偏移(0, camera高度); }

// A full refresh also ends a running catch-up and hands control back to following, so outside
// control has to be claimed again after it.
void Mgr_Camera::F_刷新边界_附带水平偏移(float 水平偏移, float camera高度) {
    eng::Log::Info("F_刷新边界");
    ComputeLimits(SizeFor(camera高度), 水平偏移);
    F_检测边界是否固定(camera高度);
    _启动补间跟随 = false;
    _由外部控制中 = false;
}

void Mgr_Camera::MoveRig(const eng::Vec3& p) {
    if (_Tsf_Camera) _Tsf_Camera->setPosition(p);
}

// Works on the limits as they stand, so they must be computed first; the argument is not used. A
// maximum of 5 with a minimum of 7 means the view is taller than the level, and y locks at 6. The
// x step reads the rig's position again and so keeps a y set just before.
void Mgr_Camera::F_检测边界是否固定(float) {
    _垂直保持0 = false;
    if (_CameraMaxY - _CameraMinY <= 0) {
        _垂直保持0 = true;
        const eng::Vec3 p = _Tsf_Camera ? _Tsf_Camera->position() : eng::Vec3(0);
        MoveRig({p.x, (_CameraMinY + _CameraMaxY) / 2, kRigZ});
    }
    _水平保持中间 = false;
    if (_CameraMaxX - _CameraMinX <= 0) {
        _水平保持中间 = true;
        const eng::Vec3 p = _Tsf_Camera ? _Tsf_Camera->position() : eng::Vec3(0);
        MoveRig({(_CameraMinX + _CameraMaxX) / 2, p.y, kRigZ});
    }
}

void Mgr_Camera::StartCatchUp(float time) {
    // The default time of -1 means no catch-up, and one already running is not restarted.
    if (time > 0.1f && !_启动补间跟随) {
        _启动补间跟随Time = time;
        _补间跟随速度 = 60;
        _启动补间跟随Timer = 0;
        _启动补间跟随 = true;
    }
}

void Mgr_Camera::F_更新上边界(float 上边界Y, float time, float camera高度) {
    _上边界Y = 上边界Y;
    _CameraMaxY = _上边界Y - SizeFor(camera高度) - _镜头偏移.y;
    F_检测边界是否固定(camera高度);
    StartCatchUp(time);
}

void Mgr_Camera::F_更新下边界(float 下边界Y, float time, float camera高度) {
    _下边界Y = 下边界Y;
    _CameraMinY = _下边界Y + SizeFor(camera高度) - _镜头偏移.y;
    F_检测边界是否固定(camera高度);
    StartCatchUp(time);
}

void Mgr_Camera::F_更新左边界(float 左边界X, float time, float camera高度) {
    eng::Log::Error("F_更新左边界");
    _左边界X = 左边界X;
    _CameraMinX = _左边界X + SizeFor(camera高度) * Aspect();
    F_检测边界是否固定(camera高度);
    StartCatchUp(time);
}

void Mgr_Camera::F_更新右边界(float 右边界X, float time, float camera高度) {
    eng::Log::Error("F_更新右边界");
    _右边界X = 右边界X;
    _CameraMaxX = _右边界X - SizeFor(camera高度) * Aspect();
    F_检测边界是否固定(camera高度);
    StartCatchUp(time);
}

// Recomputes the y limits for the current size; the lock flags keep their state.
void Mgr_Camera::F_更新上下边界(float 上边界Y, float 下边界Y) {
    _上边界Y = 上边界Y;
    _下边界Y = 下边界Y;
    _CameraMaxY = _上边界Y - _mCurr镜头大小 - _镜头偏移.y;
    _CameraMinY = _下边界Y + _mCurr镜头大小 - _镜头偏移.y;
}

// Unlike StartCatchUp this takes short times too; with 0 the next late update puts the rig on its
// goal. A catch-up in progress keeps its settings.
void Mgr_Camera::F_设置补间跟随时间(float time, float 补间跟随速度) {
    if (_启动补间跟随) return;
    _补间跟随速度 = 补间跟随速度;
    _启动补间跟随Time = time;
    _启动补间跟随Timer = 0;
    _启动补间跟随 = true;
}

// Not clamped. Unless control is outside or there is no target, the next late update moves the rig
// toward its goal again.
void Mgr_Camera::F_强制更新位置(const eng::Vec2& pos) { MoveRig({pos.x, pos.y, kRigZ}); }

void Mgr_Camera::LateUpdate() {
    if (_由外部控制中 || !_Tsf_跟随目标) return;
    const eng::Vec3 target = _Tsf_跟随目标->position();

    float x;
    if (_水平保持中间) {
        x = (_CameraMinX + _CameraMaxX) / 2;
    } else {
        x = target.x;
        if (x < _CameraMinX) x = _CameraMinX;
        else if (x > _CameraMaxX) x = _CameraMaxX;
        // Listeners get x after clamping and before the rig has moved.
        _On_LateUpdate.Raise(x);
    }
    float y;
    if (_垂直保持0) {
        y = (_CameraMinY + _CameraMaxY) / 2;
    } else {
        y = target.y;
        if (y < _CameraMinY) y = _CameraMinY;
        else if (y > _CameraMaxY) y = _CameraMaxY;
    }
    const eng::Vec3 goal(x, y, kRigZ);
    if (!_Tsf_Camera) return;
    if (!_启动补间跟随) {
        _Tsf_Camera->setPosition(goal);
        return;
    }
    // The blend takes a share of the distance still left. Half-way through a 1 s catch-up, at
    // speed 60 and a frame time of 1/60 s, the share is 0.5 * 60 / 60 = 0.5.
    const float dt = eng::Time::deltaTime();
    _启动补间跟随Timer += dt;
    float t;
    if (_启动补间跟随Time == 0 || std::isnan(_启动补间跟随Time)) {
        // The fraction has no value without a duration: the rig takes its goal and the catch-up ends.
        t = 1;
        _启动补间跟随 = false;
    } else {
        // A zero frame time (paused) gives a fraction of 0: the rig holds still.
        t = std::clamp(_启动补间跟随Timer / _启动补间跟随Time * _补间跟随速度 * dt, 0.0f, 1.0f);
        // std::clamp lets a NaN through, as from an infinite speed times a zero frame time; it
        // would spoil the rig's position.
        if (std::isnan(t)) t = 1;
    }
    // From the next frame on the rig is set straight to its goal.
    if (_启动补间跟随Timer >= _启动补间跟随Time) _启动补间跟随 = false;
    _Tsf_Camera->setPosition(glm::mix(_Tsf_Camera->position(), goal, t));
}
