#pragma once
// The example's map-switch notice. A shared record without fields, published without an object.

namespace KRM::Example {

struct Event_切换地图_开始 {
    using KRM_SharedEvent = void;

    static void Trigger();
};

}  // namespace KRM::Example
