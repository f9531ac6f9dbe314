#pragma once
// JSON that comes from outside the program (LAN requests, cloud answers, push messages, files).
// The parser itself is iterative, but printing, copying and walking a value recurse once per
// level: a value nested as deep as its sender likes would overflow the stack later, far from
// where it arrived. So nesting is bounded here, while the text is read.
#include "korvi_shared/utils/json.h"

#include <optional>
#include <string_view>

namespace korvi {

inline constexpr int kMaxJsonInputDepth = 64;

// The parsed value, or std::nullopt when the text is not JSON or nests arrays and objects deeper
// than `maxDepth` levels (the top-level value counts as one).
std::optional<Json> parseJsonInput(std::string_view text, int maxDepth = kMaxJsonInputDepth);

}  // namespace korvi
