// Draws the application icon: a red alarm clock with two bells.
//
// The picture is a short list of circles and round-capped strokes. The
// same list is rasterised into a 32x32, 16-colour Windows icon and written
// out as SVG, so the two files cannot drift apart and both can be rebuilt
// exactly from this source.
//
// Usage: make_icon <output.ico> <output.svg>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kSize = 32;

// The standard 16-colour VGA palette, in Windows order. Sticking to it
// means the icon looks the same on any display that can show 4-bit icons.
struct Rgb {
  std::uint8_t r, g, b;
};
constexpr std::array<Rgb, 16> kPalette{{
    {0x00, 0x00, 0x00},
    {0x80, 0x00, 0x00},
    {0x00, 0x80, 0x00},
    {0x80, 0x80, 0x00},
    {0x00, 0x00, 0x80},
    {0x80, 0x00, 0x80},
    {0x00, 0x80, 0x80},
    {0xC0, 0xC0, 0xC0},
    {0x80, 0x80, 0x80},
    {0xFF, 0x00, 0x00},
    {0x00, 0xFF, 0x00},
    {0xFF, 0xFF, 0x00},
    {0x00, 0x00, 0xFF},
    {0xFF, 0x00, 0xFF},
    {0x00, 0xFF, 0xFF},
    {0xFF, 0xFF, 0xFF},
}};

enum Colour : std::uint8_t {
  kBlack = 0,
  kMaroon = 1,
  kSilver = 7,
  kGrey = 8,
  kRed = 9,
  kWhite = 15,
};

struct Point {
  double x, y;
};

// A stroke from a to b of the given radius with round caps; with a == b it
// is a filled circle. One primitive covers everything in the picture and
// maps directly onto SVG's <circle> and round-capped <line>.
struct Shape {
  Point a, b;
  double radius;
  Colour colour;
};

double distance_to_segment(Point p, Point a, Point b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double length_sq = dx * dx + dy * dy;
  double t = 0.0;
  if (length_sq > 0.0) {
    t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / length_sq;
    t = std::clamp(t, 0.0, 1.0);
  }
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

Shape circle(Point c, double radius, Colour colour) { return {c, c, radius, colour}; }

Shape stroke(Point a, Point b, double radius, Colour colour) { return {a, b, radius, colour}; }

// Point on the dial: angle in clock hours (0 = twelve o'clock), distance
// from the centre in pixels.
Point on_dial(Point centre, double hours, double distance) {
  const double angle = hours / 12.0 * 2.0 * std::numbers::pi;
  return {centre.x + distance * std::sin(angle), centre.y - distance * std::cos(angle)};
}

// Painted in order, later shapes on top. Coordinates are in pixels with
// the origin at the top-left corner of the image, so pixel (x, y) is
// sampled at (x + 0.5, y + 0.5).
std::vector<Shape> draw_clock() {
  // Centred horizontally between two pixel columns so the picture is
  // mirror-symmetric; vertically on a pixel row so the hands meet on one.
  const Point centre{16.0, 17.5};
  const double rim = 12.5;

  std::vector<Shape> shapes;

  // Feet, behind the case.
  shapes.push_back(stroke({9.5, 26.0}, {6.0, 30.0}, 1.3, kBlack));
  shapes.push_back(stroke({22.5, 26.0}, {26.0, 30.0}, 1.3, kBlack));

  // Bells, partly hidden by the case, and the hammer between them.
  for (double x : {6.5, 25.5}) {
    shapes.push_back(circle({x, 7.5}, 5.2, kBlack));
    shapes.push_back(circle({x, 7.5}, 4.2, kSilver));
  }
  shapes.push_back(stroke({16.0, 2.5}, {16.0, 5.5}, 1.2, kBlack));

  // Case: outline, red body, white face.
  shapes.push_back(circle(centre, rim, kBlack));
  shapes.push_back(circle(centre, rim - 1.0, kRed));
  shapes.push_back(circle(centre, rim - 3.0, kWhite));

  // Hour marks: bars at the quarters, dots for the rest. At this size
  // twelve bars would merge into a ring.
  for (int hour = 0; hour < 12; ++hour) {
    if (hour % 3 == 0) {
      shapes.push_back(stroke(on_dial(centre, hour, 7.2), on_dial(centre, hour, 8.6), 0.6, kBlack));
    } else {
      // Snapped to a pixel centre so every dot is exactly one pixel;
      // unsnapped, some would fall between samples and vanish. The
      // distance keeps them clear of pixel edges, where snapping
      // could break the mirror symmetry.
      const Point dot = on_dial(centre, hour, 8.2);
      const Point snapped{std::floor(dot.x) + 0.5, std::floor(dot.y) + 0.5};
      shapes.push_back(circle(snapped, 0.5, kGrey));
    }
  }

  // Ten past ten: the hands frame the centre and read as a clock at a
  // glance.
  shapes.push_back(stroke(centre, on_dial(centre, 10.2, 4.8), 0.9, kBlack));
  shapes.push_back(stroke(centre, on_dial(centre, 2.0, 6.8), 0.7, kBlack));
  shapes.push_back(circle(centre, 1.1, kMaroon));

  return shapes;
}

// Colour index per pixel, top row first; nullopt where nothing is drawn.
using Raster = std::array<std::array<std::optional<std::uint8_t>, kSize>, kSize>;

Raster rasterise(const std::vector<Shape>& shapes) {
  Raster raster{};
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const Point p{x + 0.5, y + 0.5};
      for (const Shape& s : shapes) {
        if (distance_to_segment(p, s.a, s.b) <= s.radius) {
          raster[y][x] = s.colour;
        }
      }
    }
  }
  return raster;
}

