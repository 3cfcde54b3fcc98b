#pragma once
// The generic single-instance holder: the first live T found in the loaded scenes, or a new
// object made for it that survives scene loads. Once the instance's object is destroyed it
// refuses to make another. Its statics belong to each engine.

#include <mutex>
#include <string>
#include <typeinfo>

#include <fmt/format.h>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLocal.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"

namespace singleton_detail {
// The registered name of a component type, for log lines.
std::string typeName(const std::type_info& type);
}  // namespace singleton_detail

template <class T>
class Singleton : public engine::Component {
 public:
  // The running engine's instance.
  static T* Instance() {
    engine::Engine* e = engine::Engine::current();
    return e ? Instance(*e) : nullptr;
  }

  // That engine's instance: found in its loaded scenes, or made for it.
  static T* Instance(engine::Engine& e) {
    State& s = state_.get(e);
    if (s.applicationIsQuitting) {
      engine::Log::warning(fmt::format(
          "[Singleton] Instance '{}' already destroyed on application quit. Won't create again "
          "- returning null.",
          singleton_detail::typeName(typeid(T))));
      return nullptr;
    }
    std::lock_guard<std::mutex> guard(s._lock);
    if (!s._instance) {
      s._instance = e.findObjectOfType<T>();
      if (e.findObjectsOfType<T>().size() > 1) {
        engine::Log::error(
            "[Singleton] Something went really wrong  - there should never be more than 1 "
            "singleton! Reopening the scene might fix it.");
        return s._instance.get();
      }
      if (!s._instance) {
        const std::string name = singleton_detail::typeName(typeid(T));
        engine::GameObject* holder = e.activeScene().createObject("(singleton) " + name);
        s._instance = holder->addComponent<T>();
        e.dontDestroyOnLoad(*holder);
        engine::Log::info(fmt::format(
            "[Singleton] An instance of {} is needed in the scene, so '{}' was created with "
            "DontDestroyOnLoad.",
            name, holder->name()));
      } else {
        engine::Log::info("[Singleton] Using instance already created: " +
                          s._instance->gameObject().name());
      }
    }
    return s._instance.get();
  }

  void onDestroy() override { state_.get(gameObject().engine()).applicationIsQuitting = true; }

 protected:
  // One set per T and per engine, so a new engine (or test) starts with no instance and the
  // quitting flag clear.
  struct State {
    engine::Ref<T> _instance;
    std::mutex _lock;
    bool applicationIsQuitting = false;
  };
  static inline engine::EngineLocal<State> state_;
};
