// The soak driver's documents, the gate around actions, the capture of the
// library's lines on standard error and the choice of the next action.
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "soak/soak.h"
#include "support/pdf_builder.h"

// The sanitizer runtimes' report stream, when a sanitizer is linked in: its
// reports go to the real standard error, not into the line counter.
extern "C" void __sanitizer_set_report_fd(void* fd) __attribute__((weak));

namespace vorlan::soak {
namespace {

using vorlan::testing::PdfBuilder;
using vorlan::testing::PdfFromObjects;
using vorlan::testing::PdfStream;

// Writes the most significant byte first, the order JBIG2 uses for its integers: 65535 becomes 00
// 00 ff ff.
std::string Be32(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

std::string TextDocument() {
  PdfBuilder b;
  for (int p = 0; p < 3; ++p) {
    auto& page = b.AddPage(612, 792, p == 1 ? 90 : 0);
    for (int line = 0; line < 12; ++line) {
      page.Text(72, 700 - 18 * line, 11,
                "Line " + std::to_string(line) + " of page " + std::to_string(p) +
                    ": the quick brown fox");
    }
    page.Rect(60, 60, 200, 80, true, {0.2, 0.4, 0.8});
    page.UriLink(72, 690, 200, 712, "https://example.org/" + std::to_string(p));
    page.Annotation("Text", 400, 700, 420, 720, "note " + std::to_string(p));
    b.Outline("Page " + std::to_string(p), p);
  }
  return b.Build();
}

std::string PictureDocument() {
  PdfBuilder b;
  std::vector<uint8_t> rgb(32 * 24 * 3);
  // The cast keeps the low eight bits, so the ramp starts over after 256: byte 36 is 252 and byte
  // 37 is 3.
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 7);
  b.AddPage(400, 300).Image(32, 24, rgb, 20, 20, 320, 240).Text(30, 280, 12, "caption");
  b.AddPage(300, 300).Form("0 0 1 rg 10 10 50 50 re f", 100, 100, 40, 40).Line(0, 0, 300, 300, 2);
  return b.Build();
}

// Forms nested 12 deep, each drawing the next twice: 4095 form instances.
std::string NestedForms() {
  // An object's place in this list is its number, counted from 1. The references in the strings
  // rely on that: the four entries here are objects 1 to 4, and the first form pushed below
  // becomes object 5.
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /XObject << /F 5 0 R "
      ">> >> /Contents 4 0 R >>",
      PdfStream("", "/F Do")};
  constexpr int kDepth = 12;
  for (int level = 0; level < kDepth; ++level) {
    const bool last = level + 1 == kDepth;
    // The form of level 0 is object 5, so 6 + level names the form pushed next. Level 10 is object
    // 15 and draws object 16, the last one, which fills a rectangle and needs no resources.
    objects.push_back(PdfStream(
        "/Type /XObject /Subtype /Form /BBox [0 0 200 200]" +
            (last ? std::string()
                  : " /Resources << /XObject << /N " + std::to_string(6 + level) + " 0 R >> >>"),
        last ? "0 0 1 1 re f" : "q 0.5 0 0 1 0 0 cm /N Do Q q 0.5 0 0 1 100 0 cm /N Do Q"));
  }
  return PdfFromObjects(objects, 1);
}

// A JBIG2 symbol dictionary of 65535 symbols over 40 bytes of data.
std::string ExhaustedJbig2() {
  // A segment header: the number, the type byte, no referred-to segments, page 1, then the data
  // length. The length is taken from the data itself, so a change to a payload can't leave the
  // header out of step.
  auto segment = [](uint32_t number, char type, const std::string& data) {
    return Be32(number) + std::string{type, 0, 1} + Be32(static_cast<uint32_t>(data.size())) + data;
  };
  std::string arith;
  const char* hex =
      "0055faff00547fff00e900003100e1ff00610900f661ffff132000ff0000cb0000ffff00b100fc00";
  // Takes two digits a turn, so the string needs an even number of them; with an odd number the
  // step of two would jump over the terminator.
  for (; hex[0]; hex += 2)
    arith.push_back(static_cast<char>(std::stoi(std::string(hex, 2), nullptr, 16)));
  // The two zero bytes of the flags are built by count, because a string literal passed as a C
  // string would end at its first zero.
  const std::string symbols =
      std::string(2, '\0') + "\x03\xff\xfd\xff\x02\xfe\xfe\xfe" + Be32(0) + Be32(65535) + arith;
  // Segment 0 describes a page of 64 by 64 pixels, which has to agree with the /Width and /Height
  // of the image object below; segment 1 holds the symbols.
  const std::string stream =
      segment(0, 48, Be32(64) + Be32(64) + Be32(0) + Be32(0) + std::string(3, '\0')) +
      segment(1, 0, symbols);
  return PdfFromObjects(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /XObject << /Im 5 0 "
       "R >> >> /Contents 4 0 R >>",
       PdfStream("", "q 200 0 0 200 0 0 cm /Im Do Q BT /F1 12 Tf 10 10 Td (x) Tj ET"),
       PdfStream("/Type /XObject /Subtype /Image /Width 64 /Height 64 /BitsPerComponent 1 "
                 "/ColorSpace /DeviceGray /Filter /JBIG2Decode",
                 stream)},
      1);
}

