/*
 * Turns exceptions into message text; the exception_ptr form rethrows what it holds to recover the
 * type.
 */
#include "KRM/Scripts/Tools/KRM_Text.h"

#include <typeinfo>

#include "engine/core/Registry.h"

namespace KRM {

std::string ExceptionText(const std::exception& e) {
    return eng::DemangledName(typeid(e)) + ": " + e.what();
}

std::string ExceptionText(std::exception_ptr ep) {
    // Rethrowing a null exception_ptr is undefined, so null is answered first.
    if (!ep) return "unknown exception";
    try {
        std::rethrow_exception(ep);
    } catch (const std::exception& e) {
        return ExceptionText(e);
    } catch (...) {
        return "unknown exception";
    }
}

}  // namespace KRM
