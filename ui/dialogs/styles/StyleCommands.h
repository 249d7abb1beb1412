// The style commands of the styles panel and the Format menu: the Style dialog, New, Modify,
// Delete and Import styles, Apply the highlighted style and Select its paragraphs. Each edits a
// working copy of the document's style list and installs it as one undoable step that also
// re-applies the changed styles to the text. The style the commands act on is the one highlighted in the panel,
// remembered per document by name.
#pragma once

#include "platform/Types.h"

#include <cstdint>

namespace qlx {

class TDoc;
class TFormatStyleListInfo;
class TCommandManager;
class TCompoundFragment;

namespace StyleCmd {
inline constexpr int32_t NewStyle = 9600, ModifyStyle = 9601, DeleteStyle = 9610, ApplyStyle = 9615,
                         SelectParagraphs = 9620, ImportStyles = 9625, StyleDialog = 9300, ApplyTemplate = 15500,
                         UpdateStyle = 9609;
}  // namespace StyleCmd

// The style highlighted for the document: the remembered name when the list still holds it,
// else the style of the paragraph at the caret.
int32_t HighlightedStyle(TDoc& doc);
void HighlightStyle(TDoc& doc, const String& name);

// Deletes the style of the working list with the rule every style dialog shares: Normal is
// kept; with derived styles the user chooses (unless silent) between deleting them too, the
// style alone, or nothing. `highlighted` and `toApply` follow the indices that move. True
// when something was deleted.
bool DeleteStyleWithQuestion(TFormatStyleListInfo& info, int32_t index, bool silent, int32_t& highlighted);

// New (isNew) or Modify of the highlighted style (or of the style with index `style` when it is
// 0 or more) through the style editor; OK installs the edited list as one step.
bool EditStyleInDocument(TDoc& doc, bool isNew, int32_t style = -1);
bool DeleteHighlightedStyle(TDoc& doc);
// Import Styles into the document's list as one step.
bool ImportStylesIntoDocument(TDoc& doc);
// The Style dialog; OK or Apply installs its result as one step.
bool RunStyleDialog(TDoc& doc);
// The paragraphs of the highlighted style: their number (countOnly), or they become the
// selection. Table-row ends are never taken; a cell's mark only when the whole cell has the
// style.
int32_t SelectParagraphsOfStyle(TDoc& doc, bool countOnly);
// The paragraphs of a style by those rules, as ranges (when out is given); their number.
int32_t CollectParagraphsOfStyle(TDoc& doc, int32_t style, TCompoundFragment* out);

// Whether the styles panel may make `base` the style's base by a drop: not the style itself,
// its present base or a style based on it, and never for Normal, which has no base.
bool CanRebaseStyle(const TDoc& doc, int32_t style, int32_t base);
// The style takes `base` as its base as one step; the text of the style and of the styles
// based on it follows.
bool RebaseStyle(TDoc& doc, int32_t style, int32_t base);

// The style of the document with the hot key applied to the selection (the caret's paragraph
// without one) as one step; false when no style has the key.
bool ApplyStyleByHotKey(TDoc& doc, uint32_t key);

// Puts the style commands in front of the paragraph range, and Apply Document Template in
// front of its own; styles' hot keys reach ApplyStyleByHotKey (start-up).
void InstallStyleCommands(TCommandManager& manager);

}  // namespace qlx
