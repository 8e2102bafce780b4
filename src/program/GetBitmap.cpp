/*
 * Finds a picture by name in a fixed table, reads its bytes from the resources or the override
 * folder, and decodes them only if the header shows the size that the table's frame count implies.
 * Unknown names, unreadable files and failed decoding all end in a null image.
 */
#include "program/GetBitmap.h"

#include <QFile>
#include <cstring>
#include <span>

#include "data/Bmp4.h"
#include "data/PictureArt.h"

namespace {

QString& Folder() {
  static QString folder;
  return folder;
}

struct Picture {
  const char* name;
  int frames;
};
constexpr Picture kPictures[] = {{"lfo", qs::kLfoFrames}, {"vel", qs::kVelocityFrames}};

}  // namespace

void SetPictureFolder(const QString& folder) { Folder() = folder; }

QImage DecodePicture(const QByteArray& data, QSize expected) {
  // Checking the header first rejects a wrong size before any pixels are decoded; the decoded
  // image's size is then compared again.
  const auto header = qs::ReadBmp4Header(
      std::span(reinterpret_cast<const std::uint8_t*>(data.constData()), std::size_t(data.size())));
  if (!header || header->width != expected.width() || header->height != expected.height()) return {};
  QImage image = QImage::fromData(data, "BMP");
  if (image.isNull() || image.size() != expected) return {};
  return image;
}

QImage GetBitmap(const char* name) {
  for (const Picture& p : kPictures) {
    if (std::strcmp(p.name, name) != 0) continue;
    const QString file = QString("%1.bmp").arg(name);
    QFile f(Folder().isEmpty() ? ":/pictures/" + file : Folder() + "/" + file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return DecodePicture(f.readAll(), QSize(qs::kPictureFrame * p.frames, qs::kPictureFrame));
  }
  return {};
}
