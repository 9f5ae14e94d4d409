#pragma once
// The side of anything that can be hit. Camps: 1 the player; 2 the boss, its banknotes and
// the minions; 3 destructible obstacles, chests and bomb obstacles. Implemented by components.
#include "_02_Scripts/Player/AttackInfo.h"
#include "engine/core/SceneObject.h"

class IBeAttack {
public:
    virtual ~IBeAttack() = default;

    // The object that carries the implementing component.
    virtual eng::SceneObject& _GO() const = 0;
    virtual int _阵营() const = 0;
    // Implementers refuse to change their camp (they log and keep it).
    virtual void _阵营(int value) = 0;
    // Applies one hit; true when it is accepted.
    virtual bool BeAttack(const AttackInfo& attackInfo) = 0;
};
