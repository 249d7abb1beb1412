// The program's help: a help-context number (a dialog's topic, a help command's, the topic of
// a command's tooltip) names a page of the help that ships with the program. The pages are
// written into the user's private folder and opened there in the desktop's browser, so help
// works without a network and nothing is ever fetched to show it.
#pragma once

#include "platform/Types.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qlx {

class THelpManager {
 public:
  using TClock = std::function<std::chrono::steady_clock::time_point()>;
  explicit THelpManager(TClock clock = {});

  // The page of a topic, with its anchor ("lists_2.htm#_2_3"); empty when the topic is not
  // in the index.
  static std::string PageOfTopic(uint32_t topic);
  // Opens the topic's page; a topic not in the index opens nothing.
  bool ShowHelpTopic(uint32_t topic);
  // Opens a page; an empty name opens the start page. A request within three seconds of the
  // last page opened is dropped (a double press of F1 opens one browser tab).
  bool OpenHelpPage(std::string_view page);
  bool ShowHelpIndex() { return OpenHelpPage({}); }
  // The local address a page opens at; a page the help does not hold opens the start page,
  // which lists what it holds.
  String PageAddress(std::string_view page);

 private:
  bool WritePages();

  TClock Clock;
  std::chrono::steady_clock::time_point LastOpened{};
  bool Opened = false;
  String Folder;  // the written pages, once written
};

THelpManager& GetHelpManager();
// The start-up makes F1 and the dialogs' help buttons open their topics here.
void InstallHelpTopicViewer();

}  // namespace qlx
