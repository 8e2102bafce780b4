#pragma once
// Menu entries and buttons found by the text they show. Menus and buttons carry
// mnemonics ("&Save", "Save &As…"); QAction::text() and QAbstractButton::text() keep the
// '&', so every lookup compares the shown text, with the marks taken out.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QList>
#include <QMenu>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <initializer_list>
#include <vector>

namespace fixture {

// The text as the menu or button shows it: "&Save As…" reads "Save As…", "&&" reads "&".
inline QString Shown(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') out += '&', ++i;
      continue;
    }
    out += text[i];
  }
  return out;
}
inline QString Shown(const QAction* a) { return Shown(a->text()); }

// The first of actions that shows text, or nothing.
inline QAction* Find(const QList<QAction*>& actions, const QString& text) {
  for (QAction* a : actions)
    if (!a->isSeparator() && Shown(a) == text) return a;
  return nullptr;
}

// The entry of menu that shows text (a test failure when there is none).
inline QAction* MenuEntry(const QMenu* menu, const QString& text) {
  if (QAction* a = Find(menu->actions(), text)) return a;
  ADD_FAILURE() << "no menu entry " << text.toStdString();
  return nullptr;
}

// The action reached from a menu bar, menu or any widget's actions along the path of
// shown texts ({"File", "Export", "Patch Sheet…"}); nothing when a step is missing.
inline QAction* MenuPath(const QWidget* top, std::initializer_list<QString> path) {
  QList<QAction*> actions = top->actions();
  QAction* found = nullptr;
  for (const QString& part : path) {
    found = Find(actions, part);
    if (!found) return nullptr;
    if (found->menu()) actions = found->menu()->actions();
    else actions.clear();
  }
  return found;
}
// The same with the path written "File/Export/Patch Sheet…".
inline QAction* MenuPath(const QWidget* top, const QString& path) {
  QList<QAction*> actions = top->actions();
  QAction* found = nullptr;
  for (const QString& part : path.split('/')) {
    found = Find(actions, part);
    if (!found) return nullptr;
    if (found->menu()) actions = found->menu()->actions();
    else actions.clear();
  }
  return found;
}

// The shown texts of a menu's entries, "-" for a separator.
inline std::vector<QString> MenuTexts(const QMenu* menu) {
  std::vector<QString> t;
  for (QAction* a : menu->actions()) t.push_back(a->isSeparator() ? "-" : Shown(a));
  return t;
}

// The button under parent that shows text, or nothing.
template <class Button = QAbstractButton>
Button* ButtonShowing(const QWidget* parent, const QString& text,
                      Qt::FindChildOptions options = Qt::FindChildrenRecursively) {
  for (Button* b : parent->findChildren<Button*>(QString(), options))
    if (Shown(b->text()) == text) return b;
  return nullptr;
}

}  // namespace fixture
