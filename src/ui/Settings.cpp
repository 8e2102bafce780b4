/*
 * Each call goes straight to a fresh QSettings object, so nothing is cached here.
 */
#include "ui/Settings.h"

#include <QSettings>
#include <algorithm>

namespace settings {
namespace {

constexpr const char* kChannelKey = "DirectEdit/testNoteChannel";
constexpr const char* kBrowseKey = "Library/auditionWhileBrowsing";

// These names become part of the stored keys: changing one loses the value saved under the old
// name.
const char* KindName(qs::RecordKind kind) {
  switch (kind) {
    case qs::RecordKind::Program: return "program";
    case qs::RecordKind::Effect: return "effect";
    case qs::RecordKind::Mix: return "mix";
    case qs::RecordKind::Global: return "global";
  }
  return "record";
}

QString LiveKey(qs::RecordKind kind) { return QString("DirectEdit/live/") + KindName(kind); }

}  // namespace

// Clamped on reading too: a stored 40 comes back as 16, and text that is no number converts to 0
// and so gives 1.
int TestNoteChannel() { return std::clamp(QSettings().value(kChannelKey, 1).toInt(), 1, 16); }
void SetTestNoteChannel(int channel) { QSettings().setValue(kChannelKey, std::clamp(channel, 1, 16)); }
// A key not yet written reads as false.
bool Live(qs::RecordKind kind) { return QSettings().value(LiveKey(kind)).toBool(); }
void SetLive(qs::RecordKind kind, bool on) { QSettings().setValue(LiveKey(kind), on); }
bool AuditionWhileBrowsing() { return QSettings().value(kBrowseKey, false).toBool(); }
void SetAuditionWhileBrowsing(bool on) { QSettings().setValue(kBrowseKey, on); }

}  // namespace settings
