// Whole-document conversion to DOCX through ConvertPdfToDocx, on generated
// documents: 100 pages of running text in one column; 20 pages that each hold
// a ruled table and an RGB picture among some text; and one-page documents
// whose pictures would cost by their placement if they were rendered at it:
// a 64 x 64 picture drawn 16000 or 100000 pt large, and a 256 x 256 picture
// drawn 100 times at 1990 pt, each draw at another offset (targets for
// these: under a second and under 200 MiB each); and a page of 200 text
// runs each about 10^6 pt wide, set with heavy horizontal scaling (target:
// under a second and under 100 MB); and a book of 1370 pages of text with a
// table and a picture on every tenth page (target: under 100 MB of peak
// growth, flat in the page count), and a real 1370-page file joined from
// installed manuals (same target; skipped when they are absent). Reports pages converted per
// second, the peak resident memory a conversion adds, per page of the
// document, and the media parts of the package.
//
// The documents are written once per process into a directory under /tmp
// (named with the pid) and loaded once; each iteration converts the loaded
// document into a .docx file in the same directory. The memory figure comes
// from one more conversion before the timed ones.
#include <benchmark/benchmark.h>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "support/pdf_builder.h"
#include "support/zip_reader.h"
#include "vorlan.h"

namespace {

using vorlan::testing::PdfBuilder;
using vorlan::testing::PdfPageBuilder;
using vorlan::testing::ReadZip;

constexpr int kTextPages = 100;
constexpr int kTablePages = 20;
// A book-length document; the target for it: under 100 MB of peak growth.
constexpr int kLongPages = 1370;
constexpr double kLongPeakTargetMB = 100;

// Deterministic filler words, so every run converts the same documents.
class Words {
 public:
  std::string Next() {
    static const char* const kWords[] = {
        "the",      "engine",  "reads",   "each",     "page",       "of",        "a",
        "document", "and",     "gathers", "its",      "text",       "into",      "lines",
        "which",    "form",    "columns", "with",     "paragraphs", "between",   "larger",
        "gaps",     "while",   "tables",  "pictures", "keep",       "their",     "place",
        "in",       "reading", "order",   "so",       "that",       "converted", "output",
        "follows",  "source",  "closely", "without",  "losing",     "structure", "or",
        "meaning",  "when",    "opened",  "later",    "by",         "editors",   "ordinary",
        "measure",  "width",   "height",  "margin",   "baseline",   "spacing",   "words"};
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return kWords[(state_ >> 33) % std::size(kWords)];
  }
  // Words up to about `chars` characters.
  std::string Line(size_t chars) {
    std::string line = Next();
    line[0] = static_cast<char>(line[0] - 'a' + 'A');
    while (line.size() < chars) line += " " + Next();
    return line;
  }

 private:
  uint64_t state_ = 0x9E3779B97F4A7C15ULL;
};

// Body text from the top margin down: `lines` lines at 14 pt pitch, in
// paragraphs of `perParagraph` lines with an extra gap between them; the last
// line of a paragraph is shorter. Returns the baseline below the last line.
double BodyText(PdfPageBuilder& page, Words& words, double top, int lines, int perParagraph,
                const std::string& font) {
  double y = top;
  for (int i = 0; i < lines; ++i) {
    const bool last = (i + 1) % perParagraph == 0 || i + 1 == lines;
    page.Text(72, y, 11, words.Line(last ? 40 : 82), font);
    y -= 14;
    if (last) y -= 10;
  }
  return y;
}

// Page `p` of running text: a heading and five paragraphs.
void AddTextPage(PdfBuilder& b, Words& words, int p) {
  PdfPageBuilder& page = b.AddPage(612, 792);
  page.Text(72, 740, 18, "Section " + std::to_string(p + 1) + " " + words.Line(20),
            "Helvetica-Bold");
  // 45 lines in paragraphs of 9: five paragraphs down to about y = 60.
  BodyText(page, words, 712, 45, 9, p % 2 == 0 ? "Times-Roman" : "Helvetica");
}

std::string TextDocument(const std::filesystem::path& path) {
  PdfBuilder b;
  Words words;
  for (int p = 0; p < kTextPages; ++p) AddTextPage(b, words, p);
  return b.WriteTo(path.string()) ? path.string() : std::string();
}

std::vector<uint8_t> Picture(int size) {
  std::vector<uint8_t> rgb;
  rgb.reserve(static_cast<size_t>(size) * size * 3);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      rgb.push_back(static_cast<uint8_t>(x * 255 / (size - 1)));
      rgb.push_back(static_cast<uint8_t>(y * 255 / (size - 1)));
      rgb.push_back(static_cast<uint8_t>(((x / 8 + y / 8) % 2) * 200));
    }
  }
  return rgb;
}

