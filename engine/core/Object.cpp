#include "engine/core/Object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "engine/core/Ref.h"

namespace eng {
namespace {
uint64_t g_nextId = 1;
}

Object::Object() : handle_(std::make_shared<ObjectHandle>()), id_(g_nextId++) { handle_->ptr = this; }

Object::~Object() { handle_->ptr = nullptr; }

std::string DemangledName(const std::type_info& type) {
    int status = 0;
    char* d = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = (status == 0 && d) ? d : type.name();
    std::free(d);
    return out;
}

}  // namespace eng
