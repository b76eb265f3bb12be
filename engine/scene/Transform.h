// Position, rotation and scale of a game object, and the object hierarchy.
// Local values are stored; world values are composed through the parents.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace nb {

class Transform : public Component {
    NB_COMPONENT(Transform)
public:
    ~Transform() override;

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) {
        localPosition_ = p;
        MarkChanged();
    }
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q) {
        localRotation_ = q.normalized();
        MarkChanged();
    }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) {
        localScale_ = s;
        MarkChanged();
    }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

    Vector3 position() const;
    void SetPosition(Vector3 p);
    Quaternion rotation() const;
    void SetRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    Vector3 TransformPoint(Vector3 p) const;
    Vector3 InverseTransformPoint(Vector3 p) const;
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return rotation().inverse() * d; }

    void Translate(Vector3 worldDelta) { SetPosition(position() + worldDelta); }
    // Rotates by Euler degrees about the object's own axes.
    void Rotate(Vector3 euler) { SetLocalRotation(localRotation_ * Quaternion::Euler(euler)); }
    void LookAt(Vector3 worldTarget, Vector3 up = Vector3::up());

    Transform* parent() const { return parent_; }
    // With worldPositionStays the object keeps its world pose under the new parent.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_.at(i); }
    const std::vector<Transform*>& children() const { return children_; }
    // Finds a descendant by a slash-separated path of names ("Canvas/buttonPlay").
    Transform* Find(const std::string& path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    bool IsChildOf(const Transform* other) const;
    // Path from the root, names joined by '/'.
    std::string GetPath() const;

    // Bumped on every change of this transform or an ancestor's; lets followers
    // (navigation agents, physics bodies) notice that something else moved it.
    uint64_t changeStamp() const;

    void Fields(FieldVisitor& v) override;

private:
    friend class World;
    void MarkChanged() {
        ++changeStamp_;
        Invalidate();
    }
    // World pose cache. A clean transform always has a clean parent, so dirtying one
    // dirties its whole subtree and can stop at a child that is dirty already.
    void Invalidate();
    void Refresh() const;
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    uint64_t changeStamp_ = 0;
    mutable bool dirty_ = true;
    mutable Vector3 worldPosition_{};
    mutable Quaternion worldRotation_{};
    mutable Vector3 worldScale_{1, 1, 1};
};

}  // namespace nb
