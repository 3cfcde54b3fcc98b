#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/SilentAudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr double kClockMarginSeconds = 1e-5;

size_t slot(AudioGroup g) {
  return g == AudioGroup::Music ? 1 : 0;
}

}  // namespace

std::array<AudioMixer::GroupGate, 2>& AudioMixer::gates() {
  static std::array<GroupGate, 2> all;
  return all;
}

void AudioMixer::setGroupGate(AudioGroup group, GroupGate gate) {
  gates()[slot(group)] = std::move(gate);
}

void AudioMixer::applyGates() {
  // Asked outside the lock: a gate reads the game's settings and may take its time.
  std::array<int, 2> verdict{-1, -1};
  for (size_t i = 0; i < verdict.size(); ++i)
    if (gates()[i]) verdict[i] = gates()[i]() ? 1 : 0;
  std::lock_guard lock(mutex_);
  for (size_t i = 0; i < verdict.size(); ++i)
    if (verdict[i] >= 0) groupOn_[i] = verdict[i] == 1;
}

void AudioMixer::setGroupOn(AudioGroup group, bool on) {
  std::lock_guard lock(mutex_);
  groupOn_[slot(group)] = on;
}

bool AudioMixer::groupOn(AudioGroup group) const {
  std::lock_guard lock(mutex_);
  return groupOn_[slot(group)];
}

std::map<std::string, AudioMixer::StartCounts> AudioMixer::startCounts() const {
  std::lock_guard lock(mutex_);
  return startCounts_;
}

AudioMixer::AudioMixer(Engine& engine) : Service(engine) {
  runIn(FramePhase::Audio, 0, "AudioMixer", [this] { beginFrame(); });
  device_ = std::make_unique<SilentAudioDevice>();
  sampleRate_ = device_->sampleRate();
  device_->open(*this);
}

AudioMixer::~AudioMixer() {
  if (device_) device_->close();
}

void AudioMixer::setDevice(std::unique_ptr<AudioDevice> device) {
  if (!device) device = std::make_unique<SilentAudioDevice>();
  if (device_) device_->close();  // the old device stops pulling before the new one starts
  device_ = std::move(device);
  {
    std::lock_guard lock(mutex_);
    sampleRate_ = device_->sampleRate() > 0 ? device_->sampleRate() : 48000;
  }
  if (!device_->open(*this)) {
    Log::warning("Audio device '" + device_->name() + "' failed to open; using the silent device");
    device_ = std::make_unique<SilentAudioDevice>(sampleRate_);
    device_->open(*this);
  }
}

AudioMixer::VoiceId AudioMixer::start(std::shared_ptr<const AudioClip> clip, double startFrame,
                                      const VoiceParams& p) {
  if (!clip) return 0;
  applyGates();
  std::lock_guard lock(mutex_);
  StartCounts& counts = startCounts_[clip->path()];
  ++counts.started;
  if (groupOn_[slot(p.group)] && !p.mute && p.volume > 0) ++counts.heard;
  VoiceId id = nextId_++;
  if (nextId_ == 0) nextId_ = 1;
  Voice v{std::move(clip), std::max(0.0, startFrame), p, false};
  // A start past the end of a one-shot clip plays nothing, like an empty clip.
  if (v.clip->frames() == 0 || (!p.loop && v.position >= static_cast<double>(v.clip->frames())))
    return id;
  if (p.loop) v.position = std::fmod(v.position, static_cast<double>(v.clip->frames()));
  voices_.emplace(id, std::move(v));
  return id;
}

void AudioMixer::stop(VoiceId id) {
  std::lock_guard lock(mutex_);
  voices_.erase(id);
}

void AudioMixer::setPaused(VoiceId id, bool paused) {
  std::lock_guard lock(mutex_);
  if (auto it = voices_.find(id); it != voices_.end()) it->second.paused = paused;
}

void AudioMixer::setParams(VoiceId id, const VoiceParams& p) {
  std::lock_guard lock(mutex_);
  if (auto it = voices_.find(id); it != voices_.end()) it->second.params = p;
}

bool AudioMixer::isActive(VoiceId id) const {
  std::lock_guard lock(mutex_);
  return voices_.count(id) != 0;
}

bool AudioMixer::isPaused(VoiceId id) const {
  std::lock_guard lock(mutex_);
  auto it = voices_.find(id);
  return it != voices_.end() && it->second.paused;
}

double AudioMixer::position(VoiceId id) const {
  std::lock_guard lock(mutex_);
  auto it = voices_.find(id);
  return it == voices_.end() ? 0.0 : it->second.position;
}

void AudioMixer::setPosition(VoiceId id, double frame) {
  std::lock_guard lock(mutex_);
  auto it = voices_.find(id);
  if (it == voices_.end()) return;
  const double n = static_cast<double>(it->second.clip->frames());
  it->second.position = std::clamp(frame, 0.0, std::max(0.0, n - 1));
}

size_t AudioMixer::voiceCount() const {
  std::lock_guard lock(mutex_);
  return voices_.size();
}

void AudioMixer::addListener(Transform* t) {
  removeListener(t);
  listeners_.emplace_back(t);
}

