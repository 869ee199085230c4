// The soak driver's actions, one small function each, and the table of them
// by family. An action reads handles from the shared slots (which another
// thread may close at any moment), calls exports on them and checks what can
// be checked whatever the other threads do.
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "soak/soak.h"

namespace vorlan::soak {
namespace {

// One export call, counted and shown to the watchdog while it runs.
template <typename F>
auto Call(Worker& w, const char* name, F&& f) {
  w.Enter(name);
  // A void result cannot be stored in a variable, so void exports take a branch of their own. In
  // both branches Leave runs straight after the export, before the caller looks at the result.
  if constexpr (std::is_void_v<decltype(f())>) {
    f();
    w.Leave();
  } else {
    auto result = f();
    w.Leave();
    return result;
  }
}

// Gives -1 when the file cannot be examined, so a caller's test for <= 0 covers a missing file as
// well as an empty one.
long FileSize(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

// The worker's index keeps threads off each other's files: worker 3 asking for "saved.pdf" gets
// "/t3-saved.pdf" under the scratch directory. A worker reuses the same name each time, so callers
// remove the old file first.
std::string ScratchFile(Worker& w, const char* what) {
  return w.shared.scratch + "/t" + std::to_string(w.index) + "-" + what;
}

// ---- documents -------------------------------------------------------------

void OpenDocument(Worker& w) {
  Slot& slot = w.AnySlot();
  // Only a shortcut that saves a needless load. Another worker may still fill the slot before this
  // one is done, which the exchange at the end settles.
  if (slot.document.load()) return;
  const int index = w.Uniform(0, static_cast<int>(w.shared.corpus.size()) - 1);
  const CorpusDocument& doc = w.shared.corpus[index];
  const bool fromFile = w.Chance(0.3);
  VorlanDocument d =
      fromFile ? Call(w, "LoadDocument", [&] { return LoadDocument(doc.path.c_str(), nullptr); })
               : Call(w, "LoadDocumentFromMemory", [&] {
                   return LoadDocumentFromMemory(doc.bytes.data(),
                                                 static_cast<int32_t>(doc.bytes.size()), nullptr);
                 });
  if (!d) {
    // A corpus entry with a page count of 0 is one that need not open, so only a refusal of the
    // others breaks a promise. Both kinds are tallied as a refused load.
    if (doc.pageCount > 0) w.Violation(doc.name + " did not open");
    w.Fail("load refused");
    return;
  }
  const int32_t pages = Call(w, "GetPageCount", [&] { return GetPageCount(d); });
  if (doc.pageCount == 0) {
    w.Fail("load of a broken file gave a document");  // allowed: the engine repairs what it can
  } else if (pages != doc.pageCount) {
    w.Violation(doc.name + ": " + std::to_string(pages) + " pages, expected " +
                std::to_string(doc.pageCount));
  }
  VorlanDocument expected = nullptr;
  // Stored before the handle is published, so an index is already in place when other threads
  // first see this document.
  slot.corpusIndex = index;
  // Succeeds only if the slot is still empty. The worker that loses the race holds a document no
  // slot refers to, so it must close it itself.
  if (!slot.document.compare_exchange_strong(expected, d)) {
    Call(w, "CloseDocument", [&] { CloseDocument(d); });
  }
}

void CloseSlotDocument(Worker& w) {
  Slot& slot = w.AnySlot();
  // Pages stay in the slot: other threads go on using them, now stale. The
  // form environment ends with the document; threads holding it see it
  // ended.
  slot.form.exchange(nullptr);
  // Taking the handle out atomically makes one thread its owner: two workers that pick the same
  // slot cannot both get it, so it is closed once from here.
  VorlanDocument d = slot.document.exchange(nullptr);
  if (!d) return;
  // Taken after the slot is emptied. A page action that already read the handle finishes before
  // the close, and one that gets the lock later finds the slot empty.
  std::lock_guard<std::mutex> organising(slot.organising);
  Call(w, "CloseDocument", [&] { CloseDocument(d); });
}

void ReadMetadata(Worker& w) {
  // The handle may be null or already closed by another thread, so a refusal is tallied and not
  // reported as a violation.
  VorlanDocument d = w.AnyDocument();
  DocumentMetadata* m = Call(w, "GetDocumentMetadata", [&] { return GetDocumentMetadata(d); });
  if (!m) w.Fail("metadata refused");
  FreeDocumentMetadata(m);
  Call(w, "SetDocumentMetadataField", [&] { return SetDocumentMetadataField(d, "Title", "soak"); });
}

// Runs alone: a closed page and a closed document give the failure results.
void StaleHandles(Worker& w) {
  if (!w.Chance(0.05)) return;  // it stops every other thread while it runs
  // Works on a document of its own, loaded from the first corpus entry, which must therefore open
  // and have at least two pages. No slot ever holds these handles.
  const CorpusDocument& doc = w.shared.corpus[0];
  VorlanDocument d = Call(w, "LoadDocumentFromMemory", [&] {
    return LoadDocumentFromMemory(doc.bytes.data(), static_cast<int32_t>(doc.bytes.size()),
                                  nullptr);
  });
  if (!d) return w.Violation("the text document did not open");
  // Two pages, for two ways of going stale: the first is closed by its own call, the second is
  // left open and ends with the document.
  VorlanPage page = Call(w, "LoadPage", [&] { return LoadPage(d, 0); });
  VorlanPage other = Call(w, "LoadPage", [&] { return LoadPage(d, 1); });
  if (!page || !other) return w.Violation("a page of the text document did not load");
  Call(w, "ClosePage", [&] { ClosePage(page); });
  double width = 0, height = 0;
  // Success is the error here: the page was closed just above, so each of the following calls on
  // it must report failure.
  if (Call(w, "GetPageSize", [&] { return GetPageSize(page, &width, &height); })) {
    w.Violation("GetPageSize accepted a closed page");
  }
  if (Call(w, "GetPageObjects", [&] { return GetPageObjects(page); })) {
    w.Violation("GetPageObjects accepted a closed page");
  }
  std::vector<uint8_t> tile(32 * 32 * 4);
  if (Call(w, "RenderPageTileProgressive", [&] {
        return RenderPageTileProgressive(page, 32, 0, 0, 0.1, tile.data(), 0, nullptr, 5, nullptr);
      })) {
    w.Violation("RenderPageTileProgressive accepted a closed page");
  }
  // From here on both the document handle and the handle of its second page must be refused.
  Call(w, "CloseDocument", [&] { CloseDocument(d); });
  // The document's other page went with it.
  if (Call(w, "GetPageSize", [&] { return GetPageSize(other, &width, &height); })) {
    w.Violation("GetPageSize accepted a page of a closed document");
  }
  if (Call(w, "GetPageCount", [&] { return GetPageCount(d); }) != 0) {
    w.Violation("GetPageCount counted a closed document");
  }
  if (Call(w, "LoadPage", [&] { return LoadPage(d, 0); }))
    w.Violation("LoadPage accepted a closed document");
  // Not a failure of the run: the tally under this name shows how often the whole check was
  // carried out.
  w.Fail("stale handle refused (checked)");
}

// ---- pages -----------------------------------------------------------------

void OpenPage(Worker& w) {
  Slot& slot = w.AnySlot();
  VorlanDocument d = slot.document.load();
  if (!d) return;
  // The same number serves as page index and as position in the slot, so only the first three
  // pages of a document are ever shared.
  const int i = w.Uniform(0, kPagesPerSlot - 1);
  // A page left behind by a closed document also counts as present. The place stays taken until
  // CloseSlotPage empties it or ReloadPage replaces it.
  if (slot.pages[i].load()) return;
  VorlanPage page = Call(w, "LoadPage", [&] { return LoadPage(d, i); });
  if (!page) return w.Fail("page load refused");
  VorlanPage expected = nullptr;
  // If another worker stored a page here meanwhile, theirs stays and this handle, which nobody
  // else has seen, is closed.
  if (!slot.pages[i].compare_exchange_strong(expected, page))
    Call(w, "ClosePage", [&] { ClosePage(page); });
}

void CloseSlotPage(Worker& w) {
  Slot& slot = w.AnySlot();
  // The exchange leaves null in the slot and hands the page to this thread alone. Others that read
  // it earlier may still be using it when it is closed.
  VorlanPage page = slot.pages[w.Uniform(0, kPagesPerSlot - 1)].exchange(nullptr);
  if (page) Call(w, "ClosePage", [&] { ClosePage(page); });
}

void ReloadPage(Worker& w) {
  Slot& slot = w.AnySlot();
  VorlanDocument d = slot.document.load();
  if (!d) return;
  const int i = w.Uniform(0, kPagesPerSlot - 1);
  // Every holder's handle of that page becomes stale; the slot gets the new one.
  VorlanPage page = Call(w, "ForceReloadPage", [&] { return ForceReloadPage(d, i); });
  if (!page) return w.Fail("page reload refused");
  VorlanPage old = slot.pages[i].exchange(page);
  // The comparison keeps the handle just put into the slot from being closed if the reload
  // returned the same one. The old handle may be stale already, for instance when it came from an
  // earlier document of this slot.
  if (old && old != page) Call(w, "ClosePage", [&] { ClosePage(old); });
}

void PageFacts(Worker& w) {
  VorlanPage page = w.AnyPage();
  // Starting at -1 means a call that reports success without writing the sizes is caught by the
  // check below. The negated form of that check also catches NaN, for which every comparison is
  // false.
  double width = -1, height = -1;
  if (Call(w, "GetPageSize", [&] { return GetPageSize(page, &width, &height); })) {
    if (!(width > 0 && height > 0)) w.Violation("GetPageSize succeeded with an empty size");
  } else {
    w.Fail("page size refused");
  }
  Call(w, "GetPageRotation", [&] { return GetPageRotation(page); });
}

void PreloadPages(Worker& w) {
  VorlanDocument d = w.AnyDocument();
  // Index 5 lies past the end of a document with five pages or fewer, so a batch can mix indices
  // that exist with one that does not.
  const int32_t indices[] = {0, 1, 2, 5};
  Call(w, "Vorlan_PreloadPagesBatch", [&] { Vorlan_PreloadPagesBatch(d, indices, 4); });
}

// ---- render, tiles, progressive tiles --------------------------------------

void RenderWhole(Worker& w) {
  VorlanPage page = w.AnyPage();
  const int width = w.Uniform(8, 160), height = w.Uniform(8, 160);
  // Four bytes per pixel, at most 160 * 160 * 4 = 102400 bytes. The cast to size_t comes first so
  // that the product is computed in that type.
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
  const bool night = w.Chance(0.2);
  Call(w, "RenderPageBitmap",
       [&] { RenderPageBitmap(page, width, height, pixels.data(), 0, night, nullptr); });
}

void RenderTile(Worker& w) {
  VorlanPage page = w.AnyPage();
  // Matches the tile size of 64 passed below: 64 * 64 * 4 = 16384 bytes.
  std::vector<uint8_t> pixels(64 * 64 * 4);
  const double scale = w.Real(0.05, 1.5);
  Call(w, "RenderPageTile", [&] {
    RenderPageTile(page, 64, w.Uniform(0, 3), w.Uniform(0, 3), scale, pixels.data(), 0, nullptr);
  });
}

void RenderProgressive(Worker& w) {
  VorlanPage page = w.AnyPage();
  std::vector<uint8_t> pixels(64 * 64 * 4);
  // Sometimes cancelled before the call, sometimes by a thread midway.
  uint8_t cancel = w.Chance(0.2) ? 1 : 0;
  // The second form of cancelling is drawn only when the flag is still clear, so about 0.8 * 0.3 =
  // 24 % of the calls get a cancelling thread.
  const bool cancelMidway = !cancel && w.Chance(0.3);
  std::thread canceller;
  if (cancelMidway) {
    // The delay is a guess at "midway": a fast render may be over before the flag is set, and the
    // call then simply completes. The store is atomic because the renderer may be reading the flag
    // at that moment.
    canceller = std::thread([&cancel] {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      __atomic_store_n(&cancel, 1, __ATOMIC_RELEASE);
    });
  }
  const VorlanBool done = Call(w, "RenderPageTileProgressive", [&] {
    return RenderPageTileProgressive(page, 64, 0, 0, w.Real(0.1, 1.0), pixels.data(), 0, nullptr, 2,
                                     &cancel);
  });
  // The thread writes to a local variable of this function, so it has to end before the function
  // returns. Destroying a std::thread that is still joinable would also terminate the process.
  if (canceller.joinable()) canceller.join();
  // Cancelled calls end up here along with null and stale pages, so this is only a tally.
  if (!done) w.Fail("progressive tile not completed");
}

// ---- priority lane: hit tests and coordinates ------------------------------

void HitTest(Worker& w) {
  VorlanPage page = w.AnyPage();
  double l, r, b, t;
  int32_t id = -1;
  // The range is that of a US Letter page in points. On a smaller page some of the points fall
  // outside it.
  const double x = w.Real(0, 612), y = w.Real(0, 792);
  Call(w, "Vorlan_HitTestText",
       [&] { return Vorlan_HitTestText(page, x, y, 4, &l, &r, &b, &t, &id); });
  Call(w, "Vorlan_GetCharIndexAtPos", [&] { return Vorlan_GetCharIndexAtPos(page, x, y, 3, 3); });
  const int32_t count = Call(w, "Vorlan_GetCharCount", [&] { return Vorlan_GetCharCount(page); });
  // The range asked for is fixed whatever the count, so a page with three characters is asked for
  // more than it has.
  if (count > 0) {
    uint16_t text[16];
    Call(w, "Vorlan_GetTextInRange", [&] { return Vorlan_GetTextInRange(page, 0, 8, text); });
  }
}

void Coordinates(Worker& w) {
  VorlanPage page = w.AnyPage();
  double px = 0, py = 0;
  int32_t dx = 0, dy = 0;
  const int32_t x = w.Uniform(0, 200), y = w.Uniform(0, 200);
  if (Call(w, "DeviceToUser", [&] { return DeviceToUser(page, x, y, 200, 200, &px, &py); })) {
    // Runs only if the first conversion succeeded, since px and py are its results. One pixel of
    // rounding is accepted either way: x = 50 may come back as 49 or 51, while 52 is tallied.
    if (Call(w, "UserToDevice", [&] { return UserToDevice(page, px, py, 200, 200, &dx, &dy); }) &&
        (std::abs(dx - x) > 1 || std::abs(dy - y) > 1)) {
      // Another thread may have rotated the page in between.
      w.Fail("round trip moved (page rotated meanwhile?)");
    }
  }
  int32_t xs[4] = {0, 50, 100, 199}, ys[4] = {0, 50, 100, 199};
  // Zeroed so that the second batch has defined input even when the first one is refused and
  // writes nothing.
  double pxs[4] = {}, pys[4] = {};
  Call(w, "DeviceToUserBatch",
       [&] { return DeviceToUserBatch(page, xs, ys, 4, 200, 200, pxs, pys); });
  Call(w, "UserToDeviceBatch",
       [&] { return UserToDeviceBatch(page, pxs, pys, 4, 200, 200, xs, ys); });
}

// ---- enumeration -----------------------------------------------------------

template <typename List>
void CheckItems(Worker& w, const char* what, const void* items, int32_t count) {
  // A list must be null exactly when it is empty. Zero records at null and three at a pointer
  // pass; zero at a pointer, three at null or a negative count is a violation.
  if (count < 0 || (count == 0) != (items == nullptr)) {
    w.Violation(std::string(what) + ": " + std::to_string(count) + " records at " +
                (items ? "a pointer" : "null"));
  }
}

void Enumerate(Worker& w) {
  // The page is read once and used for all three lists, but another thread may close it between
  // the calls. A null list is therefore skipped without a tally, and each list goes back through
  // the release function of its own kind.
  VorlanPage page = w.AnyPage();
  if (PageObjectList* list = Call(w, "GetPageObjects", [&] { return GetPageObjects(page); })) {
    CheckItems<PageObjectList>(w, "texts", list->texts, list->textCount);
    CheckItems<PageObjectList>(w, "paths", list->paths, list->pathCount);
    FreePageObjects(list);
  }
  if (ObjectInfoList* texts = Call(w, "GetTextObjects", [&] { return GetTextObjects(page); })) {
    CheckItems<ObjectInfoList>(w, "text objects", texts->items, texts->count);
    FreeTextPage(texts);
  }
  if (TextSegmentList* segments =
          Call(w, "GetTextSegments", [&] { return GetTextSegments(page); })) {
    CheckItems<TextSegmentList>(w, "segments", segments->segments, segments->count);
    FreeTextSegments(segments);
  }
}

void EnumerateDocument(Worker& w) {
  VorlanDocument d = w.AnyDocument();
  // Chosen independently of the document, so the link call may be given a page that belongs to
  // another one.
  VorlanPage page = w.AnyPage();
  if (PageLinkList* links = Call(w, "GetPageLinks", [&] { return GetPageLinks(d, page); })) {
    CheckItems<PageLinkList>(w, "links", links->links, links->count);
    FreePageLinks(links);
  }
  if (BookmarkNode* root = Call(w, "GetBookmarkTree", [&] { return GetBookmarkTree(d); })) {
    CheckItems<BookmarkNode>(w, "bookmarks", root->children, root->childCount);
    FreeBookmarkTree(root);
  }
}

// ---- edits -----------------------------------------------------------------

void AddShapes(Worker& w) {
  VorlanPage page = w.AnyPage();
  // The results of the two calls are ignored, because the page may be null, stale or closed
  // between them.
  const double x = w.Real(0, 500), y = w.Real(0, 700);
  Call(w, "AddRectObject",
       [&] { return AddRectObject(page, x, y, 30, 20, 200, 10, 10, 255, 1, 1); });
  Call(w, "AddLineObject",
       [&] { return AddLineObject(page, x, y, x + 40, y + 5, 0, 0, 0, 255, 1); });
}

void AddText(Worker& w) {
  VorlanPage page = w.AnyPage();
  Call(w, "AddTextObject", [&] {
    return AddTextObject(page, "soak text", w.Real(0, 500), w.Real(0, 700), 10, -1, "Helvetica", 0,
                         0, 0, 0, 255);
  });
}

void ChangeObjects(Worker& w) {
  VorlanPage page = w.AnyPage();
  // May lie beyond the last object of the page, so refusals are expected here and not tallied.
  const int32_t index = w.Uniform(0, 40);
  // The second draw happens only when the first one fails, which gives half the calls to the
  // matrix, a quarter to reordering and a quarter to removal. The matrix 1, 0, 0, 1, 2, 2 is a
  // plain shift by 2 in x and y.
  if (w.Chance(0.5)) {
    Call(w, "UpdateObjectMatrix",
         [&] { return UpdateObjectMatrix(page, index, 1, 0, 0, 1, 2, 2); });
  } else if (w.Chance(0.5)) {
    Call(w, "MoveObjectToFront", [&] { return MoveObjectToFront(page, index); });
  } else {
    Call(w, "RemoveObject", [&] { return RemoveObject(page, index); });
  }
  if (w.Chance(0.2)) Call(w, "GeneratePageContent", [&] { return GeneratePageContent(page); });
}

void RotateAPage(Worker& w) {
  VorlanPage page = w.AnyPage();
  if (w.Chance(0.3)) Call(w, "RotatePage", [&] { return RotatePage(page); });
}

// ---- annotations -----------------------------------------------------------

void Annotate(Worker& w) {
  VorlanPage page = w.AnyPage();
  const double x = w.Real(0, 500), y = w.Real(0, 700);
  if (w.Chance(0.5)) {
    Call(w, "Vorlan_AddStickyNote",
         [&] { return Vorlan_AddStickyNote(page, x, y, "soak", "Comment", 255, 200, 0, 255); });
  } else {
    Call(w, "Vorlan_AddUriLink",
         [&] { return Vorlan_AddUriLink(page, x, y, x + 40, y + 12, "https://example.org/soak"); });
  }
  if (AnnotationList* list = Call(w, "GetAnnotations", [&] { return GetAnnotations(page); })) {
    CheckItems<AnnotationList>(w, "annotations", list->annotations, list->annotationCount);
    if (list->annotationCount > 0) {
      // The list may no longer match the page, as other threads can change it after the listing,
      // so the text itself is not checked. The string is a separate allocation and is freed apart
      // from the list.
      char* contents =
          Call(w, "Vorlan_Annot_GetContents", [&] { return Vorlan_Annot_GetContents(page, 0); });
      Vorlan_FreeString(contents);
    }
    FreeAnnotationPage(list);
  }
}

// ---- saves and conversion --------------------------------------------------

// A saved copy opens with the page count the document had.
void CheckReopens(Worker& w, const uint8_t* data, int32_t size, int32_t pages, const char* how) {
  // Opened over the caller's bytes, so the caller keeps them until this function has returned.
  VorlanDocument copy = Call(w, "LoadDocumentFromMemory",
                             [&] { return LoadDocumentFromMemory(data, size, nullptr); });
  if (!copy) return w.Violation(std::string(how) + ": the saved file does not open");
  const int32_t reopened = Call(w, "GetPageCount", [&] { return GetPageCount(copy); });
  if (reopened != pages) {
    w.Violation(std::string(how) + ": saved with " + std::to_string(pages) +
                " pages, reopens with " + std::to_string(reopened));
  }
  // Has to come before the return: SaveToMemory frees the buffer right afterwards, and
  // SaveToFile's string ends with its function.
  Call(w, "CloseDocument", [&] { CloseDocument(copy); });
}

void SaveToMemory(Worker& w) {
  Slot& slot = w.AnySlot();
  // Does not wait. If a page is being added, deleted or moved, the save still runs alongside that
  // change, and only the check of the copy is skipped. While the lock is held, such changes to
  // this slot wait until the check is over.
  std::shared_lock<std::shared_mutex> stable(slot.pageCountStable, std::try_to_lock);
  VorlanDocument d = w.DocumentOf(slot);
  if (w.Chance(0.3))
    Call(w, "SetSaveTextCompressionLevel", [&] { SetSaveTextCompressionLevel(d, 9); });
  // Counted before and after the save because the document may be closed meanwhile. A count of 3
  // that has become 0 tells nothing about the copy, so the check needs two equal counts above 0.
  const int32_t before = Call(w, "GetPageCount", [&] { return GetPageCount(d); });
  uint8_t* data = nullptr;
  int32_t size = 0;
  const VorlanBool ok =
      Call(w, "SaveDocumentToMemory", [&] { return SaveDocumentToMemory(d, &data, &size); });
  const int32_t after = Call(w, "GetPageCount", [&] { return GetPageCount(d); });
  if (!ok) {
    w.Fail("save to memory refused");
  } else if (!data || size <= 0) {
    w.Violation("SaveDocumentToMemory succeeded with no bytes");
  } else if (stable.owns_lock() && before == after && before > 0) {
    CheckReopens(w, data, size, before, "SaveDocumentToMemory");
  }
  // Reached on every path, including a refused save, where data may still be null.
  FreeBuffer(data);
}

void SaveToFile(Worker& w) {
  Slot& slot = w.AnySlot();
  std::shared_lock<std::shared_mutex> stable(slot.pageCountStable, std::try_to_lock);
  VorlanDocument d = w.DocumentOf(slot);
  const std::string path = ScratchFile(w, "saved.pdf");
  // Removes the file of an earlier save, which could otherwise be taken for the result of this
  // one.
  std::remove(path.c_str());
  const int32_t before = Call(w, "GetPageCount", [&] { return GetPageCount(d); });
  const VorlanBool ok = Call(w, "SaveDocument", [&] { return SaveDocument(d, path.c_str()); });
  const int32_t after = Call(w, "GetPageCount", [&] { return GetPageCount(d); });
  if (!ok) return w.Fail("save to file refused");
  // A file that cannot be opened leaves the string empty, so it is reported in the same way as an
  // empty file.
  FILE* f = std::fopen(path.c_str(), "rb");
  std::string bytes;
  if (f) {
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    std::fclose(f);
  }
  if (bytes.empty()) return w.Violation("SaveDocument succeeded with an empty file");
  // The same conditions as for a save to memory: no page change under way, and an equal count
  // above 0 on both sides of the save.
  if (stable.owns_lock() && before == after && before > 0) {
    CheckReopens(w, reinterpret_cast<const uint8_t*>(bytes.data()),
                 static_cast<int32_t>(bytes.size()), before, "SaveDocument");
  }
}

void ConvertToDocx(Worker& w) {
  // Starts at 0 so that the corpus lookup below has a valid index even if none is written.
  int corpusIndex = 0;
  VorlanDocument d = w.AnyDocument(&corpusIndex);
  if (!w.shared.corpus[corpusIndex].small) return;
  const std::string path = ScratchFile(w, "converted.docx");
  // Without this, the size check below could pass on the output of an earlier conversion.
  std::remove(path.c_str());
  if (Call(w, "ConvertPdfToDocx", [&] { return ConvertPdfToDocx(d, path.c_str(), nullptr); })) {
    if (FileSize(path) <= 0) w.Violation("ConvertPdfToDocx succeeded with an empty file");
  } else {
    w.Fail("conversion refused");
  }
}

// ---- forms -----------------------------------------------------------------

void StartForms(Worker& w) {
  Slot& slot = w.AnySlot();
  VorlanDocument d = slot.document.load();
  if (!d || slot.form.load()) return;
  VorlanFormHandle form =
      Call(w, "InitFormFillEnvironment", [&] { return InitFormFillEnvironment(d, nullptr); });
  if (!form) return w.Fail("form environment refused");
  VorlanFormHandle expected = nullptr;
  // Another worker may have started an environment for the slot since the test above. Theirs
  // stays, and this one is ended at once because no slot would hold it.
  if (!slot.form.compare_exchange_strong(expected, form)) {
    Call(w, "ExitFormFillEnvironment", [&] { ExitFormFillEnvironment(form); });
  }
}

void EndForms(Worker& w) {
  // Takes the handle out first, so two workers cannot both end it through the slot.
  // CloseSlotDocument clears the same field without this call, since closing the document ends the
  // environment.
  VorlanFormHandle form = w.AnySlot().form.exchange(nullptr);
  if (form) Call(w, "ExitFormFillEnvironment", [&] { ExitFormFillEnvironment(form); });
}

// A user at the form: a field made when the page has none, a click into it,
// typing, a value set, focus taken away, the page drawn with its fields.
void FillForms(Worker& w) {
  Slot& slot = w.AnySlot();
  // Three separate reads, so the handles need not belong together: the document may be replaced
  // between them, or the page may be left over from an earlier one. Any of them may also be null.
  VorlanDocument d = slot.document.load();
  VorlanFormHandle form = slot.form.load();
  VorlanPage page = slot.pages[w.Uniform(0, kPagesPerSlot - 1)].load();
  Call(w, "FormOnAfterLoadPage", [&] { FormOnAfterLoadPage(form, page); });
  int32_t widgets = Call(w, "GetFormFieldCount", [&] { return GetFormFieldCount(page); });
  if (widgets == 0 && w.Chance(0.3)) {
    // y is the upper edge, as the field reaches down to y - 20. With y at least 60, its lower edge
    // stays at 40 or above.
    const float x = static_cast<float>(w.Real(20, 400)), y = static_cast<float>(w.Real(60, 700));
    Call(w, "Vorlan_CreateFormField", [&] {
      return Vorlan_CreateFormField(form, page, d, w.Uniform(2, 6), "soak", x, y, x + 120, y - 20);
    });
    // Counted again because the field may have been refused, or other threads may have added some.
    widgets = Call(w, "GetFormFieldCount", [&] { return GetFormFieldCount(page); });
  }
  if (widgets > 0) {
    const int32_t widget = w.Uniform(0, widgets - 1);
    FormFieldInfo info{};
    if (Call(w, "GetFormField", [&] { return GetFormField(form, page, widget, &info); })) {
      // Half the sum of two edges is the middle whichever is larger: edges at 100 and 220 give
      // 160.
      const double cx = (info.rect.left + info.rect.right) / 2;
      const double cy = (info.rect.top + info.rect.bottom) / 2;
      // Pressing and releasing at the same point makes a click, which comes before the typed
      // letter so that the field can take the focus first.
      Call(w, "FormOnLButtonDown", [&] { FormOnLButtonDown(form, page, 0, cx, cy); });
      Call(w, "FormOnLButtonUp", [&] { FormOnLButtonUp(form, page, 0, cx, cy); });
      Call(w, "FormOnChar", [&] { FormOnChar(form, page, 0, 'a' + w.Uniform(0, 25)); });
    }
    // The final 0 ends the string, as the call is given no length.
    const uint16_t value[] = {'s', 'o', 'a', 'k', 0};
    Call(w, "SetFormFieldValue", [&] { return SetFormFieldValue(form, page, widget, value); });
    uint16_t text[64];
    // sizeof gives bytes, 128 for these 64 units.
    Call(w, "GetFormFieldValue",
         [&] { return GetFormFieldValue(form, page, widget, text, sizeof text); });
  }
  Call(w, "FormOnMouseMove",
       [&] { FormOnMouseMove(form, page, 0, w.Real(0, 600), w.Real(0, 800)); });
  Call(w, "Vorlan_Form_ForceToKillFocus", [&] { Vorlan_Form_ForceToKillFocus(form); });
  std::vector<uint8_t> pixels(64 * 64 * 4);
  // Passes the form handle along with the page, unlike RenderWhole, so that fields are drawn too.
  // 64 * 4 is the length of one row of the buffer in bytes.
  Call(w, "RenderPageBitmap",
       [&] { RenderPageBitmap(page, 64, 64, pixels.data(), 64 * 4, 0, form); });
}

// ---- redaction -------------------------------------------------------------

void PreviewRedaction(Worker& w) {
  VorlanPage page = w.AnyPage();
  const double x = w.Real(0, 500), y = w.Real(0, 700);
  // Room for 16 boxes of four floats, the same 16 that is passed as the limit.
  float boxes[4 * 16];
  const int32_t found = Call(w, "AnalyzeRedaction", [&] {
    return AnalyzeRedaction(page, x, y, x + w.Real(1, 200), y + w.Real(1, 100), boxes, 16);
  });
  // Zero is a valid answer, so only a negative count is a violation.
  if (found < 0) w.Violation("AnalyzeRedaction gave a negative count");
}

void Redact(Worker& w) {
  VorlanPage page = w.AnyPage();
  const double x = w.Real(0, 500), y = w.Real(0, 700);
  if (w.Chance(0.5)) {
    Call(w, "ApplyRedaction", [&] { return ApplyRedaction(page, x, y, x + 40, y + 12); });
  } else {
    // Two rectangles of four numbers each; the second swaps x and y to land elsewhere. For x = 100
    // and y = 300 they are 100, 300, 130, 310 and 300, 100, 320, 108.
    const double rects[8] = {x, y, x + 30, y + 10, y, x, y + 20, x + 8};
    Call(w, "ApplyRedactionBatch", [&] { return ApplyRedactionBatch(page, rects, 2); });
  }
  if (w.Chance(0.1)) {
    // Drawn separately, so it need not be the document whose page was just redacted.
    VorlanDocument d = w.AnyDocument();
    Call(w, "ScrubDocumentForRedaction", [&] { ScrubDocumentForRedaction(d); });
  }
}

// ---- page organisation -----------------------------------------------------

void AddAPage(Worker& w) {
  Slot& slot = w.AnySlot();
  // This lock comes first and pageCountStable second, in all three page actions. Keep that order,
  // or two of them on one slot could wait for each other forever.
  std::lock_guard<std::mutex> organising(slot.organising);
  std::unique_lock<std::shared_mutex> changing(slot.pageCountStable);
  // Read under both locks. A thread closing this document either has emptied the slot already,
  // which gives null here, or must wait until this action is done.
  VorlanDocument d = w.DocumentOf(slot);
  const int32_t count = Call(w, "GetPageCount", [&] { return GetPageCount(d); });
  // Zero or less means there is no open document to work on. The upper limit stops growth over a
  // long run: a document with 40 pages can still get its 41st, but no more after that.
  if (count <= 0 || count > 40) return;
  // The position also goes one step outside the range at both ends: with 5 pages it is drawn from
  // -1 to 6. A refusal is therefore not tallied.
  VorlanPage page =
      Call(w, "AddPage", [&] { return AddPage(d, w.Uniform(-1, count + 1), 300, 400); });
  if (page) Call(w, "ClosePage", [&] { ClosePage(page); });
}

void DeleteAPage(Worker& w) {
  Slot& slot = w.AnySlot();
  std::lock_guard<std::mutex> organising(slot.organising);
  std::unique_lock<std::shared_mutex> changing(slot.pageCountStable);
  VorlanDocument d = w.DocumentOf(slot);
  const int32_t count = Call(w, "GetPageCount", [&] { return GetPageCount(d); });
  // Three pages may become two, but a document with two is left alone, so MoveAPage always has
  // something to swap after a deletion.
  if (count < 3) return;  // keep something to work on
  // The index is within the count just read, and the locks keep the other page actions of this
  // slot away in between.
  if (!Call(w, "DeletePage", [&] { return DeletePage(d, w.Uniform(0, count - 1)); })) {
    w.Fail("page delete refused (page count changed meanwhile?)");
  }
}

void MoveAPage(Worker& w) {
  Slot& slot = w.AnySlot();
  std::lock_guard<std::mutex> organising(slot.organising);
  std::unique_lock<std::shared_mutex> changing(slot.pageCountStable);
  VorlanDocument d = w.DocumentOf(slot);
  const int32_t count = Call(w, "GetPageCount", [&] { return GetPageCount(d); });
  if (count < 2) return;
  // The two indices are drawn independently and may be equal, which asks for a move that changes
  // nothing.
  if (!Call(w, "MovePage",
            [&] { return MovePage(d, w.Uniform(0, count - 1), w.Uniform(0, count - 1)); })) {
    w.Fail("page move refused (page count changed meanwhile?)");
  }
}

}  // namespace

// Families of exports and their actions. Weights: how often each family is
// picked relative to the others.
std::vector<Family> Families() {
  // The weights add up to 30, so "pages" with 4 is meant to come up about four times in 30 picks
  // and "saves" about once. The third value of "stale-handles" sets Action::alone; the other
  // actions leave it false and may overlap. A new action needs only a function taking a Worker&
  // and an entry here.
  return {
      {"documents",
       3,
       {{"open", OpenDocument},
        {"close", CloseSlotDocument},
        {"metadata", ReadMetadata},
        {"stale-handles", StaleHandles, true}}},
      {"pages",
       4,
       {{"open", OpenPage},
        {"close", CloseSlotPage},
        {"reload", ReloadPage},
        {"facts", PageFacts},
        {"preload", PreloadPages}}},
      {"render", 2, {{"whole", RenderWhole}}},
      {"tiles", 2, {{"tile", RenderTile}}},
      {"progressive", 2, {{"tile", RenderProgressive}}},
      {"priority", 4, {{"hit-test", HitTest}, {"coordinates", Coordinates}}},
      {"enumeration", 3, {{"page", Enumerate}, {"document", EnumerateDocument}}},
      {"edits",
       2,
       {{"shapes", AddShapes},
        {"text", AddText},
        {"change", ChangeObjects},
        {"rotate", RotateAPage}}},
      {"annotations", 2, {{"add-and-list", Annotate}}},
      {"saves", 1, {{"memory", SaveToMemory}, {"file", SaveToFile}}},
      {"docx", 1, {{"convert", ConvertToDocx}}},
      {"forms", 2, {{"start", StartForms}, {"fill", FillForms}, {"end", EndForms}}},
      {"redaction", 1, {{"preview", PreviewRedaction}, {"apply", Redact}}},
      {"organisation", 1, {{"add", AddAPage}, {"delete", DeleteAPage}, {"move", MoveAPage}}},
  };
}

}  // namespace vorlan::soak
