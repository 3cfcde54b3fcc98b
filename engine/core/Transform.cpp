/*
 * Stores placement as local position, rotation and scale, and works out the world matrix and
 * rotation only when they are read. A local setter marks the node and its subtree dirty; the next
 * world read recomputes through any dirty parents and caches the result. World setters convert
 * their value into the parent's space and pass it to the local setters, so the marking comes with
 * them. setParent keeps both sides of the parent and child link in step.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

Transform::Transform() { isTransform_ = true; }

Transform::~Transform() = default;

void Transform::markDirty() {
  ++version_;
  // A clean node never has a dirty ancestor, so the walk can stop at nodes already dirty.
  if (dirty_) return;
  dirty_ = true;
  for (Transform* c : children_) c->markDirty();
}

void Transform::updateWorld() const {
  if (!dirty_) return;
  // Read from right to left: a point is scaled first, then rotated, then moved.
  Matrix4x4 local = glm::translate(Matrix4x4(1), localPosition_) *
                    glm::mat4_cast(localRotation_) * glm::scale(Matrix4x4(1), localScale_);
  if (parent_) {
    // Asking the parent refreshes it first, which keeps the rule markDirty relies on: a clean node
    // has clean ancestors.
    world_ = parent_->localToWorldMatrix() * local;
    // Rotation is combined apart from the matrix, where scale is mixed in; normalizing stops
    // rounding errors from growing down the chain.
    worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
  }
  dirty_ = false;
}

void Transform::setLocalPosition(const Vector3& p) {
  localPosition_ = p;
  markDirty();
}

void Transform::setLocalRotation(const Quaternion& q) {
  localRotation_ = glm::normalize(q);
  markDirty();
}

void Transform::setLocalScale(const Vector3& s) {
  localScale_ = s;
  markDirty();
}

const Matrix4x4& Transform::localToWorldMatrix() const {
  updateWorld();
  return world_;
}

Matrix4x4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 Transform::position() const {
  updateWorld();
  return Vector3(world_[3]);
}

void Transform::setPosition(const Vector3& p) {
  if (parent_)
    setLocalPosition(Vector3(parent_->worldToLocalMatrix() * Vector4(p, 1.0f)));
  else
    setLocalPosition(p);
}

Quaternion Transform::rotation() const {
  updateWorld();
  return worldRotation_;
}

void Transform::setRotation(const Quaternion& q) {
  // World rotation is parent times local, so the local one is the parent's inverse times the world
  // one.
  if (parent_)
    setLocalRotation(glm::inverse(parent_->rotation()) * q);
  else
    setLocalRotation(q);
}

void Transform::setPositionAndRotation(const Vector3& p, const Quaternion& q) {
  setPosition(p);
  setRotation(q);
}

// Multiplies scales axis by axis and ignores rotation, so it is only approximate for a rotated
// child under an uneven scale.
Vector3 Transform::lossyScale() const {
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

Vector3 Transform::transformPoint(const Vector3& p) const {
  return Vector3(localToWorldMatrix() * Vector4(p, 1.0f));
}

Vector3 Transform::inverseTransformPoint(const Vector3& p) const {
  return Vector3(worldToLocalMatrix() * Vector4(p, 1.0f));
}

Vector3 Transform::inverseTransformDirection(const Vector3& d) const {
  return glm::inverse(rotation()) * d;
}

Vector3 Transform::transformVector(const Vector3& v) const {
  // With w at 0 the matrix's translation has no effect.
  return Vector3(localToWorldMatrix() * Vector4(v, 0.0f));
}

Vector3 Transform::inverseTransformVector(const Vector3& v) const {
  return Vector3(worldToLocalMatrix() * Vector4(v, 0.0f));
}

void Transform::translate(const Vector3& delta, Space space) {
  setPosition(position() + (space == Space::Self ? transformDirection(delta) : delta));
}

void Transform::rotate(const Vector3& eulerDegrees, Space space) {
  Quaternion q = math::euler(eulerDegrees);
  // Multiplying on the right turns about the object's own axes; on the left, as below, about the
  // world's.
  if (space == Space::Self)
    setLocalRotation(localRotation_ * q);
  else
    setRotation(q * rotation());
}

void Transform::rotate(const Vector3& axis, float degrees, Space space) {
  if (space == Space::Self)
    setLocalRotation(localRotation_ * math::angleAxis(degrees, axis));
  else
    setRotation(math::angleAxis(degrees, axis) * rotation());
}

void Transform::rotateAround(const Vector3& point, const Vector3& axis, float degrees) {
  Quaternion q = math::angleAxis(degrees, axis);
  setPosition(point + q * (position() - point));
  setRotation(q * rotation());
}

void Transform::lookAt(const Vector3& worldPoint, const Vector3& worldUp) {
  Vector3 d = worldPoint - position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
  if (glm::dot(d, d) < 1e-12f) return;
  setRotation(math::lookRotation(d, worldUp));
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this) return;
  if (parent && parent->isChildOf(*this)) return;  // would make a cycle
  // World values must be read before the links change, since they are computed through the old
  // parent.
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  // markDirty returns early on a dirty node, so the flag is cleared to make sure the change
  // reaches the children.
  dirty_ = false;
  markDirty();
  if (worldPositionStays) {
    setPosition(wp);
    setRotation(wr);
    Vector3 ps = parent_ ? parent_->lossyScale() : Vector3{1};
    // Local scale is world scale over the parent's: 6 under a parent of 2 gives 3. A zero parent
    // scale leaves the world figure undivided.
    auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : a; };
    setLocalScale(Vector3{safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)});
  }
  gameObject().engine().parentChanged(gameObject());
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

// Matches one path part per level among direct children, so a bare name does not search deeper.
// The first child with the name is taken without trying later namesakes, and an empty path gives
// null.
Transform* Transform::find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->gameObject().name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return cur == this ? nullptr : const_cast<Transform*>(cur);
}

// The walk starts at this transform, so it counts as a child of itself.
bool Transform::isChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

size_t Transform::siblingIndex() const {
  if (!parent_) return 0;
  auto& v = parent_->children_;
  return static_cast<size_t>(std::find(v.begin(), v.end(), this) - v.begin());
}

void Transform::setSiblingIndex(size_t index) {
  if (!parent_) return;
  auto& v = parent_->children_;
  // Removed first, so the index counts among the other siblings: moving A to 1 in A, B, C gives B,
  // A, C. Too large an index means the end.
  std::erase(v, this);
  v.insert(v.begin() + static_cast<ptrdiff_t>(std::min(index, v.size())), this);
}

void Transform::setAsLastSibling() { setSiblingIndex(SIZE_MAX); }

// Each setParent call erases the child from children_, so the loop takes the last one until none
// is left instead of iterating.
void Transform::detachChildren() {
  while (!children_.empty()) children_.back()->setParent(nullptr, true);
}

}  // namespace engine
