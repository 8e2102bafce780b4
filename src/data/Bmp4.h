#pragma once
// Uncompressed 16-colour (4 bits per pixel) Windows BMP files: the format of the
// program editor's pictures. The writer serves the picture generator; the header
// check is what a picture must pass before it is decoded.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace qs {

struct Bmp4 {
  int width = 0;
  int height = 0;
  std::array<std::uint32_t, 16> palette{};  // 0xRRGGBB
  std::vector<std::uint8_t> pixels;         // one palette index (0..15) a pixel, top row first

  Bmp4() = default;
  Bmp4(int w, int h) : width(w), height(h), pixels(std::size_t(w) * std::size_t(h), 0) {}
  std::uint8_t& at(int x, int y) { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// The whole file: file header, 40-byte information header, 16 palette entries and the
// rows bottom-up, each padded to four bytes.
std::vector<std::uint8_t> EncodeBmp4(const Bmp4& image);

struct BmpHeader {
  int width;
  int height;  // rows; the file may store them top-down
};
// The file's size, when it is a 4-bit uncompressed BMP whose header, palette and
// pixel rows all lie inside the data and whose size is at most kBmpMaxSide a side.
inline constexpr int kBmpMaxSide = 4096;
std::optional<BmpHeader> ReadBmp4Header(std::span<const std::uint8_t> file);

}  // namespace qs
