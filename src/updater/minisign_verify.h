// Checks an installer against its minisign signature: Ed25519 over the BLAKE2b-512 hash of the
// bytes (the prehashed form), or over the bytes themselves (the legacy form). Fails closed: a key
// or signature that is missing or cannot be read is an error, never a pass.
#pragma once

#include <string>
#include <string_view>

#include "platform/result.h"

namespace shell::updater {

// `public_key_base64` is the Base64 of the public-key file (comment line, key line);
// `signature_base64` the Base64 of the signature file (four lines).
platform::Status verify_minisign(std::string_view bytes, std::string_view public_key_base64,
                                 std::string_view signature_base64);

}  // namespace shell::updater
