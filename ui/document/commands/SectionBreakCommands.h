// The section-break commands at the caret that are not a break kind: deleting the break that
// ends the caret's paragraph, the merged section keeping the formatting of the section before
// it or of the one after it, and the drop-down that inserts a new break.
#pragma once

namespace qlx {

class TCommandManager;

void InstallSectionBreakCommands(TCommandManager& manager);

}  // namespace qlx
