#include "foundation/environment/UserFolderChange.h"

#include "foundation/environment/AppFolders.h"
#include "foundation/settings/DataFile.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Paths.h"
#include "platform/Unicode.h"

#include <array>

namespace qlx {
namespace {

// The removable-media root a path lies below, as the mount point's length; 0 when none.
size_t RemovableMountLength(StringView path) {
  struct TRoot {
    StringView Prefix;
    int Components;  // names after the prefix that make up the mount point
  };
  constexpr std::array<TRoot, 3> roots = {{{u"/run/media/", 2}, {u"/media/", 2}, {u"/mnt/", 1}}};
  for (const TRoot& root : roots) {
    if (!path.starts_with(root.Prefix)) continue;
    size_t end = root.Prefix.size();
    for (int i = 0; i < root.Components; ++i) {
      const size_t slash = path.find(u'/', end);
      if (slash == StringView::npos || slash == end) return 0;
      end = slash + 1;
    }
    return end - 1;
  }
  return 0;
}

}  // namespace

String DefaultUserFolder(const String& folder) {
  if (!folder.empty()) return folder;
  return platform::JoinPath(platform::GetSpecialFolder(platform::SpecialFolder::Documents), u"Quillora");
}

bool ApplyUserFolderChange(TSysData& data, const TUserFolderChangeContext& context) {
  if (context.Portable) return false;
  UserFolderPath = platform::Utf8ToUtf16(data.ReadRecord(SysDataRecord::UserFolder));
  if (context.Uninstalling) return false;
  // Without a request record, nothing was ever asked for.
  if (!data.HasRecord(SysDataRecord::RequestedFolder)) return false;
  const String requested = platform::Utf8ToUtf16(data.ReadRecord(SysDataRecord::RequestedFolder));
  if (requested == UserFolderPath) return false;
  // While another copy works in the old folder, or while nobody can be asked about its
  // contents, the request waits for a later start instead of being lost.
  if (context.CountOtherCopies && context.CountOtherCopies() != 0) return false;
  const String current = DefaultUserFolder(UserFolderPath);
  bool proceed = true;
  if (!IsFolderEmpty(current)) {
    if (!context.Ask) return false;
    const std::optional<TUserFolderChoice> choice = context.Ask(current, DefaultUserFolder(requested));
    proceed = choice.has_value();
    if (proceed && choice->Contents != TUserFolderContents::Leave)
      proceed = CopyFolderTree(current, DefaultUserFolder(requested), choice->Overwrite,
                               choice->Contents == TUserFolderContents::Move);
  }
  if (proceed) {
    UserFolderPath = requested;
    data.WriteRecord(SysDataRecord::UserFolder, platform::Utf16ToUtf8(requested));
  }
  // The user answered: a cancelled change is dropped, not asked again at every start.
  data.WriteRecord(SysDataRecord::RequestedFolder, platform::Utf16ToUtf8(UserFolderPath));
  data.Save();
  return proceed;
}

String FixPortableMountPoint(const String& path, const String& programMount) {
  const size_t mount = RemovableMountLength(path);
  if (mount == 0 || programMount.empty() || StringView(path).substr(0, mount) == programMount) return path;
  if (platform::GetFileInfo(path)) return path;
  const String moved = programMount + path.substr(mount);
  return platform::GetFileInfo(moved) ? moved : path;
}

}  // namespace qlx
