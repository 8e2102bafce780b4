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

#include "ui/Alert.h"
#include "app/link/Connection.h"
#include "controls/Pot.h"
#include "window/Audition.h"
#include "window/BankFileIO.h"
#include "window/EditorRegistry.h"
#include "library/ItemLink.h"
#include "library/Library.h"
#include "window/LibraryAccess.h"
#include "library/Duplicates.h"
#include "window/LibraryFilter.h"
#include "window/LibraryListView.h"
#include "window/LibraryUndo.h"
#include "window/RecentFiles.h"
#include "window/RenameWindow.h"
#include "window/WindowCascade.h"

#include "transfer/TransfertQSWindow.h"

using qs::FourCC;
using qs::operator""_4cc;

namespace {

// The File menu: submenu (or none), label (none: a separator), command, shortcut.
struct MenuRow {
  const char* submenu;
  const char* label;
  FourCC code;
  QKeyCombination key{};  // Key_unknown: none
};
constexpr MenuRow kFileMenu[] = {
    {"Load", "File", "balf"_4cc, Qt::CTRL | Qt::Key_O},
    {"Load", "from Synth", "blqs"_4cc},
    {nullptr, nullptr, 0},
    {"Save", "Standard Format", "bass"_4cc, Qt::CTRL | Qt::Key_S},
    {"Save", "to Synth", "bsqs"_4cc},
    {"Save", "Program Name", "bspn"_4cc},
    {"Save", "Mix Name", "bsmn"_4cc},
    {nullptr, nullptr, 0},
    {nullptr, "About", "baab"_4cc},
    {nullptr, nullptr, 0},
    {nullptr, "Quit", "quit"_4cc, Qt::CTRL | Qt::Key_Q},
};

// The keys of the list commands, shown in the context menus and the Edit menu.
struct KeyRow {
  FourCC code;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers = {};
};
constexpr KeyRow kListKeys[] = {
    {"bepn"_4cc, Qt::Key_F2},     {"bemn"_4cc, Qt::Key_F2},
    {"bepr"_4cc, Qt::Key_Return}, {"bemi"_4cc, Qt::Key_Return},
    {"begl"_4cc, Qt::Key_Return}, {"bdpr"_4cc, Qt::Key_Delete},
    {"bdmi"_4cc, Qt::Key_Delete}, {"bdgl"_4cc, Qt::Key_Delete},
    {"bdef"_4cc, Qt::Key_Delete, Qt::ShiftModifier},
    {"baup"_4cc, Qt::Key_Space},  {"baum"_4cc, Qt::Key_Space},
};

QKeySequence ListKey(FourCC code) {
  for (const KeyRow& k : kListKeys)
    if (k.code == code) return QKeySequence(k.modifiers | k.key);
  return {};
}

// The Edit menu: label, shortcut and the command it runs in the program, mix and
// global list (0: none there).
struct EditRow {
  const char* label;
  QKeyCombination key;
  FourCC codes[3];
};
constexpr EditRow kEditMenu[] = {
    {"New", Qt::CTRL | Qt::Key_N, {"bnpr"_4cc, "bnmi"_4cc, "bngl"_4cc}},
    {"Rename…", QKeyCombination(Qt::Key_F2), {"bepn"_4cc, "bemn"_4cc, 0}},
    {"Remove", QKeyCombination(Qt::Key_Delete), {"bdpr"_4cc, "bdmi"_4cc, "bdgl"_4cc}},
    {"Remove Effect", Qt::SHIFT | Qt::Key_Delete, {"bdef"_4cc, 0, 0}},
};

// The file dialogs' filters, the bank files first.
constexpr const char* kBankFilters = "SysEx bank files (*.syx);;All files (*)";
constexpr const char* kNameListFilters = "Text files (*.txt);;All files (*)";
constexpr const char* kGeometryKey = "MainWindow/geometry";
constexpr const char* kFolderKey = "Files/lastFolder";
constexpr int kStatusTimeout = 6000;

// The context menus: list, label (none: a separator), command.
struct ContextRow {
  BaseWindow::ListKind list;
  const char* label;
  FourCC code;
};
constexpr ContextRow kContextMenus[] = {
    {BaseWindow::kPrograms, "New Program", "bnpr"_4cc},
    {BaseWindow::kPrograms, "Add Effect", "baef"_4cc},
    {BaseWindow::kPrograms, "New Effect", "bnef"_4cc},
    {BaseWindow::kPrograms, nullptr, 0},
    {BaseWindow::kPrograms, "Rename Program", "bepn"_4cc},
    {BaseWindow::kPrograms, nullptr, 0},
    {BaseWindow::kPrograms, "Edit Program", "bepr"_4cc},
    {BaseWindow::kPrograms, "Edit Effect", "beef"_4cc},
    {BaseWindow::kPrograms, nullptr, 0},
    {BaseWindow::kPrograms, "Remove Program", "bdpr"_4cc},
    {BaseWindow::kPrograms, "Remove Effect", "bdef"_4cc},
    {BaseWindow::kPrograms, nullptr, 0},
    {BaseWindow::kPrograms, "Audition", "baup"_4cc},
    {BaseWindow::kMixes, "New", "bnmi"_4cc},
    {BaseWindow::kMixes, "Edit", "bemi"_4cc},
    {BaseWindow::kMixes, "Rename", "bemn"_4cc},
    {BaseWindow::kMixes, "Remove", "bdmi"_4cc},
    {BaseWindow::kMixes, nullptr, 0},
    {BaseWindow::kMixes, "Audition", "baum"_4cc},
    {BaseWindow::kGlobals, "New", "bngl"_4cc},
    {BaseWindow::kGlobals, "Edit", "begl"_4cc},
    {BaseWindow::kGlobals, "Remove", "bdgl"_4cc},
};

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
    {"bnpr"_4cc, &BaseWindow::NewProgram},
    {"bnef"_4cc, &BaseWindow::NewEffect},
    {"baef"_4cc, &BaseWindow::AddEffect},
    {"bepn"_4cc, &BaseWindow::RenamePrograms},
    {"bepr"_4cc, &BaseWindow::EditPrograms},
    {"beef"_4cc, &BaseWindow::EditEffects},
    {"bdpr"_4cc, &BaseWindow::RemovePrograms},
    {"bdef"_4cc, &BaseWindow::RemoveEffects},
    {"bnmi"_4cc, &BaseWindow::NewMix},
    {"bemi"_4cc, &BaseWindow::EditMixes},
    {"bemn"_4cc, &BaseWindow::RenameMixes},
    {"bdmi"_4cc, &BaseWindow::RemoveMixes},
    {"bngl"_4cc, &BaseWindow::NewGlobal},
    {"begl"_4cc, &BaseWindow::EditGlobals},
    {"bdgl"_4cc, &BaseWindow::RemoveGlobals},
    {"baup"_4cc, &BaseWindow::AuditionProgram},
    {"baum"_4cc, &BaseWindow::AuditionMix},
    {"balf"_4cc, &BaseWindow::OpenLoadPanel},
    {"bass"_4cc, &BaseWindow::OpenSaveSyx},
    {"basa"_4cc, &BaseWindow::OpenSaveAll},
    {"bspn"_4cc, &BaseWindow::OpenSaveProgName},
    {"bsmn"_4cc, &BaseWindow::OpenSaveMixName},
    {"blqs"_4cc, &BaseWindow::FromSynth},
    {"bsqs"_4cc, &BaseWindow::ToSynth},
    {"baab"_4cc, &BaseWindow::About},
    {"quit"_4cc, &BaseWindow::Quit},
};

