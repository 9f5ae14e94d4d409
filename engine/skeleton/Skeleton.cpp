/*
 * Keeps one local pose per bone and slot, combines the bone poses into skeleton-space matrices and
 * turns the slots into a list of pictures to draw. Changes to bone poses reach boneWorld,
 * BonePosition and CollectPieces only after UpdateWorldTransform, while slot, skin and colour
 * changes count at once. Bones and slots are addressed by their index in the shared data, so the
 * arrays here must stay parallel to it.
 */
#include "engine/skeleton/Skeleton.h"

#include <cmath>

#include "engine/core/Log.h"

namespace eng {

namespace {

// Scales, then rotates, then moves; glm takes the values column by column. With 90 degrees and sx
// = 2, the point (1, 0) goes to (x, y + 2).
glm::mat3 Affine(float x, float y, float degrees, float sx, float sy) {
    float r = glm::radians(degrees), c = std::cos(r), s = std::sin(r);
    return glm::mat3(c * sx, s * sx, 0, -s * sy, c * sy, 0, x, y, 1);
}

}  // namespace

Skeleton::Skeleton(std::shared_ptr<SkeletonData> data) : data_(std::move(data)) {
    if (!data_) data_ = std::make_shared<SkeletonData>();
    if (!data_->built())
        for (auto& e : data_->Build()) Log::Error("skeleton data '" + data_->displayName() + "': " + e);
    bones_.resize(data_->bones.size());
    slots_.resize(data_->slots.size());
    world_.assign(data_->bones.size(), glm::mat3(1.f));
    SetToSetupPose();
    UpdateWorldTransform();
}

bool Skeleton::SetSkin(std::string_view name) {
    const SkeletonData::Skin* s = nullptr;
    if (!name.empty()) {
        s = data_->FindSkin(name);
        if (!s) {
            Log::Error("skeleton '" + data_->displayName() + "': no skin named '" + std::string(name) + "'");
            return false;
        }
    }
    skin_ = s;
    // Resets the local poses only; the matrices keep their old values until the next
    // UpdateWorldTransform.
    SetToSetupPose();
    return true;
}

const std::string& Skeleton::skinName() const {
    // Static, so that a reference can be returned when no skin is worn.
    static const std::string none;
    return skin_ ? skin_->name : none;
}

void Skeleton::SetToSetupPose() {
    SetBonesToSetupPose();
    SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
    for (size_t i = 0; i < bones_.size(); ++i) {
        const auto& b = data_->bones[i];
        bones_[i] = {b.x, b.y, b.rotation, b.scaleX, b.scaleY};
    }
}

void Skeleton::SetSlotsToSetupPose() {
    for (size_t i = 0; i < slots_.size(); ++i) {
        const auto& s = data_->slots[i];
        slots_[i] = {s.color, s.setupAttachment};
    }
}

void Skeleton::UpdateWorldTransform() {
    for (size_t i = 0; i < bones_.size(); ++i) {
        const BonePose& p = bones_[i];
        glm::mat3 local = Affine(p.x, p.y, p.rotation, p.scaleX, p.scaleY);
        int parent = data_->bones[i].parentIndex;
        // Reads the parent's matrix from this same pass, so parents must come before their
        // children in the data.
        world_[i] = parent >= 0 ? world_[parent] * local : local;
    }
}

Vec2 Skeleton::BonePosition(std::string_view bone) const {
    int i = data_->FindBone(bone);
    // An unknown bone gives the origin, which callers cannot tell from a bone that is really
    // there.
    if (i < 0) return Vec2(0);
    return Vec2(world_[i][2]);
}

const SkeletonData::Attachment* Skeleton::AttachmentOf(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(slots_.size())) return nullptr;
    int n = slots_[slot].attachment;
    if (n < 0) return nullptr;
    for (const SkeletonData::Skin* s : {skin_, data_->defaultSkin()}) {
        if (!s) continue;
        // The slot stores a name index; each skin's table maps it to that skin's own picture,
        // negative if it has none.
        int a = s->table[slot][n];
        if (a >= 0) return &s->attachments[a];
    }
    return nullptr;
}

bool Skeleton::SetAttachment(std::string_view slot, std::string_view attachment) {
    int s = data_->FindSlot(slot);
    if (s < 0) return false;
    if (attachment.empty()) {
        slots_[s].attachment = -1;
        return true;
    }
    // The name is looked up for the slot, not the worn skin, so success does not promise that
    // AttachmentOf finds a picture.
    int n = data_->FindAttachmentName(s, attachment);
    if (n < 0) return false;
    slots_[s].attachment = n;
    return true;
}

void Skeleton::CollectPieces(const glm::mat3& toWorld, std::vector<SkeletonPicture>& out) const {
    for (size_t i = 0; i < slots_.size(); ++i) {
        const SkeletonData::Attachment* a = AttachmentOf(static_cast<int>(i));
        if (!a) continue;
        int bone = data_->slots[i].boneIndex;
        if (bone < 0) continue;
        const Color& sc = slots_[i].color;
        Color c(color_.r * sc.r * a->color.r, color_.g * sc.g * a->color.g, color_.b * sc.b * a->color.b,
                color_.a * sc.a * a->color.a);
        if (c.a <= 0) continue;
        SkeletonPicture p;
        p.attachment = a;
        p.shape = a->shape;
        p.color = c;
        // Read from right to left: picture to bone, bone to skeleton, skeleton to world. The
        // attachment pointer set above refers into the skin, so a piece must not outlive the
        // skeleton data.
        p.transform = toWorld * world_[bone] * Affine(a->offset.x, a->offset.y, a->rotation, 1, 1);
        p.slot = static_cast<int>(i);
        out.push_back(p);
    }
}

}  // namespace eng
