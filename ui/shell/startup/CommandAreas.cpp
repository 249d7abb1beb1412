/*
 * Gathers the installers of the separate command areas into one call, handing the same command
 * manager to each in a fixed sequence. It keeps no state and defines no commands itself; what a
 * command does, and when it is available, is settled in its area's own installer. A new area needs
 * its header included above and its call added to the function below.
 */
#include "ui/shell/startup/CommandAreas.h"

#include "ui/document/commands/ArgumentDocCommands.h"
#include "ui/document/commands/ArgumentWindowCommands.h"
#include "ui/document/keys/CaretPlaceCommands.h"
#include "ui/document/printing/EnvelopeCommands.h"
#include "ui/document/commands/FavoriteToolbarCommands.h"
#include "ui/document/commands/FormatCommands.h"
#include "ui/document/commands/FormattingSearchCommands.h"
#include "ui/document/commands/HeaderFooterCommands.h"
#include "ui/document/commands/HeadingHighlightCommands.h"
#include "ui/document/commands/HyphenationCommands.h"
#include "ui/document/commands/ThesaurusCommand.h"
#include "ui/document/commands/OverusedWordsCommand.h"
#include "ui/document/commands/WritingTimeCommands.h"
#include "ui/document/commands/InsertCommands.h"
#include "ui/document/mouse/MouseBrowseCommands.h"
#include "ui/document/commands/PictureCommands.h"
#include "ui/document/commands/RangeObjectCommands.h"
#include "ui/document/commands/ReferenceCommands.h"
#include "ui/document/commands/SectionBreakCommands.h"
#include "ui/document/commands/TableRowCommands.h"
#include "ui/document/commands/TableSectionCommands.h"
#include "ui/document/commands/ViewOptionCommands.h"
#include "ui/document/commands/ViewWindowHelpCommands.h"
#include "ui/panels/bookmarks/BookmarkCommands.h"
#include "ui/panels/index/IndexEntryCommands.h"
#include "ui/panels/selection/LockedFragmentCommands.h"
#include "ui/shell/commands/BandDropDownCommands.h"
#include "ui/shell/help/HelpCommands.h"
#include "ui/shell/sounds/SoundSettingsDialog.h"

namespace qlx {

// The main window's and the document window's executors must be in the manager before this runs,
// because these are meant to go in front of them. For the same reason the sequence of calls can
// matter when two areas handle the same command, so check for shared command numbers before moving
// a line.
void InstallDocumentCommandAreas(TCommandManager& manager) {
  InstallInsertCommands(manager);
  InstallFormatCommands(manager);
  InstallTableSectionCommands(manager);
  InstallTableRowCommands(manager);
  InstallViewWindowHelpCommands(manager);
  InstallHelpCommands(manager);
  InstallViewOptionCommands(manager);
  InstallHeaderFooterCommands(manager);
  InstallPictureCommands(manager);
  InstallSectionBreakCommands(manager);
  InstallFormattingSearchCommands(manager);
  InstallMouseBrowseCommands(manager);
  InstallReferenceCommands(manager);
  InstallBookmarkCommands(manager);
  InstallIndexEntryCommands(manager);
  InstallLockedFragmentCommands(manager);
  InstallCaretPlaceCommands(manager);
  InstallHeadingHighlightCommands(manager);
  InstallRangeObjectCommands(manager);
  InstallFavoriteToolbarCommands(manager);
  InstallEnvelopeCommands(manager);
  InstallHyphenationCommands(manager);
  InstallThesaurusCommand(manager);
  InstallOverusedWordsCommand(manager);
  InstallWritingTimeCommands(manager);
  InstallArgumentDocCommands(manager);
  InstallArgumentWindowCommands(manager);
  InstallBandDropDownCommands(manager);
  // Adds command 641, which belongs to the file and tools range and not to a document. Its
  // condition asks for the sound manager at each call, so sounds may be set up after this point.
  InstallSoundSettingsCommand(manager);
}

}  // namespace qlx