void AudioMixer::removeListener(Transform* t) {
  std::erase_if(listeners_, [t](const Ref<Transform>& l) { return !l || l.get() == t; });
}

bool AudioMixer::listenerPosition(Vector3& out) const {
  // Main thread only, like the sources that ask.
  for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it)
    if (const Transform* t = it->get()) {
      out = t->position();
      return true;
    }
  return false;
}

float AudioMixer::listenerVolume() const {
  std::lock_guard lock(mutex_);
  return listenerVolume_;
}
void AudioMixer::setListenerVolume(float v) {
  std::lock_guard lock(mutex_);
  listenerVolume_ = std::clamp(v, 0.0f, 1.0f);
}
bool AudioMixer::listenerPaused() const {
  std::lock_guard lock(mutex_);
  return listenerPaused_;
}
void AudioMixer::setListenerPaused(bool paused) {
  std::lock_guard lock(mutex_);
  listenerPaused_ = paused;
}

bool AudioMixer::step(Voice& v, double frames, double endMargin) {
  const double n = static_cast<double>(v.clip->frames());
  v.position += frames;
  if (v.position < n - endMargin) return true;
  if (!v.params.loop) return false;
  v.position = std::fmod(v.position, n);
  return true;
}

void AudioMixer::advance(double seconds) {
  std::lock_guard lock(mutex_);
  if (listenerPaused_ || !(seconds > 0)) return;
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& v = it->second;
    const double rate = static_cast<double>(v.clip->sampleRate()) * std::max(0.0f, v.params.pitch);
    // Frame times are floats: 100 frames of 0.01 s fall a hair short of 1 s, which must not
    // keep a 1 s clip playing for one more frame.
    const double margin = kClockMarginSeconds * v.clip->sampleRate();
    if (!v.paused && !step(v, seconds * rate, margin))
      it = voices_.erase(it);
    else
      ++it;
  }
}

void AudioMixer::mix(float* out, int frames) {
  if (frames <= 0) return;
  std::fill(out, out + 2 * static_cast<size_t>(frames), 0.0f);
  std::lock_guard lock(mutex_);
  if (listenerPaused_) return;
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& v = it->second;
    if (v.paused) {
      ++it;
      continue;
    }
    const AudioClip& clip = *v.clip;
    const std::vector<float>& s = clip.samples();
    const int ch = clip.channels();
    const size_t n = clip.frames();
    const double inc = static_cast<double>(std::max(0.0f, v.params.pitch)) * clip.sampleRate() /
                       static_cast<double>(sampleRate_);
    // A voice at pitch 0 is a stopped tape: silent, rather than one sample held as an offset.
    const float gain = v.params.mute || !groupOn_[slot(v.params.group)] || inc <= 0
                           ? 0.0f
                           : v.params.volume * listenerVolume_;
    bool alive = true;
    for (int i = 0; i < frames && alive; ++i) {
      // Linear interpolation between neighbouring frames; a loop reads across its seam.
      const size_t i0 = static_cast<size_t>(v.position);
      const float frac = static_cast<float>(v.position - static_cast<double>(i0));
      size_t i1 = i0 + 1;
      if (i1 >= n) i1 = v.params.loop ? 0 : i0;
      const float l0 = s[i0 * ch], l1 = s[i1 * ch];
      const float r0 = ch > 1 ? s[i0 * ch + 1] : l0, r1 = ch > 1 ? s[i1 * ch + 1] : l1;
      out[2 * i] += gain * (l0 + (l1 - l0) * frac);
      out[2 * i + 1] += gain * (r0 + (r1 - r0) * frac);
      alive = step(v, inc, 0.0);
    }
    if (!alive)
      it = voices_.erase(it);
    else
      ++it;
  }
  limit(out, frames);
}

void AudioMixer::limit(float* out, int frames) {
  // Many loud voices at once may sum past full scale. Rather than let the device cut the peaks
  // flat, the whole mix is turned down at once to fit and let back up over about 50 ms. A mix
  // that stays within full scale passes untouched.
  const float release = 1.0f - std::exp(-1.0f / (0.05f * static_cast<float>(sampleRate_)));
  for (int i = 0; i < frames; ++i) {
    const float peak = std::max(std::fabs(out[2 * i]), std::fabs(out[2 * i + 1]));
    const float target = peak > 1.0f ? 1.0f / peak : 1.0f;
    if (target < limiterGain_)
      limiterGain_ = target;
    else
      limiterGain_ += (target - limiterGain_) * release;
    out[2 * i] *= limiterGain_;
    out[2 * i + 1] *= limiterGain_;
  }
}

void AudioMixer::beginFrame() {
  applyGates();
  if (device_->pullsFromMixer()) return;
  const double dt = engine().clock().unscaledDeltaTime;
  if (!device_->recordsFrames()) {
    advance(dt);
    return;
  }
  // Whole frames only; the part of a frame left over is carried to the next.
  recordCarry_ += dt * sampleRate_;
  const int frames = static_cast<int>(recordCarry_);
  recordCarry_ -= frames;
  if (frames <= 0) return;
  recordBuffer_.resize(2 * static_cast<size_t>(frames));
  mix(recordBuffer_.data(), frames);
  device_->record(recordBuffer_.data(), frames);
}

}  // namespace engine
