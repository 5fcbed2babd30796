#pragma once

namespace gui {
struct FlashRequest;
}  // namespace gui

namespace gui::win32 {

// FlashWindowEx with the record as the program made it: the system's own call takes it as it
// is, count and interval included.
bool FlashAsRequested(const FlashRequest& request);

}  // namespace gui::win32
