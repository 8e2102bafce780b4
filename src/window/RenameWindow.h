#pragma once
// The "Rename" dialogs: a modal dialog per selected item in which its name is edited.
// "Save" (or Enter in the field) sets the item's text, which also writes the name
// into its records and retitles its editors; "Cancel" changes nothing. The field
// takes at most ten characters of those the QS stores (blank to "~").
#include <QDialog>
#include <QWidget>

class QLineEdit;
class QPushButton;
class MyProgramItem;
class MyMixItem;

// The dialog's content: the labelled name field and the two buttons.
class RenameView : public QWidget {
  Q_OBJECT
 public:
  // The characters a name holds in the records.
  static constexpr int kMaxNameLength = 10;
  RenameView(const QString& label, const QString& text, QWidget* parent);
  QLineEdit* Field() const { return field_; }
  QPushButton* CancelButton() const { return cancel_; }
  QPushButton* SaveButton() const { return save_; }

 private:
  QLineEdit* field_;
  QPushButton* cancel_;
  QPushButton* save_;
};

class RenameProgramView : public RenameView {
  Q_OBJECT
 public:
  RenameProgramView(const MyProgramItem* item, QWidget* parent);
};

class RenameMixView : public RenameView {
  Q_OBJECT
 public:
  RenameMixView(const MyMixItem* item, QWidget* parent);
};

class RenameWindow : public QDialog {
  Q_OBJECT
 public:
  RenameView* View() const { return view_; }

 protected:
  explicit RenameWindow(QWidget* parent);
  void SetView(RenameView* view);
  virtual void Rename(const QString& name) = 0;

 private:
  void Save();  // 'save'
  RenameView* view_ = nullptr;
};

class RenameProgramWindow : public RenameWindow {
  Q_OBJECT
 public:
  RenameProgramWindow(MyProgramItem* item, QWidget* parent = nullptr);

 protected:
  void Rename(const QString& name) override;

 private:
  MyProgramItem* item_;
};

class RenameMixWindow : public RenameWindow {
  Q_OBJECT
 public:
  RenameMixWindow(MyMixItem* item, QWidget* parent = nullptr);

 protected:
  void Rename(const QString& name) override;

 private:
  MyMixItem* item_;
};
