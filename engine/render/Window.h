#pragma once
// The program's picture: a desktop window with an accelerated renderer (software when no
// accelerated one is available), or, headless, an offscreen software surface of a fixed
// size, so that screenshots work without a display. Also the platform events (quit,
// focus, size), which the render system pumps in the frame's first phase.
//
// A window whose renderer draws in software (SDL's own, or a GL driver that is software, such as
// Mesa's llvmpipe under a virtual display) is drawn by the engine's rasteriser into a picture of
// the window's size, which goes to the renderer as one streaming texture a frame: the rasteriser
// costs a fraction of what a software renderer spends on the same frame. On a real GPU the
// renderer draws.
#include <functional>
#include <string>

union SDL_Event;

namespace eng {

// What draws a window's frames. Auto: the rasteriser where the renderer is a software one, else
// the renderer. The environment variable DARU_WINDOW_DRAWING ("rasterizer", "renderer")
// overrides Auto, to compare the two.
enum class WindowDrawing { Auto, Rasterizer, SdlRenderer };

struct WindowOptions {
    std::string title = "Daru";
    int width = 0, height = 0;  // 0: portrait 9:16 fitted to the desktop
    bool resizable = true;
    bool vsync = true;
    bool software = false;  // skip the accelerated renderer
    WindowDrawing drawing = WindowDrawing::Auto;
};

class Window {
public:
    static constexpr int kHeadlessWidth = 540;
    static constexpr int kHeadlessHeight = 960;

    // Whether a desktop window can be shown: a video device whose driver has a display
    // (the "dummy" and "offscreen" drivers show nothing). False with the reason in *why.
    static bool DisplayAvailable(std::string* why = nullptr);
    // Opens a desktop window; false when it cannot, with the reason in *why when given, else
    // in a log line.
    static bool Open(const WindowOptions& options = {}, std::string* why = nullptr);
    // Opens the offscreen surface (replacing a window or an earlier surface).
    static bool OpenHeadless(int width = kHeadlessWidth, int height = kHeadlessHeight);
    static void Close();

    static bool isOpen();
    static bool headless();   // the offscreen surface is open
    static bool software();   // the renderer draws in software (SDL's own, or a software GL driver)
    static bool rasterizing();  // the engine's rasteriser draws the frames (always headless)
    // The renderer's name as SDL gives it ("opengl", "software", ...), with the GL driver's own
    // name where there is one ("opengl (llvmpipe ...)"); empty when nothing is open.
    static const std::string& rendererName();
    // Drawable size in pixels; with nothing open, the headless default size.
    static int width();
    static int height();
    // Resizes the window or recreates the surface at the new size.
    static void Resize(int width, int height);

    // Reads the platform's events: quit, focus, size; every event also goes to the hooks
    // (input devices). Does nothing without a window.
    static void PumpEvents();
    using EventHook = std::function<void(const SDL_Event&)>;
    static int AddEventHook(EventHook hook);
    static void RemoveEventHook(int id);

    // Shows the drawn frame (window); flushes the drawing (surface).
    static void Present();

    // Draws the current frame now and writes it as a PNG. False when nothing is open or the
    // file cannot be written.
    static bool Screenshot(const std::string& file);
    // Writes a PNG of this frame after its render phase (the frame's final picture).
    static void RequestScreenshot(const std::string& file);
    static bool screenshotPending();
    // Headless frames are drawn only for screenshots unless this is set (benchmarks, tests).
    static void SetRenderEveryFrame(bool on);
    static bool renderEveryFrame();

    // Engine side: the render phase's end (writes requested screenshots).
    static void FinishFrame();
};

}  // namespace eng
