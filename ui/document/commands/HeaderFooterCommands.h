// The commands of header and footer editing beyond entering and leaving it: hiding the
// body's text while a header or footer is edited, switching between the page's header and
// footer, walking to the previous or next different one, and closing the editing.
#pragma once

namespace qlx {

class TCommandManager;

// Whether the body's text is hidden while a header or footer is edited (program-wide).
bool& BodyTextHiddenWhileEditingHeaderFooter();

void InstallHeaderFooterCommands(TCommandManager& manager);

}  // namespace qlx
