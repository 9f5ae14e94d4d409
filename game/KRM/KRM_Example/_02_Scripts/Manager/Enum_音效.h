#pragma once
// The example's sound ids: no named members, a sound id is a bare int (messages show its number).

namespace KRM::Example {

enum class Enum_音效 : int {};

}  // namespace KRM::Example
