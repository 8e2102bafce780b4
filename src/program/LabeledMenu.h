#pragma once
// A pop-up menu field with a label: the label on the left up to the divider, the
// menu's button after it. A negative divider sizes the label to its text. The menu is
// a MenuField: choosing an item marks it and reports its index.
#include <QWidget>
#include <vector>

#include "controls/MenuField.h"
#include "controls/NoteMenu.h"

class QLabel;

class LabeledMenu : public QWidget {
  Q_OBJECT
 public:
  // groups: the items shown in submenus (the note menus), none for a plain list.
  LabeledMenu(const QString& label, const QString& menuName, const QStringList& items,
              int divider = -1, QWidget* parent = nullptr, std::vector<MenuGroup> groups = {});

  MenuField* Field() const { return field_; }
  QLabel* Label() const { return label_; }
  // Centres the label in the space left of the divider.
  void SetLabelCentred(bool centred);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QLabel* label_;
  MenuField* field_;
  int divider_;
};
