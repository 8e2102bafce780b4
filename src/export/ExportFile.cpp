/*
 * Answers whether a path is already taken and writes an export there, turning a refusal into
 * kExists.
 */
#include "export/ExportFile.h"

#include <sys/stat.h>

#include "library/core/FileAccess.h"

namespace qs {

bool ExportTargetExists(const std::string& path) {
  struct stat st;
  // lstat does not follow links, so even a dangling link counts as taken.
  return lstat(path.c_str(), &st) == 0;
}

ExportWrite WriteExport(const std::string& path, const void* data, std::size_t size,
                        bool replace, std::string* why) {
  if (!replace && ExportTargetExists(path)) {
    *why = path + " exists";
    return ExportWrite::kExists;
  }
  return WriteFileReplacing(path, data, size, why) ? ExportWrite::kWritten : ExportWrite::kFailed;
}

}  // namespace qs
