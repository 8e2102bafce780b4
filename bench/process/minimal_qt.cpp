// The baseline a start-up is held against: the smallest Qt program that looks like
// Tonaric's main window, one QMainWindow holding a QListWidget, with N rows when
// given a number.
//   bench_minimal_qt [ROWS]
#include <QApplication>
#include <QListWidget>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int rows = argc > 1 ? QString(argv[1]).toInt() : 0;
  QMainWindow window;
  window.setWindowTitle("Minimal");
  auto* list = new QListWidget(&window);
  for (int i = 0; i < rows; ++i) list->addItem(QString("PE Program %1").arg(i));
  window.setCentralWidget(list);
  window.resize(330, 279);
  window.show();
  return app.exec();
}