class LittleEndianWriter {
 public:
  void u8(std::uint8_t v) { bytes_.push_back(v); }
  void u16(std::uint16_t v) {
    u8(static_cast<std::uint8_t>(v & 0xFFu));
    u8(static_cast<std::uint8_t>(v >> 8));
  }
  void u32(std::uint32_t v) {
    u16(static_cast<std::uint16_t>(v & 0xFFFFu));
    u16(static_cast<std::uint16_t>(v >> 16));
  }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

constexpr std::uint32_t kInfoHeaderBytes = 40;
constexpr std::uint32_t kPaletteBytes = 16 * 4;
constexpr std::uint32_t kXorRowBytes = kSize / 2;  // 4 bits a pixel
constexpr std::uint32_t kAndRowBytes = kSize / 8;  // 1 bit a pixel, already 32-bit aligned
constexpr std::uint32_t kXorBytes = kXorRowBytes * kSize;
constexpr std::uint32_t kAndBytes = kAndRowBytes * kSize;
constexpr std::uint32_t kImageBytes = kInfoHeaderBytes + kPaletteBytes + kXorBytes + kAndBytes;
constexpr std::uint32_t kDirectoryBytes = 6 + 16;
static_assert(kImageBytes == 744);
static_assert(kDirectoryBytes + kImageBytes == 766);

std::vector<std::uint8_t> encode_ico(const Raster& raster) {
  LittleEndianWriter w;

  // ICONDIR
  w.u16(0);  // reserved
  w.u16(1);  // 1 = icon, 2 = cursor
  w.u16(1);  // image count

  // ICONDIRENTRY
  w.u8(kSize);
  w.u8(kSize);
  w.u8(16);  // palette entries
  w.u8(0);   // reserved
  w.u16(1);  // planes
  w.u16(4);  // bits per pixel
  w.u32(kImageBytes);
  w.u32(kDirectoryBytes);

  // BITMAPINFOHEADER. The height counts the XOR and AND bitmaps together,
  // hence twice the icon's height.
  w.u32(kInfoHeaderBytes);
  w.u32(kSize);
  w.u32(2 * kSize);
  w.u16(1);  // planes
  w.u16(4);  // bits per pixel
  w.u32(0);  // BI_RGB, uncompressed
  w.u32(kXorBytes + kAndBytes);
  w.u32(0);  // horizontal resolution, unused for icons
  w.u32(0);  // vertical resolution
  w.u32(0);  // colours used: 0 = all 16
  w.u32(0);  // important colours

  for (const Rgb& c : kPalette) {
    w.u8(c.b);
    w.u8(c.g);
    w.u8(c.r);
    w.u8(0);
  }

  // Both bitmaps are stored bottom row first. Transparent pixels are
  // black in the XOR bitmap: Windows XORs that bitmap onto the screen
  // wherever the mask is set, so anything else would tint the desktop
  // behind the icon.
  for (int y = kSize - 1; y >= 0; --y) {
    for (int x = 0; x < kSize; x += 2) {
      const std::uint8_t left = raster[y][x].value_or(kBlack);
      const std::uint8_t right = raster[y][x + 1].value_or(kBlack);
      w.u8(static_cast<std::uint8_t>(left << 4 | right));
    }
  }
  for (int y = kSize - 1; y >= 0; --y) {
    for (int x = 0; x < kSize; x += 8) {
      std::uint8_t bits = 0;
      for (int bit = 0; bit < 8; ++bit) {
        if (!raster[y][x + bit]) {
          bits |= static_cast<std::uint8_t>(0x80u >> bit);
        }
      }
      w.u8(bits);
    }
  }
  return w.bytes();
}

std::string format(const char* pattern, auto... args) {
  std::array<char, 256> buffer{};
  std::snprintf(buffer.data(), buffer.size(), pattern, args...);
  return buffer.data();
}

std::string hex_colour(Colour c) {
  const Rgb& rgb = kPalette[c];
  return format("#%02x%02x%02x", rgb.r, rgb.g, rgb.b);
}

std::string encode_svg(const std::vector<Shape>& shapes) {
  std::string svg = format(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
      "viewBox=\"0 0 %d %d\">\n",
      kSize * 8, kSize * 8, kSize, kSize);
  for (const Shape& s : shapes) {
    if (s.a.x == s.b.x && s.a.y == s.b.y) {
      svg += format("  <circle cx=\"%g\" cy=\"%g\" r=\"%g\" fill=\"%s\"/>\n", s.a.x, s.a.y,
                    s.radius, hex_colour(s.colour).c_str());
    } else {
      svg += format(
          "  <line x1=\"%.3f\" y1=\"%.3f\" x2=\"%.3f\" y2=\"%.3f\" "
          "stroke=\"%s\" stroke-width=\"%g\" stroke-linecap=\"round\"/>\n",
          s.a.x, s.a.y, s.b.x, s.b.y, hex_colour(s.colour).c_str(), 2.0 * s.radius);
    }
  }
  svg += "</svg>\n";
  return svg;
}

bool write_file(const char* path, const void* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <output.ico> <output.svg>\n", argv[0]);
    return 2;
  }
  const std::vector<Shape> shapes = draw_clock();
  const std::vector<std::uint8_t> ico = encode_ico(rasterise(shapes));
  const std::string svg = encode_svg(shapes);

  if (!write_file(argv[1], ico.data(), ico.size())) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return 1;
  }
  if (!write_file(argv[2], svg.data(), svg.size())) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
    return 1;
  }
  return 0;
}
