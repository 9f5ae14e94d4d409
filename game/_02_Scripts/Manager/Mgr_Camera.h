#pragma once
// Keeps the game's orthographic camera on a follow target without ever showing anything
// outside the level's edges. It moves a rig; the camera sits under the rig at a local
// offset. From the edges and the view's half size it computes clamp limits for the rig; an
// axis on which the level is narrower than the view is locked to the middle. It can ease
// toward its goal for a while (catch-up), shake the camera and pulse its size. Made from the
// resource object "Mgr_Camera".
#include <memory>

#include "KRM/Scripts/Tools/KRM_Event.h"
#include "KRM/Scripts/Tools/KRM_MonoSingleton.h"
#include "_02_Scripts/Event/Event_切换地图_开始.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace eng {
class Camera;
class Transform;
}  // namespace eng

class Mgr_Camera : public KRM::KRM_MonoSingleton<Mgr_Camera> {
public:
    static constexpr float kRigZ = -15;

    eng::Ref<eng::Transform> _Tsf_跟随目标;  // follow target
    eng::Ref<eng::Transform> _Tsf_Camera;    // the rig this manager moves
    eng::Ref<eng::Camera> _Camera;           // the orthographic camera under the rig
    bool _水平保持中间 = false;              // x locked to the middle of its range
    bool _垂直保持0 = false;                 // y locked to the middle of its range
    float _CameraMaxX = 0, _CameraMinX = 0, _CameraMaxY = 0, _CameraMinY = 0;
    eng::Vec3 _镜头偏移_默认{0, 3, -15};
    eng::Vec3 _镜头偏移{0, 3, -15};
    float _左边界X = 0, _右边界X = 0, _上边界Y = 0, _下边界Y = 0;
    bool _启动补间跟随 = false;
    float _启动补间跟随Time = 0;
    float _启动补间跟随Timer = 0;
    bool _由外部控制中 = false;
    // Raised each frame with the rig's goal x while x is not locked.
    KRM::KRM_Event<Mgr_Camera, float> _On_LateUpdate;
    float _补间跟随速度 = 60;

    // The live instance, else one made from the resource object "Mgr_Camera".
    static Mgr_Camera* Instance();

    float _Curr镜头大小() const { return _mCurr镜头大小; }
    // Stores the size and sets the camera's orthographic size at once.
    void Set_Curr镜头大小(float size);

    void F_DOOrthoSize_设置镜头大小(float 大小, float time);
    void F_EventArgs_切换地图_开始(const std::shared_ptr<Event_切换地图_开始>& e);
    void F_重置镜头偏移();
    void F_设置镜头偏移(const eng::Vec3& offset);
    void F_DO_设置镜头偏移(float time);
    void F_屏幕震动(float 持续时间 = 0.5f, float 震动幅度 = 0.1f, int 震动频率 = 10, bool 淡入淡出 = true);
    void F_屏幕缩放_闪一下(float 持续时间 = 0.5f, float 缩放幅度 = 1);

    // Bounds refresh; s = camera高度 when 0 or more, else the current size.
    void F_刷新边界(float 左边界X, float 右边界X, float 上边界Y, float 下边界Y, float camera高度 = -1);
    // x of the first two points, y of the last two.
    void F_刷新边界(const eng::Vec2& 左边界X, const eng::Vec2& 右边界X, const eng::Vec2& 上边界Y, const eng::Vec2& 下边界Y,
                    float camera高度 = -1);
    void F_刷新边界(float camera高度 = -1);  // the stored edges
    void F_刷新边界_附带水平偏移(float 水平偏移, float camera高度 = -1);
    void F_检测边界是否固定(float camera高度 = -1);

    void F_更新上边界(float 上边界Y, float time = -1, float camera高度 = -1);
    void F_更新下边界(float 下边界Y, float time = -1, float camera高度 = -1);
    void F_更新左边界(float 左边界X, float time = -1, float camera高度 = -1);
    void F_更新右边界(float 右边界X, float time = -1, float camera高度 = -1);
    void F_更新上下边界(float 上边界Y, float 下边界Y);

    void F_设置补间跟随时间(float time, float 补间跟随速度 = 60);
    void F_强制更新位置(const eng::Vec2& pos);

    void Bind(eng::Fields& f) override;

protected:
    void Start() override;
    void LateUpdate() override;

private:
    float SizeFor(float camera高度) const { return camera高度 >= 0 ? camera高度 : _mCurr镜头大小; }
    float Aspect() const;
    void ComputeLimits(float s, float 水平偏移);
    void StartCatchUp(float time);
    void MoveRig(const eng::Vec3& p);

    float _mCurr镜头大小 = 9;
};
