// Web addresses taken apart and put together: the parts of an address, a relative link
// resolved against the address of the document that holds it, the address an internet
// shortcut or link entry points to, and version numbers as comparable integers.
#pragma once

#include "platform/Types.h"

#include <cstdint>

namespace qlx {

struct TURLComponents {
  String Scheme, Host, Path, Parameters, Query, Fragment;
  bool AbsolutePath = false;  // the path began with "/" (which is not kept in Path)
  bool FileScheme = false;
};

// Splits an address. Never fails: what is not recognised ends up in the path.
TURLComponents ParseURL(StringView text);
// The relative link resolved against the base address, as components and as text.
String ResolveURL(StringView base, StringView relative, TURLComponents* components = nullptr);

// The rest of the first line that begins with "URL=", from an internet shortcut's or a link
// entry's text; empty when none.
String InternetShortcutURL(StringView text);
// The same read from a file (nothing when it cannot be read).
String GetInternetShortcutURL(const String& file);

// "a.b.c.d" as a × 10,000,000 + b × 100,000 + c × 1,000 + d; a part that is not a number
// counts 0, a fifth part and more add as they are.
int64_t ParseVersionNumber(StringView text);

}  // namespace qlx
