/*
 * Reads card images whole and keeps the side files from which an interrupted backup or restore can
 * go on. A new backup writes its sector count to the info file, then appends block after block to
 * the partial file, and Finish renames that onto the image; ReadPartialBackup works out from the
 * two files how far it came. A restore keeps the image's fingerprint with a count of confirmed
 * sectors, which is used only while the fingerprint matches.
 */
#include "transfer/core/CardImageFile.h"

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>

#include "data/CardMessages.h"
#include "library/core/FileAccess.h"

namespace qs {

namespace fs = std::filesystem;

namespace {
constexpr const char* kPartialMagic = "tonaric card backup";
constexpr const char* kRestoreMagic = "tonaric card restore";

bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::trunc);
  f << text;
  // Flushed before the test, since a full disk may show only when the buffer is written out.
  f.flush();
  return bool(f);
}

// The "key value" lines after the first, which must be magic.
std::optional<std::istringstream> ReadText(const std::string& path, const char* magic) {
  std::ifstream f(path);
  std::string first;
  if (!f || !std::getline(f, first) || first != magic) return std::nullopt;
  std::ostringstream rest;
  // A file with nothing after the first line gives an empty stream, on which the callers'
  // extraction fails, so they treat it as unreadable.
  rest << f.rdbuf();
  return std::istringstream(rest.str());
}
}  // namespace

bool ReadCardImage(const std::string& path, std::vector<std::uint8_t>* bytes, std::string* why) {
  std::string reason;
  switch (ReadWholeFile(path, kCardMaxSize, bytes, &reason)) {
    case ReadResult::kOk:
      break;
    case ReadResult::kFolder:
      *why = path + " is a folder, not a card image";
      return false;
    case ReadResult::kTooLarge:
      *why = path + " is larger than any card (8 MB)";
      return false;
    case ReadResult::kCannotRead:
      *why = "cannot read " + path + ": " + reason;
      return false;
  }
  // Empty needs its own test, as a size of 0 would pass as whole blocks.
  if (bytes->empty() || bytes->size() % kCardBlockSize != 0) {
    *why = path + " is no card image: its size is not whole blocks of 1 KB";
    return false;
  }
  return true;
}

std::string PartialPath(const std::string& image) { return image + ".partial"; }
std::string PartialInfoPath(const std::string& image) { return image + ".partial.info"; }
std::string RestoreProgressPath(const std::string& image) { return image + ".restore"; }

std::optional<PartialBackup> ReadPartialBackup(const std::string& image, std::string* why) {
  auto text = ReadText(PartialInfoPath(image), kPartialMagic);
  std::string key;
  PartialBackup p;
  if (!text || !(*text >> key >> p.sectors) || key != "sectors" || p.sectors < 1 ||
      p.sectors > kCardMaxSectors) {
    *why = "there is no unfinished backup of " + image + " to resume (" +
           PartialInfoPath(image) + " is missing or unreadable)";
    return std::nullopt;
  }
  std::error_code ec;
  // The size tells how many blocks were read: 5000 bytes are 4 whole blocks of 1024, and the 904
  // bytes over are not counted. A file longer than the recorded sectors is held to their number of
  // blocks.
  const auto size = fs::file_size(PartialPath(image), ec);
  if (ec) {
    *why = "cannot read " + PartialPath(image) + ": " + ec.message();
    return std::nullopt;
  }
  // A block cut by an interruption is read again.
  p.blocks = int(std::min<std::uintmax_t>(size / kCardBlockSize,
                                          std::uintmax_t(p.sectors) * kCardBlocksPerSector));
  return p;
}

PartialImageWriter::~PartialImageWriter() { Close(); }

bool PartialImageWriter::Open(const std::string& image, int sectors, bool resume,
                              std::string* why) {
  image_ = image;
  const std::string partial = PartialPath(image);
  if (resume) {
    std::string ignored;
    const auto p = ReadPartialBackup(image, &ignored);
    std::error_code ec;
    // The cut must come before the file is opened for appending: new blocks go to the end of the
    // file, and behind a torn block each of them would stand at the wrong offset.
    if (p) fs::resize_file(partial, std::uintmax_t(p->blocks) * kCardBlockSize, ec);
    file_ = std::fopen(partial.c_str(), "ab");
  } else {
    file_ = std::fopen(partial.c_str(), "wb");
    // Written before the first block, because without the recorded size the partial file cannot be
    // resumed.
    if (file_ && !WriteText(PartialInfoPath(image), std::string(kPartialMagic) + "\nsectors " +
                                                        std::to_string(sectors) + "\n")) {
      *why = "cannot write " + PartialInfoPath(image);
      Close();
      return false;
    }
  }
  if (!file_) {
    *why = "cannot write " + partial + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

// Each block is flushed at once, so that after an interruption the file's size shows how many were
// read.
bool PartialImageWriter::Append(const std::uint8_t* block, std::string* why) {
  if (file_ && std::fwrite(block, 1, kCardBlockSize, file_) == kCardBlockSize &&
      std::fflush(file_) == 0)
    return true;
  *why = "cannot write " + PartialPath(image_) + ": " + std::strerror(errno);
  return false;
}

bool PartialImageWriter::Finish(std::string* why) {
  // The close is checked too, as it may be what reports a failed write, and the rename is done
  // only after it. file_ is nulled either way, so the destructor does not close it again.
  const bool closed = file_ && std::fclose(file_) == 0;
  file_ = nullptr;
  std::error_code ec;
  if (closed) fs::rename(PartialPath(image_), image_, ec);
  if (!closed || ec) {
    *why = "cannot write " + image_ + (ec ? ": " + ec.message() : "");
    return false;
  }
  // The image is in place by now, so a failure to remove the info file is ignored.
  fs::remove(PartialInfoPath(image_), ec);
  return true;
}

// Can be called again without effect, which lets the destructor follow Close, Finish or Discard.
void PartialImageWriter::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

void PartialImageWriter::Discard() {
  // Closed first, as some systems refuse to remove an open file.
  Close();
  std::error_code ec;
  fs::remove(PartialPath(image_), ec);
  fs::remove(PartialInfoPath(image_), ec);
}

// The value is stored in the restore file, so a change to this calculation makes existing records
// stop matching, and their restores begin at sector 0 again.
std::uint64_t ImageFingerprint(const std::vector<std::uint8_t>& image) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (std::uint8_t b : image) h = (h ^ b) * 1099511628211ull;
  return h ^ image.size();
}

int ConfirmedSectors(const std::string& image, const std::vector<std::uint8_t>& bytes) {
  auto text = ReadText(RestoreProgressPath(image), kRestoreMagic);
  std::string k1, k2;
  std::uint64_t print = 0;
  int sectors = 0;
  if (!text || !(*text >> k1 >> print >> k2 >> sectors) || k1 != "image" || k2 != "sectors" ||
      print != ImageFingerprint(bytes) || sectors < 0)
    return 0;
  // A count of 3 means that sectors 0 to 2 are confirmed, so it is also the index of the next one
  // to do. It is not held to the image's size here; Restore does that.
  return sectors;
}

bool WriteConfirmedSectors(const std::string& image, const std::vector<std::uint8_t>& bytes,
                           int sectors) {
  return WriteText(RestoreProgressPath(image), std::string(kRestoreMagic) + "\nimage " +
                                                   std::to_string(ImageFingerprint(bytes)) +
                                                   "\nsectors " + std::to_string(sectors) + "\n");
}

void RemoveRestoreProgress(const std::string& image) {
  std::error_code ec;
  fs::remove(RestoreProgressPath(image), ec);
}

}  // namespace qs
