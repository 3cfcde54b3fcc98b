#pragma once
// Where mixed sound goes. A device either pulls blocks from the mixer on its own thread
// (a sound card) or lets the mixer keep time from the frame clock (the silent device).

#include <string>

namespace engine {

class AudioMixer;

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  virtual std::string name() const = 0;
  virtual int sampleRate() const = 0;
  // True when the device calls AudioMixer::mix itself, which then also advances playback.
  // False: the mixer advances voices by each frame's unscaled time.
  virtual bool pullsFromMixer() const = 0;
  // True when the mixer should render each frame's time and hand it over through record()
  // (a recorder); such a device does not pull.
  virtual bool recordsFrames() const { return false; }
  virtual void record(const float* /*stereo*/, int /*frames*/) {}
  // Starts output; a device that pulls keeps `mixer` until close().
  virtual bool open(AudioMixer& mixer) = 0;
  virtual void close() = 0;
};

}  // namespace engine
