#pragma once
// Text of values and exceptions for the framework's messages.
#include <charconv>
#include <exception>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Fields.h"

namespace KRM {

// "Kind: message" of the exception (the dynamic type's name, then what()).
std::string ExceptionText(const std::exception& e);
// Text of the exception held by `ep` ("unknown exception" for non-standard ones).
std::string ExceptionText(std::exception_ptr ep);

namespace detail {
template <class T> struct IsSmartPtr : std::false_type {};
template <class T> struct IsSmartPtr<std::shared_ptr<T>> : std::true_type {};
template <class T, class D> struct IsSmartPtr<std::unique_ptr<T, D>> : std::true_type {};
template <class T> concept Streamable = requires(std::ostream& os, const T& v) { os << v; };
}  // namespace detail

// A value as the framework's messages write it: strings as they are, "Null" for an absent
// object, "True"/"False", enumeration members by name (else their number), numbers in
// their shortest exact form.
template <class T>
std::string ToText(const T& value) {
    if constexpr (std::is_same_v<T, std::nullptr_t>) {
        return "Null";
    } else if constexpr (std::is_convertible_v<const T&, std::string_view> && !std::is_array_v<T> &&
                         !std::is_pointer_v<T>) {
        return std::string(std::string_view(value));
    } else if constexpr (std::is_array_v<T>) {
        return std::string(value);
    } else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
        return value ? std::string(value) : std::string("Null");
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? "True" : "False";
    } else if constexpr (std::is_enum_v<T>) {
        return eng::EnumName(value);
    } else if constexpr (std::is_arithmetic_v<T>) {
        char buf[64];
        auto r = std::to_chars(buf, buf + sizeof buf, value);
        return std::string(buf, r.ptr);
    } else if constexpr (std::is_pointer_v<T> || detail::IsSmartPtr<T>::value) {
        if (!value) return "Null";
        if constexpr (detail::Streamable<std::remove_cvref_t<decltype(*value)>>) return ToText(*value);
        else return eng::TypeName<std::remove_cvref_t<decltype(*value)>>();
    } else if constexpr (detail::Streamable<T>) {
        std::ostringstream os;
        os << value;
        return os.str();
    } else {
        return eng::TypeName<T>();
    }
}

}  // namespace KRM
