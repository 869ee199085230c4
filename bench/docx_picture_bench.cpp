// Picture pages of the DOCX conversion against the engine's own rendering of
// their pictures. Two one-page documents: a diagram (a form of boxes, arrows,
// curves and labels that the conversion keeps as one picture at 200 dots per
// inch, 1300 x 833 pixels) beside some prose, and a photograph-like picture
// (1200 x 900 RGB pixels of smooth shading with fine noise, stored
// deflated) drawn over half the page. Target: converting such a page takes
// at most twice what the engine takes to render its picture at the size the
// conversion renders it.
//
// Each benchmark first renders the page's picture with the engine alone
// (the median of 5 renders: `engine_render_ms`) and encodes that bitmap as
// the conversion does (`png_encode_ms`, the median of 5), then converts the
// document once per iteration; `x_engine_render` is the mean conversion time
// over the engine's render time, `png_kib` the encoded picture's size.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "bench_support.h"
#include "core/engine_lock.h"
#include "cpp/fpdf_scopers.h"
#include "docx/picture_store.h"
#include "fpdf_edit.h"
#include "fpdf_vorlan_ext.h"
#include "fpdfview.h"
#include "imaging/png_encoder.h"
#include "support/form_fixtures.h"
#include "support/zip_reader.h"
#include "vorlan.h"

namespace {

namespace ff = vorlan::testing::form_fixtures;
using Clock = std::chrono::steady_clock;

double MillisecondsOf(const std::function<void()>& work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double MedianMilliseconds(int times, const std::function<void()>& work) {
  std::vector<double> ms;
  for (int i = 0; i < times; ++i) ms.push_back(MillisecondsOf(work));
  return vorlan::bench::Median(ms);
}

// Smooth shading with a little deterministic noise, as a photograph has.
std::string PhotoPixels(int width, int height) {
  std::string pixels;
  pixels.reserve(static_cast<size_t>(width) * height * 3);
  uint32_t seed = 12345;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const int noise = static_cast<int>(seed >> 29) - 4;
      auto channel = [&](int v) { return static_cast<char>(std::clamp(v + noise, 0, 255)); };
      pixels += channel(x * 200 / width + 30);
      pixels += channel(y * 180 / height + 40);
      pixels += channel((x + y) * 120 / (width + height) + 90);
    }
  }
  return pixels;
}

std::string Deflated(const std::string& data) {
  uLongf length = compressBound(static_cast<uLong>(data.size()));
  std::string out(length, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &length,
                reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()),
                6) != Z_OK) {
    return {};
  }
  out.resize(length);
  return out;
}

std::string PhotoDocument() {
  ff::HandPage page;
  page.images.push_back(
      {"/Width 1200 /Height 900 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
       "/Filter /FlateDecode",
       Deflated(PhotoPixels(1200, 900))});
  page.content = ff::ProseBlock(0, 4, 72, 720) + "q 432 0 0 324 90 300 cm /Im1 Do Q\n" +
                 ff::ProseBlock(10, 4, 72, 270);
  return ff::HandDocument({page});
}

std::string WriteDocument(const std::string& name, const std::string& bytes) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("vorlan-picture-bench-" + std::to_string(::getpid()) + "-" + name + ".pdf");
  std::ofstream(path, std::ios::binary) << bytes;
  return path.string();
}

// The page's first object of `type` (the page's own objects).
FPDF_PAGEOBJECT FirstObjectOf(FPDF_PAGE page, int type) {
  const int count = FPDFPage_CountObjects(page);
  for (int i = 0; i < count; ++i) {
    FPDF_PAGEOBJECT object = FPDFPage_GetObject(page, i);
    if (object && FPDFPageObj_GetType(object) == type) return object;
  }
  return nullptr;
}

struct Rendering {
  double renderMs = 0, encodeMs = 0;
  size_t pngBytes = 0;
  bool ok = false;
};

// The engine's render of the page's picture at the conversion's size, and
// the encoding of that bitmap.
Rendering RenderPicture(VorlanDocument doc, bool diagram) {
  vorlan::EngineLockGuard lock;
  Rendering r;
  auto* document = reinterpret_cast<FPDF_DOCUMENT>(doc);
  ScopedFPDFPage page(FPDF_LoadPage(document, 0));
  if (!page) return r;
  FPDF_PAGEOBJECT object =
      FirstObjectOf(page.get(), diagram ? FPDF_PAGEOBJ_FORM : FPDF_PAGEOBJ_IMAGE);
  if (!object) return r;
  vorlan::docx::PixelSize size;
  FS_RECTF area{};
  if (diagram) {
    float left = 0, bottom = 0, right = 0, top = 0;
    if (!FPDFPageObj_GetBounds(object, &left, &bottom, &right, &top)) return r;
    size = vorlan::docx::DrawingPixelSize({left, bottom, right, top});
    area = {left, top, right, bottom};
  } else {
    size = vorlan::docx::OwnPixelSize(object);
  }
  auto render = [&] {
    return diagram ? FPDFPageObj_RenderRegion(document, page.get(), object, nullptr, &area,
                                              size.width, size.height)
                   : FPDFImageObj_GetRenderedBitmapOfSize(document, page.get(), object, size.width,
                                                          size.height);
  };
  r.renderMs = MedianMilliseconds(5, [&] { ScopedFPDFBitmap bitmap(render()); });
  ScopedFPDFBitmap bitmap(render());
  if (!bitmap) return r;
  std::vector<uint8_t> png;
  r.encodeMs = MedianMilliseconds(5, [&] {
    png = vorlan::imaging::EncodeEngineBitmapPng(
        static_cast<const uint8_t*>(FPDFBitmap_GetBuffer(bitmap.get())), size.width, size.height,
        FPDFBitmap_GetStride(bitmap.get()), FPDFBitmap_GetFormat(bitmap.get()));
  });
  r.pngBytes = png.size();
  r.ok = !png.empty();
  return r;
}

void PicturePage(benchmark::State& state, bool diagram) {
  InitLibrary();
  const std::string path = diagram ? WriteDocument("diagram", ff::DiagramDocument(false))
                                   : WriteDocument("photo", PhotoDocument());
  VorlanDocument doc = LoadDocument(path.c_str(), nullptr);
  const std::string out = path + ".docx";
  const Rendering rendering = doc ? RenderPicture(doc, diagram) : Rendering{};
  if (!rendering.ok || !ConvertPdfToDocx(doc, out.c_str(), nullptr)) {
    state.SkipWithError("the picture did not render or the page did not convert");
  } else {
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
      total += MillisecondsOf([&] { ConvertPdfToDocx(doc, out.c_str(), nullptr); });
      ++runs;
    }
    int media = 0;
    for (const auto& entry : vorlan::testing::ReadZip(out)) {
      media += entry.first.rfind("word/media/", 0) == 0;
    }
    state.counters["media_parts"] = media;
    state.counters["engine_render_ms"] = rendering.renderMs;
    state.counters["png_encode_ms"] = rendering.encodeMs;
    state.counters["png_kib"] = static_cast<double>(rendering.pngBytes) / 1024.0;
    state.counters["x_engine_render"] = runs > 0 ? total / runs / rendering.renderMs : 0;
  }
  CloseDocument(doc);
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  std::filesystem::remove(out, ignored);
}

void BM_PicturePageDiagram(benchmark::State& state) { PicturePage(state, true); }
BENCHMARK(BM_PicturePageDiagram)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_PicturePagePhoto(benchmark::State& state) { PicturePage(state, false); }
BENCHMARK(BM_PicturePagePhoto)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
