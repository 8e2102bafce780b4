/*
 * Builds the modal rename dialogs and passes the edited name on to the item. A derived window's
 * constructor makes its view and gives it to SetView, which lays it out, fixes the size and
 * connects the buttons. Save reads the field and calls the virtual Rename, where the derived
 * window sets the item's text inside ChangeItem; only then is the dialog accepted. Cancel goes
 * straight to reject, so the item is not touched.
 */
#include "window/RenameWindow.h"

#include "window/LibraryUndo.h"

#include <QGridLayout>
#include <QLabel>
#include <QValidator>
#include <QLineEdit>
#include <QPushButton>

#include "library/MyMixItem.h"
#include "library/MyProgramItem.h"

namespace {

// What the QS can store in a name: ten characters from blank to "~". Typed or pasted
// text keeps only those, so that what the field shows is what the records hold.
class NameValidator : public QValidator {
 public:
  using QValidator::QValidator;
  // Edits input in place and accepts the result, even an empty one. Returning Invalid instead
  // would make the field refuse a whole paste for one bad character.
  State validate(QString& input, int& pos) const override {
    QString kept;
    int keptBeforeCursor = 0;
    for (int i = 0; i < input.size(); ++i) {
      const QChar c = input[i];
      if (c.unicode() < 32 || c.unicode() > 126 || kept.size() == RenameView::kMaxNameLength) continue;
      kept += c;
      // The cursor moves left by what was dropped before it: "aéb" with pos 3 keeps two
      // characters, so pos becomes 2.
      if (i < pos) ++keptBeforeCursor;
    }
    input = kept;
    pos = keptBeforeCursor;
    return Acceptable;
  }
};

}  // namespace

RenameView::RenameView(const QString& label, const QString& text, QWidget* parent)
    : QWidget(parent) {
  setAutoFillBackground(true);
  auto* caption = new QLabel(label, this);
  field_ = new QLineEdit(this);
  field_->setMaxLength(kMaxNameLength);
  field_->setValidator(new NameValidator(field_));
  // The present name passes the same filter, on a copy because validate changes its argument.
  // Saving without an edit therefore stores the filtered name.
  QString shown = text;
  int pos = 0;
  field_->validator()->validate(shown, pos);
  field_->setText(shown);
  // Room for ten of the widest characters.
  field_->setMinimumWidth(field_->fontMetrics().horizontalAdvance(QString(kMaxNameLength, 'W')) + 12);
  caption->setBuddy(field_);
  cancel_ = new QPushButton("&Cancel", this);
  save_ = new QPushButton("&Save", this);
  // Enter in the field clicks the default button, so it takes the same path as a click on Save.
  save_->setDefault(true);
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(10, 10, 10, 10);
  grid->addWidget(caption, 0, 0);
  grid->addWidget(field_, 0, 1, 1, 2);
  grid->addWidget(cancel_, 1, 0, Qt::AlignLeft);
  grid->addWidget(save_, 1, 2, Qt::AlignRight);
  grid->setColumnStretch(1, 1);
}

RenameProgramView::RenameProgramView(const MyProgramItem* item, QWidget* parent)
    : RenameView("Program Name :", item->Name(), parent) {}

RenameMixView::RenameMixView(const MyMixItem* item, QWidget* parent)
    : RenameView("Mix Name :", item->Text(), parent) {}

RenameWindow::RenameWindow(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Rename");
  setModal(true);
  // The dialog deletes itself once closed, so it must be created with new and its pointer not used
  // afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  move(100, 100);
}

// To be called once, from the derived constructor: Save reads the field through view_, and a
// widget takes only one layout.
void RenameWindow::SetView(RenameView* view) {
  view_ = view;
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view);
  // At least the frame the dialog was drawn with; larger when the font asks for it.
  setFixedSize(sizeHint().expandedTo(QSize(200, 70)));
  connect(view->SaveButton(), &QPushButton::clicked, this, &RenameWindow::Save);
  connect(view->CancelButton(), &QPushButton::clicked, this, &QDialog::reject);
  view->Field()->setFocus();
  view->Field()->selectAll();
}

void RenameWindow::Save() {
  Rename(view_->Field()->text());
  accept();
}

RenameProgramWindow::RenameProgramWindow(MyProgramItem* item, QWidget* parent)
    : RenameWindow(parent), item_(item) {
  SetView(new RenameProgramView(item, this));
}

void RenameProgramWindow::Rename(const QString& name) {
  // item_ is not owned and must outlive the dialog.
  ChangeItem(item_, "Rename Program", [&] { item_->SetText(name); });
}

RenameMixWindow::RenameMixWindow(MyMixItem* item, QWidget* parent)
    : RenameWindow(parent), item_(item) {
  SetView(new RenameMixView(item, this));
}

void RenameMixWindow::Rename(const QString& name) {
  ChangeItem(item_, "Rename Mix", [&] { item_->SetText(name); });
}
