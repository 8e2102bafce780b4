#pragma once
// Reading and writing whole files by path, for bank files, name lists and received
// banks. Paths are the bytes the system gave (the command line, the file panel's
// encoding): a name that is not valid UTF-8 reaches open() unchanged. Standard
// library and POSIX only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qs {

// Far more than any library (a standard bank file is under 70 KB); what is larger is
// not read into memory.
inline constexpr std::size_t kMaxBankFileBytes = std::size_t(64) << 20;

enum class ReadResult { kOk, kCannotRead, kFolder, kTooLarge };

// Reads the whole of path into *bytes, whatever kind of file it is (a FIFO, a device),
// but never more than limit bytes: an endless or larger input gives kTooLarge after
// limit + 1 bytes. *reason (when given) says what failed for kCannotRead.
ReadResult ReadWholeFile(const std::string& path, std::size_t limit,
                         std::vector<std::uint8_t>* bytes, std::string* reason = nullptr);

// Writes size bytes to path so that a failed write leaves what was there as it was:
// a new file beside the target, renamed onto it once every byte is on disk. A
// symbolic link is followed (the link stays, its target is replaced); an existing
// file keeps its permissions and, where allowed, its owner; a target that exists and
// is no regular file (a FIFO, /dev/stdout, a device) is written in place. False, with
// *reason, when the bytes could not all be written.
bool WriteFileReplacing(const std::string& path, const void* data, std::size_t size,
                        std::string* reason = nullptr);

// Writes the bytes to a new file in folder named prefix + six random characters +
// suffix, kept afterwards; its path in *made. False when it cannot be made or
// written (and nothing is left behind).
bool WriteNewFile(const std::string& folder, const std::string& prefix,
                  const std::string& suffix, const void* data, std::size_t size,
                  std::string* made, std::string* reason = nullptr);

// The temporary file that a write has open at this moment, or an empty string: a
// signal handler may read it and unlink it (the buffer stays valid).
const char* PendingTemporaryFile();

}  // namespace qs
