#pragma once
// The resident microphone: a trigger zone that moves with the Daru and draws in the items
// (layer 12) it touches, with music notes that circle and float around it.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Script.h"
#include "engine/core/Transform.h"
#include "engine/physics/RigidBody2D.h"

class PlayerController;

class C_驻唱麦克风 : public eng::Script {
public:
    static constexpr int kItemLayer = 12;

    struct NodeMotionData {
        float 角度 = 0;
        float 角速度 = 0;
        float 当前半径 = 0;
        float 半径变化速度 = 0;
        float 半径变化幅度 = 0;
        float y速度 = 0;
        float y相位 = 0;
    };

    eng::Ref<eng::RigidBody2D> _Rb2D;
    eng::Ref<PlayerController> _PC;
    std::vector<eng::Ref<eng::Transform>> _List_音符节点Tsf;
    eng::Vec2 _漂浮区间{1.2f, 1.6f};
    float _圆形半径 = 1.5f;
    // Motion state per note node, keyed by the node's transform's instance id.
    std::unordered_map<uint64_t, NodeMotionData> _运动数据;

    void F_SetPC(PlayerController* pc);
    NodeMotionData F_新运动数据() const;

    void Bind(eng::Fields& f) override;

protected:
    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(eng::Collider2D& other) override;
};
