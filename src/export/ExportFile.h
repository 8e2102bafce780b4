#pragma once
// Writing an export: never over an existing file unless the user said so (the
// window asks, tonaric-cli takes --force), and always whole, as the bank files are
// saved: the bytes go to a new file that is renamed onto the target once written.
// Standard library and POSIX only.
#include <cstddef>
#include <string>

namespace qs {

enum class ExportWrite { kWritten, kExists, kFailed };

// True when something (a file, a link, a folder) is already at path.
bool ExportTargetExists(const std::string& path);

// kExists (nothing written) when replace is false and path exists; kFailed with
// *why when the bytes could not all be written (what was there stays as it was).
ExportWrite WriteExport(const std::string& path, const void* data, std::size_t size,
                        bool replace, std::string* why);

}  // namespace qs
