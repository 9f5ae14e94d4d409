#pragma once
// Component that shows skeleton data on its object: a Skeleton posed every frame (loop
// phase 7) by an AnimationState, drawn by the renderer through CollectPieces.
//
// Fields: "data" (skeleton data asset), "skin", "animation" and "loop" (played on track 0
// when the component comes to life), "timeScale" (multiplies the frame time), "realTime"
// (advance with real instead of scaled time), "color" (the skeleton's starting colour),
// "sortingLayerName" and "sortingOrder" (for the renderer, as for sprites), "eventMethods"
// (skeleton events that call invokable methods of the object's scripts by name).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SafeList.h"
#include "engine/core/Math.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonPicture.h"

namespace eng {

class SkeletonAnimation : public Component {
public:
    // A skeleton event and the invokable method it calls on every script of the object.
    struct EventMethod {
        std::string event;
        std::string method;
        void Bind(Fields& f);
    };

    SkeletonAnimation();
    ~SkeletonAnimation() override;

    void Bind(Fields& f) override;

    // Present once the component is live and has data (nullptr otherwise).
    AnimationState* animationState() const { return state_.get(); }
    Skeleton* skeleton() const { return skeleton_.get(); }

    const std::shared_ptr<SkeletonData>& skeletonData() const { return data_; }
    // Replaces the data; a live component builds a new skeleton and state at once.
    void setSkeletonData(std::shared_ptr<SkeletonData> data);
    // Builds the skeleton and state from the fields (dropping any current ones).
    void Initialize();

    const std::string& initialSkin() const { return skin_; }
    void setInitialSkin(std::string skin) { skin_ = std::move(skin); }
    const std::string& initialAnimation() const { return animation_; }
    void setInitialAnimation(std::string animation) { animation_ = std::move(animation); }
    bool initialLoop() const { return loop_; }
    void setInitialLoop(bool loop) { loop_ = loop; }

    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale; }
    bool realTime() const { return realTime_; }
    void setRealTime(bool realTime) { realTime_ = realTime; }
    const std::string& sortingLayerName() const { return sortingLayerName_; }
    void setSortingLayerName(std::string name) { sortingLayerName_ = std::move(name); }
    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }

    const std::vector<EventMethod>& eventMethods() const { return eventMethods_; }
    void setEventMethods(std::vector<EventMethod> table) { eventMethods_ = std::move(table); }

    // One frame: advance the state by the scaled or real delta (times timeScale), pose.
    void Advance(float scaledDt, float realDt);

    // Appends the visible pictures in world space (the object's transform applied).
    void CollectPieces(std::vector<SkeletonPicture>& out) const;

protected:
    void OnRealize() override;
    void OnUnrealize() override;
    void OnLiveChanged(bool live) override;

private:
    friend class SkeletonSystem;
    void RouteEvent(const SkeletonData::Event& ev);

    std::shared_ptr<SkeletonData> data_;
    std::string skin_;
    std::string animation_;
    bool loop_ = true;
    float timeScale_ = 1;
    bool realTime_ = false;
    Color color_;
    std::string sortingLayerName_ = "Default";
    int sortingOrder_ = 0;
    std::vector<EventMethod> eventMethods_;
    std::vector<std::string> reported_;  // missing receivers already logged

    bool realizedHere_ = false;
    std::shared_ptr<Skeleton> skeleton_;
    std::shared_ptr<AnimationState> state_;
    ListSlot liveSlot_;  // place in SkeletonSystem's update list while live
};

}  // namespace eng
