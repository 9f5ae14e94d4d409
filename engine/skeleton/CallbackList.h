#pragma once
// A list of callbacks with removal by id. Invoking walks a copy, so a callback may add or
// remove callbacks (its own included) while the list runs. Ids are unique across every list of
// one signature, so removing an id from a list that never had it changes nothing.
#include <functional>
#include <utility>
#include <vector>

namespace eng {

template <class... Args>
class CallbackList {
public:
    using Fn = std::function<void(Args...)>;

    // Returns an id for Remove.
    int Add(Fn fn) {
        int id = nextId_++;  // one counter for all lists of this signature
        items_.emplace_back(id, std::move(fn));
        return id;
    }
    void Remove(int id) {
        for (auto it = items_.begin(); it != items_.end(); ++it)
            if (it->first == id) {
                items_.erase(it);
                return;
            }
    }
    void Clear() { items_.clear(); }
    bool empty() const { return items_.empty(); }
    size_t size() const { return items_.size(); }

    // Calls every callback; `guard(fn)` wraps each call (exception boundary).
    template <class Guard>
    void Invoke(Guard&& guard, Args... args) const {
        if (items_.empty()) return;
        auto copy = items_;
        for (auto& item : copy)
            if (item.second) guard([&] { item.second(args...); });
    }

private:
    std::vector<std::pair<int, Fn>> items_;
    static inline int nextId_ = 1;
};

}  // namespace eng
