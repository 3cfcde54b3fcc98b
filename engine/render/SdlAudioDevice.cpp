/*
 * Plays the mixer through an SDL audio device. open() starts the device, after which SDL calls
 * callback() on its own thread, and pull() has the mixer fill each block and counts the frames.
 * The mixer must outlive the open device, as only its address is kept.
 */
#include "engine/render/SdlAudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"

namespace engine {

SdlAudioDevice::SdlAudioDevice(int sampleRate, int blockFrames)
    : sampleRate_(sampleRate), blockFrames_(blockFrames) {}

SdlAudioDevice::~SdlAudioDevice() {
  close();
}

bool SdlAudioDevice::open(AudioMixer& mixer) {
  close();
  mixer_ = &mixer;
  SDL_AudioSpec want{};
  want.freq = sampleRate_;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = static_cast<Uint16>(blockFrames_);
  want.callback = &SdlAudioDevice::callback;
  want.userdata = this;
  auto tryOpen = [&]() -> bool {
    // SDL counts subsystem starts, so each success is paired with one quit, here on failure or in
    // close().
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // SDL converts to whatever the card wants, so the callback always sees our format.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device_ == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return device_ != 0;
  };
  if (!tryOpen()) {
    Log::warning(std::string("SdlAudioDevice: no sound card (") + SDL_GetError() +
                 "), using the dummy driver");
    // SDL reads this variable when audio starts, so it takes effect in the second tryOpen().
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!tryOpen()) {
      Log::error(std::string("SdlAudioDevice: cannot open audio: ") + SDL_GetError());
      mixer_ = nullptr;
      return false;
    }
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  name_ = std::string("sdl ") + (driver ? driver : "?");
  // SDL opens devices paused; this starts the callbacks.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudioDevice::close() {
  if (device_) {
    SDL_CloseAudioDevice(device_);  // waits for a running callback
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  device_ = 0;
  mixer_ = nullptr;
}

long long SdlAudioDevice::framesPulled() const {
  if (!device_) return pulled_;
  // The lock keeps the callback from changing the count during the read.
  SDL_LockAudioDevice(device_);
  long long n = pulled_;
  SDL_UnlockAudioDevice(device_);
  return n;
}

void SdlAudioDevice::setPaused(bool paused) {
  if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void SdlAudioDevice::pull(unsigned char* stream, int bytes) {
  // A stereo float frame is 8 bytes, so 8192 bytes make 1024 frames.
  const int frames = bytes / static_cast<int>(2 * sizeof(float));
  if (!mixer_) {
    std::fill(stream, stream + bytes, 0);
    return;
  }
  mixer_->mix(reinterpret_cast<float*>(stream), frames);
  pulled_ += frames;
}

void SdlAudioDevice::callback(void* self, unsigned char* stream, int bytes) {
  static_cast<SdlAudioDevice*>(self)->pull(stream, bytes);
}

}  // namespace engine
