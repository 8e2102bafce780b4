#pragma once
// The program editor's two pictures, drawn as 16-colour images: 'lfo', one 60 x 60
// frame per LFO wave code (8 frames), and 'vel', one frame per velocity curve code
// (13 frames). Frame i, at x = 60 i, shows code i.
#include "data/Bmp4.h"

namespace qs {

inline constexpr int kPictureFrame = 60;
inline constexpr int kLfoFrames = 8;
inline constexpr int kVelocityFrames = 13;

Bmp4 DrawLfoPicture();
Bmp4 DrawVelocityPicture();

}  // namespace qs
