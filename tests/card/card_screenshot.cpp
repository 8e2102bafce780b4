// Not a test: draws the Back Up Flash Card window in the middle of a backup, for docs/:
//   card_screenshot DIR   ->  DIR/card-backup.png
// A 2 MB card, 800 blocks of which an earlier backup read before it was cancelled, is
// read on by a resumed backup from the in-process virtual QS at the cable's rate.
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <filesystem>

#include "app/link/Connection.h"
#include "support/Screenshot.h"
#include "synth/VirtualQS.h"
#include "transfer/CardBackupWindow.h"
#include "transfer/core/CardTransfer.h"

namespace fs = std::filesystem;

namespace {
constexpr int kSectors = 16;
constexpr int kKept = 800;

// Stops a backup once it has read kKept blocks.
struct StopAt : qs::CardReport {
  explicit StopAt(std::atomic<bool>& c) : cancel(c) {}
  void Progress(const qs::CardProgress& p) override {
    if (p.blocksDone >= kKept) cancel = true;
  }
  std::atomic<bool>& cancel;
};
}  // namespace

int main(int argc, char** argv) {
  const screenshot::Program shot(argc, argv, "card_screenshot");
  if (!shot.ok()) return 2;
  const fs::path dir = fs::temp_directory_path() / ("Cards-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string image = (dir / "Samples 1997.img").string();

  qs::Connection link;
  if (link.ChangeConnectionType(qs::Connection::kVirtualQSName) != 0) return 1;
  std::vector<std::uint8_t> card(std::size_t(kSectors) * qs::kCardSectorSize);
  for (std::size_t i = 0; i < card.size(); ++i) card[i] = std::uint8_t((i * 131) ^ (i >> 9));
  link.WithVirtualQS([&](qs::VirtualQS& s) {
    s.card.Insert(card);
    s.options.bitRate = qs::kMidiBitRate;
  });
  {
    std::atomic<bool> cancel{false};
    StopAt stop(cancel);
    qs::CardEngine engine(link, cancel, stop);
    engine.Backup(image, kSectors, false);
  }
  link.WithVirtualQS([](qs::VirtualQS& s) { s.options.pace = 1; });

  CardBackupWindow w(&link);
  w.ImageField()->setText(QString::fromStdString(image));
  w.show();  // finds the unfinished backup: Resume is ticked
  QTest::mouseClick(w.StartButton(), Qt::LeftButton);
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 4500) QTest::qWait(20);
  const bool ok = screenshot::Save(w.grab().toImage(), shot.dir().filePath("card-backup.png"));
  w.CancelButton()->click();
  while (w.Running()) QTest::qWait(20);
  fs::remove_all(dir);
  return ok ? 0 : 1;
}
