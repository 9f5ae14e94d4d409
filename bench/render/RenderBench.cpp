// Drawing on the offscreen surface, each scene at 540 x 960 and at the phone's 1080 x 1920 (a
// benchmark's argument, /540 or /1080, is the screen's width). The engine's rasteriser against SDL's
// software renderer (the path the surface took before; Renderer2D::SetSurfaceDrawing still selects it):
// - one frame of 500 sprites and six panels of widgets, through the engine (cameras, sorting,
//   transforms) with either path, and the same rectangles drawn with SDL directly;
// - a level's floor three screens wide and high, against SDL copying only the texels in view;
// - a busy game moment: a floor, 150 pick-ups of a few kinds, shadows, bursts of rotated particles,
//   skeleton-like meshes of coloured triangles, a large translucent zone, text;
// - the memory floor of a frame: one memset and one memcpy of the screen's pixels, side by side,
//   against which the rasteriser's busy frame is set (and, for reading that figure, the same two
//   from memory the caches do not hold).
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer2D.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/RatioReporter.h"

using namespace eng;

namespace {

constexpr int kSprites = 500;

// The screen sizes: the second argument of a benchmark is the width, the height is 16/9 of it.
int HeightOf(int width) { return width * 16 / 9; }
void BothSizes(benchmark::internal::Benchmark* b) {
    b->Arg(540)->Arg(1080)->Unit(benchmark::kMillisecond);
}

struct Scene {
    struct Quad {
        SDL_Texture* tex;
        SDL_Rect src;
        SDL_FRect dst;
    };
    std::vector<Quad> quads;  // what the engine draws, in its drawing order
    struct Fill {
        SDL_FRect dst;
        SDL_Color color;
    };
    std::vector<Fill> fills;  // the panels' widgets, drawn after the cameras

