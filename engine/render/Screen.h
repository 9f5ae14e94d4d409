#pragma once
// Size of the screen the game draws on, in pixels.
namespace eng {

class Screen {
public:
    static int width();
    static int height();
    // Width / height; 0 for a zero-height screen.
    static float aspect();
};

}  // namespace eng
