#pragma once
// The main window: the program, mix and global lists with their counts, the transfer
// windows, opening editors, dropped files; its menus (BaseWindowMenus.cpp), "Connect
// at" (ConnectMenu), the file panels (FileCommands) and the list commands
// (ListCommands) are its parts. Every command of the menus goes through Command(),
// which looks it up in one table.
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/Constante.h"
#include "data/SysExCatalogue.h"

class QActionGroup;
class QTimer;
class QFileDialog;
class QLabel;
class QMenu;
class Audition;
class CatalogueLink;
class FlashCardWindows;
class Library;
class LibraryItem;
class LibraryUndo;
class LibraryListView;
class LibraryFilter;
class MyListProgram;
class MyListMix;
class MyListGlobal;
class LibraryAccess;
class MyGlobalItem;
class MyMixItem;
class MyProgramItem;
class RecentFiles;
class SynthLine;
class ConnectMenu;
class FileCommands;
class LibraryExports;
class ListCommands;
class ReferenceCommands;

namespace qs {
class Connection;
class TransferLibrary;
}  // namespace qs

struct BaseWindowOptions {
  // The application's connection; nullptr leaves "Connect at" without effect.
  qs::Connection* connection = nullptr;
  // The line the editors, auditions and Test Connection reach the instrument through;
  // nullptr: the window's own, over connection, on the event loop's clock.
  SynthLine* line = nullptr;
  // Bank files loaded once the window is up (files opened with the program).
  QStringList files;
  // The port marked and opened at start; empty: the first serial port.
  QString port;
  // The "Connect at" entries before "Virtual QS"; unset: the machine's serial
  // devices, then its MIDI ports, listed in the background each time the menu opens
  // (never while the window starts).
  std::optional<std::vector<std::string>> serialPorts;
  std::optional<std::vector<std::string>> midiPorts;
};

class BaseWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit BaseWindow(BaseWindowOptions options = {}, QWidget* parent = nullptr);
  ~BaseWindow() override;

  enum ListKind { kPrograms, kMixes, kGlobals };

  Library& library() const { return *library_; }
  qs::Connection* connection() const { return connection_; }
  SynthLine& Line() const { return *line_; }
  // The library as a transfer sees it: the lists, their selections and new items.
  qs::TransferLibrary& TransferAccess() const;

  MyListProgram* ProgramList() const { return program_list_; }
  MyListMix* MixList() const { return mix_list_; }
  MyListGlobal* GlobalList() const { return global_list_; }
  LibraryListView* List(ListKind kind) const;
  QLabel* CountLabel(ListKind kind) const { return counts_[kind]; }
  QLabel* SelectedLabel(ListKind kind) const { return selected_[kind]; }
  std::vector<int> Selected(ListKind kind) const;

  // The menu bar's command of that code, and the "Connect at" menu.
  QAction* Action(qs::FourCC code) const;
  // The Edit menu: its commands act on the list that has (or last had) the focus.
  QMenu* EditMenu() const { return edit_menu_; }
  ListKind CurrentList() const { return current_list_; }
  RecentFiles* Recent() const;
  // Find (Ctrl+F): the field above the lists that narrows them to matching names.
  LibraryFilter* FindField() const { return find_; }
  // Edit › Select Duplicates: selects in the current list every item whose records
  // equal an earlier item's (names ignored, or counted too); the status bar tells how
  // many. Returns the rows selected. Edit › Remove Duplicates removes those items whole
  // (names ignored), as does Delete right after Select Duplicates.
  std::vector<int> SelectDuplicates(bool withNames);
  Audition* Auditioner() const { return audition_; }
  // Opens the editor of one row: the program window set (the effect window for an
  // effect-only item), the mix or the global window. When as many editors of that
  // kind are open as may be, the status bar says so and nothing opens.
  void OpenEditor(ListKind kind, int row);
  QMenu* ConnectMenu() const;
  // Lists the MIDI ports into "Connect at" in the background (one listing at a time);
  // a MIDI system that does not answer in time leaves a line saying so.
  void ListMidiPorts();
  QFileDialog* FilePanel() const;
  // File › Export: the song set-up, MIDNAM and patch sheet commands.
  LibraryExports* Exports() const { return exports_; }
  // Moving programs, who plays what, mixes saved with their programs.
  ReferenceCommands* References() const { return references_; }
  QWidget* SendingWindow() const { return sending_.data(); }
  QWidget* GettingWindow() const { return getting_.data(); }

  // Runs a command of the handler table; false when code names none.
  bool Command(qs::FourCC code);
  // What the file panels do once a file is chosen. 0 on success, -1 (with an alert)
  // when the file cannot be read or written, 1 when the user cancelled. 'bass' on a
  // library larger than one bank asks whether to save it whole, bank after bank, or
  // its first bank only; 'basa' saves it whole.
  int LoadSyx(const QString& path);
  int Save(qs::FourCC type, const QString& path);  // 'bass', 'basa', 'bspn', 'bsmn'
  // Files opened with the program from the desktop (or dropped, or given at start):
  // each is loaded as a bank file, then one alert tells what they reported.
  void RefsReceived(const QStringList& files);
  // Marks the "Connect at" entry of that name and opens its port; the entry stays
  // marked when the port cannot be opened.
  void ChangeConnectionType(const QString& port);
  // "Port: NAME" or "Not connected" in the status bar.
  void ShowPort();
  // 'iamc': a transfer window closed.
  void TransferWindowClosed(QWidget* window);
  // File › Catalogue: the catalogue window, opened or brought forward.
  void OpenCatalogue();
  CatalogueLink* Catalogue() const { return catalogue_; }
  FlashCardWindows* Cards() const { return cards_; }
  // Records handed over as a bank file (a catalogue's results): appended to the lists
  // as a loaded file's are.
  void LoadBank(const QByteArray& bank);

 signals:
  // "About": the application shows its About box.
  void aboutRequested();

 protected:
  // With the library changed since it was last loaded or saved, asks whether to save
  // it first (Save, Discard, Cancel); Cancel, or a save that did not happen, keeps
  // the program running.
  void closeEvent(QCloseEvent* event) override;
  // Follows which list has the focus, for the Edit menu.
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Bank files dragged from the desktop are loaded like files opened with the program.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  struct CommandRow {
    qs::FourCC code;
    void (*run)(BaseWindow& window);
  };
  static const CommandRow kCommands[];

  void BuildMenus(const BaseWindowOptions& options);
  void BuildContent();
  void BuildContextMenus();
  void BuildEditMenu();
  // The Edit menu's commands: each runs the command of the current list.
  void EditCommand(const qs::FourCC (&codes)[3]);
  void OpenSelected();
  // Opens the editors of the selected rows (effect: the effect editors of programs).
  void EditSelected(ListKind kind, bool effect = false);
  static qs::RecordKind RecordKindOf(ListKind kind);
  void OpenEditor(LibraryItem* item, qs::RecordKind kind);
  void ShowEditorLimit(const QString& what, int limit);
  void UpdateCounts();    // 'noic'
  void UpdateSelected();  // 'nosi'
  void OpenTransfer(bool sending);

  std::unique_ptr<SynthLine> own_line_;  // first: it goes last
  SynthLine* line_;
  std::unique_ptr<Library> library_;
  std::unique_ptr<LibraryUndo> undo_;  // after the library: it goes first
  std::unique_ptr<LibraryAccess> access_;
  std::unique_ptr<ListCommands> lists_;
  ReferenceCommands* references_ = nullptr;
  qs::Connection* connection_;
  MyListProgram* program_list_ = nullptr;
  MyListMix* mix_list_ = nullptr;
  MyListGlobal* global_list_ = nullptr;
  QLabel* counts_[3] = {};
  QLabel* selected_[3] = {};
  std::vector<std::pair<qs::FourCC, QAction*>> actions_;
  QMenu* edit_menu_ = nullptr;
  FileCommands* files_ = nullptr;
  LibraryExports* exports_ = nullptr;
  ::ConnectMenu* connect_ = nullptr;
  QLabel* port_status_ = nullptr;
  LibraryFilter* find_ = nullptr;
  Audition* audition_ = nullptr;
  CatalogueLink* catalogue_ = nullptr;
  FlashCardWindows* cards_ = nullptr;
  ListKind current_list_ = kPrograms;
  QPointer<QWidget> sending_;
  QPointer<QWidget> getting_;
};
