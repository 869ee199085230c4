// What the document fuzz targets do with one input, through the exported
// functions only, shared by the libFuzzer programs and the suite's replay of
// the inputs they found. Each aborts on a broken promise, so the fuzzer
// reports it as a crash.
#ifndef VORLAN_TESTS_FUZZ_DOCUMENT_ENTRIES_H_
#define VORLAN_TESTS_FUZZ_DOCUMENT_ENTRIES_H_

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "vorlan.h"

namespace vorlan::testing::fuzz {

// The line of the broken promise goes to stderr first.
inline void Check(bool condition, int line = __builtin_LINE()) {
  if (condition) return;
  std::fprintf(stderr, "fuzz check failed: document_entries.h:%d\n", line);
  std::abort();
}

// What the library made of the input, as coverage the fuzzer can follow: the
// library itself is not instrumented, so each result is split into
// power-of-two buckets, every bucket a branch of its own at each call site.
inline volatile int featureSink;
template <int Site>
[[gnu::noinline]] void Feature(uint64_t value) {
  volatile int& sink = featureSink;
  const int bucket = value == 0 ? 0 : 64 - __builtin_clzll(value);
#define VORLAN_FUZZ_CASE(n) \
  case n:                   \
    sink = n;               \
    break;
  switch (bucket) {
    VORLAN_FUZZ_CASE(0)
    VORLAN_FUZZ_CASE(1)
    VORLAN_FUZZ_CASE(2)
    VORLAN_FUZZ_CASE(3)
    VORLAN_FUZZ_CASE(4)
    VORLAN_FUZZ_CASE(5) VORLAN_FUZZ_CASE(6) VORLAN_FUZZ_CASE(7) VORLAN_FUZZ_CASE(8)
        VORLAN_FUZZ_CASE(9) VORLAN_FUZZ_CASE(10) VORLAN_FUZZ_CASE(11) VORLAN_FUZZ_CASE(12)
            VORLAN_FUZZ_CASE(13) VORLAN_FUZZ_CASE(14) VORLAN_FUZZ_CASE(15) VORLAN_FUZZ_CASE(16)
                VORLAN_FUZZ_CASE(17) VORLAN_FUZZ_CASE(18) VORLAN_FUZZ_CASE(19) VORLAN_FUZZ_CASE(20)
                    VORLAN_FUZZ_CASE(21) VORLAN_FUZZ_CASE(22) VORLAN_FUZZ_CASE(23) default : sink =
                                                                                                 -1;
  }
#undef VORLAN_FUZZ_CASE
}

// A list's records: null exactly when there are none.
inline void CheckRecords(const void* items, int32_t count) {
  Check(count >= 0 && (count == 0) == !items);
}

constexpr int kMaxFuzzPages = 8;

inline VorlanDocument OpenFuzzed(const uint8_t* data, size_t size) {
  if (size == 0 || size > (1u << 24)) return nullptr;
  VorlanDocument doc = LoadDocumentFromMemory(data, static_cast<int32_t>(size), nullptr);
  Feature<1>(doc ? 0 : 1 + VorlanGetLastError());
  if (doc) Feature<2>(static_cast<uint64_t>(GetPageCount(doc)));
  return doc;
}

// Opening, then enumeration, segments, links, bookmarks, annotations and a
// small render of every page.
inline void DocumentOne(const uint8_t* data, size_t size) {
  VorlanDocument doc = OpenFuzzed(data, size);
  if (!doc) return;
  const int32_t pages = GetPageCount(doc);
  Check(pages >= 0);
  if (DocumentMetadata* metadata = GetDocumentMetadata(doc)) FreeDocumentMetadata(metadata);
  if (BookmarkNode* root = GetBookmarkTree(doc)) {
    CheckRecords(root->children, root->childCount);
    Feature<3>(static_cast<uint64_t>(root->childCount));
    FreeBookmarkTree(root);
  }
  for (int32_t i = 0; i < pages && i < kMaxFuzzPages; ++i) {
    VorlanPage page = LoadPage(doc, i);
    if (!page) continue;
    double width = 0, height = 0;
    if (GetPageSize(page, &width, &height)) Check(width >= 0 && height >= 0);
    Feature<4>(static_cast<uint64_t>(width));
    Feature<5>(static_cast<uint64_t>(GetPageRotation(page) + 1));
    if (PageObjectList* objects = GetPageObjects(page)) {
      CheckRecords(objects->texts, objects->textCount);
      CheckRecords(objects->images, objects->imageCount);
      CheckRecords(objects->paths, objects->pathCount);
      CheckRecords(objects->forms, objects->formCount);
      Feature<6>(static_cast<uint64_t>(objects->textCount));
      Feature<7>(static_cast<uint64_t>(objects->imageCount));
      Feature<8>(static_cast<uint64_t>(objects->pathCount));
      Feature<9>(static_cast<uint64_t>(objects->formCount));
      FreePageObjects(objects);
    }
    if (TextSegmentList* segments = GetTextSegments(page)) {
      CheckRecords(segments->segments, segments->count);
      uint64_t characters = 0;
      for (int32_t s = 0; s < segments->count; ++s) {
        Check(segments->segments[s].text != nullptr);
        characters += std::strlen(segments->segments[s].text);
      }
      Feature<10>(static_cast<uint64_t>(segments->count));
      Feature<11>(characters);
      FreeTextSegments(segments);
    }
    if (PageLinkList* links = GetPageLinks(doc, page)) {
      CheckRecords(links->links, links->count);
      Feature<12>(static_cast<uint64_t>(links->count));
      FreePageLinks(links);
    }
    if (AnnotationList* annotations = GetAnnotations(page)) {
      CheckRecords(annotations->annotations, annotations->annotationCount);
      Feature<13>(static_cast<uint64_t>(annotations->annotationCount));
      FreeAnnotationPage(annotations);
    }
    std::vector<uint8_t> pixels(32 * 32 * 4);
    RenderPageBitmap(page, 32, 32, pixels.data(), 0, 0, nullptr);
    uint64_t inked = 0;
    for (size_t p = 0; p < pixels.size(); p += 4)
      inked += pixels[p] != 0xff || pixels[p + 1] != 0xff;
    Feature<14>(inked);
    ClosePage(page);
  }
  CloseDocument(doc);
}

// The first page's objects by kind, as coverage for the targets that work on
// the whole document.
inline void FirstPageFeatures(VorlanDocument doc) {
  VorlanPage page = LoadPage(doc, 0);
  if (!page) return;
  if (PageObjectList* objects = GetPageObjects(page)) {
    Feature<30>(static_cast<uint64_t>(objects->textCount));
    Feature<31>(static_cast<uint64_t>(objects->imageCount));
    Feature<32>(static_cast<uint64_t>(objects->pathCount));
    Feature<33>(static_cast<uint64_t>(objects->formCount));
    FreePageObjects(objects);
  }
  ClosePage(page);
}

inline long FileSizeOf(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return -1;
  std::fseek(f, 0, SEEK_END);
  const long size = std::ftell(f);
  std::fclose(f);
  return size;
}

// Conversion of the document to a file at `scratch`: success means a
// non-empty package.
inline void DocxOne(const uint8_t* data, size_t size, const std::string& scratch) {
  VorlanDocument doc = OpenFuzzed(data, size);
  if (!doc) return;
  if (GetPageCount(doc) <= kMaxFuzzPages) {
    FirstPageFeatures(doc);
    std::remove(scratch.c_str());
    const bool converted = ConvertPdfToDocx(doc, scratch.c_str(), nullptr);
    const long packaged = FileSizeOf(scratch);
    if (converted) Check(packaged > 0);
    Feature<20>(converted ? static_cast<uint64_t>(packaged) : 0);
    std::remove(scratch.c_str());
  }
  CloseDocument(doc);
}

// Saving with the rewriter at level 9, to memory and to a file at `scratch`:
// a successful save is a file that opens with the document's page count.
inline void SaveOne(const uint8_t* data, size_t size, const std::string& scratch) {
  VorlanDocument doc = OpenFuzzed(data, size);
  if (!doc) return;
  const int32_t pages = GetPageCount(doc);
  FirstPageFeatures(doc);
  SetSaveTextCompressionLevel(doc, 9);
  uint8_t* saved = nullptr;
  int32_t savedSize = 0;
  if (SaveDocumentToMemory(doc, &saved, &savedSize)) {
    Check(saved && savedSize > 0);
    Feature<21>(static_cast<uint64_t>(savedSize));
    VorlanDocument copy = LoadDocumentFromMemory(saved, savedSize, nullptr);
    Check(copy != nullptr);
    Check(GetPageCount(copy) == pages);
    CloseDocument(copy);
  }
  FreeBuffer(saved);
  std::remove(scratch.c_str());
  if (SaveDocument(doc, scratch.c_str())) {
    Check(FileSizeOf(scratch) > 0);
    Feature<22>(static_cast<uint64_t>(FileSizeOf(scratch)));
    VorlanDocument copy = LoadDocument(scratch.c_str(), nullptr);
    Check(copy != nullptr);
    Check(GetPageCount(copy) == pages);
    CloseDocument(copy);
  }
  std::remove(scratch.c_str());
  CloseDocument(doc);
}

// The page-organisation and assembly sequence: a page added, moved and
// deleted, the pages (or a range the input names) imported into a new
// document, and both saved to memory. Every save opens again with the page
// count its document had.
inline void CheckSavedPageCount(VorlanDocument doc) {
  const int32_t pages = GetPageCount(doc);
  uint8_t* saved = nullptr;
  int32_t savedSize = 0;
  if (SaveDocumentToMemory(doc, &saved, &savedSize)) {
    VorlanDocument copy = LoadDocumentFromMemory(saved, savedSize, nullptr);
    Check(copy != nullptr);
    Check(GetPageCount(copy) == pages);
    CloseDocument(copy);
  }
  FreeBuffer(saved);
}

inline void AssembleOne(const uint8_t* data, size_t size) {
  VorlanDocument doc = OpenFuzzed(data, size);
  if (!doc) return;
  const int32_t pages = GetPageCount(doc);
  const uint8_t seed = data[size - 1];
  if (VorlanPage added = AddPage(doc, seed % (pages + 2) - 1, 100 + seed, 200)) {
    Check(GetPageCount(doc) == pages + 1);
    ClosePage(added);
  }
  const int32_t now = GetPageCount(doc);
  if (MovePage(doc, 0, now - 1)) Check(GetPageCount(doc) == now);
  if (DeletePage(doc, seed % (now + 1))) Check(GetPageCount(doc) == now - 1);
  CheckSavedPageCount(doc);
  VorlanDocument destination = CreateNewDocument();
  Check(destination != nullptr);
  // A range from the input's first bytes (they often read as none).
  char range[17] = {};
  for (size_t i = 0; i < 16 && i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    range[i] = (c >= '0' && c <= '9') || c == ',' || c == '-' || c == ' ' ? c : '1';
  }
  for (const char* pageRange :
       {static_cast<const char*>(nullptr), static_cast<const char*>(range)}) {
    const int32_t before = GetPageCount(destination);
    const bool imported = Vorlan_ImportPages(destination, doc, pageRange, 0);
    Feature<40>(imported ? static_cast<uint64_t>(GetPageCount(destination) - before) : 0);
    if (!imported) Check(GetPageCount(destination) == before);
  }
  Check(!Vorlan_ImportPages(doc, doc, nullptr, 0));
  CloseDocument(doc);  // the imported pages outlive their source
  if (VorlanPage first = LoadPage(destination, 0)) {
    AddRectObject(first, 1, 1, 10, 10, 0, 0, 0, 255, 1, 1);
    GeneratePageContent(first);
    ClosePage(first);
  }
  CheckSavedPageCount(destination);
  CloseDocument(destination);
}

// The edit and save sequence: objects added to and removed from the first
// page, its content regenerated, then the validating save and a protected
// copy, each of which, when it succeeds, opens again with the page count.
inline void EditAndSaveOne(const uint8_t* data, size_t size, const std::string& scratch) {
  VorlanDocument doc = OpenFuzzed(data, size);
  if (!doc) return;
  const int32_t pages = GetPageCount(doc);
  if (VorlanPage page = LoadPage(doc, 0)) {
    AddRectObject(page, 5, 5, 20, 20, 200, 0, 0, 255, 1, 1);
    AddTextObject(page, "fuzz", 10, 40, 12, -1, "Helvetica", 0, 0, 0, 0, 255);
    RemoveObject(page, 0);
    RotatePage(page);
    GeneratePageContent(page);
    ClosePage(page);
  }
  std::remove(scratch.c_str());
  if (SaveDocument(doc, scratch.c_str())) {
    VorlanDocument copy = LoadDocument(scratch.c_str(), nullptr);
    Check(copy != nullptr);
    Check(GetPageCount(copy) == pages);
    CloseDocument(copy);
  }
  std::remove(scratch.c_str());
  if (SaveDocumentWithPassword(doc, scratch.c_str(), "u", "o")) {
    VorlanDocument copy = LoadDocument(scratch.c_str(), "u");
    Check(copy != nullptr);
    Check(GetPageCount(copy) == pages);
    CloseDocument(copy);
  }
  std::remove(scratch.c_str());
  CloseDocument(doc);
}

// Picture decoding: the bytes placed on a page and used as the watermark
// icon. Placing gives an object index or -1.
inline void PictureOne(const uint8_t* data, size_t size) {
  if (size == 0 || size > (1u << 24)) return;
  VorlanDocument doc = CreateNewDocument();
  Check(doc != nullptr);
  VorlanPage page = AddPage(doc, 0, 200, 200);
  Check(page != nullptr);
  const int32_t placed =
      AddImageObjectWithData(page, data, static_cast<int32_t>(size), 10, 10, 100, 100, -1);
  Check(placed >= -1);
  Feature<41>(static_cast<uint64_t>(placed + 1));
  ClosePage(page);
  SetWatermarkIcon(data, static_cast<int32_t>(size));
  Check(BakeWatermark(doc, nullptr));
  SetWatermarkIcon(nullptr, 0);
  CloseDocument(doc);
}

}  // namespace vorlan::testing::fuzz

#endif  // VORLAN_TESTS_FUZZ_DOCUMENT_ENTRIES_H_
