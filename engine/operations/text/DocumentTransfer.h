// Moving content from one document into another. Paragraph text and formats name the
// objects of their own document by handle or index (styles, list definitions, sections,
// table rows, shapes, range objects such as fields, bookmarks, notes and header/footer
// containers); TObjectTransfer gives each object the text names a counterpart in the target
// and rewrites the text so that it names those. InsertDocument builds on it: a whole source
// document becomes one tagged-text fragment for the target, its styles merged by name and
// its notes, headers and footers placed in the target's stories.
#pragma once

#include "engine/model/document/DocObjectTable.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/model/formats/ParFormat.h"
#include "foundation/text/Memory.h"

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

namespace qlx {

class TDoc;
class TPar;

class TObjectTransfer {
 public:
  TObjectTransfer(TDoc& source, TDoc& target);

  // Target style index of a source style index; without an entry, the source index is
  // kept when the target has such a style, else 0.
  void SetStyleMapping(int32_t sourceIndex, int32_t targetIndex) { StyleMap[sourceIndex] = targetIndex; }
  int32_t MapStyle(int32_t sourceIndex) const;

  // The target's counterpart of a source object, made on first use; kNoObject for a
  // handle the source does not resolve. Objects made here are not yet in the target's
  // text: the insertion of the rewritten text puts them there (and its undo record frees
  // them when it is dropped).
  TObjHandle MapList(TObjHandle sourceList);
  TObjHandle MapSection(TObjHandle sourceSection);
  TObjHandle MapRow(TObjHandle sourceRow);
  TObjHandle MapShape(TObjHandle sourceShape);
  TObjHandle MapRangeObject(TObjHandle sourceObject);

  // Appends tagged text of the source with every handle rewritten.
  void AppendRewritten(TMemory& out, std::span<const uint8_t> text);
  // A source paragraph format for the target: its style and list.
  TParFormat RewriteParFormat(const TParFormat& format);

  // List definitions made in the target by this transfer, in order.
  const std::vector<TObjHandle>& AddedLists() const { return AddedLists_; }

 private:
  TDoc& Source;
  TDoc& Target;
  std::unordered_map<int32_t, int32_t> StyleMap;
  std::unordered_map<TObjHandle, TObjHandle> Lists, Sections, Rows, Shapes, RangeObjects;
  std::vector<TObjHandle> AddedLists_;
};

// Produces, for insertion into the target, the tagged text of the source's main story:
// `separators` paragraph ends (paragraphs 0 to separators - 1 whole, then the text of
// paragraph `separators` alone). With 0 only the first paragraph's text comes, to merge
// into the target paragraph. Styles the inserted paragraphs use and the target lacks are
// imported as one recorded style-list change; notes referred to from the text go to the
// start of the target's note stories and the header/footer containers of moved sections to
// its header/footer story, each a recorded insertion. Returns false when there is nothing
// to insert (no separators and an empty first paragraph).
// mayTakePage: the content is a document of its own (a file, the clipboard), not a clip;
// then a target with nothing in its main text, or with all of it selected, takes the
// source's page settings and numbering, headers, footers, note settings and the look of
// its note references, when the source's last section was saved with all its settings.
bool InsertDocument(TDoc& target, TDoc& source, int32_t separators, TMemory& out, bool mayTakePage = false);

// Records the insertion of whole paragraphs (tagged text whose every paragraph ends inside
// it) after the last paragraph of a story, which may be empty; no mark of the story's own
// objects stands at that edge.
void AppendParagraphsToStory(TDoc& doc, TStory story, const TMemory& text, int32_t paragraphs);

}  // namespace qlx
