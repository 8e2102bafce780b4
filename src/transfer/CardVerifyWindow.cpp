/*
 * Loads an image and hands it to the worker to be compared with the card, adding a closing
 * sentence only when the two match.
 */
#include "transfer/CardVerifyWindow.h"

#include <QFileInfo>
#include <memory>
#include <vector>

#include "transfer/CardTexts.h"
#include "transfer/core/CardImageFile.h"

namespace T = card_texts;

CardVerifyWindow::CardVerifyWindow(qs::SynthLink* link, QWidget* parent)
    : CardWindow(Kind::kVerify, T::kVerify, link, parent) {}

qs::CardWorker::Job CardVerifyWindow::Prepare(const std::string& image) {
  auto bytes = std::make_shared<std::vector<std::uint8_t>>();
  std::string why;
  // An unreadable image ends the attempt here, with the reason left in the message.
  if (!qs::ReadCardImage(image, bytes.get(), &why)) {
    SetMessage(QString::fromStdString(why));
    return {};
  }
  return [bytes](qs::CardEngine& e) { return e.Verify(*bytes); };
}

QString CardVerifyWindow::Afterwards(const qs::CardResult& result, const std::string& image) {
  // Other outcomes add nothing here; the base window already shows the result's own error text.
  if (result.code != qs::kResultOK) return {};
  return QString(T::kVerified).arg(QFileInfo(QString::fromStdString(image)).fileName());
}
