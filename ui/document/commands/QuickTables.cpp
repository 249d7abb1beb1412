#include "ui/document/commands/QuickTables.h"

#include "foundation/environment/AppFolders.h"
#include "foundation/environment/FileTypes.h"
#include "foundation/interface/MenuResources.h"
#include "platform/Unicode.h"
#include "ui/document/commands/InsertCommands.h"
#include "engine/operations/text/PasteEngine.h"
#include "ui/shell/commands/CommandManager.h"

#include <algorithm>

namespace qlx {
namespace {

constexpr int32_t kInsertClipCommand = 5200, kEditQuickTablesCommand = 5260;

// The name shown for a file in a menu: "&" doubled.
std::string QuickTableCaption(const String& path) {
  std::string caption;
  for (char c : QuickTableName(path)) {
    caption += c;
    if (c == '&') caption += '&';
  }
  return caption;
}

}  // namespace

std::string QuickTableName(const String& path) {
  String name = path.substr(path.find_last_of(u'/') + 1);
  const size_t dot = name.find_last_of(u'.');
  if (dot != String::npos && dot > 0) name.resize(dot);
  return platform::Utf16ToUtf8(name);
}

void InsertQuickTable(const String& file) {
  CurrentClip() = file;
  ExecuteCommand(kInsertClipCommand);
}

String QuickTablesFolder() { return GetAppFolder(TAppFolder::UserFolder) + u"Clip Library/Tables/"; }

std::vector<String> QuickTableFiles() {
  std::vector<String> files;
  const String folder = QuickTablesFolder();
  if (!FolderExists(folder)) return files;
  for (const char16_t* mask : {u"*.rtf", u"*.doc", u"*.docx"}) FindFilesRecursive(folder, mask, files, false);
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());
  return files;
}

void BuildQuickTablesMenu(TMenuNode& menu) {
  const std::vector<String> files = QuickTableFiles();
  if (files.empty()) {
    menu.Add("(Empty)", 0).Enabled = false;
    return;
  }
  for (const String& file : files) {
    TMenuNode& item = menu.Add(QuickTableCaption(file), 0);
    item.OnClick = [file](TMenuNode&) { InsertQuickTable(file); };
  }
  menu.Add("-", 0);
  menu.Add("Edit Quick Tables...", kEditQuickTablesCommand).Default = true;
}

String& CurrentClip() {
  static String clip;
  return clip;
}

void InsertClipIntoDocument(TDoc& doc, const String& clip) {
  if (PictureTypeFromFileName(clip) != kNoPictureType)
    InsertPictureFile(doc, clip);
  else
    InsertFileContent(doc, clip, 7);
}

}  // namespace qlx
