#pragma once
// A loading panel with a continue button: pressing it swaps the button for the progress bar and
// loads the scene in the background.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

class LoadingBar : public engine::Component {
 public:
  float value = 0;  // kept for the scene data; not read
  engine::Ref<engine::Image> loadingSlider;
  engine::Ref<engine::GameObject> ContinueBtn;
  engine::Ref<engine::GameObject> ProgressBarPanel;
  std::string SceneName;

  void describe(engine::Fields& f) override;
  void ContinueBtnPressed();
  // One per press: waits 0.1 s, then loads `sceneName` and follows its progress.
  engine::Routine LoadAsynchronously(std::string sceneName);
};
