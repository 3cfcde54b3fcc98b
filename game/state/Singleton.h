#pragma once
// The generic single-instance holder: the first live T found in the loaded scenes, or a new
// object made for it that survives scene loads. Once the instance's object is destroyed it
// refuses to make another.

#include <mutex>
#include <string>
#include <typeinfo>

#include <fmt/format.h>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"

namespace singleton_detail {
// The registered name of a component type, for log lines.
std::string typeName(const std::type_info& type);
}  // namespace singleton_detail

template <class T>
class Singleton : public engine::Component {
 public:
  static T* Instance() {
    if (applicationIsQuitting) {
      engine::Log::warning(fmt::format(
          "[Singleton] Instance '{}' already destroyed on application quit. Won't create again "
          "- returning null.",
          singleton_detail::typeName(typeid(T))));
      return nullptr;
    }
    std::lock_guard<std::mutex> guard(_lock);
    engine::Engine* engine = engine::Engine::current();
    if (!_instance && engine) {
      _instance = engine->findObjectOfType<T>();
      if (engine->findObjectsOfType<T>().size() > 1) {
        engine::Log::error(
            "[Singleton] Something went really wrong  - there should never be more than 1 "
            "singleton! Reopening the scene might fix it.");
        return _instance.get();
      }
      if (!_instance) {
        const std::string name = singleton_detail::typeName(typeid(T));
        engine::GameObject* holder = engine::GameObject::create("(singleton) " + name);
        _instance = holder->addComponent<T>();
        engine->dontDestroyOnLoad(*holder);
        engine::Log::info(fmt::format(
            "[Singleton] An instance of {} is needed in the scene, so '{}' was created with "
            "DontDestroyOnLoad.",
            name, holder->name()));
      } else {
        engine::Log::info("[Singleton] Using instance already created: " +
                          _instance->gameObject().name());
      }
    }
    return _instance.get();
  }

  // Only for tests that start a fresh world: forgets the instance and the quitting flag.
  static void resetForTests() {
    _instance.reset();
    applicationIsQuitting = false;
  }

  void onDestroy() override { applicationIsQuitting = true; }

 protected:
  static inline engine::Ref<T> _instance;
  static inline std::mutex _lock;
  static inline bool applicationIsQuitting = false;
};
