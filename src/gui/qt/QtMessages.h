#pragma once

namespace gui::qt {

// The toolkit's messages go to stderr, each line once where the same line comes again right
// after it: the toolkit's Wayland plugin reports a compositor that has gone from both of its
// threads when both notice at once, and then ends the program.
void WriteToolkitMessagesOnce();

}  // namespace gui::qt
