/*
 * Computes sounds and music as mono samples from oscillators, filtered noise and decay curves,
 * reading no sound files. make() finds the named item, runs its recipe for the item's length,
 * fades the edges of a one-shot, then scales the whole to the item's peak, so a recipe's overall
 * level does not matter, only the balance within it. Loops get no fade, so a looped recipe must
 * itself join end to start. Noise seeds are fixed, so asking for the same name again gives the
 * same samples.
 */
#include "engine/audio/SoundGenerator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kRate = SoundGenerator::kSampleRate;

using Samples = std::vector<float>;

double timeOf(size_t i) {
  return static_cast<double>(i) / kRate;
}
// Rounds rather than truncates, because lengths stored as floats can land just below a whole
// frame; a loop one frame short would no longer hold whole cycles.
size_t framesOf(double seconds) {
  return static_cast<size_t>(std::llround(seconds * kRate));
}

// xorshift32: tiny, and the same numbers on every machine.
class Noise {
 public:
  // A zero state would stay zero through every shift and xor, so seed 0 is replaced by 1.
  explicit Noise(uint32_t seed) : s_(seed ? seed : 1u) {}
  float next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    // The 32-bit state divided by 2^31 spans 0 to 2; taking 1 away centres it on zero.
    return static_cast<float>(static_cast<double>(s_) / 2147483648.0 - 1.0);
  }
  // 0..1
  float unit() { return 0.5f * (next() + 1.0f); }

 private:
  uint32_t s_;
};

class LowPass {
 public:
  explicit LowPass(double hz) { setCutoff(hz); }
  // The share of the gap to the input that is closed on each sample: at 900 Hz and 22050 samples a
  // second about 0.23. A higher cutoff follows the input faster. The filter's memory y_ is left
  // alone, so the cutoff can move while a sound runs.
  void setCutoff(double hz) { a_ = 1.0 - std::exp(-kTwoPi * hz / kRate); }
  float operator()(float x) {
    y_ += a_ * (x - y_);
    return static_cast<float>(y_);
  }

 private:
  double a_ = 1;
  double y_ = 0;
};

class HighPass {
 public:
  explicit HighPass(double hz) : lp_(hz) {}
  // Whatever the low-pass lets through is taken away, which leaves the part above the cutoff.
  float operator()(float x) { return x - lp_(x); }

 private:
  LowPass lp_;
};

// Resonant band-pass with 0 dB at the centre; the centre may move every sample for sweeps.
class BandPass {
 public:
  // q_ must be set before setCentre, which divides by it, and must be above zero. A larger q gives
  // a narrower band.
  BandPass(double hz, double q) : q_(q) { setCentre(hz); }
  void setCentre(double hz) {
    // The clamp keeps a sweep between 20 Hz and 45% of the sample rate, short of the half-rate
    // limit above which a digital filter has no meaning. Only the coefficients change here; the
    // history stays, so a moving centre does not restart the filter.
    const double w = kTwoPi * std::clamp(hz, 20.0, kRate * 0.45) / kRate;
    const double alpha = std::sin(w) / (2.0 * q_);
    const double a0 = 1.0 + alpha;
    b0_ = alpha / a0;
    b2_ = -alpha / a0;
    a1_ = -2.0 * std::cos(w) / a0;
    a2_ = (1.0 - alpha) / a0;
  }
  float operator()(float x) {
    // The previous input x1_ has no term because its coefficient is zero in this kind of
    // band-pass.
    const double y = b0_ * x + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return static_cast<float>(y);
  }

 private:
  double q_;
  double b0_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// A sine whose frequency may change every sample without a jump in phase.
class Oscillator {
 public:
  float sine(double hz) { return static_cast<float>(std::sin(advance(hz))); }
  // Sawtooth -1..1, the rich source of voices and creaks.
  float saw(double hz) {
    const double p = advance(hz) / kTwoPi;
    return static_cast<float>(2.0 * (p - std::floor(p)) - 1.0);
  }

