// Replace All's replacements of plain text gathered per paragraph: while the search goes
// through a paragraph, every occurrence that can be rewritten in place (its text one run of
// characters, no object and no range-object mark inside it or at its edges, the replacement
// plain characters its font shows) is only noted; once the search leaves the paragraph, all
// of them are made at once as one recorded edit of that paragraph, so its text is rebuilt,
// tidied and followed by its range objects and its layout once rather than twice per
// occurrence. What the batch leaves out is replaced on its own, as before.
//
// The result is the one a replacement at a time gives: the new text takes the format of the
// first character it replaces, the text around keeps its tags, and the search fragment, the
// find start and the caret follow every replacement. A pattern that tests a word start where
// an attempt begins is not gathered, since such an attempt right after a replacement reads
// the replaced text; nor is an occurrence that starts where the previous one ended: the
// batch is made first and the search looks again there.
#pragma once

#include "engine/model/document/DocPos.h"
#include "platform/Types.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace qlx {

class TDoc;
class TFindSession;
class TFontManager;

class TParagraphReplacements {
 public:
  // The session's replace pattern must be compiled.
  TParagraphReplacements(TFindSession& session, TDoc& doc);

  // Whether the session's replacement may be gathered at all: forward, plain characters
  // that stay characters (no paragraph mark, break, tab or other code, no clipboard, no
  // back-reference), no replace format, and a find pattern whose attempts never look at the
  // character before them (which an earlier replacement may have changed).
  static bool Suits(TFindSession& session);

  // Notes the occurrence when it lies in the paragraph gathered so far (or none is) and can
  // be rewritten in place; false when it must wait for Flush or be replaced on its own.
  bool Take(const TDocRange& found);
  bool Empty() const { return Splices.empty(); }
  int32_t Paragraph() const { return Par; }

  // Makes the gathered replacements as one recorded edit of the paragraph and returns the
  // end of the last one's new text, where the caret now stands.
  TDocPos Flush();

 private:
  struct TSplice {
    std::size_t Byte = 0;  // where the replaced characters start in the tagged text
    int32_t Start = 0;
    int32_t End = 0;
  };
  // Moves the scan to the literal run that holds character `pos`; false when an object
  // character stands there or the paragraph ends first.
  bool ScanTo(int32_t pos);
  // Whether a range-object mark stands at the end of the run the scan stands in.
  bool MarkAfterRun(std::size_t runEnd) const;
  bool FontShowsReplacement(int32_t font);
  void StartParagraph(int32_t par);

  TDoc& Doc;
  String Replacement;
  TFontManager* Fonts = nullptr;
  std::unordered_map<int32_t, bool> CoveringFonts;
  int32_t Par = -1;
  std::vector<TSplice> Splices;
  // The scan through the paragraph's text: the item it stands at, that item's character
  // position and run length (0 for a tag), whether a range-object mark stands at that
  // position, and the font in force there.
  std::size_t ScanByte = 0;
  int32_t ScanPos = 0;
  std::size_t ScanRun = 0;
  bool MarkAtScanPos = false;
  int32_t ScanFont = 0;
};

}  // namespace qlx
