#pragma once
// The range text of the getting window ("0-127", "1-45;48-", ...) read into one flag
// per user slot. Standard library only: the alert for a bad character goes through
// the callback that the caller passes.
#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace qs {

inline constexpr int kBankSlots = 128;
using SlotSelection = std::array<bool, kBankSlots>;

inline constexpr const char* kRangeSyntaxText =
    "Try this 1-45;48-.\nTo download bank 1 through 45 and bank 48 to the last bank";

using AlertCallback = std::function<void(const std::string&)>;

// Clears the flags, marks the slots that the text names and returns how many marks
// it made (a slot named twice counts twice), or -1 after an invalid character, once
// alert has been called with kRangeSyntaxText; the flags marked before it stay set.
// Numbers above 127 are held at 127. A reversed range ("45-1") marks nothing.
int GetBank(SlotSelection& selection, std::string_view text, const AlertCallback& alert);

// The strict reading for a range typed on a command line: elements separated by ";",
// each a slot "N", a range "N-M" with N <= M, or "N-" (N to last); blanks are
// ignored and empty elements allowed, but every number lies in 0..last and at least
// one slot is named. Sets *selection and returns true; false (selection untouched,
// *why saying what is wrong) for anything else.
bool ParseSlotRange(std::string_view text, int last, SlotSelection* selection, std::string* why);

// Why a range typed for a get ("program", "5-2") is refused by the strict reading, with
// the valid form; empty when it is good.
std::string RangeRefusal(const char* what, std::string_view range, int last);

// Number of flags set among the first `limit` slots.
int CountSelected(const SlotSelection& selection, int limit = kBankSlots);

}  // namespace qs
