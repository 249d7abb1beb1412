// Find Similar Formatting: every fragment of the document formatted like the selection (its
// font, its paragraph or both) becomes the selection. Compare Formatting works through a
// side panel this version does not have, and says so.
#pragma once

namespace qlx {

class TCommandManager;

void InstallFormattingSearchCommands(TCommandManager& manager);

}  // namespace qlx
