#pragma once
// Keeps the spray's particles turned along the spray: while the particle system plays, new
// particles start at the object's z rotation.
#include "engine/core/Ref.h"
#include "engine/core/Script.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"

class PS_Daru的洗礼_方向控制 : public eng::Script {
public:
    eng::Ref<eng::ParticleSystem> _PS;

    void Bind(eng::Fields& f) override;

protected:
    void Update() override;
};
