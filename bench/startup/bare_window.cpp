// The yardstick: the least a Qt Widgets program does to put a window on screen.

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Bare"));
  window.setGeometry(10, 10, 1280, 720);
  window.show();
  return application.exec();
}
