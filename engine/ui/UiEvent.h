#pragma once
// An interface event (a button's click, a slider's change): an ordered list of listeners.
// Listeners added in code are called in the order they were added; before them come the
// calls set in a template, each naming an object, a script type on it and one of that
// script's invokable methods (Fields::method):
//
//   "onClick": [{"target": {"ref": "Panel"}, "component": "UI_Pause", "method": "F_Btn_继续游戏"}]
//
// "component" may be left out: the first script on the object with that method is called.
// A listener that throws is logged; the others still run. Listeners added or removed while
// the event runs take effect from the next call. Copying an event copies its template calls
// only (as Instantiate does), never the listeners added in code.
#include <algorithm>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"

namespace eng {

class SceneObject;

// One call set in a template.
struct UiEventCall {
    Ref<SceneObject> target;
    std::string component;  // script type name; "" for the first script with the method
    std::string method;

    // Runs the method; false (and an error) when the target or the method is missing.
    bool Run() const;
    void Bind(Fields& f);
};

template <class... A>
class UiEvent {
public:
    using Listener = std::function<void(A...)>;

    UiEvent() = default;
    UiEvent(const UiEvent& o) : calls(o.calls) {}
    UiEvent& operator=(const UiEvent& o) {
        calls = o.calls;
        return *this;
    }

    // Returns an id for RemoveListener.
    int AddListener(Listener fn) {
        listeners_.push_back({nextId_, std::move(fn)});
        return nextId_++;
    }
    void RemoveListener(int id) {
        listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [id](auto& l) { return l.id == id; }),
                         listeners_.end());
    }
    // The listeners added in code (the template's calls stay).
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    void Invoke(A... args) {
        for (const UiEventCall& c : std::vector<UiEventCall>(calls)) c.Run();
        auto snapshot = listeners_;
        for (auto& l : snapshot) {
            try {
                l.fn(args...);
            } catch (const std::exception& e) {
                Log::Error(std::string("exception in an interface event listener: ") + e.what());
            } catch (...) {
                Log::Error("exception in an interface event listener: unknown exception");
            }
        }
    }

    std::vector<UiEventCall> calls;  // from the template

private:
    struct Entry {
        int id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 1;
};

// In JSON: the list of template calls.
template <class... A> struct Codec<UiEvent<A...>> {
    static bool Read(const Json& j, UiEvent<A...>& v, Fields& f) {
        return Codec<std::vector<UiEventCall>>::Read(j, v.calls, f);
    }
    static Json Write(const UiEvent<A...>& v, Fields& f) { return Codec<std::vector<UiEventCall>>::Write(v.calls, f); }
    static void Remap(UiEvent<A...>& v, Fields& f) { Codec<std::vector<UiEventCall>>::Remap(v.calls, f); }
};

}  // namespace eng
