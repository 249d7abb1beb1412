// The find panel's results as rich-label text: one numbered, clickable line per match with
// its context, shaded every other line, grouped under each document's name when several
// documents are searched, with the caption above them ("Results (12):"). Built from the
// documents' collected results, read only.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <vector>

namespace qlx {

class TDoc;

// Link identifiers of the results text (the sub-identifier of a match link is the match's
// number in its document).
namespace ResultLink {
inline constexpr int32_t DocumentHeading = 50;
inline constexpr int32_t Match = 1000;     // + the document's index in the open documents
inline constexpr int32_t Replace = 10000;  // + the document's index
// The document's collapsed parts the search passed over: select them, or expand them and
// search again (the sub-identifier is the document's index).
inline constexpr int32_t SkippedParts = 12000;
inline constexpr int32_t ExpandSkippedParts = 12001;
}  // namespace ResultLink

inline constexpr int32_t kMostListedMatches = 32767;

struct TResultsText {
  String Caption;  // "Results (n):", with the searching marks while not finished
  String Text;     // empty until the search has finished
  int32_t Total = 0;
  bool Finished = false;
  // Some document has between 1 and kMostListedMatches matches (Select All can take them).
  bool Selectable = false;
};

struct TResultsTextInput {
  std::vector<TDoc*> Searched;       // the documents of the panel's scope
  std::vector<TDoc*> OpenDocuments;  // every open document, for the link numbers
  bool Searching = false;            // the panel's pattern is ready
  bool ReplaceMode = false;          // the replace links show
  int32_t AnimationStep = 0;         // cycles the searching marks
  uint32_t ShadeColor = 0xF4F4F4;
  uint32_t PanelColor = 0xFFFFFF;
  uint32_t WarningColor = 0x0000C0;
};

TResultsText BuildResultsText(const TResultsTextInput& input);

// Digit groups separated by spaces ("32 767").
String GroupedNumber(int64_t n);

}  // namespace qlx
