/*
 * Holds a camera rig over a follow target and stops it where the view would pass the level's
 * borders. The border methods turn borders, view half height and camera offset into a clamp range
 * per axis and decide which axes are pinned; LateUpdate reads those results, so a new size or
 * offset changes the range only at the next border call. The rig moves in world space, while the
 * camera's local position under it carries the offset and the shake.
 */
#include "KRM/KRM_Example/_02_Scripts/Manager/Mgr_Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

#include "KRM/KRM_Example/_02_Scripts/Manager/Example_Resources.h"
#include "KRM/KRM_Example/_02_Scripts/Scene/Launcher.h"
#include "KRM/Scripts/Tools/KRM_EventManager.h"
#include "engine/core/App.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/tween/TweenTargets.h"

ENG_REGISTER(KRM::Example::Mgr_Camera);

namespace KRM::Example {

Mgr_Camera::Mgr_Camera() { _On_LateUpdate += KRM::KRM_Delegate<float>([](float) {}, "NoOp"); }

Mgr_Camera* Mgr_Camera::Instance() {
    // Nothing is created while the application quits, so a call during shutdown can return null,
    // as can one whose resource is missing.
    if (!_instance && !eng::App::isQuitting()) {
        if (eng::SceneObject* proto = eng::Resources::LoadTemplate(F_资源路径("Mgr_Camera"))) eng::Instantiate(*proto);
        else eng::Log::Error("缺少资源 " + F_资源路径("Mgr_Camera"));
    }
    return _instance.get();
}

void Mgr_Camera::Bind(eng::Fields& f) {
    KRM_MonoSingleton::Bind(f);
    f("_Tsf_跟随目标", _Tsf_跟随目标)("_Tsf_Camera", _Tsf_Camera)("_Camera", _Camera);
    f("_水平保持中间", _水平保持中间)("_垂直保持0", _垂直保持0);
    f("_左边界X", _左边界X)("_右边界X", _右边界X)("_上边界Y", _上边界Y)("_下边界Y", _下边界Y);
    f("_由外部控制中", _由外部控制中);
}

void Mgr_Camera::Start() {
    if (auto* bus = KRM_EventManager::Instance())
        bus->AddListener<Event_切换地图_开始>(this, KRM_METHOD(&Mgr_Camera::F_EventArgs_切换地图_开始));
    // Until this runs all four limits are 0, which would hold the rig at the origin.
    F_刷新边界();
    F_重置镜头偏移();
}

void Mgr_Camera::Set_Curr镜头大小(float size) {
    _mCurr镜头大小 = size;
    if (_Camera) _Camera->orthographicSize = size;
}

void Mgr_Camera::F_DOOrthoSize_设置镜头大小(float 大小, float time) {
    // The final size is stored at once, not when the tween ends: going from 9 to 12, a border
    // refresh halfway already computes with 12.
    _mCurr镜头大小 = 大小;
    if (eng::Camera* cam = _Camera.get())
        eng::TweenOn(
            *cam, [cam] { return cam->orthographicSize; }, [cam](float v) { cam->orthographicSize = v; }, 大小, time);
}

void Mgr_Camera::F_EventArgs_切换地图_开始(const std::shared_ptr<Event_切换地图_开始>&) {
    // Tweens go first, or a running size change would overwrite the default size on its next step.
    if (_Camera) eng::Tween::KillAll(_Camera.get());
    Set_Curr镜头大小(Launcher::_镜头默认大小);
}

void Mgr_Camera::PlaceCamera() {
    if (_Camera) _Camera->transform().setLocalPosition({_镜头偏移.x, _镜头偏移.y, 0});
}

void Mgr_Camera::F_重置镜头偏移() {
    // Only x is cleared; an offset of (2, 3) becomes (0, 3).
    _镜头偏移.x = 0;
    PlaceCamera();
}

void Mgr_Camera::F_设置镜头偏移(const eng::Vec2& offset) {
    _镜头偏移 = offset;
    PlaceCamera();
}

// Eases the camera from its present local position to the stored offset, which itself stays
// unchanged.
void Mgr_Camera::F_DO_设置镜头偏移(float time) {
    if (!_Camera) return;
    eng::Transform& t = _Camera->transform();
    eng::Tween::KillAll(&t);
    eng::TweenLocalPosition(t, {_镜头偏移.x, _镜头偏移.y, 0}, time);
}

void Mgr_Camera::F_屏幕震动(float 持续时间, float 震动幅度, int 震动频率, bool 淡入淡出) {
    eng::Camera* cam = _Camera.get();
    if (!cam) return;
    const bool external = _由外部控制中;
    eng::Tween::KillAll(cam);
    eng::Transform* t = &cam->transform();
    // A shake cut short leaves the camera displaced. Putting it back before the next one starts
    // keeps repeated shakes from adding up to a drift.
    if (!external) PlaceCamera();
    eng::Tween::Shake([t] { return t->localPosition(); }, [t](const eng::Vec3& p) { t->setLocalPosition(p); },
                      持续时间, 震动幅度, 震动频率, 90, false, 淡入淡出, true)
        .SetTarget(cam)
        .BindTo(*cam);
}

void Mgr_Camera::F_屏幕缩放_闪一下(float 持续时间, float 缩放幅度) {
    eng::Camera* cam = _Camera.get();
    if (_由外部控制中 || !cam) return;
    const float half = 持续时间 * 0.5f;
    auto getter = [cam] { return cam->orthographicSize; };
    auto setter = [cam](float v) { cam->orthographicSize = v; };
    // The manager may be gone when the first half ends, so the callback tests this reference
    // before reading the size.
    eng::Ref<Mgr_Camera> self(this);
    // With size 9, amplitude 1 and 0.5 s, the view goes to 8 in 0.25 s and back to 9 in 0.25 s.
    // The stored size is never touched.
    eng::TweenOn(*cam, getter, setter, _mCurr镜头大小 - 缩放幅度, half).OnComplete([self, cam, getter, setter, half] {
        // Back to the size as it stands when the first half ends.
        if (self) eng::TweenOn(*cam, getter, setter, self->_mCurr镜头大小, half);
    });
}

float Mgr_Camera::Aspect() const {
    if (_Camera) return _Camera->aspect();
    return eng::Screen::aspect();
}

// h is half the view's height and h * a half its width. The offset is subtracted because the
// camera sits that far from the rig. Borders of 50 and -50, h 9 and offset y 3 give a rig range of
// -44 to 38: at 38 the camera is at 41 and the view's top edge at 50.
void Mgr_Camera::ComputeLimits(float h, float 水平偏移) {
    const float a = Aspect();
    const float oy = _镜头偏移.y;
    _CameraMaxY = _上边界Y - h - oy;
    _CameraMinY = _下边界Y + h - oy;
    _CameraMaxX = _右边界X - h * a - 水平偏移;
    _CameraMinX = _左边界X + h * a - 水平偏移;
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

void Mgr_Camera::F_刷新边界_附带水平偏移(float 水平偏移, float camera高度) {
    eng::Log::Info("F_刷新边界");
    // The limits must be current before the pin test compares them. 水平偏移 is not stored, so the
    // next computation of an X limit without it drops it.
    ComputeLimits(SizeFor(camera高度), 水平偏移);
    F_检测边界是否固定(camera高度);
    // Ending the catch-up makes the next follow step jump straight to its goal, and clearing the
    // flag below hands the rig back to that step.
    _启动补间跟随 = false;
    _由外部控制中 = false;
}

void Mgr_Camera::MoveRig(const eng::Vec3& p) {
    if (_Tsf_Camera) _Tsf_Camera->setPosition(p);
}

void Mgr_Camera::F_检测边界是否固定(float) {
    // A range of zero or less means the level is no taller than the view. Borders of 15 and -15
    // with h 16 and offset 3 give max -4 and min -2, so the rig rests at -3 and the camera at 0,
    // the level's middle.
    _垂直保持0 = _CameraMaxY - _CameraMinY <= 0;
    if (_垂直保持0) {
        const eng::Vec3 p = _Tsf_Camera ? _Tsf_Camera->position() : eng::Vec3(0);
        MoveRig({p.x, (_CameraMinY + _CameraMaxY) * 0.5f, kRigZ});
    }
    _水平保持中间 = _CameraMaxX - _CameraMinX <= 0;
    if (_水平保持中间) {
        // Read again, since the vertical case may just have moved the rig and its y must survive.
        const eng::Vec3 p = _Tsf_Camera ? _Tsf_Camera->position() : eng::Vec3(0);
        MoveRig({(_CameraMinX + _CameraMaxX) * 0.5f, p.y, kRigZ});
    }
}

void Mgr_Camera::StartCatchUp(float time) {
    // Times up to 0.1, the default -1 included, start no easing, and a catch-up already running
    // keeps its own time and progress.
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

void Mgr_Camera::F_更新上下边界(float 上边界Y, float 下边界Y) {
    _上边界Y = 上边界Y;
    _下边界Y = 下边界Y;
    _CameraMaxY = _上边界Y - _mCurr镜头大小 - _镜头偏移.y;
    _CameraMinY = _下边界Y + _mCurr镜头大小 - _镜头偏移.y;
}

void Mgr_Camera::F_设置补间跟随时间(float time, float 补间跟随速度) {
    // Ignored while a catch-up runs; otherwise any time is accepted, even 0.
    if (_启动补间跟随) return;
    _补间跟随速度 = 补间跟随速度;
    _启动补间跟随Time = time;
    _启动补间跟随Timer = 0;
    _启动补间跟随 = true;
}

void Mgr_Camera::LateUpdate() {
    if (_由外部控制中 || !_Tsf_跟随目标) return;
    const eng::Vec3 target = _Tsf_跟随目标->position();

    float x;
    if (_水平保持中间) {
        x = (_CameraMinX + _CameraMaxX) * 0.5f;
    } else {
        x = target.x;
        if (x < _CameraMinX) x = _CameraMinX;
        else if (x > _CameraMaxX) x = _CameraMaxX;
        // Handlers get the clamped x before the rig has moved this frame.
        _On_LateUpdate.Raise(x);
    }
    float y;
    if (_垂直保持0) {
        y = (_CameraMinY + _CameraMaxY) * 0.5f;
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
    const float dt = eng::Time::deltaTime();
    _启动补间跟随Timer += dt;
    if (_启动补间跟随Timer >= _启动补间跟随Time) _启动补间跟随 = false;  // this frame still eases
    // The share of the remaining distance covered this frame grows with the timer. At speed 60 and
    // 60 frames per second, speed times dt is 1, so halfway through the time the rig covers half
    // of what is left, and all of it at the end. A time of 0 with a positive dt gives infinity,
    // which clamps to 1.
    const float raw = _启动补间跟随Timer / _启动补间跟随Time * _补间跟随速度 * dt;
    // A catch-up of 0 s in a frame of no scaled time is 0 / 0: the rig takes its goal.
    const float t = std::isnan(raw) ? 1.0f : std::clamp(raw, 0.0f, 1.0f);
    _Tsf_Camera->setPosition(glm::mix(_Tsf_Camera->position(), goal, t));
}

}  // namespace KRM::Example
