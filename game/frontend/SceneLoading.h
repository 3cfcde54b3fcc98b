#pragma once
// A background scene load with a fill bar and a percentage label.

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class SceneLoading : public engine::Component {
 public:
  float percentage = 0;    // 0..100
  float fillerAmount = 0;  // 0..1
  engine::Ref<engine::Text> PercentageTxt;
  engine::Ref<engine::Image> BarFiller;
  bool ShowAds = false;  // kept for the scene data; not read
  bool isLoadingScene = false;
  std::shared_ptr<engine::AsyncOperation> AsyncLoading;

  void describe(engine::Fields& f) override;
  void onEnable() override;
  void update() override;

  void OpenScene(std::string SceneName);
  void OpenScene(int SceneID);

  // The label for a percentage 0..100: whole percent, at least two digits, then "%".
  static std::string percentText(float percent);

 private:
  void started();
};
