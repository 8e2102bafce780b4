#include "window/BaseWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>

#include "catalogue/window/CatalogueLink.h"
#include "catalogue/window/CatalogueModel.h"
#include "ui/Alert.h"
#include "app/link/Connection.h"
#include "window/Audition.h"
#include "window/BankFileIO.h"
#include "window/ConnectMenu.h"
#include "window/EditorRegistry.h"
#include "controls/EventLoopClock.h"
#include "library/SynthLine.h"
#include "library/Library.h"
#include "window/LibraryAccess.h"
#include "library/Duplicates.h"
#include "window/LibraryFilter.h"
#include "window/LibraryListView.h"
#include "window/LibraryUndo.h"
#include "window/ListCommands.h"
#include "window/ReferenceCommands.h"
#include "window/FileCommands.h"
#include "window/FlashCardWindows.h"
#include "window/LibraryExports.h"
#include "window/RenameWindow.h"
#include "window/WindowCascade.h"

#include "transfer/TransfertQSWindow.h"

using qs::FourCC;
using qs::operator""_4cc;

namespace {
constexpr const char* kGeometryKey = "MainWindow/geometry";
constexpr int kStatusTimeout = 6000;

// The count texts above and below each list.
constexpr const char* kCountFormats[3] = {"Program : %1", "Mix : %1", "Global : %1"};
constexpr const char* kSelectedFormat = "Selected : %1";

constexpr const char* kListNames[3] = {"ListViewProgram", "ListViewMix", "ListViewGlobal"};
// Slots of the QS user bank for program and mix rows; global sets have none.
constexpr int kSlots[3] = {qs::kUserPrograms, qs::kUserMixes, 0};
// The size the window opens at the first time.
constexpr int kStartWidth = 520;
constexpr int kStartHeight = 420;

}  // namespace

