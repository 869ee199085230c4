// Converts real PDFs (documentation shipped in Debian packages) with this
// library and with MuPDF (`mutool convert -F docx`), prints each DOCX through
// LibreOffice's headless PDF export and prints a Markdown table: the PDF's
// page count against each printed page count, the time of every conversion
// and print, and whether every XML part of our package keeps the
// WordprocessingML child order.
//   vorlan_real_documents [--jobs N] [--work DIR] [LIST]
// LIST (default: real_documents.txt beside this source) names one PDF per
// line; "# package: NAME" lines say which package the following files come
// from, so that a missing file can say what to install.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/docx_schema_order.h"
#include "support/docx_text.h"
#include "support/zip_reader.h"
#include "vorlan.h"

#ifndef VORLAN_REAL_DOCUMENTS_LIST
#define VORLAN_REAL_DOCUMENTS_LIST "real_documents.txt"
#endif

namespace {

namespace fs = std::filesystem;
using namespace vorlan::testing;

constexpr double kLimitSeconds = 60;
constexpr double kPageTolerance = 0.15;

struct Listed {
  std::string path;
  std::string package;
};

struct Step {
  bool ok = false;
  double seconds = 0;
};

struct Outcome {
  int pages = -1;  // of the source; -1 when it does not open
  Step oursConvert, oursPrint, mutoolConvert, mutoolPrint;
  int oursPrinted = -1, mutoolPrinted = -1;
  int orderViolations = 0;
  std::string firstViolation;
};

std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

template <typename F>
Step Timed(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  Step step;
  step.ok = f();
  step.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return step;
}

bool Shell(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

int PageCountOf(const std::string& pdf) {
  VorlanDocument doc = LoadDocument(pdf.c_str(), nullptr);
  if (!doc) return -1;
  const int n = GetPageCount(doc);
  CloseDocument(doc);
  return n;
}

// LibreOffice prints `docx` to `<dir>/<stem>.pdf`; the page count of that, or -1.
int PrintThroughLibreOffice(const std::string& docx, const std::string& dir,
                            const std::string& profile, Step* step) {
  const fs::path printed = fs::path(dir) / (fs::path(docx).stem().string() + ".pdf");
  std::error_code ec;
  fs::remove(printed, ec);
  *step = Timed([&] {
    return Shell("timeout 300 soffice -env:UserInstallation=file://" + profile +
                 " --headless --convert-to pdf --outdir " + Quoted(dir) + " " + Quoted(docx)) &&
           fs::exists(printed);
  });
  return step->ok ? PageCountOf(printed.string()) : -1;
}

void CheckOrder(const std::string& docx, Outcome* out) {
  for (const auto& [name, data] : ReadZip(docx)) {
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".xml") != 0) continue;
    for (const std::string& v : SchemaOrderViolations(data)) {
      if (out->orderViolations++ == 0) out->firstViolation = name + ": " + v;
    }
  }
}

// Conversions hold the library's engine lock; one at a time, so that each
// time is the conversion's own and not the wait for another's.
std::mutex conversionLock;

Outcome Measure(const Listed& doc, const std::string& work, int worker) {
  Outcome out;
  out.pages = PageCountOf(doc.path);
  if (out.pages < 0) return out;
  const std::string stem = fs::path(doc.path).stem().string();
  const std::string dir = work + "/" + stem + "-" + std::to_string(worker);
  const std::string profile = work + "/lo-profile-" + std::to_string(worker);
  fs::create_directories(dir + "/ours");
  fs::create_directories(dir + "/mutool");

  const std::string ours = dir + "/ours/" + stem + ".docx";
  {
    std::lock_guard<std::mutex> lock(conversionLock);
    out.oursConvert = Timed([&] { return ConvertPdfFileToDocx(doc.path, ours); });
  }
  if (out.oursConvert.ok) {
    CheckOrder(ours, &out);
    out.oursPrinted = PrintThroughLibreOffice(ours, dir + "/ours", profile, &out.oursPrint);
  }
  const std::string mutool = dir + "/mutool/" + stem + ".docx";
  out.mutoolConvert = Timed([&] {
    return Shell("timeout 300 mutool convert -F docx -o " + Quoted(mutool) + " " +
                 Quoted(doc.path)) &&
           fs::exists(mutool);
  });
  if (out.mutoolConvert.ok) {
    out.mutoolPrinted = PrintThroughLibreOffice(mutool, dir + "/mutool", profile, &out.mutoolPrint);
  }
  return out;
}

