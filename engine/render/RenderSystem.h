#pragma once
// The render module's part of the frame: platform events (phase 1), animators and particle
// systems (phase 7), and drawing (phase 11): every enabled camera by depth with its
// drawables sorted, then the overlays (the interface) by order, then present and
// screenshots. Headless, frames are drawn only when a screenshot asks for one (or when
// Window::SetRenderEveryFrame is on).
#include <functional>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/SafeList.h"
#include "engine/render/Camera.h"

namespace eng {

class Animator;
class Camera;
class Drawable;
class ParticleSystem;
class Renderer2D;
class RenderContext;

class RenderSystem : public EngineSystem {
public:
    static RenderSystem& Get();

    const char* systemName() const override { return "render"; }
    int order(FramePhase phase) const override {
        switch (phase) {
            case FramePhase::PlatformEvents: return frame_order::kWindowEvents;
            case FramePhase::Animate: return frame_order::kAnimatorsAndParticles;
            case FramePhase::Render: return frame_order::kDrawAndPresent;
            default: return frame_order::kNotInPhase;
        }
    }
    void PlatformEvents() override;
    void Animate(float scaledDt, float realDt) override;
    void Render() override;
    void SceneLoaded() override;
    void Reset() override;
    void Shutdown() override;

    // Draws every camera and overlay into the screen now.
    void RenderFrame();
    // Draws one camera into its target (or the screen).
    void RenderCamera(Camera& camera);

    // Live parts (components register themselves while live).
    void AddDrawable(Drawable* d);
    void RemoveDrawable(Drawable* d);
    void AddCamera(Camera* c);
    void RemoveCamera(Camera* c);
    void AddAnimator(Animator* a);
    void RemoveAnimator(Animator* a);
    void AddParticleSystem(ParticleSystem* p);
    void RemoveParticleSystem(ParticleSystem* p);
    using CameraList = SafeList<Camera*, &Camera::renderSlot_>;
    const CameraList& cameras() const;
    size_t drawableCount() const;

    // Screen-space drawing after all cameras, lowest order first (the interface's canvases).
    using OverlayHook = std::function<void(Renderer2D&)>;
    int AddOverlay(int order, OverlayHook hook);
    // Drawing in each camera after its drawables (debug shapes, gizmos).
    using CameraHook = std::function<void(RenderContext&)>;
    int AddCameraHook(CameraHook hook);
    void RemoveHook(int id);

private:
    RenderSystem();
    struct Impl;
    Impl* impl_;
};

}  // namespace eng
