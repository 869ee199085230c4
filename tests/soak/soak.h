// The soak driver's shared state, its workers and the table of actions.
#ifndef VORLAN_TESTS_SOAK_SOAK_H_
#define VORLAN_TESTS_SOAK_SOAK_H_

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

#include "vorlan.h"

namespace vorlan::soak {

// A document slot the threads share: any thread may close the document or
// one of its pages while others still use the handles they read.
constexpr int kSlots = 6;
constexpr int kPagesPerSlot = 3;
struct Slot {
  std::atomic<VorlanDocument> document{nullptr};
  std::atomic<int> corpusIndex{0};
  std::atomic<VorlanPage> pages[kPagesPerSlot] = {};
  // A form-fill environment of the slot's document (ended by closing it).
  std::atomic<VorlanFormHandle> form{nullptr};
  // Adding, deleting and moving pages hold `organising`, which closing the
  // slot's document waits for: a closed document's address may come back
  // for a new one, and a page added through the stale handle would change
  // the new document's page count under the open check. They also hold
  // `pageCountStable` alone; a save that holds it shared checks that its
  // copy reopens with the page count it had.
  std::mutex organising;
  std::shared_mutex pageCountStable;
};

struct CorpusDocument {
  std::string name;
  std::string bytes;   // kept for the life of the run (LoadDocumentFromMemory)
  std::string path;    // the same bytes in a file
  int pageCount = 0;   // 0: not a document the library opens
  bool small = false;  // cheap enough to convert to DOCX often
};

struct Shared {
  std::vector<CorpusDocument> corpus;
  Slot slots[kSlots];
  std::string scratch;  // a directory of the run's files
  // Every action runs inside the gate (shared); the stale-handle check holds
  // it alone, so no other thread is handed a new handle at the address of
  // one it has just closed while it checks that handle.
  std::atomic<int> gateReaders{0};
  std::atomic<int> exclusiveWaiting{0};
  std::shared_mutex gate;
  // The library's lines on standard error, counted (the first few shown).
  std::atomic<uint64_t> stderrLines{0};
  int savedStderr = -1;
  int pipeWrite = -1;
  std::thread stderrReader;
};

struct Worker {
  Worker(Shared& s, int i, uint64_t seed) : shared(s), index(i), rng(seed) {}
  Shared& shared;
  int index;
  std::mt19937_64 rng;
  std::atomic<uint64_t> progress{0};
  std::atomic<int> tid{0};
  std::atomic<bool> finished{false};
  // For the watchdog's dump: what the thread is doing now.
  std::atomic<const char*> family{nullptr};
  std::atomic<const char*> action{nullptr};
  std::atomic<const char*> call{nullptr};
  std::atomic<int64_t> callStarted{0};
  // Counted by the thread itself, read once it has finished.
  std::map<std::string, uint64_t> callsByFamily;
  std::map<std::string, uint64_t> failuresByKind;
  std::vector<std::string> violations;

  int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  double Real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }
  bool Chance(double p) { return Real(0, 1) < p; }

  // Marks the start of one export call (counted for the family, shown by the
  // watchdog) and its end.
  void Enter(const char* exportName);
  void Leave();
  void Fail(const std::string& kind) { ++failuresByKind[kind]; }
  void Violation(const std::string& what);

  // Handles read from the shared slots (null when the slot is empty).
  Slot& AnySlot() { return shared.slots[Uniform(0, kSlots - 1)]; }
  VorlanDocument AnyDocument(int* corpusIndex = nullptr);
  VorlanDocument DocumentOf(Slot& slot, int* corpusIndex = nullptr);
  VorlanPage AnyPage();
};

struct Action {
  const char* name;
  void (*run)(Worker&);
  bool alone = false;  // runs while no other action does
};
struct Family {
  const char* name;
  int weight;  // relative frequency of the family
  std::vector<Action> actions;
};

// The table of every family's actions (soak_actions.cpp).
std::vector<Family> Families();
// Picks a family by weight and one of its actions, and runs it in the gate.
void RunOneAction(Worker& worker, const std::vector<Family>& families);

bool PrepareShared(Shared& shared);
void ReleaseShared(Shared& shared);
// The documents, and what the library saves of each, as files in `dir`.
int WriteSeedCorpus(Shared& shared, const std::string& dir);
void CaptureLibraryLines(Shared& shared);
void EndLibraryLines(Shared& shared);
int CurrentThreadId();

}  // namespace vorlan::soak

#endif  // VORLAN_TESTS_SOAK_SOAK_H_