BaseWindow::BaseWindow(BaseWindowOptions options, QWidget* parent)
    : QMainWindow(parent),
      library_(std::make_unique<Library>()),
      undo_(std::make_unique<LibraryUndo>(*library_)),
      connection_(options.connection) {
  access_ = std::make_unique<LibraryAccess>(*this);
  // The items send their edit-buffer dumps through the same connection.
  if (connection_) SetItemLink(connection_);
  // "*" in the title while the library holds changes that are in no file.
  setWindowTitle("Tonaric[*]");
  connect(library_.get(), &Library::modifiedChanged, this, &QWidget::setWindowModified);
  setAcceptDrops(true);
  BuildMenus();
  BuildConnectMenu(options);
  BuildContent();
  BuildEditMenu();
  statusBar()->setSizeGripEnabled(true);
  // Where the window was when it last closed; the first time, at (50, 50).
  if (!restoreGeometry(QSettings().value(kGeometryKey).toByteArray())) {
    move(50, 50);
    resize(QSize(kStartWidth, kStartHeight).expandedTo(minimumSizeHint()));
  }
  SetCascadeAnchor(this);
  UpdateCounts();
  UpdateSelected();

  // Once the window is up: the start-up connection, then the files given to open.
  QAction* marked = connect_group_->checkedAction();
  const QString port = marked ? marked->text() : QString();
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
  delete panel_.data();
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

QFileDialog* BaseWindow::FilePanel() const { return panel_.data(); }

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
    (this->*row.run)();
    return true;
  }
  return false;
}

