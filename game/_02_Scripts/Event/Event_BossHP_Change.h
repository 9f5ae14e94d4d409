#pragma once
// The boss's life: current value, change, maximum. A value record: each listener gets a copy.

struct Event_BossHP_Change {
    float _当前Val = 0;
    float _变动Val = 0;
    float _最大Val = 0;

    static void Trigger(float 当前Val, float 变动Val, float 最大Val);
};
