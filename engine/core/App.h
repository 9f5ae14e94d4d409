#pragma once
// Application-level settings and state: quit, frame rate, vertical sync, focus.
#include <string>

namespace eng {

class App {
public:
    static void Quit();
    // A failure the program cannot run on with: the message goes to standard error (whatever
    // the log switch) and to the log, and the run ends after the current frame with exit code 3.
    static void FatalError(const std::string& message);
    static int exitCode();
    static bool hasFatalError();  // FatalError was raised in this run
    static bool quitRequested();
    // True while the program shuts down (objects being torn down).
    static bool isQuitting();
    static void SetTargetFrameRate(int fps);  // -1: platform default
    static int targetFrameRate();
    static void SetVSyncCount(int count);  // 0 off, 1 every frame
    static int vSyncCount();
    static bool hasFocus();
    static bool isHeadless();

    // Engine side.
    static void SetFocus(bool focused);  // notifies every live script
    static void SetHeadless(bool headless);
    static void SetQuitting(bool quitting);
    static void ResetState();
};

}  // namespace eng
