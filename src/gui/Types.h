#pragma once

#include <cstdint>

namespace gui {

using Word = std::uint16_t;

// Colours are 24-bit values with red in the low byte. A value with the high byte 0xFF names a
// system colour by its index in the low byte; the backend resolves it when it draws.
using TColor = std::uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clBtnFace = 0xFF00000F;
constexpr TColor clWindowText = 0xFF000008;

constexpr bool IsSystemColor(TColor color) { return (color & 0xFF000000U) == 0xFF000000U; }
constexpr int SystemColorIndex(TColor color) { return static_cast<int>(color & 0xFFU); }

// Virtual-key codes the program and the backends agree on (the Windows table).
namespace vk {
constexpr Word Back = 0x08;
constexpr Word Tab = 0x09;
constexpr Word Return = 0x0D;
constexpr Word Shift = 0x10;
constexpr Word Control = 0x11;
constexpr Word Menu = 0x12;
constexpr Word Escape = 0x1B;
constexpr Word Space = 0x20;
constexpr Word Prior = 33;  // Page Up
constexpr Word Next = 34;   // Page Down
constexpr Word End = 35;
constexpr Word Home = 36;
constexpr Word Left = 37;
constexpr Word Up = 38;
constexpr Word Right = 39;
constexpr Word Down = 40;
constexpr Word Insert = 45;
constexpr Word Delete = 46;
constexpr Word Numpad0 = 0x60;
constexpr Word Multiply = 0x6A;
constexpr Word Add = 107;  // keypad plus
constexpr Word Separator = 0x6C;
constexpr Word Subtract = 109;  // keypad minus
constexpr Word Decimal = 0x6E;
constexpr Word Divide = 0x6F;
constexpr Word F1 = 0x70;
constexpr Word OemPlus = 0xBB;   // main keyboard '=' / '+'
constexpr Word OemMinus = 0xBD;  // main keyboard '-'
}  // namespace vk

enum class ShiftFlag : std::uint8_t { Shift = 1, Alt = 2, Ctrl = 4 };
using TShiftState = std::uint8_t;

enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum class TFormStyle { fsNormal, fsStayOnTop };
enum class TWindowState { wsNormal, wsMinimized, wsMaximized };
enum class TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter };
enum class TMouseButton { mbLeft, mbRight, mbMiddle };

struct TPoint {
  int X = 0;
  int Y = 0;
  bool operator==(const TPoint&) const = default;
};

struct TSize {
  int Width = 0;
  int Height = 0;
};

// What a flash request asks of the window it names, in the library's words.
enum class Attention { Stop, Ask };

// Opaque handles the program only passes back to the platform.
using HWND = void*;
using HINSTANCE = void*;

}  // namespace gui
