#include "window/BaseWindow.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QUndoStack>
#include <QUrl>

#include "catalogue/window/CatalogueLink.h"
#include "catalogue/window/CatalogueModel.h"
#include "ui/Alert.h"
#include "app/link/Connection.h"
#include "controls/Pot.h"
#include "window/Audition.h"
#include "transfer/TestConnection.h"
#include "window/ConnectMenu.h"
#include "window/EditorRegistry.h"
#include "library/ItemLink.h"
#include "library/Library.h"
#include "window/LibraryAccess.h"
#include "library/Duplicates.h"
#include "window/LibraryFilter.h"
#include "window/LibraryListView.h"
#include "window/LibraryUndo.h"
#include "window/ListCommands.h"
#include "window/MainMenus.h"
#include "window/FileCommands.h"
#include "window/LibraryExports.h"
#include "window/RenameWindow.h"
#include "window/WindowCascade.h"

#include "transfer/TransfertQSWindow.h"

using qs::FourCC;
using qs::operator""_4cc;

namespace {
using namespace main_menus;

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

const BaseWindow::CommandRow BaseWindow::kCommands[] = {
    {"bnpr"_4cc, [](BaseWindow& w) { w.lists_->NewProgram(); }},
    {"bnef"_4cc, [](BaseWindow& w) { w.lists_->NewEffect(); }},
    {"baef"_4cc, [](BaseWindow& w) { w.lists_->AddEffect(); }},
    {"bepn"_4cc, [](BaseWindow& w) { w.lists_->RenamePrograms(); }},
    {"bepr"_4cc, [](BaseWindow& w) { w.EditSelected(kPrograms); }},
    {"beef"_4cc, [](BaseWindow& w) { w.EditSelected(kPrograms, true); }},
    {"bdpr"_4cc, [](BaseWindow& w) { w.lists_->RemoveByRecord(true); }},
    {"bdef"_4cc, [](BaseWindow& w) { w.lists_->RemoveByRecord(false); }},
    {"bnmi"_4cc, [](BaseWindow& w) { w.lists_->NewMix(); }},
    {"bemi"_4cc, [](BaseWindow& w) { w.EditSelected(kMixes); }},
    {"bemn"_4cc, [](BaseWindow& w) { w.lists_->RenameMixes(); }},
    {"bdmi"_4cc, [](BaseWindow& w) { w.lists_->RemoveMixes(); }},
    {"bngl"_4cc, [](BaseWindow& w) { w.lists_->NewGlobal(); }},
    {"begl"_4cc, [](BaseWindow& w) { w.EditSelected(kGlobals); }},
    {"bdgl"_4cc, [](BaseWindow& w) { w.lists_->RemoveGlobals(); }},
    {"baup"_4cc, [](BaseWindow& w) { w.audition_->Play(w.program_list_); }},
    {"baum"_4cc, [](BaseWindow& w) { w.audition_->Play(w.mix_list_); }},
    {"balf"_4cc, [](BaseWindow& w) { w.files_->OpenLoadPanel(); }},
    {"bass"_4cc, [](BaseWindow& w) { w.files_->OpenSavePanel("bass"_4cc); }},
    {"basa"_4cc, [](BaseWindow& w) { w.files_->OpenSavePanel("basa"_4cc); }},
    {"bspn"_4cc, [](BaseWindow& w) { w.files_->OpenSavePanel("bspn"_4cc); }},
    {"bsmn"_4cc, [](BaseWindow& w) { w.files_->OpenSavePanel("bsmn"_4cc); }},
    {"bxsu"_4cc, [](BaseWindow& w) { w.exports_->ExportSetUp(); }},
    {"bxmn"_4cc, [](BaseWindow& w) { w.exports_->ExportMidnam(); }},
    {"bxps"_4cc, [](BaseWindow& w) { w.exports_->ExportSheet(); }},
    {"blqs"_4cc, [](BaseWindow& w) { w.OpenTransfer(false); }},
    {"bsqs"_4cc, [](BaseWindow& w) { w.OpenTransfer(true); }},
    {"baab"_4cc, [](BaseWindow& w) { emit w.aboutRequested(); }},
    {"bcat"_4cc, [](BaseWindow& w) { w.OpenCatalogue(); }},
    {"quit"_4cc, [](BaseWindow& w) { w.close(); }},
};

BaseWindow::BaseWindow(BaseWindowOptions options, QWidget* parent)
    : QMainWindow(parent),
      library_(std::make_unique<Library>()),
      undo_(std::make_unique<LibraryUndo>(*library_)),
      connection_(options.connection) {
  access_ = std::make_unique<LibraryAccess>(*this);
  lists_ = std::make_unique<ListCommands>(*library_, *this);
  exports_ = new LibraryExports(this, library_.get(), [this] { return Selected(kPrograms); },
                                [this] { return Selected(kMixes); });
  // The items send their edit-buffer dumps through the same connection.
  if (connection_) SetItemLink(connection_);
  // "*" in the title while the library holds changes that are in no file.
  setWindowTitle("Tonaric[*]");
  connect(library_.get(), &Library::modifiedChanged, this, &QWidget::setWindowModified);
  setAcceptDrops(true);
  BuildMenus(options);
  BuildContent();
  BuildEditMenu();
  catalogue_ = new CatalogueLink(this);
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
  QTimer::singleShot(0, this, [this, port, files = options.files] {
    // The application may have opened that port already.
    const bool open = connection_ && connection_->GetConnectionType() != qs::Connection::kNone &&
                      connection_->PortName() == port.toStdString();
    if (!port.isEmpty() && !open) ChangeConnectionType(port);
    RefsReceived(files);
  });
}

BaseWindow::~BaseWindow() {
  QSettings().setValue(kGeometryKey, saveGeometry());
  if (CascadeAnchor() == this) SetCascadeAnchor(nullptr);
  delete files_->Panel();
  if (connection_ && ItemLink() == connection_) SetItemLink(nullptr);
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

QAction* BaseWindow::Action(FourCC code) const {
  for (const auto& [c, a] : actions_)
    if (c == code) return a;
  return nullptr;
}

bool BaseWindow::Command(FourCC code) {
  for (const CommandRow& row : kCommands) {
    if (row.code != code) continue;
    row.run(*this);
    return true;
  }
  return false;
}

void BaseWindow::BuildMenus(const BaseWindowOptions& options) {
  QMenuBar* bar = menuBar();
  bar->setObjectName("StandardBaseWindow");
  QMenu* file = bar->addMenu("File");
  QMenu* sub = nullptr;
  const char* subName = nullptr;
  for (const MenuRow& row : kFileMenu) {
    if (!row.label) {
      file->addSeparator();
      sub = nullptr;
      subName = nullptr;
      continue;
    }
    QMenu* into = file;
    if (row.submenu) {
      if (!sub || qstrcmp(subName, row.submenu) != 0) {
        sub = file->addMenu(row.submenu);
        subName = row.submenu;
      }
      into = sub;
    }
    QAction* a = into->addAction(row.label);
    if (row.key.key() != Qt::Key_unknown) a->setShortcut(QKeySequence(row.key));
    const FourCC code = row.code;
    connect(a, &QAction::triggered, this, [this, code] { Command(code); });
    actions_.emplace_back(code, a);
    // File › Open Recent, right after the Load submenu.
    if (code == "blqs"_4cc) {
      QMenu* recent = file->addMenu("Open Recent");
      recent->setObjectName("OpenRecent");
      files_ = new FileCommands(*library_, this, recent);
    }
  }
  QMenu* settings = bar->addMenu("Settings");
  connect_ = new ::ConnectMenu(settings, connection_,
                               {options.serialPorts, options.midiPorts, options.port},
                               [this](const QString& why) { statusBar()->showMessage(why, 8000); }, this);
  QAction* test = settings->addAction("Test Connection");
  test->setObjectName("TestConnection");
  connect(test, &QAction::triggered, this, [test] { TestConnection(test); });
  // Knobs drag up and down by default; the classic knob turns by angle, sideways.
  QAction* classic = settings->addAction("Classic Knob Drag (Sideways, by Angle)");
  classic->setObjectName("ClassicKnobDrag");
  classic->setCheckable(true);
  classic->setChecked(BPot::CurrentDragStyle() == BPot::DragStyle::Angle);
  connect(classic, &QAction::toggled, this, [](bool on) {
    BPot::SetDragStyle(on ? BPot::DragStyle::Angle : BPot::DragStyle::Linear);
  });
}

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
      find_->AddList(list, [list](int row) { return list->model()->index(row, 0).data().toString(); });
    list->installEventFilter(this);
    connect(list, &LibraryListView::openRequested, this,
            [this, k](int row) { OpenEditor(ListKind(k), row); });
    connect(models[k], &QAbstractItemModel::rowsInserted, this, &BaseWindow::UpdateCounts);
    connect(models[k], &QAbstractItemModel::rowsRemoved, this, &BaseWindow::UpdateCounts);
    connect(models[k], &QAbstractItemModel::modelReset, this, &BaseWindow::UpdateCounts);
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &BaseWindow::UpdateSelected);
  }
  for (const ContextRow& row : kContextMenus) {
    QMenu* menu = List(ListKind(row.list))->ContextMenu();
    if (!row.label) {
      menu->addSeparator();
      continue;
    }
    QAction* a = menu->addAction(row.label);
    // Shown only: the Edit menu's commands take the keys.
    if (const QKeySequence key = ListKey(row.code); !key.isEmpty()) {
      a->setShortcut(key);
      a->setShortcutContext(Qt::WidgetShortcut);
      a->setShortcutVisibleInContextMenu(true);
    }
    const FourCC code = row.code;
    connect(a, &QAction::triggered, this, [this, code] { Command(code); });
  }
}

