#pragma once
// The catalogue window (File › Catalogue, `tonaric --catalogue`): a search field and
// filters over every record of the catalogue, sortable columns, a detail pane, the
// musician's tags, favourites, ratings and categories on the selected rows, and the
// ways out of it: Space auditions the current result, Enter (or a drag onto the
// library's lists) puts the selected ones into the library, Show Source reveals the
// file a record came from. Imports run off the GUI thread with a progress bar and
// Cancel.
#include <QMainWindow>
#include <functional>
#include <memory>

#include "catalogue/Catalogue.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QTimer;
class CatalogueDetail;
class CatalogueImport;
class CatalogueModel;

class CatalogueWindow : public QMainWindow {
  Q_OBJECT
 public:
  // Opens the catalogue at path with these sample lists; what could not be opened is
  // told in an alert, and a damaged file can be set aside for a new one beside it.
  CatalogueWindow(const QString& path, qs::catalogue::SampleLists lists, QWidget* parent = nullptr);
  ~CatalogueWindow() override;

  qs::catalogue::Catalogue& Catalogue() { return *catalogue_; }
  CatalogueModel* Model() const { return model_; }
  QTableView* Table() const { return table_; }
  QLineEdit* SearchField() const { return search_; }
  CatalogueImport* Importer() const { return import_.get(); }

  // Runs the search now (the field waits for a pause in typing).
  void Search();
  void Import(const QStringList& paths);
  // A bank received from the QS.
  void AddReceived(const std::vector<qs::BankMessage>& messages);
  std::vector<std::int64_t> SelectedIds() const;

  // How Show Source reveals a file (the desktop's file manager by default).
  static void SetRevealer(std::function<void(const QString& path)> reveal);

 signals:
  // The records, as a bank file, to go into the library's lists.
  void addToLibrary(const QByteArray& bank);
  // The program (with its effect) or mix to be heard.
  void audition(const QByteArray& program, const QByteArray& effect, const QByteArray& mix);

 public slots:
  void AddSelectedToLibrary();
  bool AuditionCurrent();
  void ShowSource();
  void ShowSimilar();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildMenus();
  QWidget* BuildFilters();
  void FillFilterChoices();
  qs::catalogue::Query CurrentQuery() const;
  void ShowCurrent();
  void Edited();
  void SetOnSelected(const std::function<bool(std::span<const std::int64_t>)>& change);

  std::unique_ptr<qs::catalogue::Catalogue> catalogue_;
  std::unique_ptr<CatalogueImport> import_;
  CatalogueModel* model_ = nullptr;
  QTableView* table_ = nullptr;
  QLineEdit* search_ = nullptr;
  QComboBox* kind_ = nullptr;
  QComboBox* type_ = nullptr;
  QComboBox* category_ = nullptr;
  QComboBox* tag_ = nullptr;
  QComboBox* rating_ = nullptr;
  QComboBox* effect_ = nullptr;
  QCheckBox* favourite_ = nullptr;
  QLineEdit* source_ = nullptr;
  QLineEdit* sample_ = nullptr;
  QLabel* count_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QTimer* typing_ = nullptr;
  CatalogueDetail* detail_ = nullptr;
};
