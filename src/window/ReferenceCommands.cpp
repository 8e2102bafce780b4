/*
 * Links the program list and the mix list: which mixes play which programs, and what moving or
 * removing programs means for them. The lookups come from the library's References; Select then
 * marks the rows found in the other list, and the status bar tells how many. The constructor hooks
 * in the mix tooltips, the program list's move handler and the report of repointed mixes.
 * AskAboutUsers removes and disables nothing itself: it only returns the user's decision to its
 * caller.
 */
#include "window/ReferenceCommands.h"

#include <QFileDialog>
#include <QStatusBar>
#include <QTimer>
#include <set>

#include "data/BankListFile.h"
#include "library/Library.h"
#include "library/core/FileAccess.h"
#include "ui/Alert.h"
#include "ui/DataFiles.h"
#include "window/BaseWindow.h"
#include "window/LibraryListView.h"

namespace {

constexpr int kStatusTimeout = 6000;

// The factory program names, read once.
const qs::BankList& FactoryNames() {
  static const qs::BankList names = qs::ReadBankListFile(DataFilePath(qs::kProgramListFile).toStdString());
  return names;
}

// Replaces the list's selection with rows in one step. The first row is made current with
// NoUpdate, so that this leaves the new selection as it is. With no rows the selection is cleared
// and the current row is not touched.
void Select(LibraryListView* list, const std::vector<int>& rows) {
  QItemSelection selection;
  for (int row : rows) {
    const QModelIndex i = list->ListModel()->index(row, 0);
    selection.select(i, i);
  }
  list->SelectInList(selection, QItemSelectionModel::ClearAndSelect);
  if (!rows.empty()) {
    list->SetCurrentRow(rows.front(), QItemSelectionModel::NoUpdate);
    list->ScrollToRow(rows.front());
  }
  list->setFocus();
}

QString Counted(int n, const char* one, const char* many) {
  return QString("%1 %2").arg(n).arg(n == 1 ? one : many);
}

}  // namespace

ReferenceCommands::ReferenceCommands(Library& library, BaseWindow& window)
    : QObject(&window), library_(library), window_(window) {
  connect(&library.References(), &MixReferences::repointed, this, [this](const MixReferences::Report& r) {
    // After the command's own word, if it has one.
    const QString text = MixReferences::Text(r) + ".";
    // Waiting for the next turn of the event loop lets the running command show its message first;
    // the report is then appended to it. If the message already contains the report, it is not
    // added a second time.
    QTimer::singleShot(0, this, [this, text] {
      const QString before = window_.statusBar()->currentMessage();
      window_.statusBar()->showMessage(before.isEmpty() || before.contains(text) ? text : before + " " + text,
                                       kStatusTimeout);
    });
  });
  // The cast is unchecked, so MixList must hand out a MyListMix.
  static_cast<MyListMix*>(window.MixList())->SetChannelsHint([this](int row) { return MixTip(row); });
  window.ProgramList()->SetMoveHandler([this](const std::vector<int>& rows, int to) { MoveTo(rows, to); });
}

QString ReferenceCommands::MixTip(int row) const {
  const MyMixItem* mix = library_.Mixes().at(row);
  if (!mix) return {};
  QStringList lines;
  const qs::BankList& factory = FactoryNames();
  for (const qs::PlayingChannel& p : qs::PlayingChannels(mix->GetMix())) {
    const int c = p.channel, bank = p.bank, program = p.program;
    QString name;
    // A user bank program is named through the library as this mix sees it, others through the
    // factory list. A bank or number outside that list, negative ones included since the casts
    // make them huge, falls back to plain numbers such as "Bank 9 #5".
    if (bank == qs::kUserBank) {
      name = library_.References().SlotName(row, program) + QString(" (User %1)").arg(program);
    } else if (std::size_t(bank) < factory.groups.size() &&
               std::size_t(program) < factory.groups[std::size_t(bank)].entries.size()) {
      const qs::BankGroup& g = factory.groups[std::size_t(bank)];
      name = QString::fromLatin1(g.entries[std::size_t(program)]) + " (" + QString::fromLatin1(g.name) + ")";
    } else {
      name = QString("Bank %1 #%2").arg(bank).arg(program);
    }
    lines << QString("%1  %2").arg(c, 2).arg(name);
  }
  return lines.isEmpty() ? QString("No channel plays a program") : lines.join('\n');
}

void ReferenceCommands::Move(int delta) {
  library_.Programs().ShiftRows(window_.Selected(BaseWindow::kPrograms), delta);
}

void ReferenceCommands::MoveTo(const std::vector<int>& rows, int to) {
  // The rows move together; they stay selected.
  const int before = int(std::count_if(rows.begin(), rows.end(), [to](int r) { return r < to; }));
  library_.Programs().MoveRows(rows, to);
  // The block starts at to, less the rows taken from above it: rows 1 and 4 moved to 3 have one
  // row above, so they end up at 2 and 3.
  std::vector<int> now;
  for (std::size_t i = 0; i < rows.size(); ++i) now.push_back(to - before + int(i));
  Select(window_.ProgramList(), now);
}

void ReferenceCommands::SelectMixesUsing() {
  const std::vector<int> programs = window_.Selected(BaseWindow::kPrograms);
  const std::vector<int> mixes = library_.References().MixesUsing(programs);
  Select(window_.MixList(), mixes);
  window_.statusBar()->showMessage(
      mixes.empty() ? QString("No mix plays the selected programs.")
                    : Counted(int(mixes.size()), "mix plays", "mixes play") + " the selected programs.",
      kStatusTimeout);
}

