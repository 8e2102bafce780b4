#include "effect/EffectWindow.h"

#include <QCloseEvent>

#include "library/MyProgramItem.h"

EffectWindow::EffectWindow(MyProgramItem* item, std::uint8_t* effect, QPoint topLeft,
                           const QString& title, QWidget* parent)
    : QWidget(parent, Qt::Window), item_(item), effect_(effect) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(title);
  move(topLeft);
}

void EffectWindow::closeEvent(QCloseEvent* event) {
  if (item_) item_->CloseEditEffect();
  event->accept();
}
