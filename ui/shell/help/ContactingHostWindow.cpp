#include "ui/shell/help/ContactingHostWindow.h"

#include "foundation/text/URLs.h"
#include "foundation/units/Scaling.h"
#include "platform/Application.h"
#include "platform/FormControls.h"
#include "platform/Unicode.h"

namespace qlx {

namespace {

constexpr int32_t kContactingMargin = 15;

platform::TFormSpec ContactingHostSpec(const std::string& caption, const std::string& host) {
  platform::TFormSpec spec;
  spec.Name = "ContactingHostForm";
  spec.Caption = caption;
  spec.Buttons = 0;
  spec.CancelResult = platform::FormResult::None;
  spec.Controls = {platform::FormControl("ContactingLbl", platform::TControlKind::Label,
                                         ("Contacting remote host " + host + ". Please wait...").c_str(), {})};
  return spec;
}

}  // namespace

std::string AddressHostName(const std::string& address) {
  const TURLComponents parts = ParseURL(platform::Utf8ToUtf16(address));
  std::string host = platform::Utf16ToUtf8(parts.Host);
  const size_t port = host.rfind(':');
  if (port != std::string::npos && host.find(']', port) == std::string::npos) host.resize(port);
  return host;
}

TContactingHostWindow::TContactingHostWindow(const std::string& caption, const std::string& address)
    : Window(ContactingHostSpec(caption, AddressHostName(address))) {
  // Esc and the close box are refused: the fetch it stands for cannot be stopped from here.
  Window.OnCloseQuery = [] { return false; };
  const TSize text = Window.PreferredSize("ContactingLbl");
  const int32_t margin = ScaleDesignPixels(kContactingMargin);
  Window.SetControlBounds("ContactingLbl", {margin, margin, margin + text.Width, margin + text.Height});
  Window.SetClientSize({text.Width + 2 * margin, text.Height + 2 * margin});
  Window.Open();
  platform::ProcessPendingEvents();
}

TContactingHostWindow::~TContactingHostWindow() {
  Window.OnCloseQuery = nullptr;
  if (Window.IsOpen()) Window.EndModal(platform::FormResult::Cancel);
}

}  // namespace qlx
