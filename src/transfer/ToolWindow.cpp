#include "transfer/ToolWindow.h"

#include <QWidget>
#include <QWindow>

void MakeToolWindowOf(QWidget* window, QWidget* main) {
  window->setWindowFlags((window->windowFlags() & ~Qt::WindowType_Mask) | Qt::Tool);
  window->winId();
  if (QWindow* own = window->windowHandle()) {
    main->winId();
    own->setTransientParent(main->window()->windowHandle());
  }
}
