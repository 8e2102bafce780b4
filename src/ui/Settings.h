#pragma once
// What the editors remember across runs, in one place: the test note's channel, Live
// for each kind of record, auditioning while browsing.
#include "data/SysExCatalogue.h"

namespace settings {

int TestNoteChannel();  // 1..16
void SetTestNoteChannel(int channel);
bool Live(qs::RecordKind kind);
void SetLive(qs::RecordKind kind, bool on);
bool AuditionWhileBrowsing();
void SetAuditionWhileBrowsing(bool on);

}  // namespace settings
