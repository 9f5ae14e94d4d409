#pragma once
// Opacity, interactivity and pointer blocking for an object and everything below it
// (through nested canvases too). Nested groups combine: alphas multiply, and a subtree is
// interactable / blocks the pointer only when every group above it says so. A group with
// ignoreParentGroups stops the combination at itself. Disabled groups count for nothing.
//
//   {"type": "CanvasGroup", "alpha": 1, "interactable": true, "blocksRaycasts": true}
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace eng {

struct CanvasGroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    // This state with `g`'s settings added.
    CanvasGroupState With(const class CanvasGroup& g) const;
};

class CanvasGroup : public Component {
public:
    CanvasGroup();
    ~CanvasGroup() override;

    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Combined state of every group on `obj` and above it.
    static CanvasGroupState StateOf(const SceneObject& obj);
    // The same for the groups on `obj` alone, added to `above` (ignoreParentGroups drops `above`).
    static CanvasGroupState StateOn(const SceneObject& obj, const CanvasGroupState& above);

    void Bind(Fields& f) override;
};

}  // namespace eng
