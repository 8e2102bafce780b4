// Writes the program editor's pictures as 4-bit BMP files, compiled into the program
// as resources.
//   tonaric-pictures OUTDIR   writes OUTDIR/lfo.bmp and OUTDIR/vel.bmp
#include <cstdio>
#include <fstream>
#include <string>

#include "data/Bmp4.h"
#include "data/PictureArt.h"

namespace {
bool Save(const std::string& path, const qs::Bmp4& image) {
  const auto bytes = qs::EncodeBmp4(image);
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  f.close();
  if (f) return true;
  std::fprintf(stderr, "tonaric-pictures: cannot write %s\n", path.c_str());
  return false;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tonaric-pictures OUTDIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  const bool ok = Save(dir + "/lfo.bmp", qs::DrawLfoPicture()) && Save(dir + "/vel.bmp", qs::DrawVelocityPicture());
  return ok ? 0 : 1;
}
