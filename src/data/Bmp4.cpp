/*
 * Writes a 4-bit BMP into memory and checks the headers of one without decoding its pixels. Both
 * directions share the row-size rule and little-endian fields at fixed offsets: 14 bytes of file
 * header, 40 of information header, then the palette and the rows.
 */
#include "data/Bmp4.h"

#include <cstdlib>

namespace qs {

namespace {

constexpr std::size_t kFileHeader = 14;
constexpr std::size_t kInfoHeader = 40;

// Rounds the row's bits up to whole 32-bit words: 9 pixels are 36 bits, (36 + 31) / 32 is 2 words,
// so 8 bytes.
std::size_t RowBytes(int width) { return (std::size_t(width) * 4 + 31) / 32 * 4; }

void Put16(std::vector<std::uint8_t>& out, std::size_t at, unsigned v) {
  out[at] = std::uint8_t(v);
  out[at + 1] = std::uint8_t(v >> 8);
}
void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}
std::uint32_t Get16(std::span<const std::uint8_t> in, std::size_t at) {
  return std::uint32_t(in[at]) | std::uint32_t(in[at + 1]) << 8;
}
std::uint32_t Get32(std::span<const std::uint8_t> in, std::size_t at) {
  return Get16(in, at) | Get16(in, at + 2) << 16;
}

}  // namespace

// The image must hold width times height pixels, as its sizing constructor makes them; the loops
// index by those sizes unchecked.
std::vector<std::uint8_t> EncodeBmp4(const Bmp4& image) {
  const std::size_t row = RowBytes(image.width);
  const std::size_t offset = kFileHeader + kInfoHeader + 16 * 4;
  const std::size_t size = offset + row * std::size_t(image.height);
  // Zero filling matters: row padding, reserved fields and each palette entry's fourth byte are
  // not written later, and the pixel loop ORs into these bytes.
  std::vector<std::uint8_t> out(size, 0);
  out[0] = 'B';
  out[1] = 'M';
  Put32(out, 2, std::uint32_t(size));
  Put32(out, 10, std::uint32_t(offset));
  Put32(out, 14, kInfoHeader);
  Put32(out, 18, std::uint32_t(image.width));
  Put32(out, 22, std::uint32_t(image.height));  // positive: bottom-up rows
  Put16(out, 26, 1);                            // planes
  Put16(out, 28, 4);                            // bits per pixel
  Put32(out, 30, 0);                            // no compression
  Put32(out, 34, std::uint32_t(row * std::size_t(image.height)));
  Put32(out, 38, 2835);  // 72 dpi
  Put32(out, 42, 2835);
  Put32(out, 46, 16);  // colours used
  for (std::size_t i = 0; i < 16; ++i) {
    const std::uint32_t c = image.palette[i];
    const std::size_t at = kFileHeader + kInfoHeader + 4 * i;
    out[at] = std::uint8_t(c);            // blue
    out[at + 1] = std::uint8_t(c >> 8);   // green
    out[at + 2] = std::uint8_t(c >> 16);  // red
  }
  for (int y = 0; y < image.height; ++y) {
    // The top row goes last: with height 3, y 0 lands in stored row 2.
    std::uint8_t* dst = out.data() + offset + row * std::size_t(image.height - 1 - y);
    for (int x = 0; x < image.width; ++x) {
      const std::uint8_t p = image.pixels[std::size_t(y) * std::size_t(image.width) + std::size_t(x)] & 0x0F;
      // An even x fills the high half of the byte, an odd x the low half: indices 3 and 10 give
      // 0x3A.
      dst[x / 2] = std::uint8_t(dst[x / 2] | (x % 2 ? p : p << 4));
    }
  }
  return out;
}

std::optional<BmpHeader> ReadBmp4Header(std::span<const std::uint8_t> file) {
  // The length test comes first, so every header field read below lies within the data.
  if (file.size() < kFileHeader + kInfoHeader || file[0] != 'B' || file[1] != 'M') return std::nullopt;
  const std::uint32_t offset = Get32(file, 10);
  const std::uint32_t info = Get32(file, 14);
  if (info != kInfoHeader) return std::nullopt;
  const auto width = std::int32_t(Get32(file, 18));
  const auto height = std::int32_t(Get32(file, 22));
  // A negative height means top-down rows. These bounds also keep std::abs defined and the later
  // row product small.
  if (width < 1 || width > kBmpMaxSide || height == 0 || height < -kBmpMaxSide || height > kBmpMaxSide)
    return std::nullopt;
  if (Get16(file, 26) != 1 || Get16(file, 28) != 4 || Get32(file, 30) != 0) return std::nullopt;
  const std::uint32_t colours = Get32(file, 46);
  if (colours > 16) return std::nullopt;
  // A count of 0 means the full 16 entries, so the pixels start at byte 118 or later; with 2
  // colours, at 62 or later.
  const std::size_t palette = kFileHeader + kInfoHeader + 4 * std::size_t(colours == 0 ? 16 : colours);
  const int rows = std::abs(height);
  // Must precede the subtraction below, which is unsigned and would wrap for an offset beyond the
  // end.
  if (offset < palette || offset > file.size()) return std::nullopt;
  if (file.size() - offset < RowBytes(width) * std::size_t(rows)) return std::nullopt;
  return BmpHeader{width, rows};
}

}  // namespace qs
