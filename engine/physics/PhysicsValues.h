#pragma once
// The one check on numbers handed to the physics library. Box2D cannot work with a value that is
// not finite (its own asserts end the program), nor with one so large that its arithmetic
// overflows (a squared size times a mass, a bounding box grown by a displacement): such a value
// is refused where it would enter Box2D. The call then does nothing (a shape is left out, a pose
// or velocity stays as it was), one error names the object (the first time for that object, so
// that a value computed every frame does not flood the log), and in the sanitizer build
// ENG_ASSERT stops there, at the code that made the value.
#include <initializer_list>

namespace eng {

class Component;

// Largest magnitude handed to Box2D (positions, sizes, velocities, forces, masses, drags).
inline constexpr float kPhysicsLimit = 1e7f;

// Whether every value is finite and within kPhysicsLimit. `who` names the object in the error
// (nullptr for a query, which is then named by `what` alone).
bool PhysicsValuesOk(const Component* who, const char* what, std::initializer_list<float> values);

// Forgets which objects were reported (World::Reset).
void ResetPhysicsValueReports();

}  // namespace eng
