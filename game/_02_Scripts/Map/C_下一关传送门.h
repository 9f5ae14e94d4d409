#pragma once
// Next-level portal (tagged "下一关传送门"): an invisible trigger that sends the player to level
// `_下一关ID` (1 to 3) through the game-flow manager. It fires once; the cheat panel fires it
// directly through F_触发传送.
#include "engine/core/Script.h"

class C_下一关传送门 : public eng::Script {
public:
    bool _已触发 = false;
    int _下一关ID = -1;

    // Starts the change to `_下一关ID`; nothing once it has fired.
    void F_触发传送();

    void Bind(eng::Fields& f) override;

protected:
    void Start() override;
    void OnTriggerEnter2D(eng::Collider2D& other) override;
};
