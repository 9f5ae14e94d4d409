#pragma once
// A data asset read from the input; `type` forces the asset type (nullptr: the input's own).
#include "FuzzSupport.h"
#include "engine/core/Fields.h"
#include "engine/core/Resources.h"

namespace fuzz {
inline int LoadAsset(const uint8_t* data, size_t size, const char* type) {
    InitWorld();
    auto j = ParseJson(data, size);
    if (!j) return 0;
    if (type && j->is_object()) (*j)["type"] = type;
    std::vector<std::string> errors;
    auto asset = eng::Resources::AssetFromJson(*j, "fuzz.json", errors);
    if (asset) {
        // Writing it back goes through every field's writer too.
        eng::Json out = eng::Json::object();
        eng::FieldContext ctx;
        eng::Fields f = eng::Fields::Writer(out, ctx);
        asset->Bind(f);
        (void)out.dump(-1, ' ', false, eng::Json::error_handler_t::replace);
    }
    return 0;
}
}  // namespace fuzz
