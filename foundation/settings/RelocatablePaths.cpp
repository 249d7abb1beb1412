#include "foundation/settings/RelocatablePaths.h"

#include "foundation/environment/UserFolderChange.h"

namespace qlx {

namespace {
TRelocationContext& Context() {
  static TRelocationContext context;
  return context;
}

// On Linux a mount point is a folder: the path must continue with "/" after it, so that
// "/media/usb" does not claim "/media/usb2/x".
bool IsOnDrive(StringView path, StringView drive) {
  return !drive.empty() && path.size() > drive.size() && path.substr(0, drive.size()) == drive &&
         path[drive.size()] == u'/';
}
}  // namespace

void SetRelocationContext(TRelocationContext context) { Context() = std::move(context); }

const TRelocationContext& GetRelocationContext() { return Context(); }

String MakeRelocatablePath(StringView path) {
  const TRelocationContext& context = Context();
  // File names are case-sensitive here, so the user folder is compared exactly.
  if (!context.UserFolder.empty() && path.size() >= context.UserFolder.size() &&
      path.substr(0, context.UserFolder.size()) == context.UserFolder)
    return u"%" + String(path.substr(context.UserFolder.size()));
  if (context.Portable && !context.WritingForInstalledCopy && IsOnDrive(path, context.ProgramDrive))
    return u"%%" + String(path.substr(context.ProgramDrive.size()));
  return String(path);
}

String ExpandRelocatablePath(StringView text) {
  const TRelocationContext& context = Context();
  if (text.starts_with(u"%%")) return context.ProgramDrive + String(text.substr(2));
  if (text.starts_with(u"%")) return context.UserFolder + String(text.substr(1));
  // A portable copy finds its files again when the medium was mounted elsewhere.
  if (context.Portable) return FixPortableMountPoint(String(text), context.ProgramDrive);
  return String(text);
}

}  // namespace qlx