 private:
  // Hands back the phase from before the step, so a new oscillator's sine starts at 0 and its saw
  // at -1. Wrapping to one turn keeps the phase small and precise however long the sound.
  double advance(double hz) {
    const double p = phase_;
    phase_ = std::fmod(phase_ + kTwoPi * hz / kRate, kTwoPi);
    return p;
  }
  double phase_ = 0;
};

// sin(2π·cycles) from a table: the music and the hums take many sines per sample, and the
// clips are made while a scene loads.
double sinCycles(double cycles) {
  constexpr int kSize = 4096;
  // One entry more than the table size, so that table[i + 1] exists for the last interval. The
  // table is built on the first call and kept.
  static const std::array<float, kSize + 1> table = [] {
    std::array<float, kSize + 1> t{};
    for (int i = 0; i <= kSize; ++i)
      t[static_cast<size_t>(i)] = static_cast<float>(std::sin(kTwoPi * i / kSize));
    return t;
  }();
  const double x = (cycles - std::floor(cycles)) * kSize;
  // A tiny negative input can round up to a full turn, giving x = 4096; the limit then holds i at
  // 4095 and f becomes 1, which reads the final entry.
  const size_t i = std::min(static_cast<size_t>(x), static_cast<size_t>(kSize - 1));
  const double f = x - static_cast<double>(i);
  return table[i] + (table[i + 1] - table[i]) * f;
}

// Falls to about 37% after each tau seconds. Times before the event give 0 rather than a value
// above 1.
double decay(double t, double tau) {
  return t < 0 ? 0.0 : std::exp(-t / tau);
}

// Twelve notes double the frequency: note 69 is 440 Hz and note 57 is 220 Hz.
double midiHz(int note) {
  return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

void normalise(Samples& s, float peak) {
  float top = 0;
  for (float v : s) top = std::max(top, std::fabs(v));
  // A silent buffer is left as it is, since scaling it would divide by zero.
  if (top <= 0) return;
  const float k = peak / top;
  for (float& v : s) v *= k;
}

// One-shots start and end on silence: a short ramp in and out, so no click at either edge.
void fadeEdges(Samples& s, double inSeconds, double outSeconds) {
  // Each ramp is cut to the buffer's length, so a very short clip is not indexed out of range. The
  // first and last samples are multiplied by exactly 0.
  const size_t in = std::min(s.size(), framesOf(inSeconds));
  const size_t out = std::min(s.size(), framesOf(outSeconds));
  for (size_t i = 0; i < in; ++i) s[i] *= static_cast<float>(i) / static_cast<float>(in);
  for (size_t i = 0; i < out; ++i)
    s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

// Noise cannot repeat by itself: render `len` + a quarter more, then fold the extra tail over
// the head with equal-power weights. The sample after the last is then the tail's first, which
// followed the last one in the original, so the seam has no step.
Samples loopNoise(const std::function<float()>& source, size_t len) {
  const size_t fade = len / 4;
  Samples x(len + fade);
  for (float& v : x) v = source();
  Samples out(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(len));
  // At i = 0 the result is the tail alone, and by the end of the fade it is nearly all x[i], so it
  // also meets the untouched samples after it without a step.
  for (size_t i = 0; i < fade; ++i) {
    const double g = static_cast<double>(i) / static_cast<double>(fade) * kPi / 2;
    out[i] = static_cast<float>(x[i] * std::sin(g) + x[len + i] * std::cos(g));
  }
  return out;
}

// Adds an event at `start` seconds into a loop buffer; whatever runs past the end wraps round to
// the start, which is what a repeating loop plays there anyway.
template <class Event>
void addWrapped(Samples& buf, double start, double length, Event&& f) {
  const size_t n = buf.size();
  const size_t first = framesOf(start);
  const size_t count = framesOf(length);
  // The event is called once per sample in time order, counting from its own start, so it may
  // carry filters and oscillators that remember the sample before. The buffer must not be empty,
  // as its size is the divisor.
  for (size_t j = 0; j < count; ++j) buf[(first + j) % n] += f(timeOf(j));
}

// ---- Vehicles and machines: loops whose periodic parts hold a whole number of cycles.

Samples engineHum(size_t len, double f0, double brightness, uint32_t seed) {
  // The half-rate swell means f0 times the loop length must be an even whole number: 40 Hz over 1
  // s gives 20 whole swells, whereas 41 would leave half a swell at the seam.
  Samples s(len);
  std::array<double, 8> amp{};
  // Brightness sets how slowly the upper harmonics weaken: at 0.75 the first three are 1, 0.375
  // and about 0.19.
  for (int k = 1; k <= 8; ++k) amp[static_cast<size_t>(k - 1)] = std::pow(brightness, k - 1) / k;
  for (size_t i = 0; i < len; ++i) {
    const double turns = f0 * timeOf(i);
    double h = 0;
    for (int k = 1; k <= 8; ++k)
      h += amp[static_cast<size_t>(k - 1)] * sinCycles(k * turns + 0.7 * k / kTwoPi);
    // Cylinders fire every other turn: a half-rate swell gives the hum its throb.
    s[i] = static_cast<float>(h * (1.0 + 0.25 * sinCycles(0.5 * turns)));
  }
  Noise n(seed);
  LowPass rumble(180);
  Samples grit = loopNoise([&] { return rumble(n.next()); }, len);
  for (size_t i = 0; i < len; ++i) s[i] += 1.2f * grit[i];
  return s;
}

Samples rotor(size_t len) {
  Samples s(len);
  constexpr double kBladeRate = 18.0;  // passes per second: 18 in the one-second loop
  for (size_t i = 0; i < len; ++i) {
    const double t = timeOf(i);
    s[i] = static_cast<float>(
        0.3 * std::sin(kTwoPi * kBladeRate * t) + 0.15 * std::sin(kTwoPi * 2 * kBladeRate * t) +
        0.05 * std::sin(kTwoPi * 1100 * t) + 0.025 * std::sin(kTwoPi * 2200 * t));
  }
  Noise n(0xB1ADE5u);
  const double loopSeconds = timeOf(len);
  const int passes = static_cast<int>(std::lround(kBladeRate * loopSeconds));
  // Bursts start 1/18 s apart, about 0.0556, and last 0.055, so each ends just before the next.
  // The filter is new for each pass, but the noise runs on, so no two chops draw the same stretch
  // of it.
  for (int k = 0; k < passes; ++k) {
    BandPass chop(260, 0.8);
    addWrapped(s, k / kBladeRate, 0.055, [&](double u) {
      return static_cast<float>(2.2 * chop(n.next()) * std::min(1.0, u / 0.004) * decay(u, 0.016));
    });
  }
  return s;
}

Samples aircraftEngine(size_t len) {
  Samples s(len);
  constexpr double kProp = 75.0;  // blade passes per second
  std::array<double, 10> amp{};
  for (int k = 1; k <= 10; ++k)
    amp[static_cast<size_t>(k - 1)] = std::pow(0.85, k - 1) / std::sqrt(k);
  for (size_t i = 0; i < len; ++i) {
    const double turns = kProp * timeOf(i);
    double h = 0;
    for (int k = 1; k <= 10; ++k) h += amp[static_cast<size_t>(k - 1)] * sinCycles(k * turns);
    // Swells once every three blade passes, 25 times a second, so the loop must hold a multiple of
    // three passes; 75 in one second does.
    s[i] = static_cast<float>(h * (1.0 + 0.2 * sinCycles(turns / 3.0)));
  }
  Noise n(0xA1C0u);
  LowPass air(1200);
  Samples wash = loopNoise([&] { return air(n.next()); }, len);
  for (size_t i = 0; i < len; ++i) s[i] += 1.5f * wash[i];
  return s;
}

Samples siren(size_t len) {
  // A wail between 450 and 1050 Hz. The phase is written in closed form so it returns to a
  // whole number of turns at the loop's end.
  const double period = timeOf(len), centre = 750, swing = 300;
  Samples s(len);
  for (size_t i = 0; i < len; ++i) {
    const double t = timeOf(i);
    // The slope of this phase is centre + swing * sin(2π t / period), so the pitch starts at 750
    // Hz, peaks at 1050 a quarter of the way through and dips to 450 at three quarters. Over 2 s
    // it makes 750 * 2 = 1500 whole turns.
    const double ph =
        kTwoPi * (centre * t - swing * period / kTwoPi * std::cos(kTwoPi * t / period));
    s[i] = static_cast<float>(std::sin(ph) + 0.3 * std::sin(3 * ph) + 0.12 * std::sin(5 * ph));
  }
  return s;
}

// ---- Weapons and impacts.

struct ShotShape {
  // The callers fill these by position, so reordering them would silently change every shot. Taus
  // are decay times in seconds; cutoff, low and rise are in Hz; crack and tail are levels.
  double bodyCutoff, bodyTau, crackTau, crack, thumpLow, thumpRise, thumpTau, tailTau, tail;
};

Samples shot(size_t len, const ShotShape& k, uint32_t seed) {
  Samples s(len);
  Noise n(seed);
  LowPass body(k.bodyCutoff), tailTone(900);
  HighPass crack(1500);
  Oscillator thump;
  for (size_t i = 0; i < len; ++i) {
    const double t = timeOf(i);
    // Body and crack filter the same noise sample, so they are the low and high parts of one
    // burst; the tail draws its own. The thump's pitch drops from thumpLow + thumpRise to
    // thumpLow, for the pistol from 150 Hz towards 60.
    const float white = n.next();
    s[i] = static_cast<float>(
        body(white) * 1.6 * decay(t, k.bodyTau) + k.crack * crack(white) * decay(t, k.crackTau) +
        0.8 * thump.sine(k.thumpLow + k.thumpRise * decay(t, 0.02)) * decay(t, k.thumpTau) +
        k.tail * tailTone(n.next()) * 2.0 * decay(t, k.tailTau));
  }
  return s;
}

void addClick(Samples& s, double at, double tau, double level, uint32_t seed, double toneHz) {
  Noise n(seed);
  HighPass hp(2000);
  Oscillator tone;
  const size_t first = framesOf(at);
  // Stops after eight taus, when the click has sunk to about 0.03% of its level, or at the
  // buffer's end. Unlike addWrapped it does not run round to the start, which would be wrong in a
  // one-shot.
  for (size_t j = 0; first + j < s.size() && j < framesOf(tau * 8); ++j) {
    const double u = timeOf(j);
    s[first + j] +=
        static_cast<float>(level * (hp(n.next()) + 0.5 * tone.sine(toneHz)) * decay(u, tau));
  }
}

Samples gunshot(size_t len) {
  return shot(len, {2600, 0.035, 0.01, 0.5, 60, 90, 0.05, 0.12, 0.5}, 0x6A11u);
}

Samples shotgun(size_t len) {
  // The second pump click runs to 0.68 + 8 * 0.006 = 0.728 s, so a clip shorter than that would
  // cut it off.
  Samples s = shot(len, {1800, 0.07, 0.012, 0.4, 45, 80, 0.08, 0.2, 0.6}, 0x5407u);
  addClick(s, 0.55, 0.006, 0.35, 0x9A11u, 1400);  // the pump: back...
  addClick(s, 0.68, 0.006, 0.4, 0x9A12u, 1100);   // ...and forward
  return s;
}

Samples rifle(size_t len) {
  return shot(len, {2000, 0.03, 0.012, 1.0, 70, 60, 0.04, 0.15, 0.35}, 0x41F1u);
}

Samples missile(size_t len) {
  Samples s(len);
  Noise n(0x3155u);
  LowPass pop(900);
  BandPass rush(500, 0.7);
  HighPass hiss(3000);
  Oscillator whine;
  const double total = timeOf(len);
  for (size_t i = 0; i < len; ++i) {
    const double t = timeOf(i);
    rush.setCentre(500 + 1500 * std::min(1.0, t / 0.4));
    // Rises over 80 ms and then falls to nothing at the clip's end. The base of the power stays
    // above zero because t is less than total for every sample.
    const double env = std::min(1.0, t / 0.08) * std::pow(1.0 - t / total, 1.5);
    s[i] = static_cast<float>(
        1.5 * pop(n.next()) * decay(t, 0.03) +
        (1.6 * rush(n.next()) + 0.2 * hiss(n.next()) + 0.08 * whine.sine(900 + 500 * t / total)) *
            env);
  }
  return s;
}

// The blast darkens as it fades, its cutoff sliding from 720 Hz towards 120. Debris starts at
// 0.004 of the samples, about 88 impulses a second, and is down to 37% of that after half a
// second.
Samples explosion(size_t len) {
  Samples s(len);
  Noise n(0xE4B1u);
  LowPass boom(600);
  HighPass crackle(800);
  Oscillator sub;
  for (size_t i = 0; i < len; ++i) {
    const double t = timeOf(i);
    boom.setCutoff(120 + 600 * decay(t, 0.5));
    // Debris: sparse random impulses that thin out as the blast dies away.
    const float impulse = n.unit() < 0.004 * decay(t, 0.5) ? n.next() * 4.0f : 0.0f;
    s[i] = static_cast<float>(3.0 * boom(n.next()) * std::min(1.0, t / 0.005) * decay(t, 0.8) +
                              0.9 * sub.sine(30 + 25 * decay(t, 0.2)) * decay(t, 0.4) +
                              0.6 * crackle(impulse));
  }
  return s;
}

Samples punch(size_t len) {
  Samples s(len);
  Noise n(0x9C4Au);
  LowPass body(800);
  HighPass slap(2000);
  Oscillator thud;
  for (size_t i = 0; i < len; ++i) {
    const double t = timeOf(i);
    s[i] = static_cast<float>(thud.sine(50 + 70 * decay(t, 0.03)) * decay(t, 0.06) +
                              1.6 * body(n.next()) * decay(t, 0.03) +
                              0.5 * slap(n.next()) * decay(t, 0.005));
  }
  return s;
}

Samples whoosh(size_t len) {
  Samples s(len);
  Noise n(0x3005u);
  BandPass air(300, 1.2);
  const double total = timeOf(len);
  for (size_t i = 0; i < len; ++i) {
    // One half sine drives both level and pitch: at the middle the air is loudest and centred on
    // 1800 Hz, and at both ends it is silent at 300.
    const double x = std::sin(kPi * timeOf(i) / total);
    air.setCentre(300 + 1500 * x);
    s[i] = static_cast<float>(air(n.next()) * x * x);
  }
  return s;
}

// ---- People, doors and the interface.

Samples footstep(size_t len) {
  Samples s(len);
  Noise n(0xF007u);
  LowPass heel(450);
  BandPass scuff(2500, 1.0);
  Oscillator knock;
  for (size_t i = 0; i < len; ++i) {
    const double t = timeOf(i);
    s[i] = static_cast<float>(3.0 * heel(n.next()) * decay(t, 0.02) +
                              0.4 * scuff(n.next()) * decay(t, 0.008) +
                              0.4 * knock.sine(110) * decay(t, 0.015));
  }
  return s;
}

Samples doorOpen(size_t len) {
  Samples s(len);
  addClick(s, 0.0, 0.004, 0.7, 0xD001u, 1800);  // the latch lets go
  Noise n(0xD002u);
  BandPass wood(900, 3.0);
  Oscillator hinge;
  const double from = 0.08, to = timeOf(len) - 0.04;
  for (size_t i = 0; i < len; ++i) {
    const double t = timeOf(i);
    // The creak waits for the latch and stops 40 ms before the end. The clip must last longer than
    // 0.12 s, or the span that u is divided by would not be positive.
    if (t < from || t > to) continue;
    const double u = (t - from) / (to - from);
    const double hz = 90 + 40 * std::sin(kTwoPi * 3 * u) + 8 * n.next();
    // Added to the buffer, not assigned, so the latch click already there survives where the two
    // overlap.
    s[i] += static_cast<float>(0.9 * wood(hinge.saw(hz)) * std::sin(kPi * u));
  }
  return s;
}

Samples doorClose(size_t len) {
  Samples s(len);
  Noise n(0xDC05u);
  LowPass slam(250);
  Oscillator body;
  for (size_t i = 0; i < len; ++i) {
    const double t = timeOf(i);
    s[i] = static_cast<float>(4.0 * slam(n.next()) * decay(t, 0.05) +
                              0.7 * body.sine(70) * decay(t, 0.06));
  }
  // Must come after the loop, which assigns every sample and would wipe the click out.
  addClick(s, 0.04, 0.003, 0.5, 0xDC06u, 2200);  // and the latch catches
  return s;
}

Samples pickup(size_t len) {
  Samples s(len);
  const double notes[][2] = {{0.0, 1318.5}, {0.09, 1975.5}};  // E6 then B6
  for (const auto& note : notes) {
    // Each note rings to the end of the clip, so the second sounds over the first as it dies away.
    for (size_t i = framesOf(note[0]); i < len; ++i) {
      const double u = timeOf(i) - note[0];
      const double ph = kTwoPi * note[1] * u;
      s[i] += static_cast<float>((std::sin(ph) + 0.3 * std::sin(2 * ph)) *
                                 std::min(1.0, u / 0.002) * decay(u, 0.18));
    }
  }
  return s;
}

Samples uiClick(size_t len) {
  Samples s(len);
  Noise n(0xC11Cu);
  HighPass tick(3000);
  for (size_t i = 0; i < len; ++i) {
    const double t = timeOf(i);
    s[i] = static_cast<float>(0.8 * std::sin(kTwoPi * 1800 * t) * decay(t, 0.006) +
                              0.4 * tick(n.next()) * decay(t, 0.002));
  }
  return s;
}

// The pitch glides from startHz towards endHz with time constant glideTau. The formants are filter
// centres in Hz, and attack and release are seconds that must be above zero because the envelope
// divides by them.
struct Voice {
  double startHz, endHz, glideTau;
  std::array<double, 3> formants;
  double attack, release;
};

// A glottal sawtooth through three vowel formants, with a falling pitch and a little vibrato.
Samples voice(size_t len, const Voice& v, uint32_t seed) {
  Samples s(len);
  Noise n(seed);
  BandPass f1(v.formants[0], 5), f2(v.formants[1], 6), f3(v.formants[2], 8);
  LowPass soften(3000);
  Oscillator glottis;
  const double total = timeOf(len);
  for (size_t i = 0; i < len; ++i) {
    const double t = timeOf(i);
    // The glide is exponential: the cry starts at 420 Hz and after 0.35 s is at 220 + 200 * 0.37,
    // about 294. The vibrato then bends that by 3% either way, six times a second.
    const double hz = (v.endHz + (v.startHz - v.endHz) * decay(t, v.glideTau)) *
                      (1.0 + 0.03 * std::sin(kTwoPi * 6 * t));
    const float src = soften(glottis.saw(hz)) + 0.1f * n.next();
    const double env =
        std::min(1.0, t / v.attack) * (t > total - v.release ? (total - t) / v.release : 1.0);
    s[i] = static_cast<float>((f1(src) + 0.6 * f2(src) + 0.25 * f3(src)) * env);
  }
  return s;
}

Samples cry(size_t len) {
  return voice(len, {420, 220, 0.35, {750, 1150, 2600}, 0.03, 0.4}, 0xC41u);
}
Samples hurt(size_t len) {
  return voice(len, {260, 200, 0.2, {550, 1700, 2500}, 0.015, 0.25}, 0x4u);
}

// ---- Music: a few bars rendered round a loop buffer, so held notes ring across the seam.

struct Band {
  // The instruments add into buf through addWrapped, so notes may overlap and be written in any
  // order. Times are seconds from the loop's start. Snare and hat draw on the one noise source, so
  // repeated hits are not identical copies.
  Samples buf;
  double beat;  // seconds
  Noise n{0x5EEDu};

  void kick(double at, double level) {
    Oscillator o;
    addWrapped(buf, at, 0.3, [&, level](double u) {
      return static_cast<float>(level * o.sine(45 + 90 * decay(u, 0.03)) * decay(u, 0.15));
    });
  }
  void snare(double at, double level) {
    HighPass hp(1200);
    Oscillator o;
    addWrapped(buf, at, 0.25, [&, level](double u) {
      return static_cast<float>(
          level * (0.5 * hp(n.next()) * decay(u, 0.07) + 0.4 * o.sine(190) * decay(u, 0.05)));
    });
  }
  void hat(double at, double level) {
    HighPass hp(6000);
    addWrapped(buf, at, 0.06, [&, level](double u) {
      return static_cast<float>(level * hp(n.next()) * decay(u, 0.02));
    });
  }
  void bass(double at, int note, double length, double level) {
    const double hz = midiHz(note);
    LowPass lp(600);
    // The filter is captured by value and the lambda is mutable, so each note carries its own
    // filter state from sample to sample. The extra 0.05 s is the release ramp after the held
    // length.
    addWrapped(buf, at, length + 0.05, [=](double u) mutable {
      double h = 0;
      for (int k = 1; k <= 4; ++k) h += sinCycles(hz * k * u) / k;
      const double env = std::min(1.0, u / 0.005) * (0.6 + 0.4 * decay(u, 0.08)) *
                         (u > length ? std::max(0.0, 1.0 - (u - length) / 0.05) : 1.0);
      return static_cast<float>(level * lp(static_cast<float>(h)) * env);
    });
  }
  void pluck(double at, int note, double level) {
    const double hz = midiHz(note);
    // Lasts 0.9 s whatever the rhythm, so in the menu music, where plucks come every 0.3 s,
    // several ring at once.
    addWrapped(buf, at, 0.9, [=](double u) {
      const double c = hz * u;
      return static_cast<float>(level *
                                (sinCycles(c) + 0.5 * sinCycles(2 * c) + 0.25 * sinCycles(3 * c)) *
                                std::min(1.0, u / 0.003) * decay(u, 0.25));
    });
  }
  void pad(double at, int note, double length, double level) {
    const double hz = midiHz(note);
    addWrapped(buf, at, length + 0.5, [=](double u) {
      // Three sines 0.3% apart drift in and out of step and make the pad waver slowly: at 220 Hz
      // neighbours differ by 0.66 Hz, one beat in about 1.5 s.
      const double body = sinCycles(hz * u) + sinCycles(hz * 1.003 * u) +
                          sinCycles(hz * 0.997 * u) + 0.3 * sinCycles(2 * hz * u);
      const double env = std::min(1.0, u / 0.3) * (u > length ? decay(u - length, 0.15) : 1.0);
      return static_cast<float>(level * body * env);
    });
  }
};

using Chord = std::array<int, 3>;

Samples menuMusic(size_t len) {
  // Four bars of four 0.6 s beats fill the 9.6 s that the catalogue gives this piece; a change of
  // tempo or bar count needs that length changed too.
  Band b{Samples(len), 0.6};  // 100 beats a minute
  const Chord chords[] = {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}};  // Am F C G
  for (int bar = 0; bar < 4; ++bar) {
    const double t0 = bar * 4 * b.beat;
    const Chord& c = chords[bar];
    for (int note : c) b.pad(t0, note, 4 * b.beat, 0.12);
    // Two octaves below the chord's root: note 57 becomes 33, which is 55 Hz.
    b.bass(t0, c[0] - 24, 2 * b.beat - 0.05, 0.5);
    b.bass(t0 + 2 * b.beat, c[0] - 24, 2 * b.beat - 0.05, 0.45);
    // Eight half-beat plucks climb through the chord's three notes again and again, with the even
    // ones louder.
    for (int e = 0; e < 8; ++e) b.pluck(t0 + e * b.beat / 2, c[e % 3] + 12, e % 2 ? 0.12 : 0.18);
    b.kick(t0, 0.5);
    b.kick(t0 + 2 * b.beat, 0.4);
    for (int q = 0; q < 4; ++q) b.hat(t0 + (q + 0.5) * b.beat, 0.12);
  }
  // buf is a member of a local, so without the move the return would copy the whole buffer.
  return std::move(b.buf);
}

Samples gameplayMusic(size_t len) {
  Band b{Samples(len), 60.0 / 126.0};
  // Sixteen beats at 126 a minute come to 16 * 10,500 = 168,000 samples, the length in the
  // catalogue.
  const Chord chords[] = {{50, 53, 57}, {46, 50, 53}, {48, 52, 55}, {45, 49, 52}};  // Dm Bb C A
  // Semitones above the bass root, one for each half beat: 12 is the octave and 7 the fifth.
  const int bassOffsets[] = {0, 0, 12, 0, 0, 12, 0, 7};
  for (int bar = 0; bar < 4; ++bar) {
    const double t0 = bar * 4 * b.beat;
    const Chord& c = chords[bar];
    for (int e = 0; e < 8; ++e)
      b.bass(t0 + e * b.beat / 2, c[0] - 12 + bassOffsets[e], b.beat / 2 - 0.04, 0.45);
    for (int q = 0; q < 4; ++q) {
      b.kick(t0 + q * b.beat, 0.8);
      if (q % 2) b.snare(t0 + q * b.beat, 0.7);
    }
    for (int e = 0; e < 8; ++e) b.hat(t0 + e * b.beat / 2, e % 2 ? 0.25 : 0.15);
    // Chord stabs fall half way between beats, clear of the kick on each beat.
    for (double stab : {1.5, 3.5})
      for (int note : c) b.pluck(t0 + stab * b.beat, note + 12, 0.14);
  }
  return std::move(b.buf);
}

// ---- The catalogue.

using Recipe = Samples (*)(size_t);

// Pairs the public description with the function that renders it, so that a recipe's name, length,
// peak and looping are set in one place.
struct Item {
  SoundGenerator::Entry entry;
  Recipe recipe;
};

Samples engineCar(size_t len) {
  return engineHum(len, 40, 0.75, 0xCA5u);
}
Samples engineBike(size_t len) {
  return engineHum(len, 60, 0.85, 0xB1Cu);
}
Samples engineHeavy(size_t len) {
  return engineHum(len, 30, 0.7, 0x7A4Cu);
}

// Loop lengths hold whole cycles of every periodic part: 1 s for 30, 40, 60, 18 and 75 Hz; the
// music's bars are whole numbers of samples (a 0.6 s beat, and 10 500 samples at 126 a minute).
const Item kItems[] = {
    {{"engine", 1.0f, 0.7f, true}, engineCar},
    {{"engine_bike", 1.0f, 0.7f, true}, engineBike},
    {{"engine_heavy", 1.0f, 0.75f, true}, engineHeavy},
    {{"rotor", 1.0f, 0.75f, true}, rotor},
    {{"aircraft_engine", 1.0f, 0.7f, true}, aircraftEngine},
    {{"siren", 2.0f, 0.6f, true}, siren},
    {{"gunshot", 0.35f, 0.9f, false}, gunshot},
    {{"shotgun", 0.9f, 0.95f, false}, shotgun},
    {{"rifle", 0.45f, 0.9f, false}, rifle},
    {{"missile", 1.5f, 0.85f, false}, missile},
    {{"explosion", 2.2f, 0.95f, false}, explosion},
    {{"punch", 0.28f, 0.85f, false}, punch},
    {{"whoosh", 0.4f, 0.6f, false}, whoosh},
    {{"footstep", 0.16f, 0.5f, false}, footstep},
    {{"door_open", 0.6f, 0.7f, false}, doorOpen},
    {{"door_close", 0.4f, 0.8f, false}, doorClose},
    {{"pickup", 0.7f, 0.6f, false}, pickup},
    {{"click", 0.06f, 0.5f, false}, uiClick},
    {{"cry", 0.9f, 0.7f, false}, cry},
    {{"hurt", 0.4f, 0.6f, false}, hurt},
    {{"music_menu", 9.6f, 0.55f, true}, menuMusic},
    {{"music_gameplay", 168000.0f / 22050.0f, 0.6f, true}, gameplayMusic},
};

// Copies the descriptions out of kItems because a span needs them side by side, without recipes
// between. The list is built once and not changed afterwards, so the span and the pointers from
// find() stay good.
const std::vector<SoundGenerator::Entry>& entries() {
  static const std::vector<SoundGenerator::Entry> all = [] {
    std::vector<SoundGenerator::Entry> v;
    for (const Item& item : kItems) v.push_back(item.entry);
    return v;
  }();
  return all;
}

}  // namespace

std::span<const SoundGenerator::Entry> SoundGenerator::catalogue() {
  return entries();
}

// Null for an unknown name. The match is exact, including case.
const SoundGenerator::Entry* SoundGenerator::find(std::string_view name) {
  for (const Entry& e : entries())
    if (name == e.name) return &e;
  return nullptr;
}

// Renders anew on every call and keeps nothing, so a caller that plays a sound often should hold
// on to the clip. An unknown name gives null.
std::shared_ptr<AudioClip> SoundGenerator::make(std::string_view name) {
  for (const Item& item : kItems) {
    if (name != item.entry.name) continue;
    Samples s = item.recipe(framesOf(item.entry.seconds));
    // The fade-out is 20 ms but at most a fifth of the clip: the 0.06 s click gets 12 ms, the
    // longer one-shots the full 20.
    if (!item.entry.loop) fadeEdges(s, 0.001, std::min(0.02, item.entry.seconds * 0.2));
    // Scaled after the fades, which may have lowered the loudest sample, so the finished clip
    // still reaches the peak its entry names.
    normalise(s, item.entry.peak);
    return std::make_shared<AudioClip>(kSampleRate, 1, std::move(s));
  }
  return nullptr;
}

}  // namespace engine
