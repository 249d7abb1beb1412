// Installs the executors of the document commands (editing, formatting, tables and
// sections, view, window and help, mouse modes and browsing) in front of the ones the main
// window and the document window installed, at start-up.
#pragma once

namespace qlx {

class TCommandManager;

void InstallDocumentCommandAreas(TCommandManager& manager);

}  // namespace qlx
