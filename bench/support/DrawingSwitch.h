#pragma once
// `--sdl-renderer` on a benchmark's command line: draw with SDL's software renderer instead of
// the engine's rasteriser, for comparison. The switch is taken out of argv.
#include <cstdio>
#include <cstring>

#include "engine/render/Renderer2D.h"

namespace bench_support {

inline void TakeDrawingSwitch(int& argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--sdl-renderer") == 0) {
            eng::Renderer2D::SetSurfaceDrawing(eng::SurfaceDrawing::SdlRenderer);
            std::printf("drawing with SDL's software renderer\n");
            for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
            --argc;
            return;
        }
}

}  // namespace bench_support
