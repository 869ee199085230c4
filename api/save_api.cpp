// Saving exports: to a file through the validating pipeline, to memory, the
// compression level of the next save, password protection and its removal.
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/export_guard.h"
#include "core/log.h"
#include "save/encryption_request.h"
#include "save/save_pipeline.h"
#include "vorlan.h"

using namespace vorlan;

namespace {

// VORLAN_PERMIT_ALL is the default of SaveDocumentWithPasswordEx, so the public constant must not
// drift from the pipeline's own mask.
static_assert(VORLAN_PERMIT_ALL == save::kGrantablePermissions);
// `options->method` goes to PrepareEncryptionRequest as a plain number with no translation, so
// renumbering either side has to stop the build.
static_assert(VORLAN_ENCRYPT_AES256 == static_cast<int>(save::EncryptionMethod::kAes256) &&
              VORLAN_ENCRYPT_AES128 == static_cast<int>(save::EncryptionMethod::kAes128) &&
              VORLAN_ENCRYPT_RC4 == static_cast<int>(save::EncryptionMethod::kRc4_128));

// Hands `bytes` to the caller as a new[] buffer (released with FreeBuffer).
VorlanBool HandOut(const std::vector<uint8_t>& bytes, uint8_t** outData, int32_t* outSize) {
  // `outSize` is an int32_t: 2147483647 bytes still fit, one more is refused before anything is
  // allocated.
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) return 0;
  // With nothrow, lack of memory becomes a result of 0 instead of an exception. Empty input still
  // gets one byte, so success always comes with a real buffer to free, even at size 0.
  auto* buffer = new (std::nothrow) uint8_t[bytes.empty() ? 1 : bytes.size()];
  if (!buffer) return 0;
  // data() of an empty vector may be null, which memcpy must not be given even for zero bytes.
  if (!bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
  *outData = buffer;
  *outSize = static_cast<int32_t>(bytes.size());
  // Both outputs are written only on this path; after a 0 from HandOut they still hold what the
  // caller put there.
  return 1;
}

}  // namespace

extern "C" {

// The 0 covers null arguments as well as a failed save, so it doesn't tell the caller which one
// happened.
VORLAN_API VorlanBool SaveDocument(VorlanDocument document, const char* path) {
  return vorlan::GuardedExport("SaveDocument", static_cast<VorlanBool>(0), [&]() -> VorlanBool {
    if (!document || !path) return 0;
    return save::SaveDocumentToPath(document, path) ? 1 : 0;
  });
}

// The document is first written to a vector and then copied by HandOut, so both copies exist for a
// moment: a 100 MB result needs about 200 MB. On success the caller owns the buffer.
VORLAN_API VorlanBool SaveDocumentToMemory(VorlanDocument document, uint8_t** outData,
                                           int32_t* outSize) {
  return vorlan::GuardedExport("SaveDocumentToMemory", static_cast<VorlanBool>(0),
                               [&]() -> VorlanBool {
                                 if (!document || !outData || !outSize) return 0;
                                 std::vector<uint8_t> bytes;
                                 if (!save::SaveDocumentToBuffer(document, false, bytes)) return 0;
                                 return HandOut(bytes, outData, outSize);
                               });
}

// Differs from SaveDocumentToMemory only in the `true` passed to SaveDocumentToBuffer. Ownership
// of the buffer and the meaning of 0 are the same.
VORLAN_API VorlanBool SaveDocumentSnapshotToMemory(VorlanDocument document, uint8_t** outData,
                                                   int32_t* outSize) {
  return vorlan::GuardedExport("SaveDocumentSnapshotToMemory", static_cast<VorlanBool>(0),
                               [&]() -> VorlanBool {
                                 if (!document || !outData || !outSize) return 0;
                                 std::vector<uint8_t> bytes;
                                 if (!save::SaveDocumentToBuffer(document, true, bytes)) return 0;
                                 return HandOut(bytes, outData, outSize);
                               });
}

// The level is passed on without a range check here, and nothing is returned to the caller.
VORLAN_API void SetSaveTextCompressionLevel(VorlanDocument document, int32_t level) {
  vorlan::GuardedExport("SetSaveTextCompressionLevel", [&] {
    if (!document) return;
    save::SetTextCompressionLevel(document, level);
  });
}

// Only the document and path are tested here; both passwords go on as given, null included.
VORLAN_API VorlanBool SaveDocumentWithPassword(VorlanDocument document, const char* path,
                                               const char* userPassword,
                                               const char* ownerPassword) {
  return vorlan::GuardedExport(
      "SaveDocumentWithPassword", static_cast<VorlanBool>(0), [&]() -> VorlanBool {
        if (!document || !path) return 0;
        return save::SaveDocumentEncrypted(document, path, userPassword, ownerPassword) ? 1 : 0;
      });
}

// Null `options` means AES-256 with all permissions. The request is prepared in full before the
// save starts, so a refused combination never gets as far as SaveDocumentEncryptedWith.
VORLAN_API VorlanBool SaveDocumentWithPasswordEx(VorlanDocument document, const char* path,
                                                 const char* userPassword,
                                                 const char* ownerPassword,
                                                 const VorlanEncryptionOptions* options) {
  return vorlan::GuardedExport(
      "SaveDocumentWithPasswordEx", static_cast<VorlanBool>(0), [&]() -> VorlanBool {
        if (!document || !path) return 0;
        std::string why;
        const auto request = save::PrepareEncryptionRequest(
            options ? options->method : VORLAN_ENCRYPT_AES256,
            options ? options->permissions : VORLAN_PERMIT_ALL, userPassword, ownerPassword, &why);
        // `why` carries the reason for the refusal into the log, as the caller sees only 0.
        // `*request` may be read only past this test.
        if (!request) {
          LogLine("SaveDocumentWithPasswordEx: %s", why.c_str());
          return 0;
        }
        return save::SaveDocumentEncryptedWith(document, path, *request,
                                               "SaveDocumentWithPasswordEx")
                   ? 1
                   : 0;
      });
}

// The result goes to `path`; as in SaveDocument, 0 stands for null arguments or a failed save
// alike.
VORLAN_API VorlanBool RemoveDocumentSecurity(VorlanDocument document, const char* path) {
  return vorlan::GuardedExport("RemoveDocumentSecurity", static_cast<VorlanBool>(0),
                               [&]() -> VorlanBool {
                                 if (!document || !path) return 0;
                                 return save::SaveDocumentWithoutSecurity(document, path) ? 1 : 0;
                               });
}

}  // extern "C"
