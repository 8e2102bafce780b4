#pragma once
// One block of the effect window, built from its BlockTable (see BlockTable.h): the
// controls of the table, set from the record, and the labels it draws. Each control
// writes its value through the row it edits into the effect's edit session.
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "effect/blocks/BlockTable.h"

namespace qs {
class EditSession;
struct Field;
struct Layout;
}  // namespace qs

class EffectBlockView : public QWidget {
  Q_OBJECT
 public:
  // The view covers origin .. origin + (150, height); layout is the configuration's.
  EffectBlockView(const effect::BlockTable& table, int instance, qs::EditSession* session,
                  const qs::Layout& layout, QPoint origin, QWidget* parent);

  const effect::BlockTable& Table() const { return table_; }
  int Instance() const { return instance_; }
  QString Title() const;

  // Creates the controls; a type menu then stores its marked type.
  void AttachedToWindow();
  // Shows the controls whose rows the block's type uses, with their rows' ranges,
  // hides the others, sets every control from the record and redraws the labels.
  void Reshape();

  // The row a control of this block edits, for the block's current type.
  const qs::Field* Row(const effect::BlockControl& control) const;
  // The row the control's value is stored in: Row, or the first row of a control that
  // stores its field while it shows an alternate.
  const qs::Field* StoreRow(const effect::BlockControl& control) const;
  QWidget* Control(const char* name) const;
  // The labels drawn for the block's current type, title first.
  QStringList DrawnLabels() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int Type() const;  // the block's type, 0 when it has none
  // The title and the labels the block's type shows, declared as the view's painted texts.
  void DeclareLabels();
  // The one store path: the value through the control's row, then the block's shape.
  void Store(const effect::BlockControl& control, int value);
  void SetFromRecord(const effect::BlockControl& control, QWidget* widget);

  const effect::BlockTable& table_;
  int instance_;
  qs::EditSession* session_;
  const std::uint8_t* effect_;
  const qs::Layout& layout_;
  std::vector<QWidget*> controls_;  // one per table row, in table order
};
