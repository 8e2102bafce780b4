// The baseline of tonaric-cli list and resave: the least a program can do with a bank
// file. It reads the file whole and frames its messages (each F0 up to the first
// status byte after it), printing how many there are; with --copy OUT it then writes
// the bytes to OUT as a careful save does (a new file, synced, renamed onto OUT).
// Standard library and POSIX only.
//   bench_bare_reader FILE
//   bench_bare_reader --copy FILE OUT
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  const bool copy = argc == 4 && std::strcmp(argv[1], "--copy") == 0;
  if (argc != 2 && !copy) return 2;
  const char* path = argv[copy ? 2 : 1];
  const int fd = open(path, O_RDONLY);
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) return 1;
  std::vector<unsigned char> bytes(std::size_t(st.st_size));
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
    if (n <= 0) return 1;
    got += std::size_t(n);
  }
  close(fd);
  std::size_t messages = 0;
  for (std::size_t i = 0; i < bytes.size();) {
    if (bytes[i] != 0xF0) {
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    while (end < bytes.size() && bytes[end] < 0x80) ++end;
    if (end < bytes.size() && bytes[end] == 0xF7) ++messages;
    i = end + (end < bytes.size() && bytes[end] == 0xF7 ? 1 : 0);
  }
  std::printf("%zu messages\n", messages);
  if (!copy) return 0;
  const std::string tmp = std::string(argv[3]) + ".bare";
  const int out = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0) return 1;
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = write(out, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return 1;
    done += std::size_t(n);
  }
  if (fsync(out) != 0 || close(out) != 0 || rename(tmp.c_str(), argv[3]) != 0) return 1;
  return 0;
}
