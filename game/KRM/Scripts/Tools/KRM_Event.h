#pragma once
// A multicast event of delegates: anyone subscribes (+=) and unsubscribes (-=, the last equal
// subscription); only `Owner` raises it. Subscribers run in subscription order on a snapshot;
// a delegate whose target object is gone is skipped.
#include <vector>

#include "KRM/Scripts/Tools/KRM_Delegate.h"

namespace KRM {

template <class Owner, class... Args>
class KRM_Event {
public:
    using Delegate = KRM_Delegate<Args...>;

    KRM_Event& operator+=(const Delegate& d) {
        if (d) subscribers_.push_back(d);
        return *this;
    }
    KRM_Event& operator-=(const Delegate& d) {
        for (size_t i = subscribers_.size(); i-- > 0;)
            if (subscribers_[i] == d) {
                subscribers_.erase(subscribers_.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        return *this;
    }
    bool empty() const { return subscribers_.empty(); }
    size_t size() const { return subscribers_.size(); }

private:
    friend Owner;
    template <class... A>
    void Raise(A&&... args) const {
        const std::vector<Delegate> snapshot = subscribers_;
        for (const Delegate& d : snapshot)
            if (d.IsTargetAlive()) d(args...);
    }

    std::vector<Delegate> subscribers_;
};

}  // namespace KRM
