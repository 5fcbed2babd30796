// The toolkit's own start, for comparison: a Qt 6 window of the clock's size showing " 0:00" in
// 265-pixel Tahoma, and nothing else. bench/startup.py starts it beside the clock.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv) {
  const QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle("Murvik");
  window.resize(698, 335);
  QLabel label(" 0:00", &window);
  QFont font("Tahoma");
  font.setPixelSize(265);
  label.setFont(font);
  label.move(8, 8);
  window.show();
  return QApplication::exec();
}
