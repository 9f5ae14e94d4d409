/*
 * Fits the camera's viewport, in fractions of the screen, to a target width-to-height ratio. Awake
 * makes the first fit; after that Update compares the current screen size with the one remembered
 * at the last attempt and refits on a difference.
 */
#include "KRM/Scripts/Tools/KRM_Camera_Target_screen.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

namespace KRM {

ENG_REGISTER(KRM_Camera_Target_screen);

void KRM_Camera_Target_screen::Bind(eng::Fields& f) {
    Script::Bind(f);
    f("_宽高比", _宽高比);
}

eng::Camera* KRM_Camera_Target_screen::_Curr_Camera() {
    if (!_mCurr_Camera) _mCurr_Camera = eng::Ref<eng::Camera>(GetComponent<eng::Camera>());
    return _mCurr_Camera.get();
}

std::optional<eng::Rect> KRM_Camera_Target_screen::F_计算视口(int width, int height, float 宽高比) {
    if (height == 0) return std::nullopt;
    const float a = static_cast<float>(width) / static_cast<float>(height);
    const float t = 宽高比;
    // Screen too narrow: full width, reduced height. With a target of 0.5625, a 900 x 2000 screen
    // has a = 0.45, so the height is 0.8 with bars of 0.1 above and below.
    if (a < t) return eng::Rect(0, (1 - a / t) / 2, 1, a / t);
    // Screen too wide: full height, reduced width. A square screen gives a width of 0.5625
    // starting at x = 0.21875.
    if (a > t) return eng::Rect((1 - t / a) / 2, 0, t / a, 1);
    return eng::Rect(0, 0, 1, 1);
}

void KRM_Camera_Target_screen::Awake() { UpdateCameraRect(); }

void KRM_Camera_Target_screen::Update() {
    if (eng::Screen::height() != _Curr_高 || eng::Screen::width() != _Curr_宽) UpdateCameraRect();
}

void KRM_Camera_Target_screen::UpdateCameraRect() {
    eng::Log::Info("UpdateCameraRect");
    // The size is stored before the fit, so a zero height is not retried on each Update but when
    // the size next changes.
    _Curr_宽 = eng::Screen::width();
    _Curr_高 = eng::Screen::height();
    std::optional<eng::Rect> r = F_计算视口(_Curr_宽, _Curr_高, _宽高比);
    if (!r) return;  // no screen to fit: the viewport stays as it was
    if (eng::Camera* cam = _Curr_Camera()) cam->rect = *r;
}

}  // namespace KRM
