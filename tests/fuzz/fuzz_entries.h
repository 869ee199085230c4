// What the fuzz targets do with one input, shared by the libFuzzer programs
// and the suite's replay of a small corpus. Each aborts on a broken promise,
// so the fuzzer reports it as a crash.
#ifndef VORLAN_TESTS_FUZZ_FUZZ_ENTRIES_H_
#define VORLAN_TESTS_FUZZ_FUZZ_ENTRIES_H_

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/exif_orientation.h"
#include "save/pdf_encryption.h"
#include "save/stream_compressor.h"

namespace vorlan::fuzz {

inline void Require(bool condition) {
  if (!condition) std::abort();
}

inline bool EndsWith(const std::vector<uint8_t>& bytes, std::string_view tail) {
  return bytes.size() >= tail.size() &&
         std::string_view(reinterpret_cast<const char*>(bytes.data()) + bytes.size() - tail.size(),
                          tail.size()) == tail;
}

// The rewriter on arbitrary bytes: a true result is a smaller, complete
// file that the rewriter itself reads again; false leaves nothing behind.
inline int CompressStreamsOne(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<uint8_t> output;
  uint64_t saved = 0;
  const int level = size > 0 ? data[size / 2] % 10 : 6;
  if (save::CompressPdfStreams(input, level, output, &saved)) {
    Require(output.size() < size && saved == size - output.size());
    Require(std::string_view(reinterpret_cast<const char*>(output.data()), 5) == "%PDF-");
    Require(EndsWith(output, "%%EOF\n"));
    // Its own output is of the shape it accepts (a second pass may find
    // nothing more to gain, which is a refusal, not a failure).
    std::vector<uint8_t> again;
    save::CompressPdfStreams(
        std::string_view(reinterpret_cast<const char*>(output.data()), output.size()), level,
        again);
  } else {
    Require(output.empty());
  }
  return 0;
}

// The encryption writer on arbitrary bytes, with passwords taken from the
// input: it always writes a file with a table and a trailer.
inline int ApplyEncryptionOne(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string user(input.substr(0, std::min<size_t>(size, 3)));
  const std::string owner(input.substr(std::min<size_t>(size, 3), 40));
  std::vector<uint8_t> output;
  save::ApplyPdfEncryption(input, user.c_str(), size % 2 ? owner.c_str() : nullptr, output);
  Require(EndsWith(output, "%%EOF\n"));
  return 0;
}

// The EXIF orientation reader on arbitrary bytes, also behind a JPEG start
// of image: always a value from 1 to 8 (reads past the input are the
// sanitizer's to catch).
inline int ExifOrientationOne(const uint8_t* data, size_t size) {
  const int direct = imaging::ReadExifOrientation(data, size);
  Require(direct >= 1 && direct <= 8);
  std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE1};
  jpeg.insert(jpeg.end(), data, data + size);
  const int framed = imaging::ReadExifOrientation(jpeg.data(), jpeg.size());
  Require(framed >= 1 && framed <= 8);
  return 0;
}

}  // namespace vorlan::fuzz

#endif  // VORLAN_TESTS_FUZZ_FUZZ_ENTRIES_H_
