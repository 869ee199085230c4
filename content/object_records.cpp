/*
 * Walks a page once and turns its active text, path, image and form objects into flat arrays that
 * outlive the walk. Collector gathers records in vectors, CollectPageObjects copies each vector
 * into raw storage under one PageObjectList, and the Take functions move a single array into an
 * ObjectInfoList and free the rest. Whichever list holds a text array also owns the strings its
 * records point to. Strings come from malloc and arrays from operator new[], so each has its own
 * release call, and strings must go before the array that points to them.
 */
#include "content/object_records.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "content/object_tree.h"
#include "core/engine_handles.h"
#include "core/engine_lock.h"
#include "core/engine_string.h"
#include "fpdf_edit.h"
#include "fpdf_text.h"

namespace vorlan {
namespace {

// Copies the terminating zero too, so an empty string becomes a one-byte allocation and not null.
// Null comes back only when malloc fails; the record then carries a null pointer, which std::free
// accepts later.
char* CopyString(const std::string& s) {
  char* copy = static_cast<char*>(std::malloc(s.size() + 1));
  if (copy) std::memcpy(copy, s.c_str(), s.size() + 1);
  return copy;
}

void StoreMatrix(const Matrix& m, double out[6]) {
  const float values[6] = {m.a, m.b, m.c, m.d, m.e, m.f};
  for (int i = 0; i < 6; ++i) out[i] = values[i];
}

// The object's box in its parent's space (zeros when the engine gives none),
// its corners placed on the page, and their bounding box.
void PlaceBox(FPDF_PAGEOBJECT object, const Matrix& toPage, double bounds[4], double* quad) {
  float left = 0, bottom = 0, right = 0, top = 0;
  FPDFPageObj_GetBounds(object, &left, &bottom, &right, &top);
  // The corners run round the box, so `quad` keeps a rotated object's tilt while `bounds` takes
  // the upright box about it. With a 10 by 20 box at the origin and a map taking (x, y) to (-y,
  // x), the corners land on (0, 0), (0, 10), (-20, 10), (-20, 0) and the bounds are -20, 0, 0, 10.
  const float corners[4][2] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (int i = 0; i < 4; ++i) {
    float x, y;
    toPage.Apply(corners[i][0], corners[i][1], &x, &y);
    if (quad) {
      quad[2 * i] = x;
      quad[2 * i + 1] = y;
    }
    // The first corner seeds all four extremes. Starting from the zeros alone would stretch a box
    // spanning 100 to 200 down to 0.
    if (i == 0 || x < minX) minX = x;
    if (i == 0 || y < minY) minY = y;
    if (i == 0 || x > maxX) maxX = x;
    if (i == 0 || y > maxY) maxY = y;
  }
  bounds[0] = minX;
  bounds[1] = minY;
  bounds[2] = maxX;
  bounds[3] = maxY;
}

void ReadColor(FPDF_BOOL (*getter)(FPDF_PAGEOBJECT, unsigned*, unsigned*, unsigned*, unsigned*),
               FPDF_PAGEOBJECT object, const int32_t fallback[4], int32_t out[4]) {
  unsigned r, g, b, a;
  if (getter(object, &r, &g, &b, &a)) {
    out[0] = static_cast<int32_t>(r);
    out[1] = static_cast<int32_t>(g);
    out[2] = static_cast<int32_t>(b);
    out[3] = static_cast<int32_t>(a);
  } else {
    std::memcpy(out, fallback, 4 * sizeof(int32_t));
  }
}

// Prefers the base font name and asks for the family name only when that is empty. A text object
// without a font gives an empty string.
std::string FontNameOf(FPDF_PAGEOBJECT text) {
  FPDF_FONT font = FPDFTextObj_GetFont(text);
  if (!font) return {};
  std::string name = ReadEngineBytes([&](char* buffer, unsigned long length) {
    return static_cast<unsigned long>(FPDFFont_GetBaseFontName(font, buffer, length));
  });
  if (!name.empty()) return name;
  return ReadEngineBytes([&](char* buffer, unsigned long length) {
    return FPDFFont_GetFamilyName(font, buffer, length);
  });
}

struct Collector {
  FPDF_OBJECTTEXTS texts = nullptr;
  unsigned kinds;
  std::vector<TextObjectInfo> textRecords;
  std::vector<ImageObjectInfo> imageRecords;
  std::vector<PathObjectInfo> pathRecords;
  std::vector<FormObjectInfo> formRecords;

