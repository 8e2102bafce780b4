#include "catalogue/window/CatalogueLink.h"

#include <QSettings>
#include <QWidget>

#include "ui/DataFiles.h"
#include "catalogue/window/CatalogueWindow.h"

namespace {

constexpr const char* kPathKey = "Catalogue/path";

QString& RunPath() {
  static QString path;
  return path;
}

qs::catalogue::SampleLists ShippedLists() {
  auto read = [](const char* name) {
    const QString path = DataFilePath(QString::fromLatin1(name));
    return path.isEmpty() ? qs::BankList{} : qs::ReadBankListFile(path.toStdString());
  };
  return {read("QS_SoundKeyboardBank"), read("QS_SoundDrumBank")};
}

}  // namespace

CatalogueLink::CatalogueLink(QWidget* owner) : QObject(owner), owner_(owner) {}

CatalogueLink::~CatalogueLink() { delete window_; }

QString CatalogueLink::Path() {
  if (!RunPath().isEmpty()) return RunPath();
  const QString set = QSettings().value(kPathKey).toString();
  return set.isEmpty() ? QString::fromStdString(qs::catalogue::Catalogue::DefaultPath()) : set;
}

void CatalogueLink::SetPath(const QString& path) { RunPath() = path; }

CatalogueWindow* CatalogueLink::Window() const { return window_; }

CatalogueWindow* CatalogueLink::Open() {
  if (!window_) {
    // A window of its own (no parent), so that it stays open beside the main window.
    window_ = new CatalogueWindow(Path(), ShippedLists());
    window_->setAttribute(Qt::WA_DeleteOnClose);
    connect(window_, &CatalogueWindow::addToLibrary, this, &CatalogueLink::addToLibrary);
    connect(window_, &CatalogueWindow::audition, this, &CatalogueLink::audition);
  }
  window_->show();
  window_->raise();
  window_->activateWindow();
  return window_;
}

qs::TransferLibrary* CatalogueLink::Recording(qs::TransferLibrary& library) {
  QPointer<CatalogueLink> self(this);
  recorders_.push_back(std::make_unique<qs::catalogue::ReceivedBank>(
      library, [self](std::vector<qs::BankMessage> messages) {
        if (self) self->AddReceived(messages);
      }));
  return recorders_.back().get();
}

void CatalogueLink::AddReceived(const std::vector<qs::BankMessage>& messages) {
  if (window_) {
    window_->AddReceived(messages);
    return;
  }
  // The window is not open: the catalogue is opened for this bank only. One that cannot
  // be opened (newer, damaged) is told when the window opens; the library has the bank.
  qs::catalogue::Catalogue c;
  c.SetSampleLists(ShippedLists());
  if (c.Open(Path().toStdString()).Ok()) c.ImportReceived(messages);
}
