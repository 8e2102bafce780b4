/*
 * Keeps an editor window's title, palette, Edit menu and tab order in step with its state. The
 * setters store one part of the state each and call Show, which rebuilds title and palette from
 * all the parts, so states combine and come off in any order. The object hangs on the window as a
 * property, through which Of finds it again; the application-wide key filter uses that to leave
 * other windows alone. OrderTabs looks at the controls that exist when it is called.
 */
#include "controls/EditorChrome.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QUndoStack>
#include <QWidget>
#include <algorithm>

#include "controls/Pot.h"

namespace {

constexpr char kProperty[] = "editorChrome";

// Ctrl+Z (and redo) in a text field of an editor: the field undoes its own typing
// while it has some, and only then lets the window's Undo have the key.
class TextUndoFilter : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ShortcutOverride) return false;
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit || !EditorChrome::Of(edit->window())) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool undo = key->matches(QKeySequence::Undo);
    const bool redo = key->matches(QKeySequence::Redo);
    if ((undo && !edit->isUndoAvailable()) || (redo && !edit->isRedoAvailable())) {
      // A field normally claims Ctrl+Z by accepting this event. Ignoring it and stopping delivery
      // leaves the key unclaimed, so it goes on to the window's Undo shortcut. Returning false
      // instead lets the field undo its own typing.
      event->ignore();
      return true;
    }
    return false;
  }
};

void InstallTextUndoFilter() {
  static TextUndoFilter* filter = nullptr;
  if (filter) return;
  filter = new TextUndoFilter;
  filter->setParent(qApp);
  qApp->installEventFilter(filter);
}

QMenu* EditMenu(QMenuBar* bar) {
  // The ampersand is stripped before comparing, so "&Edit" and "E&dit" both match. If there is no
  // such menu, a new one goes in front of the others.
  for (QAction* a : bar->actions())
    if (a->menu() && QString(a->text()).remove('&') == "Edit") return a->menu();
  auto* menu = new QMenu("&Edit", bar);
  bar->insertMenu(bar->actions().value(0), menu);
  return menu;
}

// A widget with a focus proxy is left out, as it passes focus on to another widget.
bool TakesTab(const QWidget* w, const QWidget* window) {
  return w->isVisibleTo(window) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
         !qobject_cast<const QMenuBar*>(w) && w->focusProxy() == nullptr;
}

}  // namespace

EditorChrome::EditorChrome(QWidget* window, QMenuBar* bar, QAction* compare)
    : QObject(window), window_(window), title_(window->windowTitle()) {
  window->setProperty(kProperty, QVariant::fromValue(static_cast<QObject*>(this)));
  InstallTextUndoFilter();
  QMenu* edit = edit_ = EditMenu(bar);
  if (!edit->isEmpty()) edit->addSeparator();
  close_ = edit->addAction("&Close Window");
  close_->setObjectName("CloseWindow");
  close_->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::Key_Escape)});
  connect(close_, &QAction::triggered, window, &QWidget::close);
  close_->setShortcutContext(Qt::WindowShortcut);
  // A title the window gives itself later (a rename) becomes the title the states
  // are added to.
  connect(window, &QWidget::windowTitleChanged, this, [this](const QString& t) {
    // Show sets the window title itself, which emits this signal. Without the test the decorated
    // title would become the plain one, and "Mix (original)" would gain a second "(original)".
    if (t == shown_) return;
    title_ = t;
    Show();
  });
  if (compare) {
    connect(compare, &QAction::toggled, this, &EditorChrome::SetComparing);
    // The toggled signal reports changes only, so the state at the start is read here.
    comparing_ = compare->isChecked();
  }
  Show();
}

void EditorChrome::SetUndoStack(QUndoStack* undo) {
  // The first stack given stays; a null or a second one changes nothing.
  if (!undo || undo_) return;
  // Taken before anything is inserted: Undo, then Redo, then a separator all go in front of this
  // action, which keeps them in that order.
  QAction* first = edit_->actions().value(0);
  // Named after the step, as in the main window ("Undo Filter Frequency").
  undo_ = undo->createUndoAction(edit_, "&Undo");
  redo_ = undo->createRedoAction(edit_, "&Redo");
  undo_->setObjectName("EditUndo");
  redo_->setObjectName("EditRedo");
  undo_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  redo_->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  for (QAction* a : {undo_, redo_}) {
    a->setShortcutContext(Qt::WindowShortcut);
    edit_->insertAction(first, a);
  }
  if (first) edit_->insertSeparator(first);
}

EditorChrome* EditorChrome::Of(const QWidget* window) {
  return window ? qobject_cast<EditorChrome*>(window->property(kProperty).value<QObject*>()) : nullptr;
}

void EditorChrome::SetTitle(const QString& title) {
  title_ = title;
  Show();
}

void EditorChrome::SetDetail(const QString& detail) {
  detail_ = detail;
  Show();
}

void EditorChrome::SetDisabled(bool disabled) {
  if (disabled == disabled_) return;
  disabled_ = disabled;
  Show();
}

void EditorChrome::SetComparing(bool on) {
  if (on == comparing_) return;
  comparing_ = on;
  Show();
}

void EditorChrome::Show() {
  QString title = title_;
  if (!detail_.isEmpty()) title += QString::fromUtf8(" \u2014 ") + detail_;
  if (disabled_) title += " (disabled)";
  if (comparing_) title += " (original)";
  // Stored before setWindowTitle, because the title handler compares against it during that call.
  shown_ = title;
  window_->setWindowTitle(title);
  // Comparing tints the views; a disabled sound greys its texts, which stay editable.
  QPalette p = QApplication::palette(window_);
  if (comparing_) {
    for (QPalette::ColorRole r : {QPalette::Window, QPalette::Base, QPalette::Button}) {
      const QColor c = p.color(r);
      // Three parts of the colour to one part of 255, 224, 160: white becomes 255, 247, 231. The
      // palette starts afresh from the application's each time, so the tint does not build up.
      p.setColor(r, QColor::fromRgb((c.red() * 3 + 255) / 4, (c.green() * 3 + 224) / 4, (c.blue() * 3 + 160) / 4));
    }
  }
  if (disabled_) {
    // The disabled colours are copied to the active and inactive groups, so the texts look grey
    // while the widgets remain enabled.
    for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
      const QColor grey = p.color(QPalette::Disabled, r);
      p.setColor(QPalette::Active, r, grey);
      p.setColor(QPalette::Inactive, r, grey);
    }
  }
  window_->setPalette(p);
}

void EditorChrome::OrderTabs() {
  QList<QWidget*> controls;
  // The window test leaves out controls inside dialogs or other windows that are children of this
  // one.
  for (QWidget* w : window_->findChildren<QWidget*>())
    if (TakesTab(w, window_) && w->window() == window_) controls << w;
  auto at = [this](const QWidget* w) { return w->mapTo(window_, QPoint(0, 0)); };
  // Rows of 10 pixels, then left to right.
  std::stable_sort(controls.begin(), controls.end(), [&](const QWidget* a, const QWidget* b) {
    const QPoint pa = at(a), pb = at(b);
    // Tops at 10 and 19 share a row, 19 and 20 do not. Controls at equal places keep the order
    // findChildren gave them.
    if (pa.y() / 10 != pb.y() / 10) return pa.y() / 10 < pb.y() / 10;
    return pa.x() < pb.x();
  });
  for (qsizetype i = 1; i < controls.size(); ++i) QWidget::setTabOrder(controls[i - 1], controls[i]);
}
