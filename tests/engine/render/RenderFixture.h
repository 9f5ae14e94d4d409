#pragma once
// A fresh world with the offscreen surface open, and pixel read-back helpers.
#include <gtest/gtest.h>

#include "engine/render/Renderer2D.h"
#include "engine/render/Window.h"
#include "support/WorldFixture.h"

namespace render_test {

struct Px {
    int r, g, b, a;
    bool operator==(const Px&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const Px& p) {
    return o << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

// Pixel of the current target, (x, y) from the lower-left corner.
inline Px PixelAt(int x, int y) {
    auto v = eng::Renderer2D::Get().ReadPixels(eng::Rect(float(x), float(y), 1, 1));
    return {v[0], v[1], v[2], v[3]};
}

inline bool Near(const Px& a, const Px& b, int tol = 3) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol &&
           std::abs(a.a - b.a) <= tol;
}

class RenderTest : public testing_support::WorldTest {
protected:
    virtual int SurfaceWidth() const { return 100; }
    virtual int SurfaceHeight() const { return 100; }
    void SetUp() override {
        WorldTest::SetUp();
        ASSERT_TRUE(eng::Window::OpenHeadless(SurfaceWidth(), SurfaceHeight()));
    }
    void TearDown() override {
        eng::Window::Close();
        WorldTest::TearDown();
    }
    eng::Renderer2D& R() { return eng::Renderer2D::Get(); }
};

}  // namespace render_test