// Page `p` with a ruled table and `picture` (64 x 64) among some text.
void AddTablePage(PdfBuilder& b, Words& words, int p, const std::vector<uint8_t>& picture) {
  constexpr int kColumns = 4, kRows = 6;
  constexpr double kLeft = 72, kCellW = 117, kCellH = 20;
  PdfPageBuilder& page = b.AddPage(612, 792);
  page.Text(72, 740, 16, "Report " + std::to_string(p + 1) + " " + words.Line(16),
            "Helvetica-Bold");
  double y = BodyText(page, words, 712, 10, 5, "Times-Roman");

  // The table: a shaded header row, one stroked line per rule (the frame
  // included: a frame stroked as one rectangle is a single box-shaped path,
  // which the table finder does not take as four rules) and one text per
  // cell.
  const double tableTop = y - 6, tableH = kRows * kCellH, tableW = kColumns * kCellW;
  page.Rect(kLeft, tableTop - kCellH, tableW, kCellH, true, {0.85, 0.85, 0.85});
  for (int r = 0; r <= kRows; ++r) {
    page.Line(kLeft, tableTop - r * kCellH, kLeft + tableW, tableTop - r * kCellH, 0.75);
  }
  for (int c = 0; c <= kColumns; ++c) {
    page.Line(kLeft + c * kCellW, tableTop, kLeft + c * kCellW, tableTop - tableH, 0.75);
  }
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      const std::string cell = r == 0 ? "Column " + std::to_string(c + 1)
                                      : words.Next() + " " + std::to_string(r * 10 + c);
      page.Text(kLeft + c * kCellW + 5, tableTop - r * kCellH - 14, 10, cell,
                r == 0 ? "Helvetica-Bold" : "Helvetica");
    }
  }

  // The picture below the table, then a few more lines.
  const double pictureTop = tableTop - tableH - 20;
  page.Image(64, 64, picture, kLeft, pictureTop - 150, 200, 150);
  BodyText(page, words, pictureTop - 150 - 24, 6, 3, "Times-Roman");
}

std::string TableDocument(const std::filesystem::path& path) {
  PdfBuilder b;
  Words words;
  const std::vector<uint8_t> picture = Picture(64);
  for (int p = 0; p < kTablePages; ++p) AddTablePage(b, words, p, picture);
  return b.WriteTo(path.string()) ? path.string() : std::string();
}

// A long document: kLongPages pages of running text, every tenth of them a
// page with a table and a picture of its own (the pictures differ, so each
// one is a media part).
std::string LongDocument(const std::filesystem::path& path) {
  PdfBuilder b;
  Words words;
  const std::vector<uint8_t> base = Picture(64);
  for (int p = 0; p < kLongPages; ++p) {
    if (p % 10 != 9) {
      AddTextPage(b, words, p);
      continue;
    }
    std::vector<uint8_t> picture = base;
    for (size_t i = 2; i < picture.size(); i += 3) picture[i] ^= static_cast<uint8_t>(p * 7);
    AddTablePage(b, words, p, picture);
  }
  return b.WriteTo(path.string()) ? path.string() : std::string();
}

