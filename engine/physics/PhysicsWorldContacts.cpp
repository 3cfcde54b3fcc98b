// Contacts: the touching pairs after each step, diffed against the previous step's into enter,
// stay and exit callbacks.
#include <algorithm>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

// Adds the share from spin to the linear velocity: spin (0, 0, 2) at (3, 0, 0) from the centre of
// mass gives (0, 6, 0). Without a body the collider is fixed, so the result is zero.
Vector3 PhysicsWorld::Impl::pointVelocity(const BodySlot* b, const Vector3& p) {
  if (!b) return Vector3{0};
  return b->preVel + glm::cross(b->preAng, p - b->preCom);
}

bool PhysicsWorld::Impl::isAwake(const ColliderSlot* c) {
  // A collider with its own object is either a trigger, which counts as awake, or a fixed one,
  // which does not.
  if (c->object) return c->trigger;
  return c->body && c->body->body->isActive();
}

namespace {

// Whether the world box `lo`..`hi` lies wholly inside the box of half extents `half` placed at `t`.
bool boxInside(const btVector3& lo, const btVector3& hi, const btTransform& t, const btVector3& half) {
  const btVector3 c = t.invXform((lo + hi) * btScalar(0.5));
  const btVector3 e = (hi - lo) * btScalar(0.5);
  const btMatrix3x3& r = t.getBasis();
  for (int i = 0; i < 3; ++i) {
    // The world box's reach along the trigger's local axis i.
    const btScalar reach = btFabs(r[0][i]) * e.x() + btFabs(r[1][i]) * e.y() + btFabs(r[2][i]) * e.z();
    // For a trigger turned 45 degrees about y with half extent 10, a box of half extent 1 reaches
    // 0.707 + 0.707 = 1.414 along x. Centred at x = 8 it ends at 9.414 and fits; at x = 9 it does
    // not.
    if (btFabs(c[i]) + reach > half[i]) return false;
  }
  return true;
}

}  // namespace

// A trigger only needs to know that shapes overlap. A collider deep inside a large box trigger
// (every pedestrian inside the city-wide water volume) would otherwise cost a full penetration
// solve per step; when its bounds lie wholly inside the box the overlap is certain, so the
// pair is noted directly and contact generation is skipped.
void PhysicsWorld::Impl::nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d,
                                      const btDispatcherInfo& info) {
  auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  // needsCollision() goes first so that filtered pairs are not noted. After an early return the
  // pair gets no new contact points here, and gatherPairs() finds it in `enclosed` instead.
  if (d.needsCollision(o0, o1) && static_cast<Dispatcher&>(d).m->enclosedInTrigger(o0, o1)) return;
  btCollisionDispatcher::defaultNearCallback(pair, d, info);
}

// True means the overlap is certain and has been recorded. False says only that the shortcut does
// not apply, and the full test must decide. Either object may be the trigger, but it has to be a
// box.
bool PhysicsWorld::Impl::enclosedInTrigger(const btCollisionObject* o0,
                                           const btCollisionObject* o1) {
  ColliderSlot* t = colliderOf(o0);
  const btCollisionObject* other = o1;
  if (!t || !t->trigger) {
    t = colliderOf(o1);
    other = o0;
  }
  if (!t || !t->trigger || !t->collider || !t->object) return false;
  const btCollisionShape* shape = t->object->getCollisionShape();
  if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
  const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
  const btTransform& at = t->object->getWorldTransform();
  btVector3 lo, hi;
  if (ColliderSlot* c = colliderOf(other)) {
    if (!c->collider || other->getCollisionShape()->getShapeType() == EMPTY_SHAPE_PROXYTYPE)
      return false;
    other->getCollisionShape()->getAabb(other->getWorldTransform(), lo, hi);
    if (!boxInside(lo, hi, at, half)) return false;
    enclosed.emplace_back(t->collider, c->collider);
    return true;
  }
  const BodySlot* b = bodyOf(other);
  if (!b || b->members.empty() || !b->compound) return false;
  const btCompoundShape& compound = *b->compound;
  const int n = compound.getNumChildShapes();
  // Children and members are matched by index below, so differing counts rule out the shortcut.
  if (n != static_cast<int>(b->members.size())) return false;
  const btTransform& bodyAt = other->getWorldTransform();
  for (int i = 0; i < n; ++i) {
    const btCollisionShape* child = compound.getChildShape(i);
    // Empty shapes never touch; leave such bodies to the full test.
    if (child->getShapeType() == EMPTY_SHAPE_PROXYTYPE || !b->members[static_cast<size_t>(i)]->collider)
      return false;
    child->getAabb(bodyAt * compound.getChildTransform(i), lo, hi);
    if (!boxInside(lo, hi, at, half)) return false;
  }
  // Nothing is recorded until every child has passed, so a body partly inside goes to the full
  // test without leaving entries behind.
  for (const ColliderSlot* c : b->members) enclosed.emplace_back(t->collider, c->collider);
  return true;
}

