#pragma once
// UTF-8 <-> UTF-16 code units for the save store. Lone surrogates survive the round trip
// (encoded as three-byte sequences), so a shifted text always shifts back.
#include <string>
#include <string_view>

namespace SaveText {
std::u16string ToUtf16(std::string_view utf8);
std::string ToUtf8(std::u16string_view utf16);
// Invalid byte sequences become U+FFFD, as the platform's UTF-8 decoder reads them.
std::string Sanitise(std::string_view utf8, bool* changed = nullptr);
} // namespace SaveText
