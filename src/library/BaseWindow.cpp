/*
 * Runs the main window: three lists over one Library, the menus that act on them, and the file
 * panels, transfer windows and port choice. Menu entries carry a four-character code, which
 * Command() looks up in kCommands to run a method. Those methods change the library or its items,
 * and the list models' signals then refresh the labels. Files from the load panel, a drop or the
 * start-up options all pass through LoadSyx(). The menus must be built before the port entries,
 * and the lists before their context menus.
 */
#include "library/BaseWindow.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include "app/link/Connection.h"
#include "library/BankFileIO.h"
#include "library/ItemLink.h"
#include "library/Library.h"
#include "library/LibraryAccess.h"
#include "library/LibraryListView.h"
#include "library/RenameWindow.h"

#include "transfer/TransfertQSWindow.h"

using qs::FourCC;
using qs::operator""_4cc;

namespace {

// The File menu: submenu (or none), label (none: a separator), command.
struct MenuRow {
  // Rows of one submenu must stand next to each other, because BuildMenus() opens a new submenu
  // when the name changes or a separator comes between.
  const char* submenu;
  const char* label;
  FourCC code;
};
constexpr MenuRow kFileMenu[] = {
    {"Load", "File", "balf"_4cc},
    {"Load", "from Synth", "blqs"_4cc},
    {nullptr, nullptr, 0},
    {"Save", "Standart Format", "bass"_4cc},
    {"Save", "to Synth", "bsqs"_4cc},
    {"Save", "Program Name", "bspn"_4cc},
    {"Save", "Mix Name", "bsmn"_4cc},
    {nullptr, nullptr, 0},
    {nullptr, "About", "baab"_4cc},
    {nullptr, nullptr, 0},
    {nullptr, "Quit", "quit"_4cc},
};

// The context menus: list, label (none: a separator), command.
struct ContextRow {
  // Says which list's menu gets the row; rows of one list appear in the menu in table order.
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
    {BaseWindow::kMixes, "New", "bnmi"_4cc},
    {BaseWindow::kMixes, "Edit", "bemi"_4cc},
    {BaseWindow::kMixes, "Rename", "bemn"_4cc},
    {BaseWindow::kMixes, "Remove", "bdmi"_4cc},
    {BaseWindow::kGlobals, "New", "bngl"_4cc},
    {BaseWindow::kGlobals, "Edit", "begl"_4cc},
    {BaseWindow::kGlobals, "Remove", "bdgl"_4cc},
};

// The count texts above and below each list.
constexpr const char* kCountFormats[3] = {"Program : %1", "Mix : %1", "Global : %1"};
constexpr const char* kSelectedFormat = "Selected : %1";

// Frames inside the content view (x, y, width, height).
struct Frame {
  int x, y, w, h;
};
// Columns are 110 apart and indexed by list kind: programs, mixes, globals. Downwards, the count
// label ends at 20, the list runs from 25 to 207 and the selected label from 220 to 240, inside a
// content height of 260. The last list ends at 225 + 100 = 325 of 330.
constexpr Frame kCountFrames[3] = {{0, 0, 100, 20}, {110, 0, 100, 20}, {220, 0, 100, 20}};
constexpr Frame kSelectedFrames[3] = {{0, 220, 100, 20}, {110, 220, 100, 20}, {220, 220, 100, 20}};
// The list with its vertical scroll bar.
constexpr Frame kListFrames[3] = {{5, 25, 100, 182}, {115, 25, 100, 182}, {225, 25, 100, 182}};
constexpr const char* kListNames[3] = {"ListViewProgram", "ListViewMix", "ListViewGlobal"};
constexpr int kContentWidth = 330;
constexpr int kContentHeight = 260;

}  // namespace

