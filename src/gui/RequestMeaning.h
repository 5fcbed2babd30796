#pragma once

#include <optional>
#include <string>

#include "gui/PlatformRequests.h"
#include "gui/Types.h"

namespace gui {

// Ask: flash the caption, the taskbar button or both, for a count or until stopped. A request
// with neither has nothing to flash and stops, as FLASHW_STOP does. Empty: the record's size
// is not this layout's, which the platform refuses too.
[[nodiscard]] std::optional<Attention> AttentionAsked(const FlashRequest& request);

// The name of the sound resource of the program's own module that a request asks to play
// once without waiting. Empty for anything else (a file, an alias, another module, a loop, a
// play that waits, a flag the library does not know): nothing is played.
[[nodiscard]] std::optional<std::string> SoundResourceToPlay(const SoundRequest& request,
                                                             HINSTANCE ownModule);

}  // namespace gui
