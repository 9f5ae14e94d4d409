/*
 * Builds the scenes and the input that the interface tests share. The free functions return JSON
 * and create no objects; Spawn turns that JSON into a template and hands back a live copy, and Get
 * then finds components in it by path. The pointer helpers queue events on the input devices and
 * run frames, since the events take effect when a frame is processed. SetUp opens a 1080 x 1920
 * screen, the same as the reference resolution of CanvasObj, so by default one canvas unit is one
 * pixel.
 */
#pragma once
// Interface tests: an offscreen screen of a chosen size, templates written inline as JSON,
// and pointer input through the input devices.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ObjectBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/InputDevices.h"
#include "engine/render/Window.h"
#include "support/WorldFixture.h"

namespace ui_test {

using eng::Json;

// An element: RectTransform with the given placement, components and children.
inline Json Elem(const std::string& name, std::vector<float> anchorMin, std::vector<float> anchorMax,
                 std::vector<float> pos, std::vector<float> size, Json components = Json::array(),
                 Json children = Json::array(), std::vector<float> pivot = {0.5f, 0.5f}) {
    return {{"name", name},
            {"transform",
             {{"type", "RectTransform"},
              {"anchorMin", anchorMin},
              {"anchorMax", anchorMax},
              {"pivot", pivot},
              {"anchoredPosition", pos},
              {"sizeDelta", size}}},
            {"components", components},
            {"children", children}};
}
// Stretched over the parent.
inline Json Full(const std::string& name, Json components = Json::array(), Json children = Json::array()) {
    // Anchors at opposite corners with a sizeDelta of zero give exactly the parent's rectangle.
    return Elem(name, {0, 0}, {1, 1}, {0, 0}, {0, 0}, std::move(components), std::move(children));
}
// The extra components go on the canvas object itself, after the Canvas; this is where tests
// attach a CanvasGroup for the whole canvas.
inline Json CanvasObj(const std::string& name, int order, Json children, Json extra = Json::array(),
                      float match = 0.5f) {
    Json comps = Json::array({{{"type", "Canvas"},
                               {"sortingOrder", order},
                               {"referenceResolution", {1080, 1920}},
                               {"match", match}}});
    for (auto& c : extra) comps.push_back(c);
    return {{"name", name}, {"transform", {{"type", "RectTransform"}}}, {"components", comps}, {"children", children}};
}
inline Json ImageC(const std::string& color = "#ffffff", bool raycast = true) {
    return {{"type", "Image"}, {"color", color}, {"raycastTarget", raycast}};
}
inline Json Group(float alpha, bool interactable, bool blocks) {
    return {{"type", "CanvasGroup"}, {"alpha", alpha}, {"interactable", interactable}, {"blocksRaycasts", blocks}};
}

class UiTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        Screen(1080, 1920);
    }
    void TearDown() override {
        // Undoes SetUp in reverse order: the screen goes first, then the world.
        eng::Window::Close();
        WorldTest::TearDown();
    }
    // May be called again within a test to change the size. ASSERT_TRUE returns from this function
    // alone, so the caller carries on after a failure.
    static void Screen(int w, int h) { ASSERT_TRUE(eng::Window::OpenHeadless(w, h)); }

    // Builds the JSON as a template and returns a live copy.
    static eng::SceneObject& Spawn(const Json& j) {
        std::vector<std::string> errors;
        eng::SceneObject* tpl = eng::ObjectBuilder::BuildTemplate(j, "ui_test.json", eng::World::Get().templateScene(), errors);
        // An EXPECT, because gtest's ASSERT macros need a void function and this one returns a
        // reference. The throw below stops the test when there is nothing to copy.
        EXPECT_THAT(errors, testing::IsEmpty());
        if (!tpl) throw std::runtime_error("template did not build");
        return eng::Instantiate(*tpl);
    }
    template <class T> static T& Get(eng::SceneObject& root, const std::string& path) {
        // An empty path means the root itself, which is how tests reach the Canvas and its group.
        eng::SceneObject* o = path.empty() ? &root : root.Find(path);
        if (!o) throw std::runtime_error("no object " + path);
        T* t = o->GetComponent<T>();
        if (!t) throw std::runtime_error("no component on " + path);
        return *t;
    }

    // Mouse: move, press, frame, release, frame.
    static void Click(eng::Vec2 p) {
        auto& d = eng::InputDevices::Get();
        // The move comes first so that the press happens at the new position.
        d.InjectMouseMove(p);
        d.InjectMouseButton(eng::MouseButton::Left, true);
        Frames(1);
        d.InjectMouseButton(eng::MouseButton::Left, false);
        Frames(1);
    }
    // Leaves the button held, so that a test can release it elsewhere with MouseUp.
    static void MouseDown(eng::Vec2 p) {
        eng::InputDevices::Get().InjectMouseMove(p);
        eng::InputDevices::Get().InjectMouseButton(eng::MouseButton::Left, true);
        Frames(1);
    }
    static void MouseUp(eng::Vec2 p) {
        eng::InputDevices::Get().InjectMouseMove(p);
        eng::InputDevices::Get().InjectMouseButton(eng::MouseButton::Left, false);
        Frames(1);
    }
};

}  // namespace ui_test