BaseWindow::BaseWindow(BaseWindowOptions options, QWidget* parent)
    : QMainWindow(parent),
      own_line_(options.line ? nullptr : std::make_unique<SynthLine>(EventLoopClock::Instance(), options.connection)),
      line_(options.line ? options.line : own_line_.get()),
      library_(std::make_unique<Library>()),
      undo_(std::make_unique<LibraryUndo>(*library_)),
      connection_(options.connection) {
  // The files given at start are read while the window builds itself, by one thread:
  // more readers slow the build down by more than they speed the reading up.
  std::shared_ptr<BankFilesReading> reading;
  if (!options.files.isEmpty()) reading = std::make_shared<BankFilesReading>(options.files, 1);
  access_ = std::make_unique<LibraryAccess>(*this);
  lists_ = std::make_unique<ListCommands>(*library_, *this);
  exports_ = new LibraryExports(this, library_.get(), [this] { return Selected(kPrograms); },
                                [this] { return Selected(kMixes); });
  // The editors opened from the lists send through the window's line.
  Editors().SetLine(line_);
  // "*" in the title while the library holds changes that are in no file.
  setWindowTitle("Tonaric[*]");
  connect(library_.get(), &Library::modifiedChanged, this, &QWidget::setWindowModified);
  setAcceptDrops(true);
  BuildMenus(options);
  BuildContent();
  BuildEditMenu();
  references_ = new ReferenceCommands(*library_, *this);
  catalogue_ = new CatalogueLink(this);
  cards_ = new FlashCardWindows(this, connection_, line_);
  connect(catalogue_, &CatalogueLink::addToLibrary, this, &BaseWindow::LoadBank);
  connect(catalogue_, &CatalogueLink::audition, audition_, &Audition::PlayRecords);
  statusBar()->setSizeGripEnabled(true);
  // The port in use, or that none is, at the right of the status bar.
  port_status_ = new QLabel(this);
  port_status_->setObjectName("PortStatus");
  statusBar()->addPermanentWidget(port_status_);
  connect(connect_, &::ConnectMenu::Changed, this, &BaseWindow::ShowPort);
  ShowPort();
  // Where the window was when it last closed; the first time, at (50, 50).
  if (!restoreGeometry(QSettings().value(kGeometryKey).toByteArray())) {
    move(50, 50);
    resize(QSize(kStartWidth, kStartHeight).expandedTo(minimumSizeHint()));
  }
  SetCascadeAnchor(this);
  UpdateCounts();
  UpdateSelected();

  // Once the window is up: the start-up connection, then the files given to open.
  const QString port = connect_->Marked();
  QTimer::singleShot(0, this, [this, port, reading] {
    // The application may have opened that port already.
    const bool open = connection_ && connection_->GetConnectionType() != qs::Connection::kNone &&
                      connection_->PortName() == port.toStdString();
    if (!port.isEmpty() && !open) ChangeConnectionType(port);
    if (reading) files_->Load(*reading);
    // The port shown and the counts change the labels' sizes: the layouts follow now,
    // before the window's first frame, or the status bar is drawn a second time.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  });
}

BaseWindow::~BaseWindow() {
  QSettings().setValue(kGeometryKey, saveGeometry());
  if (CascadeAnchor() == this) SetCascadeAnchor(nullptr);
  delete files_->Panel();
  // A note the audition holds ends while the line is there.
  delete audition_;
  audition_ = nullptr;
  if (Editors().Line() == line_) Editors().SetLine(nullptr);
  // Editors and dialogs point into the items: the items go first, without the
  // counts being told.
  for (QObject* m :
       {static_cast<QObject*>(&library_->Programs()), static_cast<QObject*>(&library_->Mixes()),
        static_cast<QObject*>(&library_->Globals())})
    disconnect(m, nullptr, this, nullptr);
  undo_.reset();
  library_.reset();
}

qs::TransferLibrary& BaseWindow::TransferAccess() const { return *access_; }

QFileDialog* BaseWindow::FilePanel() const { return files_->Panel(); }
RecentFiles* BaseWindow::Recent() const { return files_->Recent(); }
QMenu* BaseWindow::ConnectMenu() const { return connect_->Menu(); }
void BaseWindow::ListMidiPorts() { connect_->ListMidiPorts(); }
void BaseWindow::ChangeConnectionType(const QString& port) { connect_->Change(port); }

void BaseWindow::ShowPort() {
  const bool open = connection_ && connection_->GetConnectionType() != qs::Connection::kNone;
  port_status_->setText(open ? "Port: " + QString::fromStdString(connection_->PortName()) : QString("Not connected"));
}
int BaseWindow::LoadSyx(const QString& path) { return files_->Load(path); }
int BaseWindow::Save(FourCC type, const QString& path) { return files_->Save(type, path); }

LibraryListView* BaseWindow::List(ListKind kind) const {
  switch (kind) {
    case kPrograms:
      return program_list_;
    case kMixes:
      return mix_list_;
    case kGlobals:
      return global_list_;
  }
  return nullptr;
}

std::vector<int> BaseWindow::Selected(ListKind kind) const { return List(kind)->SelectedRows(); }

void BaseWindow::BuildContent() {
  auto* view = new QWidget(this);
  view->setObjectName("Tonaric");
  view->setAutoFillBackground(true);
  setCentralWidget(view);
  // Three columns: the count, the list (taking the height the window gives) and the
  // selected count; the columns share the width.
  auto* grid = new QGridLayout(view);
  grid->setContentsMargins(5, 2, 5, 2);
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(3);
  // Above them, the Find field across the three columns.
  grid->setRowStretch(2, 1);
  find_ = new LibraryFilter(view);
  grid->addWidget(find_, 0, 0, 1, 3);

  for (int k = 0; k < 3; ++k) {
    counts_[k] = new QLabel(view);
    counts_[k]->setAlignment(Qt::AlignCenter);
    selected_[k] = new QLabel(view);
    selected_[k]->setAlignment(Qt::AlignCenter);
    grid->addWidget(counts_[k], 1, k);
    grid->addWidget(selected_[k], 3, k);
    grid->setColumnStretch(k, 1);
  }
  program_list_ = new MyListProgram(view);
  mix_list_ = new MyListMix(view);
  global_list_ = new MyListGlobal(view);
  ItemList* models[3] = {&library_->Programs(), &library_->Mixes(), &library_->Globals()};
  for (int k = 0; k < 3; ++k) {
    LibraryListView* list = List(ListKind(k));
    list->setObjectName(kListNames[k]);
    list->setModel(models[k]);
    list->SetSlotCount(kSlots[k]);
    // Wide enough for a slot, the marks and a ten-character name in the list's font.
    const QFontMetrics fm(list->font());
    list->setMinimumWidth(fm.horizontalAdvance("127  PE ") +
                          fm.averageCharWidth() * 12 + list->verticalScrollBar()->sizeHint().width() +
                          2 * list->frameWidth() + 8);
    list->setMinimumHeight(fm.lineSpacing() * 6);
    grid->addWidget(list, 2, k);
    if (k == kPrograms)
      find_->AddList(list, [this](int row) { return library_->Programs().at(row)->Name(); });
    else
      find_->AddList(list, [list](int row) { return list->ListModel()->index(row, 0).data().toString(); });
    list->installEventFilter(this);
    connect(list, &LibraryListView::openRequested, this,
            [this, k](int row) { OpenEditor(ListKind(k), row); });
    connect(models[k], &QAbstractItemModel::rowsInserted, this, &BaseWindow::UpdateCounts);
    connect(models[k], &QAbstractItemModel::rowsRemoved, this, &BaseWindow::UpdateCounts);
    connect(models[k], &QAbstractItemModel::modelReset, this, &BaseWindow::UpdateCounts);
    connect(list->ListSelection(), &QItemSelectionModel::selectionChanged, this,
            &BaseWindow::UpdateSelected);
  }
  BuildContextMenus();
}

std::vector<int> BaseWindow::SelectDuplicates(bool withNames) {
  return lists_->SelectDuplicates(current_list_, withNames);
}

void BaseWindow::OpenSelected() {
  LibraryListView* list = List(current_list_);
  // Enter in the Find field ends the search: it goes to the rows found, and opens
  // nothing the musician has not chosen yet.
  if (find_->hasFocus()) {
    list->setFocus(Qt::OtherFocusReason);
    return;
  }
  std::vector<int> rows = list->SelectedRows();
  if (rows.empty() && list->CurrentRow() >= 0) rows.push_back(list->CurrentRow());
  for (int row : rows) OpenEditor(current_list_, row);
}

bool BaseWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn)
    for (int k = 0; k < 3; ++k)
      if (watched == List(ListKind(k))) current_list_ = ListKind(k);
  return QMainWindow::eventFilter(watched, event);
}

