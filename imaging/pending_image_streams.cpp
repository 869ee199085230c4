/*
 * Keeps JPEG bytes alive for the engine, which fetches them in blocks through ReadBlock. Each
 * entry owns the bytes, a view of them and the access record pointing to that view, so all three
 * live and die together.
 */
#include "imaging/pending_image_streams.h"

#include <cstring>
#include <memory>

#include "core/document_state.h"

namespace vorlan::imaging {
namespace {

// The engine's block reader: `size` bytes from `position`, refused when they
// do not lie inside the bytes.
int ReadBlock(void* param, unsigned long position, unsigned char* buffer, unsigned long size) {
  const auto* view = static_cast<const PendingImageStream::View*>(param);
  // Testing the position first keeps the subtraction from wrapping. With length 100 and position
  // 90, a size of 20 exceeds the remaining 10 and is refused.
  if (!view || !buffer || position > view->length || size > view->length - position) return 0;
  if (size) std::memcpy(buffer, view->bytes + position, size);
  return 1;
}

}  // namespace

FPDF_FILEACCESS* AddPendingImageStream(FPDF_DOCUMENT document, std::vector<uint8_t> jpeg) {
  if (!document || jpeg.empty() || jpeg.size() > UINT32_MAX) return nullptr;
  // Allocated on its own because the record holds addresses inside the entry; growth of the
  // document's list moves only the unique_ptr.
  auto entry = std::make_unique<PendingImageStream>();
  entry->data = std::move(jpeg);
  // Taken after the move, from the vector that will own the bytes; changing data later could leave
  // this pointer dangling.
  entry->view.bytes = entry->data.data();
  entry->view.length = static_cast<uint32_t>(entry->data.size());
  entry->fileAccess.m_FileLen = entry->view.length;
  entry->fileAccess.m_GetBlock = &ReadBlock;
  entry->fileAccess.m_Param = &entry->view;
  FPDF_FILEACCESS* access = &entry->fileAccess;
  SaveStateLock lock;
  SaveState().pendingImageStreams[document].push_back(std::move(entry));
  return access;
}

size_t PendingImageStreamCount(FPDF_DOCUMENT document) {
  SaveStateLock lock;
  // Uses find because operator[] would add an empty list for the document.
  auto it = SaveState().pendingImageStreams.find(document);
  return it == SaveState().pendingImageStreams.end() ? 0 : it->second.size();
}

}  // namespace vorlan::imaging