// One page of text over a 64 x 64 picture drawn `side` pt wide and high
// around the page.
std::string HugePictureDocument(const std::filesystem::path& path, double side) {
  PdfBuilder b;
  Words words;
  PdfPageBuilder& page = b.AddPage(612, 792);
  page.Image(64, 64, Picture(64), -side / 2, -side / 2, side, side);
  BodyText(page, words, 712, 20, 5, "Times-Roman");
  return b.WriteTo(path.string()) ? path.string() : std::string();
}

// One page on which one 256 x 256 picture is drawn 100 times, 1990 pt wide
// and high, each draw shifted against the last (so each shows another part
// of the picture on the page), under some text.
std::string RepeatedPictureDocument(const std::filesystem::path& path) {
  PdfBuilder b;
  Words words;
  PdfPageBuilder& page = b.AddPage(612, 792);
  page.Image(256, 256, Picture(256), -1000, -1000, 1990, 1990);
  // The builder gives every Image() call its own stream; the later draws
  // name the first one's resource again.
  for (int i = 1; i < 100; ++i) {
    page.Raw("q 1990 0 0 1990 " + std::to_string(-1000 + (i % 10) * 40) + " " +
             std::to_string(-1000 + (i / 10) * 40) + " cm /Im1 Do Q");
  }
  BodyText(page, words, 712, 20, 5, "Times-Roman");
  return b.WriteTo(path.string()) ? path.string() : std::string();
}

// One page of 200 short runs, each stretched by its text matrix to about
// 10^6 pt (the words are about 25 pt wide unscaled), from x = 72 on, one
// baseline each, under one ordinary line.
std::string WideRunsDocument(const std::filesystem::path& path) {
  PdfBuilder b;
  Words words;
  PdfPageBuilder& page = b.AddPage(612, 792);
  page.Text(72, 760, 10, words.Line(40), "Helvetica");  // registers /F1
  for (int i = 0; i < 200; ++i) {
    const std::string word = words.Next();
    // Helvetica's lower-case letters average about 0.5 em: 5 pt each at 10 pt.
    const double scale = 1e6 / (5.0 * static_cast<double>(word.size()));
    page.Raw("BT /F1 10 Tf " + std::to_string(scale) + " 0 0 1 72 " +
             std::to_string(740 - 3.5 * i) + " Tm (" + word + ") Tj ET");
  }
  return b.WriteTo(path.string()) ? path.string() : std::string();
}

// One "Name:   1234 kB" line of /proc/self/status, in KiB; -1 when absent.
long StatusKiB(const std::string& name) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.compare(0, name.size() + 1, name + ":") != 0) continue;
    std::istringstream fields(line.substr(name.size() + 1));
    long kib = -1;
    fields >> kib;
    return fields ? kib : -1;
  }
  return -1;
}

