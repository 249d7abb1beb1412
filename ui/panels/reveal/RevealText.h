// The report of the Reveal Formatting panel: what the text of the chosen scope is formatted
// with (fonts, paragraphs, styles, languages), the objects and special characters it holds,
// or the steps and the result of comparing the formatting of two fragments. The report is
// rich-label markup whose links carry the identifiers the panel acts on; the fragments they
// stand for are kept in the document's reveal state until the next report.
#pragma once

#include "platform/Types.h"

#include <cstdint>

namespace qlx {

class TDoc;

namespace RevealScope {
inline constexpr int Document = 0, Header = 1, Footer = 2, Selection = 3, Cursor = 4;
}

struct TRevealOptions {
  bool DirectOnly = true;     // only what differs from the paragraph styles
  bool WholeDocument = true;  // the whole text rather than the selection or the caret's place
  uint8_t ExpandedGroups = 0xFF;
};

// The options as the settings hold them ("General": "Flags" and "CBCats").
TRevealOptions RevealOptionsFromSettings();
inline constexpr uint32_t kRevealFlagDirectOnly = 0x40;
inline constexpr uint32_t kRevealFlagWholeDocument = 0x20;

int RevealScopeOf(TDoc& doc, bool wholeDocument);

// The report's link identifiers the panel acts on.
namespace RevealLink {
inline constexpr int32_t DirectOnly = 50, EditStyle = 60, EditUnusedStyle = 61, EditStyleChars = 62, EditStylePars = 63,
                         DeleteStyle = 65, DeleteUnusedStyles = 66, ChooseStyle = 70, ChooseStyleForRange = 71,
                         SelectFragment = 200, FontOfScope = 4900, FontOfFragment = 5000, FontOfStyleParagraphs = 5100,
                         RemoveDirectChars = 6000, RemoveDirectPars = 6100, IncludeChars = 6200, IncludePars = 6220,
                         ParagraphOfScope = 6250, ParagraphOfFragment = 6350, ParagraphOfStyleParagraphs = 6400,
                         ExpandList = 7000, CollapseList = 7001, SelectRange = 8000, FontOfRange = 9000,
                         RemoveRangeChars = 10000, ParagraphOfRange = 10100, RemoveRangePars = 10200,
                         SelectStyleParagraphs = 10500, LanguageOfScope = 11000, LanguageOfFragment = 12000,
                         LanguageOfRange = 13000, CompareOk = 20000, CompareCancel = 20001, CompareApply = 20005;
// 1000 + kind: the objects of a kind; 3000 + type: the fields of a type.
inline constexpr int32_t ObjectKinds = 1000, FieldTypes = 3000, FloatingPictures = 4100, FloatingPicture = 4101;
}  // namespace RevealLink

// The whole report for the document as it stands.
String BuildRevealText(TDoc& doc, const TRevealOptions& options);

}  // namespace qlx
