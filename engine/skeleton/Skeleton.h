#pragma once
// A posed instance of skeleton data: bone and slot poses, the skin worn, and a colour that
// tints (and fades) every picture.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/mat3x3.hpp>

#include "engine/core/Math.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonPicture.h"

namespace eng {

class Skeleton {
public:
    struct BonePose {
        float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    };
    struct SlotPose {
        Color color;
        int attachment = -1;  // index in the slot's attachment names, -1 for none
    };

    // Builds the data when it has not been built yet. Starts in the setup pose.
    explicit Skeleton(std::shared_ptr<SkeletonData> data);

    const SkeletonData& data() const { return *data_; }
    const std::shared_ptr<SkeletonData>& dataPtr() const { return data_; }

    // Wears the named skin and returns to the setup pose. An unknown name logs an error
    // and changes nothing. "" wears only the default skin.
    bool SetSkin(std::string_view name);
    const SkeletonData::Skin* skin() const { return skin_; }
    const std::string& skinName() const;

    void SetToSetupPose();
    void SetBonesToSetupPose();
    void SetSlotsToSetupPose();
    // World matrices of the bones from their local poses (skeleton space).
    void UpdateWorldTransform();

    const Color& color() const { return color_; }
    void setColor(const Color& c) { color_ = c; }
    float alpha() const { return color_.a; }
    void setAlpha(float a) { color_.a = a; }

    std::vector<BonePose>& bones() { return bones_; }
    const std::vector<BonePose>& bones() const { return bones_; }
    std::vector<SlotPose>& slots() { return slots_; }
    const std::vector<SlotPose>& slots() const { return slots_; }
    // Bone space to skeleton space, as of the last UpdateWorldTransform.
    const glm::mat3& boneWorld(int bone) const { return world_.at(bone); }
    Vec2 BonePosition(std::string_view bone) const;

    // The picture a slot shows with the current skin (falling back to the default skin).
    const SkeletonData::Attachment* AttachmentOf(int slot) const;
    // Shows the named attachment in a slot ("" hides it); false for unknown names.
    bool SetAttachment(std::string_view slot, std::string_view attachment);

    // Appends the visible pictures in draw order; `toWorld` maps skeleton space to world
    // space. Pieces whose alpha is 0 or less are left out.
    void CollectPieces(const glm::mat3& toWorld, std::vector<SkeletonPicture>& out) const;

private:
    std::shared_ptr<SkeletonData> data_;
    const SkeletonData::Skin* skin_ = nullptr;
    Color color_;
    std::vector<BonePose> bones_;
    std::vector<SlotPose> slots_;
    std::vector<glm::mat3> world_;
};

}  // namespace eng
