// What the links of the Sections panel's description do to the highlighted section: the
// break menu, the page, column, numbering, line-number and note dialogs on that section, the
// section options, and its headers and footers created empty or as a copy of the inherited
// one, viewed in the document or deleted. Each change is one step for Undo; a header that
// no page of the section could show is taken back and explained. The section commands of the
// panel's bar (go to, select, merge with the previous or next section, delete the section)
// are installed here.
#pragma once

#include "engine/model/document/DocObjectTable.h"
#include "platform/Types.h"

#include <cstdint>

namespace qlx {

class TDoc;
class TSection;

// Runs a description link (other than the group boxes and the section links) on the section;
// `screen` is where the menu of a break link drops down.
void RunSectionLink(TDoc& doc, TSection& section, int32_t link, TPoint screen);

// The first laid-out page that shows the header or footer container (the whole document is
// paginated first); -1 when none does.
int32_t PageShowingContainer(TDoc& doc, TObjHandle container);

// Installs commands 15660-15664 and 15675 (start-up, with the panel).
void InstallSectionPanelCommands();

}  // namespace qlx
