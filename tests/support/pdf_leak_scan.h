// Reads the bytes of a PDF file as someone looking for removed content
// would, without trusting its structure: every stream found anywhere in
// the bytes (referenced or not, old revisions and object streams included)
// is inflated, again and again for streams inside streams; every literal
// and hex string is decoded (escapes, UTF-16 with a byte order mark), the
// strings of each stream and of the file are also read joined (a word split
// across a TJ array or several show operators), and every string is also
// read through every ToUnicode CMap of the file, with one- and two-byte
// codes. A word is found when it occurs in any of these readings, ignoring
// case and everything but letters and digits.
#ifndef VORLAN_TESTS_SUPPORT_PDF_LEAK_SCAN_H_
#define VORLAN_TESTS_SUPPORT_PDF_LEAK_SCAN_H_

#include <cstddef>
#include <string>
#include <vector>

namespace vorlan::testing {

class PdfLeakScan {
 public:
  explicit PdfLeakScan(const std::string& pdf);

  // Whether `word` occurs in any reading of the file.
  bool Finds(const std::string& word) const;
  // The words of `words` that occur somewhere.
  std::vector<std::string> Found(const std::vector<std::string>& words) const;

  // How many streams were inflated (nested ones included).
  size_t InflatedStreams() const { return inflated_; }

 private:
  void AddLayer(const std::string& bytes, int depth);
  void AddText(const std::string& text);

  std::vector<std::string> layers_;    // the file and every inflated stream
  std::vector<std::string> readings_;  // normalised texts
  size_t inflated_ = 0;
};

}  // namespace vorlan::testing

#endif  // VORLAN_TESTS_SUPPORT_PDF_LEAK_SCAN_H_
