#pragma once
// Something a camera draws in world space, sorted with every other drawable by sorting
// layer, then order in the layer, then depth (farther first), then registration order.
// Sprite renderers and particle systems are drawables; other modules (skeletons) register
// theirs with RenderSystem::AddDrawable while they are live.
#include "engine/core/SafeList.h"

namespace eng {

class RenderContext;
class RenderSystem;

class Drawable {
public:
    virtual ~Drawable() = default;
    virtual int SortLayer() const = 0;    // SortingLayers::IndexOf
    virtual int SortOrder() const = 0;    // order inside the layer
    virtual float SortDepth() const = 0;  // world z; larger is farther from the camera
    virtual int CullLayer() const = 0;    // object layer, tested against the camera's culling mask
    virtual void Draw(RenderContext& ctx) = 0;

private:
    friend class RenderSystem;
    ListSlot drawSlot_;  // place in the render system's list while live
};

}  // namespace eng
