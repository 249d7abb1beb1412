// Helpers for paragraph tests: a small stand-in for the document (paragraph list, range
// objects, shapes, symbol fonts, list levels) and a compact notation for tagged text, where
// "[k:v]" is a tag of kind k and value v and every other unit is a literal.
#pragma once

#include "engine/model/paragraphs/Par.h"
#include "engine/model/paragraphs/ParOwner.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qlx::test {

// Range-object handles the fake document knows.
inline constexpr TObjHandle kBookmark = 100;
inline constexpr TObjHandle kNoteContainer = 101;
inline constexpr TObjHandle kIndexEntry = 102;  // field type 4 (XE)
inline constexpr TObjHandle kPlainField = 103;
inline constexpr TObjHandle kNoteReference = 104;
inline constexpr TObjHandle kShapeAnchor = 105;  // anchors shape kFloatingShape
inline constexpr TObjHandle kDropCap = 106;
inline constexpr TObjHandle kSymbolField = 107;  // field type 57 (SYMBOL)
inline constexpr TObjHandle kSecondPlainField = 108;
inline constexpr TObjHandle kSecondIndexEntry = 109;
inline constexpr TObjHandle kFloatingShape = 500;
inline constexpr TObjHandle kInlinePicture = 501;
inline constexpr TObjHandle kHorizontalRule = 502;
inline constexpr int32_t kSymbolFont = 7;
inline constexpr int32_t kTextFont = 3;

class TFakeDoc : public IParOwner, public IDocObjects {
 public:
  struct TAnchor {
    TObjHandle Shape;
    const TPar* Par;
    int32_t Position;
    TObjHandle Field;
  };

  TFakeDoc() {
    Fields[kBookmark] = {true, TRangeKind::Bookmark, 0, kNoObject};
    Fields[kNoteContainer] = {true, TRangeKind::NoteContainer, 0, kNoObject};
    Fields[kIndexEntry] = {true, TRangeKind::Field, 4, kNoObject};
    Fields[kPlainField] = {true, TRangeKind::Field, 33, kNoObject};
    Fields[kSecondPlainField] = {true, TRangeKind::Field, 31, kNoObject};
    Fields[kNoteReference] = {true, TRangeKind::NoteReference, 0, kNoObject};
    Fields[kShapeAnchor] = {true, TRangeKind::ShapeAnchor, 0, kFloatingShape};
    Fields[kDropCap] = {true, TRangeKind::DropCap, 0, kNoObject};
    Fields[kSymbolField] = {true, TRangeKind::Field, 57, kNoObject};
    Fields[kSecondIndexEntry] = {true, TRangeKind::Field, 4, kNoObject};
  }

  TDoc* Document() override { return nullptr; }
  int32_t ParagraphCount() const override { return static_cast<int32_t>(Pars.size()); }
  const TPar* ParagraphAt(int32_t index) const override { return Pars[static_cast<std::size_t>(index)]; }
  IDocObjects& Objects() override { return *this; }
  bool IsSymbolFont(int32_t font) const override { return font == kSymbolFont; }
  const TStyle* StyleAt(int32_t) const override { return nullptr; }
  TListLevelInfo ListLevel(TObjHandle list, int32_t level) const override {
    auto it = Levels.find({list, level});
    return it == Levels.end() ? TListLevelInfo{} : it->second;
  }
  void RefreshListNumbering() override { ++Refreshes; }

  TRangeObjectInfo RangeObject(TObjHandle field) const override {
    auto it = Fields.find(field);
    return it == Fields.end() ? TRangeObjectInfo{} : it->second;
  }
  bool IsHorizontalRule(TObjHandle shape) const override { return shape == kHorizontalRule; }
  void AnchorShape(TObjHandle shape, TPar& par, int32_t position, TObjHandle field) override {
    Anchors.push_back({shape, &par, position, field});
  }
  void ForgetAnchorParagraph(TObjHandle, const TPar&) override {}

  std::map<TObjHandle, TRangeObjectInfo> Fields;
  std::map<std::pair<TObjHandle, int32_t>, TListLevelInfo> Levels;
  std::vector<const TPar*> Pars;
  std::vector<TAnchor> Anchors;
  int Refreshes = 0;
};

// Tagged text from the notation: "a[2:1]b[23:2]".
TMemory TaggedFrom(std::u16string_view notation);
// The notation of tagged text.
std::u16string Notation(const TMemory& text);
// Fills a paragraph's text from the notation and recounts its length.
void SetParText(TPar& par, std::u16string_view notation);

}  // namespace qlx::test
