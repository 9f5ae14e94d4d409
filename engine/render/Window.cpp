/*
 * Owns the one output of the program, either a desktop window or an offscreen surface, together
 * with the SDL renderer that draws to it. All state sits in a single WindowState; opening either
 * kind first closes what was open, then attaches the new renderer to Renderer2D and passes on the
 * size in pixels. Screenshots are read back from that renderer, at once through Screenshot or at
 * the end of a frame through RequestScreenshot and FinishFrame.
 */
#include "engine/render/Window.h"

#include <SDL.h>

#include <algorithm>
#include <map>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/render/Png.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer2D.h"

namespace eng {
namespace {

// At most one of window and surface is set, and which one decides how sizing, presenting and event
// reading behave. Hooks and pending screenshots are not touched by Close, so they carry over to
// the next output.
struct WindowState {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr;
    bool software = false;
    int w = Window::kHeadlessWidth, h = Window::kHeadlessHeight;
    std::map<int, Window::EventHook> hooks;
    int nextHook = 1;
    std::vector<std::string> pendingShots;
    bool renderEveryFrame = false;
    int vsync = 0;  // App::vSyncCount() last applied
};

// A local static is built at first use, so it is ready even when called during the start-up of
// other globals.
WindowState& S() {
    static WindowState s;
    return s;
}

void UpdateSize() {
    auto& s = S();
    if (s.surface) {
        s.w = s.surface->w;
        s.h = s.surface->h;
    } else if (s.window) {
        // Asks for pixels rather than window units, because on a high-density display the drawable
        // area can be larger than the size the window was created with.
        SDL_GetWindowSizeInPixels(s.window, &s.w, &s.h);
    }
    Renderer2D::Get().SetScreenSize(s.w, s.h);
}

bool WritePng(const std::string& file) {
    int w = Window::width(), h = Window::height();
    std::vector<uint8_t> px = Renderer2D::Get().ReadPixelsOf(nullptr, Rect(0, 0, float(w), float(h)));
    // An empty read-back means there is no picture to write, and taking the address of its first
    // element below would be invalid.
    if (px.empty()) return false;
    // Bottom row first to top row first.
    std::vector<uint8_t> top(px.size());
    for (int y = 0; y < h; ++y)
        std::copy_n(&px[static_cast<size_t>(h - 1 - y) * w * 4], w * 4, &top[static_cast<size_t>(y) * w * 4]);
    bool ok = Png::Write(file, top.data(), w, h, 0, false);
    if (!ok) Log::Error("Screenshot: cannot write " + file);
    return ok;
}

bool EnsureOpen() { return Window::isOpen() || Window::OpenHeadless(); }

}  // namespace

bool Window::DisplayAvailable(std::string* why) {
    auto no = [&](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    // On success the video subsystem stays initialised for a following Open; the later failure
    // paths shut it down again.
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return no(std::string("no video device: ") + SDL_GetError());
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string name = driver ? driver : "";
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

bool Window::Open(const WindowOptions& o, std::string* why) {
    // The reason goes either to the caller or to the log, so a caller that passes why has to
    // report it itself.
    auto fail = [&](const std::string& reason) {
        if (why) *why = reason;
        else Log::Error("Window: " + reason);
        return false;
    };
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail(std::string("no video: ") + SDL_GetError());
    // Comes after the video check, so a failure there leaves the current output open. A failure
    // further down leaves none.
    Close();
    auto& s = S();
    int w = o.width, h = o.height;
    // If either dimension is missing, both are chosen here. A usable area of 1920 by 1044 gives h
    // = 939 and w = 939 * 9 / 16 = 528. On a narrow area of 505 by 1044 that width exceeds the
    // limit of 454, so the width leads and h = 454 * 16 / 9 = 807. The constants remain if the
    // bounds cannot be read.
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
    // Reached both when software was asked for and when the accelerated attempt failed.
    if (!s.renderer) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!s.renderer) {
        std::string reason = std::string("cannot create a renderer: ") + SDL_GetError();
        // Without a renderer the window is of no use, and keeping its pointer would make Resize
        // and PumpEvents treat it as open.
        SDL_DestroyWindow(s.window);
        s.window = nullptr;
        return fail(reason);
    }
    // Records the count without applying it, so the vsync option used above holds until the count
    // changes.
    s.vsync = App::vSyncCount();
    Renderer2D::Get().Attach(s.renderer, s.software);
    UpdateSize();
    Trace::Emit("window", {{"width", s.w}, {"height", s.h}, {"software", s.software}});
    return true;
}

bool Window::OpenHeadless(int width, int height) {
    Close();
    auto& s = S();
    // Raises zero or negative sizes to 1, so the surface has at least one pixel.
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
        SDL_FreeSurface(s.surface);
        s.surface = nullptr;
        return false;
    }
    s.software = true;
    Renderer2D::Get().Attach(s.renderer, true, s.surface);
    UpdateSize();
    return true;
}

void Window::Close() {
    auto& s = S();
    if (!s.renderer && !s.window && !s.surface) return;
    // Order matters: Renderer2D lets go while the renderer still exists, and the renderer is
    // destroyed before the window or surface it draws into.
    Renderer2D::Get().Detach();
    if (s.renderer) SDL_DestroyRenderer(s.renderer);
    if (s.window) SDL_DestroyWindow(s.window);
    if (s.surface) SDL_FreeSurface(s.surface);
    s.renderer = nullptr;
    s.window = nullptr;
    s.surface = nullptr;
    s.software = false;
    s.w = kHeadlessWidth;
    s.h = kHeadlessHeight;
}

bool Window::isOpen() { return S().renderer != nullptr; }
bool Window::headless() { return S().surface != nullptr; }
bool Window::software() { return S().software; }
int Window::width() { return S().w; }
int Window::height() { return S().h; }

void Window::Resize(int width, int height) {
    auto& s = S();
    if (s.window) {
        SDL_SetWindowSize(s.window, std::max(1, width), std::max(1, height));
        UpdateSize();
    } else if (s.surface) {
        // The surface has a fixed size, so it is replaced together with its renderer, and the
        // drawn contents are lost. Callers must not keep the old SDL pointers.
        OpenHeadless(width, height);
    } else {
        // With nothing open this just records the size that width() and height() report; a later
        // Open or OpenHeadless sets its own.
        s.w = std::max(0, width);
        s.h = std::max(0, height);
    }
}

void Window::PumpEvents() {
    auto& s = S();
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
                case SDL_WINDOWEVENT_RESIZED: UpdateSize(); break;
                default: break;
            }
        }
        // Copy: a hook may add or remove hooks.
        auto hooks = s.hooks;
        // Hooks run in the order they were added, since ids rise and the map is sorted. One
        // removed by an earlier hook still receives this event from the copy, so what it captured
        // must outlive the loop.
        for (auto& [id, h] : hooks) h(e);
    }
}