void BaseWindow::BuildMenus() {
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
      recent_ = new RecentFiles(recent, this);
      connect(recent_, &RecentFiles::chosen, this, [this](const QString& path) {
        if (LoadSyx(path) != 0) recent_->Remove(path);
      });
    }
  }
  QMenu* settings = bar->addMenu("Settings");
  connect_menu_ = settings->addMenu("Connect at");
  connect_group_ = new QActionGroup(this);
  connect_group_->setExclusive(true);
  // Knobs drag up and down by default; the classic knob turns by angle, sideways.
  QAction* classic = settings->addAction("Classic Knob Drag (Sideways, by Angle)");
  classic->setObjectName("ClassicKnobDrag");
  classic->setCheckable(true);
  classic->setChecked(BPot::CurrentDragStyle() == BPot::DragStyle::Angle);
  connect(classic, &QAction::toggled, this, [](bool on) {
    BPot::SetDragStyle(on ? BPot::DragStyle::Angle : BPot::DragStyle::Linear);
  });
}

void BaseWindow::BuildConnectMenu(const BaseWindowOptions& options) {
  std::vector<std::string> serial =
      options.serialPorts ? *options.serialPorts : qs::Connection::SerialPortNames();
  // The MIDI systems are not asked while the window starts: a server that is slow or
  // frozen must not keep the window from appearing.
  std::vector<std::string> midi = options.midiPorts.value_or(std::vector<std::string>{});
  std::vector<std::string> names = serial;
  names.insert(names.end(), midi.begin(), midi.end());
  names.push_back(qs::Connection::kVirtualQSName);
  const QString start = !options.port.isEmpty()
                            ? options.port
                            : (serial.empty() ? QString() : QString::fromStdString(serial[0]));
  // A port named at start that the machine does not list (a pseudo-terminal) gets an
  // entry of its own, after the serial devices.
  if (!start.isEmpty() && std::find(names.begin(), names.end(), start.toStdString()) == names.end())
    names.insert(names.begin() + std::ptrdiff_t(serial.size()), start.toStdString());
  for (const std::string& n : names) {
    QAction* a = AddConnectEntry(QString::fromStdString(n), nullptr);
    if (a->text() == start && !connect_group_->checkedAction()) a->setChecked(true);
  }
  virtual_entry_ = connect_group_->actions().last();
  if (options.midiPorts) return;
  midi_status_ = new QAction(this);
  midi_status_->setEnabled(false);
  midi_status_->setVisible(false);
  connect_menu_->insertAction(virtual_entry_, midi_status_);
  midi_poll_ = new QTimer(this);
  midi_poll_->setInterval(50);
  connect(midi_poll_, &QTimer::timeout, this, &BaseWindow::PollMidiListing);
  connect(connect_menu_, &QMenu::aboutToShow, this, &BaseWindow::ListMidiPorts);
}

