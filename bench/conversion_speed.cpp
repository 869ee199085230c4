// Time per page of this library's DOCX conversion against MuPDF's writer
// (`mutool convert -F docx`) and against the engine's floor (loading each
// page and its text page, nothing more), on real documents. Every run is a
// process of its own pinned to one core (taskset); its time is the CPU time
// (user + system) the process used, so other load on the machine changes it
// little. Prints a Markdown table and the median ratios.
//   vorlan_conversion_speed [--core N] [--runs R] [--work DIR] [LIST]
// R runs per document and converter, the fastest kept (default 1). LIST
// (default: real_documents.txt beside this source) names one PDF per line.
// The per-process modes the table is made of:
//   vorlan_conversion_speed --convert PDF DOCX
//   vorlan_conversion_speed --floor PDF
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/engine_lock.h"
#include "cpp/fpdf_scopers.h"
#include "fpdf_text.h"
#include "fpdfview.h"
#include "support/document_list.h"
#include "vorlan.h"

#ifndef VORLAN_REAL_DOCUMENTS_LIST
#define VORLAN_REAL_DOCUMENTS_LIST "real_documents.txt"
#endif

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace vorlan::bench;
using vorlan::testing::Listed;
using vorlan::testing::ReadDocumentList;

struct Run {
  bool ok = false;
  double cpuSeconds = 0;
  double wallSeconds = 0;
};

// Runs `argv` pinned to `core`, waiting for it; its CPU time from wait4.
Run RunPinned(const std::string& core, std::vector<std::string> argv) {
  argv.insert(argv.begin(), {"taskset", "-c", core});
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  Run run;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "taskset", &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return run;
  int status = 0;
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) != pid) return run;
  run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

Run Fastest(int runs, const std::string& core, const std::vector<std::string>& argv) {
  Run best;
  for (int i = 0; i < runs; ++i) {
    const Run r = RunPinned(core, argv);
    if (!r.ok) return r;
    if (!best.ok || r.cpuSeconds < best.cpuSeconds) best = r;
  }
  return best;
}

int ConvertMode(const char* pdf, const char* docx) {
  VorlanDocument doc = LoadDocument(pdf, nullptr);
  if (!doc) return 1;
  const bool ok = ConvertPdfToDocx(doc, docx, nullptr) == 1;
  CloseDocument(doc);
  return ok ? 0 : 1;
}

// The engine's own share of a conversion: every page and its text page
// loaded and closed.
int FloorMode(const char* pdf) {
  VorlanDocument doc = LoadDocument(pdf, nullptr);
  if (!doc) return 1;
  const int pages = GetPageCount(doc);
  long chars = 0;
  {
    vorlan::EngineLockGuard lock;
    for (int i = 0; i < pages; ++i) {
      ScopedFPDFPage page(FPDF_LoadPage(doc, i));
      if (!page) continue;
      ScopedFPDFTextPage text(FPDFText_LoadPage(page.get()));
      if (text) chars += FPDFText_CountChars(text.get());
    }
  }
  CloseDocument(doc);
  std::printf("%ld\n", chars);
  return 0;
}

std::string PerPage(const Run& r, int pages) {
  if (!r.ok) return "failed";
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", r.cpuSeconds / pages);
  return text;
}

std::string Ratio(const Run& a, const Run& b, std::vector<double>* all) {
  if (!a.ok || !b.ok || b.cpuSeconds <= 0) return "-";
  const double ratio = a.cpuSeconds / b.cpuSeconds;
  all->push_back(ratio);
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", ratio);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  InitLibrary();
  if (argc == 4 && std::string(argv[1]) == "--convert") return ConvertMode(argv[2], argv[3]);
  if (argc == 3 && std::string(argv[1]) == "--floor") return FloorMode(argv[2]);

  std::string core = "1", work = fs::temp_directory_path() / "vorlan-conversion-speed";
  std::string list = VORLAN_REAL_DOCUMENTS_LIST;
  int runs = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--core" && i + 1 < argc) {
      core = argv[++i];
    } else if (a == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--work" && i + 1 < argc) {
      work = argv[++i];
    } else {
      list = a;
    }
  }
  const std::string self = fs::canonical("/proc/self/exe").string();
  fs::create_directories(work);
  const std::vector<Listed> listed = ReadDocumentList(list);
  if (listed.empty()) {
    std::fprintf(stderr, "no documents listed in %s\n", list.c_str());
    return 2;
  }
  std::printf(
      "CPU seconds per page, one process per file pinned to core %s, fastest of %d.\n\n"
      "| document | pages | ours | mutool | floor | ours / mutool | ours / floor | "
      "floor / mutool |\n|---|---|---|---|---|---|---|---|\n",
      core.c_str(), runs);
  std::vector<double> oursMutool, oursFloor, floorMutool;
  for (const Listed& doc : listed) {
    const std::string& line = doc.path;
    if (!fs::exists(line)) continue;
    const int pages = PageCountOf(line);
    if (pages <= 0) continue;
    const std::string stem = fs::path(line).stem().string();
    const std::string ours = work + "/" + stem + "-ours.docx";
    const std::string mutool = work + "/" + stem + "-mutool.docx";
    const Run o = Fastest(runs, core, {self, "--convert", line, ours});
    const Run m = Fastest(runs, core, {"mutool", "convert", "-F", "docx", "-o", mutool, line});
    const Run f = Fastest(runs, core, {self, "--floor", line});
    const std::string om = Ratio(o, m, &oursMutool);
    const std::string of = Ratio(o, f, &oursFloor);
    const std::string fm = Ratio(f, m, &floorMutool);
    std::printf("| %s | %d | %s | %s | %s | %s | %s | %s |\n", fs::path(line).filename().c_str(),
                pages, PerPage(o, pages).c_str(), PerPage(m, pages).c_str(),
                PerPage(f, pages).c_str(), om.c_str(), of.c_str(), fm.c_str());
    std::fflush(stdout);
  }
  std::printf("\nmedian ratios: ours / mutool %.2f, ours / floor %.2f, floor / mutool %.2f\n",
              Median(oursMutool), Median(oursFloor), Median(floorMutool));
  return 0;
}
