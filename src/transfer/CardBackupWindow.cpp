/*
 * Lets the user choose how much of a card to read into an image file, and whether to go on with a
 * partial backup. The sectors field holds the number that counts: the size choice and the resume
 * box both write into it, and a fresh backup reads it back. ImageChanged looks for a partial
 * backup of the named image and offers to resume it, Prepare turns the controls into a job for the
 * worker, and Afterwards words the outcome once that job has ended.
 */
#include "transfer/CardBackupWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <filesystem>

#include "transfer/CardTexts.h"
#include "transfer/core/CardImageFile.h"
#include "ui/Alert.h"

namespace T = card_texts;

CardBackupWindow::CardBackupWindow(qs::SynthLink* link, QWidget* parent)
    : CardWindow(Kind::kBackup, T::kBackup, link, parent),
      size_(new QComboBox(this)),
      sectors_(new QSpinBox(this)),
      resume_(new QCheckBox(this)) {
  for (const T::SizeRow& row : T::kSizes) size_->addItem(row.text, row.sectors);
  // This runs before the signals are connected, so no handler fills the field: its value and its
  // disabled state are set by hand below. Row 3 gives 64 sectors.
  size_->setCurrentIndex(T::kDefaultSize);
  sectors_->setRange(1, qs::kCardMaxSectors);
  sectors_->setValue(T::kSizes[T::kDefaultSize].sectors);
  sectors_->setEnabled(false);
  auto* sizeRow = new QHBoxLayout;
  sizeRow->addWidget(size_);
  sizeRow->addWidget(sectors_);
  sizeRow->addStretch();
  Options()->addRow(T::kSize, sizeRow);
  if (auto* label = qobject_cast<QLabel*>(Options()->labelForField(sizeRow))) label->setBuddy(size_);
  auto* note = new QLabel(T::kSizeNote, this);
  Options()->addRow(QString(), note);
  resume_->setVisible(false);
  Options()->addRow(QString(), resume_);
  connect(size_, &QComboBox::currentIndexChanged, this, [this](int index) {
    // "2 MB" carries 16, which goes into the locked field; "Sectors:" carries 0, which unlocks the
    // field and leaves its last number standing.
    const int sectors = size_->itemData(index).toInt();
    sectors_->setEnabled(sectors == 0 && !resume_->isChecked());
    if (sectors > 0) sectors_->setValue(sectors);
  });
  // A resumed backup goes on at the size it was started with.
  connect(resume_, &QCheckBox::toggled, this, [this](bool on) {
    if (on) ShowSize(resumeSectors_);
    size_->setEnabled(!on);
    sectors_->setEnabled(!on && size_->currentData().toInt() == 0);
  });
}

void CardBackupWindow::ShowSize(int sectors) {
  // Falls back to the last row when no fixed size matches: 16 selects "2 MB", while 24 selects
  // "Sectors:" with 24 in the field.
  int index = size_->count() - 1;  // a number of sectors
  for (int i = 0; i < size_->count(); ++i)
    if (size_->itemData(i).toInt() == sectors) index = i;
  size_->setCurrentIndex(index);
  // Needed for the last row, whose index handler does not touch the field.
  sectors_->setValue(sectors);
}

int CardBackupWindow::Sectors() const { return sectors_->value(); }

void CardBackupWindow::ImageChanged(const std::string& image) {
  std::string why;
  const auto partial = image.empty() ? std::nullopt : qs::ReadPartialBackup(image, &why);
  // Asks for the hidden flag because isVisible() is also false while the window itself is not
  // shown.
  const bool was = !resume_->isHidden();
  resume_->setVisible(partial.has_value());
  if (partial) {
    resumeSectors_ = partial->sectors;
    // An already ticked box emits no toggled signal, so a different image's size has to be shown
    // from here.
    if (resume_->isChecked()) ShowSize(resumeSectors_);
    resume_->setText(QString(T::kResumeBackup)
                         .arg(partial->blocks)
                         .arg(partial->sectors * qs::kCardBlocksPerSector));
    // Ticked only when the offer first appears, so a user who unticked it is not overruled at the
    // next check.
    if (!was) resume_->setChecked(true);
  } else {
    resume_->setChecked(false);
  }
}

qs::CardWorker::Job CardBackupWindow::Prepare(const std::string& image) {
  // Looks at the disk again, since the partial backup may have come or gone since the path was
  // entered.
  ImageChanged(image);
  if (resume_->isVisible() && resume_->isChecked())
    return [image](qs::CardEngine& e) { return e.Backup(image, 0, true); };
  std::error_code ec;
  // Asks only if the save panel has not done so. With the error code, exists() does not throw; a
  // failed check counts as no file.
  if (!ReplaceConfirmed() && std::filesystem::exists(image, ec)) {
    const QString name = QFileInfo(QString::fromStdString(image)).fileName();
    // Answer 0 is "Replace"; any other returns an empty job, which makes Start give up.
    if (AskQuestion(QString(T::kReplace).arg(name), {T::kReplaceAnswers[0], T::kReplaceAnswers[1]}) != 0)
      return {};
  }
  const int sectors = Sectors();
  // Path and size are captured by value, so the job does not read the widgets while it runs.
  return [image, sectors](qs::CardEngine& e) { return e.Backup(image, sectors, false); };
}

QString CardBackupWindow::Afterwards(const qs::CardResult& result, const std::string& image) {
  const QString name = QFileInfo(QString::fromStdString(image)).fileName();
  if (result.code == qs::kResultOK) {
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(image, ec);
    return QString(T::kBackupDone).arg(QString::fromStdString(qs::CardSizeText(ec ? 0 : bytes)), name);
  }
  std::string why;
  const auto partial = qs::ReadPartialBackup(image, &why);
  // With no block read there is nothing to resume, so no hint is given.
  if (!partial || partial->blocks == 0) return {};
  return QString(T::kBackupKept)
      .arg(partial->blocks)
      .arg(QFileInfo(QString::fromStdString(qs::PartialPath(image))).fileName());
}
