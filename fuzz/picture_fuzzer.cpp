// The program editor's pictures are decoded from BMP data: the header check, then
// Qt's decoder. Whatever the bytes, a picture comes back at the size asked for or not
// at all, and every frame of it can be read as the views draw it.
#include <QByteArray>
#include <QImage>
#include <span>

#include "FuzzSupport.h"
#include "data/Bmp4.h"
#include "program/GetBitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto bytes = fuzz::Input(data, size).Rest();
  if (const auto header = qs::ReadBmp4Header(bytes)) {
    FUZZ_CHECK(header->width >= 1 && header->width <= qs::kBmpMaxSide);
    FUZZ_CHECK(header->height >= 1 && header->height <= qs::kBmpMaxSide);
  }
  const QByteArray file(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
  for (const QSize expected : {QSize(480, 60), QSize(780, 60)}) {
    const QImage image = DecodePicture(file, expected);
    if (image.isNull()) continue;
    FUZZ_CHECK(image.size() == expected);
    for (int x = 0; x < expected.width(); x += 60) {
      const QImage frame = image.copy(x, 0, 60, 60);
      FUZZ_CHECK(frame.size() == QSize(60, 60));
      FUZZ_CHECK(qAlpha(frame.pixel(59, 59)) >= 0);
    }
  }
  return 0;
}
