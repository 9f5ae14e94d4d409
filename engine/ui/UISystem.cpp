/*
 * Runs the interface's share of a frame: hands the platform phase to the event system, lays out
 * the registered canvases and draws their graphics through a render overlay. Collect lays out
 * while it gathers what Draw needs and stamps the frame number, so Render does the cheaper
 * position-only layout just when that stamp is not current. Both paths must place elements by the
 * same steps, or local positions would depend on whether a frame was drawn.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scenes.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace eng {

UISystem& UISystem::Get() {
    static UISystem* instance = new UISystem();  // outlives every component
    return *instance;
}

namespace {
// Registers the system during static initialisation; the comma expression only gives the constant
// a value.
[[maybe_unused]] const bool kAdded = (World::AddSystem(&UISystem::Get()), true);

// Sibling indices from the scene root down to `o`, the root's place among all roots first.
std::vector<int> HierarchyKey(const SceneObject& o, const std::vector<SceneObject*>& roots) {
    // The third child of the first child of the second root pushes 2, 0, then 1, and is reversed
    // to {1, 0, 2}. Vectors compare element by element, so an ancestor's key, being a prefix,
    // sorts before those of its descendants.
    std::vector<int> key;
    const SceneObject* cur = &o;
    for (; cur->parent(); cur = cur->parent()) key.push_back(cur->transform().GetSiblingIndex());
    auto it = std::find(roots.begin(), roots.end(), cur);
    // A root that is not in the list sorts after the listed ones.
    key.push_back(it == roots.end() ? static_cast<int>(roots.size()) : static_cast<int>(it - roots.begin()));
    std::reverse(key.begin(), key.end());
    return key;
}

void AddGraphics(SceneObject& o, Canvas* canvas, const UiGeometry& g, const CanvasGroupState& s,
                 std::vector<UISystem::Element>& out) {
    for (auto& c : o.components())
        if (auto* gr = As<Graphic>(c.get()); gr && gr->isActiveAndEnabled())
            out.push_back({&o, gr, canvas, g.toScreen, g.rect, s});
}

void Walk(SceneObject& o, Canvas* canvas, const UiGeometry& g, const CanvasGroupState& s,
          std::vector<UISystem::Element>& out) {
    for (size_t i = 0; i < o.childCount(); ++i) {
        SceneObject& ch = o.child(i);
        // Skipping a child here drops its whole subtree, since the recursion below is the only way
        // down.
        if (!ch.activeSelf() || ch.doomed()) continue;
        // Enabled canvases are started from their own entry in the canvas list, so descending here
        // would list their graphics twice.
        if (ch.GetComponent<Canvas>()) continue;  // a canvas of its own
        Transform& t = ch.transform();
        RectTransform::Layout l = RectTransform::LayoutIn(t, g.rect);
        if (auto* rt = As<RectTransform>(&t)) rt->SyncLocalPosition(l.pivotPosition);
        // Read right to left: the child's own space to its parent's, then the parent's to the
        // screen.
        UiGeometry cg{l.rect, g.toScreen * RectTransform::LocalMatrix(t, l.pivotPosition)};
        CanvasGroupState cs = CanvasGroup::StateOn(ch, s);
        // An object's graphics go in before its children's, so children draw over their parent.
        AddGraphics(ch, canvas, cg, cs, out);
        Walk(ch, canvas, cg, cs, out);
    }
}

// The layout alone: what Walk does to local positions, without the graphics, the groups and the
// matrices (a frame that draws nothing needs only the positions).
void LayOutChildren(SceneObject& o, const Rect& rect) {
    for (size_t i = 0; i < o.childCount(); ++i) {
        SceneObject& ch = o.child(i);
        // These skips have to stay the same as Walk's.
        if (!ch.activeSelf() || ch.doomed()) continue;
        if (ch.GetComponent<Canvas>()) continue;  // a canvas of its own
        Transform& t = ch.transform();
        RectTransform::Layout l = RectTransform::LayoutIn(t, rect);
        if (auto* rt = As<RectTransform>(&t)) rt->SyncLocalPosition(l.pivotPosition);
        LayOutChildren(ch, l.rect);
    }
}

}  // namespace

UISystem::UISystem() {
    // The callback keeps `this`, which stays valid because the instance is never destroyed.
    overlay_ = RenderSystem::Get().AddOverlay(0, [this](Renderer2D& r) { Draw(r); });
}

void UISystem::PlatformEvents() { EventSystem::current().Process(); }

void UISystem::Render() {
    if (laidOutFrame_ != Time::frameCount() && !canvases_.empty()) LayOut();
}

void UISystem::LayOut() {
    laidOutFrame_ = Time::frameCount();
    for (Canvas* c : canvases_) {
        if (!c->isActiveAndEnabled()) continue;
        SceneObject& co = c->object();
        Rect rect;
        if (c->isRootCanvas()) {
            rect = c->RootGeometry().rect;
        } else {
            Transform& t = co.transform();
            // A canvas that is not a root one is placed in its parent's rectangle like any other
            // element, so it must have a parent.
            RectTransform::Layout l = RectTransform::LayoutIn(t, RectTransform::GeometryOf(*t.parent()).rect);
            if (auto* rt = As<RectTransform>(&t)) rt->SyncLocalPosition(l.pivotPosition);
            rect = l.rect;
        }
        LayOutChildren(co, rect);
    }
}

void UISystem::Reset() {
    // Clears the stamp so that a layout made before the reset does not suppress the next one.
    laidOutFrame_ = -1;
    EventSystem::current().Reset();
    canvases_.clear();
    selectables_.clear();
}

// Adding twice or removing what is not listed changes nothing.
void UISystem::AddCanvas(Canvas* c) { canvases_.add(c); }
void UISystem::RemoveCanvas(Canvas* c) { if (c) canvases_.remove(*c); }
void UISystem::AddSelectable(Selectable* s) { selectables_.add(s); }
void UISystem::RemoveSelectable(Selectable* s) { if (s) selectables_.remove(*s); }

std::vector<Selectable*> UISystem::Selectables() const {
    std::vector<Selectable*> out;
    out.reserve(selectables_.size());
    for (Selectable* s : selectables_) out.push_back(s);
    return out;
}

std::vector<Canvas*> UISystem::SortedCanvases() const {
    struct Entry {
        Canvas* c;
        std::vector<int> key;
    };
    std::vector<Entry> list;
    std::vector<SceneObject*> roots;
    for (Canvas* c : canvases_) {
        if (!c->isActiveAndEnabled()) continue;
        // The roots are fetched once, and not at all when no canvas is enabled.
        if (roots.empty()) roots = Scenes::Roots();
        list.push_back({c, HierarchyKey(c->object(), roots)});
    }
    // With (order, key), the entries (0, {5}), (1, {0}) and (0, {1, 3}) sort to {1, 3}, {5}, {0}:
    // the order decides first, the hierarchy only between equals. Full ties keep their
    // registration order.
    std::stable_sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) {
        if (a.c->sortingOrder != b.c->sortingOrder) return a.c->sortingOrder < b.c->sortingOrder;
        return a.key < b.key;
    });
    std::vector<Canvas*> out;
    out.reserve(list.size());
    for (auto& e : list) out.push_back(e.c);
    return out;
}

std::vector<UISystem::Element> UISystem::Collect() {
    laidOutFrame_ = Time::frameCount();
    std::vector<Element> out;
    for (Canvas* c : SortedCanvases()) {
        SceneObject& co = c->object();
        UiGeometry g;
        if (c->isRootCanvas()) {
            g = c->RootGeometry();
        } else {
            Transform& t = co.transform();
            UiGeometry pg = RectTransform::GeometryOf(*t.parent());
            RectTransform::Layout l = RectTransform::LayoutIn(t, pg.rect);
            if (auto* rt = As<RectTransform>(&t)) rt->SyncLocalPosition(l.pivotPosition);
            g = {l.rect, pg.toScreen * RectTransform::LocalMatrix(t, l.pivotPosition)};
        }
        // Groups above a nested canvas still apply to it; its own object's group state is then
        // added on top.
        CanvasGroupState s = co.parent() ? CanvasGroup::StateOf(*co.parent()) : CanvasGroupState{};
        s = CanvasGroup::StateOn(co, s);
        AddGraphics(co, c, g, s, out);
        Walk(co, c, g, s, out);
    }
    return out;
}

// When two controls share a target, the one later in the list decides the tint.
void UISystem::UpdateTints() {
    for (Selectable* s : selectables_)
        if (Graphic* g = s->target()) g->setStateTint(s->CurrentTint());
}

void UISystem::Draw(Renderer2D& r) {
    if (canvases_.empty()) return;
    // Must come before the loop, which reads the tints back from the graphics.
    UpdateTints();
    for (const Element& e : Collect()) {
        Graphic& gr = *e.graphic;
        const Color& tint = gr.stateTint();
        // The graphic's own alpha is left out here and multiplied in below: group 0.5, renderer 1
        // and tint 0.5 give opacity 0.25, and a colour alpha of 0.8 then draws at 0.2.
        const float opacity = std::clamp(e.group.alpha * gr.rendererAlpha() * tint.a, 0.0f, 1.0f);
        Color c(gr.color.r * tint.r, gr.color.g * tint.g, gr.color.b * tint.b, gr.color.a * opacity);
        if (c.a <= 0) continue;
        const glm::mat4& m = e.toScreen;
        // Length of the matrix's second column in the plane, that is, how many pixels one unit
        // along the element's y covers. A scale of 2 gives 2 whether the column is (0, 2) or,
        // turned by 90 degrees, (-2, 0).
        const float pixelScale = std::sqrt(m[1][0] * m[1][0] + m[1][1] * m[1][1]);
        GraphicDrawArgs args{r, m, e.rect, c, opacity, ui::IsAxisAligned(m), ui::ScreenBounds(m, e.rect), pixelScale};
        World::Guard(&gr, "Draw", [&] { gr.Draw(args); });
    }
}

}  // namespace eng