std::vector<Listed> ReadList(const std::string& path) {
  std::vector<Listed> listed;
  std::ifstream in(path);
  std::string line, package;
  while (std::getline(in, line)) {
    const std::string tag = "# package: ";
    if (line.rfind(tag, 0) == 0) {
      package = line.substr(tag.size());
    } else if (!line.empty() && line[0] != '#') {
      listed.push_back({line, package});
    }
  }
  return listed;
}

std::string Ratio(int printed, int pages) {
  if (printed < 0 || pages <= 0) return "—";
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(printed) / pages);
  return text;
}

bool WithinTolerance(int printed, int pages) {
  return printed >= 0 && pages > 0 &&
         std::fabs(static_cast<double>(printed) - pages) <= kPageTolerance * pages;
}

std::string Seconds(const Step& s) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%.1f", s.ok ? "" : "failed ", s.seconds);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  int jobs = 4;
  std::string work = (fs::temp_directory_path() / "vorlan-real-documents").string();
  std::string list = VORLAN_REAL_DOCUMENTS_LIST;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--jobs" && i + 1 < argc) {
      jobs = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--work" && i + 1 < argc) {
      work = argv[++i];
    } else {
      list = arg;
    }
  }
  const std::vector<Listed> listed = ReadList(list);
  if (listed.empty()) {
    std::fprintf(stderr, "no documents listed in %s\n", list.c_str());
    return 2;
  }
  fs::create_directories(work);
  InitLibrary();

  std::vector<Outcome> outcomes(listed.size());
  std::vector<bool> present(listed.size());
  std::atomic<size_t> next{0};
  std::mutex progress;
  std::vector<std::thread> workers;
  for (int w = 0; w < jobs; ++w) {
    workers.emplace_back([&, w] {
      for (size_t i; (i = next++) < listed.size();) {
        present[i] = fs::exists(listed[i].path);
        if (present[i]) outcomes[i] = Measure(listed[i], work, w);
        std::lock_guard<std::mutex> lock(progress);
        std::fprintf(stderr, "[%zu/%zu] %s\n", i + 1, listed.size(), listed[i].path.c_str());
      }
    });
  }
  for (std::thread& t : workers) t.join();

  std::printf(
      "| document (package) | pages | ours: convert s | ours: printed pages | ratio | ours: print "
      "s | child order | mutool: convert s | mutool: printed pages | ratio | mutool: print s |\n"
      "|---|---|---|---|---|---|---|---|---|---|---|\n");
  int measured = 0, within = 0, overLimit = 0, orderBroken = 0;
  for (size_t i = 0; i < listed.size(); ++i) {
    const std::string name = fs::path(listed[i].path).filename().string();
    if (!present[i]) {
      std::printf("| %s (%s) | missing: install %s | | | | | | | | | |\n", name.c_str(),
                  listed[i].package.c_str(), listed[i].package.c_str());
      continue;
    }
    const Outcome& o = outcomes[i];
    if (o.pages < 0) {
      std::printf("| %s (%s) | does not open | | | | | | | | | |\n", name.c_str(),
                  listed[i].package.c_str());
      continue;
    }
    ++measured;
    if (WithinTolerance(o.oursPrinted, o.pages)) ++within;
    for (const Step* s : {&o.oursConvert, &o.oursPrint}) {
      if (!s->ok || s->seconds > kLimitSeconds) {
        ++overLimit;
        break;
      }
    }
    if (o.orderViolations > 0) ++orderBroken;
    const std::string order =
        o.oursConvert.ok
            ? (o.orderViolations == 0
                   ? std::string("ok")
                   : std::to_string(o.orderViolations) + " out of order (" + o.firstViolation + ")")
            : std::string("—");
    std::printf("| %s (%s) | %d | %s | %d | %s%s | %s | %s | %s | %d | %s | %s |\n", name.c_str(),
                listed[i].package.c_str(), o.pages, Seconds(o.oursConvert).c_str(), o.oursPrinted,
                Ratio(o.oursPrinted, o.pages).c_str(),
                WithinTolerance(o.oursPrinted, o.pages) ? "" : " (outside ±15 %)",
                Seconds(o.oursPrint).c_str(), order.c_str(), Seconds(o.mutoolConvert).c_str(),
                o.mutoolPrinted, Ratio(o.mutoolPrinted, o.pages).c_str(),
                Seconds(o.mutoolPrint).c_str());
  }
  std::printf(
      "\n%d documents measured: %d printed within ±15 %% of their page count; %d with a "
      "conversion or print of ours failing or over %.0f s; %d with parts out of child order.\n",
      measured, within, overLimit, kLimitSeconds, orderBroken);
  return 0;
}
