#pragma once
// The global managers ("Mgr_Audio", "Mgr_Camera", "Mgr_UI") are made from resource templates of
// their own name. The game cannot run without one: a template that is missing or unreadable is
// a fatal error (message naming the file, exit code 3), raised once; after a fatal error nothing
// more is made.
class ManagerTemplate {
public:
    // Instantiates the template; false when it cannot (or a fatal error is already pending).
    static bool Instantiate(const char* name);
};
