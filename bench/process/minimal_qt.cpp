// The baseline a start-up is held against: the smallest Qt program that looks like
// Tonaric's main window, one QMainWindow holding a QListWidget, with N rows when
// given a number; with --model, a QListView over a QStringListModel of those rows
// (a view over a model, as Tonaric's lists are).
//   bench_minimal_qt [ROWS [--model]]
#include <QApplication>
#include <QListView>
#include <QListWidget>
#include <QMainWindow>
#include <QStringListModel>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int rows = argc > 1 ? QString(argv[1]).toInt() : 0;
  const bool model = argc > 2 && QString(argv[2]) == "--model";
  QMainWindow window;
  window.setWindowTitle("Minimal");
  if (model) {
    QStringList names;
    names.reserve(rows);
    for (int i = 0; i < rows; ++i) names << QString("PE Program %1").arg(i);
    auto* list = new QListView(&window);
    list->setUniformItemSizes(true);
    list->setModel(new QStringListModel(names, list));
    window.setCentralWidget(list);
  } else {
    auto* list = new QListWidget(&window);
    for (int i = 0; i < rows; ++i) list->addItem(QString("PE Program %1").arg(i));
    window.setCentralWidget(list);
  }
  window.resize(330, 279);
  window.show();
  return app.exec();
}