// Ids start at 1 and are not reused after removal, so a stale id cannot remove someone else's
// hook.
int Window::AddEventHook(EventHook hook) {
    int id = S().nextHook++;
    S().hooks[id] = std::move(hook);
    return id;
}

void Window::RemoveEventHook(int id) { S().hooks.erase(id); }

void Window::Present() {
    auto& s = S();
    if (!s.renderer) return;
    if (!s.window) {
        // A surface has no screen to swap to, but SDL batches drawing commands, and flushing makes
        // them reach the pixels.
        SDL_RenderFlush(s.renderer);
        return;
    }
    // The window opens with its own vertical sync choice; App::SetVSyncCount changes it later.
    if (App::vSyncCount() != s.vsync) {
        s.vsync = App::vSyncCount();
        SDL_RenderSetVSync(s.renderer, s.vsync > 0 ? 1 : 0);
    }
    SDL_RenderPresent(s.renderer);
}

bool Window::Screenshot(const std::string& file) {
    // Opens the default offscreen surface when nothing is open, and that surface stays open
    // afterwards.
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
    // Takes the list out before writing, so each request is tried once and a failed file is not
    // retried in the next frame.
    auto shots = std::move(s.pendingShots);
    s.pendingShots.clear();
    for (auto& f : shots) WritePng(f);
}

}  // namespace eng
