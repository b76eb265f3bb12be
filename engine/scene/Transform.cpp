/*
 * Holds each object's local pose and derives its world pose from the chain of parents. World
 * values are cached: Invalidate marks a subtree dirty, and Refresh recomputes on the next read,
 * parents first. The world setters convert into the parent's space and store local values.
 * SetParent also updates both child lists and reports a change of active state to the World.
 */
#include "engine/scene/Transform.h"

#include <algorithm>

#include "engine/assets/FieldVisitor.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace nb {

Transform::~Transform() = default;

// Sums the stamps up to the root, so a change above shows here too: with 3 here and 4 on the
// parent the result is 7, and 8 once the parent's reaches 5.
uint64_t Transform::changeStamp() const {
    uint64_t s = 0;
    for (const Transform* t = this; t; t = t->parent_) s += t->changeStamp_;
    return s;
}

void Transform::Invalidate() {
    // Stopping here relies on a dirty transform having no clean descendants. Refresh keeps to that
    // by cleaning the parent before the child.
    if (dirty_) return;
    dirty_ = true;
    for (Transform* c : children_) c->Invalidate();
}

// The cached values are computed exactly as the uncached composition would be, so a cached
// pose is bit for bit the one a fresh walk up the parents gives.
void Transform::Refresh() const {
    if (!dirty_) return;
    if (parent_) {
        parent_->Refresh();
        worldPosition_ = parent_->TransformPoint(localPosition_);
        worldRotation_ = (parent_->worldRotation_ * localRotation_).normalized();
        worldScale_ = Vector3::Scale(parent_->worldScale_, localScale_);
    } else {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    dirty_ = false;
}

Vector3 Transform::position() const {
    Refresh();
    return worldPosition_;
}

// With an unrotated root parent at x = 10 and scale 2, a world x of 14 is stored as local (14 -
// 10) / 2 = 2.
void Transform::SetPosition(Vector3 p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const {
    Refresh();
    return worldRotation_;
}

void Transform::SetRotation(Quaternion q) {
    SetLocalRotation(parent_ ? parent_->rotation().inverse() * q : q);
}

Vector3 Transform::lossyScale() const {
    Refresh();
    return worldScale_;
}

Vector3 Transform::TransformPoint(Vector3 p) const {
    Vector3 local = localRotation_ * Vector3::Scale(localScale_, p) + localPosition_;
    return parent_ ? parent_->TransformPoint(local) : local;
}

// Undoes TransformPoint in reverse: outermost ancestor first, then at each level the offset, the
// rotation and the scale. An axis with scale 0 cannot be undone and yields 0.
Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    Vector3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
    Vector3 v = localRotation_.inverse() * (inParent - localPosition_);
    auto div = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    return {div(v.x, localScale_.x), div(v.y, localScale_.y), div(v.z, localScale_.z)};
}

void Transform::LookAt(Vector3 worldTarget, Vector3 up) {
    Vector3 d = worldTarget - position();
    // A target closer than about 1e-6 gives no usable direction, so the rotation is left as it is.
    if (d.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(d, up));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && (parent == this || parent->IsChildOf(this))) return;  // no cycles
    bool wasActive = gameObject()->activeInHierarchy();
    // The world pose is only read when it is to be kept.
    Vector3 wp, ws;
    Quaternion wr;
    // These reads must come before parent_ changes, since they go through the old parent. Without
    // them the local values stay and the object takes up a new world pose under the new parent.
    if (worldPositionStays) {
        wp = position();
        wr = rotation();
        ws = lossyScale();
    }
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    // Needed between the new parent_ and the second activeInHierarchy call, which would otherwise
    // return the answer cached for wasActive.
    GameObject::HierarchyChanged();
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
        // World scale 6 under a parent scale of 2 becomes local 3; under a parent scale of 0 the 6
        // is kept as it is.
        auto div = [](float a, float b) { return b == 0.0f ? a : a / b; };
        localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    }
    // localScale_ is written directly above and parent_ may be all that changed, so the change is
    // marked here, after both.
    MarkChanged();
    bool isActive = gameObject()->activeInHierarchy();
    if (wasActive != isActive) World::Get().OnActiveChanged(gameObject(), isActive);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

// Matches one path segment per level and backtracks: if two children are named "A" and only the
// second has a "B", "A/B" still finds it. An empty path returns this transform.
Transform* Transform::Find(const std::string& path) const {
    if (path.empty()) return const_cast<Transform*>(this);
    auto slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (Transform* c : children_) {
        if (c->gameObject()->name != head) continue;
        if (slash == std::string::npos) return c;
        if (Transform* r = c->Find(path.substr(slash + 1))) return r;
    }
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // The index counts positions with this transform already taken out: moving A to 1 in A, B, C
    // gives B, A, C. Clamping lets SetAsLastSibling pass a huge index to mean the end.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
    MarkChanged();
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(1 << 30);
}
void Transform::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

// The path begins with the root's own name, whereas Find begins with a child's name, so the result
// cannot be passed unchanged to the root's Find.
std::string Transform::GetPath() const {
    std::string p = gameObject()->name;
    for (const Transform* t = parent_; t; t = t->parent_) p = t->gameObject()->name + "/" + p;
    return p;
}

void Transform::Fields(FieldVisitor& v) {
    Vector3 euler = localEulerAngles();
    v("position", localPosition_);
    v("rotation", euler);
    v("scale", localScale_);
    // The visitor works on a local copy of the angles, so a read has to be converted back. When
    // writing, localRotation_ is left untouched and avoids a round trip through Euler angles.
    if (v.reading()) {
        localRotation_ = Quaternion::Euler(euler);
        MarkChanged();
    }
}

}  // namespace nb
