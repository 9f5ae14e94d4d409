/*
 * Owns the program's single drawing surface, either a real SDL window or an offscreen surface, and
 * the SDL renderer that goes with it. Open and OpenHeadless first close what was there, then
 * create the SDL objects and attach them to Renderer2D, which does the drawing. A real window is
 * drawn either by the SDL renderer or by the engine's rasteriser into a memory picture that
 * Present uploads as one texture. All functions share the one state behind S(). PumpEvents keeps
 * the size current, and FinishFrame writes the screenshots that were asked for.
 */
#include "engine/render/Window.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <map>
#include <thread>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/render/Png.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer2D.h"

namespace eng {
namespace {

// Three states are possible: closed (no renderer), headless (surface and renderer, no window) and
// windowed (window and renderer, plus frame and frameTexture when the rasteriser draws). The
// pointers are raw and have no destructor behind them, so Close must release them.
struct WindowState {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr;
    // A window drawn by the rasteriser: its picture, and the texture that shows it.
    SDL_Surface* frame = nullptr;
    SDL_Texture* frameTexture = nullptr;
    // Tells how the SDL renderer works, not who draws the scene: the rasteriser can also be chosen
    // on top of an accelerated renderer.
    bool software = false;
    bool rendererVsync = false;  // the renderer waits for the display when it presents
    std::chrono::steady_clock::time_point nextPresent;  // pacing without the renderer's vertical sync
    std::string rendererName;
    int w = Window::kHeadlessWidth, h = Window::kHeadlessHeight;
    std::map<int, Window::EventHook> hooks;
    int nextHook = 1;
    std::vector<std::string> pendingShots;
    bool renderEveryFrame = false;
    int vsync = 0;  // App::vSyncCount() last applied
};

WindowState& S() {
    static WindowState s;
    return s;
}

// Must run while the renderer still exists, because destroying a renderer destroys its textures
// too. The pointers are cleared, so a second call does nothing.
void FreeFrame() {
    auto& s = S();
    if (s.frameTexture) SDL_DestroyTexture(s.frameTexture);
    if (s.frame) SDL_FreeSurface(s.frame);
    s.frameTexture = nullptr;
    s.frame = nullptr;
}

// The rasteriser's picture of the window and its streaming texture, at the drawable size.
bool MakeFrame(int w, int h) {
    // The new surface and texture are made before the old ones are freed, so a failure returns
    // false with the previous picture still in use.
    auto& s = S();
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, w), std::max(1, h), 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Texture* tex = frame ? SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                                 frame->w, frame->h)
                             : nullptr;
    // Covers both failures, since the texture is not attempted without a surface.
    if (!tex) {
        if (frame) SDL_FreeSurface(frame);
        return false;
    }
    // The picture replaces the window's contents; its alpha must not blend with what was there.
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    // Read before FreeFrame, which clears s.frame.
    const bool first = !s.frame;
    FreeFrame();
    s.frame = frame;
    s.frameTexture = tex;
    // The first picture attaches Renderer2D. Later ones only swap the surface, because the one it
    // was drawing into has just been freed.
    if (first) Renderer2D::Get().Attach(s.renderer, s.software, s.frame, true);
    else Renderer2D::Get().ReplaceSurface(s.frame);
    return true;
}

void UpdateSize() {
    auto& s = S();
    if (s.surface) {
        s.w = s.surface->w;
        s.h = s.surface->h;
    } else if (s.window) {
        // In pixels, which on a high-density display can be more than the size the window was
        // created with.
        SDL_GetWindowSizeInPixels(s.window, &s.w, &s.h);
        // Compared with the same minimum of 1 that MakeFrame uses, so a window reported as 0 x 0
        // keeps its 1 x 1 picture instead of making a new one on every call.
        if (s.frame && (s.frame->w != std::max(1, s.w) || s.frame->h != std::max(1, s.h)) && !MakeFrame(s.w, s.h))
            Log::Error(std::string("Window: cannot make the picture at the new size: ") + SDL_GetError());
    }
    Renderer2D::Get().SetScreenSize(s.w, s.h);
}

