// The "||" form in which the settings file keeps multi-line values: one line of the file per
// value, every CR LF of the value written as "||". Byte-string and UTF-16 variants.
#pragma once

#include "platform/Types.h"

#include <string>
#include <string_view>

namespace qlx {

// Every "||" (read left to right, not overlapping) becomes CR LF.
std::string PipesToLineBreaks(std::string_view text);
String PipesToLineBreaksW(StringView text);

// Every CR LF becomes "||". A lone CR or LF is left as it is.
std::string LineBreaksToPipes(std::string_view text);
String LineBreaksToPipesW(StringView text);

}  // namespace qlx
