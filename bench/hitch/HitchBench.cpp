// First-use hitches: the grenade range's first 5 seconds, headless and drawn every frame, at
// 540 x 960 and at 1080 x 1920 (each in a process of its own, so the second starts as cold as the
// first). Each frame's time is taken on the thread's CPU clock (a busy machine's preemption does
// not count) and the longest frame is set against the median; target: the longest at most 3x the
// median.
// Everything the scene's templates need (skeletons, pictures, sounds) is prepared when the scene
// loads, so the first grenade's explosion costs no more than the next. The load is timed on the
// thread's CPU clock and on the wall clock, and so is the wait until every clip is ready: clips
// not in the user's clip cache yet are synthesised on other threads after the load returns.
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scenes.h"
#include "engine/core/World.h"
#include "engine/render/Window.h"

namespace {

double ThreadMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

}  // namespace

namespace {

// One run at one screen size; the exit code.
int Measure(const std::string& scene, int frames, int width, int height) {
    eng::App::SetHeadless(true);
    eng::World::Get().Init(DARU_ASSETS_DIR);
    eng::Log::SetEnabled(false);
    eng::Random::Seed(1);
    if (!eng::Window::OpenHeadless(width, height)) {
        std::printf("no offscreen surface\n");
        return 1;
    }
    eng::Window::SetRenderEveryFrame(true);
    const double load0 = ThreadMs();
    const auto wall0 = std::chrono::steady_clock::now();
    if (!eng::Scenes::LoadNow(scene)) {
        std::printf("cannot load scene %s\n", scene.c_str());
        return 1;
    }
    const double loadMs = ThreadMs() - load0;
    const double loadWallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall0).count();
    eng::AudioClip::FinishSyntheses();
    const double readyWallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall0).count();
    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        const double t0 = ThreadMs();
        eng::World::Get().Frame(1.0f / 60.0f);
        ms.push_back(ThreadMs() - t0);
    }
    const auto longest = std::max_element(ms.begin(), ms.end());
    std::vector<double> sorted = ms;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
    const double median = sorted[sorted.size() / 2];
    const double ratio = median > 0 ? *longest / median : 0;
    std::printf("scene %s at %dx%d: load %.2f ms (CPU), %.2f ms (wall clock), every clip ready after %.2f ms, %d frames\n",
                scene.c_str(), width, height, loadMs, loadWallMs, readyWallMs, frames);
    std::printf("median frame %.3f ms, longest %.3f ms (frame %d, %.2f s)\n", median, *longest,
                static_cast<int>(longest - ms.begin()) + 1,
                static_cast<double>(longest - ms.begin() + 1) / 60.0);
    std::printf("ratio first-use hitch at %dx%d (longest frame vs median): %.2f (target at most 3.0) %s\n", width,
                height, ratio, ratio <= 3.0 ? "ok" : "OVER TARGET");
    std::fflush(stdout);
    eng::World::Get().Shutdown();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string scene = argc > 1 ? argv[1] : "GrenadeRange";
    const int frames = argc > 2 ? std::max(2, std::atoi(argv[2])) : 300;  // 5 s at 60 frames a second
    int code = 0;
    for (const int width : {540, 1080}) {
        std::fflush(stdout);
        const pid_t pid = fork();
        if (pid == 0) _exit(Measure(scene, frames, width, width * 16 / 9));
        int status = 0;
        if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) code = 1;
    }
    return code;
}