// Raw ticks instead of a time_point, so that a worker can publish them as a plain integer. The
// watchdog's dump rebuilds the time_point from the same clock's duration.
int64_t Now() { return std::chrono::steady_clock::now().time_since_epoch().count(); }

}  // namespace

// The kernel's id of the thread, which is what names its directory under /proc/self/task; a
// pthread id would not find it there.
int CurrentThreadId() { return static_cast<int>(syscall(SYS_gettid)); }

// The start time is stored before the name, so that a dump which sees the new call doesn't pair it
// with the previous call's time. The family must be set by then, as RunOneAction does before it
// runs an action.
void Worker::Enter(const char* exportName) {
  callStarted = Now();
  call = exportName;
  ++callsByFamily[family.load()];
}

// Progress is counted when a call returns. A call that hangs adds nothing, and that is how the
// watchdog's total comes to stand still.
void Worker::Leave() {
  call = nullptr;
  progress.fetch_add(1, std::memory_order_relaxed);
}

void Worker::Violation(const std::string& what) {
  violations.push_back(std::string(family.load()) + "/" + action.load() + ": " + what);
}

VorlanDocument Worker::AnyDocument(int* corpusIndex) { return DocumentOf(AnySlot(), corpusIndex); }

// The index and the handle are two separate loads, not one snapshot: if the slot is refilled
// between them, they belong to different documents. A null corpusIndex skips the first load.
VorlanDocument Worker::DocumentOf(Slot& slot, int* corpusIndex) {
  if (corpusIndex) *corpusIndex = slot.corpusIndex.load();
  return slot.document.load();
}

VorlanPage Worker::AnyPage() {
  Slot& slot = AnySlot();
  return slot.pages[Uniform(0, kPagesPerSlot - 1)].load();
}

bool PrepareShared(Shared& shared) {
  // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
  // pointer to a literal.
  char dir[] = "/tmp/vorlan-soak-XXXXXX";
  if (!mkdtemp(dir)) return false;
  shared.scratch = dir;
  const std::string text = TextDocument();
  // The fourth value agrees with the pages each builder makes, 3, 2, 1 and 1, and is 0 for the two
  // entries that are not documents.
  shared.corpus = {
      {"text", text, "", 3, true},
      {"pictures", PictureDocument(), "", 2, true},
      {"nested-forms", NestedForms(), "", 1, false},
      {"jbig2", ExhaustedJbig2(), "", 1, true},
      // Not documents: a cut file and bytes that only start like one.
      {"truncated", text.substr(0, text.size() / 3), "", 0, false},
      {"garbage", "%PDF-1.7\n1 0 obj << /Type /Catalog /Pages 9 0 R >>\n", "", 0, false},
  };
  for (CorpusDocument& doc : shared.corpus) {
    doc.path = shared.scratch + "/" + doc.name + ".pdf";
    std::ofstream(doc.path, std::ios::binary) << doc.bytes;
  }
  return true;
}

// Pages are closed before the document they came from. Each exchange empties the slot as it takes
// the handle, so no handle is closed twice. It must run after the workers have stopped and before
// EndLibraryLines, so that lines printed while closing are still counted.
void ReleaseShared(Shared& shared) {
  for (Slot& slot : shared.slots) {
    for (auto& page : slot.pages) ClosePage(page.exchange(nullptr));
    CloseDocument(slot.document.exchange(nullptr));
  }
  std::error_code ec;
  std::filesystem::remove_all(shared.scratch, ec);
}

