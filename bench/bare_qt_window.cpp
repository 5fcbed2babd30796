// The toolkit's own start, for comparison: a Qt 6 window of the clock's size showing " 0:00" in
// 265-pixel Tahoma, and nothing else. bench/startup.py starts it beside the clock, both ways:
// a plain widget holding the label, as the clock's form holds its digits, and (--label-window)
// the label itself as the window, the least a Qt program can show them with.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QWidget>
#include <cstring>
#include <memory>

int main(int argc, char** argv) {
  const QApplication application(argc, argv);
  const bool labelWindow = argc > 1 && std::strcmp(argv[1], "--label-window") == 0;
  std::unique_ptr<QWidget> holder;
  if (!labelWindow) holder = std::make_unique<QWidget>();
  QLabel label(" 0:00", holder.get());
  QFont font("Tahoma");
  font.setPixelSize(265);
  label.setFont(font);
  QWidget& window = labelWindow ? static_cast<QWidget&>(label) : *holder;
  if (labelWindow) {
    label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label.setContentsMargins(8, 8, 0, 0);
  } else {
    label.move(8, 8);
  }
  window.setWindowTitle("Murvik");
  window.resize(698, 335);
  window.show();
  return QApplication::exec();
}
