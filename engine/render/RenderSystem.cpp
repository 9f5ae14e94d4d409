/*
 * Advances animators and particles, then paints frames: each camera culls and sorts the registered
 * drawables, draws them and runs the camera hooks, and the overlays follow on the screen. The
 * lists of live components and the hooks sit in Impl, filled by the Add and Remove methods. Render
 * decides whether a frame is due and follows RenderFrame with the window's finish and present
 * steps, while SceneLoaded calls RenderFrame without presenting. A static initialiser registers
 * the system and gives the runner its display functions.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <map>

#include "engine/core/Runner.h"
#include "engine/core/World.h"
#include "engine/input/InputDevices.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Drawable.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Renderer2D.h"
#include "engine/render/Window.h"

namespace eng {
namespace {

// One drawable's sort keys, read once per camera so that the comparisons make no virtual calls.
struct Sorted {
    int layer, order;
    float depth;
    // Place in the walk over the list, counted after culling; it settles ties between otherwise
    // equal keys.
    size_t seq;
    Drawable* d;
};

}  // namespace

struct RenderSystem::Impl {
    SafeList<Drawable*, &Drawable::drawSlot_> drawables;
    CameraList cameras;
    SafeList<Animator*, &Animator::renderSlot_> animators;
    SafeList<ParticleSystem*, &ParticleSystem::particleSlot_> particles;
    struct Overlay {
        int order;
        OverlayHook fn;
    };
    std::map<int, Overlay> overlays;
    std::map<int, CameraHook> cameraHooks;
    // Overlays and camera hooks share this counter, so an id names at most one hook and RemoveHook
    // can try both maps. It is not set back by Reset, so an id is not handed out twice.
    int nextHook = 1;
    std::vector<Sorted> scratch;
};

RenderSystem& RenderSystem::Get() {
    static RenderSystem* instance = new RenderSystem();  // outlives every component
    return *instance;
}

RenderSystem::RenderSystem() : impl_(new Impl) {}

namespace {
// The program's display: the window or the offscreen surface, their screenshots, and the
// platform's events for the input devices.
bool InstallDisplay() {
    World::AddSystem(&RenderSystem::Get());
    auto& h = Runner::hooks();
    h.openDisplay = [](bool headless, std::string* why) {
        // The offscreen surface needs no display, so it skips the availability test and the SDL
        // input setup.
        if (headless) return Window::OpenHeadless();
        if (!Window::DisplayAvailable(why)) return false;
        InputDevices::InitSdl();
        return Window::Open({}, why);
    };
    h.resizeScreen = [](int width, int height) {
        // A real window keeps its size here; the request applies to the offscreen surface.
        if (Window::headless()) Window::Resize(width, height);
    };
    h.closeDisplay = [] { Window::Close(); };
    h.screenshot = [](const std::string& file) { return Window::Screenshot(file); };
    Window::AddEventHook([](const SDL_Event& e) { InputDevices::Get().HandleSdlEvent(&e); });
    return true;
}
// Initialising this constant is what runs InstallDisplay at program start; the value itself is not
// used.
[[maybe_unused]] const bool kDisplayInstalled = InstallDisplay();
}  // namespace

void RenderSystem::PlatformEvents() { Window::PumpEvents(); }

void RenderSystem::Animate(float scaledDt, float realDt) {
    impl_->animators.ForEach([&](Animator& a) { a.Advance(a.updateMode == AnimatorUpdateMode::UnscaledTime ? realDt : scaledDt); });
    impl_->particles.ForEach([&](ParticleSystem& p) { p.Advance(p.useUnscaledTime ? realDt : scaledDt); });
}

void RenderSystem::Render() {
    bool pending = Window::screenshotPending();
    if (!Window::isOpen()) {
        if (!pending || !Window::OpenHeadless()) {
            Window::FinishFrame();  // nothing to draw on: the requests fail with a log line
            return;
        }
    }
    // With no screenshot pending there is no request for FinishFrame to complete, so the whole
    // frame can be skipped.
    if (Window::headless() && !pending && !Window::renderEveryFrame()) return;
    RenderFrame();
    Window::FinishFrame();
    Window::Present();
}

// When something is being drawn, the new scene is drawn now, unseen (the next frame draws over
// it): the renderer's first-use work (scratch buffers, blit tables, fonts) moves into the load
// instead of the scene's first frame. Twice: the scaled-copy cache keeps a size from its second
// request on, so the second pass builds the scene's scaled copies.
void RenderSystem::SceneLoaded() {
    if (!Window::isOpen() || !Renderer2D::Get().ready()) return;
    RenderFrame();
    RenderFrame();
}

void RenderSystem::RenderFrame() {
    Renderer2D& r = Renderer2D::Get();
    if (!r.ready()) return;
    r.BeginFrame();
    r.SetTarget(nullptr);
    r.Clear(Color::Black());
    for (Camera* c : Camera::allCameras()) RenderCamera(*c);
    r.SetTarget(nullptr);
    std::vector<std::pair<std::pair<int, int>, OverlayHook>> hooks;
    // The hooks are copied out first, so one that adds or removes overlays while drawing does not
    // disturb this loop; its change shows from the next frame.
    for (auto& [id, o] : impl_->overlays) hooks.push_back({{o.order, id}, o.fn});
    // Pairs compare by order, then id: overlays (5, id 2), (0, id 3) and (5, id 1) run as 3, 1, 2,
    // so equal orders keep their order of registration.
    std::stable_sort(hooks.begin(), hooks.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& hook : hooks) World::Guard(nullptr, "overlay drawing", [&] { hook.second(r); });
}

void RenderSystem::RenderCamera(Camera& cam) {
    Renderer2D& r = Renderer2D::Get();
    if (!r.ready()) return;
    RenderTarget* previous = r.target();
    RenderTarget* target = cam.targetTexture.get();
    // The target is switched before the clip is pushed, because SetTarget empties the clip stack.
    if (target != previous) r.SetTarget(target);
    Rect vp = cam.pixelRect();
    if (!vp.empty()) {
        r.PushClip(vp);
        if (cam.clearFlags == CameraClear::SolidColor) r.Clear(cam.backgroundColor);
        RenderContext ctx(r, cam);
        auto& list = impl_->scratch;
        list.clear();
        const uint32_t mask = static_cast<uint32_t>(cam.cullingMask);
        size_t seq = 0;
        impl_->drawables.ForEach([&](Drawable& d) {
            int layer = d.CullLayer();
            // A mask of 0x20 lets layer 5 through and drops layer 4. A layer outside 0..31 has no
            // bit in the mask and is drawn; testing it would shift by an invalid amount.
            if (layer >= 0 && layer < 32 && !((mask >> layer) & 1u)) return;
            list.push_back(Sorted{d.SortLayer(), d.SortOrder(), d.SortDepth(), seq++, &d});
        });
        // Lower layer first, then lower order, then greater depth, so at equal layer and order the
        // smaller depth is painted on top. std::sort is not stable; without seq, equal drawables
        // could swap places between frames.
        std::sort(list.begin(), list.end(), [](const Sorted& a, const Sorted& b) {
            if (a.layer != b.layer) return a.layer < b.layer;
            if (a.order != b.order) return a.order < b.order;
            if (a.depth != b.depth) return a.depth > b.depth;
            return a.seq < b.seq;
        });
        for (auto& s : list) s.d->Draw(ctx);
        // A copy, so that a hook may add or remove camera hooks while it runs.
        auto hooks = impl_->cameraHooks;
        for (auto& hook : hooks) World::Guard(nullptr, "camera drawing", [&] { hook.second(ctx); });
        r.PopClip();
    }
    if (target != previous) r.SetTarget(previous);
}

// Adding twice or removing what is not listed changes nothing.
void RenderSystem::AddDrawable(Drawable* d) { impl_->drawables.add(d); }
void RenderSystem::RemoveDrawable(Drawable* d) { if (d) impl_->drawables.remove(*d); }
void RenderSystem::AddCamera(Camera* c) { impl_->cameras.add(c); }
void RenderSystem::RemoveCamera(Camera* c) { if (c) impl_->cameras.remove(*c); }
void RenderSystem::AddAnimator(Animator* a) { impl_->animators.add(a); }
void RenderSystem::RemoveAnimator(Animator* a) { if (a) impl_->animators.remove(*a); }
void RenderSystem::AddParticleSystem(ParticleSystem* p) { impl_->particles.add(p); }
void RenderSystem::RemoveParticleSystem(ParticleSystem* p) { if (p) impl_->particles.remove(*p); }
const RenderSystem::CameraList& RenderSystem::cameras() const { return impl_->cameras; }
size_t RenderSystem::drawableCount() const { return impl_->drawables.size(); }

int RenderSystem::AddOverlay(int order, OverlayHook hook) {
    int id = impl_->nextHook++;
    impl_->overlays[id] = Impl::Overlay{order, std::move(hook)};
    return id;
}

int RenderSystem::AddCameraHook(CameraHook hook) {
    int id = impl_->nextHook++;
    impl_->cameraHooks[id] = std::move(hook);
    return id;
}

void RenderSystem::RemoveHook(int id) {
    // The id is in at most one of the maps, and erasing a missing key does nothing, so unknown ids
    // are harmless.
    impl_->overlays.erase(id);
    impl_->cameraHooks.erase(id);
}

void RenderSystem::Reset() {
    // Live components leave with their objects; hooks belong to modules and stay.
    impl_->drawables.clear();
    impl_->cameras.clear();
    impl_->animators.clear();
    impl_->particles.clear();
}

void RenderSystem::Shutdown() { Window::Close(); }

}  // namespace eng
