// The small window that stands while the update information is fetched on a worker thread:
// "Contacting remote host %s. Please wait..." with the server's host name and a Cancel
// button, titled like the window that asked, sized to its text with a margin all round,
// painted at once and kept painted while it waits. Cancel, Esc and the close box give up
// the wait; otherwise it goes when the object goes.
#pragma once

#include "platform/Forms.h"

#include <functional>
#include <string>

namespace qlx {

class TContactingHostWindow {
 public:
  TContactingHostWindow(const std::string& caption, const std::string& address);
  ~TContactingHostWindow();
  TContactingHostWindow(const TContactingHostWindow&) = delete;
  TContactingHostWindow& operator=(const TContactingHostWindow&) = delete;

  platform::TForm& Form() { return Window; }
  // Lets the program's events through (other windows take no input meanwhile) until `done`
  // holds: true, or false when the user cancelled first.
  bool WaitUntil(const std::function<bool()>& done);

 private:
  platform::TForm Window;
};

// The host part of an https address ("updates.example.org" of "https://updates.example.org:8443/a").
std::string AddressHostName(const std::string& address);

}  // namespace qlx
