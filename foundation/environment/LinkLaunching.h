// Following a hyperlink: recognising web and mail addresses, and opening a link's target.
// Web pages and mail addresses go to the desktop's browser and mail program; a document of
// ours opens in the program; folders and other documents open in the desktop's viewer.
// Programs, scripts and desktop entries are never started from a link, whatever they are
// called: a document must not be able to run code by being clicked.
#pragma once

#include "platform/HookRegistry.h"
#include "platform/Types.h"

#include <functional>
#include <vector>

namespace qlx {

// True when the text begins, ignoring case, with "ftp:", "http:", "https:", "mailto:",
// "file:" or "www".
bool IsURLScheme(StringView text);
// Whether the text reads as a web or mail address rather than a file name: it has a dot
// followed by two letters or a digit, and a scheme, an "@" or a known top-level domain.
bool LooksLikeURL(StringView text);
// "http://" in front unless the text has a scheme.
String EnsureURLScheme(StringView text);

// What following a link did.
enum class TLinkOutcome : uint8_t {
  Nothing,        // an empty target
  WebPage,        // handed to the browser
  MailAddress,    // handed to the mail program
  OurDocument,    // opened in the program
  DesktopFile,    // a folder or another document, handed to the desktop's viewer
  Declined,       // the user answered No to the trust question
  Refused,        // a program, script, desktop entry or unknown kind of file: never launched
  Missing,        // no such file or folder
  LaunchFailed,   // the desktop could not start the browser, mail program or viewer
};

// The program's side of launching, replaceable for tests.
struct TLinkServices {
  // Starts a program with arguments, no shell; the default is platform::LaunchProgram.
  THook<std::function<bool(const String& program, const std::vector<String>& arguments)>> Launch{
      "links: a stand-in for starting programs", THookFiller::Optional};
  // Opens (or activates) a document of ours in the program.
  THook<std::function<bool(const String& path)>> OpenDocument{"links: a document of ours opened in the program",
                                                             THookFiller::Program};
  // Puts a web address the browser could not take on the clipboard.
  THook<std::function<void(const String& text)>> PutOnClipboard{"links: an address put on the clipboard",
                                                               THookFiller::Program};
};
// The services the program installed (the document opener and the clipboard come with the
// windows); the launcher defaults to starting programs directly.
TLinkServices& LinkServices();

// Follows a link. A relative file name is taken relative to `baseFolder`. Failures and
// refusals are reported to the user with a message box.
TLinkOutcome OpenHyperlinkTarget(StringView target, StringView baseFolder = {});

}  // namespace qlx
