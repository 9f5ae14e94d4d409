#pragma once
// Map-switch notice. A shared record without fields; it is published without an object.

struct Event_切换地图_开始 {
    using KRM_SharedEvent = void;

    static void Trigger();
};
