// The find panel's results of one document, collected in slices of searching so that large
// documents fill the list as they go: every match's found part, its whole match, and its
// display text (the found text with a little context on either side, each part shortened to
// about 32 characters).
#pragma once

#include "engine/model/document/DocPos.h"
#include "platform/Types.h"

#include <chrono>

namespace qlx {

class TDoc;
class TFindSession;

// Units around the parts of a display text: the context marks and the found-text marks.
inline constexpr char16_t kSnippetContextMark = 0x000F;
inline constexpr char16_t kSnippetFoundMark = 0x000C;
// The most characters a part of a display text keeps before it is shortened.
inline constexpr int32_t kSnippetPartLength = 32;

// Searches the document for the panel's Find what for about `slice`, from where the last
// slice stopped; true once the document is complete. The document's search scope, the
// options' direction and the session's message pumping are as they were afterwards. A text
// that does not compile completes the document with no results. The collapsed parts are
// passed over; the first slice notes them (whole paragraphs) as the document's skipped parts.
bool CollectPanelResults(TFindSession& session, TDoc& doc, StringView findText, std::chrono::milliseconds slice);

// The display text of a match: context before, the found text, context after, each between
// its marks.
String BuildResultText(TDoc& doc, const TDocRange& found);

// A part longer than kSnippetPartLength loses whole words (a word with the character beside
// it) or single other characters at its end (or start), keeping at least 9 characters, and
// gets " ... " there.
String ShortenSnippet(StringView text, bool atEnd);

}  // namespace qlx
