#include "program/ProgramWindow.h"

#include <QCloseEvent>

#include "library/MyProgramItem.h"

ProgramWindow::ProgramWindow(MyProgramItem* item, std::uint8_t* sound, int index,
                             const QString& title, QWidget* parent)
    : QWidget(parent, Qt::Window), item_(item), sound_(sound), index_(index) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(title);
}

void ProgramWindow::closeEvent(QCloseEvent* event) {
  if (item_) item_->CloseEditProgram(this);
  event->accept();
}