// A GL driver that draws on the processor (Mesa's, Microsoft's).
bool SoftwareGl(std::string name) {
    // Lower case lets the list below match any spelling by substring. The unsigned char cast is
    // needed because tolower is undefined for negative values.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* word : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "lavapipe", "basic render"})
        if (name.find(word) != std::string::npos) return true;
    return false;
}

// Whether the renderer draws in software, its name (with the GL driver's) and whether it waits
// for the display.
bool InspectRenderer(SDL_Renderer* r, std::string& name, bool& vsync) {
    SDL_RendererInfo info{};
    name.clear();
    vsync = false;
    // On failure the name stays empty, and the renderer counts as neither software nor
    // synchronised.
    if (SDL_GetRendererInfo(r, &info) != 0) return false;
    name = info.name ? info.name : "";
    vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    if ((info.flags & SDL_RENDERER_SOFTWARE) || name == "software") {
        vsync = false;  // it never waits for the display
        return true;
    }
    // The GL renderers leave their context current: ask the driver for its name.
    if (name.rfind("opengl", 0) == 0 && SDL_GL_GetCurrentContext()) {
        using GetString = const GLubyte*(APIENTRY*)(GLenum);
        // Looked up at run time through SDL, so the program need not link to a GL library.
        auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        const GLubyte* gl = getString ? getString(GL_RENDERER) : nullptr;
        if (gl) {
            const std::string driver = reinterpret_cast<const char*>(gl);
            name += " (" + driver + ")";
            return SoftwareGl(driver);
        }
    }
    return false;
}

WindowDrawing DrawingFromEnvironment(WindowDrawing given) {
    // A choice made in the options wins; the environment variable is read only for Auto. Unset,
    // empty and "auto" all leave it at Auto, and an unknown word does the same after a warning.
    if (given != WindowDrawing::Auto) return given;
    const char* v = std::getenv("DARU_WINDOW_DRAWING");
    const std::string e = v ? v : "";
    if (e == "rasterizer") return WindowDrawing::Rasterizer;
    if (e == "renderer") return WindowDrawing::SdlRenderer;
    if (!e.empty() && e != "auto")
        Log::Warning("Window: DARU_WINDOW_DRAWING is \"" + e + "\"; expected rasterizer, renderer or auto");
    return WindowDrawing::Auto;
}

bool WritePng(const std::string& file) {
    int w = Window::width(), h = Window::height();
    std::vector<uint8_t> px = Renderer2D::Get().ReadPixelsOf(nullptr, Rect(0, 0, float(w), float(h)));
    if (px.empty()) return false;
    // Bottom row first to top row first.
    std::vector<uint8_t> top(px.size());
    // With h = 3, output row 0 is copied from row 2, row 1 from row 1 and row 2 from row 0.
    for (int y = 0; y < h; ++y)
        std::copy_n(&px[static_cast<size_t>(h - 1 - y) * w * 4], w * 4, &top[static_cast<size_t>(y) * w * 4]);
    bool ok = Png::Write(file, top.data(), w, h, 0, false);
    if (!ok) Log::Error("Screenshot: cannot write " + file);
    return ok;
}

bool EnsureOpen() { return Window::isOpen() || Window::OpenHeadless(); }

}  // namespace

// Starts SDL's video subsystem to find out, and leaves it running when the answer is yes.
bool Window::DisplayAvailable(std::string* why) {
    auto no = [&](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return no(std::string("no video device: ") + SDL_GetError());
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string name = driver ? driver : "";
    // These drivers initialise without error but show nothing, so a successful start alone does
    // not prove there is a screen.
    if (name.empty() || name == "dummy" || name == "offscreen") {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return no("the video driver \"" + name + "\" has no screen");
    }
    if (SDL_GetNumVideoDisplays() < 1) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return no("no video display");
    }
    return true;
}

