/*
 * Routes the numbered commands of the Help range to the help manager, the About box, the update
 * check or a web page. The executor tries the fixed commands and the topic range first and treats
 * whatever is left as a web page command, whose address comes from its number. Web addresses go
 * through OpenLinkAddress, which filters them by prefix before the installed opener or xdg-open
 * gets them. IsEnabled follows the same split when it decides what is available.
 */
#include "ui/shell/help/HelpCommands.h"

#include "foundation/forms/MessageDialogs.h"
#include "platform/Process.h"
#include "platform/Unicode.h"
#include "ui/commands/AvailabilityReasons.h"
#include "ui/commands/CommandManager.h"
#include "ui/commands/ExecutorLayers.h"
#include "ui/shell/help/AboutBox.h"
#include "ui/shell/help/CheckUpdateForm.h"
#include "ui/shell/help/HelpManager.h"
#include "ui/sounds/SoundEvents.h"

#include <memory>
#include <string>

namespace qlx {
namespace {

// The program's web site; every page is reached over https.
constexpr const char* kWebSite = "https://www.quillora.example/";

TAddressOpener& AddressOpenerHook() {
  static TAddressOpener opener;
  return opener;
}

// Only pages of the program's own kinds are opened: a local file or an https address, so a
// command never hands the browser a plain-text http address.
bool IsOpenableAddress(const String& address) {
  return address.rfind(u"https://", 0) == 0 || address.rfind(u"file:///", 0) == 0;
}

constexpr int32_t kHelpContentsCommand = 100000, kSupportCommand = 100090;
constexpr int32_t kCheckForUpdatesCommand = 101210, kAboutCommand = 101220;

// The support command lies inside this range but is taken out, so 100090 opens the web page and
// not a help topic.
bool IsHelpTopicCommand(int32_t id) { return id >= 100060 && id <= 101000 && id != kSupportCommand; }

class THelpCommands final : public ICommandExecutor {
 public:
  void Execute(int32_t id, const TVarCommandParam*) override {
    if (id == kHelpContentsCommand) {
      GetHelpManager().ShowHelpIndex();
      return;
    }
    if (IsHelpTopicCommand(id)) {
      GetHelpManager().ShowHelpTopic(static_cast<uint32_t>(id));
      return;
    }
    if (id == kAboutCommand) {
      PlaySoundEvent(SoundEvent::About);
      ShowAboutBox();
      return;
    }
    if (id == kCheckForUpdatesCommand) {
      RunUpdateCheck();
      return;
    }
    const String address = HelpAddressOfCommand(id);
    if (address.empty()) return;
    if (!OpenLinkAddress(address)) ShowErrorFmtW("Unable to open \"%s\".", address);
  }
  bool IsEnabled(int32_t id) override {
    if (id == kHelpContentsCommand || id == kAboutCommand || IsHelpTopicCommand(id) || !HelpAddressOfCommand(id).empty())
      return true;
    if (id == kCheckForUpdatesCommand) {
      // Only an installation that names its update server and signing key can check.
      if (UpdateCheckAvailable()) return true;
      RefuseCommand(Reason::NoUpdateServer);
      return false;
    }
    RefuseCommand(Reason::AreaNotAvailable);
    return false;
  }
};

}  // namespace

bool OpenLinkAddress(const String& address) {
  if (!IsOpenableAddress(address)) return false;
  // The hook starts empty, which selects xdg-open; the prefix test above holds for both ways.
  if (AddressOpenerHook()) return AddressOpenerHook()(address);
  return platform::LaunchProgram(u"xdg-open", {address});
}

String HelpAddressOfCommand(int32_t id) {
  std::string page;
  if (id == kSupportCommand)
    page = "support/";
  else if (id >= 101120 && id <= 101125) {
    // Indexed by the distance from 101120, so the bounds above must match the array: 101120 gives
    // the site's root and 101123 gives index 3, "social/twitter/".
    constexpr const char* kPages[] = {"", "news/", "social/facebook/", "social/twitter/", "social/youtube/", "tips/"};
    page = kPages[id - 101120];
  } else
    return {};
  return platform::Utf8ToUtf16(std::string(kWebSite) + page);
}

void SetAddressOpener(TAddressOpener opener) { AddressOpenerHook() = std::move(opener); }

void InstallHelpCommands(TCommandManager& manager) {
  manager.SetExecutor(TCommandRange::Help, std::make_unique<THelpCommands>());
}

}  // namespace qlx