void BaseWindow::BuildEditMenu() {
  // Between File and Settings.
  edit_menu_ = new QMenu("Edit", this);
  menuBar()->insertMenu(menuBar()->actions().value(1), edit_menu_);
  // Undo and Redo name the step ("Undo Remove 3 Programs") and work from every window.
  QUndoStack& stack = undo_->Stack();
  QAction* undo = stack.createUndoAction(edit_menu_, "Undo");
  undo->setObjectName("EditUndo");
  undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  QAction* redo = stack.createRedoAction(edit_menu_, "Redo");
  redo->setObjectName("EditRedo");
  redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  // Every editor window has Undo and Redo of its own on the same keys.
  for (QAction* a : {undo, redo}) {
    a->setShortcutContext(Qt::WindowShortcut);
    edit_menu_->addAction(a);
  }
  edit_menu_->addSeparator();
  QAction* open = edit_menu_->addAction("Open Editor");
  open->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
  connect(open, &QAction::triggered, this, &BaseWindow::OpenSelected);
  for (const EditRow& row : kEditMenu) {
    QAction* a = edit_menu_->addAction(row.label);
    a->setShortcut(QKeySequence(row.key));
    connect(a, &QAction::triggered, this, [this, &row] { EditCommand(row.codes); });
  }
  edit_menu_->addSeparator();
  QAction* all = edit_menu_->addAction("Select All");
  all->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
  connect(all, &QAction::triggered, this, [this] { lists_->SelectAll(current_list_); });
  QAction* duplicates = edit_menu_->addAction("Select Duplicates");
  duplicates->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
  connect(duplicates, &QAction::triggered, this, [this] { SelectDuplicates(false); });
  QAction* named = edit_menu_->addAction("Select Duplicates with Names");
  named->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D));
  connect(named, &QAction::triggered, this, [this] { SelectDuplicates(true); });
  QAction* find = edit_menu_->addAction("Find…");
  find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  connect(find, &QAction::triggered, this, [this] {
    find_->setFocus(Qt::ShortcutFocusReason);
    find_->selectAll();
  });
  audition_ = new Audition(*library_, program_list_, mix_list_, [this] { return List(current_list_); }, this);
  audition_->AddTo(edit_menu_);
  // What does not apply to the current list is greyed when the menu opens.
  connect(edit_menu_, &QMenu::aboutToShow, this, [this, open] {
    const QList<QAction*> actions = edit_menu_->actions();
    const qsizetype first = actions.indexOf(open) + 1;
    for (std::size_t i = 0; i < std::size(kEditMenu); ++i)
      actions[first + qsizetype(i)]->setEnabled(kEditMenu[i].codes[current_list_] != 0);
  });
}

void BaseWindow::EditCommand(const FourCC (&codes)[3]) {
  if (codes[current_list_]) Command(codes[current_list_]);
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
  if (rows.empty() && list->currentIndex().isValid()) rows.push_back(list->currentIndex().row());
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
