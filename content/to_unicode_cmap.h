// The ToUnicode CMap given with every font embedded as a CID font whose
// codes are Unicode values: each two-byte code maps to the value equal to
// it.
#ifndef VORLAN_CONTENT_TO_UNICODE_CMAP_H_
#define VORLAN_CONTENT_TO_UNICODE_CMAP_H_

namespace vorlan {

extern const char kIdentityToUnicodeCMap[];

}  // namespace vorlan

#endif  // VORLAN_CONTENT_TO_UNICODE_CMAP_H_
