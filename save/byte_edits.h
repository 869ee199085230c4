// Edits of saved PDF bytes that change bytes in place without moving any, so
// the cross-reference offsets the engine wrote stay valid.
#ifndef VORLAN_SAVE_BYTE_EDITS_H_
#define VORLAN_SAVE_BYTE_EDITS_H_

#include <cstdint>
#include <string>
#include <vector>

namespace vorlan::save {

// True when the file's last trailer names an encryption dictionary: its
// strings are ciphertext, which no byte edit may touch.
bool HasEncryptTrailer(const std::vector<uint8_t>& bytes);

// Overwrites the first "/ModDate(" value with `date` when it is exactly as
// long; anything else is left alone.
void RefreshModDate(std::vector<uint8_t>& bytes, const std::string& date);

// Blanks (with spaces) the Creator, Producer, Author, Subject, Keywords and
// Title strings of the information dictionary the last trailer names
// (found through the cross-reference table), literal or hex (an emptied hex
// string reads as the empty string). Strings elsewhere, such as outline
// titles, stay; without a readable trailer and table nothing changes.
void BlankInfoStrings(std::vector<uint8_t>& bytes);

// Blanks the body of every XMP packet.
void BlankXmpPackets(std::vector<uint8_t>& bytes);

// Replaces the hex digits of the two strings of the last "/ID" array with
// new ones of the same length; `seed` makes them differ between saves.
void RegenerateFileId(std::vector<uint8_t>& bytes, uint64_t seed);

}  // namespace vorlan::save

#endif  // VORLAN_SAVE_BYTE_EDITS_H_
