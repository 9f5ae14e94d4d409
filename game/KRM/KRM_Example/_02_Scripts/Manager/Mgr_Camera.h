#pragma once
// The example's camera manager: keeps a camera rig on a follow target inside level borders
// (clamp limits from the borders, the view's half size and the camera offset; an axis on which
// the level is narrower than the view is held at its middle), with an optional eased catch-up,
// a size tween, a shake and a zoom pulse. Made from the example's resource object "Mgr_Camera".
#include <memory>

#include "KRM/KRM_Example/_02_Scripts/Event/Event_切换地图_开始.h"
#include "KRM/Scripts/Tools/KRM_Event.h"
#include "KRM/Scripts/Tools/KRM_MonoSingleton.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace eng {
class Camera;
class Transform;
}  // namespace eng

namespace KRM::Example {

class Mgr_Camera : public KRM::KRM_MonoSingleton<Mgr_Camera> {
public:
    static constexpr float kRigZ = -15;

    eng::Ref<eng::Transform> _Tsf_跟随目标;  // follow target; none: the follow step idles
    eng::Ref<eng::Transform> _Tsf_Camera;    // the rig, moved in world space
    eng::Ref<eng::Camera> _Camera;           // the orthographic camera under the rig
    bool _水平保持中间 = false;              // x held at the middle of its range
    bool _垂直保持0 = false;                 // y held at the middle of its range
    float _左边界X = -50;
    float _右边界X = 50;
    float _上边界Y = 50;
    float _下边界Y = -50;
    bool _由外部控制中 = false;  // outside control: the follow step, the pulse and the shake's reset leave it
    // Raised by the follow step with the x the rig is heading for, while x is free; starts with
    // one handler of its own that does nothing.
    KRM::KRM_Event<Mgr_Camera, float> _On_LateUpdate;

    Mgr_Camera();

    // The live instance, else one made from the example's resource object "Mgr_Camera".
    static Mgr_Camera* Instance();

    float _Curr镜头大小() const { return _mCurr镜头大小; }
    // Stores the size and sets the camera's orthographic size at once.
    void Set_Curr镜头大小(float size);

    void F_DOOrthoSize_设置镜头大小(float 大小, float time);
    void F_重置镜头偏移();
    void F_设置镜头偏移(const eng::Vec2& offset);
    void F_DO_设置镜头偏移(float time);
    void F_屏幕震动(float 持续时间 = 0.5f, float 震动幅度 = 0.1f, int 震动频率 = 10, bool 淡入淡出 = true);
    void F_屏幕缩放_闪一下(float 持续时间 = 0.5f, float 缩放幅度 = 1);

    // Border refresh; h = camera高度 when 0 or more, else the current size.
    void F_刷新边界(float 左边界X, float 右边界X, float 上边界Y, float 下边界Y, float camera高度 = -1);
    // x of the first two points, y of the last two.
    void F_刷新边界(const eng::Vec2& 左边界X, const eng::Vec2& 右边界X, const eng::Vec2& 上边界Y,
                    const eng::Vec2& 下边界Y, float camera高度 = -1);
    void F_刷新边界(float camera高度 = -1);  // the stored borders
    void F_刷新边界_附带水平偏移(float 水平偏移, float camera高度 = -1);
    void F_检测边界是否固定(float camera高度 = -1);

    void F_更新上边界(float 上边界Y, float time = -1, float camera高度 = -1);
    void F_更新下边界(float 下边界Y, float time = -1, float camera高度 = -1);
    void F_更新左边界(float 左边界X, float time = -1, float camera高度 = -1);
    void F_更新右边界(float 右边界X, float time = -1, float camera高度 = -1);
    void F_更新上下边界(float 上边界Y, float 下边界Y);

    void F_设置补间跟随时间(float time, float 补间跟随速度 = 60);

    // Read-only views of the private state (tests, tools).
    struct Limits {
        float minX, maxX, minY, maxY;
    };
    Limits F_当前限制() const { return {_CameraMinX, _CameraMaxX, _CameraMinY, _CameraMaxY}; }
    bool F_补间跟随中() const { return _启动补间跟随; }
    eng::Vec2 F_镜头偏移() const { return _镜头偏移; }

    void Bind(eng::Fields& f) override;

protected:
    void Start() override;
    void LateUpdate() override;

private:
    void F_EventArgs_切换地图_开始(const std::shared_ptr<Event_切换地图_开始>& e);
    float SizeFor(float camera高度) const { return camera高度 >= 0 ? camera高度 : _mCurr镜头大小; }
    float Aspect() const;
    void ComputeLimits(float h, float 水平偏移);
    void StartCatchUp(float time);
    void MoveRig(const eng::Vec3& p);
    void PlaceCamera();

    float _CameraMaxX = 0;
    float _CameraMinX = 0;
    float _CameraMaxY = 0;
    float _CameraMinY = 0;
    float _mCurr镜头大小 = 9;
    eng::Vec2 _镜头偏移{0, 3};
    bool _启动补间跟随 = false;
    float _启动补间跟随Time = 0;
    float _启动补间跟随Timer = 0;
    float _补间跟随速度 = 60;
};

}  // namespace KRM::Example
