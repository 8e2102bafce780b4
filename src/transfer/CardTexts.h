#pragma once
// The texts of the Flash card windows: one row per window, and the texts they share.
namespace card_texts {

struct WindowTexts {
  const char* title;
  const char* start;      // the button that starts the transfer
  const char* panel;      // the file panel's title
  bool saving;            // the panel names a new file (a backup) or an existing one
};
inline constexpr WindowTexts kBackup{"Back Up Flash Card", "&Back Up", "Back Up the Card To", true};
inline constexpr WindowTexts kRestore{"Restore Flash Card", "&Restore", "Restore the Card From", false};
inline constexpr WindowTexts kVerify{"Verify Flash Card", "&Verify", "Verify the Card Against", false};

inline constexpr const char* kImage = "&Image:";
inline constexpr const char* kChoose = "C&hoose…";
inline constexpr const char* kCancel = "&Cancel";
inline constexpr const char* kClose = "&Close";
inline constexpr const char* kFilter = "Card images (*.img *.bin);;All files (*)";
inline constexpr const char* kReady = "Ready";
inline constexpr const char* kCancelling = "Cancelling…";
inline constexpr const char* kNoImage = "Choose the image file first.";
inline constexpr const char* kResultOK = "Result : OK";
inline constexpr const char* kResultError = "Result : Error";
inline constexpr const char* kResultCanceled = "Result : Canceled";

// The backup window's sizes; 0 sectors: the number in the field beside.
struct SizeRow {
  const char* text;
  int sectors;
};
inline constexpr SizeRow kSizes[] = {
    {"1 MB (8 sectors)", 8}, {"2 MB (16 sectors)", 16}, {"4 MB (32 sectors)", 32},
    {"8 MB (64 sectors)", 64}, {"Sectors:", 0},
};
inline constexpr int kDefaultSize = 3;  // the largest card: the QS cannot tell
inline constexpr const char* kSize = "&Size:";
inline constexpr const char* kSizeNote =
    "The QS cannot tell a card's size: choose its own, or the largest.";
inline constexpr const char* kResumeBackup = "Res&ume the unfinished backup (%1 of %2 blocks read)";
inline constexpr const char* kReplace = "%1 exists. The backup replaces it once every block is read.";
inline constexpr const char* kReplaceAnswers[2] = {"&Replace", "Cancel"};
inline constexpr const char* kBackupDone = "The card's first %1 are in %2.";
inline constexpr const char* kBackupKept =
    "The %1 blocks read so far are kept in %2: tick Resume and back up again to go on from there.";

inline constexpr const char* kVerifyAfter = "&Verify after writing (reads every block back)";
inline constexpr const char* kResumeRestore =
    "Res&ume the interrupted restore (%1 of %2 sectors confirmed)";
inline constexpr const char* kRestoreAnswers[2] = {"&Erase and Restore", "Cancel"};
inline constexpr const char* kRestoreDone = "The card holds %1 now.";
inline constexpr const char* kRestoreVerified =
    "The card holds %1 now: every block was read back and matches.";
inline constexpr const char* kRestoreMismatch =
    "Restore again to write the image once more; if the same blocks differ, the card may be worn.";
inline constexpr const char* kRestoreResume =
    "The sectors the QS confirmed are noted beside the image: tick Resume and restore again to go on "
    "from the first sector not confirmed.";

inline constexpr const char* kVerified = "The card matches %1.";

}  // namespace card_texts
