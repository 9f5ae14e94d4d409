#pragma once
// Which of the contact callbacks (OnTrigger*2D, OnCollision*2D) a script class defines, found
// at compile time where the class is known (its registration, AddComponent<T>). Physics delivers
// a contact only to scripts whose class defines the callback, and makes no event at all for a
// pair where no script of either side could receive it.
#include <cstdint>
#include <type_traits>

namespace eng {

class Script;

namespace contact_callbacks {

enum : uint8_t {
    kTriggerEnter = 1,
    kTriggerStay = 2,
    kTriggerExit = 4,
    kCollisionEnter = 8,
    kCollisionStay = 16,
    kCollisionExit = 32,
    kAll = 63,
};

// The class that declares a member function, from a pointer to it.
template <class C, class R, class A> C DeclaringClass(R (C::*)(A));

// Seen from a class derived from T, so that protected handlers count too. A handler that cannot
// be named here (private, overloaded) counts as defined.
template <class T> struct Probe : T {
    template <uint8_t Bit, class P> static constexpr uint8_t Own(P p) {
        return std::is_same_v<decltype(DeclaringClass(p)), Script> ? 0 : Bit;
    }
    static constexpr uint8_t Mask() {
        uint8_t m = 0;
        if constexpr (requires { &Probe::OnTriggerEnter2D; }) m |= Own<kTriggerEnter>(&Probe::OnTriggerEnter2D);
        else m |= kTriggerEnter;
        if constexpr (requires { &Probe::OnTriggerStay2D; }) m |= Own<kTriggerStay>(&Probe::OnTriggerStay2D);
        else m |= kTriggerStay;
        if constexpr (requires { &Probe::OnTriggerExit2D; }) m |= Own<kTriggerExit>(&Probe::OnTriggerExit2D);
        else m |= kTriggerExit;
        if constexpr (requires { &Probe::OnCollisionEnter2D; }) m |= Own<kCollisionEnter>(&Probe::OnCollisionEnter2D);
        else m |= kCollisionEnter;
        if constexpr (requires { &Probe::OnCollisionStay2D; }) m |= Own<kCollisionStay>(&Probe::OnCollisionStay2D);
        else m |= kCollisionStay;
        if constexpr (requires { &Probe::OnCollisionExit2D; }) m |= Own<kCollisionExit>(&Probe::OnCollisionExit2D);
        else m |= kCollisionExit;
        return m;
    }
};

// The callbacks T defines (T derives from Script); a final class counts as defining them all.
template <class T> constexpr uint8_t Of() {
    if constexpr (std::is_final_v<T>) return kAll;
    else return Probe<T>::Mask();
}

}  // namespace contact_callbacks
}  // namespace eng
