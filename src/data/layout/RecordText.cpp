/*
 * Turns a record's bytes into lines of text. RecordText chooses the layouts and block addresses
 * for the kind, and AppendBlockText walks each layout's fields in their order. Both append to one
 * vector, so the order of the calls is the order of the output.
 */
#include "data/layout/RecordText.h"

#include "data/layout/EffectLayout.h"
#include "data/layout/FieldAccess.h"
#include "data/layout/GlobalLayout.h"
#include "data/layout/MixLayout.h"
#include "data/layout/ProgramLayout.h"

namespace qs {

void AppendBlockText(std::vector<std::string>& out, const std::string& prefix,
                     const Layout& layout, const std::uint8_t* block,
                     const std::string& section) {
  for (const Field& f : layout.fields) {
    // The block's own bytes decide which fields are in use, so records of different types can give
    // different numbers of lines.
    if (!InUse(block, layout, f)) continue;
    std::string line = prefix + (section.empty() ? f.section : section) + " / " + f.name + " = " + StoredText(block, f);
    if (f.encoding != Encoding::Name && f.encoding != Encoding::Untouched)
      line += " \"" + DisplayText(block, f) + "\"";
    out.push_back(std::move(line));
  }
}

std::vector<std::string> RecordText(RecordKind kind, const std::uint8_t* record) {
  std::vector<std::string> out;
  switch (kind) {
    case RecordKind::Program:
      AppendBlockText(out, "", kProgramHeader, record);
      for (int n = 0; n < kProgramSounds; ++n) {
        // For n = 1 the block starts at 10 + 85 = 95 and its lines begin with "Sound 2 / ".
        const std::uint8_t* sound = record + ProgramSoundOffset(n);
        const std::string prefix = "Sound " + std::to_string(n + 1) + " / ";
        AppendBlockText(out, prefix, SoundLayout(sound), sound);
        if (IsDrumSound(sound))
          for (int d = 0; d < kDrums; ++d)
            AppendBlockText(out, prefix, kDrum, sound + DrumOffset(d),
                            "Drum " + std::to_string(d + 1));
      }
      break;
    case RecordKind::Effect:
      AppendBlockText(out, "", EffectLayout(record), record);
      break;
    case RecordKind::Mix:
      AppendBlockText(out, "", kMixHeader, record);
      // Mix channels are numbered from 1 for the offset as well as for the text, unlike the sounds
      // and drums.
      for (int n = 1; n <= kMixChannels; ++n)
        AppendBlockText(out, "", kMixChannel, record + MixChannelOffset(n),
                        "Channel " + std::to_string(n));
      break;
    case RecordKind::Global:
      AppendBlockText(out, "", kGlobal, record);
      break;
  }
  return out;
}

}  // namespace qs
