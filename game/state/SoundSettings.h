#pragma once
// Ties the mixer's effects and music to the player's settings: effects sound while
// "PlaySounds" is on, music while "PlayMusics" is on. A key nobody has written yet counts as
// on: the menu screens create both keys as 1 on a first start, so the only way to reach play
// with them absent is to start a later scene directly, and that should not be silent.
//
// The gates are installed once for the whole program when the game's code is loaded, so every
// engine's mixer follows the settings from its first frame.

class SoundSettings {
 public:
  static bool effectsOn();
  static bool musicOn();
  // Puts the two gates on the mixer; done at load, again is harmless.
  static void install();
};