// Builds this step's pairs, one per two colliders, sorted by key as contacts() and findPair()
// require. Several contact points can fall into one pair, so `index` maps its key to a position in
// `now`, which stays valid while the vector grows.
PairList PhysicsWorld::Impl::gatherPairs() {
  PairList now;
  std::unordered_map<PairKey, size_t, PairKeyHash> index;
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    // Pairs with nothing awake keep their old state (see contacts()); skipping them here
    // keeps a settled city cheap.
    if (!o0->isActive() && !o1->isActive()) continue;
    for (int k = 0; k < m->getNumContacts(); ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      // Bullet also keeps points for shapes that are close but still apart; those beyond the touch
      // distance are dropped.
      if (pt.getDistance() > kTouchDistance) continue;
      ColliderSlot* c0 = resolve(o0, pt.m_index0);
      ColliderSlot* c1 = resolve(o1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      if (!owner.layersCollide(c0->layer(), c1->layer())) continue;
      Vector3 normal = gl(pt.m_normalWorldOnB);  // from 1 towards 0
      // The smaller instance id goes first, so a pair has the same key whichever way round Bullet
      // reports it. The normal turns with the swap and keeps pointing from b towards a.
      if (c0->collider->instanceId() > c1->collider->instanceId()) {
        std::swap(c0, c1);
        normal = -normal;
      }
      const PairKey key{c0->collider->instanceId(), c1->collider->instanceId()};
      auto [it, added] = index.try_emplace(key, now.size());
      if (added) {
        Pair fresh;
        fresh.a.reset(c0->collider);
        fresh.b.reset(c1->collider);
        fresh.trigger = c0->trigger || c1->trigger;
        fresh.awake = isAwake(c0) || isAwake(c1);
        now.emplace_back(key, std::move(fresh));
      }
      Pair& p = now[it->second].second;
      if (p.trigger) continue;
      const Vector3 point = (gl(pt.getPositionWorldOnA()) + gl(pt.getPositionWorldOnB())) * 0.5f;
      // Taken at the first point only, as b's velocity minus a's.
      if (p.points.empty())
        p.relativeVelocity = pointVelocity(c1->body, point) - pointVelocity(c0->body, point);
      p.points.push_back(ContactPoint{point, normal, pt.getDistance()});
      // Normal impulses add up over the points: 3 and 4 along (0, 1, 0) give (0, 7, 0), the push
      // on side a.
      p.impulse += normal * pt.getAppliedImpulse();
    }
  }
  for (const auto& [trigger, other] : enclosed) {
    if (!trigger || !other) continue;
    ColliderSlot* c0 = trigger->slot_;
    ColliderSlot* c1 = other->slot_;
    if (!c0 || !c1 || c0 == c1 || !c0->collider || !c1->collider) continue;
    if (!owner.layersCollide(c0->layer(), c1->layer())) continue;
    if (c0->collider->instanceId() > c1->collider->instanceId()) std::swap(c0, c1);
    const PairKey key{c0->collider->instanceId(), c1->collider->instanceId()};
    // A pair already found through its contact points is not added twice.
    if (!index.try_emplace(key, now.size()).second) continue;
    Pair fresh;
    fresh.a.reset(c0->collider);
    fresh.b.reset(c1->collider);
    fresh.trigger = true;
    fresh.awake = isAwake(c0) || isAwake(c1);
    now.emplace_back(key, std::move(fresh));
  }
  std::sort(now.begin(), now.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  return now;
}

// The slot names the body the simulation used. removeCollider() clears the slot before its exit
// callbacks, so those ask the component instead.
Rigidbody* PhysicsWorld::Impl::bodyOfCollider(Collider& c) {
  if (c.slot_) return c.slot_->body ? c.slot_->body->rb : nullptr;
  return c.attachedRigidbody();
}

// Gathers the components on the collider's object and on its body's object. Comparing the two
// objects avoids listing the same components twice.
void PhysicsWorld::Impl::collectTargets(Collider& c, std::vector<Ref<Component>>& out) {
  out.clear();
  auto add = [&](const GameObject& g) {
    for (const auto& comp : g.components()) out.emplace_back(comp.get());
  };
  add(c.gameObject());
  if (Rigidbody* rb = bodyOfCollider(c); rb && &rb->gameObject() != &c.gameObject())
    add(rb->gameObject());
}

void PhysicsWorld::Impl::fillCollision(Collision& col, Collider& other) {
  col.collider = &other;
  col.gameObject = &other.gameObject();
  col.rigidbody = bodyOfCollider(other);
  col.transform = col.rigidbody ? &col.rigidbody->transform() : &other.transform();
}

// Tells `self`'s side about `other`. `flip` turns the pair's data round for side b.
void PhysicsWorld::Impl::deliver(ContactEvent e, Collider& self, Collider& other, const Pair& pair,
                                 bool flip) {
  // The receivers are fixed before the first callback runs, because a callback may add or remove
  // components.
  std::vector<Ref<Component>> targets;
  collectTargets(self, targets);
  Collision col;
  if (!pair.trigger) {
    fillCollision(col, other);
    const float s = flip ? -1.0f : 1.0f;
    // Side b sees the pair from the other end: a relative velocity of (0, -3, 0) for a is (0, 3,
    // 0) for b, and the impulse and normals turn as well.
    col.relativeVelocity = pair.relativeVelocity * s;
    col.impulse = pair.impulse * s;
    col.contacts = pair.points;
    if (flip)
      for (auto& c : col.contacts) c.normal = -c.normal;
  }
  for (const Ref<Component>& r : targets) {
    Component* c = r.get();
    // Checked again for each receiver, since an earlier callback may have destroyed or disabled
    // it.
    if (!c || !c->isActiveAndEnabled()) continue;
    if (!other.liveness()->object) return;
    if (pair.trigger) {
      if (e == ContactEvent::Enter)
        c->onTriggerEnter(other);
      else if (e == ContactEvent::Stay)
        c->onTriggerStay(other);
      else
        c->onTriggerExit(other);
    } else {
      if (e == ContactEvent::Enter)
        c->onCollisionEnter(col);
      else if (e == ContactEvent::Stay)
        c->onCollisionStay(col);
      else
        c->onCollisionExit(col);
    }
  }
}

// Copies the pair's colliders first: a callback on side a may end the pair.
void PhysicsWorld::Impl::deliverBoth(ContactEvent e, const Pair& p) {
  const Ref<Collider> a = p.a, b = p.b;
  if (a && b) deliver(e, *a, *b, p, false);
  if (a && b && !p.dead) deliver(e, *b, *a, p, true);
}

// A binary search, so `pairs` must be sorted by key. A pair marked dead counts as missing.
Pair* PhysicsWorld::Impl::findPair(const PairKey& key) {
  auto it = std::lower_bound(pairs.begin(), pairs.end(), key,
                             [](const auto& x, const PairKey& k) { return x.first < k; });
  return it != pairs.end() && it->first == key && !it->second.dead ? &it->second : nullptr;
}

// Walks the new and old lists side by side in key order. With new keys 1 and 3 and old keys 2 and
// 3, 1 enters, 2 exits or is carried over, and 3 stays if awake. Callbacks run only after the new
// list is in place.
void PhysicsWorld::Impl::contacts() {
  PairList now = gatherPairs();
  std::vector<std::pair<ContactEvent, PairKey>> events;
  PairList carried;
  std::vector<Pair> exits;
  auto ended = [&](const Pair& p) {
    // Sleeping pairs are not re-tested; they still touch.
    const bool alive = p.a && p.b && p.a->slot_ && p.b->slot_;
    // Triggers get no such exception: their objects stay awake and are tested each step, so a
    // missing trigger pair has ended.
    if (alive && !p.trigger && !isAwake(p.a->slot_) && !isAwake(p.b->slot_)) return false;
    exits.push_back(p);
    return true;
  };
  size_t i = 0, j = 0;
  while (i < now.size() || j < pairs.size()) {
    if (j == pairs.size() || (i < now.size() && now[i].first < pairs[j].first)) {
      events.emplace_back(ContactEvent::Enter, now[i].first);
      ++i;
    } else if (i == now.size() || pairs[j].first < now[i].first) {
      if (!pairs[j].second.dead && !ended(pairs[j].second)) carried.push_back(pairs[j]);
      ++j;
    } else {
      if (now[i].second.awake) events.emplace_back(ContactEvent::Stay, now[i].first);
      ++i;
      ++j;
    }
  }
  pairs.clear();
  pairs.reserve(now.size() + carried.size());
  // A carried key is by construction absent from `now`, so the merged list stays sorted and free
  // of duplicates.
  std::merge(std::make_move_iterator(now.begin()), std::make_move_iterator(now.end()),
             std::make_move_iterator(carried.begin()), std::make_move_iterator(carried.end()),
             std::back_inserter(pairs),
             [](const auto& x, const auto& y) { return x.first < y.first; });
  // While callbacks run, ended pairs are only marked, so the list stays put under them.
  ++delivering;
  // Events hold keys and look the pair up afresh, because an earlier callback may have ended it.
  for (const auto& [kind, key] : events)
    if (Pair* p = findPair(key)) deliverBoth(kind, *p);
  for (const Pair& p : exits) deliverBoth(ContactEvent::Exit, p);
  // `delivering` is a count, so a nested call leaves the dead pairs for the outermost one to
  // erase.
  if (--delivering == 0) std::erase_if(pairs, [](const auto& x) { return x.second.dead; });
}

// Sends the exits for a collider that is leaving. Pairs are marked dead before any callback runs,
// so a nested call cannot end them a second time.
void PhysicsWorld::Impl::endPairsOf(Collider& c) {
  std::vector<Pair> ending;
  for (auto& [key, p] : pairs)
    if (!p.dead && (p.a == &c || p.b == &c)) {
      // Copied before the mark is set: deliverBoth() skips side b of a dead pair, and here both
      // sides must hear the exit.
      ending.push_back(p);
      p.dead = true;
    }
  // During delivery contacts() still holds a reference into this list, so erasing is left to it.
  if (!delivering) std::erase_if(pairs, [](const auto& x) { return x.second.dead; });
  for (const Pair& p : ending) deliverBoth(ContactEvent::Exit, p);
}

}  // namespace engine
