// The small window that stands while the update information is fetched on the GUI thread:
// "Contacting remote host %s. Please wait..." with the server's host name, titled like the
// window that asked, sized to its text with a margin all round, shown without modality and
// painted at once. The user cannot close it: it goes when the object goes.
#pragma once

#include "platform/Forms.h"

#include <string>

namespace qlx {

class TContactingHostWindow {
 public:
  TContactingHostWindow(const std::string& caption, const std::string& address);
  ~TContactingHostWindow();
  TContactingHostWindow(const TContactingHostWindow&) = delete;
  TContactingHostWindow& operator=(const TContactingHostWindow&) = delete;

  platform::TForm& Form() { return Window; }

 private:
  platform::TForm Window;
};

// The host part of an https address ("updates.example.org" of "https://updates.example.org:8443/a").
std::string AddressHostName(const std::string& address);

}  // namespace qlx
