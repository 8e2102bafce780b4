#pragma once
// A pop-up menu field without a label: a button showing the marked item of its
// radio-mode menu. Choosing an item marks it and reports its index; marking from
// code reports nothing. The menu itself is built the first time it is needed, so
// that an editor with a hundred such fields opens at once.
#include <QPushButton>
#include <QStringList>

class QActionGroup;
class QMenu;

class MenuField : public QPushButton {
  Q_OBJECT
 public:
  // menuName names the pop-up ("Output", "LowNote", ...).
  MenuField(const QString& menuName, const QStringList& items, QWidget* parent = nullptr);
  ~MenuField() override;

  QMenu* Menu() const;
  // Replaces the items; none is marked afterwards.
  void SetItems(const QStringList& items);
  // Marks the item and shows it; an index outside the items clears the mark.
  void Mark(int index);
  int Marked() const { return marked_; }  // -1 when no item is marked

 signals:
  void Chosen(MenuField* source, int index);

 private:
  void BuildMenu() const;

  QString menuName_;
  QStringList items_;
  int marked_ = -1;
  mutable QMenu* menu_ = nullptr;
  mutable QActionGroup* group_ = nullptr;
};
