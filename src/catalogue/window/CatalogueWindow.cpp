/*
 * Joins the search field, filters, results table, detail pane and import worker into one window
 * over one catalogue. Any change of text or filter ends in Search, which builds a query from all
 * the inputs and gives it to the model; the model's reset then updates the count and empties the
 * detail pane, and a new current row fills it. Edits of the musician's data go to the catalogue
 * and then through Edited, which rereads the results. Actions work on SelectedIds or on the
 * current row, and hand bank bytes out by the addToLibrary and audition signals.
 */
#include "catalogue/window/CatalogueWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "ui/Alert.h"
#include "catalogue/window/CatalogueDetail.h"
#include "catalogue/window/CatalogueImport.h"
#include "catalogue/window/CatalogueModel.h"
#include "data/layout/EffectLayout.h"

using namespace qs::catalogue;

namespace {

// Holds the function that shows a file to the user, one for the whole program, so SetRevealer
// affects every window. The default opens the folder the file is in, not the file itself.
std::function<void(const QString&)>& Revealer() {
  static std::function<void(const QString&)> reveal = [](const QString& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
  };
  return reveal;
}

QByteArray Bytes(const std::vector<std::uint8_t>& v) {
  return QByteArray(reinterpret_cast<const char*>(v.data()), qsizetype(v.size()));
}

// A free name beside a damaged catalogue for a new one.
QString BesidePath(const QString& path) {
  const QFileInfo info(path);
  // For "catalogue.sqlite" this tries "catalogue-new1.sqlite", then "catalogue-new2.sqlite" and so
  // on, until a name is not taken.
  for (int n = 1;; ++n) {
    const QString candidate = info.dir().filePath(info.completeBaseName() + QString("-new%1.sqlite").arg(n));
    if (!QFileInfo::exists(candidate)) return candidate;
  }
}

}  // namespace

void CatalogueWindow::SetRevealer(std::function<void(const QString&)> reveal) { Revealer() = std::move(reveal); }