QAction* BaseWindow::AddConnectEntry(const QString& name, QAction* before) {
  auto* a = new QAction(name, connect_menu_);
  a->setCheckable(true);
  connect_group_->addAction(a);
  connect_menu_->insertAction(before, a);
  connect(a, &QAction::triggered, this, [this, a] { ChangeConnectionType(a->text()); });
  return a;
}

void BaseWindow::ListMidiPorts() {
  if (!midi_status_ || midi_listing_) return;
  midi_listing_ = qs::Connection::StartMidiListing();
  midi_started_ms_ = QDateTime::currentMSecsSinceEpoch();
  midi_status_->setText("Looking for MIDI ports...");
  midi_status_->setVisible(true);
  midi_poll_->start();
  PollMidiListing();
}

void BaseWindow::PollMidiListing() {
  if (!midi_listing_) return midi_poll_->stop();
  const auto names = midi_listing_->Take();
  if (!names) {
    if (QDateTime::currentMSecsSinceEpoch() - midi_started_ms_ < qs::Connection::kMidiDeadline.count())
      return;
    // The listing is left to its thread; the next opening of the menu asks again.
    midi_listing_.reset();
    midi_poll_->stop();
    midi_status_->setText(qs::Connection::kMidiSilentText);
    return;
  }
  midi_listing_.reset();
  midi_poll_->stop();
  midi_status_->setVisible(false);
  for (const std::string& n : *names) {
    const QString name = QString::fromStdString(n);
    bool listed = false;
    for (QAction* a : connect_group_->actions()) listed |= a->text() == name;
    if (!listed) AddConnectEntry(name, midi_status_);
  }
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
    QMenu* menu = List(row.list)->ContextMenu();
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
  for (QAction* a : {undo, redo}) {
    a->setShortcutContext(Qt::ApplicationShortcut);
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
  connect(all, &QAction::triggered, this, &BaseWindow::SelectAll);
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

// With a Find text, the rows shown.
void BaseWindow::SelectAll() {
  LibraryListView* list = List(current_list_);
  if (find_->Active()) {
    QItemSelection all;
    for (int row : find_->ShownRows(list)) {
      const QModelIndex i = list->model()->index(row, 0);
      all.select(i, i);
    }
    list->selectionModel()->select(all, QItemSelectionModel::ClearAndSelect);
  } else {
    list->selectAll();
  }
  list->setFocus();
}

std::vector<int> BaseWindow::SelectDuplicates(bool withNames) {
  const ListKind kind = current_list_;
  const std::vector<int> rows = kind == kPrograms ? DuplicatePrograms(library_->Programs(), withNames)
                                : kind == kMixes  ? DuplicateMixes(library_->Mixes(), withNames)
                                                  : DuplicateGlobals(library_->Globals());
  LibraryListView* list = List(kind);
  QItemSelection selection;
  for (int row : rows) {
    const QModelIndex i = list->model()->index(row, 0);
    selection.select(i, i);
  }
  list->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  if (!rows.empty()) list->scrollTo(list->model()->index(rows.front(), 0));
  list->setFocus();
  const char* what[3][2] = {{"program item", "program items"}, {"mix", "mixes"}, {"global set", "global sets"}};
  statusBar()->showMessage(
      rows.empty() ? QString("No duplicate %1.").arg(what[kind][1])
                   : QString("%1 duplicate %2 selected%3: %4.")
                         .arg(rows.size())
                         .arg(what[kind][rows.size() == 1 ? 0 : 1])
                         .arg(withNames ? "" : " (names ignored)")
                         .arg(kind == kPrograms ? "Delete and Shift+Delete remove them" : "Delete removes them"),
      kStatusTimeout);
  return rows;
}

void BaseWindow::AuditionProgram() { audition_->Play(program_list_); }
void BaseWindow::AuditionMix() { audition_->Play(mix_list_); }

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

// List commands. Where a command acts on every selected item, it takes them in list
// order.

namespace {
// Runs what a command does as one undo step called name.
template <class F>
void AsOneStep(Library& library, const QString& name, F f) {
  library.History()->BeginGroup(name);
  f();
  library.History()->EndGroup();
}
}  // namespace

void BaseWindow::NewProgram() { AsOneStep(*library_, "New Program", [this] { library_->NewProgram(); }); }
void BaseWindow::NewEffect() { AsOneStep(*library_, "New Effect", [this] { library_->NewEffect(); }); }
void BaseWindow::NewMix() { AsOneStep(*library_, "New Mix", [this] { library_->NewMix(); }); }
void BaseWindow::NewGlobal() { AsOneStep(*library_, "New Global Set", [this] { library_->NewGlobal(); }); }

void BaseWindow::AddEffect() {
  const std::vector<int> rows = Selected(kPrograms);
  if (rows.empty()) return;
  // An item that has an effect keeps it: a blank one in its place would lose the
  // user's effect (and close its editor) without a word.
  MyProgramItem* item = library_->Programs().at(rows.front());
  if (!item->GetEffect()) ChangeItem(item, "Add Effect", [item] { item->AddEffect(); });
}

void BaseWindow::RenamePrograms() {
  for (int row : Selected(kPrograms)) {
    auto* dialog = new RenameProgramWindow(library_->Programs().at(row), this);
    PlaceCascaded(dialog);
    dialog->show();
  }
}

void BaseWindow::RenameMixes() {
  for (int row : Selected(kMixes)) {
    auto* dialog = new RenameMixWindow(library_->Mixes().at(row), this);
    PlaceCascaded(dialog);
    dialog->show();
  }
}

void BaseWindow::EditPrograms() {
  for (int row : Selected(kPrograms)) EditProgramItem(library_->Programs().at(row), false);
}

void BaseWindow::EditEffects() {
  for (int row : Selected(kPrograms)) EditProgramItem(library_->Programs().at(row), true);
}

void BaseWindow::EditMixes() {
  for (int row : Selected(kMixes)) EditMixItem(library_->Mixes().at(row));
}

void BaseWindow::EditGlobals() {
  for (int row : Selected(kGlobals)) EditGlobalItem(library_->Globals().at(row));
}

void BaseWindow::OpenEditor(ListKind kind, int row) {
  switch (kind) {
    case kPrograms:
      if (MyProgramItem* item = library_->Programs().at(row)) EditProgramItem(item, !item->GetProgram());
      return;
    case kMixes:
      if (MyMixItem* item = library_->Mixes().at(row)) EditMixItem(item);
      return;
    case kGlobals:
      if (MyGlobalItem* item = library_->Globals().at(row)) EditGlobalItem(item);
      return;
  }
}

// The items refuse a further editor once their kind's limit is reached; the status
// bar says why nothing opened. An editor already open comes forward as before.
void BaseWindow::EditProgramItem(MyProgramItem* item, bool effect) {
  if (effect)
    OpenEditor(item, qs::RecordKind::Effect, "effect editors");
  else
    OpenEditor(item, qs::RecordKind::Program, "program editors");
}

void BaseWindow::EditMixItem(MyMixItem* item) { OpenEditor(item, qs::RecordKind::Mix, "mix editors"); }

void BaseWindow::EditGlobalItem(MyGlobalItem* item) {
  OpenEditor(item, qs::RecordKind::Global, "global editors");
}

void BaseWindow::OpenEditor(LibraryItem* item, qs::RecordKind kind, const char* what) {
  EditorRegistry& editors = Editors();
  if (item->RecordOf(kind) && !editors.IsOpen(item, kind) && editors.Full(kind))
    return ShowEditorLimit(what, EditorRegistry::Limit(kind));
  editors.Open(item, kind);
}

void BaseWindow::ShowEditorLimit(const QString& what, int limit) {
  statusBar()->showMessage(
      QString("%1 %2 are open, as many as Tonaric allows: close one to open another.")
          .arg(limit)
          .arg(what),
      kStatusTimeout);
}

bool BaseWindow::ConfirmRemove(ListKind kind, const std::vector<int>& rows, const char* what) {
  const int count = int(rows.size());
  if (count == 0) return false;
  const int all = List(kind)->model()->rowCount();
  if (count == 1 && all > 1) return true;
  const QString text = QString(what).arg(count).arg(count == all ? " (every item of the list)" : "");
  return AskQuestion(text, {"Remove", "Cancel"}) == 0;
}

void BaseWindow::RemoveByRecord(bool program) {
  const std::vector<int> rows = Selected(kPrograms);
  if (!ConfirmRemove(kPrograms, rows, program ? "Remove the program of %1 item(s)%2?" : "Remove the effect of %1 item(s)%2?")) return;
  const QString name = QString("Remove ") +
                       CountedItems(int(rows.size()), program ? "Program" : "Effect",
                                    program ? "Programs" : "Effects");
  AsOneStep(*library_, name, [&] {
    std::vector<int> empty;
    for (int row : rows) {
      MyProgramItem* item = library_->Programs().at(row);
      bool none = false;
      ChangeItem(item, name, [&] { none = program ? item->RemoveProgram() : item->RemoveEffect(); });
      if (none) empty.push_back(row);
    }
    library_->Programs().Remove(empty);
  });
}

void BaseWindow::RemovePrograms() { RemoveByRecord(true); }
void BaseWindow::RemoveEffects() { RemoveByRecord(false); }
void BaseWindow::RemoveMixes() {
  const std::vector<int> rows = Selected(kMixes);
  if (ConfirmRemove(kMixes, rows, "Remove %1 mix item(s)%2?")) library_->Mixes().Remove(rows);
}

void BaseWindow::RemoveGlobals() {
  const std::vector<int> rows = Selected(kGlobals);
  if (ConfirmRemove(kGlobals, rows, "Remove %1 global item(s)%2?")) library_->Globals().Remove(rows);
}

// File panels: one at a time, non-modal, hidden when done.

// The panels start in the folder of the file last loaded or saved.
QString BaseWindow::LastFolder() const {
  const QString folder = QSettings().value(kFolderKey).toString();
  return !folder.isEmpty() && QDir(folder).exists() ? folder : QDir::homePath();
}

void BaseWindow::RememberFolder(const QString& file) {
  QSettings().setValue(kFolderKey, QFileInfo(file).absolutePath());
}

void BaseWindow::OpenLoadPanel() {
  delete panel_.data();
  auto* panel = new QFileDialog(this, "Load", LastFolder(), kBankFilters);
  panel->setOption(QFileDialog::DontUseNativeDialog);
  panel->setFileMode(QFileDialog::ExistingFiles);
  panel->setAcceptMode(QFileDialog::AcceptOpen);
  connect(panel, &QFileDialog::filesSelected, this, [this](const QStringList& paths) {
    if (!paths.isEmpty()) RememberFolder(paths.first());
    for (const QString& path : paths) LoadSyx(path);
  });
  panel_ = panel;
  panel->show();
}

void BaseWindow::OpenSavePanel(FourCC type) {
  delete panel_.data();
  const bool bank = type == "bass"_4cc || type == "basa"_4cc;
  auto* panel = new QFileDialog(this, "Save", LastFolder(), bank ? kBankFilters : kNameListFilters);
  panel->setOption(QFileDialog::DontUseNativeDialog);
  panel->setFileMode(QFileDialog::AnyFile);
  panel->setAcceptMode(QFileDialog::AcceptSave);
  panel->setDefaultSuffix(bank ? "syx" : "txt");
  connect(panel, &QFileDialog::fileSelected, this, [this, type](const QString& path) {
    RememberFolder(path);
    Save(type, path);
  });
  panel_ = panel;
  panel->show();
}

int BaseWindow::LoadSyx(const QString& path) {
  const int result = LoadSyxFile(*library_, path);
  if (result == 0 && recent_) recent_->Add(path);
  return result;
}

namespace {
QString BanksQuestionText(const Library& lib) {
  return QString(
             "The library holds %1 program items, %2 mixes and %3 global sets: %4 banks. A bank "
             "file of the standard format holds one bank (128 program items, 100 mixes, one "
             "global set), as the instrument's memory does.\n\nSave the whole library, bank "
             "after bank in one file, or the first bank only?")
      .arg(lib.Programs().Count())
      .arg(lib.Mixes().Count())
      .arg(lib.Globals().Count())
      .arg(lib.BankCount());
}
}  // namespace

int BaseWindow::Save(FourCC type, const QString& path) {
  switch (type) {
    case "bass"_4cc: {
      bool whole = true;
      if (library_->BankCount() > 1) {
        const int answer =
            AskQuestion(BanksQuestionText(*library_), {"Whole Library", "First Bank Only", "Cancel"});
        if (answer == 2) return 1;
        whole = answer == 0;
      }
      const int r = WriteWholeFile(path, whole ? library_->SaveAll() : library_->SaveSyx());
      if (r == 0 && whole) library_->SetModified(false);
      return r;
    }
    case "basa"_4cc: {
      const int r = WriteWholeFile(path, library_->SaveAll());
      if (r == 0) library_->SetModified(false);
      return r;
    }
    case "bspn"_4cc:
      return WriteWholeFile(path, library_->SaveProgName());
    case "bsmn"_4cc:
      return WriteWholeFile(path, library_->SaveMixName());
    default:
      return -1;
  }
}

void BaseWindow::RefsReceived(const QStringList& files) {
  for (const QString& f : files) LoadSyx(f);
}

// Transfer windows: one of each kind.

void BaseWindow::OpenTransfer(bool sending) {
  QPointer<QWidget>& slot = sending ? sending_ : getting_;
  if (slot && slot->isVisible()) {
    BringForward(slot);
    return;
  }
  auto* w = new TransfertQSWindow(sending, &TransferAccess(), connection());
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

void BaseWindow::ChangeConnectionType(const QString& port) {
  for (QAction* a : connect_group_->actions())
    if (a->text() == port) a->setChecked(true);
  if (connection_ && connection_->ChangeConnectionType(port.toStdString()) != 0) {
    // The entry stays marked; the status bar says why nothing opened ("port in use").
    const std::string why = connection_->LastError();
    statusBar()->showMessage(
        QString("Cannot open %1%2").arg(port, why.empty() ? QString() : ": " + QString::fromStdString(why)),
        8000);
  }
}

void BaseWindow::About() { emit aboutRequested(); }

void BaseWindow::Quit() { close(); }

namespace {
QStringList LocalFiles(const QMimeData* data) {
  QStringList files;
  if (!data || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) files << url.toLocalFile();
  return files;
}
}  // namespace

void BaseWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (LocalFiles(event->mimeData()).isEmpty()) return event->ignore();
  event->acceptProposedAction();
}

void BaseWindow::dragMoveEvent(QDragMoveEvent* event) {
  if (LocalFiles(event->mimeData()).isEmpty()) return event->ignore();
  event->acceptProposedAction();
}

void BaseWindow::dropEvent(QDropEvent* event) {
  const QStringList files = LocalFiles(event->mimeData());
  if (files.isEmpty()) return event->ignore();
  event->acceptProposedAction();
  RefsReceived(files);
}

int BaseWindow::SaveBeforeQuit() {
  delete panel_.data();
  QFileDialog panel(this, "Save", LastFolder(), kBankFilters);
  panel.setOption(QFileDialog::DontUseNativeDialog);
  panel.setFileMode(QFileDialog::AnyFile);
  panel.setAcceptMode(QFileDialog::AcceptSave);
  panel.setDefaultSuffix("syx");
  if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty()) return 1;
  const QString path = panel.selectedFiles().front();
  RememberFolder(path);
  return Save("bass"_4cc, path);
}

void BaseWindow::closeEvent(QCloseEvent* event) {
  if (library_->Modified()) {
    const int answer = AskQuestion(
        "The library has changed since it was last loaded or saved.\n\nSave it before quitting?",
        {"Save", "Discard", "Cancel"});
    if (answer == 2 || (answer == 0 && SaveBeforeQuit() != 0)) {
      event->ignore();
      return;
    }
  }
  event->accept();
  QCoreApplication::quit();
}
