// Checks the checked-in alarm sound and icon byte by byte. Both are
// generated binaries that nobody reviews by eye, so a regenerated file
// that drifts from the expected layout must fail here rather than when
// the program loads it.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifndef MURVIK_RESOURCE_DIR
#error "MURVIK_RESOURCE_DIR must name the resources directory"
#endif

namespace {

using Bytes = std::vector<std::uint8_t>;

// Binary mode keeps newline translation on Windows from altering the bytes. A file that cannot be
// opened gives an empty vector, which the size checks in the fixtures then report.
Bytes read_resource(const std::string& name) {
  std::ifstream in(std::string(MURVIK_RESOURCE_DIR) + "/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Goes from the highest byte down, so each earlier byte is shifted up by eight: 44 AC 00 00 gives
// 0xAC44, which is 44100. The result holds 32 bits, so width must not exceed 4. Reading past the
// end throws from at() and fails the test.
std::uint32_t read_le(const Bytes& bytes, std::size_t offset, std::size_t width) {
  std::uint32_t value = 0;
  for (std::size_t i = width; i-- > 0;) {
    value = value << 8 | bytes.at(offset + i);
  }
  return value;
}

// Takes four bytes without a bounds check, so the caller must already know that offset + 4 lies
// within the data.
std::string read_tag(const Bytes& bytes, std::size_t offset) {
  return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                     bytes.begin() + static_cast<std::ptrdiff_t>(offset + 4));
}

// A little-endian integer field at a fixed offset.
struct Field {
  const char* name;
  std::size_t offset;
  std::size_t width;
  std::uint32_t expected;
};

struct Tag {
  std::size_t offset;
  const char* expected;
};

void expect_fields(const Bytes& bytes, const std::vector<Field>& fields) {
  for (const Field& f : fields) {
    // Adds the field's name to a failure message. With EXPECT rather than ASSERT below, one run
    // reports all fields that differ.
    SCOPED_TRACE(f.name);
    EXPECT_EQ(read_le(bytes, f.offset, f.width), f.expected) << "at offset " << f.offset;
  }
}

// ---------------------------------------------------------------- alarm.wav

constexpr std::size_t kWavFileBytes = 199'784;
// The PAD tag sits at 36, and its tag and size take 8 bytes: 36 + 8 = 44.
constexpr std::size_t kPadOffset = 44;  // start of the PAD chunk's payload
// Fills the gap up to the data chunk: 44 + 4044 = 4088, and that chunk's 8-byte header brings the
// samples to 4096.
constexpr std::size_t kPadBytes = 4'044;
constexpr std::size_t kSamplesOffset = 4'096;
// Two bytes per sample: 4096 + 2 * 97844 = 199784, the whole file. The layout constants must
// change together.
constexpr std::size_t kSampleCount = 97'844;
// 44100 samples per second are 44.1 per millisecond, rounded down.
constexpr int kSamplesPerMs = 44;

class AlarmWav : public ::testing::Test {
 protected:
  void SetUp() override {
    wav_ = read_resource("alarm.wav");
    // A fatal failure here leaves SetUp before the samples are read, and GoogleTest then skips the
    // test body, so the tests can index the data without checking its length.
    ASSERT_EQ(wav_.size(), kWavFileBytes);
    samples_.reserve(kSampleCount);
    for (std::size_t i = 0; i < kSampleCount; ++i) {
      const auto raw = static_cast<std::uint16_t>(read_le(wav_, kSamplesOffset + 2 * i, 2));
      // Reinterprets the 16 bits as signed: 0xFFFF becomes -1, not 65535.
      samples_.push_back(static_cast<std::int16_t>(raw));
    }
  }

  // Widens each sample to int before taking the absolute value, because 32768, the magnitude of
  // the lowest sample, does not fit in 16 bits. The range must lie within samples_; a count of
  // zero gives 0.
  int peak_of(std::size_t first, std::size_t count) const {
    int peak = 0;
    for (std::size_t i = first; i < first + count; ++i) {
      peak = std::max(peak, std::abs(static_cast<int>(samples_[i])));
    }
    return peak;
  }

  Bytes wav_;
  std::vector<std::int16_t> samples_;
};

TEST_F(AlarmWav, ChunkTagsAndHeaderFieldsSitAtTheirOffsets) {
  for (const Tag& t :
       std::vector<Tag>{{0, "RIFF"}, {8, "WAVE"}, {12, "fmt "}, {36, "PAD "}, {4'088, "data"}}) {
    EXPECT_EQ(read_tag(wav_, t.offset), t.expected) << "at offset " << t.offset;
  }
  // The RIFF size leaves out its own tag and size field: 199784 - 8 = 199776. The byte rate is
  // 44100 samples of 2 bytes, 88200.
  expect_fields(wav_, {
                          {"RIFF size", 4, 4, 199'776},
                          {"fmt size", 16, 4, 16},
                          {"format tag (PCM)", 20, 2, 1},
                          {"channels", 22, 2, 1},
                          {"sample rate", 24, 4, 44'100},
                          {"byte rate", 28, 4, 88'200},
                          {"block align", 32, 2, 2},
                          {"bits per sample", 34, 2, 16},
                          {"PAD size", 40, 4, kPadBytes},
                          {"data size", 4'092, 4, 2 * kSampleCount},
                      });
}

TEST_F(AlarmWav, PadChunkIsAllZero) {
  const auto begin = wav_.begin() + kPadOffset;
  const auto end = begin + kPadBytes;
  EXPECT_EQ(std::count(begin, end, 0), static_cast<std::ptrdiff_t>(kPadBytes));
}

// A sound that starts or stops on a non-zero sample, or jumps to full
// level at once, clicks audibly in the speakers.
TEST_F(AlarmWav, StartsAndEndsInSilenceWithoutClicks) {
  EXPECT_EQ(samples_.front(), 0);
  EXPECT_EQ(samples_.back(), 0);

  // The limit is relative to the loudest sample, so it holds at whatever volume the sound was
  // made. A wholly silent file fails as well, since 0 is not less than 0 / 8.
  const int overall = peak_of(0, kSampleCount);
  EXPECT_LT(peak_of(0, kSamplesPerMs), overall / 8) << "first millisecond";
  EXPECT_LT(peak_of(kSampleCount - kSamplesPerMs, kSamplesPerMs), overall / 8)
      << "last millisecond";
}

TEST_F(AlarmWav, PeakStaysBelowFullScale) {
  const auto [lowest, highest] = std::minmax_element(samples_.begin(), samples_.end());
  // Both bounds are strict, so a sample at -32767 or 32767 already fails, as clipping would
  // produce.
  EXPECT_GT(*lowest, -32767);
  EXPECT_LT(*highest, 32767);
}

TEST_F(AlarmWav, IsClearlyAudible) {
  // A double holds the sum where 32 bits would not: a single full-scale square is already about
  // 1.07 billion.
  double sum_of_squares = 0.0;
  for (std::int16_t s : samples_) {
    sum_of_squares += static_cast<double>(s) * s;
  }
  const double rms = std::sqrt(sum_of_squares / kSampleCount);
  EXPECT_GT(rms, 1'000.0) << "an RMS this low is barely audible (below -30 dBFS)";
}

// --------------------------------------------------------------- murvik.ico

constexpr std::size_t kIcoFileBytes = 766;
// The 6-byte icon header and one 16-byte directory entry come first.
constexpr std::size_t kImageOffset = 22;
// Bitmap header, palette, colour rows and mask rows: 40 + 64 + 512 + 128 = 744.
constexpr std::size_t kImageBytes = 744;
constexpr std::size_t kPaletteOffset = kImageOffset + 40;
// The palette has 16 entries of 4 bytes.
constexpr std::size_t kXorOffset = kPaletteOffset + 64;
// 32 rows of 32 pixels at 4 bits each take 32 * 16 = 512 bytes; the mask follows.
constexpr std::size_t kAndOffset = kXorOffset + 512;

// Loads the icon and reads single pixels from its two bitmaps. As with the sound, a wrong file
// size stops a test before it indexes anything; x and y must lie in 0 to 31.
class IconFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ico_ = read_resource("murvik.ico");
    ASSERT_EQ(ico_.size(), kIcoFileBytes);
  }

  // Rows are stored bottom-up; y counts from the top as on screen.
  bool transparent(int x, int y) const {
    const std::size_t row = kAndOffset + static_cast<std::size_t>(31 - y) * 4;
    // The leftmost pixel is the highest bit of its byte: x = 10 is in byte 1, shifted right by 7 -
    // 2 = 5.
    return (ico_[row + static_cast<std::size_t>(x) / 8] >> (7 - x % 8) & 1) != 0;
  }
  int colour_index(int x, int y) const {
    const std::size_t row = kXorOffset + static_cast<std::size_t>(31 - y) * 16;
    const std::uint8_t pair = ico_[row + static_cast<std::size_t>(x) / 2];
    // Two pixels share a byte, the left one in the high half: x = 5 reads the low half of byte 2.
    return x % 2 == 0 ? pair >> 4 : pair & 0x0F;
  }

  Bytes ico_;
};

TEST_F(IconFile, DirectoryDescribesOneSixteenColourImage) {
  expect_fields(ico_, {
                          {"reserved", 0, 2, 0},
                          {"type (icon)", 2, 2, 1},
                          {"image count", 4, 2, 1},
                          {"width", 6, 1, 32},
                          {"height", 7, 1, 32},
                          {"colour count", 8, 1, 16},
                          {"entry reserved", 9, 1, 0},
                          {"planes", 10, 2, 1},
                          {"bit count", 12, 2, 4},
                          {"bytes in resource", 14, 4, kImageBytes},
                          {"image offset", 18, 4, kImageOffset},
                      });
  // The image must end exactly where the file does: 22 + 744 = 766.
  EXPECT_EQ(kImageOffset + kImageBytes, ico_.size());
}

// The bitmap header gives twice the directory's height, 64 against 32, because it counts the
// colour rows and the mask rows together.
TEST_F(IconFile, BitmapHeaderMatchesDirectory) {
  constexpr std::size_t h = kImageOffset;
  expect_fields(ico_, {
                          {"header size", h + 0, 4, 40},
                          {"width", h + 4, 4, 32},
                          {"height (XOR + AND)", h + 8, 4, 64},
                          {"planes", h + 12, 2, 1},
                          {"bit count", h + 14, 2, 4},
                          {"compression (BI_RGB)", h + 16, 4, 0},
                          {"image size", h + 20, 4, 512 + 128},
                          {"horizontal resolution", h + 24, 4, 0},
                          {"vertical resolution", h + 28, 4, 0},
                          {"colours used", h + 32, 4, 0},
                          {"important colours", h + 36, 4, 0},
                      });
}

// The standard VGA colours, stored blue-green-red-reserved. A swapped
// channel order shows up as a blue clock.
TEST_F(IconFile, PaletteIsTheVgaPaletteInBgrOrder) {
  // Entry 1 is dark red, 0x800000, so its bytes in the file are 00 00 80 00.
  constexpr std::array<std::uint32_t, 16> kVgaRgb{
      0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
      0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
  };
  for (std::size_t i = 0; i < kVgaRgb.size(); ++i) {
    SCOPED_TRACE("palette entry " + std::to_string(i));
    // Read as a little-endian u32, B,G,R,0 comes out as 0x00RRGGBB.
    EXPECT_EQ(read_le(ico_, kPaletteOffset + 4 * i, 4), kVgaRgb[i]);
  }
}

TEST_F(IconFile, MaskCutsOutTheBackgroundOnly) {
  for (auto [x, y] : std::vector<std::array<int, 2>>{{0, 0}, {31, 0}, {0, 31}, {31, 31}}) {
    EXPECT_TRUE(transparent(x, y)) << "corner " << x << "," << y;
  }
  // Guards against a mask that is set everywhere, which would pass the corner checks.
  EXPECT_FALSE(transparent(16, 17)) << "middle of the clock face";

  // Under a set mask bit Windows XORs the colour onto the desktop, so any
  // colour but black there would show as a tinted fringe.
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      if (transparent(x, y)) {
        EXPECT_EQ(colour_index(x, y), 0) << "pixel " << x << "," << y;
      }
    }
  }
}

}  // namespace
