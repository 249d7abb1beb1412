// TPar: one paragraph, its tagged text (TaggedText.h) and its 40-byte format. Readers append
// text and tags, editing inserts and deletes spans of tagged text, and everything that reads
// the text goes through the character access here. NormalizeTags keeps the tag sequence
// canonical after any change; GetPlainText and GetAnsiText hand out scratch text from the
// engine's text-buffer stack (TextBufferStack.h).
#pragma once

#include "engine/model/formats/CharFormat.h"
#include "engine/model/document/DocObjectTable.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/model/paragraphs/ParProofing.h"
#include "engine/model/paragraphs/RareVector.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "foundation/text/Memory.h"
#include "platform/Types.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qlx {

class IParOwner;
class TDoc;
class TLine;
class TStyle;

// Paragraph flags.
namespace ParFlag {
inline constexpr uint16_t LaidOut = 0x0001;
inline constexpr uint16_t TagsNormalized = 0x0002;
inline constexpr uint16_t ListLabel = 0x0008;
inline constexpr uint16_t HasSymbolText = 0x0010;
inline constexpr uint16_t WordListCurrent = 0x0020;
inline constexpr uint16_t HasRaisedText = 0x0040;
inline constexpr uint16_t HasInlinePicture = 0x0080;
inline constexpr uint16_t AnchorsShape = 0x0100;
inline constexpr uint16_t FlowsAroundShapes = 0x0200;
inline constexpr uint16_t HasHorizontalRule = 0x0400;
inline constexpr uint16_t StartsWithDropCap = 0x0800;
// The flags that NormalizeTags works out from the text again.
inline constexpr uint16_t Derived = 0x0010 | 0x0040 | 0x0080 | 0x0100 | 0x0400 | 0x0800;
}  // namespace ParFlag

// The layout code returns a paragraph's lines to its line pool through this hook, installed
// at start-up; without one the lines are left alone (nothing has built any).
using TLineReleaser = void (*)(std::vector<TLine*>& lines);
void SetLineReleaser(TLineReleaser releaser);

// What SaveLayoutState detaches and RestoreLayoutState puts back.
struct TParLayoutState {
  std::vector<TLine*> Lines;
  TMemory Text;
  int32_t Length = 0;
  uint16_t Flags = 0;
};

class TPar {
 public:
  // The owner answers questions about the document; it may be nullptr for a paragraph that
  // stands alone (tag values then resolve to nothing).
  explicit TPar(IParOwner* owner);
  TPar(const TPar&) = delete;
  TPar& operator=(const TPar&) = delete;
  ~TPar();

  IParOwner* Owner() const { return Owner_; }
  TDoc* Doc() const;

  int32_t Length = 0;  // plain-text characters, the final mark included
  uint16_t Flags = 0;
  uint8_t ListLevel = 0;  // see ListNumber below; kept here, where it costs no room
  std::vector<TLine*> Lines;          // owned through the line pool
  TRareVector<int32_t> WidthCache;    // per-character zoomed widths of the line records
  // Where GetIndex last found the paragraph, so a walk in order finds each one at once.
  mutable int32_t CachedIndex = 0;
  TParFormat Format{};
  uint16_t LayoutWord1 = 0;
  uint16_t LayoutWord2 = 0;
  TMemory Text;
  TRareVector<TObjHandle> Shapes;     // floating shapes anchored here; rebuilt by NormalizeTags
  // Every shape, inline or floating, whose TShape::AnchorPar is this paragraph; kept by the
  // document as anchors change, so the destructor can clear them.
  TRareVector<TObjHandle> AnchoredShapes;
  // Written by the list renumbering pass: a listed paragraph's number and effective level;
  // on a label paragraph the shift of a centred or right-aligned label (pixels) and the
  // picture bullet's scale (percent).
  int32_t ListNumber = 0;
  int32_t LabelShift = 0;
  int32_t LabelPictureScale = 0;
  // The as-you-type spelling state, judged against the spelling checkers' generation; any
  // change of the text makes it stale.
  TParSpellingState Spelling;
  void ResetSpellingIfStale() { Spelling.ResetIfStale(SpellingGeneration()); }
  void AddCheckedSpan(int32_t from, int32_t to) { Spelling.AddCheckedSpan(from, to, SpellingGeneration()); }
  void AddSpellingMark(int32_t start, int32_t end, int32_t kind) {
    Spelling.AddMark(start, end, kind, SpellingGeneration());
  }
  bool SpellingIsCurrent() const { return Spelling.IsCurrent(SpellingGeneration()); }
  bool IsSpellingChecked(int32_t from, int32_t to) const {
    return Spelling.IsChecked(from, to, SpellingGeneration());
  }
  // The word list, created on first use and kept with the paragraph; it is current while
  // ParFlag::WordListCurrent is set (an edit clears that through NormalizeTags).
  TParWordList& WordList();
  const TParWordList* WordListIfBuilt() const { return WordList_.get(); }