  std::string TextOf(FPDF_PAGEOBJECT object) {
    auto read = [&](void* buffer, unsigned long length) {
      // The null text page in the second call fits its case: it runs only when no preloaded texts
      // exist, so the engine reads from the object alone. A read that yields nothing becomes an
      // empty string below.
      return texts ? FPDFText_GetObjectText(texts, object, static_cast<FPDF_WCHAR*>(buffer), length)
                   : FPDFTextObj_GetText(object, nullptr, static_cast<FPDF_WCHAR*>(buffer), length);
    };
    return ReadEngineUtf16(read).value_or(std::string());
  }

  void AddText(const VisitedObject& v) {
    TextObjectInfo r{};
    r.index = v.flatIndex;
    Matrix own;
    GetObjectMatrix(v.object, &own);
    const Matrix full = Matrix::Product(own, v.toPage);
    float size = 0;
    FPDFTextObj_GetFontSize(v.object, &size);
    // The nominal size times the length of the transformed horizontal unit vector, so scaling by
    // the object and its forms counts and rotation does not. Size 12 with a = 2, b = 0 gives 24,
    // and so does a = 0, b = 2.
    r.fontSize = static_cast<double>(size) * std::sqrt(full.a * full.a + full.b * full.b);
    StoreMatrix(full, r.matrix);
    PlaceBox(v.object, v.toPage, r.bounds, r.quad);
    static constexpr int32_t kBlack[4] = {0, 0, 0, 255};
    ReadColor(FPDFPageObj_GetFillColor, v.object, kBlack, r.fillColor);
    // Strings last: a record in the list owns them from here on.
    r.text = CopyString(TextOf(v.object));
    r.fontName = CopyString(FontNameOf(v.object));
    textRecords.push_back(r);
  }

  void AddPath(const VisitedObject& v) {
    PathObjectInfo r{};
    r.index = v.flatIndex;
    PlaceBox(v.object, v.toPage, r.bounds, nullptr);
    // A path whose colour cannot be read reports alpha 0, while text falls back to opaque black.
    static constexpr int32_t kNone[4] = {0, 0, 0, 0};
    ReadColor(FPDFPageObj_GetStrokeColor, v.object, kNone, r.strokeColor);
    ReadColor(FPDFPageObj_GetFillColor, v.object, kNone, r.fillColor);
    pathRecords.push_back(r);
  }

  template <typename Record>
  Record Placed(const VisitedObject& v) {
    Record r{};
    r.index = v.flatIndex;
    PlaceBox(v.object, v.toPage, r.bounds, nullptr);
    Matrix own;
    // The object's own matrix applies first, then those of its forms. Without one of its own, the
    // record gets the forms' matrix alone.
    StoreMatrix(GetObjectMatrix(v.object, &own) ? Matrix::Product(own, v.toPage) : v.toPage,
                r.matrix);
    return r;
  }

