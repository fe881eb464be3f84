// Base64 decoding of the files the online registration service hands back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cobranca::plugboleto {

// The bytes of standard Base64 text (RFC 4648 alphabet). Blanks and line breaks
// are skipped; "=" padding may be left out. Any other character, padding before
// the end, or a stray last character gives nullopt.
std::optional<std::string> DecodificaBase64(std::string_view texto);

}  // namespace cobranca::plugboleto
