/*
 * Writes the document's parts as entries of a new ZIP archive and sums up success in one flag.
 * WritePackage ends the current paragraph, renders the numbering, then sends the XML parts, the
 * numbering if there is any, and the media through WriteEntry, which opens, fills and closes one
 * entry at a time. After the first failed entry no other is started, yet the archive is still
 * closed, so a failed call can leave an incomplete file at the path.
 */
#include "docx/package_writer.h"

#include <minizip/zip.h>

#include <ctime>
#include <vector>

#include "core/platform.h"

namespace vorlan::docx {
namespace {

zip_fileinfo Stamp() {
  zip_fileinfo info{};
  const std::tm local = platform::LocalTimeNow();
  info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
  info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
  info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
  info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
  info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
  // std::tm counts years from 1900 and minizip takes the full year: 124 becomes 2024. Months start
  // at zero in both.
  info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
  return info;
}

// Pictures are compressed files already: deflating them again costs time
// and saves next to nothing, so they are stored as they are.
bool IsCompressedMedia(const std::string& name) {
  for (const char* suffix : {".png", ".jpg", ".jpeg"}) {
    const std::string tail(suffix);
    // The length test must come first: the subtraction is unsigned and would wrap for a name
    // shorter than the suffix.
    if (name.size() >= tail.size() &&
        name.compare(name.size() - tail.size(), tail.size(), tail) == 0) {
      return true;
    }
  }
  return false;
}

bool WriteEntry(zipFile zip, const std::string& name, const void* data, size_t size) {
  const zip_fileinfo info = Stamp();
  const bool stored = IsCompressedMedia(name);
  if (zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                          stored ? 0 : Z_DEFLATED, stored ? 0 : 6) != ZIP_OK) {
    return false;
  }
  bool ok = true;
  if (size > 0) ok = zipWriteInFileInZip(zip, data, static_cast<unsigned>(size)) == ZIP_OK;
  // The close stands left of the && so that it runs even after a failed write.
  return zipCloseFileInZip(zip) == ZIP_OK && ok;
}

}  // namespace

bool WritePackage(DocxWriter& writer, const std::string& path) {
  writer.EndParagraph();
  if (path.empty()) return false;
  zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
  if (!zip) return false;
  const std::string numbering = writer.RenderNumberingXml();
  // Each part is rendered when its entry is written: the document part can
  // be large, and is never copied.
  using Render = std::string (*)(DocxWriter&);
  const std::pair<const char*, Render> parts[] = {
      {"[Content_Types].xml", [](DocxWriter& w) { return w.RenderContentTypes(); }},
      {"_rels/.rels", [](DocxWriter&) { return DocxWriter::PackageRels(); }},
      {"word/document.xml", [](DocxWriter& w) { return w.RenderDocumentXml(); }},
      {"word/styles.xml", [](DocxWriter&) { return DocxWriter::StylesXml(); }},
      {"word/settings.xml", [](DocxWriter&) { return DocxWriter::SettingsXml(); }},
      {"word/_rels/document.xml.rels", [](DocxWriter& w) { return w.RenderDocumentRels(); }},
  };
  bool ok = true;
  for (const auto& [name, render] : parts) {
    if (!ok) break;
    const std::string text = render(writer);
    ok = WriteEntry(zip, name, text.data(), text.size());
  }
  if (ok && !numbering.empty()) {
    ok = WriteEntry(zip, "word/numbering.xml", numbering.data(), numbering.size());
  }
  for (const auto& [name, bytes] : writer.Media()) {
    ok = ok && WriteEntry(zip, "word/media/" + name, bytes.data(), bytes.size());
  }
  // Closing writes the ZIP's central directory, so its result counts too; it also runs after a
  // failed entry, to release the handle.
  const bool closed = zipClose(zip, nullptr) == ZIP_OK;
  return ok && closed;
}

}  // namespace vorlan::docx
