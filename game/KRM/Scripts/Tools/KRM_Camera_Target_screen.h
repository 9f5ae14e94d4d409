#pragma once
// Keeps the camera's picture at a target aspect ratio on any screen: the viewport shrinks,
// centred, leaving bars above and below (narrower screen) or left and right (wider one).
// Fits when created and again whenever the screen size changes.
#include <optional>

#include "engine/core/Ref.h"
#include "engine/core/Script.h"
#include "engine/render/Rect.h"

namespace eng {
class Camera;
}

namespace KRM {

class KRM_Camera_Target_screen : public eng::Script {
public:
    float _宽高比 = 0.5625f;  // width / height (9:16)

    // The camera on this object, fetched again when missing.
    eng::Camera* _Curr_Camera();

    // Viewport for a screen of width x height at the target ratio; none for a zero height.
    static std::optional<eng::Rect> F_计算视口(int width, int height, float 宽高比);

    void Bind(eng::Fields& f) override;

protected:
    void Awake() override;
    void Update() override;

private:
    void UpdateCameraRect();

    eng::Ref<eng::Camera> _mCurr_Camera;
    int _Curr_宽 = 0;
    int _Curr_高 = 0;
};

}  // namespace KRM
