// One frame of the software renderer at 1080 x 1920 with 500 sprites, against drawing the
// same textured rectangles with SDL directly.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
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

constexpr int kWidth = 1080, kHeight = 1920, kSprites = 500;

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

    Scene() {
        App::SetHeadless(true);
        World::Get().Reset();
        World::Get().Init(DARU_ASSETS_DIR);
        Log::SetEnabled(false);
        Window::OpenHeadless(kWidth, kHeight);
        auto& cam = CreateObject("Camera").AddComponent<Camera>();
        cam.transform().setPosition({0, 0, -10});
        cam.orthographicSize = 9.6f;  // 100 pixels a unit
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
                             SDL_FRect{lo.x, kHeight - hi.y, hi.x - lo.x, hi.y - lo.y}});
        }
        // Six panels' worth of widgets: a panel image each with a grid of twelve images.
        SceneObject& canvasObj = CreateObject("Canvas", "RectTransform");
        canvasObj.AddComponent<Canvas>();
        for (int p = 0; p < 6; ++p) {
            Vec2 panelPos(-270.0f + 540.0f * (p % 2), -600.0f + 600.0f * (p / 2));
            SceneObject& panel = CreateObject("Panel", "RectTransform");
            panel.transform().SetParent(&canvasObj.transform(), false);
            auto& prt = static_cast<RectTransform&>(panel.transform());
            prt.setAnchoredPosition(panelPos);
            prt.setSizeDelta({500, 560});
            Color pc(0.2f, 0.22f, 0.3f, 0.9f);
            panel.AddComponent<Image>().color = pc;
            AddFill(panelPos, {500, 560}, pc);
            for (int k = 0; k < 12; ++k) {
                Vec2 pos(-160.0f + 160.0f * (k % 3), -195.0f + 130.0f * (k / 3));
                SceneObject& w = CreateObject("Widget", "RectTransform");
                w.transform().SetParent(&panel.transform(), false);
                auto& wrt = static_cast<RectTransform&>(w.transform());
                wrt.setAnchoredPosition(pos);
                wrt.setSizeDelta({140, 110});
                Color wc(0.9f, 0.5f + 0.04f * k, 0.3f, 1);
                w.AddComponent<Image>().color = wc;
                AddFill(panelPos + pos, {140, 110}, wc);
            }
        }
        World::Get().Frame(1 / 60.0f);  // canvases lay out
    }
    void AddFill(Vec2 centre, Vec2 size, const Color& c) {
        float x = kWidth / 2.0f + centre.x - size.x / 2, yUp = kHeight / 2.0f + centre.y + size.y / 2;
        fills.push_back({SDL_FRect{x, kHeight - yUp, size.x, size.y},
                         SDL_Color{Uint8(c.r * 255), Uint8(c.g * 255), Uint8(c.b * 255), Uint8(c.a * 255)}});
    }
    ~Scene() {
        Window::Close();
        World::Get().Reset();
    }
};

void BM_EngineFrame(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        RenderSystem::Get().RenderFrame();
        Window::Present();  // executes the queued drawing
    }
    state.counters["draws"] = Renderer2D::Get().drawCalls();
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond);

void BM_SdlDirect(benchmark::State& state) {
    Scene scene;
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
BENCHMARK(BM_SdlDirect)->Unit(benchmark::kMillisecond);

// A level's floor: one picture three times the screen's width and height, seen through a camera
// at 540 x 960, against SDL copying just the texels in view.
struct FloorScene {
    SDL_Texture* tex = nullptr;
    SDL_Rect src{};
    SDL_FRect dst{};
    FloorScene() {
        App::SetHeadless(true);
        World::Get().Reset();
        World::Get().Init(DARU_ASSETS_DIR);
        Log::SetEnabled(false);
        Window::OpenHeadless(540, 960);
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
        int x0 = int(std::floor((0 - lo.x) * kx)), x1 = int(std::ceil((540 - lo.x) * kx));
        int y0 = int(std::floor((0 - lo.y) * ky)), y1 = int(std::ceil((960 - lo.y) * ky));  // from the bottom
        src = SDL_Rect{x0, t.height() - y1, x1 - x0, y1 - y0};
        dst = SDL_FRect{lo.x + float(x0) / kx, 960 - (lo.y + float(y1) / ky), float(x1 - x0) / kx, float(y1 - y0) / ky};
    }
    ~FloorScene() {
        Window::Close();
        World::Get().Reset();
    }
};

void BM_EngineFloor(benchmark::State& state) {
    FloorScene scene;
    for (auto _ : state) {
        RenderSystem::Get().RenderFrame();
        Window::Present();
    }
}
BENCHMARK(BM_EngineFloor)->Unit(benchmark::kMillisecond);

void BM_SdlFloorInView(benchmark::State& state) {
    FloorScene scene;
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
BENCHMARK(BM_SdlFloorInView)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    auto& r = bench_support::RunAll(argc, argv);
    r.Ratio("software frame, 500 sprites and six panels of widgets at 1080x1920 (engine vs SDL directly)", "BM_EngineFrame", "BM_SdlDirect",
            1.5);
    r.Ratio("a level's floor three screens wide and high at 540x960 (engine vs SDL copying the texels in view)",
            "BM_EngineFloor", "BM_SdlFloorInView", 1.5);
    return 0;
}
