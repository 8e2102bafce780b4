#include "mix/MixWindow.h"

MixWindow::MixWindow(MyMixItem* item, std::uint8_t* record, QWidget* parent)
    : QWidget(parent, Qt::Window), item_(item), record_(record) {
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(632, 444);
}

MixWindow::~MixWindow() = default;
