/*
 * Keeps a Skeleton and an AnimationState in step with a component's authored fields. Initialize
 * builds the pair, Advance moves the state on and poses the skeleton, and CollectPieces hands out
 * the pictures in world space. Skeleton events come back through RouteEvent into script methods,
 * and such a method may replace the pair while a call is still running. Methods that run the state
 * therefore hold their own shared pointers and look at the members again afterwards.
 */
#include "engine/skeleton/SkeletonAnimation.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Script.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/skeleton/SkeletonSystem.h"

namespace eng {

SkeletonAnimation::SkeletonAnimation() = default;

SkeletonAnimation::~SkeletonAnimation() { SkeletonSystem::Get().Remove(*this); }

void SkeletonAnimation::Bind(Fields& f) {
    Component::Bind(f);
    f("data", data_)("skin", skin_)("animation", animation_)("loop", loop_);
    f("timeScale", timeScale_)("realTime", realTime_)("color", color_);
    f("sortingLayerName", sortingLayerName_)("sortingOrder", sortingOrder_);
    f("eventMethods", eventMethods_);
}

void SkeletonAnimation::EventMethod::Bind(Fields& f) { f("event", event)("method", method); }

void SkeletonAnimation::RouteEvent(const SkeletonData::Event& ev) {
    if (eventMethods_.empty()) return;
    const std::vector<EventMethod> table = eventMethods_;  // a method may edit it
    for (const EventMethod& m : table) {
        if (m.event != ev.name) continue;
        bool called = false;
        for (Script* s : GetComponents<Script>())
            World::Guard(s, "skeleton event", [&] {
                try {
                    // The call stands first so that a hit on one script does not short-circuit the
                    // calls on the scripts after it.
                    called = s->CallMethod(m.method) || called;
                } catch (...) {
                    called = true;  // it had the method
                    throw;
                }
            });
        if (called) continue;
        std::string msg = "SkeletonAnimation on " + object().Path() + ": event \"" + ev.name + "\" calls \"" +
                          m.method + "\", which no script of the object has";
        // An event in a looping animation would otherwise log the same message on each pass.
        if (std::find(reported_.begin(), reported_.end(), msg) == reported_.end()) {
            reported_.push_back(msg);
            Log::Error(msg);
        }
    }
}

void SkeletonAnimation::setSkeletonData(std::shared_ptr<SkeletonData> data) {
    data_ = std::move(data);
    // Before realization the data is only stored, and OnRealize builds from it later.
    if (realizedHere_) Initialize();
}

void SkeletonAnimation::Initialize() {
    skeleton_.reset();
    state_.reset();
    if (!data_) return;
    auto skeleton = std::make_shared<Skeleton>(data_);
    auto state = std::make_shared<AnimationState>(data_);
    state->setOwnerName(object().Path());
    // The table is read when an event fires, so edits to it apply at once.
    state->onEvent.Add([this](TrackEntry&, const SkeletonData::Event& ev) { RouteEvent(ev); });
    skeleton->setColor(color_);
    if (!skin_.empty()) skeleton->SetSkin(skin_);
    // The members are set before SetAnimation, so a callback run from it already finds the new
    // pair.
    skeleton_ = skeleton;
    state_ = state;
    if (!animation_.empty()) state->SetAnimation(0, animation_, loop_);
    // A callback may have replaced the state meanwhile; pose whatever is current.
    if (state_ && skeleton_) state_->Apply(*skeleton_);
}

void SkeletonAnimation::Advance(float scaledDt, float realDt) {
    // This copy keeps the state alive through Update even if an event handler calls Initialize,
    // which resets state_.
    std::shared_ptr<AnimationState> state = state_;
    if (!state) return;
    // With scaledDt 0.02, timeScale 0.5 and realTime off, the state advances by 0.01.
    float dt = (realTime_ ? realDt : scaledDt) * timeScale_;
    state->Update(dt);
    std::shared_ptr<Skeleton> skeleton = skeleton_;
    if (state_ && skeleton) state_->Apply(*skeleton);
}

void SkeletonAnimation::CollectPieces(std::vector<SkeletonPicture>& out) const {
    if (!skeleton_) return;
    glm::mat4 m = transform().localToWorldMatrix();
    // glm matrices are indexed by column, so this keeps x and y of the two axes and of the
    // translation and drops z. An unrotated, unscaled object at (5, 2) gets (5, 2, 1) as its last
    // column.
    glm::mat3 toWorld(m[0][0], m[0][1], 0, m[1][0], m[1][1], 0, m[3][0], m[3][1], 1);
    skeleton_->CollectPieces(toWorld, out);
}

void SkeletonAnimation::OnRealize() {
    realizedHere_ = true;
    Initialize();
    // OnLiveChanged adds nothing until realizedHere_ is set, so a component that is already
    // enabled has to join here.
    if (isActiveAndEnabled()) SkeletonSystem::Get().Add(*this);
}

void SkeletonAnimation::OnUnrealize() {
    realizedHere_ = false;
    SkeletonSystem::Get().Remove(*this);
}

void SkeletonAnimation::OnLiveChanged(bool live) {
    if (live && realizedHere_) SkeletonSystem::Get().Add(*this);
    else SkeletonSystem::Get().Remove(*this);
}

}  // namespace eng

ENG_REGISTER(eng::SkeletonAnimation);
