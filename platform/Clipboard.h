// The desktop clipboard, spoken in MIME types: what is on offer, the bytes of one type, and
// replacing the whole content with a set of types at once. The Qt backend talks to the
// system clipboard (X11 or Wayland); tests can install a clipboard of their own. Only the
// GUI thread calls it.
#pragma once

#include "platform/Types.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qlx::platform {

// One type of a clipboard content.
struct TClipboardData {
  std::string MimeType;
  Bytes Data;
};

// MIME type that password managers set on content the desktop should not remember.
inline constexpr std::string_view kSecretClipboardHint = "x-kde-passwordManagerHint";

class IClipboard {
 public:
  virtual ~IClipboard() = default;
  // The types on offer, in the owner's order; empty when the clipboard holds nothing.
  virtual std::vector<std::string> Formats() = 0;
  // The bytes of one type; false when it is not offered or cannot be read.
  virtual bool Read(std::string_view mimeType, Bytes& out) = 0;
  // Replaces the content with these types; false when the desktop refused it.
  virtual bool Write(const std::vector<TClipboardData>& content) = 0;
  virtual void Clear() = 0;
  // Whether this process put the current content there.
  virtual bool OwnsContent() = 0;
};

// The clipboard in use: one a test installed, else the system's (which needs the
// application). Never null.
IClipboard& Clipboard();
// Installs a stand-in (not owned); nullptr goes back to the system clipboard.
void SetClipboard(IClipboard* clipboard);

// Runs each time the system clipboard's content changes (ours or another program's); an
// empty function removes it. Needs the application.
void SetClipboardChangedHandler(std::function<void()> handler);

}  // namespace qlx::platform
