/*
 * Builds a small blocking window that names the host being contacted and keeps the program's
 * events running until some other work reports that it has finished. The constructor takes the
 * host out of the address, measures the text and the button, places them and opens the window. The
 * owner then calls WaitUntil, whose result tells finished work from a cancelled wait, and the
 * destructor closes the window if it is still open.
 */
#include "ui/shell/help/ContactingHostWindow.h"

#include "foundation/text/URLs.h"
#include "foundation/units/Scaling.h"
#include "platform/Application.h"
#include "platform/FormControls.h"
#include "platform/Unicode.h"
#include "ui/dialogs/layout/MeasuredLayout.h"

#include <algorithm>

namespace qlx {

namespace {

constexpr int32_t kContactingMargin = 15;

platform::TFormSpec ContactingHostSpec(const std::string& caption, const std::string& host) {
  platform::TFormSpec spec;
  spec.Name = "ContactingHostForm";
  spec.Caption = caption;
  spec.Buttons = 0;
  spec.Controls = {platform::FormControl("ContactingLbl", platform::TControlKind::Label,
                                         ("Contacting remote host " + host + ". Please wait...").c_str(), {}),
                   platform::FormControl("CancelBtn", platform::TControlKind::Button, "Cancel", {})};
  // back() is the Cancel button only while it stays last in the list above.
  spec.Controls.back().ModalResult = platform::FormResult::Cancel;
  spec.Controls.back().Default = true;
  return spec;
}

}  // namespace

std::string AddressHostName(const std::string& address) {
  const TURLComponents parts = ParseURL(platform::Utf8ToUtf16(address));
  std::string host = platform::Utf16ToUtf8(parts.Host);
  // A last colon with a ']' after it lies inside a bracketed IPv6 address: "[::1]:8443" becomes
  // "[::1]", while "[::1]" stays whole.
  const size_t port = host.rfind(':');
  if (port != std::string::npos && host.find(']', port) == std::string::npos) host.resize(port);
  return host;
}

TContactingHostWindow::TContactingHostWindow(const std::string& caption, const std::string& address)
    : Window(ContactingHostSpec(caption, AddressHostName(address))) {
  TMeasuredLayout layout(Window);
  const TSize text = Window.PreferredSize("ContactingLbl");
  const int32_t margin = ScaleDesignPixels(kContactingMargin);
  const int32_t buttonWidth = layout.ButtonWidth({"CancelBtn"}), buttonHeight = layout.ButtonHeight();
  const int32_t width = std::max(text.Width, buttonWidth) + 2 * margin;
  Window.SetControlBounds("ContactingLbl", {margin, margin, margin + text.Width, margin + text.Height});
  const int32_t buttonTop = margin + text.Height + layout.Gap();
  Window.SetControlBounds("CancelBtn", {width - margin - buttonWidth, buttonTop, width - margin, buttonTop + buttonHeight});
  Window.SetClientSize({width, buttonTop + buttonHeight + margin});
  // Sized before it opens, so its first painting is already in place.
  Window.OpenBlockingOthers();
  platform::ProcessPendingEvents();
}

bool TContactingHostWindow::WaitUntil(const std::function<bool()>& done) {
  // The worker is looked at every few milliseconds; events wake the wait at once.
  constexpr int32_t kContactingPollMs = 50;
  while (!done()) {
    // The work is asked about first, so a result that arrives together with a Cancel still counts
    // as finished.
    if (!Window.IsOpen()) return false;
    platform::WaitForEvents(kContactingPollMs);
  }
  return true;
}

TContactingHostWindow::~TContactingHostWindow() {
  if (Window.IsOpen()) Window.EndModal(platform::FormResult::Cancel);
}

}  // namespace qlx
