#pragma once
// The files of a card backup and restore beside the image: IMAGE.partial, the blocks
// read so far in order, with its sidecar IMAGE.partial.info (the size asked), so
// that a backup can resume at the first missing block; and IMAGE.restore, the
// sectors of a restore the QS has confirmed, so that it can resume at the first
// sector that is not. Standard library only.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace qs {

// Reads a card image for a restore or a verify: whole blocks of 1 KB, at most 8 MB.
// False, with what is wrong in a sentence naming the file, otherwise.
bool ReadCardImage(const std::string& path, std::vector<std::uint8_t>* bytes, std::string* why);

std::string PartialPath(const std::string& image);
std::string PartialInfoPath(const std::string& image);
std::string RestoreProgressPath(const std::string& image);

// An unfinished backup: the size asked and the whole blocks the partial file holds.
struct PartialBackup {
  int sectors = 0;
  int blocks = 0;
};
// What IMAGE.partial and its sidecar hold; nullopt, with the reason, when there is
// no backup to resume.
std::optional<PartialBackup> ReadPartialBackup(const std::string& image, std::string* why);

// Appends blocks to IMAGE.partial and, once all are there, puts it in IMAGE's place.
class PartialImageWriter {
 public:
  ~PartialImageWriter();
  // A new partial file for a backup of that many sectors, or the one being resumed
  // (cut to its whole blocks). False, with the reason, when it cannot be written.
  bool Open(const std::string& image, int sectors, bool resume, std::string* why);
  bool Append(const std::uint8_t* block, std::string* why);
  // Renames the partial file onto the image and removes the sidecar.
  bool Finish(std::string* why);
  // Leaves the partial file and its sidecar for a later resume.
  void Close();
  // Removes both: nothing was read that a resume could use.
  void Discard();

 private:
  std::string image_;
  std::FILE* file_ = nullptr;
};

// A cheap fingerprint of an image, so that a restore resumes only with the image it
// was started with.
std::uint64_t ImageFingerprint(const std::vector<std::uint8_t>& image);
// The first sector a restore of this image has not had confirmed; 0 when there is no
// record of one (or of another image).
int ConfirmedSectors(const std::string& image, const std::vector<std::uint8_t>& bytes);
bool WriteConfirmedSectors(const std::string& image, const std::vector<std::uint8_t>& bytes,
                           int sectors);
void RemoveRestoreProgress(const std::string& image);

}  // namespace qs
