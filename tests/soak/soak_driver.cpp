// The soak driver: N threads call the library's exports in random order over
// a few shared documents, so that handles go stale under other threads, while
// invariants are checked as they go; a watchdog fails the run when no thread
// makes progress. Prints calls per family, failures by kind and peak memory.
//   vorlan_soak [--seconds S] [--threads N] [--seed X] [--stall-seconds S]
//   vorlan_soak --write-corpus DIR   its documents and the library's saved
//                                    copies of them, as fuzzing seeds
// Exit status: 0 clean, 1 an invariant broke, 3 the watchdog fired.
//
// Actions are listed per family in Families() (soak_actions.cpp); a family of
// exports is added there as one more row.
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "soak/soak.h"

namespace vorlan::soak {
namespace {

struct Options {
  double seconds = 3;
  int threads = 8;
  uint64_t seed = 0;
  double stallSeconds = 10;
  std::string corpusDir;
  bool simulateStall = false;  // the watchdog's own test: every thread blocks
};

Options ParseOptions(int argc, char** argv) {
  Options o;
  o.seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  for (int i = 1; i < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--simulate-stall") {
      o.simulateStall = true;
      --i;
      continue;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "vorlan_soak: %s needs a value\n", flag.c_str());
      std::exit(2);
    }
    const char* value = argv[i + 1];
    if (flag == "--seconds")
      o.seconds = std::atof(value);
    else if (flag == "--threads")
      o.threads = std::max(1, std::atoi(value));
    else if (flag == "--seed")
      o.seed = std::strtoull(value, nullptr, 10);
    else if (flag == "--stall-seconds")
      o.stallSeconds = std::atof(value);
    else if (flag == "--write-corpus")
      o.corpusDir = value;
    else {
      std::fprintf(stderr, "vorlan_soak: unknown option %s\n", flag.c_str());
      std::exit(2);
    }
  }
  return o;
}

uint64_t TotalCalls(const std::vector<std::unique_ptr<Worker>>& workers) {
  uint64_t total = 0;
  for (const auto& w : workers) total += w->progress.load(std::memory_order_relaxed);
  return total;
}

// What each thread is doing, and which of the library's threads wait in the
// kernel (the engine lock's waiters sleep in futex_wait).
void DumpLockState(const std::vector<std::unique_ptr<Worker>>& workers, const Shared& shared) {
  const auto now = std::chrono::steady_clock::now();
  std::printf("vorlan_soak: no progress; lock state:\n");
  std::printf("  driver gate: %d actions inside, exclusive check %s\n", shared.gateReaders.load(),
              shared.exclusiveWaiting.load() ? "waiting" : "not waiting");
  for (const auto& w : workers) {
    const auto since = std::chrono::duration<double>(
        now - std::chrono::steady_clock::time_point(
                  std::chrono::steady_clock::duration(w->callStarted.load())));
    std::printf("  thread %d (tid %d): %s / %s, in %s for %.1f s\n", w->index, w->tid.load(),
                w->family.load() ? w->family.load() : "-",
                w->action.load() ? w->action.load() : "-",
                w->call.load() ? w->call.load() : "(between calls)", since.count());
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/wchan", w->tid.load());
    if (FILE* f = std::fopen(path, "r")) {
      char wchan[64] = {0};
      if (std::fgets(wchan, sizeof wchan, f)) std::printf("    kernel wait: %s\n", wchan);
      std::fclose(f);
    }
  }
  std::fflush(stdout);
}

}  // namespace
}  // namespace vorlan::soak

int main(int argc, char** argv) {
  using namespace vorlan::soak;
  const Options options = ParseOptions(argc, argv);
  InitLibrary();
  Shared shared;
  CaptureLibraryLines(shared);
  if (!PrepareShared(shared)) {
    std::printf("vorlan_soak: could not prepare the documents\n");
    return 1;
  }
  if (!options.corpusDir.empty()) {
    const int written = WriteSeedCorpus(shared, options.corpusDir);
    std::printf("vorlan_soak: %d seed files in %s\n", written, options.corpusDir.c_str());
    ReleaseShared(shared);
    EndLibraryLines(shared);
    return written > 0 ? 0 : 1;
  }
  const std::vector<Family> families = Families();

  std::vector<std::unique_ptr<Worker>> workers;
  for (int i = 0; i < options.threads; ++i) {
    workers.push_back(std::make_unique<Worker>(shared, i, options.seed + 7919u * i));
  }
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(options.seconds));
  std::atomic<bool> stop{false};
  std::mutex stallLock;
  std::unique_lock<std::mutex> stall(stallLock, std::defer_lock);
  if (options.simulateStall) stall.lock();
  std::vector<std::thread> threads;
  for (auto& w : workers) {
    threads.emplace_back([&, worker = w.get()] {
      worker->tid = CurrentThreadId();
      if (options.simulateStall) {
        RunOneAction(*worker, families);
        worker->call = "(blocked by --simulate-stall)";
        std::lock_guard<std::mutex> blocked(stallLock);
      }
      while (!stop.load(std::memory_order_relaxed)) RunOneAction(*worker, families);
      worker->finished = true;
    });
  }

  // The watchdog: the sum of calls must move at least every stallSeconds,
  // also while the threads finish their last action after the deadline.
  uint64_t lastTotal = TotalCalls(workers);
  auto lastMove = std::chrono::steady_clock::now();
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) stop = true;
    bool allFinished = stop.load();
    for (const auto& w : workers) allFinished = allFinished && w->finished.load();
    if (allFinished) break;
    const uint64_t total = TotalCalls(workers);
    if (total != lastTotal) {
      lastTotal = total;
      lastMove = now;
    } else if (std::chrono::duration<double>(now - lastMove).count() >= options.stallSeconds) {
      DumpLockState(workers, shared);
      std::error_code ec;
      std::filesystem::remove_all(shared.scratch, ec);  // the threads stay blocked
      std::_Exit(3);
    }
  }
  for (auto& t : threads) t.join();
  ReleaseShared(shared);
  EndLibraryLines(shared);

  // The summary.
  std::map<std::string, uint64_t> calls;
  std::map<std::string, uint64_t> failures;
  std::vector<std::string> violations;
  for (const auto& w : workers) {
    for (const auto& [k, v] : w->callsByFamily) calls[k] += v;
    for (const auto& [k, v] : w->failuresByKind) failures[k] += v;
    violations.insert(violations.end(), w->violations.begin(), w->violations.end());
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("vorlan_soak: %d threads, %.0f s, seed %llu\n", options.threads, options.seconds,
              static_cast<unsigned long long>(options.seed));
  uint64_t total = 0;
  std::printf("calls per family:\n");
  for (const auto& [k, v] : calls) {
    std::printf("  %-12s %llu\n", k.c_str(), static_cast<unsigned long long>(v));
    total += v;
  }
  std::printf("  %-12s %llu\n", "total", static_cast<unsigned long long>(total));
  std::printf("failures by kind:\n");
  for (const auto& [k, v] : failures) {
    std::printf("  %-28s %llu\n", k.c_str(), static_cast<unsigned long long>(v));
  }
  std::printf("library lines on standard error: %llu\n",
              static_cast<unsigned long long>(shared.stderrLines.load()));
  std::printf("peak memory: %ld MiB\n", usage.ru_maxrss / 1024);
  std::printf("invariant violations: %zu\n", violations.size());
  for (size_t i = 0; i < violations.size() && i < 20; ++i) {
    std::printf("  %s\n", violations[i].c_str());
  }
  return violations.empty() && total > 0 ? 0 : 1;
}
