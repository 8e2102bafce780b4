#pragma once
// A bank file as the library would hold it, without unpacking its records: where each
// record's packed bytes lie in the file, in the items, mixes and global sets that
// loading it makes. What tonaric-cli lists and writes again, in the time and memory
// the file itself takes. Standard library only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "library/core/BankFile.h"
#include "library/core/FileAccess.h"

namespace qs {

class BankFileView {
 public:
  // The file's bytes stay the caller's and must outlive the view.
  BankFileView(const std::uint8_t* data, std::size_t size);

  const BankSkips& Skipped() const { return skipped_; }
  int Records() const { return int(payloads_.size()); }
  int OldMixes() const { return oldMixes_; }
  const BankShape& Shape() const { return shape_; }

  // The texts the library's lists show: "PE Piano" (marks, then the name of the
  // program, or of the effect of an effect-only item), a mix's name, "Global N".
  std::string ProgramText(std::size_t item) const;
  std::string MixText(std::size_t mix) const;
  static std::string GlobalText(std::size_t global);

  // Hands the planned dumps to sink as Library::SaveAll would write them: the same
  // bytes, from the packed records as they are (their unused last bits cleared).
  bool Write(const std::vector<PlannedDump>& plan, const ByteSink& sink) const;

 private:
  const std::uint8_t* Payload(std::ptrdiff_t message) const { return payloads_[std::size_t(message)]; }

  std::vector<const std::uint8_t*> payloads_;  // of each record dump, in file order
  BankOrder order_;
  BankShape shape_;
  BankSkips skipped_;
  int oldMixes_ = 0;
  std::deque<std::array<std::uint8_t, 158>> converted_;  // old mixes, packed anew
};

}  // namespace qs
