#pragma once
// Orthographic camera looking along +z. Screen coordinates are pixels with the origin at
// the lower-left corner of the screen (or of the target texture), y up; the viewport
// rectangle `rect` is normalised (0..1) in that screen.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/SafeList.h"
#include "engine/render/Rect.h"

namespace eng {

class RenderTarget;

enum class CameraClear { SolidColor, Nothing };

class Camera : public Component {
public:
    Camera();
    ~Camera() override;

    float orthographicSize = 5;  // half the view's height in world units
    Rect rect{0, 0, 1, 1};        // viewport, normalised
    Color backgroundColor{0.10f, 0.11f, 0.16f, 1};
    CameraClear clearFlags = CameraClear::SolidColor;
    float depth = 0;       // cameras draw in increasing depth
    int cullingMask = -1;  // bit n: objects of layer n are drawn
    std::shared_ptr<RenderTarget> targetTexture;  // nullptr: the screen

    // Width / height of the view: set explicitly, else the viewport's pixel aspect.
    float aspect() const;
    void setAspect(float a) { aspect_ = a; }
    void ResetAspect() { aspect_ = 0; }

    // Size of the screen or target the camera draws on, and the viewport in its pixels.
    int screenWidth() const;
    int screenHeight() const;
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;

    // z of a screen point is the distance from the camera along its view; z of a world
    // point comes back as that distance.
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 ScreenToViewportPoint(const Vec3& screen) const;
    Vec3 ViewportToScreenPoint(const Vec3& viewport) const;
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
    Vec3 WorldToViewportPoint(const Vec3& world) const;
    // World (x, y) to pixels of the target: p = M * (x, y, 1).
    glm::mat3 WorldToPixelMatrix() const;

    // Draws this camera once, now, into its target (or the screen), enabled or not.
    void Render();

    // The first live camera tagged "MainCamera", else the live camera of lowest depth.
    static Camera* main();
    // Live, enabled cameras in drawing order.
    static std::vector<Camera*> allCameras();

    void Bind(Fields& f) override;

protected:
    void OnLiveChanged(bool live) override;
    void OnUnrealize() override;

private:
    friend class RenderSystem;
    float aspect_ = 0;  // 0: from the viewport
    ListSlot renderSlot_;  // place in the render system's camera list while live
};

}  // namespace eng

ENG_ENUM_NAMES(eng::CameraClear, {"SolidColor", eng::CameraClear::SolidColor}, {"Nothing", eng::CameraClear::Nothing});
