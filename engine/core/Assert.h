#pragma once
// ENG_ASSERT(condition, "what broke"): an invariant that must hold. Checked in the sanitizer
// build (DARU_ASSERTS, set with DARU_SANITIZE), where a failure prints the condition, the message
// and the place to standard error and aborts, so that a test run stops at it. In other builds
// the condition is not evaluated, and the code goes on as it would without the check (it still
// skips what it cannot do).
namespace eng::detail {
[[noreturn]] void AssertFailed(const char* condition, const char* message, const char* file, int line);
}  // namespace eng::detail

#if defined(DARU_ASSERTS) && DARU_ASSERTS
#define ENG_ASSERT(cond, message) \
    ((cond) ? static_cast<void>(0) : ::eng::detail::AssertFailed(#cond, message, __FILE__, __LINE__))
#else
#define ENG_ASSERT(cond, message) static_cast<void>(sizeof((cond) ? 1 : 0))
#endif
