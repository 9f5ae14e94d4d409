#pragma once
// Moves the Daru's body: a per-frame step toward the velocity the movement input asks for
// (the gap halves every 0.05 s whatever the frame rate), a persistent velocity added every
// physics step (the spray's recoil), and turning by mirroring the model anchor.
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Script.h"
#include "engine/core/Transform.h"
#include "engine/physics/RigidBody2D.h"

class Player_StateData;

class PlayerMovement : public eng::Script {
public:
    eng::Ref<eng::Transform> _Tsf_Model锚点;
    eng::Ref<eng::RigidBody2D> _Rb2D;  // the own object's body unless set on the template
    std::shared_ptr<Player_StateData> _Data;
    bool _能否操作 = true;
    eng::Vec2 _persistentVelocity{0, 0};

    // Below 1e-5 in length a vector counts as zero; normalising it gives zero.
    static bool IsZero(const eng::Vec2& v);
    static eng::Vec2 Normalized(const eng::Vec2& v);

    void F_设置PlayerStateData(std::shared_ptr<Player_StateData> data) { _Data = std::move(data); }
    // One step toward the input direction (vertical input x 0.66, normalised) at `speed`;
    // true when there is any input.
    bool F_PlayerMove(float speed, bool can转向);
    void F_启动持续速度(const eng::Vec2& direction, float strength);
    void F_禁用持续速度() { _persistentVelocity = {0, 0}; }
    void F_Set持续速度(const eng::Vec2& v) { _persistentVelocity = v; }
    void F_Add瞬时速度(const eng::Vec2& direction, float strength);
    void F_Set刚体速度(const eng::Vec2& v);
    // Faces right for x > 0, left for x < 0; 0 keeps the facing.
    void F_玩家转向(float x);
    // Faces right for x > 0, else left.
    void F_玩家转向_强制(float x);
    void F_玩家转向_自动();
    void F_玩家转向_强制_自动();

    void Bind(eng::Fields& f) override;

protected:
    void Awake() override;
    void FixedUpdate() override;

private:
    void Face(bool right);
};
