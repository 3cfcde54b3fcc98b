#pragma once
// The menu's shared yes/no dialog with its presets (privacy policy, more games, rating, exit,
// watch video, congratulations). The first one that starts is the shared one; a second removes
// itself. Callbacks are kept by the buttons; they must hold Refs, not raw pointers, to anything
// that may be destroyed while the dialog lives.

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/InstanceRef.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class MainMenuPopUp : public engine::Component {
 public:
  using Callback = std::function<void()>;

  engine::Ref<engine::Text> headingText;
  engine::Ref<engine::Text> instructionText;
  engine::Ref<engine::Button> positiveButton;  // each with a text label among its children
  engine::Ref<engine::Button> negativeButton;
  engine::Ref<engine::GameObject> Dialog;

  static inline engine::InstanceRef<MainMenuPopUp> instance;

  void describe(engine::Fields& f) override;
  void start() override;
  void onDestroy() override;

  // The positive button runs positiveCall alone when one is given (the dialog stays open), else
  // closes the dialog; the negative button likewise.
  void SetPopUpDetails(const std::string& popUpName, const std::string& heading,
                       const std::string& positiveButtonText,
                       const std::string& negativeButtonText, const std::string& instruction,
                       Callback positiveCall = {}, Callback negativeCall = {});
  // One button: runs positiveCall (when given) and then closes the dialog.
  void SetSB_popup(const std::string& popUpName, const std::string& heading,
                   const std::string& instruction, const std::string& positiveButtonText,
                   Callback positiveCall = {});
  void ResetPopup();
  void PositiveButtonCallBack();
  void NegativeButtonCallBack();

  void PrivcyPolicy(Callback positiveCall);
  void MoreGames(Callback positiveCall);
  void Rateus(Callback positiveCall);
  void Exit(Callback positiveCall);
  void WatchVideo(Callback positiveCall);
  void Congrats(Callback positiveCall);

  // The preset texts.
  struct Preset {
    const char* heading;
    const char* question;
  };
  static constexpr Preset kPrivcyPolicy{"Privacy Policy",
                                        "Do you want to review our Privcy Policy ?"};
  static constexpr Preset kMoreGames{"More Games", "Do you want to try more games from our store ?"};
  static constexpr Preset kRateus{"Rate Us", " Share your valuable feedback with us ?"};
  static constexpr Preset kExit{"Exit", " Sure! you want to quit ?"};
  static constexpr Preset kWatchVideo{
      "Watch Video", "Do you want to get extra cash to Unlock all levels and characters ?"};
  static constexpr Preset kCongrats{"Congrats!",
                                    "You have earned 100 cash want to get more cash ?"};

 private:
  void showPreset(const Preset& preset, Callback positiveCall);
  void bind(const engine::Ref<engine::Button>& button, Callback call);
  void closeDialog();
};