void BaseWindow::UpdateCounts() {
  const int n[3] = {library_->Programs().Count(), library_->Mixes().Count(),
                    library_->Globals().Count()};
  for (int k = 0; k < 3; ++k) counts_[k]->setText(QString(kCountFormats[k]).arg(n[k]));
  // Removing rows may drop selected ones without a selection signal.
  UpdateSelected();
}

void BaseWindow::UpdateSelected() {
  for (int k = 0; k < 3; ++k)
    selected_[k]->setText(QString(kSelectedFormat).arg(List(ListKind(k))->CountSelectedItem()));
}

// Opening editors: an editor already open comes forward; when as many of its kind
// are open as may be, the status bar says why nothing opened.
void BaseWindow::EditSelected(ListKind kind, bool effect) {
  for (int row : Selected(kind)) {
    LibraryItem* item = kind == kPrograms ? static_cast<LibraryItem*>(library_->Programs().at(row))
                        : kind == kMixes  ? static_cast<LibraryItem*>(library_->Mixes().at(row))
                                          : library_->Globals().at(row);
    OpenEditor(item, effect ? qs::RecordKind::Effect : RecordKindOf(kind));
  }
}

qs::RecordKind BaseWindow::RecordKindOf(ListKind kind) {
  return kind == kPrograms ? qs::RecordKind::Program
         : kind == kMixes  ? qs::RecordKind::Mix
                           : qs::RecordKind::Global;
}

