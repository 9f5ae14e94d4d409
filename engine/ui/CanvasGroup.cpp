/*
 * Folds the enabled canvas groups on an object and its ancestors into one opacity and two flags.
 * StateOf collects the chain upward, then applies it from the top down through StateOn, which adds
 * one object's groups to the state above it. The order matters because a group that ignores its
 * parents starts again from the default state.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SmallVector.h"

namespace eng {

ENG_REGISTER(CanvasGroup);

CanvasGroup::CanvasGroup() = default;
CanvasGroup::~CanvasGroup() = default;

CanvasGroupState CanvasGroupState::With(const CanvasGroup& g) const {
    CanvasGroupState s = g.ignoreParentGroups ? CanvasGroupState{} : *this;
    s.alpha *= std::clamp(g.alpha, 0.0f, 1.0f);
    s.interactable = s.interactable && g.interactable;
    s.blocksRaycasts = s.blocksRaycasts && g.blocksRaycasts;
    return s;
}

CanvasGroupState CanvasGroup::StateOn(const SceneObject& obj, const CanvasGroupState& above) {
    CanvasGroupState s = above;
    // Component order counts: a group with ignoreParentGroups also drops the groups listed before
    // it on the same object.
    for (auto& c : obj.components())
        if (auto* g = As<const CanvasGroup>(c.get()); g && g->enabled()) s = s.With(*g);
    return s;
}

CanvasGroupState CanvasGroup::StateOf(const SceneObject& obj) {
    // The chain from the highest object that counts down to `obj` (usually a few: kept in place).
    SmallVector<const SceneObject*, 16> chain;
    for (const SceneObject* o = &obj; o; o = o->parent()) {
        chain.push_back(o);
        bool stop = false;
        for (auto& c : o->components())
            if (auto* g = As<const CanvasGroup>(c.get()); g && g->enabled() && g->ignoreParentGroups)
                stop = true;
        // Nothing higher can change the result, as With discards it at this object.
        if (stop) break;
    }
    CanvasGroupState s;
    for (size_t i = chain.size(); i-- > 0;) s = StateOn(*chain[i], s);
    return s;
}

void CanvasGroup::Bind(Fields& f) {
    Component::Bind(f);
    f("alpha", alpha)("interactable", interactable)("blocksRaycasts", blocksRaycasts);
    f("ignoreParentGroups", ignoreParentGroups);
}

}  // namespace eng
