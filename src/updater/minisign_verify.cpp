/*
 * Verifies a detached signature in two steps: first the signature over the data, then a second one
 * over that signature and its trusted comment. verify_minisign undoes the outer Base64 of both
 * inputs, and read_public_key and read_signature split the text into lines and decode the binary
 * records in them. Sizes and algorithm tags are checked while reading, so the code that verifies
 * works on fixed-size arrays. Each failure returns at once, and Ok is reached only after both
 * signatures have matched.
 */
#include "updater/minisign_verify.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "platform/text_codec.h"

namespace shell::updater {

namespace {

constexpr std::string_view kInvalidEncoding = "Invalid encoding in minisign data";

// Base64 text is longer than the bytes it encodes, so a buffer of the text's size is enough and is
// cut to the real length afterwards. With a null end pointer libsodium fails if any of the text is
// left undecoded.
std::optional<std::string> base64_decode(std::string_view text) {
  std::string out(text.size(), '\0');
  std::size_t length = 0;
  // Line ends around or inside the text are how the files are usually copied; nothing else is
  // skipped.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                        text.size(), " \t\r\n", &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    return std::nullopt;
  }
  out.resize(length);
  return out;
}

bool is_utf8(std::string_view text) {
  return !platform::find_utf8_flaw(text).has_value();
}

// The views point into `text`, which must outlive them. Empty lines inside the text are kept, so
// line numbers hold; a final line end adds no extra line: "a\r\nb\n" gives "a" and "b".
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == text.npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// Decoded from a 42-byte record: a 2-byte algorithm tag, the 8-byte key id and the 32-byte Ed25519
// key.
struct PublicKey {
  std::array<unsigned char, 8> key_id;
  std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> key;
};

// The second line of the signature text holds a 74-byte record: tag, key id and a 64-byte
// signature. The comment and the global signature come from lines three and four.
struct Signature {
  std::string algorithm;  // "Ed" legacy, "ED" prehashed
  std::array<unsigned char, 8> key_id;
  std::array<unsigned char, crypto_sign_BYTES> signature;
  std::string trusted_comment;
  std::array<unsigned char, crypto_sign_BYTES> global_signature;
};

// The space at the end belongs to the prefix; the signed comment starts right after it.
constexpr std::string_view kTrustedPrefix = "trusted comment: ";

platform::Result<PublicKey> read_public_key(std::string_view base64) {
  auto text = base64_decode(base64);
  if (!text || text->empty() || !is_utf8(*text))
    return platform::Error{std::string(kInvalidEncoding)};
  const auto lines = lines_of(*text);
  // The key line follows the untrusted comment; a bare key line is accepted too.
  const std::string_view key_line = lines.size() >= 2 ? lines[1] : lines.empty() ? "" : lines[0];
  auto record = base64_decode(key_line);
  // The exact size must be settled before the copies below, which read at fixed offsets without
  // checks of their own.
  if (!record || record->size() != 2 + 8 + crypto_sign_PUBLICKEYBYTES) {
    return platform::Error{std::string(kInvalidEncoding)};
  }
  // A key carries the tag "Ed" for both signature forms; only the signature's tag tells them
  // apart.
  if (record->compare(0, 2, "Ed") != 0) return platform::Error{"Unexpected signature algorithm"};
  PublicKey key{};
  std::copy_n(record->begin() + 2, 8, key.key_id.begin());
  std::copy_n(record->begin() + 10, key.key.size(), key.key.begin());
  return key;
}

platform::Result<Signature> read_signature(std::string_view text) {
  const auto lines = lines_of(text);
  if (lines.size() < 4 || lines[2].substr(0, kTrustedPrefix.size()) != kTrustedPrefix) {
    return platform::Error{std::string(kInvalidEncoding)};
  }
  auto record = base64_decode(lines[1]);
  auto global = base64_decode(lines[3]);
  if (!record || record->size() != 2 + 8 + crypto_sign_BYTES || !global ||
      global->size() != crypto_sign_BYTES) {
    return platform::Error{std::string(kInvalidEncoding)};
  }
  Signature sig{};
  sig.algorithm = record->substr(0, 2);
  if (sig.algorithm != "Ed" && sig.algorithm != "ED") {
    return platform::Error{"Unexpected signature algorithm"};
  }
  std::copy_n(record->begin() + 2, 8, sig.key_id.begin());
  std::copy_n(record->begin() + 10, sig.signature.size(), sig.signature.begin());
  // Kept exactly as it stands after the prefix, since every byte of it goes into the second
  // signature's message.
  sig.trusted_comment = std::string(lines[2].substr(kTrustedPrefix.size()));
  std::copy_n(global->begin(), sig.global_signature.size(), sig.global_signature.begin());
  return sig;
}

// libsodium returns 0 for a match and -1 otherwise, hence the comparison.
bool ed25519_ok(const unsigned char* signature, const unsigned char* message, std::size_t length,
                const PublicKey& key) {
  return crypto_sign_verify_detached(signature, message, length, key.key.data()) == 0;
}

}  // namespace

platform::Status verify_minisign(std::string_view bytes, std::string_view public_key_base64,
                                 std::string_view signature_base64) {
  // A repeated call returns 1, which is no failure, so only negative values count.
  if (sodium_init() < 0) return platform::Error{"the signature library could not be started"};
  auto key = read_public_key(public_key_base64);
  if (!key) return platform::Error{key.error()};

  auto signature_text = base64_decode(signature_base64);
  if (!signature_text || signature_text->empty() || !is_utf8(*signature_text)) {
    return platform::Error{"The signature " + std::string(signature_base64) +
                           " could not be decoded, please check if it is a valid base64 string. "
                           "The signature must be the contents of the signature file the "
                           "packaging step produced, as a string."};
  }
  auto sig = read_signature(*signature_text);
  if (!sig) return platform::Error{sig.error()};
  // The ids are plain labels stored beside the key and the signature. A mismatch gives a clearer
  // error, but a match proves nothing until the checks below have passed.
  if (sig.value().key_id != key.value().key_id) {
    return platform::Error{"The signature was created with a different key than the one provided"};
  }

  const Signature& s = sig.value();
  bool valid;
  if (s.algorithm == "ED") {
    // The prehashed form signs the 64-byte hash instead of the data, so the hash must be unkeyed
    // and of full length to give the same message as the signer's.
    std::array<unsigned char, crypto_generichash_BYTES_MAX> hash{};
    crypto_generichash(hash.data(), hash.size(),
                       reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), nullptr,
                       0);
    valid = ed25519_ok(s.signature.data(), hash.data(), hash.size(), key.value());
  } else {
    valid = ed25519_ok(s.signature.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                       bytes.size(), key.value());
  }
  if (!valid) return platform::Error{"The signature verification failed"};

  // The trusted comment is bound to the signature by a second signature over both.
  std::string global_message(reinterpret_cast<const char*>(s.signature.data()), s.signature.size());
  // The message is the 64 raw signature bytes followed by the comment without its prefix: an
  // 11-character comment makes 75 bytes. Changing either part, or their order, makes the check
  // fail.
  global_message += s.trusted_comment;
  if (!ed25519_ok(s.global_signature.data(),
                  reinterpret_cast<const unsigned char*>(global_message.data()),
                  global_message.size(), key.value())) {
    return platform::Error{"The signature verification failed"};
  }
  return platform::Ok{};
}

}  // namespace shell::updater