CatalogueWindow::CatalogueWindow(const QString& path, SampleLists lists, QWidget* parent)
    : QMainWindow(parent), catalogue_(std::make_unique<qs::catalogue::Catalogue>()) {
  setObjectName("CatalogueWindow");
  setWindowTitle("Catalogue");
  setAcceptDrops(true);
  catalogue_->SetSampleLists(lists);
  QString opened = path;
  OpenResult r = catalogue_->Open(path.toStdString());
  // Only a corrupt catalogue offers a new one; answer 0 is the first button. With any other answer
  // r keeps the failure, which is shown below, and the window still opens: the model then lists
  // nothing and Import does nothing.
  if (r.status == OpenStatus::kCorrupt &&
      AskQuestion(QString::fromStdString(r.message) + "\n\nStart a new catalogue beside it?",
                  {"New Catalogue", "Cancel"}) == 0) {
    opened = BesidePath(path);
    r = catalogue_->Open(opened.toStdString());
  }
  if (!r.Ok()) ShowAlert(QString::fromStdString(r.message));
  if (!r.backup.empty())
    statusBar()->showMessage("The catalogue was brought up to date; its old form is kept in " +
                             QString::fromStdString(r.backup));
  // The worker gets the path really opened, which is the new file if one was started. The lists
  // are moved only here, after the catalogue was given them above.
  import_ = std::make_unique<CatalogueImport>(opened.toStdString(), std::move(lists));

  model_ = new CatalogueModel(*catalogue_, this);
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  search_ = new QLineEdit(central);
  search_->setObjectName("CatalogueSearch");
  search_->setPlaceholderText("Search names, tags and notes (kind:mix type:drum category:piano tag:… rating:3 fav)");
  search_->setClearButtonEnabled(true);
  layout->addWidget(search_);
  // Each keystroke restarts this timer, so the query runs once, 150 ms after the last one, and not
  // for every letter.
  typing_ = new QTimer(this);
  typing_->setSingleShot(true);
  typing_->setInterval(150);
  layout->addWidget(BuildFilters());

  auto* split = new QSplitter(central);
  table_ = new QTableView(split);
  table_->setObjectName("CatalogueResults");
  table_->setModel(model_);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  table_->setDragEnabled(true);
  table_->setDragDropMode(QAbstractItemView::DragOnly);
  table_->setWordWrap(false);
  table_->verticalHeader()->hide();
  // Fixed row heights and column widths: nothing measures the 100,000 rows.
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  table_->horizontalHeader()->setStretchLastSection(true);
  const int em = table_->fontMetrics().horizontalAdvance('M');
  // One width per Column, in its order, counted in widths of the letter M: the name gets 12 of
  // them. The last section also stretches over the space left.
  const int widths[] = {12, 6, 7, 8, 6, 3, 4, 10};
  for (int c = 0; c < CatalogueModel::kColumns; ++c) table_->setColumnWidth(c, widths[c] * em);
  table_->setSortingEnabled(true);
  // Reaches the model's sort, which stores the order in its query; CurrentQuery copies it from
  // there into each later search.
  table_->sortByColumn(CatalogueModel::kName, Qt::AscendingOrder);
  table_->installEventFilter(this);
  detail_ = new CatalogueDetail(split);
  split->addWidget(table_);
  split->addWidget(detail_);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);
  layout->addWidget(split, 1);
  setCentralWidget(central);

  count_ = new QLabel(this);
  count_->setObjectName("CatalogueCount");
  progress_ = new QProgressBar(this);
  progress_->setObjectName("ImportProgress");
  cancel_ = new QPushButton("&Cancel", this);
  cancel_->setObjectName("ImportCancel");
  progress_->hide();
  cancel_->hide();
  statusBar()->addPermanentWidget(progress_);
  statusBar()->addPermanentWidget(cancel_);
  statusBar()->addPermanentWidget(count_);
  connect(cancel_, &QPushButton::clicked, this, [this] { import_->Cancel(); });
  connect(import_.get(), &CatalogueImport::progress, this, [this](int done, int total, const QString& file) {
    // A maximum of 0 would turn the bar into a busy indicator, so a total of 0 counts as 1.
    progress_->setMaximum(std::max(total, 1));
    progress_->setValue(done);
    if (!file.isEmpty()) statusBar()->showMessage("Adding " + file);
  });
  connect(import_.get(), &CatalogueImport::finished, this,
          [this](const QStringList& problems, int added, int unchanged, bool cancelled) {
            progress_->hide();
            cancel_->hide();
            statusBar()->showMessage(QString("%1 file(s) added, %2 unchanged%3")
                                         .arg(added).arg(unchanged).arg(cancelled ? ", cancelled" : ""));
            // The worker wrote through its own connection, so neither the filter lists nor the
            // results here know of the new records until both are read again.
            FillFilterChoices();
            model_->Refresh();
            if (!problems.isEmpty()) ShowAlert("Some files were not added:\n" + problems.join("\n"));
          });

  connect(typing_, &QTimer::timeout, this, &CatalogueWindow::Search);
  connect(search_, &QLineEdit::textChanged, typing_, qOverload<>(&QTimer::start));
  // Enter in the field goes to the results, the first one chosen.
  connect(search_, &QLineEdit::returnPressed, this, [this] {
    // Searches at once instead of waiting for the timer, so the row chosen below belongs to the
    // text as it now stands.
    Search();
    table_->setFocus();
    if (model_->rowCount() > 0)
      table_->selectionModel()->setCurrentIndex(model_->index(0, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  });
  connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &CatalogueWindow::ShowCurrent);
  // Every new result comes through here, whether from a search, a sort, an import or an edit. It
  // also clears the detail pane's extra lines, so those have to be set after the model has
  // changed.
  connect(model_, &QAbstractItemModel::modelReset, this, [this] {
    count_->setText(QString("%1 record(s)").arg(model_->rowCount()));
    detail_->Show(std::nullopt);
  });
  connect(detail_, &CatalogueDetail::noteEdited, this, [this](std::int64_t id, const QString& note) {
    catalogue_->SetNote(id, note.toStdString());
    Edited();
  });
  // Search comes after the connections because its reset writes the first count; the sort further
  // up ran before anything listened.
  BuildMenus();
  FillFilterChoices();
  Search();
  resize(980, 600);
}

