#include "gui/qt/QtMessages.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <mutex>

namespace gui::qt {
namespace {

std::mutex& WriteLock() {
  static std::mutex lock;
  return lock;
}

// Written while the lock is held: a thread that ends the program right after its message must
// find the line already out, whichever thread wrote it.
void WriteOnce(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  static QString last;
  const QString line = qFormatLogMessage(type, context, message);
  const std::lock_guard<std::mutex> guard(WriteLock());
  if (line == last) return;
  last = line;
  std::fprintf(stderr, "%s\n", qPrintable(line));
  std::fflush(stderr);
}

}  // namespace

void WriteToolkitMessagesOnce() { qInstallMessageHandler(WriteOnce); }

}  // namespace gui::qt
