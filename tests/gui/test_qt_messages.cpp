// The toolkit's messages on stderr: a line the same as the one just written is left out, also
// when two threads write it at once, as the toolkit's Wayland plugin does when the compositor
// goes.

#include <gtest/gtest.h>

#include <QtGlobal>
#include <string>
#include <thread>
#include <vector>

#include "gui/qt/QtMessages.h"

namespace {

// The warnings, each from its own thread where together is set; what stderr then holds.
std::string Written(const std::vector<const char*>& warnings, bool together = false) {
  gui::qt::WriteToolkitMessagesOnce();
  qWarning("a line before, so that each case starts after a line of its own");
  testing::internal::CaptureStderr();
  if (together) {
    std::vector<std::thread> threads;
    for (const char* warning : warnings)
      threads.emplace_back([warning] { qWarning("%s", warning); });
    for (std::thread& thread : threads) thread.join();
  } else {
    for (const char* warning : warnings) qWarning("%s", warning);
  }
  const std::string written = testing::internal::GetCapturedStderr();
  qInstallMessageHandler(nullptr);
  return written;
}

TEST(ToolkitMessages, EachLineOnceWhereItComesAgainRightAfter) {
  struct Case {
    std::vector<const char*> warnings;
    bool together;
    std::string written;
  };
  const char* broke = "The Wayland connection broke. Did the Wayland compositor die?";
  const std::string brokeLine = std::string(broke) + "\n";
  for (const Case& wanted : std::vector<Case>{
           {{broke, broke}, false, brokeLine},
           {{broke, broke, broke, broke}, true, brokeLine},
           {{"one", "two"}, false, "one\ntwo\n"},
           {{"one", "two", "one"}, false, "one\ntwo\none\n"},
       }) {
    EXPECT_EQ(Written(wanted.warnings, wanted.together), wanted.written)
        << wanted.warnings.size() << " warnings, together: " << wanted.together;
  }
}

}  // namespace
