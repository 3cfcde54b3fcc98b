#pragma once
// A loading panel whose fill image follows a background scene load.

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Image.h"

class UILoading : public engine::Component {
 public:
  engine::Ref<engine::Image> img_Loading;
  engine::Ref<engine::GameObject> loading;
  std::shared_ptr<engine::AsyncOperation> sync;

  void describe(engine::Fields& f) override;
  void start() override;
  void update() override;

  void LoadScene(std::string str);
};