// Joins the command codes with the methods that carry them out. The first match wins, so a code
// should stand here once. A menu row whose code is absent here does nothing when chosen, because
// the menu handlers drop the false that Command() returns.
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
    : QMainWindow(parent), library_(std::make_unique<Library>()), connection_(options.connection) {
  access_ = std::make_unique<LibraryAccess>(*this);
  // The items send their edit-buffer dumps through the same connection.
  if (connection_) SetItemLink(connection_);
  setWindowTitle("Tonaric");
  setAcceptDrops(true);
  move(50, 50);
  // BuildMenus() creates connect_menu_ and connect_group_, which BuildConnectMenu() fills. The
  // fixed size below also needs the filled menu bar, whose height is added to the content's.
  BuildMenus();
  BuildConnectMenu(options);
  BuildContent();
  setFixedSize(kContentWidth, menuBar()->sizeHint().height() + kContentHeight);
  UpdateCounts();
  UpdateSelected();

  // Once the window is up: the start-up connection, then the files given to open.
  QAction* marked = connect_group_->checkedAction();
  const QString port = marked ? marked->text() : QString();
  // The lambda holds copies of the port and the files, as options ends with the constructor. With
  // this as the context object, the call is dropped if the window is destroyed first. The port
  // comes before the files.
  QTimer::singleShot(0, this, [this, port, files = options.files] {
    // The application may have opened that port already.
    const bool open = connection_ && connection_->GetConnectionType() != qs::Connection::kNone &&
                      connection_->PortName() == port.toStdString();
    if (!port.isEmpty() && !open) ChangeConnectionType(port);
    RefsReceived(files);
  });
}

BaseWindow::~BaseWindow() {
  // The panel's handler loads into or saves from library_, so it goes before the library does. A
  // panel already gone leaves a null pointer here, which delete accepts.
  delete panel_.data();
  // A link that something else has set in the meantime is left alone.
  if (connection_ && ItemLink() == connection_) SetItemLink(nullptr);
  // Editors and dialogs point into the items: the items go first, without the
  // counts being told.
  for (QObject* m :
       {static_cast<QObject*>(&library_->Programs()), static_cast<QObject*>(&library_->Mixes()),
        static_cast<QObject*>(&library_->Globals())})
    disconnect(m, nullptr, this, nullptr);
  // reset() empties library_ before it destroys the Library, so an UpdateCounts() called during
  // the destruction would go through a null pointer. That is why the models are disconnected
  // first.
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

// Needs one of the three list kinds and a finished BuildContent(), since the result of List() is
// used without a check.
std::vector<int> BaseWindow::Selected(ListKind kind) const { return List(kind)->SelectedRows(); }

// Finds File menu actions only: BuildMenus() records its actions, while those of the context menus
// and the port menu are not kept. Other codes give nullptr.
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
  // The submenu being filled, and its name. "Load"/"File" opens Load, "Load"/"from Synth" goes
  // into the same one, and the separator clears both, so that the next row starts afresh.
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
      // The names are compared as text, because equal string literals need not share an address.
      if (!sub || qstrcmp(subName, row.submenu) != 0) {
        sub = file->addMenu(row.submenu);
        subName = row.submenu;
      }
      into = sub;
    }
    QAction* a = into->addAction(row.label);
    const FourCC code = row.code;
    connect(a, &QAction::triggered, this, [this, code] { Command(code); });
    actions_.emplace_back(code, a);
  }
  QMenu* settings = bar->addMenu("Settings");
  connect_menu_ = settings->addMenu("Connect at");
  connect_group_ = new QActionGroup(this);
  connect_group_->setExclusive(true);
}

void BaseWindow::BuildConnectMenu(const BaseWindowOptions& options) {
  std::vector<std::string> serial =
      options.serialPorts ? *options.serialPorts : qs::Connection::SerialPortNames();
  std::vector<std::string> midi =
      options.midiPorts ? *options.midiPorts : qs::Connection::MidiPortNames();
  // The order is serial, MIDI, then the virtual QS. With serial ports A and B, MIDI port M and an
  // unlisted start port P, the menu reads A, B, P, M, virtual QS.
  std::vector<std::string> names = serial;
  names.insert(names.end(), midi.begin(), midi.end());
  names.push_back(qs::Connection::kVirtualQSName);
  // The port given in the options wins, then the first serial port. With neither, start is empty,
  // no entry is marked and the constructor opens no connection.
  const QString start = !options.port.isEmpty()
                            ? options.port
                            : (serial.empty() ? QString() : QString::fromStdString(serial[0]));
  // A port named at start that the machine does not list (a pseudo-terminal) gets an
  // entry of its own, after the serial devices.
  if (!start.isEmpty() && std::find(names.begin(), names.end(), start.toStdString()) == names.end())
    names.insert(names.begin() + std::ptrdiff_t(serial.size()), start.toStdString());
  for (const std::string& n : names) {
    QAction* a = connect_menu_->addAction(QString::fromStdString(n));
    a->setCheckable(true);
    connect_group_->addAction(a);
    // If two ports share the name, only the first is marked. setChecked() does not emit triggered,
    // so marking an entry here does not connect yet.
    if (a->text() == start && !connect_group_->checkedAction()) a->setChecked(true);
    connect(a, &QAction::triggered, this, [this, a] { ChangeConnectionType(a->text()); });
  }
}

