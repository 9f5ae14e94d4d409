#pragma once
// Local pose (position, rotation, scale) relative to the parent, world conversions,
// parent and sibling order. Every scene object has exactly one.
#include <cstdint>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

class Transform : public Component {
public:
    Transform();
    ~Transform() override;

    // Local pose.
    const Vec3& localPosition() const { return localPosition_; }
    void setLocalPosition(const Vec3& p);
    const Quat& localRotation() const { return localRotation_; }
    void setLocalRotation(const Quat& q);
    Vec3 localEulerAngles() const;
    void setLocalEulerAngles(const Vec3& degrees);
    const Vec3& localScale() const { return localScale_; }
    void setLocalScale(const Vec3& s);

    // World pose.
    Vec3 position() const;
    void setPosition(const Vec3& p);
    Quat rotation() const;
    void setRotation(const Quat& q);
    Vec3 eulerAngles() const;
    void setEulerAngles(const Vec3& degrees);
    Vec3 lossyScale() const;

    Vec3 right() const;  // world x axis
    Vec3 up() const;     // world y axis

    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const;  // rotation only
    Vec3 InverseTransformDirection(const Vec3& world) const;
    Vec3 TransformVector(const Vec3& local) const;  // rotation and scale
    Vec3 InverseTransformVector(const Vec3& world) const;
    void Translate(const Vec3& delta, bool worldSpace = false);
    void Rotate(const Vec3& eulerDegrees, bool worldSpace = false);

    // Hierarchy.
    Transform* parent() const;
    // worldPositionStays: keep the world pose (else keep the local pose). nullptr detaches
    // to the scene root.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    size_t childCount() const;
    Transform& GetChild(size_t index) const;
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling();
    void SetAsLastSibling();
    bool IsChildOf(const Transform& other) const;  // true for itself too

    // Grows on every change of this transform's local pose or parent.
    uint32_t version() const { return version_; }

    void Bind(Fields& f) override;

protected:
    virtual void OnPoseChanged() {}

private:
    void Touch();
    // The world matrix, rotation and scale are kept until this transform's local pose or parent,
    // or an ancestor's, changes: a change marks the transform and its whole subtree stale (a
    // subtree already stale is not walked again, since whatever is stale has only stale
    // descendants: a world pose is only ever computed after its parent's).
    void MarkStale();
    void Refresh() const;
    // The uncached chain, for the sanitizer build's check that the cache never goes stale unseen.
    glm::mat4 ComputeWorldMatrix() const;

    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    uint32_t version_ = 0;
    mutable bool fresh_ = false;  // world_, worldRotation_ and worldScale_ are up to date
    mutable glm::mat4 world_{1.0f};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable Vec3 worldScale_{1, 1, 1};
};

}  // namespace eng
