// The program: a window where there is a display, or the headless runner.
#include <cstdio>
#include <string>

#include "engine/core/Runner.h"

int main(int argc, char** argv) {
    eng::RunOptions options;
    std::string error;
    if (!eng::Runner::ParseArgs(argc, argv, options, error)) {
        if (error != "help") std::fprintf(stderr, "daru: %s\n", error.c_str());
        std::fputs(eng::Runner::Usage().c_str(), error == "help" ? stdout : stderr);
        return error == "help" ? 0 : 2;
    }
    return eng::Runner::Run(options);
}
