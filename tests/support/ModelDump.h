// A readable dump of a document model for tests: every story's paragraphs with their tagged
// text (properties, special characters and range-object bounds shown in brackets) and their
// paragraph formats, then sections, styles, lists, range objects (numbered by their place in
// the document's list) and table rows. Tests
// compare a loaded document's dump with an expected file; QLX_REBASELINE=1 rewrites it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qlx {
class TDoc;
class TPar;
class TShape;
}  // namespace qlx

namespace qlx::test {

// The tagged text of one paragraph, readable: "Hello [b=1]world[par]". Range-object bounds
// show their handle, or what `rangeName` makes of it.
std::string DumpTaggedText(const TPar& par, const std::function<std::string(int32_t)>& rangeName = {});

// One shape: its picture (kind, stored size, a hash of the bytes) and its properties.
std::string DumpShape(const TDoc& doc, const TShape& shape);

// The whole model, ending with the table rows that row-end tags name, in text order. What the
// undo history holds apart from the document (range objects whose marks are out of the text,
// lists an undone step added, pictures taken out with their text) follows under its own
// heading: no part of the document.
std::string DumpModel(TDoc& doc);
inline constexpr const char* kHeldObjectsHeading = "held by the history for undo or redo\n";
// The dump's document part: what the history holds for undo or redo left out.
inline std::string DocumentPartOfDump(const std::string& dump) { return dump.substr(0, dump.find(kHeldObjectsHeading)); }

// The document saved as RTF into memory, whole, as a save to its file writes it: Undo must
// give these bytes back exactly.
std::string SavedRtf(TDoc& doc);

// Compares `actual` with tests/<expectedPath>; with QLX_REBASELINE=1 in the environment the
// file is written instead. A missing file fails.
void ExpectMatchesDumpFile(const std::string& actual, const std::string& expectedPath);

}  // namespace qlx::test
