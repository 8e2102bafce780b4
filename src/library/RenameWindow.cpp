/*
 * Shows a small modal dialog that edits one name and hands it to the item. The derived window's
 * constructor builds the view and passes it to SetView, which wires both buttons; Save then
 * reaches the item through the derived Rename. Cancel only rejects, so the item stays untouched.
 */
#include "library/RenameWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "library/MyMixItem.h"
#include "library/MyProgramItem.h"

RenameView::RenameView(const QString& label, const QString& text, QWidget* parent)
    : QWidget(parent) {
  setGeometry(0, 0, 200, 70);
  setAutoFillBackground(true);
  auto* caption = new QLabel(label, this);
  caption->setGeometry(10, 10, 85, 20);
  field_ = new QLineEdit(text, this);
  field_->setGeometry(95, 10, 95, 20);
  caption->setBuddy(field_);
  cancel_ = new QPushButton("Cancel", this);
  cancel_->setGeometry(10, 40, 50, 20);
  save_ = new QPushButton("Save", this);
  save_->setGeometry(140, 40, 50, 20);
  save_->setDefault(true);
}

// Name() leaves off the three characters of marks, so "PE Piano" is edited as "Piano"; SetText
// puts the marks back.
RenameProgramView::RenameProgramView(const MyProgramItem* item, QWidget* parent)
    : RenameView("Program Name :", item->Name(), parent) {}

RenameMixView::RenameMixView(const MyMixItem* item, QWidget* parent)
    : RenameView("Mix Name :", item->Text(), parent) {}

RenameWindow::RenameWindow(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Rename");
  setModal(true);
  setFixedSize(200, 70);
  // The window deletes itself once closed, so it must be made with new and not be used afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  move(100, 100);
}

void RenameWindow::SetView(RenameView* view) {
  view_ = view;
  connect(view->SaveButton(), &QPushButton::clicked, this, &RenameWindow::Save);
  connect(view->CancelButton(), &QPushButton::clicked, this, &QDialog::reject);
  view->Field()->setFocus();
  view->Field()->selectAll();
}

// Rename comes first: accept() closes the window.
void RenameWindow::Save() {
  Rename(view_->Field()->text());
  accept();
}

RenameProgramWindow::RenameProgramWindow(MyProgramItem* item, QWidget* parent)
    : RenameWindow(parent), item_(item) {
  SetView(new RenameProgramView(item, this));
}

void RenameProgramWindow::Rename(const QString& name) { item_->SetText(name); }

RenameMixWindow::RenameMixWindow(MyMixItem* item, QWidget* parent)
    : RenameWindow(parent), item_(item) {
  SetView(new RenameMixView(item, this));
}

void RenameMixWindow::Rename(const QString& name) { item_->SetText(name); }
