/*
 * Passes size queries on to Window and divides them as floats for the ratio.
 */
#include "engine/render/Screen.h"

#include "engine/render/Window.h"

namespace eng {

int Screen::width() { return Window::width(); }
int Screen::height() { return Window::height(); }
float Screen::aspect() { return height() > 0 ? float(width()) / float(height()) : 0.0f; }

}  // namespace eng
