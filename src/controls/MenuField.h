#pragma once
// A pop-up menu field without a label: a button showing the marked item of its
// radio-mode menu. Choosing an item marks it and reports its index; marking from
// code reports nothing. The menu itself is built the first time it is needed, so
// that an editor with a hundred such fields opens at once.
#include <QList>
#include <QPushButton>
#include <QStringList>
#include <vector>

#include "controls/NoteMenu.h"

class QActionGroup;
class QMenu;

namespace qs {
struct Field;
}

// The items of a menu field for a layout row: the row's menu labels (a list's labels,
// an offset range's numbers, note labels), made once a row and shared by every field.
QStringList FieldMenuItems(const qs::Field& field);

class MenuField : public QPushButton {
  Q_OBJECT
 public:
  // menuName names the pop-up ("Output", "LowNote", ...).
  MenuField(const QString& menuName, const QStringList& items, QWidget* parent = nullptr);
  // The same with the items shown in submenus (the note menus: NoteMenuGroups()).
  MenuField(const QString& menuName, const QStringList& items, std::vector<MenuGroup> groups,
            QWidget* parent = nullptr);
  ~MenuField() override;

  QMenu* Menu() const;
  // The items' actions in item order, wherever they sit in the menu.
  QList<QAction*> Items() const;
  // Replaces the items (and their groups); none is marked afterwards.
  void SetItems(const QStringList& items, std::vector<MenuGroup> groups = {});
  // Marks the item and shows it; an index outside the items clears the mark.
  void Mark(int index);
  int Marked() const { return marked_; }  // -1 when no item is marked

 signals:
  void Chosen(MenuField* source, int index);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void BuildMenu() const;

  QString menuName_;
  QStringList items_;
  std::vector<MenuGroup> groups_;
  int marked_ = -1;
  mutable QMenu* menu_ = nullptr;
  mutable QActionGroup* group_ = nullptr;
  mutable QList<QAction*> actions_;
};