  WalkStep Visit(const VisitedObject& v) {
    // Skipped objects still used up their flat index in the walk, so records can have gaps: with
    // object 1 hidden, the indexes run 0, 2. Callers must use the stored index, not the array
    // position.
    if (!v.active) return WalkStep::kContinue;  // a hidden form's children still come
    switch (v.type) {
      case kTextObject:
        if (kinds & kTextRecords) AddText(v);
        break;
      case kPathObject:
        if (kinds & kPathRecords) AddPath(v);
        break;
      case kImageObject:
        if (kinds & kImageRecords) imageRecords.push_back(Placed<ImageObjectInfo>(v));
        break;
      case kFormObject:
        if (kinds & kFormRecords) formRecords.push_back(Placed<FormObjectInfo>(v));
        break;
      // Shadings and unknown types take a flat index but yield no record.
      default:
        break;
    }
    return WalkStep::kContinue;
  }
};

// Runs no destructors and takes null, which is what an empty, unrequested or already taken kind
// leaves behind.
void ReleaseRecords(void* records) { ::operator delete[](records); }

template <typename Record>
Record* ArrayOf(const std::vector<Record>& records, int32_t* count) {
  *count = static_cast<int32_t>(records.size());
  if (records.empty()) return nullptr;
  // Records are plain values: raw storage of the array's size holds them,
  // and every kind is released the same way (ReleaseRecords).
  void* storage = ::operator new[](records.size() * sizeof(Record));
  // A byte copy carries the string pointers over as they are. The vector's records have no
  // ownership of their own, so the strings survive when the vector goes away.
  std::memcpy(storage, records.data(), records.size() * sizeof(Record));
  return static_cast<Record*>(storage);
}

template <typename Record>
ObjectInfoList* TakeArray(PageObjectList* list, Record*& items, int32_t& count) {
  if (!list) return nullptr;
  // `items` and `count` refer to the list's own fields. Clearing them after the copy is what keeps
  // FreeObjectList from releasing the array, and for texts the strings, that the result now owns.
  auto* result = new ObjectInfoList{items, count};
  items = nullptr;
  count = 0;
  FreeObjectList(list);
  return result;
}

}  // namespace

PageObjectList* CollectPageObjects(FPDF_PAGE page, FPDF_TEXTPAGE textPage, unsigned kinds) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  Collector collector;
  collector.kinds = kinds;
  // The texts of all objects in one scan of the text page; asking the
  // engine object by object would scan it once per object.
  ScopedFPDFObjectTexts texts(
      (kinds & kTextRecords) && textPage ? FPDFText_LoadObjectTexts(textPage) : nullptr);
  // A borrowed handle: `texts` stays in scope until this function returns, so it outlasts the walk
  // that reads through it.
  collector.texts = texts.get();
  WalkPageObjects(page, [&](const VisitedObject& v) { return collector.Visit(v); });
  auto* list = new PageObjectList{};
  list->texts = ArrayOf(collector.textRecords, &list->textCount);
  list->images = ArrayOf(collector.imageRecords, &list->imageCount);
  list->paths = ArrayOf(collector.pathRecords, &list->pathCount);
  list->forms = ArrayOf(collector.formRecords, &list->formCount);
  return list;
}

ObjectInfoList* TakeTexts(PageObjectList* list) {
  // The null test has to come before the call, because passing `list->texts` by reference already
  // goes through the pointer.
  return list ? TakeArray(list, list->texts, list->textCount) : nullptr;
}
ObjectInfoList* TakePaths(PageObjectList* list) {
  return list ? TakeArray(list, list->paths, list->pathCount) : nullptr;
}
ObjectInfoList* TakeImages(PageObjectList* list) {
  return list ? TakeArray(list, list->images, list->imageCount) : nullptr;
}
ObjectInfoList* TakeForms(PageObjectList* list) {
  return list ? TakeArray(list, list->forms, list->formCount) : nullptr;
}

void FreeObjectList(PageObjectList* list) {
  if (!list) return;
  for (int32_t i = 0; i < list->textCount && list->texts; ++i) {
    std::free(list->texts[i].text);
    std::free(list->texts[i].fontName);
  }
  ReleaseRecords(list->texts);
  ReleaseRecords(list->images);
  ReleaseRecords(list->paths);
  ReleaseRecords(list->forms);
  delete list;
}

void FreeTextRecords(ObjectInfoList* list) {
  if (!list) return;
  // The items carry no type, so this function is only for lists from TakeTexts. FreePlainRecords
  // would release such an array without its strings.
  auto* records = static_cast<TextObjectInfo*>(list->items);
  for (int32_t i = 0; i < list->count && records; ++i) {
    std::free(records[i].text);
    std::free(records[i].fontName);
  }
  ReleaseRecords(records);
  delete list;
}

void FreePlainRecords(ObjectInfoList* list) {
  if (!list) return;
  ReleaseRecords(list->items);
  delete list;
}

}  // namespace vorlan
