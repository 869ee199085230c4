/*
 * Builds a PDF from picture files, one at a time. Each file is read whole; a suitable JPEG keeps
 * its own bytes, while other pictures are decoded, laid on white, resized if need be and encoded
 * again. The resulting JPEG is then placed as the image of a new page of the same size. Running
 * out of memory is caught per picture, so the loop carries on with the next one. The document is
 * registered after its pages are added and before any watermark.
 */
#include "assembly/images_document.h"

#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include "core/engine_lock.h"
#include "core/log.h"
#include "core/platform.h"
#include "core/registry.h"
#include "cpp/fpdf_scopers.h"
#include "fpdf_edit.h"
#include "imaging/exif_orientation.h"
#include "imaging/image_decoder.h"
#include "imaging/jpeg_encoder.h"
#include "imaging/jpeg_passthrough.h"
#include "imaging/pending_image_streams.h"
#include "imaging/rgba_resize.h"
#include "imaging/watermark_bake.h"
#include "imaging/white_backdrop.h"

namespace vorlan::assembly {
namespace {

// The whole file as raw bytes, read to its end; empty when it cannot be
// opened or read (a directory, say) or does not fit in memory.
std::vector<uint8_t> ReadWholeFile(const char* path) {
  const platform::UniqueFile file = platform::OpenFile(path, "rb");
  if (!file) return {};
  std::vector<uint8_t> bytes;
  try {
    uint8_t chunk[1 << 16];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof(chunk), file.get())) > 0) {
      bytes.insert(bytes.end(), chunk, chunk + got);
    }
  } catch (const std::bad_alloc&) {
    return {};
  }
  // fread returns 0 both at the end of the file and on an error, so ferror tells them apart; a
  // partly read file is dropped rather than passed on cut short.
  if (std::ferror(file.get())) return {};
  return bytes;
}

// Whether `bytes` are a JPEG that needs neither a turn nor a reduction and
// that every reader shows alike (8-bit grey or colour), with its size.
bool EmbeddableAsIs(const std::vector<uint8_t>& bytes, const PictureOptions& options, int* width,
                    int* height) {
  const std::optional<imaging::JpegFrame> frame =
      imaging::ReadJpegFrame(bytes.data(), bytes.size());
  if (!frame || !imaging::CanEmbedAsIs(*frame)) return false;
  // An EXIF orientation above 1 asks for a turn or a mirroring, which only the decoding path
  // applies.
  if (imaging::ReadExifOrientation(bytes.data(), bytes.size()) > 1) return false;
  const imaging::FittedSize fitted =
      imaging::FitWithin(frame->width, frame->height, options.maxWidth, options.maxHeight);
  if (fitted.width != frame->width || fitted.height != frame->height) return false;
  *width = frame->width;
  *height = frame->height;
  return true;
}

// May throw std::bad_alloc, which AddPicturePage turns into false.
bool AddPicturePageOrThrow(FPDF_DOCUMENT document, int position, const char* path,
                           const PictureOptions& options) {
  const std::vector<uint8_t> bytes = ReadWholeFile(path);
  if (bytes.empty()) {
    LogLine("CreateDocumentFromImages: Failed to read file %s", path);
    return false;
  }
  int width = 0, height = 0;
  std::vector<uint8_t> jpeg;
  if (EmbeddableAsIs(bytes, options, &width, &height)) {
    // Its own data: no generation loss, no decoding.
    jpeg = bytes;
  } else {
    std::optional<imaging::RgbaImage> upright =
        imaging::DecodeUprightImage(bytes.data(), bytes.size());
    if (!upright) {
      LogLine("CreateDocumentFromImages: Failed to load image %s", path);
      return false;
    }
    width = upright->width;
    height = upright->height;
    std::vector<uint8_t> rgba = std::move(upright->pixels);
    // JPEG keeps no alpha: transparent areas are white, as on paper.
    imaging::CompositeOntoWhite(rgba);
    const imaging::FittedSize fitted =
        imaging::FitWithin(width, height, options.maxWidth, options.maxHeight);
    if (fitted.width != width || fitted.height != height) {
      std::optional<imaging::RgbaImage> resized;
      if (fitted.width > 0 && fitted.height > 0) {
        resized =
            imaging::ResizeRgba({std::move(rgba), width, height}, fitted.width, fitted.height);
      }
      // The pixels were moved into the resize call, so rgba must be assigned again before use. It
      // becomes empty when a fitted side is 0 or the resize gives nothing.
      rgba = resized ? std::move(resized->pixels) : std::vector<uint8_t>();
      width = fitted.width;
      height = fitted.height;
    }
    jpeg = imaging::EncodeJpeg(rgba, width, height, 4, options.jpegQuality);
  }
  // This return comes before FPDFPage_New, so a picture without JPEG data adds no page.
  if (jpeg.empty()) return true;
  ScopedFPDFPage page(FPDFPage_New(document, position, width, height));
  if (!page) return true;
  ScopedFPDFPageObject image(FPDFPageObj_NewImageObj(document));
  if (!image) return true;
  // The JPEG bytes are moved into a stream tied to the document, because
  // FPDFImageObj_LoadJpegFile, unlike its inline variant, may read through the access after this
  // function's locals are gone.
  FPDF_FILEACCESS* access = imaging::AddPendingImageStream(document, std::move(jpeg));
  FPDF_PAGE pages[] = {page.get()};
  if (access && FPDFImageObj_LoadJpegFile(pages, 1, image.get(), access)) {
    // An image object covers the unit square, so scaling by width and height fills the page: for
    // 1200 by 800 pixels the corner (1, 1) lands on (1200, 800).
    FPDFPageObj_Transform(image.get(), width, 0, 0, height, 0, 0);
    // The page takes ownership of the object here, hence release().
    FPDFPage_InsertObject(page.get(), image.release());
    // Writes the inserted object into the page's content stream; without this call a saved file
    // would not show it.
    FPDFPage_GenerateContent(page.get());
  }
  return true;
}

}  // namespace

bool AddPicturePage(FPDF_DOCUMENT document, int position, const char* path,
                    const PictureOptions& options) {
  try {
    return AddPicturePageOrThrow(document, position, path, options);
  } catch (const std::bad_alloc&) {
    // A picture too large for memory makes no page.
    LogLine("CreateDocumentFromImages: Failed to load image %s", path);
    return false;
  }
}

FPDF_DOCUMENT CreateDocumentFromPictures(const char* const* paths, int count,
                                         const PictureOptions& options, bool watermark) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  ScopedFPDFDocument document(FPDF_CreateNewDocument());
  if (!document) return nullptr;
  for (int i = 0; i < count; ++i) {
    // The result is ignored, so one bad file does not stop the rest. If picture 1 of 0..2 fails,
    // picture 2 asks for position 2 in a one-page document and is appended as page index 1.
    if (paths[i]) AddPicturePage(document.get(), i, paths[i], options);
  }
  RegisterDocument(document.get());
  // Ownership passes to the caller; otherwise the scoper would close the document on return.
  FPDF_DOCUMENT registered = document.release();
  if (watermark) {
    try {
      imaging::BakeWatermarkIntoPages(registered, nullptr);
    } catch (const std::bad_alloc&) {
      // The pages marked so far keep their marks.
    }
  }
  return registered;
}

}  // namespace vorlan::assembly
