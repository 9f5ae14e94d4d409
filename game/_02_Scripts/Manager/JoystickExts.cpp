/*
 * Resets input and knob separately, because clearing the input must also work for a stick without
 * a handle.
 */
#include "_02_Scripts/Manager/JoystickExts.h"

#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"

void JoystickExts::F_重置值(eng::Joystick* joystick) {
    if (!joystick) return;
    joystick->setInput(eng::Vec2(0, 0));
    if (eng::RectTransform* handle = joystick->handle.get()) handle->setAnchoredPosition(eng::Vec2(0, 0));
}
