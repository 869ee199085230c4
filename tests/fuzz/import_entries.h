// The import-and-edit sequence of the import fuzz target, through the
// exported functions only, shared with the suite's replay of its inputs:
// every page of the input imported into a new document, then its first page
// again; the source closed; each imported page's links, annotations and form
// fields read, edited, clicked and regenerated; the watermark; a memory save
// that must open again with the page count. An import that fails must leave
// the destination's page count unchanged.
#ifndef VORLAN_TESTS_FUZZ_IMPORT_ENTRIES_H_
#define VORLAN_TESTS_FUZZ_IMPORT_ENTRIES_H_

#include <cstdint>

#include "fuzz/document_entries.h"

namespace vorlan::testing::fuzz {

inline void IgnoreRepaint(VorlanPage, double, double, double, double) {}

// Fields, links and annotations of an imported page, used and edited.
inline void EditImportedPage(VorlanDocument doc, VorlanFormHandle form, VorlanPage page) {
  FormOnAfterLoadPage(form, page);
  if (PageLinkList* links = GetPageLinks(doc, page)) {
    CheckRecords(links->links, links->count);
    Feature<50>(static_cast<uint64_t>(links->count));
    FreePageLinks(links);
  }
  int32_t annotations = 0;
  if (AnnotationList* list = GetAnnotations(page)) {
    annotations = list->annotationCount;
    FreeAnnotationPage(list);
  }
  Feature<51>(static_cast<uint64_t>(annotations));
  for (int32_t i = 0; i < annotations && i < 16; ++i) Vorlan_Annot_SetContents(page, i, "fuzz");
  const int32_t widgets = GetFormFieldCount(page);
  Feature<52>(static_cast<uint64_t>(widgets));
  for (int32_t w = 0; w < widgets && w < 16; ++w) {
    FormFieldInfo info{};
    if (!GetFormField(form, page, w, &info)) continue;
    const uint16_t on[] = {'O', 'n', 0};
    Feature<53>(SetFormFieldValue(form, page, w, on) ? 1 + info.fieldType : 0);
    // A click runs the widget's actions (reset, submit, go to).
    const double x = (info.rect.left + info.rect.right) / 2;
    const double y = (info.rect.top + info.rect.bottom) / 2;
    FormOnLButtonDown(form, page, 0, x, y);
    FormOnLButtonUp(form, page, 0, x, y);
  }
  AddRectObject(page, 1, 1, 10, 10, 0, 0, 0, 255, 1, 1);
  GeneratePageContent(page);
}

inline void ImportAndEditOne(const uint8_t* data, size_t size) {
  VorlanDocument source = OpenFuzzed(data, size);
  if (!source) return;
  if (GetPageCount(source) > kMaxFuzzPages) {
    CloseDocument(source);
    return;
  }
  VorlanDocument destination = CreateNewDocument();
  Check(destination != nullptr);
  for (const char* range : {static_cast<const char*>(nullptr), "1,1"}) {
    const int32_t before = GetPageCount(destination);
    const bool imported = Vorlan_ImportPages(destination, source, range, before);
    Feature<54>(imported ? static_cast<uint64_t>(GetPageCount(destination) - before) : 0);
    if (!imported) Check(GetPageCount(destination) == before);
  }
  CloseDocument(source);  // the imported pages outlive it
  VorlanFormHandle form = InitFormFillEnvironment(destination, IgnoreRepaint);
  Check(form != nullptr);
  for (int32_t i = 0; i < GetPageCount(destination) && i < kMaxFuzzPages; ++i) {
    VorlanPage page = LoadPage(destination, i);
    if (!page) continue;
    EditImportedPage(destination, form, page);
    ClosePage(page);
  }
  ExitFormFillEnvironment(form);
  BakeWatermark(destination, nullptr);
  CheckSavedPageCount(destination);
  CloseDocument(destination);
}

}  // namespace vorlan::testing::fuzz

#endif  // VORLAN_TESTS_FUZZ_IMPORT_ENTRIES_H_
