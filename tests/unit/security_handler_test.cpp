// The security handlers' key derivation and password preparation: revision
// 6's hash (algorithm 2.B) against values qpdf 11.3 wrote and the file keys
// it reported (qpdf --encrypt PW OWNPW 256, then --show-encryption-key), the
// values of revision 6 read back through their own keys, AES-128's object
// encryption, SASLprep and PDFDocEncoding.
#include "save/security_handler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "save/crypto.h"
#include "save/encryption_request.h"
#include "save/password_encoding.h"

namespace vorlan::testing {
namespace {

std::vector<uint8_t> FromHex(const std::string& hex) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

std::vector<uint8_t> Decrypted(const std::array<uint8_t, 32>& key, std::vector<uint8_t> data) {
  const uint8_t zero[16] = {};
  save::AesCbcDecrypt(key.data(), 32, zero, data.data(), data.size());
  return data;
}

TEST(Revision6Hash, MatchesWhatQpdfWrote) {
  const struct {
    std::string user, owner, o, u, oe, ue, key;
  } cases[] = {
      {"user", "ownuser",
       "2f96a94de75dfdbd870a1df315e874825c252460d9666a59986d4554ffee5191fec1c5d4bbdca6c7df985121"
       "7ef45bf6",
       "cad63c6398aa4b494fd5e7cb095d1470d62e5870a02dad3c31aabaf7729ad4b80abf92dfc1a43b377188b976"
       "778fdaf3",
       "4ee1e398d019d8edc64614ba35b803b9887f970bf5957c2507f5ba0d2b9c85d3",
       "72b0563cfeaaa066b72947e66b7ac23e6363bf00b3bcc0c0b365864f6c14519e",
       "7340106691a30a6336a61f97d68da9f24b28ffee7b8c003a408b65079c2fdb60"},
      {"p\xC3\xA4ssw\xC3\xB6rd", "ownp\xC3\xA4ssw\xC3\xB6rd",
       "d95b2c985ef5e1dd864984ddb3db34fe8325891944ec77c09f5640c9db061608192d368571c7d7188625dff9"
       "b2700d8c",
       "ae41c0542461e21c59eefbb24a41d3ba890293428e2df86149898d5008a493750a36a976524a8e619ecc635a"
       "60952ce7",
       "be52731c9b0d3290d9a1fb7fc1de977a2d17d834f09bb1536f51cc5972b2b18c",
       "8f7f1c035d1e85c91f13a576223a3f925eee5438bc1ffc103e413c146136da30",
       "19cbfcaaf5ee300c0dfa26b7b8016a75859638c5d28aafd530e17a3e89175cbd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.user);
    const auto o = FromHex(c.o), u = FromHex(c.u);
    const auto userHash = save::Revision6Hash(c.user, u.data() + 32, nullptr, 0);
    EXPECT_EQ(std::vector<uint8_t>(userHash.begin(), userHash.end()),
              std::vector<uint8_t>(u.begin(), u.begin() + 32));
    const auto ownerHash = save::Revision6Hash(c.owner, o.data() + 32, u.data(), 48);
    EXPECT_EQ(std::vector<uint8_t>(ownerHash.begin(), ownerHash.end()),
              std::vector<uint8_t>(o.begin(), o.begin() + 32));
    EXPECT_EQ(Decrypted(save::Revision6Hash(c.user, u.data() + 40, nullptr, 0), FromHex(c.ue)),
              FromHex(c.key));
    EXPECT_EQ(Decrypted(save::Revision6Hash(c.owner, o.data() + 40, u.data(), 48), FromHex(c.oe)),
              FromHex(c.key));
    // A wrong password gives another hash.
    EXPECT_NE(save::Revision6Hash(c.user + "x", u.data() + 32, nullptr, 0), userHash);
  }
}

TEST(Revision6Values, OpenThroughEitherPasswordAndCarryP) {
  std::array<uint8_t, save::kRevision6RandomBytes> random;
  for (size_t i = 0; i < random.size(); ++i) random[i] = static_cast<uint8_t>(i * 37 + 11);
  const int32_t p = save::PermissionsValue(0x4 | 0x10);
  const auto v = save::DeriveRevision6Values("u", "o", p, random);
  ASSERT_EQ(v.user.size(), 48u);
  ASSERT_EQ(v.owner.size(), 48u);
  const auto userKey = save::Revision6Hash("u", v.user.data() + 40, nullptr, 0);
  EXPECT_EQ(Decrypted(userKey, v.userKey), v.fileKey);
  const auto ownerKey = save::Revision6Hash("o", v.owner.data() + 40, v.user.data(), 48);
  EXPECT_EQ(Decrypted(ownerKey, v.ownerKey), v.fileKey);
  // Perms: P, four 0xFF bytes, "Tadb" under the file key (ECB: CBC with a
  // zero IV over one block).
  std::array<uint8_t, 32> fileKey;
  std::copy(v.fileKey.begin(), v.fileKey.end(), fileKey.begin());
  const auto perms = Decrypted(fileKey, v.perms);
  const auto bits = static_cast<uint32_t>(p);
  EXPECT_EQ(perms[0], bits & 0xFF);
  EXPECT_EQ(perms[1], (bits >> 8) & 0xFF);
  EXPECT_EQ(perms[4], 0xFF);
  EXPECT_EQ(std::string(perms.begin() + 8, perms.begin() + 12), "Tadb");
}

TEST(Permissions, ValueKeepsReservedBitsAndClearsTheLowTwo) {
  EXPECT_EQ(save::PermissionsValue(save::kGrantablePermissions), -4);
  EXPECT_EQ(save::PermissionsValue(0), static_cast<int32_t>(0xFFFFF0C0u));
  EXPECT_EQ(save::PermissionsValue(0x4 | 0x10), -3884);
  // Bits outside the grantable set cannot clear the reserved ones.
  EXPECT_EQ(save::PermissionsValue(0xFFFFFFFFu), -4);
}

TEST(PasswordEncoding, PdfDocEncodingConvertsLatinAndItsOwnCodesAndRefusesTheRest) {
  std::string why;
  EXPECT_EQ(save::Utf8ToPdfDocEncoding("abc", &why), "abc");
  // é (Latin-1 range), € (0xA0), • (0x80), Ł (0x95).
  EXPECT_EQ(save::Utf8ToPdfDocEncoding("\xC3\xA9\xE2\x82\xAC\xE2\x80\xA2\xC5\x81", &why),
            "\xE9\xA0\x80\x95");
  EXPECT_FALSE(save::Utf8ToPdfDocEncoding("\xE4\xB8\xAD", &why));  // 中
  EXPECT_EQ(why, "U+4E2D");
  EXPECT_FALSE(save::Utf8ToPdfDocEncoding("\xC2\xAD", &why));  // soft hyphen: undefined
  EXPECT_FALSE(save::Utf8ToPdfDocEncoding("\xC3", &why));      // cut UTF-8
  EXPECT_EQ(why, "not UTF-8");
}

TEST(PasswordEncoding, SaslPrepMapsNormalisesAndProhibits) {
  const struct {
    const char* in;
    const char* out;  // null: refused
  } cases[] = {
      {"I\xC2\xADX", "IX"},    // RFC 4013's examples: soft hyphen removed,
      {"user", "user"},        // unchanged,
      {"USER", "USER"},        // case kept,
      {"\xC2\xAA", "a"},       // ª NFKC to a,
      {"\xE2\x85\xA8", "IX"},  // Ⅸ NFKC to IX,
      {"\x07", nullptr},       // a control character is prohibited,
      {"\xD8\xA7"
       "1",
       nullptr},  // RandALCat then a digit: bidi rule,
      {"a\xC2\xA0"
       "b",
       "a b"},                        // a no-break space becomes a space,
      {"e\xCC\x81", "\xC3\xA9"},      // composed,
      {"\xEE\x80\x80", nullptr},      // a private-use character,
      {"\xF3\xA0\x80\x81", nullptr},  // a language tag,
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
#if defined(_WIN32)
    // The Windows build's ICU carries no NFKC data (stub data): NFC stands
    // in, so compatibility characters are not mapped there.
    if (std::string(c.in) == "\xC2\xAA" || std::string(c.in) == "\xE2\x85\xA8") continue;
#endif
    std::string why;
    const auto out = save::SaslPrep(c.in, &why);
    if (c.out) {
      ASSERT_TRUE(out) << why;
      EXPECT_EQ(*out, c.out);
    } else {
      EXPECT_FALSE(out);
      EXPECT_FALSE(why.empty());
    }
  }
}

TEST(EncryptionRequest, PreparesPasswordsPerMethodAndInventsAnOwner) {
  std::string why;
  auto aes = save::PrepareEncryptionRequest(2, 0x4, "p\xC3\xA4ss", nullptr, &why);
  ASSERT_TRUE(aes) << why;
  EXPECT_EQ(aes->user, "p\xC3\xA4ss");  // UTF-8 for revision 6
  EXPECT_EQ(aes->owner.size(), 32u);    // random, not the user's
  auto again = save::PrepareEncryptionRequest(2, 0x4, "p\xC3\xA4ss", "", &why);
  ASSERT_TRUE(again);
  EXPECT_NE(again->owner, aes->owner);
  auto rc4 = save::PrepareEncryptionRequest(0, 0x800, "p\xC3\xA4ss", "boss", &why);
  ASSERT_TRUE(rc4) << why;
  EXPECT_EQ(rc4->user, "p\xE4ss");  // PDFDocEncoding for revision 3
  EXPECT_EQ(rc4->owner, "boss");
  // High-quality printing brings printing along.
  EXPECT_EQ(rc4->permissions, save::PermissionsValue(0x804));
  EXPECT_FALSE(save::PrepareEncryptionRequest(1, 0, "\xE4\xB8\xAD", nullptr, &why));
  EXPECT_NE(why.find("PDFDocEncoding"), std::string::npos);
  EXPECT_FALSE(save::PrepareEncryptionRequest(2, 0, std::string(128, 'a').c_str(), nullptr, &why));
  EXPECT_NE(why.find("127"), std::string::npos);
  EXPECT_TRUE(save::PrepareEncryptionRequest(2, 0, std::string(127, 'a').c_str(), nullptr, &why));
  EXPECT_FALSE(save::PrepareEncryptionRequest(3, 0, "u", nullptr, &why));
}

}  // namespace
}  // namespace vorlan::testing
