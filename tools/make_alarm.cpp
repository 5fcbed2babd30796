// Generates the alarm sound played when a countdown reaches zero.
//
// The sound is synthesised rather than recorded so that the checked-in WAV
// can be rebuilt bit for bit and audited: everything below is fixed
// formulas in double precision, no randomness, no dependence on time.
//
// Usage: make_alarm <output.wav>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <string_view>
#include <vector>

namespace {

constexpr std::uint32_t kSampleRate = 44'100;
constexpr std::uint16_t kChannels = 1;
constexpr std::uint16_t kBitsPerSample = 16;
constexpr std::uint16_t kBlockAlign = kChannels * kBitsPerSample / 8;
constexpr std::uint32_t kByteRate = kSampleRate * kBlockAlign;
constexpr std::size_t kSampleCount = 97'844;  // about 2.2 s

// The PAD chunk pushes the first sample to offset 4096, so the sample data
// starts on a page boundary, which suits reading or mapping it in
// page-sized pieces.
constexpr std::uint32_t kPadBytes = 4'044;

constexpr std::uint32_t kFmtBytes = 16;
constexpr std::uint32_t kDataBytes = kSampleCount * kBlockAlign;
constexpr std::uint32_t kRiffBytes = 4 + (8 + kFmtBytes) + (8 + kPadBytes) + (8 + kDataBytes);
static_assert(kRiffBytes + 8 == 199'784);
static_assert(12 + (8 + kFmtBytes) + (8 + kPadBytes) + 8 == 4096);

// A bell is a handful of partials that die away at different rates: the
// upper ones are quick, which gives the strike its brightness, while the
// fundamental rings on. The two upper ratios are deliberately inharmonic;
// a purely harmonic stack sounds like an organ rather than a chime.
struct Partial {
  double ratio;      // frequency relative to the note's fundamental
  double amplitude;  // relative to the fundamental
  double decay_s;    // time constant of the exponential decay
};

constexpr std::array<Partial, 5> kBell{{
    {1.00, 1.00, 0.30},
    {2.00, 0.45, 0.18},
    {3.00, 0.20, 0.12},
    {4.16, 0.10, 0.07},
    {5.43, 0.05, 0.05},
}};

struct Note {
  double start_s;
  double frequency_hz;
};

// Three rounds of a falling major third (A5 then F5): the familiar
// "ding-dong" reads as a signal without being as harsh as a buzzer.
constexpr double kA5 = 880.0;
constexpr double kF5 = 698.456;
constexpr double kRoundLength_s = 0.72;
constexpr double kSecondNoteDelay_s = 0.22;

constexpr std::array<Note, 6> kNotes{{
    {0 * kRoundLength_s, kA5},
    {0 * kRoundLength_s + kSecondNoteDelay_s, kF5},
    {1 * kRoundLength_s, kA5},
    {1 * kRoundLength_s + kSecondNoteDelay_s, kF5},
    {2 * kRoundLength_s, kA5},
    {2 * kRoundLength_s + kSecondNoteDelay_s, kF5},
}};

// A raised-cosine attack instead of an instant onset keeps each strike
// from producing a click, and the same shape fades the whole sound out so
// playback never stops on a non-zero sample.
constexpr double kAttack_s = 0.004;
constexpr double kFadeOut_s = 0.12;

// Leaves headroom for resampling and mixing in the audio stack, where a
// peak at full scale can clip.
constexpr double kPeakDbfs = -3.0;

double raised_cosine(double x) {  // 0 at x <= 0, 1 at x >= 1
  if (x <= 0.0) {
    return 0.0;
  }
  if (x >= 1.0) {
    return 1.0;
  }
  return 0.5 * (1.0 - std::cos(std::numbers::pi * x));
}

double strike(const Note& note, double t) {
  const double since = t - note.start_s;
  if (since < 0.0) {
    return 0.0;
  }
  double value = 0.0;
  for (const Partial& p : kBell) {
    value += p.amplitude * std::exp(-since / p.decay_s) *
             std::sin(2.0 * std::numbers::pi * note.frequency_hz * p.ratio * since);
  }
  return value * raised_cosine(since / kAttack_s);
}

std::vector<std::int16_t> synthesise() {
  std::vector<double> mix(kSampleCount, 0.0);
  const double fade_samples = kFadeOut_s * kSampleRate;
  for (std::size_t i = 0; i < kSampleCount; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    double value = 0.0;
    for (const Note& note : kNotes) {
      value += strike(note, t);
    }
    const double remaining = static_cast<double>(kSampleCount - 1 - i);
    mix[i] = value * raised_cosine(remaining / fade_samples);
  }

  double peak = 0.0;
  for (double v : mix) {
    peak = std::max(peak, std::abs(v));
  }
  const double target = 32767.0 * std::pow(10.0, kPeakDbfs / 20.0);
  const double gain = peak > 0.0 ? target / peak : 0.0;

  std::vector<std::int16_t> samples(kSampleCount);
  for (std::size_t i = 0; i < kSampleCount; ++i) {
    samples[i] = static_cast<std::int16_t>(std::lround(mix[i] * gain));
  }
  return samples;
}

// Bytes are written one at a time so the file is little-endian whatever
// the host's byte order.
class LittleEndianWriter {
 public:
  void tag(std::string_view four_chars) {
    for (char c : four_chars) {
      bytes_.push_back(static_cast<unsigned char>(c));
    }
  }
  void u16(std::uint16_t v) {
    bytes_.push_back(static_cast<unsigned char>(v & 0xFFu));
    bytes_.push_back(static_cast<unsigned char>(v >> 8));
  }
  void u32(std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) {
      bytes_.push_back(static_cast<unsigned char>((v >> shift) & 0xFFu));
    }
  }
  void zeros(std::size_t count) { bytes_.insert(bytes_.end(), count, 0); }
  const std::vector<unsigned char>& bytes() const { return bytes_; }

 private:
  std::vector<unsigned char> bytes_;
};

std::vector<unsigned char> encode_wav(const std::vector<std::int16_t>& samples) {
  LittleEndianWriter w;
  w.tag("RIFF");
  w.u32(kRiffBytes);
  w.tag("WAVE");

  w.tag("fmt ");
  w.u32(kFmtBytes);
  w.u16(1);  // integer PCM
  w.u16(kChannels);
  w.u32(kSampleRate);
  w.u32(kByteRate);
  w.u16(kBlockAlign);
  w.u16(kBitsPerSample);

  w.tag("PAD ");
  w.u32(kPadBytes);
  w.zeros(kPadBytes);

  w.tag("data");
  w.u32(kDataBytes);
  for (std::int16_t s : samples) {
    w.u16(static_cast<std::uint16_t>(s));
  }
  return w.bytes();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output.wav>\n", argv[0]);
    return 2;
  }
  const std::vector<unsigned char> wav = encode_wav(synthesise());

  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
