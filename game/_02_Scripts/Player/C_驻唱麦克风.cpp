/*
 * Animates note nodes around a centre and, separately, hands touched items to the player. Start
 * gives each node random motion data keyed by instance id; Update advances that data, moves the
 * node along its orbit and floats the node's first child. The trigger handler passes _PC, which
 * F_SetPC can set, to the item as the one to follow.
 */
#include "_02_Scripts/Player/C_驻唱麦克风.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "KRM/Scripts/Extensions/CollisionExts.h"
#include "_02_Scripts/Map/C_道具.h"
#include "_02_Scripts/Player/PlayerController.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"

ENG_REGISTER(C_驻唱麦克风);

namespace {
constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
constexpr float kMinRadius = 0.2f;
}  // namespace

void C_驻唱麦克风::Bind(eng::Fields& f) {
    Script::Bind(f);
    f("_Rb2D", _Rb2D)("_PC", _PC)("_List_音符节点Tsf", _List_音符节点Tsf)("_漂浮区间", _漂浮区间);
    f("_圆形半径", _圆形半径);
}

void C_驻唱麦克风::F_SetPC(PlayerController* pc) { _PC = eng::Ref<PlayerController>(pc); }

C_驻唱麦克风::NodeMotionData C_驻唱麦克风::F_新运动数据() const {
    NodeMotionData m;
    m.角度 = eng::Random::Range(0.0f, kTwoPi);
    m.角速度 = eng::Random::Range(0.8f, 2.5f);
    m.当前半径 = eng::Random::Range(0.4f, _圆形半径);
    m.半径变化速度 = eng::Random::Range(0.3f, 1.2f);
    m.半径变化幅度 = eng::Random::Range(0.2f, 0.6f);
    m.y速度 = eng::Random::Range(1.0f, 2.5f);
    m.y相位 = eng::Random::Range(0.0f, kTwoPi);
    return m;
}

void C_驻唱麦克风::Start() {
    for (const eng::Ref<eng::Transform>& node : _List_音符节点Tsf)
        if (node) _运动数据[node->instanceId()] = F_新运动数据();
}

void C_驻唱麦克风::Update() {
    const float dt = eng::Time::deltaTime();
    const float t = static_cast<float>(eng::Time::time());
    for (const eng::Ref<eng::Transform>& ref : _List_音符节点Tsf) {
        eng::Transform* node = ref.get();
        if (!node) continue;
        auto it = _运动数据.find(node->instanceId());
        // A node added to the list after Start gets its motion data on its first frame here.
        if (it == _运动数据.end()) it = _运动数据.emplace(node->instanceId(), F_新运动数据()).first;
        NodeMotionData& m = it->second;
        m.角度 += dt * m.角速度;
        // One subtraction is enough for frames under about 2.5 s, as the fastest node turns 2.5
        // radians per second.
        if (m.角度 > kTwoPi) m.角度 -= kTwoPi;
        // The wave is added to the current radius, not to a fixed one, so the orbit drifts between
        // the two limits. std::clamp requires _圆形半径 to be at least kMinRadius.
        const float target =
            std::clamp(m.当前半径 + m.半径变化幅度 * std::sin(t * m.半径变化速度 + m.角度), kMinRadius, _圆形半径);
        m.当前半径 += (target - m.当前半径) * std::clamp(2 * dt, 0.0f, 1.0f);
        node->setLocalPosition({std::cos(m.角度) * m.当前半径, std::sin(m.角度) * m.当前半径, 0});
        if (node->childCount() > 0) {
            eng::Transform& note = node->GetChild(0);
            // Maps the sine from -1..1 to 0..1; with the default range 1.2 to 1.6, a sine of 0
            // gives height 1.4.
            const float wave = std::clamp((std::sin(t * m.y速度 + m.y相位) + 1) * 0.5f, 0.0f, 1.0f);
            const float h = _漂浮区间.x + (_漂浮区间.y - _漂浮区间.x) * wave;
            note.setLocalPosition({0, h, note.localPosition().z});
        }
    }
}

void C_驻唱麦克风::OnTriggerEnter2D(eng::Collider2D& other) {
    if (other.object().layer() != kItemLayer) return;
    eng::Log::Error(other.name());
    C_道具* item = nullptr;
    if (!KRM::CollisionExts::TryGetComponentInParent(other, item)) return;
    // Taken already (its own touch in the same step) or going: nothing to pull.
    if (item->_已经销毁 || item->doomed()) return;
    item->F_目标获得道具触发跟随(_PC.get());
}
