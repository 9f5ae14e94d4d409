/*
 * Keeps each object's local pose and derives its world matrix, rotation and scale on demand.
 * Setters write local values and call Touch, which marks the cached world values of the subtree
 * stale; readers go through Refresh, which recomputes them from the parent down. World-space
 * setters convert into the parent's space first, then use the local setters. Reparenting and
 * sibling moves also live here, because they transfer ownership of the object between the lists of
 * parents and scenes.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/core/Assert.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Scenes.h"

namespace eng {

ENG_REGISTER(Transform);

Transform::Transform() = default;
Transform::~Transform() = default;

void Transform::Touch() {
    ++version_;
    MarkStale();
    OnPoseChanged();
}

// Relies on the rule that a stale transform has no fresh descendants, which holds because Refresh
// freshens the parents first. That lets the walk stop at a stale node: after moving a parent ten
// times without a read between, only the first move visits the subtree. Code that changes the pose
// or the parent link must come through here, or descendants keep old world values.
void Transform::MarkStale() {
    if (!fresh_) return;
    fresh_ = false;
    if (object().childCount() == 0) return;
    static std::vector<SceneObject*> stack;  // scratch: nothing here calls out
    stack.clear();
    auto push = [&](const SceneObject& o) {
        for (auto& c : o.children())
            if (c->transform().fresh_) stack.push_back(c.get());
    };
    push(object());
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        Transform& t = o->transform();
        if (!t.fresh_) continue;
        t.fresh_ = false;
        push(*o);
    }
}

namespace {
// translate * rotate * scale, built directly: the rotation's columns scaled, the position last.
glm::mat4 LocalMatrix(const Vec3& p, const Quat& r, const Vec3& s) {
    glm::mat4 m = glm::mat4_cast(r);
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = glm::vec4(p, 1);
    return m;
}

[[maybe_unused]] bool SameBits(const glm::mat4& a, const glm::mat4& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
}  // namespace

// The same products as an uncached walk up the chain, so the results do not depend on the cache.
void Transform::Refresh() const {
    if (fresh_) return;
    const glm::mat4 m = LocalMatrix(localPosition_, localRotation_, localScale_);
    if (const Transform* p = parent()) {
        p->Refresh();
        world_ = p->world_ * m;
        worldRotation_ = p->worldRotation_ * localRotation_;
        worldScale_ = p->worldScale_ * localScale_;
    } else {
        world_ = m;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    fresh_ = true;
}

// Ignores the cache and serves as the reference for the assertion in localToWorldMatrix. That
// check compares bits, so the order of multiplication here and in Refresh has to stay identical;
// regrouping the products could change the rounding.
glm::mat4 Transform::ComputeWorldMatrix() const {
    const glm::mat4 m = LocalMatrix(localPosition_, localRotation_, localScale_);
    if (const Transform* p = parent()) return p->ComputeWorldMatrix() * m;
    return m;
}

void Transform::setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    Touch();
}
void Transform::setLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    Touch();
}
Vec3 Transform::localEulerAngles() const { return EulerFromQuat(localRotation_); }
void Transform::setLocalEulerAngles(const Vec3& d) { setLocalRotation(QuatFromEuler(d)); }
void Transform::setLocalScale(const Vec3& s) {
    localScale_ = s;
    Touch();
}

Transform* Transform::parent() const {
    SceneObject* p = object().parent();
    return p ? &p->transform() : nullptr;
}

glm::mat4 Transform::localToWorldMatrix() const {
    Refresh();
    ENG_ASSERT(SameBits(world_, ComputeWorldMatrix()), "a kept world matrix matches its transform chain");
    return world_;
}
glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

// Needs only the parent's matrix, so reading a position does not refresh this transform's own
// cache.
Vec3 Transform::position() const {
    Transform* p = parent();
    return p ? p->TransformPoint(localPosition_) : localPosition_;
}
void Transform::setPosition(const Vec3& w) {
    Transform* p = parent();
    setLocalPosition(p ? p->InverseTransformPoint(w) : w);
}
Quat Transform::rotation() const {
    Refresh();
    return worldRotation_;
}
void Transform::setRotation(const Quat& q) {
    Transform* p = parent();
    // World rotation is parent * local, so the parent's part is removed from the left: under a
    // parent turned 30 degrees about z, a target of 90 about z gives a local 60.
    setLocalRotation(p ? glm::inverse(p->rotation()) * q : q);
}
Vec3 Transform::eulerAngles() const { return EulerFromQuat(rotation()); }
void Transform::setEulerAngles(const Vec3& d) { setRotation(QuatFromEuler(d)); }
Vec3 Transform::lossyScale() const {
    Refresh();
    return worldScale_;
}
Vec3 Transform::right() const { return rotation() * Vec3(1, 0, 0); }
Vec3 Transform::up() const { return rotation() * Vec3(0, 1, 0); }

// The fourth component decides whether translation counts: 1 for points, 0 for vectors. With this
// transform at (10,0,0), unrotated and scaled by 2, (1,0,0) becomes (12,0,0) as a point, (2,0,0)
// as a vector and (1,0,0) as a direction, which is only rotated.
Vec3 Transform::TransformPoint(const Vec3& l) const { return Vec3(localToWorldMatrix() * Vec4(l, 1)); }
Vec3 Transform::InverseTransformPoint(const Vec3& w) const { return Vec3(worldToLocalMatrix() * Vec4(w, 1)); }
Vec3 Transform::TransformDirection(const Vec3& l) const { return rotation() * l; }
Vec3 Transform::InverseTransformDirection(const Vec3& w) const { return glm::inverse(rotation()) * w; }
Vec3 Transform::TransformVector(const Vec3& l) const { return Vec3(localToWorldMatrix() * Vec4(l, 0)); }
Vec3 Transform::InverseTransformVector(const Vec3& w) const { return Vec3(worldToLocalMatrix() * Vec4(w, 0)); }

void Transform::Translate(const Vec3& d, bool worldSpace) {
    // A local offset is turned by this object's rotation but not scaled, so the distance moved is
    // in world units.
    setPosition(position() + (worldSpace ? d : TransformDirection(d)));
}
void Transform::Rotate(const Vec3& e, bool worldSpace) {
    Quat q = QuatFromEuler(e);
    // Multiplying on the left turns about the world axes, on the right about the object's own
    // axes.
    if (worldSpace) setRotation(q * rotation());
    else setLocalRotation(localRotation_ * q);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    SceneObject& me = object();
    // IsChildOf counts the transform itself, so this also rejects parenting an object to itself.
    if (newParent && newParent->IsChildOf(*this)) {
        Log::Error("cannot parent " + me.name() + " under its own child " + newParent->name());
        return;
    }
    if (newParent == parent()) return;
    // The world pose has to be read before the links change; afterwards these calls would answer
    // for the new chain.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    // Take ownership out of the old place.
    std::unique_ptr<SceneObject> owned;
    if (SceneObject* op = me.parent_) owned = op->children_.take(me);
    else if (me.scene_) owned = me.scene_->roots_.take(me);
    if (!owned) {
        Log::Error("SetParent: " + me.name() + " is not in a scene");
        return;
    }
    if (newParent) {
        SceneObject& np = newParent->object();
        me.parent_ = &np;
        np.children_.push_back(std::move(owned));
        if (np.scene_ != me.scene_) {
            // Moving into another scene's tree: the subtree follows.
            std::vector<SceneObject*> stack{&me};
            while (!stack.empty()) {
                SceneObject* o = stack.back();
                stack.pop_back();
                // Every node stores its scene, so descendants are updated along with the moved
                // object.
                o->scene_ = np.scene_;
                for (auto& c : o->children_) stack.push_back(c.get());
            }
        }
    } else {
        me.parent_ = nullptr;
        me.scene_->roots_.push_back(std::move(owned));
    }
    // Solves for the local pose that reproduces the saved world pose; otherwise the local values
    // stay and the object may shift in the world. Fields are written directly so that Touch runs
    // once, below.
    if (worldPositionStays) {
        Transform* p = parent();
        localPosition_ = p ? p->InverseTransformPoint(wp) : wp;
        localRotation_ = p ? glm::normalize(glm::inverse(p->rotation()) * wr) : wr;
        Vec3 ps = p ? p->lossyScale() : Vec3(1);
        // World scale 6 under a parent scale of 3 gives local 2. An axis where the parent's scale
        // is 0 takes the world value, avoiding a division by zero.
        for (int i = 0; i < 3; ++i) localScale_[i] = ps[i] != 0 ? ws[i] / ps[i] : ws[i];
    }
    // Needed even when the local pose is unchanged, since the cached world values came from the
    // old parent.
    Touch();
    me.OnParentChanged();
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (Transform* p = t->parent()) t = p;
    return const_cast<Transform*>(t);
}

size_t Transform::childCount() const { return object().childCount(); }
Transform& Transform::GetChild(size_t i) const { return object().child(i).transform(); }
Transform* Transform::Find(std::string_view path) const {
    SceneObject* o = object().Find(path);
    return o ? &o->transform() : nullptr;
}

namespace {
SceneObject::List* SiblingList(SceneObject& o, Scene* scene) {
    if (o.parent()) return nullptr;
    return scene ? const_cast<SceneObject::List*>(&scene->roots()) : nullptr;
}
}  // namespace

// Answers 0 both for the first sibling and for an object found in no list.
int Transform::GetSiblingIndex() const {
    SceneObject& me = object();
    const SceneObject::List* list = me.parent() ? &me.parent()->children() : (me.scene() ? &me.scene()->roots() : nullptr);
    const int i = list ? list->indexOf(me) : -1;
    return i < 0 ? 0 : i;
}

void Transform::SetSiblingIndex(int index) {
    SceneObject& me = object();
    SceneObject::List* list = me.parent_ ? &me.parent_->children_ : SiblingList(me, me.scene_);
    if (!list || list->walking()) return;
    std::unique_ptr<SceneObject> owned = list->take(me);
    if (!owned) return;
    // The object is already out of the list, so size() is a valid position meaning last. With
    // three siblings two remain, and the 1 << 30 from SetAsLastSibling clamps to 2.
    list->insert(static_cast<size_t>(std::clamp(index, 0, static_cast<int>(list->size()))), std::move(owned));
    Touch();
}
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == &other) return true;
    return false;
}

void Transform::Bind(Fields& f) {
    // Transforms have no enabled flag.
    f("position", localPosition_)("rotation", localRotation_)("scale", localScale_);
    // Loading writes the fields without the setters, so their normalization, version bump and
    // stale marking are repeated here. OnPoseChanged is not called on this path.
    if (f.mode() == Fields::Mode::Read || f.mode() == Fields::Mode::Apply) {
        localRotation_ = glm::normalize(localRotation_);
        ++version_;
        MarkStale();
    }
}

}  // namespace eng
