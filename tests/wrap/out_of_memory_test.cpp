// Memory running out inside an export: operator new is wrapped in this
// binary and, once armed, throws std::bad_alloc for every allocation of at
// least the armed size. The exports turn that into their failure result and
// one line, release the EngineLock (the next call works) and leave their
// outputs alone.
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "support/pdf_builder.h"
#include "vorlan.h"

namespace {

std::atomic<size_t>& ArmedSize() {
  static std::atomic<size_t> size{0};  // 0: not armed
  return size;
}

// Arms the allocator for the scope.
class OutOfMemory {
 public:
  explicit OutOfMemory(size_t atLeast) { ArmedSize() = atLeast; }
  ~OutOfMemory() { ArmedSize() = 0; }
};

}  // namespace

// operator new(size_t) under its mangled name: size_t is unsigned long on
// Linux, unsigned long long on 64-bit Windows.
#if defined(_WIN32)
#define VORLAN_REAL_NEW __real__Znwy
#define VORLAN_WRAP_NEW __wrap__Znwy
#else
#define VORLAN_REAL_NEW __real__Znwm
#define VORLAN_WRAP_NEW __wrap__Znwm
#endif

extern "C" {
void* VORLAN_REAL_NEW(size_t size);
void* VORLAN_WRAP_NEW(size_t size) {
  const size_t armed = ArmedSize();
  if (armed != 0 && size >= armed) throw std::bad_alloc();
  return VORLAN_REAL_NEW(size);
}
}

namespace vorlan::testing {
namespace {

// A document whose saved bytes are about 100 KB: the buffer the save grows
// goes past the armed size.
std::string LargeDocument() {
  PdfBuilder b;
  std::vector<uint8_t> rgb(256 * 256 * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
  for (int p = 0; p < 20; ++p) b.AddPage(300, 300).Image(256, 256, rgb, 10, 10, 280, 280);
  return b.Build();
}

// A 200 x 200 PNG for the watermark icon.
std::string IconPng() {
  std::vector<uint8_t> rgba(200 * 200 * 4, 0x80);
  std::string png;
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                   static_cast<size_t>(size));
      },
      &png, 200, 200, 4, rgba.data(), 200 * 4);
  return png;
}

TEST(OutOfMemory, ExportsFailWithALineAndStayUsable) {
  const std::string icon = IconPng();
  SetWatermarkIcon(reinterpret_cast<const uint8_t*>(icon.data()),
                   static_cast<int32_t>(icon.size()));
  const std::string bytes = LargeDocument();
  VorlanDocument doc =
      LoadDocumentFromMemory(bytes.data(), static_cast<int32_t>(bytes.size()), nullptr);
  ASSERT_TRUE(doc);
  struct Case {
    const char* exportName;
    std::function<bool()> call;  // true when the export reported failure
  };
  uint8_t* data = reinterpret_cast<uint8_t*>(0x1);
  int32_t size = -7;
  const Case cases[] = {
      {"SaveDocumentToMemory", [&] { return !SaveDocumentToMemory(doc, &data, &size); }},
      {"SaveDocumentSnapshotToMemory",
       [&] { return !SaveDocumentSnapshotToMemory(doc, &data, &size); }},
      {"BakeWatermark", [&] { return !BakeWatermark(doc, nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exportName);
    ::testing::internal::CaptureStderr();
    bool failed = false;
    {
      OutOfMemory scope(1 << 14);
      failed = c.call();
    }
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(failed);
    EXPECT_EQ(log, std::string(c.exportName) + ": out of memory\n");
  }
  EXPECT_EQ(data, reinterpret_cast<uint8_t*>(0x1));
  EXPECT_EQ(size, -7);
  // The lock was released and the document is whole: the next save works.
  ASSERT_TRUE(SaveDocumentToMemory(doc, &data, &size));
  EXPECT_GT(size, 1 << 14);
  FreeBuffer(data);
  CloseDocument(doc);
}

}  // namespace
}  // namespace vorlan::testing
