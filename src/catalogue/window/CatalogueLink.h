#pragma once
// The main window's way to the catalogue. File › Catalogue opens one catalogue window
// over the catalogue in use: the one `--catalogue FILE` named for this run, else the
// "Catalogue/path" setting, else ~/.local/share/tonaric/catalogue.sqlite. What a get
// from the QS receives goes into that catalogue too, with the date, window open or not.
#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

#include "catalogue/ReceivedBank.h"

class QWidget;
class CatalogueWindow;

class CatalogueLink : public QObject {
  Q_OBJECT
 public:
  explicit CatalogueLink(QWidget* owner);
  ~CatalogueLink() override;

  static QString Path();
  // The catalogue of this run, before the setting (`tonaric --catalogue FILE`).
  static void SetPath(const QString& path);

  // Opens the catalogue window, or brings it forward.
  CatalogueWindow* Open();
  CatalogueWindow* Window() const;

  // A library for a get that passes every call to library and hands what came to the
  // catalogue; it lives as long as this link.
  qs::TransferLibrary* Recording(qs::TransferLibrary& library);
  void AddReceived(const std::vector<qs::BankMessage>& messages);

 signals:
  void addToLibrary(const QByteArray& bank);
  void audition(const QByteArray& program, const QByteArray& effect, const QByteArray& mix);

 private:
  QWidget* owner_;
  QPointer<CatalogueWindow> window_;
  std::vector<std::unique_ptr<qs::catalogue::ReceivedBank>> recorders_;
};