// Resets the peak resident size (VmHWM) to the current resident size.
// Writing "5" needs Linux 4.0 or later; false when the kernel refuses it.
bool ResetPeakRss() {
  std::ofstream clear("/proc/self/clear_refs");
  if (!clear) return false;
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

// The peak resident memory one call of `convert` adds, in KiB, or -1 when it
// cannot be measured here. Freed heap is first handed back to the system, so
// that memory the allocator kept from earlier work does not hide the growth;
// then the peak resident size (VmHWM) is reset to the current resident size
// by writing "5" to /proc/self/clear_refs (Linux 4.0 or later) and read again
// after the call. A kernel that refuses the reset gives -1.
template <typename Convert>
double PeakGrowthKiB(Convert&& convert) {
#if defined(__linux__)
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
  const long before = StatusKiB("VmRSS");
  if (before < 0 || !ResetPeakRss()) {
    convert();
    return -1;
  }
  convert();
  const long peak = StatusKiB("VmHWM");
  return peak < 0 ? -1.0 : static_cast<double>(peak - before);
#else
  convert();
  return -1;
#endif
}

struct Fixture {
  Fixture() {
    InitLibrary();
    dir = std::filesystem::temp_directory_path() /
          ("vorlan-docx-convert-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string textPath = TextDocument(dir / "text.pdf");
    const std::string tablePath = TableDocument(dir / "tables.pdf");
    const std::string hugePath = HugePictureDocument(dir / "huge.pdf", 100000);
    const std::string largePath = HugePictureDocument(dir / "large.pdf", 16000);
    const std::string repeatedPath = RepeatedPictureDocument(dir / "repeated.pdf");
    const std::string widePath = WideRunsDocument(dir / "wide.pdf");
    const std::string longPath = LongDocument(dir / "long.pdf");
    if (!textPath.empty()) text = LoadDocument(textPath.c_str(), nullptr);
    if (!tablePath.empty()) tables = LoadDocument(tablePath.c_str(), nullptr);
    if (!hugePath.empty()) huge = LoadDocument(hugePath.c_str(), nullptr);
    if (!largePath.empty()) large = LoadDocument(largePath.c_str(), nullptr);
    if (!repeatedPath.empty()) repeated = LoadDocument(repeatedPath.c_str(), nullptr);
    if (!widePath.empty()) wide = LoadDocument(widePath.c_str(), nullptr);
    if (!longPath.empty()) longDoc = LoadDocument(longPath.c_str(), nullptr);
  }
  ~Fixture() {
    CloseDocument(text);
    CloseDocument(tables);
    CloseDocument(huge);
    CloseDocument(large);
    CloseDocument(repeated);
    CloseDocument(wide);
    CloseDocument(longDoc);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  Fixture(const Fixture&) = delete;
  Fixture& operator=(const Fixture&) = delete;

  std::filesystem::path dir;
  VorlanDocument text = nullptr;
  VorlanDocument tables = nullptr;
  VorlanDocument huge = nullptr;   // drawn 100000 pt large
  VorlanDocument large = nullptr;  // 16000 pt
  VorlanDocument repeated = nullptr;
  VorlanDocument wide = nullptr;     // 200 runs of about 10^6 pt
  VorlanDocument longDoc = nullptr;  // kLongPages pages
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

// Converts `doc` (expected to have `pages` pages) once per iteration. One
// conversion before the timed ones takes the memory reading (and leaves the
// engine warm), so the timed loop runs without pauses.
void Convert(benchmark::State& state, VorlanDocument doc, int pages, const char* name) {
  Fixture& f = Shared();
  if (!doc || GetPageCount(doc) != pages) {
    state.SkipWithError("fixture document did not load with the expected page count");
    return;
  }
  const std::string out = (f.dir / (std::string(name) + ".docx")).string();
  bool ok = false;
  const double growthKiB = PeakGrowthKiB([&] { ok = ConvertPdfToDocx(doc, out.c_str(), nullptr); });
  std::error_code error;
  const auto size = std::filesystem::file_size(out, error);
  if (!ok || error || size == 0) {
    state.SkipWithError("ConvertPdfToDocx failed or wrote no file");
    return;
  }
  for (auto _ : state) {
    if (!ConvertPdfToDocx(doc, out.c_str(), nullptr)) {
      state.SkipWithError("ConvertPdfToDocx failed");
      return;
    }
  }
  state.counters["pages_per_second"] =
      benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate);
  // -1: the peak could not be measured on this system.
  state.counters["peak_kib_per_page"] = growthKiB < 0 ? -1.0 : growthKiB / pages;
  state.counters["peak_mb"] = growthKiB < 0 ? -1.0 : growthKiB * 1024.0 / 1e6;
  state.counters["docx_kib"] = static_cast<double>(size) / 1024.0;
  int pictures = 0;
  for (const auto& entry : ReadZip(out)) pictures += entry.first.rfind("word/media/", 0) == 0;
  state.counters["media_parts"] = pictures;
}

void BM_ConvertText100(benchmark::State& state) {
  Convert(state, Shared().text, kTextPages, "text");
}
BENCHMARK(BM_ConvertText100)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_ConvertTablesImages20(benchmark::State& state) {
  Convert(state, Shared().tables, kTablePages, "tables");
}
BENCHMARK(BM_ConvertTablesImages20)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// Pictures whose placed size dwarfs their pixels: targets are under a
// second and under 200 MiB of peak growth per conversion.
void BM_ConvertHugePicture(benchmark::State& state) {
  Convert(state, state.range(0) == 100000 ? Shared().huge : Shared().large, 1, "huge");
}
BENCHMARK(BM_ConvertHugePicture)
    ->Arg(16000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

void BM_ConvertRepeatedPicture(benchmark::State& state) {
  Convert(state, Shared().repeated, 1, "repeated");
}
BENCHMARK(BM_ConvertRepeatedPicture)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Runs whose width dwarfs the page: targets are under a second and under
// 100 MB of peak growth.
void BM_ConvertWideRuns(benchmark::State& state) { Convert(state, Shared().wide, 1, "wide"); }
BENCHMARK(BM_ConvertWideRuns)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A book-length document: peak growth flat in the page count, under
// kLongPeakTargetMB (within_target: 1 when it is, 0 when not, -1 when the
// peak cannot be measured here).
void BM_ConvertLongDocument(benchmark::State& state) {
  Convert(state, Shared().longDoc, kLongPages, "long");
  const double peak = state.counters.count("peak_mb") ? state.counters["peak_mb"].value : -1.0;
  state.counters["within_target"] = peak < 0 ? -1.0 : peak <= kLongPeakTargetMB ? 1.0 : 0.0;
}
BENCHMARK(BM_ConvertLongDocument)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// A real book-length document: the 685 pages of bidi's manual, the 459 of
// tipa's font samples and the first 226 of the Debian reference, joined
// into one 1370-page file (with MergeDocuments) in the bench's directory.
// Skipped when one of them is not installed.
const char* const kRealParts[] = {"/usr/share/doc/texlive-doc/xelatex/bidi/bidi.pdf",
                                  "/usr/share/doc/tipa/tipaface.pdf",
                                  "/usr/share/debian-reference/debian-reference.en.pdf"};
constexpr int kRealReferencePages = 226;

std::string RealLongDocument(const std::filesystem::path& dir) {
  for (const char* part : kRealParts) {
    if (!std::filesystem::exists(part)) return {};
  }
  const std::string reference = (dir / "reference-part.pdf").string();
  std::vector<int32_t> indices(kRealReferencePages);
  for (int i = 0; i < kRealReferencePages; ++i) indices[i] = i;
  if (!ExtractPages(kRealParts[2], nullptr, indices.data(), kRealReferencePages, reference.c_str(),
                    0)) {
    return {};
  }
  const std::string joined = (dir / "real-long.pdf").string();
  const char* const paths[] = {kRealParts[0], kRealParts[1], reference.c_str()};
  return MergeDocuments(paths, nullptr, 3, joined.c_str(), 0) ? joined : std::string();
}

void BM_ConvertRealLongDocument(benchmark::State& state) {
  Fixture& f = Shared();
  const std::string path = RealLongDocument(f.dir);
  if (path.empty()) {
    state.SkipWithError("the real documents are not installed (or could not be joined)");
    return;
  }
  VorlanDocument doc = LoadDocument(path.c_str(), nullptr);
  Convert(state, doc, kLongPages, "real-long");
  CloseDocument(doc);
  const double peak = state.counters.count("peak_mb") ? state.counters["peak_mb"].value : -1.0;
  state.counters["within_target"] = peak < 0 ? -1.0 : peak <= kLongPeakTargetMB ? 1.0 : 0.0;
}
BENCHMARK(BM_ConvertRealLongDocument)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
