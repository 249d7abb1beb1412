/*
 * Hooks the document's command areas up to a command manager by passing it to the install function
 * of each area in turn.
 */
#include "ui/document/CommandAreas.h"

#include "ui/document/ArgumentDocCommands.h"
#include "ui/document/ArgumentWindowCommands.h"
#include "ui/document/CaretPlaceCommands.h"
#include "ui/document/EnvelopeCommands.h"
#include "ui/document/FavoriteToolbarCommands.h"
#include "ui/document/FormatCommands.h"
#include "ui/document/FormattingSearchCommands.h"
#include "ui/document/HeaderFooterCommands.h"
#include "ui/document/HeadingHighlightCommands.h"
#include "ui/document/HyphenationCommands.h"
#include "ui/document/InsertCommands.h"
#include "ui/document/MouseBrowseCommands.h"
#include "ui/document/PictureCommands.h"
#include "ui/document/RangeObjectCommands.h"
#include "ui/document/ReferenceCommands.h"
#include "ui/document/SectionBreakCommands.h"
#include "ui/document/TableRowCommands.h"
#include "ui/document/TableSectionCommands.h"
#include "ui/document/ViewOptionCommands.h"
#include "ui/document/ViewWindowHelpCommands.h"
#include "ui/shell/BandDropDownCommands.h"

namespace qlx {

// A new area needs its call here as well as its include above. The install calls return nothing
// that is looked at, so an area left out of the list gives no sign at this point. All calls work
// on the same manager and run from top to bottom; keep that order unless the areas concerned are
// known to use separate command ids.
void InstallDocumentCommandAreas(TCommandManager& manager) {
  InstallInsertCommands(manager);
  InstallFormatCommands(manager);
  InstallTableSectionCommands(manager);
  InstallTableRowCommands(manager);
  InstallViewWindowHelpCommands(manager);
  InstallViewOptionCommands(manager);
  InstallHeaderFooterCommands(manager);
  InstallPictureCommands(manager);
  InstallSectionBreakCommands(manager);
  InstallFormattingSearchCommands(manager);
  InstallMouseBrowseCommands(manager);
  InstallReferenceCommands(manager);
  InstallCaretPlaceCommands(manager);
  InstallHeadingHighlightCommands(manager);
  InstallRangeObjectCommands(manager);
  InstallFavoriteToolbarCommands(manager);
  InstallEnvelopeCommands(manager);
  InstallHyphenationCommands(manager);
  InstallArgumentDocCommands(manager);
  InstallArgumentWindowCommands(manager);
  InstallBandDropDownCommands(manager);
}

}  // namespace qlx
