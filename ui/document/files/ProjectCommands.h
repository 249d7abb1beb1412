// The document-project commands: a new project (named now, written at its first save), open,
// save (every changed document, then the list), save under another name, and close (asking
// whether to save first), with or without closing its documents.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <optional>

namespace qlx {

namespace ProjectCmd {
inline constexpr int32_t New = 1311;
inline constexpr int32_t Open = 1312;
inline constexpr int32_t Save = 1313;
inline constexpr int32_t SaveAs = 1314;
inline constexpr int32_t Close = 1315;
inline constexpr int32_t CloseKeepDocuments = 1316;
}  // namespace ProjectCmd

inline constexpr const char* kProjectFilter = "Document Project (*.qdpr)|*.qdpr";
inline constexpr const char* kSaveProjectQuestion =
    "Would you like to save the active document project \"%s\" before closing?";

inline constexpr const char16_t* kNewProjectName = u"New project.qdpr";

// The project save dialog proposing `proposed`; the chosen path (with the project extension
// added when missing), or nullopt when cancelled.
std::optional<String> AskProjectFile(const String& proposed);
// "New project.qdpr" in the default document folder.
String DefaultProjectPath();

bool IsProjectCommand(int32_t id);
// Whether the command can run now (the save and close commands need a project).
bool ProjectCommandEnabled(int32_t id);
void RunProjectCommand(int32_t id);

}  // namespace qlx