// Destroying import_ cancels a running import and joins its worker, so closing the window can wait
// until the worker stops.
CatalogueWindow::~CatalogueWindow() = default;

QWidget* CatalogueWindow::BuildFilters() {
  auto* box = new QWidget(this);
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(0, 0, 0, 0);
  auto combo = [box](const char* name, const QStringList& items) {
    auto* c = new QComboBox(box);
    c->setObjectName(name);
    c->addItems(items);
    c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return c;
  };
  kind_ = combo("FilterKind", {"Any kind", "Programs", "Effects", "Mixes", "Globals"});
  type_ = combo("FilterType", {"Keyboard or drum", "Keyboard", "Drum"});
  category_ = combo("FilterCategory", {});
  tag_ = combo("FilterTag", {});
  rating_ = combo("FilterRating", {"Any rating", "1 or more", "2 or more", "3 or more", "4 or more", "5"});
  QStringList effects{"Any effect"};
  for (const char* name : qs::kEffectConfigurationNames) effects << name;
  effect_ = combo("FilterEffect", effects);
  favourite_ = new QCheckBox("Favourites", box);
  favourite_->setObjectName("FilterFavourite");
  source_ = new QLineEdit(box);
  source_->setObjectName("FilterSource");
  source_->setPlaceholderText("Source file");
  sample_ = new QLineEdit(box);
  sample_->setObjectName("FilterSample");
  sample_->setPlaceholderText("Sample used");
  grid->addWidget(kind_, 0, 0);
  grid->addWidget(type_, 0, 1);
  grid->addWidget(category_, 0, 2);
  grid->addWidget(tag_, 0, 3);
  grid->addWidget(rating_, 0, 4);
  grid->addWidget(favourite_, 0, 5);
  grid->addWidget(effect_, 1, 0, 1, 2);
  grid->addWidget(source_, 1, 2, 1, 2);
  grid->addWidget(sample_, 1, 4, 1, 2);
  // Connected only after all filters exist and are filled: adding the first item to an empty combo
  // changes its index, and Search would then read filters not made yet.
  for (QComboBox* c : {kind_, type_, category_, tag_, rating_, effect_})
    connect(c, &QComboBox::currentIndexChanged, this, &CatalogueWindow::Search);
  connect(favourite_, &QCheckBox::toggled, this, &CatalogueWindow::Search);
  for (QLineEdit* e : {source_, sample_}) connect(e, &QLineEdit::textChanged, typing_, qOverload<>(&QTimer::start));
  return box;
}

void CatalogueWindow::FillFilterChoices() {
  const QString category = category_->currentText(), tag = tag_->currentText();
  // Clearing and refilling moves the current index several times, and without the blockers each
  // move would start a search.
  const QSignalBlocker a(category_), b(tag_);
  category_->clear();
  category_->addItem("Any category");
  for (const char* c : Categories()) category_->addItem(c);
  tag_->clear();
  tag_->addItem("Any tag");
  if (catalogue_->IsOpen())
    for (const std::string& t : catalogue_->Tags()) tag_->addItem(QString::fromStdString(t));
  // The old choice is found again by its text, as its position may have changed. A text no longer
  // in the list gives -1, which becomes 0, the "Any" entry.
  category_->setCurrentIndex(std::max(0, category_->findText(category)));
  tag_->setCurrentIndex(std::max(0, tag_->findText(tag)));
}