void BaseWindow::OpenEditor(ListKind kind, int row) {
  if (kind == kPrograms) {
    if (MyProgramItem* item = library_->Programs().at(row))
      OpenEditor(item, item->GetProgram() ? qs::RecordKind::Program : qs::RecordKind::Effect);
  } else if (kind == kMixes) {
    if (MyMixItem* item = library_->Mixes().at(row)) OpenEditor(item, qs::RecordKind::Mix);
  } else if (MyGlobalItem* item = library_->Globals().at(row)) {
    OpenEditor(item, qs::RecordKind::Global);
  }
}

void BaseWindow::OpenEditor(LibraryItem* item, qs::RecordKind kind) {
  static const char* const kNouns[] = {"program editors", "effect editors", "mix editors", "global editors"};
  EditorRegistry& editors = Editors();
  if (item->RecordOf(kind) && !editors.IsOpen(item, kind) && editors.Full(kind))
    return ShowEditorLimit(kNouns[std::size_t(kind)], EditorRegistry::Limit(kind));
  editors.Open(item, kind);
}

void BaseWindow::ShowEditorLimit(const QString& what, int limit) {
  statusBar()->showMessage(
      QString("%1 %2 are open, as many as Tonaric allows: close one to open another.")
          .arg(limit)
          .arg(what),
      kStatusTimeout);
}

void BaseWindow::RefsReceived(const QStringList& files) { files_->Load(files); }

// Transfer windows: one of each kind.

void BaseWindow::OpenTransfer(bool sending) {
  QPointer<QWidget>& slot = sending ? sending_ : getting_;
  if (slot && slot->isVisible()) {
    BringForward(slot);
    return;
  }
  // What a get receives goes into the catalogue too.
  auto* w = TransfertQSWindow::Make(sending, sending ? &TransferAccess() : catalogue_->Recording(TransferAccess()),
                                    connection());
  w->FollowMainWindow(this);
  w->SetLine(line_);
  w->SetClosedHandler([base = QPointer<BaseWindow>(this)](TransfertQSWindow* closed) {
    if (base) base->TransferWindowClosed(closed);
  });
  slot = w;
  PlaceCascaded(w);
  w->show();
}

void BaseWindow::TransferWindowClosed(QWidget* window) {
  if (window && sending_ == window) sending_.clear();
  if (window && getting_ == window) getting_.clear();
}

namespace {
QStringList LocalFiles(const QMimeData* data) {
  QStringList files;
  if (!data || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) files << url.toLocalFile();
  return files;
}
}  // namespace

void BaseWindow::OpenCatalogue() { catalogue_->Open(); }

void BaseWindow::LoadBank(const QByteArray& bank) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(bank.constData());
  library_->LoadSyx(std::vector<std::uint8_t>(data, data + bank.size()));
}

namespace {
// Catalogue results dragged onto the window (its lists) come as a bank file.
bool HoldsBank(const QMimeData* data) { return data && data->hasFormat(CatalogueModel::kBankMime); }
}  // namespace

void BaseWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (HoldsBank(event->mimeData())) return event->acceptProposedAction();
  if (LocalFiles(event->mimeData()).isEmpty()) return event->ignore();
  event->acceptProposedAction();
}

void BaseWindow::dragMoveEvent(QDragMoveEvent* event) {
  if (HoldsBank(event->mimeData())) return event->acceptProposedAction();
  if (LocalFiles(event->mimeData()).isEmpty()) return event->ignore();
  event->acceptProposedAction();
}

void BaseWindow::dropEvent(QDropEvent* event) {
  if (HoldsBank(event->mimeData())) {
    event->acceptProposedAction();
    LoadBank(event->mimeData()->data(CatalogueModel::kBankMime));
    return;
  }
  const QStringList files = LocalFiles(event->mimeData());
  if (files.isEmpty()) return event->ignore();
  event->acceptProposedAction();
  RefsReceived(files);
}

void BaseWindow::closeEvent(QCloseEvent* event) {
  if (library_->Modified()) {
    const int answer = AskQuestion(
        "The library has changed since it was last loaded or saved.\n\nSave it before quitting?",
        {"Save", "Discard", "Cancel"});
    if (answer == 2 || (answer == 0 && files_->SaveBeforeQuit() != 0)) {
      event->ignore();
      return;
    }
  }
  event->accept();
  QCoreApplication::quit();
}
