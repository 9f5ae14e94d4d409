/*
 * Supplies the script and the asset that the core tests act on. Probe notes its callbacks as
 * "label.Callback" in one journal shared by all probes, so the order across several objects can be
 * read from a single list, while its counters tell how often the repeated callbacks ran. ProbeData
 * gathers bound fields of several kinds in one asset.
 */
#pragma once
// A script that writes its callbacks into a shared journal.
#include <string>
#include <vector>

#include "engine/async/Routine.h"
#include "engine/async/Task.h"
#include "engine/core/Asset.h"
#include "engine/core/Curve.h"
#include "engine/core/Fields.h"
#include "engine/core/Script.h"

// An inline function has a single static list even when several test files include it, and the
// list grows until a test clears it.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

class Probe : public eng::Script {
public:
    std::string label = "probe";
    int count = 0;
    eng::Ref<Probe> other;
    int updates = 0, fixedUpdates = 0, ticks = 0;
    bool throwInUpdate = false;

    void Bind(eng::Fields& f) override {
        Script::Bind(f);
        // Only these three fields are bound; the counters and throwInUpdate are not.
        f("label", label)("count", count)("other", other);
        f.method("F_Tick", &Probe::F_Tick);
    }
    void Note(const char* what) { Journal().push_back(label + "." + what); }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override {
        ++fixedUpdates;
        // Only the first call is noted, so the expected journal does not depend on how many frames
        // a test runs.
        if (fixedUpdates == 1) Note("FixedUpdate");
    }
    void Update() override {
        ++updates;
        if (updates == 1) Note("Update");
        // Thrown after the count, so a failing update is still counted.
        if (throwInUpdate) throw std::runtime_error("boom");
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void F_Tick() { ++ticks; }
    // Labels of the probes prepared, and the journal's length when each was.
    static inline std::vector<std::pair<std::string, size_t>> prepared;
    void OnPrepare() override { prepared.emplace_back(label, Journal().size()); }
};

// The gap between 0 and 7 keeps a value from passing as its position in the list of names.
enum class ProbeMode { Slow = 0, Fast = 7 };
ENG_ENUM_NAMES(ProbeMode, {"Slow", ProbeMode::Slow}, {"Fast", ProbeMode::Fast});

class ProbeData : public eng::Asset {
public:
    float speed = 0;
    std::vector<std::string> names;
    ProbeMode mode = ProbeMode::Slow;
    eng::Color tint;
    eng::Curve curve;
    int saves = 0, loads = 0;
    void Bind(eng::Fields& f) override { f("speed", speed)("names", names)("mode", mode)("tint", tint)("curve", curve); }
    void OnBeforeSave() override { ++saves; }
    void OnAfterLoad() override { ++loads; }
};
