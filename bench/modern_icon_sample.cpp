// Writes the benchmarks' typical modern icon to a file, for readers that are
// not ours to open in the same run (bench/open_vs_pillow.sh).
#include <cstdio>
#include <fstream>

#include "modern_icon.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT.ico\n", argv[0]);
    return 2;
  }
  const std::vector<std::uint8_t> bytes = quillet::bench::modernIconFile();
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return out.good() ? 0 : 1;
}
