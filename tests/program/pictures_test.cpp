// The program editor's pictures: compiled in, decoded, and refused when damaged.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <set>

#include "data/Bmp4.h"
#include "data/PictureArt.h"
#include "program/GetBitmap.h"

namespace {

// The constructor copies the bytes, so the result stays valid when v is a temporary, as in the
// encode call below.
QByteArray Bytes(const std::vector<std::uint8_t>& v) {
  return QByteArray(reinterpret_cast<const char*>(v.data()), qsizetype(v.size()));
}

TEST(Pictures, BothDecodeAtTheirSizeWithADifferentFrameForEachCode) {
  struct Case {
    const char* name;
    int frames;
  };
  for (const Case c : {Case{"lfo", 8}, Case{"vel", 13}}) {
    const QImage image = GetBitmap(c.name);
    ASSERT_FALSE(image.isNull()) << c.name;
    EXPECT_EQ(image.size(), QSize(60 * c.frames, 60)) << c.name;
    std::set<QByteArray> frames;
    for (int f = 0; f < c.frames; ++f) {
      // A copied frame starts at its own first pixel, and 4 bytes a pixel leave no row padding, so
      // a frame gives 60 * 60 * 4 = 14400 comparable bytes. Equal frames collapse in the set and
      // lower the count.
      const QImage frame = image.copy(60 * f, 0, 60, 60).convertToFormat(QImage::Format_RGB32);
      frames.insert(QByteArray(reinterpret_cast<const char*>(frame.constBits()), frame.sizeInBytes()));
    }
    EXPECT_EQ(int(frames.size()), c.frames) << c.name;
  }
  EXPECT_TRUE(GetBitmap("nope").isNull());
}

TEST(Pictures, DamagedOrForeignFilesAreRefused) {
  const QByteArray good = Bytes(qs::EncodeBmp4(qs::DrawLfoPicture()));
  // The undamaged file has to decode first, or the refusals below would prove nothing.
  ASSERT_FALSE(DecodePicture(good, QSize(480, 60)).isNull());
  QByteArray png;
  {
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage(480, 60, QImage::Format_RGB32).save(&buffer, "BMP");  // a 24-bit BMP
  }
  QByteArray eightBit = good;
  // Byte 28 of a BMP is the low byte of its bits per pixel.
  eightBit[28] = 8;
  QByteArray hugeWidth = good;
  // Byte 21 is the top byte of the little-endian width, so 480 becomes 0x7f0001e0, over two
  // thousand million pixels.
  hugeWidth[21] = 0x7f;
  struct Case {
    const char* what;
    QByteArray data;
    QSize size;
  };
  const Case cases[] = {
      {"empty", {}, {480, 60}},
      {"cut in the pixels", good.left(good.size() - 100), {480, 60}},
      {"cut in the header", good.left(30), {480, 60}},
      {"other size", good, {780, 60}},
      {"24-bit", png, {480, 60}},
      {"8-bit header", eightBit, {480, 60}},
      {"huge width", hugeWidth, {480, 60}},
  };
  for (const Case& c : cases) EXPECT_TRUE(DecodePicture(c.data, c.size).isNull()) << c.what;
}

}  // namespace
