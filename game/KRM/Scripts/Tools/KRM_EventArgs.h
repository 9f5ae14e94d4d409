#pragma once

namespace KRM {

// Base for event records that want one; the event bus takes records of any type.
class KRM_EventArgs {
public:
    virtual ~KRM_EventArgs() = default;

protected:
    KRM_EventArgs() = default;
};

}  // namespace KRM
