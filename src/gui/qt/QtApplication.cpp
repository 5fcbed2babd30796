#include "gui/qt/QtApplication.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QMessageBox>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>

#include "gui/Exception.h"
#include "gui/qt/QtAccessible.h"
#include "gui/qt/QtForm.h"
#include "gui/qt/QtMessages.h"
#include "gui/qt/QtTimer.h"
#include "gui/qt/session/ThisSession.h"

namespace gui {

std::unique_ptr<Backend> CreatePlatformBackend() { return std::make_unique<qt::QtApplication>(); }

// Qt needs its application, and a display, before it can show a box.
void ShowExceptionWithoutBackend(const std::string& /*title*/, const Exception& exception) {
  std::fprintf(stderr, "murvik: %s\n", exception.Message.c_str());
}

namespace qt {
namespace {

// The program takes no command line; Qt gets a program name and the session's platform.
int argumentCount = 1;
char programName[] = "murvik";
char platformOption[] = "-platform";
std::string platformName;
char* arguments[] = {programName, nullptr, nullptr, nullptr};

// Stands for this executable where the program passes its module to the platform.
const char moduleMarker = 0;

// Resource files live under ":/<TYPE>/<NAME>"; names match without regard to case.
QString FindResourcePath(const std::string& type, const std::string& name) {
  const QString wantedType = QString::fromStdString(type);
  const QString wantedName = QString::fromStdString(name);
  for (const QString& typeDir : QDir(":/").entryList(QDir::Dirs)) {
    if (typeDir.compare(wantedType, Qt::CaseInsensitive) != 0) continue;
    for (const QString& entry : QDir(":/" + typeDir).entryList(QDir::Files)) {
      if (entry.compare(wantedName, Qt::CaseInsensitive) == 0) return ":/" + typeDir + "/" + entry;
    }
  }
  return {};
}

// How long the work the first frame does not need waits after that frame. The window manager
// (and a compositor) are still framing, mapping and showing the window then, and on a machine
// with few cores a burst of work here (two dozen libraries to load, the icon's pixels) delays
// the window's appearance by about as much. Nothing tells a client that the desktop is done
// with its new window, so it waits a moment that is long for the desktop and short for a person.
constexpr std::chrono::milliseconds DesktopSettleTime{500};

// Calls back once, a while after the first top-level widget has been painted.
class FirstFrameWatch : public QObject {
 public:
  explicit FirstFrameWatch(std::function<void()> callback) : then(std::move(callback)) {
    QCoreApplication::instance()->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::Paint && widget != nullptr && widget->isWindow()) {
      QCoreApplication::instance()->removeEventFilter(this);
      QTimer::singleShot(DesktopSettleTime, this, then);
    }
    return false;
  }

 private:
  std::function<void()> then;
};

}  // namespace

QtApplication::QtApplication() {
  if (!DisplayAvailable()) {
    throw Exception("no display: DISPLAY is not set, so there is no screen to show the clock on");
  }
  // xcb writes to the X server's socket without MSG_NOSIGNAL: when the server goes away
  // between two requests, the next write would kill the program with SIGPIPE. Ignored, the
  // write fails instead, and Qt ends the program with its message that the X11 connection
  // broke. The program starts no other processes that could inherit the setting.
  std::signal(SIGPIPE, SIG_IGN);
  WriteToolkitMessagesOnce();
  platformName = SessionPlatform();
  if (!platformName.empty()) {
    arguments[1] = platformOption;
    arguments[2] = platformName.data();
    argumentCount = 3;
  }
  application = std::make_unique<QApplication>(argumentCount, arguments);
  QApplication::setQuitOnLastWindowClosed(false);
  QApplication::setDesktopFileName("murvik");
  InstallAccessibleObjects();
  firstFrameWatch = std::make_unique<FirstFrameWatch>([this] { AfterFirstFrame(); });
}

QtApplication::~QtApplication() = default;

void QtApplication::AfterFirstFrame() {
  // The icon in every size it carries, for the window and the taskbar: decoding them and
  // sending a third of a megabyte of pixels to the X server is not worth a later first frame.
  QIcon icon;
  for (const QString& size : QDir(":/ICON/MAINICON").entryList(QDir::Files)) {
    icon.addFile(":/ICON/MAINICON/" + size);
  }
  QApplication::setWindowIcon(icon);
  sound.Load();
}

std::unique_ptr<FormPeer> QtApplication::CreateForm(FormEvents& events) {
  return std::make_unique<QtFormPeer>(events);
}

std::unique_ptr<TimerPeer> QtApplication::CreateTimer(TimerEvents& events) {
  return std::make_unique<QtTimerPeer>(events);
}

void QtApplication::SetTitle(const std::string& title) {
  QApplication::setApplicationName(
      QString::fromLatin1(title.data(), static_cast<qsizetype>(title.size())));
}

void QtApplication::Run() { QApplication::exec(); }

void QtApplication::Terminate() { QApplication::quit(); }

void QtApplication::ShowMessage(const std::string& title, const std::string& message) {
  // Also where logs and scripts can read it; the box alone is seen only by someone at the screen.
  std::fprintf(stderr, "murvik: %s\n", message.c_str());
  QMessageBox box(QMessageBox::Critical,
                  QString::fromLatin1(title.data(), static_cast<qsizetype>(title.size())),
                  QString::fromLatin1(message.data(), static_cast<qsizetype>(message.size())),
                  QMessageBox::Ok);
  box.exec();
}

std::vector<std::byte> QtApplication::LoadResource(const std::string& type,
                                                   const std::string& name) {
  const QString path = FindResourcePath(type, name);
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
    throw Exception("resource " + name + " of type " + type + " is missing from the program");
  }
  const QByteArray bytes = file.readAll();
  const auto* first = reinterpret_cast<const std::byte*>(bytes.constData());
  return {first, first + bytes.size()};
}

HINSTANCE QtApplication::ModuleInstance() const {
  return const_cast<char*>(&moduleMarker);  // NOLINT(cppcoreguidelines-pro-type-const-cast)
}

bool QtApplication::PlaySoundResource(const std::string& name) {
  const QString path = FindResourcePath("WAVE", name);
  if (path.isEmpty()) return false;
  SoundPlayer* player = sound.Player();
  if (player == nullptr) return false;
  player->Play("qrc" + path);
  return true;
}

}  // namespace qt
}  // namespace gui