// Starts from what the search text asks for and lets each filter in use override it: with
// "rating:3" typed and "5" chosen, the minimum is 5. A filter left at its first entry, or empty,
// leaves the text's value alone.
Query CatalogueWindow::CurrentQuery() const {
  Query q = ParseQuery(search_->text().toStdString());
  // Positions are values here, so the combo entries must keep the order of Kind: "Mixes" is entry
  // 3 and gives Kind(2). The effect filter is shifted by one in the same way, while a rating's
  // position is the rating itself.
  if (kind_->currentIndex() > 0) q.kind = Kind(kind_->currentIndex() - 1);
  if (type_->currentIndex() > 0) q.drum = type_->currentIndex() == 2;
  if (category_->currentIndex() > 0) q.category = category_->currentText().toStdString();
  if (tag_->currentIndex() > 0) q.tag = tag_->currentText().toStdString();
  if (rating_->currentIndex() > 0) q.minRating = rating_->currentIndex();
  if (effect_->currentIndex() > 0) q.effectConfiguration = effect_->currentIndex() - 1;
  if (favourite_->isChecked()) q.favourite = true;
  if (!source_->text().isEmpty()) q.source = source_->text().toStdString();
  if (!sample_->text().isEmpty()) q.sample = sample_->text().toStdString();
  // The columns' sort stays.
  q.sort = model_->CurrentQuery().sort;
  q.descending = model_->CurrentQuery().descending;
  return q;
}

void CatalogueWindow::Search() {
  // A search started by a filter or by Enter already covers the text, so a pending timer would
  // only repeat it.
  typing_->stop();
  model_->SetQuery(CurrentQuery());
}

std::vector<std::int64_t> CatalogueWindow::SelectedIds() const {
  std::vector<int> rows;
  for (const QModelIndex& i : table_->selectionModel()->selectedRows()) rows.push_back(i.row());
  // The selection model lists rows by how they were selected. Clicking row 7 and then adding row 2
  // still gives 2, 7, so exports follow the table.
  std::sort(rows.begin(), rows.end());
  // Nothing selected: the current row, where the keys are.
  if (rows.empty() && table_->currentIndex().isValid()) rows.push_back(table_->currentIndex().row());
  std::vector<std::int64_t> ids;
  for (int r : rows) ids.push_back(model_->IdAt(r));
  return ids;
}

void CatalogueWindow::ShowCurrent() {
  // With no current index the row is -1, for which IdAt gives 0, and the pane shows its empty
  // state.
  const std::int64_t id = model_->IdAt(table_->currentIndex().row());
  detail_->Show(id ? catalogue_->Detail(id) : std::nullopt);
}

void CatalogueWindow::Edited() {
  // Kept as a number because the model's reset makes the current index invalid. After an edit that
  // affects the sort or a filter, the same row may hold another record.
  const int row = table_->currentIndex().row();
  FillFilterChoices();
  const QItemSelection selection = table_->selectionModel()->selection();
  model_->Refresh();
  table_->selectionModel()->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
  // The list may have become shorter: with ten favourites shown and the last one unmarked, row 9
  // no longer exists and no row is made current.
  if (row >= 0 && row < model_->rowCount())
    table_->selectionModel()->setCurrentIndex(model_->index(row, 0), QItemSelectionModel::NoUpdate);
  ShowCurrent();
}

// The one way the menus change records. The view is refreshed after a failure too, so it shows
// what the catalogue really holds.
void CatalogueWindow::SetOnSelected(const std::function<bool(std::span<const std::int64_t>)>& change) {
  const std::vector<std::int64_t> ids = SelectedIds();
  if (ids.empty()) return;
  if (!change(ids)) ShowAlert("The catalogue could not be changed:\n" + QString::fromStdString(catalogue_->LastError()));
  Edited();
}

void CatalogueWindow::Import(const QStringList& paths) {
  // An empty list is normal here: it comes from a cancelled file dialog or from a drop without
  // local files.
  if (paths.isEmpty() || !catalogue_->IsOpen()) return;
  // Start refuses while an import runs; returning at once leaves the bar and Cancel button of that
  // import as they are.
  if (!import_->Start(paths)) {
    ShowAlert("An import is running already.");
    return;
  }
  progress_->setValue(0);
  progress_->show();
  cancel_->show();
}

