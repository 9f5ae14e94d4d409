#pragma once

namespace KRM {

// Marker of the data record that the states of one family share.
class IStateData {
public:
    virtual ~IStateData() = default;
};

}  // namespace KRM