// Gives the reason for a failure through `why` when it is passed, and otherwise logs it.
bool Window::Open(const WindowOptions& o, std::string* why) {
    auto fail = [&](const std::string& reason) {
        if (why) *why = reason;
        else Log::Error("Window: " + reason);
        return false;
    };
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail(std::string("no video: ") + SDL_GetError());
    // Comes after the video check, so a missing video device leaves the current window open; a
    // failure further down leaves none.
    Close();
    auto& s = S();
    int w = o.width, h = o.height;
    // If either side is missing, both are chosen here: 9:16 portrait at 90% of the usable height.
    // With 1000 usable pixels of height, h = 900 and w = 506. If the usable width is only 500, w
    // is cut to 450 and h becomes 800.
    if (w <= 0 || h <= 0) {
        SDL_Rect b;
        w = kHeadlessWidth;
        h = kHeadlessHeight;
        if (SDL_GetDisplayUsableBounds(0, &b) == 0 && b.w > 0 && b.h > 0) {
            h = int(b.h * 0.9f);
            w = h * 9 / 16;
            if (w > int(b.w * 0.9f)) {
                w = int(b.w * 0.9f);
                h = w * 16 / 9;
            }
        }
    }
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (o.resizable ? SDL_WINDOW_RESIZABLE : 0);
    s.window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!s.window) return fail(std::string("cannot create the window: ") + SDL_GetError());
    s.software = o.software;
    if (!s.software) {
        Uint32 rf = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | (o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        s.renderer = SDL_CreateRenderer(s.window, -1, rf);
        if (!s.renderer) {
            Log::Warning(std::string("Window: no accelerated renderer (") + SDL_GetError() + "), drawing in software");
            s.software = true;
        }
    }
    // Reached when software was asked for and also when the accelerated renderer could not be
    // made.
    if (!s.renderer) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // the window's own framebuffer (below)
        s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (!s.renderer) {
        std::string reason = std::string("cannot create a renderer: ") + SDL_GetError();
        // The window goes too, so a failed Open does not leave a window without a renderer behind.
        SDL_DestroyWindow(s.window);
        s.window = nullptr;
        return fail(reason);
    }
    // Only noted, not applied: Present compares against it, so the choice in `o.vsync` stands
    // until the count changes.
    s.vsync = App::vSyncCount();
    // The request for software is kept even if the renderer does not report itself as such. A GL
    // renderer whose driver runs on the processor also turns the flag on.
    s.software = InspectRenderer(s.renderer, s.rendererName, s.rendererVsync) || s.software;
    const WindowDrawing drawing = DrawingFromEnvironment(o.drawing);
    // Auto picks the rasteriser only when the renderer is software; with a hardware renderer the
    // renderer draws.
    const bool raster = drawing == WindowDrawing::Rasterizer || (drawing == WindowDrawing::Auto && s.software);
    if (raster && s.software && s.rendererName.rfind("opengl", 0) == 0) {
        // A software GL driver would still spend most of a frame drawing the one texture (its
        // threads fill the whole window): SDL's software renderer shows it for a fraction of that.
        SDL_DestroyRenderer(s.renderer);
        // The window's own framebuffer (shared memory with the X server), not one more GL texture.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
        if (!s.renderer) {
            Log::Warning(std::string("Window: no software renderer (") + SDL_GetError() + "), keeping the GL one");
            Uint32 rf = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | (o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
            s.renderer = SDL_CreateRenderer(s.window, -1, rf);
        }
        if (!s.renderer) {
            std::string reason = std::string("cannot create a renderer: ") + SDL_GetError();
            SDL_DestroyWindow(s.window);
            s.window = nullptr;
            return fail(reason);
        }
        // Copied before InspectRenderer overwrites the name, so the log can show both.
        const std::string gl = s.rendererName;
        InspectRenderer(s.renderer, s.rendererName, s.rendererVsync);
        s.rendererName += " (in place of " + gl + ")";
    }
    int pw = 0, ph = 0;
    SDL_GetWindowSizeInPixels(s.window, &pw, &ph);
    // MakeFrame attaches Renderer2D itself, so Attach is called here only when the renderer draws
    // or the picture could not be made.
    if (!raster || !MakeFrame(pw, ph)) {
        if (raster) Log::Warning(std::string("Window: cannot make the rasteriser's picture (") + SDL_GetError() + "), the renderer draws");
        Renderer2D::Get().Attach(s.renderer, s.software);
    }
    UpdateSize();
    const char* by = s.frame ? "rasterizer" : "renderer";
    Log::Info("Window: " + std::to_string(s.w) + " x " + std::to_string(s.h) + ", renderer " + s.rendererName +
              (s.software ? " (software)" : "") + ", drawn by the " + (s.frame ? "engine's rasteriser" : "renderer"));
    Trace::Emit("window", {{"width", s.w}, {"height", s.h}, {"software", s.software}, {"renderer", s.rendererName},
                           {"drawing", by}});
    return true;
}

// Draws into a surface in memory through SDL's software renderer, with no window. Sides below 1
// are raised to 1.
bool Window::OpenHeadless(int width, int height) {
    Close();
    auto& s = S();
    width = std::max(1, width);
    height = std::max(1, height);
    s.surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s.surface) {
        Log::Error(std::string("Window: cannot create the offscreen surface: ") + SDL_GetError());
        return false;
    }
    s.renderer = SDL_CreateSoftwareRenderer(s.surface);
    if (!s.renderer) {
        Log::Error(std::string("Window: cannot create the software renderer: ") + SDL_GetError());
        // Cleared as well as freed, because headless() and rasterizing() test this pointer.
        SDL_FreeSurface(s.surface);
        s.surface = nullptr;
        return false;
    }
    s.software = true;
    s.rendererName = "software";
    Renderer2D::Get().Attach(s.renderer, true, s.surface);
    UpdateSize();
    return true;
}

