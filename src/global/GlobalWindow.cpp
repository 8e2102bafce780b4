#include "global/GlobalWindow.h"

GlobalWindow::GlobalWindow(MyGlobalItem* item, std::uint8_t* record, QWidget* parent)
    : QWidget(parent, Qt::Window), item_(item), record_(record) {
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(221, 436);
}

GlobalWindow::~GlobalWindow() = default;
