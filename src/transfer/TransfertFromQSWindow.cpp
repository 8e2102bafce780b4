#include "transfer/TransfertFromQSWindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <string>

#include "transfer/TransferLayout.h"
#include "transfer/TransferStatusBar.h"
#include "transfer/TransfertFromQSView.h"
#include "transfer/core/GetBank.h"
#include "ui/Alert.h"

namespace L = transfer_layout;

TransfertFromQSWindow::TransfertFromQSWindow(qs::TransferLibrary* library, qs::SynthLink* link,
                                             QWidget* parent)
    : TransfertQSWindow(qs::kTransferFromQS, library, link, parent), view_(new TransfertFromQSView(this)) {
  view_->EnableMenu(false);
  connect(view_, &TransfertFromQSView::selectionChosen, view_, &TransfertFromQSView::EnableMenu);
  connect(view_, &TransfertFromQSView::getPressed, this, &TransfertFromQSWindow::Start);
  connect(view_, &TransfertFromQSView::cancelPressed, this, &TransfertFromQSWindow::Cancel);
  Fit(view_, L::kGettingHeight, L::kGettingTitle);
}

TransferStatusBar* TransfertFromQSWindow::StatusBar() const { return view_->StatusBar(); }
qs::FourCC TransfertFromQSWindow::Choice() const { return view_->TransfertWhat(); }
QPushButton* TransfertFromQSWindow::StartButton() const { return view_->GetButton(); }

namespace {

// A blank field gets nothing of its kind; a range that runs backwards or names a slot
// the bank does not have would get nothing it names. (A letter shows the range help
// while the get goes on with what was marked before it.)
std::string Refusal(const char* what, const QString& text, int last) {
  const std::string range = text.trimmed().toStdString();
  if (range.empty() || range.find_first_not_of("0123456789-; \t") != std::string::npos) return {};
  return qs::RangeRefusal(what, range, last);
}

}  // namespace

bool TransfertFromQSWindow::Prepare(qs::FourCC choice) {
  if (choice != qs::kChoiceSelected) return true;
  std::string refusal = Refusal("program", view_->ProgramText()->text(), qs::kUserPrograms - 1);
  if (refusal.empty()) refusal = Refusal("mix", view_->MixText()->text(), qs::kUserMixes - 1);
  if (refusal.empty()) return true;
  StatusBar()->Reset(L::kProgress);
  StatusBar()->setToolTip(QString());
  ShowAlert(QString::fromStdString(refusal));
  return false;
}
