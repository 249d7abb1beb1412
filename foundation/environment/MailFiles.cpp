/*
 * Copies each file under its attachment name into a new temporary folder, then starts xdg-email
 * through MailLauncher with one --attach pair per copy. The names are settled for the whole list
 * before the first copy is made, because the copies share that folder and a second file of the
 * same name would replace the first. The launcher is reached only after every copy succeeded, so
 * no message opens with some of the attachments absent.
 */
#include "foundation/environment/MailFiles.h"

#include "foundation/environment/AppEnvironment.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Process.h"

#include <algorithm>
#include <string>

namespace qlx {
namespace {

String NumberedName(const String& name, int number) {
  const String extension = platform::ExtensionOf(name);
  const String stem = name.substr(0, name.size() - extension.size());
  std::string digits = std::to_string(number);
  return stem + u" (" + String(digits.begin(), digits.end()) + u")" + extension;
}

}  // namespace

std::vector<String> MailAttachmentNames(const std::vector<String>& displayNames) {
  std::vector<String> names;
  for (const String& display : displayNames) {
    String name = platform::NamePart(display);
    const String original = name;
    // Each try numbers the original name, so a third "a.txt" becomes "a (2).txt" and not "a (1)
    // (2).txt".
    for (int number = 1; std::find(names.begin(), names.end(), name) != names.end(); ++number)
      name = NumberedName(original, number);
    names.push_back(name);
  }
  return names;
}

std::function<bool(const String&, const std::vector<String>&)>& MailLauncher() {
  static std::function<bool(const String&, const std::vector<String>&)> launcher = platform::LaunchProgram;
  return launcher;
}

bool SendFilesByMail(const std::vector<String>& displayNames, const std::vector<String>& files) {
  const String folder = CreateTempSubfolder();
  // The loop below takes names[i] for files[i], so both lists must have the same length.
  if (folder.empty() || displayNames.size() != files.size()) {
    ShowInformation(kMailClientError);
    return false;
  }
  const std::vector<String> names = MailAttachmentNames(displayNames);
  std::vector<String> arguments;
  for (size_t i = 0; i < files.size(); ++i) {
    const String copy = platform::JoinPath(folder, names[i]);
    if (!platform::CopyFileTo(files[i], copy, platform::ExistingTarget::Replace)) {
      ShowInformation(kMailClientError);
      return false;
    }
    arguments.push_back(u"--attach");
    arguments.push_back(copy);
  }
  if (!MailLauncher() || !MailLauncher()(u"xdg-email", arguments)) {
    ShowInformation(kMailHelperMissing);
    return false;
  }
  return true;
}

}  // namespace qlx