int WriteSeedCorpus(Shared& shared, const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  int written = 0;
  auto write = [&](const std::string& name, const void* data, size_t size) {
    std::ofstream out(dir + "/" + name, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    written += out.good() ? 1 : 0;
  };
  for (const CorpusDocument& doc : shared.corpus) {
    write(doc.name + ".pdf", doc.bytes.data(), doc.bytes.size());
    VorlanDocument d =
        LoadDocumentFromMemory(doc.bytes.data(), static_cast<int32_t>(doc.bytes.size()), nullptr);
    // An entry that doesn't load has already left its original bytes as a seed; only its saved
    // copies are skipped.
    if (!d) continue;
    for (int level : {0, 9}) {
      SetSaveTextCompressionLevel(d, level);
      // Reset for each level, so that after a failed save FreeBuffer isn't given an uninitialised
      // pointer or the previous buffer.
      uint8_t* data = nullptr;
      int32_t size = 0;
      if (SaveDocumentToMemory(d, &data, &size) && size > 0) {
        write(doc.name + "-saved-" + std::to_string(level) + ".pdf", data,
              static_cast<size_t>(size));
      }
      FreeBuffer(data);
    }
    CloseDocument(d);
  }
  return written;
}

void CaptureLibraryLines(Shared& shared) {
  int fds[2];
  if (pipe(fds) != 0) return;
  std::fflush(stderr);
  shared.savedStderr = dup(2);
  // The symbol is weak, so its address is null when no sanitizer is linked in. The call comes
  // after dup, since it hands over the saved descriptor.
  if (__sanitizer_set_report_fd) {
    __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<intptr_t>(shared.savedStderr)));
  }
  dup2(fds[1], 2);
  // Leaves descriptor 2 as the only write end. With this one still open the reader would not see
  // the end of the pipe, and the join in EndLibraryLines would hang.
  close(fds[1]);
  const int readEnd = fds[0];
  // The thread keeps a reference to shared, which must therefore live until EndLibraryLines has
  // joined it.
  shared.stderrReader = std::thread([&shared, readEnd] {
    constexpr uint64_t kShown = 20;
    char buffer[4096];
    ssize_t n;
    while ((n = read(readEnd, buffer, sizeof buffer)) > 0) {
      for (ssize_t i = 0; i < n; ++i) {
        const uint64_t line = shared.stderrLines.load();
        // The first 20 lines are passed on to the real standard error; later ones are only
        // counted. Reading goes on either way, because a full pipe would block whoever writes to
        // it.
        if (line < kShown) {
          if (write(shared.savedStderr, buffer + i, 1) < 0) break;
        }
        if (buffer[i] == '\n') shared.stderrLines = line + 1;
      }
    }
    close(readEnd);
  });
}

void EndLibraryLines(Shared& shared) {
  // Still negative when no capture was started, in which case there is no reader thread to join.
  if (shared.savedStderr < 0) return;
  std::fflush(stderr);
  dup2(shared.savedStderr, 2);  // closes the pipe's last write end
  shared.stderrReader.join();
}

void RunOneAction(Worker& worker, const std::vector<Family>& families) {
  int totalWeight = 0;
  for (const Family& f : families) totalWeight += f.weight;
  // Draws a family in proportion to its weight. With weights 5, 3 and 2 a pick of 6 fails 6 < 5,
  // drops to 1 and lands in the second family. The weights must add up to at least 1.
  int pick = worker.Uniform(0, totalWeight - 1);
  const Family* family = &families.front();
  for (const Family& f : families) {
    if (pick < f.weight) {
      family = &f;
      break;
    }
    pick -= f.weight;
  }
  const Action& action =
      family->actions[worker.Uniform(0, static_cast<int>(family->actions.size()) - 1)];
  worker.family = family->name;
  worker.action = action.name;
  // Set here as well as in Enter, so that a dump shows how long a thread has been waiting at the
  // gate and not the age of its last call.
  worker.callStarted = Now();
  if (action.alone) {
    // Raised before the lock is requested. A shared_mutex doesn't promise to favour a writer, so
    // without this count a steady stream of shared holders could keep the lone action waiting.
    ++worker.shared.exclusiveWaiting;
    std::unique_lock<std::shared_mutex> alone(worker.shared.gate);
    // Lowered only once the lock is held: threads released from the yield loop then block on the
    // shared lock until the lone action is done.
    --worker.shared.exclusiveWaiting;
    action.run(worker);
    return;
  }
  // New actions wait while an action that runs alone waits for the gate.
  while (worker.shared.exclusiveWaiting.load() > 0) std::this_thread::yield();
  std::shared_lock<std::shared_mutex> inside(worker.shared.gate);
  // Kept for the watchdog's dump, since a shared_mutex can't be asked how many threads hold it.
  ++worker.shared.gateReaders;
  action.run(worker);
  --worker.shared.gateReaders;
}

}  // namespace vorlan::soak
