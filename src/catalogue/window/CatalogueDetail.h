#pragma once
// The detail pane of the catalogue window: where the current record occurs and under
// which names ("in 6 files, as ..."), the samples it plays, its tags, and its note,
// which the musician edits here.
#include <QWidget>
#include <cstdint>

#include "catalogue/Catalogue.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class CatalogueDetail : public QWidget {
  Q_OBJECT
 public:
  explicit CatalogueDetail(QWidget* parent = nullptr);
  void Show(const std::optional<qs::catalogue::Details>& details);
  // Lines below the summary: the fields that make a "similar" row differ.
  void SetExtra(const QString& text);
  QLabel* Summary() const { return summary_; }

 signals:
  void noteEdited(std::int64_t id, const QString& note);

 private:
  std::int64_t id_ = 0;
  QLabel* title_;
  QLabel* summary_;
  QLabel* samples_;
  QLabel* extra_;
  QListWidget* occurrences_;
  QPlainTextEdit* note_;
  QPushButton* saveNote_;
};
