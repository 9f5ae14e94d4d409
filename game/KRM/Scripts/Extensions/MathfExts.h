#pragma once

namespace KRM {

class MathfExts {
public:
    MathfExts() = delete;
};

}  // namespace KRM
