#pragma once
// Explosion effect: plays the skeleton's "default" once where a grenade or a bomb obstacle
// explodes, then removes itself (0.2 s after the animation completes, 3 s at the latest).
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Script.h"
#include "engine/core/Transform.h"
#include "engine/skeleton/SkeletonAnimation.h"

class C_Skel爆炸特效 : public eng::Script {
public:
    static constexpr float kAfterComplete = 0.2f;
    static constexpr float kLongest = 3;

    eng::Ref<eng::Transform> _Tsf_Model;
    eng::Ref<eng::SkeletonAnimation> _SkelAni;

    // Places the picture at (模型位置.x, 模型位置.y, 0) and plays "default" from its start.
    void F_Init爆炸特效(const eng::Vec2& 模型位置);

    void Bind(eng::Fields& f) override;

protected:
    void Start() override;
};
