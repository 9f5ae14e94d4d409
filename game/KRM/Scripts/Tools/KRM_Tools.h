#pragma once

namespace KRM {

class KRM_Tools {
public:
    KRM_Tools() = default;
};

}  // namespace KRM
