#pragma once
// Reading and writing whole files by path, for bank files, name lists and received
// banks. Paths are the bytes the system gave (the command line, the file panel's
// encoding): a name that is not valid UTF-8 reaches open() unchanged. Standard
// library and POSIX only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qs {

// The largest bank file read into memory: 512 MiB (some 7,000 banks), or less where
// the machine has less than four times that. A collector's concatenation of 1,000
// banks is 76 MB.
std::size_t MaxBankFileBytes();
inline const std::size_t kMaxBankFileBytes = MaxBankFileBytes();

enum class ReadResult { kOk, kCannotRead, kFolder, kTooLarge };

// Reads the whole of path into *bytes, whatever kind of file it is (a FIFO, a device),
// but never more than limit bytes: an endless or larger input gives kTooLarge after
// limit + 1 bytes. *reason (when given) says what failed for kCannotRead.
ReadResult ReadWholeFile(const std::string& path, std::size_t limit,
                         std::vector<std::uint8_t>* bytes, std::string* reason = nullptr);

// What a writer hands its bytes to, in order; false once a write failed.
using ByteSink = std::function<bool(const void* data, std::size_t size)>;
// Produces a file's bytes into the sink; false when the sink refused some.
using ByteSource = std::function<bool(const ByteSink& sink)>;

struct WriteOptions {
  // A target without write permission is replaced all the same (the user was asked).
  bool replaceReadOnly = false;
};

// Writes to path so that a failed write leaves what was there as it was: a new file
// beside the target, renamed onto it once every byte is on disk, made with the
// target's mode, owner and group. A symbolic link is followed (the link stays, its
// target is replaced). Written in place instead: a target that is no regular file (a
// FIFO, a device), one of this process's open descriptors (/dev/stdout, /dev/fd/N:
// through the descriptor, appending when it was opened to append), a file with other
// hard links (so that every name sees the new bytes), a file in a folder that cannot
// be written, and a file whose group a new file cannot take; a failed write in place
// puts the old bytes back. A target without write permission is refused (*reason is
// kReadOnlyReason) unless options say otherwise. SIGINT, SIGTERM and SIGHUP wait
// while a temporary file exists. False, with *reason, when the bytes could not all be
// written.
bool WriteFileReplacing(const std::string& path, const ByteSource& source,
                        std::string* reason = nullptr, WriteOptions options = {});
bool WriteFileReplacing(const std::string& path, const void* data, std::size_t size,
                        std::string* reason = nullptr, WriteOptions options = {});

inline constexpr const char* kReadOnlyReason = "the file is read-only";

// Whether path is an existing file that may not be written: no write permission for
// anyone, or none for this process.
bool IsReadOnlyFile(const std::string& path);

// path with added after its name, added shortened to what the folder's name limit
// leaves (at least its first two characters); empty when not even those fit.
std::string SiblingPath(const std::string& path, const std::string& added);

// Writes the bytes to a new file in folder named prefix + six random characters +
// suffix (or, when that is longer than the folder allows, "tonaric-" + six characters
// + suffix), kept afterwards; its path in *made. False when it cannot be made or
// written (and nothing is left behind).
bool WriteNewFile(const std::string& folder, const std::string& prefix,
                  const std::string& suffix, const void* data, std::size_t size,
                  std::string* made, std::string* reason = nullptr);

// The temporary file that a write has open at this moment, or an empty string: a
// signal handler may read it and unlink it (the buffer stays valid). Its name is
// known before the file is made.
const char* PendingTemporaryFile();

}  // namespace qs
