#pragma once

#include <cstdint>

#include "gui/Types.h"

namespace gui {

// Laid out like the platform's flash record so that the Win32 backend can pass it unchanged.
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