void ReferenceCommands::SelectItsPrograms() {
  const std::vector<int> mixes = window_.Selected(BaseWindow::kMixes);
  const std::vector<int> programs = library_.References().ProgramsOf(mixes);
  Select(window_.ProgramList(), programs);
  window_.statusBar()->showMessage(
      programs.empty() ? QString("The selected mixes play no program of the library.")
                       : Counted(int(programs.size()), "program item", "program items") +
                             " played by the selected mixes.",
      kStatusTimeout);
}

// Returns 1 when no mix is selected and 0 once the panel is open, which is before anything is
// saved. open() does not wait; the other overload saves when a file is chosen, and its return
// value is dropped.
int ReferenceCommands::SaveMixesWithPrograms() {
  if (window_.Selected(BaseWindow::kMixes).empty()) {
    ShowAlert("Select the mixes to save in the mix list first.");
    return 1;
  }
  auto* panel = new QFileDialog(&window_, "Save Mixes with Their Programs", QString(), "Bank files (*.syx)");
  panel->setObjectName("SaveMixesPanel");
  panel->setAttribute(Qt::WA_DeleteOnClose);
  panel->setOption(QFileDialog::DontUseNativeDialog);
  panel->setAcceptMode(QFileDialog::AcceptSave);
  panel->setDefaultSuffix("syx");
  connect(panel, &QFileDialog::fileSelected, this, [this](const QString& path) { SaveMixesWithPrograms(path); });
  panel->open();
  return 0;
}

// Saves the mixes selected at the time of the call. Returns 1 when the contents could not be put
// together, before path is touched, and -1 when writing the file failed.
int ReferenceCommands::SaveMixesWithPrograms(const QString& path) {
  std::vector<std::uint8_t> file;
  std::string why;
  if (!qs::WriteMixesWithPrograms(library_.Contents(), window_.Selected(BaseWindow::kMixes), &file, &why)) {
    ShowAlert(QString("Nothing saved: %1.").arg(QString::fromStdString(why)));
    return 1;
  }
  if (!qs::WriteFileReplacing(path.toLocal8Bit().toStdString(), file.data(), file.size(), &why)) {
    ShowAlert(QString("Cannot write the file\n%1\n%2").arg(path, QString::fromLocal8Bit(why.c_str())));
    return -1;
  }
  window_.statusBar()->showMessage(QString("Saved %1 with the programs they play.")
                                       .arg(Counted(int(window_.Selected(BaseWindow::kMixes).size()), "mix", "mixes")),
                                   kStatusTimeout);
  return 0;
}

// going holds the rows that lose their program, removed the rows that leave the list; a row in
// going alone stays, without its program. An empty result means the user cancelled. With no mix
// affected, Disable is returned without asking.
std::optional<qs::Orphans> ReferenceCommands::AskAboutUsers(const std::vector<int>& going,
                                                            const std::vector<int>& removed) {
  const MixReferences& refs = library_.References();
  const std::vector<int> users = refs.MixesUsing(going);
  if (users.empty()) return qs::Orphans::Disable;
  const std::set<int> goingSet(going.begin(), going.end()), removedSet(removed.begin(), removed.end());
  // What each used slot will play once the rows are gone.
  std::vector<int> after;
  // The index is the new row and the value the old one: with row 2 of 5 removed, after is 0, 1, 3,
  // 4, and the slot that played row 2 gets old row 3.
  for (int r = 0; r < library_.Programs().Count(); ++r)
    if (!removedSet.count(r)) after.push_back(r);
  QStringList lines;
  int channels = 0;
  for (int m : users) {
    const std::size_t bank = qs::BankOfMix(std::size_t(m));
    QStringList uses;
    for (const qs::UserChannel& u : qs::UserChannels(library_.Mixes().at(m)->GetMix())) {
      const int row = int(qs::ProgramIndex(bank, u.slot));
      if (!goingSet.count(row)) continue;
      ++channels;
      const std::size_t at = qs::ProgramIndex(bank, u.slot);
      QString next = QString("empty slot %1").arg(u.slot);
      // A slot past the new end, a row whose own program goes too and an item without a program
      // all count as empty. The range test comes first because it guards the uses of after[at].
      if (at < after.size() && !goingSet.count(after[at]) && library_.Programs().at(after[at])->GetProgram())
        next = library_.Programs().at(after[at])->Name();
      uses << QString("channel %1 plays %2 (slot %3; it would then play %4)")
                  .arg(u.channel)
                  .arg(library_.Programs().at(row)->Name())
                  .arg(u.slot)
                  .arg(next);
    }
    lines << QString("%1: %2").arg(library_.Mixes().at(m)->Text(), uses.join(", "));
  }
  const QString text = QString("%1 of %2 %3 the programs being removed:\n%4\n\n"
                               "Disable those channels, or leave them on their slots?")
                           .arg(Counted(channels, "channel", "channels"))
                           .arg(Counted(int(users.size()), "mix", "mixes"))
                           .arg(channels == 1 ? "plays" : "play")
                           .arg(lines.join('\n'));
  // Any answer but the first two counts as Cancel.
  switch (AskQuestion(text, {"&Disable Channels", "&Leave on Slots", "Cancel"})) {
    case 0: return qs::Orphans::Disable;
    case 1: return qs::Orphans::Keep;
    default: return std::nullopt;
  }
}