  // The index in the owner's paragraph list: the cached one while it still holds, else a
  // search; -1 when the list does not hold this paragraph.
  int32_t GetIndex() const;

  // Writing. Each change clears the normalised flag and unpins the text.
  void AppendTag(uint8_t kind, int32_t value);
  void AppendTag(TTagKind kind, int32_t value) { AppendTag(static_cast<uint8_t>(kind), value); }
  // Appends literal text; units 0 and 1 are dropped, since they would read as tag bounds.
  void AppendText(StringView text);
  // Recounts Length from the text, after an edit that spliced tagged text in or out.
  void RecountLength();
  // Call after changing Text directly.
  void TextChanged();
  // The format, to change in a paragraph that may already have been read: the change is noted
  // for those who keep results worked out from paragraphs (ParChangeLog.h). A paragraph being
  // made, or whose text changes along with its format, may have Format written directly.
  TParFormat& EditFormat();

  // Reading. GetPlainText / GetAnsiText raise the text-buffer depth: release once per call.
  const char16_t* GetPlainText() const;
  const char* GetAnsiText() const;
  // A copy of the plain text, for callers that keep it.
  String PlainText() const;
  char16_t GetChar(int32_t n) const;
  char GetAnsiChar(int32_t n) const;
  char16_t GetLastChar() const;
  std::size_t BufferOffsetOfChar(int32_t n) const;
  std::size_t BufferOffsetAfterChar(int32_t n) const;
  // The format in force at character n (tags before it applied to DefaultCharFormat).
  TCharFormat CharFormatAt(int32_t n) const;
  // The code page of the language in force at character n.
  int AnsiCodePageAt(int32_t n) const;

  // The section that a final section break ends, else kNoObject.
  TObjHandle GetSectionBreak() const;
  const TStyle* GetStyle() const;
  bool HasListLabel() const;
  bool HasNumberedLabel() const;
  String GetListLabelText();
  bool HasAutoNoteNumber() const;
  bool EndsWithBreak(bool sectionBreakCounts) const;
  bool OnlyBreaksBefore(int32_t n) const;
  std::vector<int32_t> GetSymbolPositions();
  bool IsWordBreakAt(char16_t ch, int32_t n) const;

  // The list-label paragraph: owned by a numbered paragraph, pointing back from the label.
  TPar* Label() const { return Label_.get(); }
  TPar* LabelOwner() const { return LabelOwner_; }
  void SetLabel(std::unique_ptr<TPar> label);

  TParLayoutState SaveLayoutState();
  void RestoreLayoutState(TParLayoutState saved);

  void NormalizeTags();

 private:
  void NoteTextChange();
  IDocObjects* Objects() const;

  IParOwner* Owner_ = nullptr;
  std::unique_ptr<TPar> Label_;
  std::unique_ptr<TParWordList> WordList_;
  TPar* LabelOwner_ = nullptr;
};

// Pin one paragraph's plain (ANSI) text in the engine's dedicated buffer, so that GetPlainText
// (GetAnsiText) and GetChar read it without building it again. Clear the pin when done; any
// change of the paragraph's text clears it too.
void CacheParPlainText(const TPar& par);
void CacheParAnsiText(const TPar& par);

}  // namespace qlx
