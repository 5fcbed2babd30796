#pragma once

#include <cstdint>

#include "gui/Types.h"

namespace gui {

// Holds the fields of the platform's flash record in its order; the Win32 backend copies them
// over one by one, and checks at compile time that both layouts agree.
struct FlashRequest {
  std::uint32_t Size = sizeof(FlashRequest);
  HWND Window = nullptr;
  std::uint32_t Flags = 0;
  std::uint32_t Count = 0;
  std::uint32_t Timeout = 0;
};

constexpr std::uint32_t FLASHW_STOP = 0;
constexpr std::uint32_t FLASHW_CAPTION = 1;
constexpr std::uint32_t FLASHW_TRAY = 2;
constexpr std::uint32_t FLASHW_ALL = FLASHW_CAPTION | FLASHW_TRAY;
constexpr std::uint32_t FLASHW_TIMER = 4;

struct SoundRequest {
  const char* Name = nullptr;
  HINSTANCE Module = nullptr;
  std::uint32_t Flags = 0;
};

constexpr std::uint32_t SND_ASYNC = 0x0001;
constexpr std::uint32_t SND_NODEFAULT = 0x0002;
constexpr std::uint32_t SND_RESOURCE = 0x00040004;

}  // namespace gui
