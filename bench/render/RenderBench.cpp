// One frame of the software renderer at 1080 x 1920 with 500 sprites, against drawing the
// same textured rectangles with SDL directly.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <algorithm>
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
        SDL_RenderFlush(r);
    }
    state.counters["draws"] = double(scene.quads.size());
}
BENCHMARK(BM_SdlDirect)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    auto& r = bench_support::RunAll(argc, argv);
    r.Ratio("software frame, 500 sprites at 1080x1920 (engine vs SDL directly)", "BM_EngineFrame", "BM_SdlDirect",
            1.5);
    return 0;
}
