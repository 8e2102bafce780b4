/*
 * Loading has two halves: Read turns a path into finished items without a library, so worker
 * threads can run it, and Append puts the items into the library and words the report. A quiet
 * load runs one after the other; BankFilesReading spreads Read over threads that draw file numbers
 * from a shared counter, and leaves Append to the caller of AppendTo. Both forms of saving end in
 * one function, which asks before replacing a read-only file and alerts on failure.
 */
#include "window/BankFileIO.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <thread>

#include "ui/Alert.h"
#include "library/Library.h"
#include "library/core/BankFile.h"
#include "library/core/FileAccess.h"
#include "library/core/MixSlots.h"

QString CannotReadText(const QString& path) {
  return QString("Cannot read the file\n%1").arg(path);
}

QString CannotWriteText(const QString& path) {
  return QString("Cannot write the file\n%1").arg(path);
}

QString TooLargeText(const QString& path) {
  return QString("The file is too large to be a bank file\n%1").arg(path);
}

QString ReadOnlyQuestionText(const QString& path) {
  return QString("%1 is read-only.\n\nReplace it all the same?").arg(path);
}

namespace {
// A file read, its messages parsed and its items made, with no library touched: what a
// worker does.
struct ReadFile {
  LoadOutcome failure;  // result -1 when the file could not be read
  Library::PreparedFile items;
};

ReadFile Read(const QString& path) {
  std::vector<std::uint8_t> bytes;
  // At most the limit and one byte: a FIFO or /dev/zero never fills the memory.
  switch (qs::ReadWholeFile(QFile::encodeName(path).toStdString(), qs::kMaxBankFileBytes, &bytes)) {
    case qs::ReadResult::kOk:
      break;
    case qs::ReadResult::kTooLarge:
      return {{-1, TooLargeText(path)}, {}};
    default:
      return {{-1, CannotReadText(path)}, {}};
  }
  qs::BankRead read = qs::ReadBankFileCounted(bytes.data(), bytes.size());
  // Frees the file's bytes before the items are made; clear() would keep the memory.
  std::vector<std::uint8_t>().swap(bytes);
  return {{}, Library::Prepare(std::move(read))};
}

LoadOutcome Append(Library& library, const QString& path, ReadFile file) {
  // A failed read passes its text on and leaves the library alone.
  if (file.failure.result != 0) return file.failure;
  const Library::LoadResult r = library.Load(std::move(file.items));
  const std::string report = qs::SkippedReport(path.toStdString(), r.records, r.skipped, r.oldMixes,
                                                 qs::LoadedMixesText(r.mixes, r.mixesTouched));
  // A file that was read but gave no record is a failure too; one that gave some is a success even
  // when others were skipped, which the report tells.
  return {r.records == 0 ? -1 : 0, QString::fromStdString(report)};
}
}  // namespace

LoadOutcome LoadSyxFileQuietly(Library& library, const QString& path) { return Append(library, path, Read(path)); }

struct BankFilesReading::State {
  // Paths and files get their full size before the first worker starts and keep it while workers
  // run, so elements can be used without a lock.
  QStringList paths;
  std::vector<ReadFile> files;
  // Each reader takes the next file, reads it and makes its items.
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> workers;
  bool appended = false;

  void Work() {
    // The atomic next++ hands each index to one thread, so no two write the same element. With 3
    // files, a thread that draws 3 or more stops.
    for (std::size_t i; (i = next++) < files.size();) files[i] = Read(paths[qsizetype(i)]);
  }
  void Join() {
    for (std::thread& w : workers) w.join();
    // Emptied so that a second Join, from the destructor after AppendTo, has nothing to join.
    workers.clear();
  }
};

BankFilesReading::BankFilesReading(QStringList paths, std::size_t workers) : state_(std::make_unique<State>()) {
  state_->paths = std::move(paths);
  state_->files.resize(std::size_t(state_->paths.size()));
  // 8 << 20 is 8 MiB. One file above it turns the workers off for the whole set, and AppendTo then
  // reads all of it on its own thread.
  constexpr qint64 kLargeFile = 8 << 20;
  const bool large = std::any_of(state_->paths.begin(), state_->paths.end(),
                                 [](const QString& p) { return QFileInfo(p).size() > kLargeFile; });
  const std::size_t count = state_->files.size();
  // By default 3 files on 8 cores give min(3, 8) - 1 = 2 workers, the caller of AppendTo being the
  // third reader. hardware_concurrency() may return 0, which the clamp raises to 1, giving no
  // worker. A count asked for is limited only by the number of files.
  if (large || count == 0) workers = 0;
  else if (workers == kAsCoresAllow) workers = std::min<std::size_t>(count, std::clamp(std::thread::hardware_concurrency(), 1u, 8u)) - 1;
  else workers = std::min(workers, count);
  for (std::size_t t = 0; t < workers; ++t) state_->workers.emplace_back([s = state_.get()] { s->Work(); });
}

BankFilesReading::~BankFilesReading() {
  // With the counter at the end, workers stop after the file in hand.
  state_->next = state_->files.size();
  state_->Join();
}

const QStringList& BankFilesReading::Paths() const { return state_->paths; }

std::vector<LoadOutcome> BankFilesReading::AppendTo(Library& library) {
  std::vector<LoadOutcome> out;
  if (state_->appended) return out;
  state_->appended = true;
  // The calling thread reads as well, so this works without workers. Join has to follow before the
  // results are used, since a worker may still be filling the last file it drew.
  state_->Work();
  state_->Join();
  // Appended by index on this one thread, so the order does not depend on which reader finished
  // first.
  for (std::size_t i = 0; i < state_->files.size(); ++i)
    out.push_back(Append(library, state_->paths[qsizetype(i)], std::move(state_->files[i])));
  return out;
}

int LoadSyxFile(Library& library, const QString& path) {
  const LoadOutcome o = LoadSyxFileQuietly(library, path);
  if (!o.report.isEmpty()) ShowAlert(o.report);
  return o.result;
}

QString LoadReportsText(int files, const QStringList& reports) {
  if (reports.size() <= 1) return reports.join("");
  // A screenful at most: the rest are counted.
  constexpr int kShown = 8;
  QString text = QString("%1 of the %2 files opened:\n\n").arg(reports.size()).arg(files);
  text += QStringList(reports.mid(0, kShown)).join("\n\n");
  // Of 11 reports, 8 are shown and "... and 3 more." follows.
  if (reports.size() > kShown) text += QString("\n\n... and %1 more.").arg(reports.size() - kShown);
  return text;
}

namespace {
int Write(const QString& path, const char* data, qint64 size) {
  // A new file renamed onto the target once it is whole; a link is followed, the
  // target's permissions are kept, a FIFO or device is written in place.
  const std::string native = QFile::encodeName(path).toStdString();
  qs::WriteOptions options;
  if (qs::IsReadOnlyFile(native)) {
    // Asked before writing starts. Any answer but Replace gives 1 without an alert, as the user
    // made that choice.
    if (AskQuestion(ReadOnlyQuestionText(path), {"Replace", "Cancel"}) != 0) return 1;
    options.replaceReadOnly = true;
  }
  if (!qs::WriteFileReplacing(native, data, std::size_t(size), nullptr, options)) {
    ShowAlert(CannotWriteText(path));
    return -1;
  }
  return 0;
}
}  // namespace

int WriteWholeFile(const QString& path, const std::vector<std::uint8_t>& bytes) {
  return Write(path, reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
}

int WriteWholeFile(const QString& path, const std::string& text) {
  return Write(path, text.data(), qint64(text.size()));
}
