#pragma once
// The interface's part of the frame: pointer input in the platform phase (after the device
// events), drawing as a screen overlay after every camera. Also the live canvases and
// controls, and the walk that lays out and lists what the canvases draw.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/EngineSystem.h"
#include "engine/core/SafeList.h"
#include "engine/render/Rect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Selectable.h"

namespace eng {

class Canvas;
class Graphic;
class Renderer2D;
class SceneObject;
class Selectable;

class UISystem : public EngineSystem {
public:
    static UISystem& Get();

    const char* systemName() const override { return "ui"; }
    int order(FramePhase phase) const override {
        switch (phase) {
            case FramePhase::PlatformEvents: return frame_order::kPointerEvents;
            case FramePhase::Render: return frame_order::kInterfaceLayout;
            default: return frame_order::kNotInPhase;
        }
    }
    void PlatformEvents() override;
    // Keeps the layout (local positions) current on frames that draw nothing.
    void Render() override;
    void Reset() override;

    // One graphic as the canvases draw it.
    struct Element {
        SceneObject* object;
        Graphic* graphic;
        Canvas* canvas;  // the canvas unit it draws in
        glm::mat4 toScreen;
        Rect rect;  // own space
        CanvasGroupState group;
    };
    // Lays out every live canvas and lists its graphics in drawing order (canvases by order,
    // inside each by hierarchy).
    std::vector<Element> Collect();
    // Live, enabled canvases in drawing order.
    std::vector<Canvas*> SortedCanvases() const;
    // Draws every canvas (the render overlay does this after the cameras).
    void Draw(Renderer2D& renderer);

    // ---- components register while live ----
    void AddCanvas(Canvas* c);
    void RemoveCanvas(Canvas* c);
    void AddSelectable(Selectable* s);
    void RemoveSelectable(Selectable* s);
    size_t canvasCount() const { return canvases_.size(); }
    // The live controls, in the order they became live.
    std::vector<Selectable*> Selectables() const;

private:
    UISystem();
    void UpdateTints();
    SafeList<Canvas*, &Canvas::uiSlot_> canvases_;
    SafeList<Selectable*, &Selectable::uiSlot_> selectables_;
    int overlay_ = 0;
    int64_t laidOutFrame_ = -1;
};

}  // namespace eng