void Window::Close() {
    auto& s = S();
    if (!s.renderer && !s.window && !s.surface) return;
    // The order matters: Renderer2D lets go while the renderer is still alive, the frame texture
    // goes before its renderer, and the renderer before the window or surface it draws on. Event
    // hooks, pending screenshots and the render-every-frame setting outlive a Close.
    Renderer2D::Get().Detach();
    FreeFrame();
    if (s.renderer) SDL_DestroyRenderer(s.renderer);
    if (s.window) SDL_DestroyWindow(s.window);
    if (s.surface) SDL_FreeSurface(s.surface);
    s.renderer = nullptr;
    s.window = nullptr;
    s.surface = nullptr;
    s.software = false;
    s.rendererVsync = false;
    s.rendererName.clear();
    s.w = kHeadlessWidth;
    s.h = kHeadlessHeight;
}

bool Window::isOpen() { return S().renderer != nullptr; }
bool Window::headless() { return S().surface != nullptr; }
bool Window::software() { return S().software; }
// True for a headless surface as well as for a window with a frame, since both are memory pictures
// that Renderer2D was given.
bool Window::rasterizing() { return S().surface || S().frame; }
const std::string& Window::rendererName() { return S().rendererName; }
int Window::width() { return S().w; }
int Window::height() { return S().h; }

void Window::Resize(int width, int height) {
    auto& s = S();
    if (s.window) {
        // Asks SDL for the new size, then reads back the size in pixels, which may differ.
        SDL_SetWindowSize(s.window, std::max(1, width), std::max(1, height));
        UpdateSize();
    } else if (s.surface) {
        // Closes and reopens at the new size, so the old picture is lost and Renderer2D is
        // attached to a new renderer.
        OpenHeadless(width, height);
    } else {
        // With nothing open, only the reported size changes. Zero is allowed here.
        s.w = std::max(0, width);
        s.h = std::max(0, height);
    }
}

void Window::PumpEvents() {
    auto& s = S();
    // Without a window no events are taken from the queue and the hooks are not called.
    if (!s.window) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            App::Quit();
        } else if (e.type == SDL_WINDOWEVENT) {
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED: App::SetFocus(true); break;
                case SDL_WINDOWEVENT_FOCUS_LOST: App::SetFocus(false); break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                // Done before the hooks run, so they already see the new size.
                case SDL_WINDOWEVENT_RESIZED: UpdateSize(); break;
                default: break;
            }
        }
        // Copy: a hook may add or remove hooks.
        auto hooks = s.hooks;
        // Hooks run in the order they were added, and they get every event, including the ones
        // handled above. One removed during this loop still receives the current event; one added
        // starts with the next.
        for (auto& [id, h] : hooks) h(e);
    }
}

