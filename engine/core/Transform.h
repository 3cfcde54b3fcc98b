/*
 * Local values are the stored truth here, and the world matrix and rotation are a cache derived
 * from them. World getters may refresh that cache even though they are const, so concurrent reads
 * of a dirty transform are writes too. Parent and child links are plain pointers that own nothing,
 * and setParent is the call that changes them.
 */
#pragma once
// Placement of an object: local position, rotation and scale under a parent.

#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class Space { World, Self };

class Transform final : public Component {
 public:
  Transform();
  ~Transform() override;

  // Local placement, relative to the parent.
  const Vector3& localPosition() const { return localPosition_; }
  void setLocalPosition(const Vector3& p);
  const Quaternion& localRotation() const { return localRotation_; }
  // Stores the normalized quaternion, so the value read back can differ from the one passed in.
  void setLocalRotation(const Quaternion& q);
  const Vector3& localScale() const { return localScale_; }
  void setLocalScale(const Vector3& s);
  // Worked out from the quaternion, so angles that were set can read back as different ones for
  // the same rotation.
  Vector3 localEulerAngles() const { return math::eulerAngles(localRotation_); }
  void setLocalEulerAngles(const Vector3& degrees) { setLocalRotation(math::euler(degrees)); }

  // World placement.
  Vector3 position() const;
  void setPosition(const Vector3& p);
  Quaternion rotation() const;
  void setRotation(const Quaternion& q);
  Vector3 eulerAngles() const { return math::eulerAngles(rotation()); }
  void setEulerAngles(const Vector3& degrees) { setRotation(math::euler(degrees)); }
  Vector3 lossyScale() const;
  void setPositionAndRotation(const Vector3& p, const Quaternion& q);

  // The axes come from rotation alone, so scale does not change their length.
  Vector3 forward() const { return rotation() * math::kForward; }
  Vector3 right() const { return rotation() * math::kRight; }
  Vector3 up() const { return rotation() * math::kUp; }
  void setForward(const Vector3& f) { setRotation(math::lookRotation(f)); }
  void setUp(const Vector3& u) { setRotation(math::fromToRotation(math::kUp, u)); }

  // Refers to the cache itself: a later move followed by a world read overwrites it, so copy the
  // matrix to keep an old placement.
  const Matrix4x4& localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const;

  // Points carry position, rotation and scale; directions only rotation; vectors add scale.
  Vector3 transformPoint(const Vector3& p) const;
  Vector3 inverseTransformPoint(const Vector3& p) const;
  Vector3 transformDirection(const Vector3& d) const { return rotation() * d; }
  Vector3 inverseTransformDirection(const Vector3& d) const;
  Vector3 transformVector(const Vector3& v) const;
  Vector3 inverseTransformVector(const Vector3& v) const;

  // In Self space delta is turned by the world rotation but not scaled, so its length stays in
  // world units.
  void translate(const Vector3& delta, Space space = Space::Self);
  void rotate(const Vector3& eulerDegrees, Space space = Space::Self);
  void rotate(const Vector3& axis, float degrees, Space space = Space::Self);
  void rotateAround(const Vector3& point, const Vector3& axis, float degrees);
  void lookAt(const Vector3& worldPoint, const Vector3& worldUp = math::kUp);
  void lookAt(const Transform& target, const Vector3& worldUp = math::kUp) {
    lookAt(target.position(), worldUp);
  }

  // Hierarchy.
  Transform* parent() const { return parent_; }
  // Keeps the world placement when worldPositionStays, else keeps the local values.
  void setParent(Transform* parent, bool worldPositionStays = true);
  Transform& root();
  size_t childCount() const { return children_.size(); }
  // An index past the end throws std::out_of_range.
  Transform& getChild(size_t index) const { return *children_.at(index); }
  // This is the live list, which setParent and setSiblingIndex change; do not call them on the
  // children while looping over it.
  const std::vector<Transform*>& children() const { return children_; }
  // A descendant by name, or by path "a/b/c"; null when absent.
  Transform* find(std::string_view path) const;
  bool isChildOf(const Transform& ancestor) const;
  // Also 0 for a transform without a parent.
  size_t siblingIndex() const;
  void setSiblingIndex(size_t index);
  void setAsLastSibling();
  void setAsFirstSibling() { setSiblingIndex(0); }
  void detachChildren();

  // Bumped every time this transform's world placement may have changed.
  uint32_t version() const { return version_; }

 private:
  friend class GameObject;
  friend class Engine;
  void markDirty();
  void updateWorld() const;

  Vector3 localPosition_{0};
  // The real part comes first, so this is the identity rotation.
  Quaternion localRotation_{1, 0, 0, 0};
  Vector3 localScale_{1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;

  // Valid only while dirty_ is false; go through updateWorld before reading it or worldRotation_.
  mutable Matrix4x4 world_{1};
  mutable Quaternion worldRotation_{1, 0, 0, 0};
  // Starts true so that the first world read computes the cache.
  mutable bool dirty_ = true;
  uint32_t version_ = 0;
};

}  // namespace engine
