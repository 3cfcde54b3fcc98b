#pragma once
// Multicast events. Subscribing or unsubscribing while the event is being raised is safe: a
// raise walks the list it started with, and writers swap in a new list atomically.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

using SubscriptionId = uint64_t;

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() : list_(std::make_shared<const List>()) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // Adds a handler; `key` (optional) lets the owner remove it later by identity.
  SubscriptionId subscribe(Handler h, const void* key = nullptr) {
    SubscriptionId id = nextId_.fetch_add(1) + 1;
    update([&](List& l) { l.push_back(Entry{id, key, std::move(h)}); });
    return id;
  }
  void unsubscribe(SubscriptionId id) {
    update([&](List& l) { std::erase_if(l, [&](const Entry& e) { return e.id == id; }); });
  }
  // Removes the first handler added with this key, as removing a delegate removes one copy.
  void unsubscribeKey(const void* key) {
    update([&](List& l) {
      for (auto it = l.begin(); it != l.end(); ++it)
        if (it->key == key) {
          l.erase(it);
          return;
        }
    });
  }
  void clear() {
    update([](List& l) { l.clear(); });
  }

  bool hasSubscribers() const { return !snapshot()->empty(); }
  size_t size() const { return snapshot()->empty() ? 0 : snapshot()->size(); }

  void raise(Args... args) const {
    auto list = snapshot();
    for (const Entry& e : *list) e.handler(args...);
  }
  void operator()(Args... args) const { raise(args...); }

 private:
  struct Entry {
    SubscriptionId id;
    const void* key;
    Handler handler;
  };
  using List = std::vector<Entry>;

  std::shared_ptr<const List> snapshot() const { return std::atomic_load(&list_); }

  // Read the list, build the new one, swap it in; retry if another writer won.
  template <class F>
  void update(F&& change) {
    auto old = std::atomic_load(&list_);
    for (;;) {
      auto fresh = std::make_shared<List>(*old);
      change(*fresh);
      std::shared_ptr<const List> next = std::move(fresh);
      if (std::atomic_compare_exchange_weak(&list_, &old, next)) return;
    }
  }

  std::shared_ptr<const List> list_;
  std::atomic<SubscriptionId> nextId_{0};
};

}  // namespace engine