    explicit Scene(int width) {
        const int height = HeightOf(width);
        App::SetHeadless(true);
        World::Get().Reset();
        World::Get().Init(DARU_ASSETS_DIR);
        Log::SetEnabled(false);
        Window::OpenHeadless(width, height);
        auto& cam = CreateObject("Camera").AddComponent<Camera>();
        cam.transform().setPosition({0, 0, -10});
        cam.orthographicSize = 9.6f;  // 100 pixels a unit at 1080 x 1920
        const char* paths[] = {"Sprites/Circle", "Sprites/Square", "Sprites/Map/Ground", "Sprites/Map/PortalLid",
                               "Sprites/UI/Button", "Sprites/FX/Spark"};
        std::vector<std::shared_ptr<Sprite>> sprites;
        for (auto* p : paths) sprites.push_back(Resources::LoadAsset<Sprite>(p));
        std::mt19937 rng(42);
        std::uniform_real_distribution<float> x(-5.4f, 5.4f), y(-9.6f, 9.6f), s(0.6f, 1.6f);
        std::vector<SpriteRenderer*> renderers;
        for (int i = 0; i < kSprites; ++i) {
            SceneObject& o = CreateObject("S");
            o.transform().setPosition({x(rng), y(rng), 0});
            float k = s(rng);
            o.transform().setLocalScale({k, k, 1});
            auto& r = o.AddComponent<SpriteRenderer>();
            r.sprite = sprites[i % sprites.size()];
            r.sortingOrder = int(rng() % 10);
            renderers.push_back(&r);
        }
        // The same rectangles, in the engine's drawing order (sorting order, then creation).
        std::stable_sort(renderers.begin(), renderers.end(),
                         [](auto* a, auto* b) { return a->sortingOrder < b->sortingOrder; });
        for (SpriteRenderer* r : renderers) {
            Vec3 c[4];
            r->WorldCorners(c);
            Vec3 lo = cam.WorldToScreenPoint(c[0]), hi = cam.WorldToScreenPoint(c[2]);
            const Sprite& sp = *r->sprite;
            const Rect& sr = sp.rect();
            int th = sp.texture()->height();
            quads.push_back({sp.texture()->Native(),
                             SDL_Rect{int(sr.x), th - int(sr.y + sr.h), int(sr.w), int(sr.h)},
                             SDL_FRect{lo.x, float(height) - hi.y, hi.x - lo.x, hi.y - lo.y}});
        }
        // Six panels' worth of widgets: a panel image each with a grid of twelve images.
        SceneObject& canvasObj = CreateObject("Canvas", "RectTransform");
        canvasObj.AddComponent<Canvas>();
        std::vector<std::pair<RectTransform*, Color>> widgets;
        for (int p = 0; p < 6; ++p) {
            Vec2 panelPos(-270.0f + 540.0f * (p % 2), -600.0f + 600.0f * (p / 2));
            SceneObject& panel = CreateObject("Panel", "RectTransform");
            panel.transform().SetParent(&canvasObj.transform(), false);
            auto& prt = static_cast<RectTransform&>(panel.transform());
            prt.setAnchoredPosition(panelPos);
            prt.setSizeDelta({500, 560});
            Color pc(0.2f, 0.22f, 0.3f, 0.9f);
            panel.AddComponent<Image>().color = pc;
            widgets.push_back({&prt, pc});
            for (int k = 0; k < 12; ++k) {
                Vec2 pos(-160.0f + 160.0f * (k % 3), -195.0f + 130.0f * (k / 3));
                SceneObject& w = CreateObject("Widget", "RectTransform");
                w.transform().SetParent(&panel.transform(), false);
                auto& wrt = static_cast<RectTransform&>(w.transform());
                wrt.setAnchoredPosition(pos);
                wrt.setSizeDelta({140, 110});
                Color wc(0.9f, 0.5f + 0.04f * k, 0.3f, 1);
                w.AddComponent<Image>().color = wc;
                widgets.push_back({&wrt, wc});
            }
        }
        World::Get().Frame(1 / 60.0f);  // canvases lay out
        // The widgets' rectangles where the layout put them.
        for (auto& [rt, c] : widgets) {
            const Rect r = rt->screenRect();
            fills.push_back({SDL_FRect{r.x, float(height) - r.yMax(), r.w, r.h},
                             SDL_Color{Uint8(c.r * 255), Uint8(c.g * 255), Uint8(c.b * 255), Uint8(c.a * 255)}});
        }
    }
    ~Scene() {
        Window::Close();
        World::Get().Reset();
    }
};

// Draws with one path for the life of a benchmark.
struct UsePath {
    explicit UsePath(SurfaceDrawing mode) { Renderer2D::SetSurfaceDrawing(mode); }
    ~UsePath() { Renderer2D::SetSurfaceDrawing(SurfaceDrawing::Rasterizer); }
};

void EngineFrames(benchmark::State& state) {
    for (auto _ : state) {
        RenderSystem::Get().RenderFrame();
        Window::Present();  // SDL's renderer executes its queued drawing here
    }
    state.counters["draws"] = Renderer2D::Get().drawCalls();
}

int WidthArg(const benchmark::State& state) { return static_cast<int>(state.range(0)); }

void BM_EngineFrame(benchmark::State& state) {
    Scene scene(WidthArg(state));
    EngineFrames(state);
}
BENCHMARK(BM_EngineFrame)->Apply(BothSizes);

void BM_EngineFrameSdlPath(benchmark::State& state) {
    UsePath sdl(SurfaceDrawing::SdlRenderer);
    Scene scene(WidthArg(state));
    EngineFrames(state);
}
BENCHMARK(BM_EngineFrameSdlPath)->Apply(BothSizes);

void BM_SdlDirect(benchmark::State& state) {
    UsePath sdl(SurfaceDrawing::SdlRenderer);  // the textures uploaded to SDL's renderer
    Scene scene(WidthArg(state));
    SDL_Renderer* r = Renderer2D::Get().sdl();
    for (auto _ : state) {
        SDL_SetRenderTarget(r, nullptr);
        SDL_RenderSetClipRect(r, nullptr);
        SDL_SetRenderDrawColor(r, 26, 28, 41, 255);
        SDL_RenderClear(r);
        for (auto& q : scene.quads) SDL_RenderCopyF(r, q.tex, &q.src, &q.dst);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        for (auto& f : scene.fills) {
            SDL_SetRenderDrawColor(r, f.color.r, f.color.g, f.color.b, f.color.a);
            SDL_RenderFillRectF(r, &f.dst);
        }
        SDL_RenderFlush(r);
    }
    state.counters["draws"] = double(scene.quads.size() + scene.fills.size());
}
BENCHMARK(BM_SdlDirect)->Apply(BothSizes);

// A level's floor: one picture three times the screen's width and height (at 540 x 960; scaled up
// twice at 1080 x 1920), seen through a camera, against SDL copying just the texels in view.
struct FloorScene {
    SDL_Texture* tex = nullptr;
    SDL_Rect src{};
    SDL_FRect dst{};
    explicit FloorScene(int width) {
        const int height = HeightOf(width);
        App::SetHeadless(true);
        World::Get().Reset();
        World::Get().Init(DARU_ASSETS_DIR);
        Log::SetEnabled(false);
        Window::OpenHeadless(width, height);
        auto& cam = CreateObject("Camera").AddComponent<Camera>();
        cam.transform().setPosition({0, -20, -10});
        cam.orthographicSize = 9;
        auto& r = CreateObject("Floor").AddComponent<SpriteRenderer>();
        r.sprite = Resources::LoadAsset<Sprite>("Sprites/Map/Level1_Floor");
        World::Get().Frame(1 / 60.0f);
        Vec3 c[4];
        r.WorldCorners(c);
        Vec3 lo = cam.WorldToScreenPoint(c[0]), hi = cam.WorldToScreenPoint(c[2]);
        const Texture& t = *r.sprite->texture();
        tex = t.Native();
        // The texels in view and where they land.
        float kx = float(t.width()) / (hi.x - lo.x), ky = float(t.height()) / (hi.y - lo.y);
        int x0 = int(std::floor((0 - lo.x) * kx)), x1 = int(std::ceil((float(width) - lo.x) * kx));
        int y0 = int(std::floor((0 - lo.y) * ky)), y1 = int(std::ceil((float(height) - lo.y) * ky));  // from the bottom
        src = SDL_Rect{x0, t.height() - y1, x1 - x0, y1 - y0};
        dst = SDL_FRect{lo.x + float(x0) / kx, float(height) - (lo.y + float(y1) / ky), float(x1 - x0) / kx,
                        float(y1 - y0) / ky};
    }
    ~FloorScene() {
        Window::Close();
        World::Get().Reset();
    }
};

void BM_EngineFloor(benchmark::State& state) {
    FloorScene scene(WidthArg(state));
    EngineFrames(state);
}
BENCHMARK(BM_EngineFloor)->Apply(BothSizes);

void BM_EngineFloorSdlPath(benchmark::State& state) {
    UsePath sdl(SurfaceDrawing::SdlRenderer);
    FloorScene scene(WidthArg(state));
    EngineFrames(state);
}
BENCHMARK(BM_EngineFloorSdlPath)->Apply(BothSizes);

void BM_SdlFloorInView(benchmark::State& state) {
    UsePath sdl(SurfaceDrawing::SdlRenderer);
    FloorScene scene(WidthArg(state));
    SDL_Renderer* r = Renderer2D::Get().sdl();
    for (auto _ : state) {
        SDL_SetRenderTarget(r, nullptr);
        SDL_RenderSetClipRect(r, nullptr);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_RenderCopyF(r, scene.tex, &scene.src, &scene.dst);
        SDL_RenderFlush(r);
    }
}
BENCHMARK(BM_SdlFloorInView)->Apply(BothSizes);

// A busy moment of a fight, as the game draws it: a level's floor, pick-ups lying about with their
// shadows, a large translucent zone, bursts of rotated particles, forty meshes of coloured triangles
// (skeletons), a line of text in an outline. The meshes and the text are placed in pixels of
// 540 x 960 and scaled with the screen.
struct BusyScene {
    int hook = -1, overlay = -1;
    std::vector<Vertex2D> mesh;
    std::vector<int> meshIdx;
    explicit BusyScene(int width) {
        const float k = float(width) / 540;
        App::SetHeadless(true);
        World::Get().Reset();
        World::Get().Init(DARU_ASSETS_DIR);
        Log::SetEnabled(false);
        Window::OpenHeadless(width, HeightOf(width));
        auto& cam = CreateObject("Camera").AddComponent<Camera>();
        cam.transform().setPosition({0, -20, -10});
        cam.orthographicSize = 9;
        auto add = [](const char* sprite, Vec3 at, float scale, Color c, int order) {
            auto& r = CreateObject("S").AddComponent<SpriteRenderer>();
            r.sprite = Resources::LoadAsset<Sprite>(sprite);
            r.transform().setPosition(at);
            r.transform().setLocalScale({scale, scale, 1});
            r.color = c;
            r.sortingOrder = order;
        };
        add("Sprites/Map/Level1_Floor", {0, 0, 0}, 1, Color::White(), -10);
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> x(-5, 5), y(-28, -12);
        const char* items[] = {"Sprites/Items/Item_应援_小", "Sprites/Items/Item_应援_中", "Sprites/Items/Item_科技_小"};
        for (int i = 0; i < 150; ++i) {
            const Vec3 p(x(rng), y(rng), 0);
            add("Sprites/Shadow", p + Vec3(0, -0.25f, 0), 0.7f, Color(1, 1, 1, 0.5f), 0);
            add(items[i % 3], p, 0.75f, Color::White(), 1);
        }
        add("Sprites/Circle", {0, -20, 0}, 6, Color(0.6f, 0.3f, 0.9f, 0.3f), 2);
        for (int k = 0; k < 4; ++k) {
            SceneObject& o = CreateObject("Burst");
            o.transform().setPosition({-3.0f + 2 * float(k), -18, 0});
            auto& ps = o.AddComponent<ParticleSystem>();
            ps.sprite = Resources::LoadAsset<Sprite>("Sprites/FX/Spark");
            ps.startRotation = FloatRange(0, 6.28f);
            ps.startSize = FloatRange(0.2f, 0.6f);
            ps.startLifetime = FloatRange(100);
            ps.rateOverTime = 600;
            ps.shape = EmitShape::Circle;
            ps.shapeRadius = 1.5f;
            ps.startSpeed = FloatRange(0);
            ps.sortingOrder = 3;
        }
        for (int i = 0; i < 6; ++i) World::Get().Frame(1 / 60.0f);  // about 60 particles a burst
        // Forty skeleton-like meshes: fans of ten triangles in two colours.
        std::uniform_real_distribution<float> mx(60, 480), my(100, 860);
        for (int m = 0; m < 40; ++m) {
            const Vec2 c = Vec2(mx(rng), my(rng)) * k;
            const int base = int(mesh.size());
            const Color col = m % 2 ? Color(0.9f, 0.4f, 0.3f, 1) : Color(0.2f, 0.3f, 0.5f, 1);
            mesh.push_back({c, {}, col});
            for (int i = 0; i < 10; ++i) {
                const float a = 0.6283f * float(i);
                mesh.push_back({c + k * Vec2(28 * std::cos(a), 40 * std::sin(a)), {}, col});
            }
            for (int i = 0; i < 10; ++i) meshIdx.insert(meshIdx.end(), {base, base + 1 + i, base + 1 + (i + 1) % 10});
        }
        hook = RenderSystem::Get().AddCameraHook([this](RenderContext& ctx) {
            ctx.renderer().DrawTriangles(nullptr, mesh.data(), int(mesh.size()), meshIdx.data(), int(meshIdx.size()));
        });
        overlay = RenderSystem::Get().AddOverlay(0, [k](Renderer2D& r) {
            TextStyle style;
            style.size = int(28 * k);
            style.outlineWidth = int(2 * k);
            r.DrawText("2200/200  试玩场", Rect(20 * k, 880 * k, 500 * k, 40 * k), style);
        });
        World::Get().Frame(1 / 60.0f);
    }
    ~BusyScene() {
        RenderSystem::Get().RemoveHook(hook);
        RenderSystem::Get().RemoveHook(overlay);
        Window::Close();
        World::Get().Reset();
    }
};

void BM_EngineBusy(benchmark::State& state) {
    BusyScene scene(WidthArg(state));
    EngineFrames(state);
}
BENCHMARK(BM_EngineBusy)->Apply(BothSizes);

void BM_EngineBusySdlPath(benchmark::State& state) {
    UsePath sdl(SurfaceDrawing::SdlRenderer);
    BusyScene scene(WidthArg(state));
    EngineFrames(state);
}
BENCHMARK(BM_EngineBusySdlPath)->Apply(BothSizes);

// The memory floor of a frame: writing every pixel of the screen once (memset) and copying every
// pixel once (memcpy), in buffers of the screen's size.
void BM_MemsetFrame(benchmark::State& state) {
    const size_t bytes = size_t(WidthArg(state)) * HeightOf(WidthArg(state)) * 4;
    std::vector<uint8_t> dst(bytes, 1);
    for (auto _ : state) {
        std::memset(dst.data(), int(state.iterations() & 0xFF), bytes);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemsetFrame)->Apply(BothSizes);

void BM_MemcpyFrame(benchmark::State& state) {
    const size_t bytes = size_t(WidthArg(state)) * HeightOf(WidthArg(state)) * 4;
    std::vector<uint8_t> src(bytes, 7), dst(bytes, 1);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), bytes);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyFrame)->Apply(BothSizes);

