#pragma once
// The phone-shaped headless screen's pixels for tests that look at what was drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Renderer2D.h"
#include "engine/render/Window.h"

namespace testing_support {

inline constexpr int kScreenW = 540, kScreenH = 960;

// One drawn frame's pixels (y up, origin bottom left).
struct Picture {
    std::vector<uint8_t> px;
    eng::Color At(float x, float y) const {
        const int ix = static_cast<int>(x), iy = static_cast<int>(y);
        if (ix < 0 || iy < 0 || ix >= kScreenW || iy >= kScreenH || px.empty()) return eng::Color::Clear();
        const uint8_t* p = &px[(static_cast<size_t>(iy) * kScreenW + static_cast<size_t>(ix)) * 4];
        return eng::Color(p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, 1);
    }
    eng::Color At(eng::Vec2 p) const { return At(p.x, p.y); }
};

inline bool Near(const eng::Color& a, const eng::Color& b, float tol = 0.08f) {
    return std::abs(a.r - b.r) < tol && std::abs(a.g - b.g) < tol && std::abs(a.b - b.b) < tol;
}

inline eng::Color Hex(uint32_t rgb) {
    return eng::Color(((rgb >> 16) & 255) / 255.f, ((rgb >> 8) & 255) / 255.f, (rgb & 255) / 255.f, 1);
}

// Draws the frame, writes it to <build>/screens/NAME.png and returns its pixels (transparent
// black when they could not be read).
inline Picture Shot(const std::string& name) {
    const std::string dir = std::string(DARU_BIN_DIR) + "/screens";
    std::filesystem::create_directories(dir);
    const std::string file = dir + "/" + name + ".png";
    EXPECT_TRUE(eng::Window::Screenshot(file)) << file;
    Picture p;
    p.px = eng::Renderer2D::Get().ReadPixels(
        eng::Rect{0, 0, static_cast<float>(kScreenW), static_cast<float>(kScreenH)});
    const size_t full = static_cast<size_t>(kScreenW) * kScreenH * 4;
    EXPECT_EQ(p.px.size(), full);
    if (p.px.size() != full) p.px.assign(full, 0);
    return p;
}

}  // namespace testing_support