void BaseWindow::BuildContent() {
  auto* view = new QWidget(this);
  view->setObjectName("Tonaric");
  view->setFixedSize(kContentWidth, kContentHeight);
  view->setAutoFillBackground(true);
  // The main window takes ownership of the view, and the labels and lists go with it as its
  // children.
  setCentralWidget(view);

  for (int k = 0; k < 3; ++k) {
    counts_[k] = new QLabel(view);
    counts_[k]->setAlignment(Qt::AlignCenter);
    counts_[k]->setGeometry(kCountFrames[k].x, kCountFrames[k].y, kCountFrames[k].w,
                            kCountFrames[k].h);
    selected_[k] = new QLabel(view);
    selected_[k]->setAlignment(Qt::AlignCenter);
    selected_[k]->setGeometry(kSelectedFrames[k].x, kSelectedFrames[k].y, kSelectedFrames[k].w,
                              kSelectedFrames[k].h);
  }
  program_list_ = new MyListProgram(view);
  mix_list_ = new MyListMix(view);
  global_list_ = new MyListGlobal(view);
  ItemList* models[3] = {&library_->Programs(), &library_->Mixes(), &library_->Globals()};
  // The cast relies on the list kinds being 0, 1 and 2 in the order of models and of the frame and
  // name tables. A new kind has to be added to all of them.
  for (int k = 0; k < 3; ++k) {
    LibraryListView* list = List(ListKind(k));
    list->setObjectName(kListNames[k]);
    list->setGeometry(kListFrames[k].x, kListFrames[k].y, kListFrames[k].w, kListFrames[k].h);
    // setModel() gives the view a new selection model, so it must run before selectionChanged is
    // connected below.
    list->setModel(models[k]);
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
    const FourCC code = row.code;
    connect(a, &QAction::triggered, this, [this, code] { Command(code); });
  }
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

void BaseWindow::NewProgram() { library_->NewProgram(); }
void BaseWindow::NewEffect() { library_->NewEffect(); }
void BaseWindow::NewMix() { library_->NewMix(); }
void BaseWindow::NewGlobal() { library_->NewGlobal(); }

// Takes only the first selected row, unlike the commands that go through the whole selection. With
// nothing selected it does nothing.
void BaseWindow::AddEffect() {
  const std::vector<int> rows = Selected(kPrograms);
  if (rows.empty()) return;
  // An item that has an effect keeps it: a blank one in its place would lose the
  // user's effect (and close its editor) without a word.
  MyProgramItem* item = library_->Programs().at(rows.front());
  if (!item->GetEffect()) item->AddEffect();
}

// show() does not wait, so several selected programs open as many rename windows at once.
void BaseWindow::RenamePrograms() {
  for (int row : Selected(kPrograms))
    (new RenameProgramWindow(library_->Programs().at(row), this))->show();
}

void BaseWindow::RenameMixes() {
  for (int row : Selected(kMixes)) (new RenameMixWindow(library_->Mixes().at(row), this))->show();
}

void BaseWindow::EditPrograms() {
  for (int row : Selected(kPrograms)) library_->Programs().at(row)->EditProgram();
}

void BaseWindow::EditEffects() {
  for (int row : Selected(kPrograms)) library_->Programs().at(row)->EditEffect();
}

void BaseWindow::EditMixes() {
  for (int row : Selected(kMixes)) library_->Mixes().at(row)->Edit();
}

void BaseWindow::EditGlobals() {
  for (int row : Selected(kGlobals)) library_->Globals().at(row)->Edit();
}

// Takes the program or the effect out of each selected item and collects the rows whose call
// returns true. These go in one step after the loop, because removing a row at once would shift
// the later ones: with rows 2, 5 and 7 selected, dropping 2 first would move the item of row 5 to
// row 4.
void BaseWindow::RemoveByRecord(bool program) {
  std::vector<int> empty;
  for (int row : Selected(kPrograms)) {
    MyProgramItem* item = library_->Programs().at(row);
    if (program ? item->RemoveProgram() : item->RemoveEffect()) empty.push_back(row);
  }
  library_->Programs().Remove(empty);
}

void BaseWindow::RemovePrograms() { RemoveByRecord(true); }
void BaseWindow::RemoveEffects() { RemoveByRecord(false); }
void BaseWindow::RemoveMixes() { library_->Mixes().Remove(Selected(kMixes)); }
void BaseWindow::RemoveGlobals() { library_->Globals().Remove(Selected(kGlobals)); }

// File panels: one at a time, non-modal, hidden when done.

void BaseWindow::OpenLoadPanel() {
  // Also discards a save panel that is still open, as both kinds share panel_. The QPointer is
  // null if the panel is already gone.
  delete panel_.data();
  auto* panel = new QFileDialog(this, "Load", QDir::homePath());
  panel->setOption(QFileDialog::DontUseNativeDialog);
  panel->setFileMode(QFileDialog::ExistingFile);
  panel->setAcceptMode(QFileDialog::AcceptOpen);
  // The result can be dropped, since a failed load has already shown its alert.
  connect(panel, &QFileDialog::fileSelected, this, [this](const QString& path) { LoadSyx(path); });
  panel_ = panel;
  panel->show();
}

// The type is fixed in the handler when the panel opens, so the file name chosen later has no
// influence on the format.
void BaseWindow::OpenSavePanel(FourCC type) {
  delete panel_.data();
  auto* panel = new QFileDialog(this, "Save", QDir::homePath());
  panel->setOption(QFileDialog::DontUseNativeDialog);
  panel->setFileMode(QFileDialog::AnyFile);
  panel->setAcceptMode(QFileDialog::AcceptSave);
  connect(panel, &QFileDialog::fileSelected, this,
          [this, type](const QString& path) { Save(type, path); });
  panel_ = panel;
  panel->show();
}

int BaseWindow::LoadSyx(const QString& path) { return LoadSyxFile(*library_, path); }

// The whole content is made in memory before the target is opened. An unknown type returns -1
// without an alert and touches no file.
int BaseWindow::Save(FourCC type, const QString& path) {
  switch (type) {
    case "bass"_4cc:
      return WriteWholeFile(path, library_->SaveSyx());
    case "basa"_4cc:
      return WriteWholeFile(path, library_->SaveAll());
    case "bspn"_4cc:
      return WriteWholeFile(path, library_->SaveProgName());
    case "bsmn"_4cc:
      return WriteWholeFile(path, library_->SaveMixName());
    default:
      return -1;
  }
}

void BaseWindow::RefsReceived(const QStringList& files) {
  // Each file is loaded by itself: one that fails shows its alert and the next is still tried.
  for (const QString& f : files) LoadSyx(f);
}

// Transfer windows: one of each kind.

void BaseWindow::OpenTransfer(bool sending) {
  // A reference to the slot, so that the assignment below stores the new window in the right
  // member. A window that was deleted or is no longer visible does not count as open and is
  // replaced.
  QPointer<QWidget>& slot = sending ? sending_ : getting_;
  if (slot && slot->isVisible()) {
    BringForward(slot);
    return;
  }
  auto* w = new TransfertQSWindow(sending, this);
  slot = w;
  w->show();
}

// Empties only the slot that still holds this window. If a newer one has taken the slot, a late
// call from the old one leaves it there.
void BaseWindow::TransferWindowClosed(QWidget* window) {
  if (window && sending_ == window) sending_.clear();
  if (window && getting_ == window) getting_.clear();
}

void BaseWindow::ChangeConnectionType(const QString& port) {
  // setChecked() does not emit triggered, so marking the entry does not call this method again.
  for (QAction* a : connect_group_->actions())
    if (a->text() == port) a->setChecked(true);
  if (connection_) connection_->ChangeConnectionType(port.toStdString());
}

void BaseWindow::About() { emit aboutRequested(); }

// Goes through closeEvent(), so the menu entry and the window's close button end the program the
// same way.
void BaseWindow::Quit() { close(); }

namespace {
// Keeps the local files of a drag and leaves out other URLs. Missing data or data without URLs
// gives an empty list, which the three drag handlers take as a refusal.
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
  // The list is taken again from the drop itself; nothing is kept from the enter or move events.
  const QStringList files = LocalFiles(event->mimeData());
  if (files.isEmpty()) return event->ignore();
  event->acceptProposedAction();
  RefsReceived(files);
}

void BaseWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  // Quits explicitly, because another top-level window still open could otherwise keep the
  // application running.
  QCoreApplication::quit();
}
