#include "docx/package_writer.h"

#include <minizip/zip.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <initializer_list>
#include <vector>

#include "core/log.h"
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

// One entry made of `pieces` written one after the other.
bool WriteEntryPieces(zipFile zip, const std::string& name,
                      std::initializer_list<std::pair<const void*, size_t>> pieces) {
  const zip_fileinfo info = Stamp();
  const bool stored = IsCompressedMedia(name);
  if (zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                          stored ? 0 : Z_DEFLATED, stored ? 0 : 6) != ZIP_OK) {
    return false;
  }
  bool ok = true;
  for (const auto& [data, size] : pieces) {
    // minizip takes at most 4 GiB - 1 a call.
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t done = 0; ok && done < size;) {
      const size_t chunk = std::min<size_t>(size - done, 1u << 30);
      ok = zipWriteInFileInZip(zip, bytes + done, static_cast<unsigned>(chunk)) == ZIP_OK;
      done += chunk;
    }
  }
  return zipCloseFileInZip(zip) == ZIP_OK && ok;
}

bool WriteEntry(zipFile zip, const std::string& name, const void* data, size_t size) {
  return WriteEntryPieces(zip, name, {{data, size}});
}

// An entry whose deflated bytes were made beforehand.
bool WriteDeflatedEntry(zipFile zip, const std::string& name, const DeflatedPart& part) {
  if (!part.ok() || !part.finished()) return false;
  const zip_fileinfo info = Stamp();
  const int zip64 = part.TextSize() >= 0xFFFFFFFFu ? 1 : 0;
  if (zipOpenNewFileInZip2_64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              6, /*raw=*/1, zip64) != ZIP_OK) {
    return false;
  }
  bool ok = true;
  for (const std::vector<uint8_t>& block : part.Blocks()) {
    ok =
        ok && zipWriteInFileInZip(zip, block.data(), static_cast<unsigned>(block.size())) == ZIP_OK;
  }
  return zipCloseFileInZipRaw64(zip, part.TextSize(), part.Crc()) == ZIP_OK && ok;
}

// minizip's file operations on a ReplacementFile, so the package replaces
// its target only when the whole archive is on disk. The "file name" minizip
// opens is the ReplacementFile itself. A failed operation is kept by the file
// and reported after the archive is closed; minizip is told that it
// succeeded, since some of its own error paths leak what they allocated.
platform::ReplacementFile& Output(voidpf stream) {
  return *static_cast<platform::ReplacementFile*>(stream);
}
voidpf OpenOutput(voidpf, const void* file, int) { return const_cast<void*>(file); }
uLong ReadOutput(voidpf, voidpf, void*, uLong) { return 0; }
uLong WriteOutput(voidpf, voidpf stream, const void* data, uLong size) {
  Output(stream).Write(data, size);
  return size;
}
ZPOS64_T TellOutput(voidpf, voidpf stream) {
  const int64_t at = Output(stream).Tell();
  return at < 0 ? 0 : static_cast<ZPOS64_T>(at);
}
long SeekOutput(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  const int whence = origin == ZLIB_FILEFUNC_SEEK_CUR   ? SEEK_CUR
                     : origin == ZLIB_FILEFUNC_SEEK_END ? SEEK_END
                                                        : SEEK_SET;
  Output(stream).Seek(static_cast<int64_t>(offset), whence);
  return 0;
}
int CloseOutput(voidpf, voidpf) { return 0; }
int OutputError(voidpf, voidpf) { return 0; }

}  // namespace

bool WritePackage(DocxWriter& writer, const std::string& path) {
  DeflatedPart document;
  document.Append(DocxWriter::DocumentXmlHead());
  return WritePackage(writer, document, path);
}

bool WritePackage(DocxWriter& writer, DeflatedPart& document, const std::string& path) {
  writer.EndParagraph();
  if (path.empty()) return false;
  platform::ReplacementFile file;
  if (!file.Open(path.c_str())) {
    LogLine("ConvertPdfToDocx: cannot write %s: %s", path.c_str(), file.error().c_str());
    return false;
  }
  zlib_filefunc64_def output{};
  output.zopen64_file = OpenOutput;
  output.zread_file = ReadOutput;
  output.zwrite_file = WriteOutput;
  output.ztell64_file = TellOutput;
  output.zseek64_file = SeekOutput;
  output.zclose_file = CloseOutput;
  output.zerror_file = OutputError;
  zipFile zip = zipOpen2_64(&file, APPEND_STATUS_CREATE, nullptr, &output);
  if (!zip) {
    LogLine("ConvertPdfToDocx: cannot write %s: %s", path.c_str(),
            file.error().empty() ? "the archive cannot be started" : file.error().c_str());
    return false;
  }
  const std::string numbering = writer.RenderNumberingXml();
  // Each part is rendered when its entry is written.
  using Render = std::string (*)(DocxWriter&);
  // The document part (null: the large one) comes deflated already.
  const std::pair<const char*, Render> parts[] = {
      {"[Content_Types].xml", [](DocxWriter& w) { return w.RenderContentTypes(); }},
      {"_rels/.rels", [](DocxWriter&) { return DocxWriter::PackageRels(); }},
      {"word/document.xml", nullptr},
      {"word/styles.xml", [](DocxWriter&) { return DocxWriter::StylesXml(); }},
      {"word/settings.xml", [](DocxWriter&) { return DocxWriter::SettingsXml(); }},
      {"word/fontTable.xml", [](DocxWriter& w) { return w.RenderFontTableXml(); }},
      {"word/_rels/document.xml.rels", [](DocxWriter& w) { return w.RenderDocumentRels(); }},
  };
  writer.FinishBody();
  document.Append(writer.Body());
  document.Append(writer.DocumentXmlTail());
  document.Finish();
  bool ok = true;
  for (const auto& [name, render] : parts) {
    if (!ok) break;
    if (!render) {
      ok = WriteDeflatedEntry(zip, name, document) && file.error().empty();
      continue;
    }
    const std::string text = render(writer);
    ok = WriteEntry(zip, name, text.data(), text.size()) && file.error().empty();
  }
  if (ok && !numbering.empty()) {
    ok = WriteEntry(zip, "word/numbering.xml", numbering.data(), numbering.size()) &&
         file.error().empty();
  }
  for (const auto& [name, bytes] : writer.Media()) {
    ok = ok && WriteEntry(zip, "word/media/" + name, bytes.bytes().data(), bytes.size()) &&
         file.error().empty();
  }
  const bool closed = zipClose(zip, nullptr) == ZIP_OK;
  // The package replaces the file at `path` only when it is complete.
  if (ok && closed && file.Commit()) return true;
  LogLine("ConvertPdfToDocx: cannot write %s: %s", path.c_str(),
          file.error().empty() ? "an archive entry failed" : file.error().c_str());
  file.Discard();
  return false;
}

}  // namespace vorlan::docx
