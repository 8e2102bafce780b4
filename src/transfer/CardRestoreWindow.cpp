/*
 * Writes an image file onto the card after a confirming question, with an optional read-back and
 * the option to continue an interrupted restore. ImageChanged compares the image with its progress
 * record to decide whether resuming is offered. Prepare loads the whole image before asking, so
 * the worker's job carries the bytes with it, and Afterwards chooses the closing advice from the
 * result.
 */
#include "transfer/CardRestoreWindow.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <filesystem>
#include <memory>
#include <vector>

#include "transfer/CardTexts.h"
#include "transfer/core/CardImageFile.h"
#include "ui/Alert.h"

namespace T = card_texts;

namespace {
int ImageSectors(std::size_t bytes) {
  // Rounds up, so a partly filled last sector counts: one byte more than three full sectors gives
  // 4.
  return int((bytes + qs::kCardSectorSize - 1) / qs::kCardSectorSize);
}
}  // namespace

CardRestoreWindow::CardRestoreWindow(qs::SynthLink* link, QWidget* parent)
    : CardWindow(Kind::kRestore, T::kRestore, link, parent),
      verify_(new QCheckBox(T::kVerifyAfter, this)),
      resume_(new QCheckBox(this)) {
  verify_->setChecked(true);
  Options()->addRow(QString(), verify_);
  resume_->setVisible(false);
  Options()->addRow(QString(), resume_);
}

void CardRestoreWindow::ImageChanged(const std::string& image) {
  // Only an image with a restore under way is read to find how far it went.
  std::error_code ec;
  // Both stay 0 when there is no progress file or the image cannot be read, which hides the offer
  // below.
  int confirmed = 0, sectors = 0;
  if (!image.empty() && std::filesystem::exists(qs::RestoreProgressPath(image), ec)) {
    std::vector<std::uint8_t> bytes;
    std::string why;
    if (qs::ReadCardImage(image, &bytes, &why)) {
      confirmed = qs::ConfirmedSectors(image, bytes);
      sectors = ImageSectors(bytes.size());
    }
  }
  const bool was = !resume_->isHidden();
  resume_->setVisible(confirmed > 0);
  if (confirmed > 0) {
    resume_->setText(QString(T::kResumeRestore).arg(confirmed).arg(sectors));
    // Ticks the box only as the offer appears, keeping a later choice of the user.
    if (!was) resume_->setChecked(true);
  } else {
    resume_->setChecked(false);
  }
}

qs::CardWorker::Job CardRestoreWindow::Prepare(const std::string& image) {
  // Shared ownership keeps the image alive after this method returns and lets the job be copied
  // without copying the bytes.
  auto bytes = std::make_shared<std::vector<std::uint8_t>>();
  std::string why;
  if (!qs::ReadCardImage(image, bytes.get(), &why)) {
    // Start cleared the message before calling this, and leaves it alone on an empty job, so the
    // reason stays on show.
    SetMessage(QString::fromStdString(why));
    return {};
  }
  const QString name = QFileInfo(QString::fromStdString(image)).fileName();
  if (AskQuestion(QString::fromStdString(qs::CardRestoreQuestion(bytes->size(), name.toStdString())),
                  {T::kRestoreAnswers[0], T::kRestoreAnswers[1]}) != 0)
    return {};
  // The boxes are read here, before the job starts, so that it works with fixed values.
  const bool verify = verify_->isChecked();
  const bool resume = !resume_->isHidden() && resume_->isChecked();
  return [bytes, image, verify, resume](qs::CardEngine& e) {
    return e.Restore(*bytes, image, verify, resume);
  };
}

QString CardRestoreWindow::Afterwards(const qs::CardResult& result, const std::string& image) {
  const QString name = QFileInfo(QString::fromStdString(image)).fileName();
  if (result.code == qs::kResultOK)
    return QString(verify_->isChecked() ? T::kRestoreVerified : T::kRestoreDone).arg(name);
  // Comes before the resume hint: blocks that differ call for writing again, even where confirmed
  // sectors are on record.
  if (!result.mismatches.empty()) return T::kRestoreMismatch;
  std::vector<std::uint8_t> bytes;
  std::string why;
  // The image is read again because the count of confirmed sectors is taken against its bytes.
  if (!qs::ReadCardImage(image, &bytes, &why) || qs::ConfirmedSectors(image, bytes) == 0)
    return {};
  return T::kRestoreResume;
}
