/*
 * Turns flash and sound requests into the few meanings the library acts on, judging them by their
 * fields alone.
 */
#include "gui/RequestMeaning.h"

namespace gui {

std::optional<Attention> AttentionAsked(const FlashRequest& request) {
  if (request.Size != sizeof(FlashRequest)) return std::nullopt;
  return (request.Flags & FLASHW_ALL) != 0 ? Attention::Ask : Attention::Stop;
}

std::optional<std::string> SoundResourceToPlay(const SoundRequest& request, HINSTANCE ownModule) {
  constexpr std::uint32_t known = SND_RESOURCE | SND_ASYNC | SND_NODEFAULT;
  const std::uint32_t flags = request.Flags;
  // SND_RESOURCE is two bits, so both are compared: flags 0x5 hold SND_ASYNC but only its low bit,
  // and give nothing.
  if ((flags & SND_RESOURCE) != SND_RESOURCE || (flags & SND_ASYNC) == 0 || (flags & ~known) != 0) {
    return std::nullopt;
  }
  if (request.Name == nullptr || request.Module != ownModule) return std::nullopt;
  return std::string(request.Name);
}

}  // namespace gui