// The same two from memory the caches do not hold: 64 MB (twice the largest cache) streamed through
// them before each. Only for reading the figure: the frames themselves are drawn again and again,
// from warm caches, as the floor above is.
std::vector<uint8_t>& Junk() {
    static std::vector<uint8_t> junk(size_t(64) << 20, 1);
    return junk;
}
void StreamThroughCaches() {
    auto& junk = Junk();
    for (size_t i = 0; i < junk.size(); i += 64) ++junk[i];
    benchmark::ClobberMemory();
}
void BM_MemsetFrameCold(benchmark::State& state) {
    const size_t bytes = size_t(WidthArg(state)) * HeightOf(WidthArg(state)) * 4;
    std::vector<uint8_t> dst(bytes, 1);
    for (auto _ : state) {
        state.PauseTiming();
        StreamThroughCaches();
        state.ResumeTiming();
        std::memset(dst.data(), int(state.iterations() & 0xFF), bytes);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemsetFrameCold)->Apply(BothSizes)->Iterations(200);

void BM_MemcpyFrameCold(benchmark::State& state) {
    const size_t bytes = size_t(WidthArg(state)) * HeightOf(WidthArg(state)) * 4;
    std::vector<uint8_t> src(bytes, 7), dst(bytes, 1);
    for (auto _ : state) {
        state.PauseTiming();
        StreamThroughCaches();
        state.ResumeTiming();
        std::memcpy(dst.data(), src.data(), bytes);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyFrameCold)->Apply(BothSizes)->Iterations(200);

// The rasteriser alone on many small triangles, as skeletons give them: 2,500 triangles of a few
// pixels each (strips of thin quads, a little turned), in flat colours, on a 540 x 960 canvas.
void BM_RasterSmallTriangles(benchmark::State& state) {
    std::vector<uint32_t> px(size_t(540) * 960, 0xFF336633u);
    Rasterizer r;
    r.SetTarget({px.data(), 540, 960, 540});
    std::vector<RasterVertex> v;
    std::vector<int> idx;
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> x(20, 500), y(20, 900), a(0, 6.28f);
    for (int s = 0; s < 50; ++s) {
        const float x0 = x(rng), y0 = y(rng), t = a(rng), c = std::cos(t), sn = std::sin(t);
        const Rgba8 col{uint8_t(60 + s * 3), 90, uint8_t(200 - s * 2), 255};
        for (int i = 0; i <= 25; ++i) {
            const float along = 3.1f * float(i);
            for (const float across : {-1.6f, 1.6f})
                v.push_back({x0 + c * along - sn * across, y0 + sn * along + c * across, 0, 0, col});
            if (i) {
                const int b = int(v.size()) - 4;
                idx.insert(idx.end(), {b, b + 1, b + 3, b, b + 3, b + 2});
            }
        }
    }
    for (auto _ : state) {
        r.Triangles(v.data(), int(v.size()), idx.data(), int(idx.size()), {});
        benchmark::DoNotOptimize(px.data());
    }
    state.counters["triangles"] = double(idx.size() / 3);
}
BENCHMARK(BM_RasterSmallTriangles)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    auto& r = bench_support::RunAll(argc, argv);
    for (const int w : {540, 1080}) {
        const std::string size = std::to_string(w) + "x" + std::to_string(HeightOf(w));
        auto at = [&](const char* name) { return std::string(name) + "/" + std::to_string(w); };
        std::printf("-- %s\n", size.c_str());
        r.Ratio("software frame, 500 sprites and six panels of widgets at " + size + " (engine vs SDL directly)",
                at("BM_EngineFrame"), at("BM_SdlDirect"), 1.5);
        r.Ratio("a level's floor three screens wide and high at " + size + " (engine vs SDL copying the texels in view)",
                at("BM_EngineFloor"), at("BM_SdlFloorInView"), 1.5);
        // The rasteriser against SDL's software renderer behind the same engine frame.
        r.Ratio("500 sprites and six panels at " + size + ", rasteriser vs SDL's renderer", at("BM_EngineFrame"),
                at("BM_EngineFrameSdlPath"), 0.5);
        r.Ratio("a level's floor at " + size + ", rasteriser vs SDL's renderer", at("BM_EngineFloor"),
                at("BM_EngineFloorSdlPath"), 1.0);
        r.Ratio("a busy fight at " + size + ", rasteriser vs SDL's renderer", at("BM_EngineBusy"),
                at("BM_EngineBusySdlPath"), 0.5);
        // The memory floor: the rasteriser's frames against one memset and one memcpy of their
        // pixels. The target is the busy fight's; the two others show where a frame stands that
        // mostly copies (the floor) or blends many small pictures (the sprites).
        auto t = [&](const std::string& name) {
            auto it = r.times.find(name);
            return it == r.times.end() ? 0.0 : it->second;
        };
        const double set = t(at("BM_MemsetFrame")), copy = t(at("BM_MemcpyFrame"));
        if (set > 0 && copy > 0) {
            std::printf("memory floor at %s: memset %.3f ms, memcpy %.3f ms of the frame's pixels\n", size.c_str(), set,
                        copy);
            const struct {
                const char* name;
                const char* what;
                bool target;
            } frames[] = {{"BM_EngineBusy", "the busy fight", true},
                          {"BM_EngineFloor", "the level's floor", false},
                          {"BM_EngineFrame", "500 sprites and six panels", false}};
            for (const auto& f : frames) {
                const double ms = t(at(f.name));
                if (ms <= 0) continue;
                const double ratio = ms / (set + copy);
                std::printf("  %s %.3f ms = %.2f x memset + memcpy", f.what, ms, ratio);
                if (f.target) std::printf(" (target at most 4.0) %s", ratio <= 4 ? "ok" : "OVER TARGET");
                std::printf("\n");
            }
            const double coldSet = t(at("BM_MemsetFrameCold") + "/iterations:200");
            const double coldCopy = t(at("BM_MemcpyFrameCold") + "/iterations:200");
            const double busy = t(at("BM_EngineBusy"));
            if (coldSet > 0 && coldCopy > 0 && busy > 0)
                std::printf("  (from memory the caches do not hold: memset %.3f ms, memcpy %.3f ms; the busy fight, drawn "
                            "from warm caches, = %.2f x those)\n",
                            coldSet, coldCopy, busy / (coldSet + coldCopy));
        }
    }
    for (const char* name : {"BM_EngineFrame", "BM_EngineFloor", "BM_EngineBusy"}) {
        auto a = r.times.find(std::string(name) + "/540"), b = r.times.find(std::string(name) + "/1080");
        if (a != r.times.end() && b != r.times.end() && a->second > 0)
            std::printf("%s: 1080x1920 costs %.2f x 540x960 (4 x the pixels)\n", name, b->second / a->second);
    }
    return 0;
}