int Window::AddEventHook(EventHook hook) {
    // Numbers start at 1 and are not reused, so an id kept after its hook was removed cannot
    // remove a later one.
    int id = S().nextHook++;
    S().hooks[id] = std::move(hook);
    return id;
}

void Window::RemoveEventHook(int id) { S().hooks.erase(id); }

void Window::Present() {
    auto& s = S();
    if (!s.renderer) return;
    if (!s.window) {
        // Headless there is nothing to show or wait for; queued drawing is just carried out so the
        // surface holds it.
        SDL_RenderFlush(s.renderer);
        return;
    }
    // The window opens with its own vertical sync choice; App::SetVSyncCount changes it later.
    if (App::vSyncCount() != s.vsync) {
        s.vsync = App::vSyncCount();
        // SDL's software renderer may take the setting, but never waits for the display.
        s.rendererVsync = SDL_RenderSetVSync(s.renderer, s.vsync > 0 ? 1 : 0) == 0 && s.vsync > 0 &&
                          s.rendererName.rfind("software", 0) != 0;
    }
    if (s.frame) {
        // The rasteriser's picture, as one texture.
        Renderer2D::Get().Flush();
        // Drawing may have left another target or a clip rectangle set, and either would keep the
        // picture from covering the window.
        SDL_SetRenderTarget(s.renderer, nullptr);
        SDL_RenderSetClipRect(s.renderer, nullptr);
        SDL_UpdateTexture(s.frameTexture, nullptr, s.frame->pixels, s.frame->pitch);
        SDL_RenderCopy(s.renderer, s.frameTexture, nullptr, nullptr);
        // The calls above changed the renderer's state behind Renderer2D's back, so it must not
        // rely on what it last set.
        Renderer2D::Get().InvalidateState();
    }
    // Vertical sync asked for from a renderer that does not wait for the display (SDL's software
    // renderer): wait here instead for the next refresh of a steady clock of the display's rate
    // (60 Hz when it names none), so the loop does not spin. A late frame moves the clock on, so the
    // next one is not rushed to catch up by more than one refresh.
    using Clock = std::chrono::steady_clock;
    if (s.vsync > 0 && !s.rendererVsync) {
        SDL_DisplayMode mode{};
        const int display = SDL_GetWindowDisplayIndex(s.window);
        const int hz = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0
                           ? mode.refresh_rate
                           : 60;
        // One period per vsync count: a count of 2 at 60 Hz gives 33.3 ms.
        const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(double(s.vsync) / hz));
        const auto now = Clock::now();
        // With a period of 16.7 ms and a target of 100: at 95 it sleeps until 100, at 110 it goes
        // straight on, and both set the next target to 116.7. At 120 the clock restarts, making
        // the next 136.7. The first frame restarts it too, because nextPresent begins at the
        // clock's zero.
        if (now > s.nextPresent + period) s.nextPresent = now;
        else if (now < s.nextPresent) std::this_thread::sleep_until(s.nextPresent);
        s.nextPresent += period;
    }
    SDL_RenderPresent(s.renderer);
}

// Renders a fresh frame at once, opening a headless surface if nothing is open. RequestScreenshot
// instead queues the name for FinishFrame, which writes the picture as it then stands.
bool Window::Screenshot(const std::string& file) {
    if (!EnsureOpen()) return false;
    RenderSystem::Get().RenderFrame();
    return WritePng(file);
}

void Window::RequestScreenshot(const std::string& file) { S().pendingShots.push_back(file); }
bool Window::screenshotPending() { return !S().pendingShots.empty(); }
void Window::SetRenderEveryFrame(bool on) { S().renderEveryFrame = on; }
bool Window::renderEveryFrame() { return S().renderEveryFrame; }

void Window::FinishFrame() {
    auto& s = S();
    if (s.pendingShots.empty()) return;
    // The list is taken over and cleared before writing, so a request that arrives meanwhile waits
    // for the next FinishFrame. Several names queued together all get the same picture.
    auto shots = std::move(s.pendingShots);
    s.pendingShots.clear();
    for (auto& f : shots) WritePng(f);
}

}  // namespace eng
