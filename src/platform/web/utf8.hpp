#pragma once
// UTF-8 to code points for the text rasterizer; a malformed sequence becomes U+FFFD, never a crash.

#include <string>

namespace mf::sdl {

std::u32string DecodeUtf8(const std::string& text);

}  // namespace mf::sdl
