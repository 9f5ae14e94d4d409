#pragma once
// Whether the Daru's baptism is the main attack. A value record.

struct Event_Player_Daru的洗礼_Change {
    bool _当前Val = false;

    static void Trigger(bool 当前Val);
};