void CatalogueWindow::AddReceived(const std::vector<qs::BankMessage>& messages) {
  if (!catalogue_->IsOpen() || messages.empty()) return;
  // Unlike a file import this runs in the calling thread, on the window's own catalogue. The new
  // records appear after the refresh only if they match the present query.
  const ImportReport r = catalogue_->ImportReceived(messages);
  if (r.status != ImportStatus::kAdded) ShowAlert("The bank got from the QS was not added to the catalogue:\n" + QString::fromStdString(r.reason));
  model_->Refresh();
}

void CatalogueWindow::AddSelectedToLibrary() {
  const std::vector<std::int64_t> ids = SelectedIds();
  if (!ids.empty()) emit addToLibrary(Bytes(catalogue_->Export(ids)));
}

// Sends the current record in the place that fits its kind (program, effect, mix) and leaves the
// others empty. A program takes its effect along when the catalogue knows one. Returns false when
// there is no row or the kind is none of the three.
bool CatalogueWindow::AuditionCurrent() {
  const std::int64_t id = model_->IdAt(table_->currentIndex().row());
  const Row* row = model_->RowAt(table_->currentIndex().row());
  if (!id || !row) return false;
  if (row->kind == Kind::Program) {
    const auto effect = catalogue_->EffectOf(id);
    emit audition(Bytes(catalogue_->Bytes(id)), effect ? Bytes(catalogue_->Bytes(*effect)) : QByteArray(), {});
  } else if (row->kind == Kind::Effect) {
    emit audition({}, Bytes(catalogue_->Bytes(id)), {});
  } else if (row->kind == Kind::Mix) {
    emit audition({}, {}, Bytes(catalogue_->Bytes(id)));
  } else {
    return false;
  }
  return true;
}

void CatalogueWindow::ShowSource() {
  const std::int64_t id = model_->IdAt(table_->currentIndex().row());
  if (!id) return;
  const QString file = QString::fromStdString(catalogue_->FirstFile(id));
  // A record without a file has nothing to reveal, so only a message is shown.
  if (file.isEmpty()) {
    statusBar()->showMessage("This record was only ever got from the QS");
    return;
  }
  statusBar()->showMessage(file);
  Revealer()(file);
}

void CatalogueWindow::ShowSimilar() {
  const std::int64_t id = model_->IdAt(table_->currentIndex().row());
  const Row* row = model_->RowAt(table_->currentIndex().row());
  // The comparison is offered for programs only; for other kinds the table stays as it is.
  if (!id || !row || row->kind != Kind::Program) return;
  const std::vector<SimilarRow> similar = catalogue_->Similar(id, 50);
  QStringList lines;
  std::vector<std::int64_t> ids{id};
  for (const SimilarRow& s : similar) {
    ids.push_back(s.id);
    const auto r = catalogue_->Rows(std::span(&s.id, 1));
    QStringList fields;
    for (const std::string& f : s.firstFields) fields << QString::fromStdString(f);
    // The table gets every similar program, but the text stops after eight lines: 50 matches make
    // 51 rows, with the program itself, and 8 lines.
    if (!r.empty() && lines.size() < 8)
      lines << QString("%1: %2 field(s) differ (%3)").arg(QString::fromStdString(r[0].name)).arg(s.differing).arg(fields.join(", "));
  }
  model_->ShowIds(ids);  // the program first, then the ranking
  detail_->SetExtra("Similar to " + QString::fromStdString(row->name) + ":\n" + lines.join("\n"));
  statusBar()->showMessage(QString("%1 similar program(s)").arg(similar.size()));
}

// Handles the keys that the Records menu only displays. Returning true keeps the table from also
// acting on them; Space counts only without modifiers, so Ctrl+Space still reaches the table.
bool CatalogueWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == table_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
      AuditionCurrent();
      return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      AddSelectedToLibrary();
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void CatalogueWindow::dragEnterEvent(QDragEnterEvent* event) {
  // Qt sends a drop only to a widget that accepted the drag. Rows dragged out of the results carry
  // bank data and no URLs, so they are not taken back in.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CatalogueWindow::dropEvent(QDropEvent* event) {
  QStringList paths;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) paths << url.toLocalFile();
  Import(paths);
  event->acceptProposedAction();
}
