// List definitions: a bulleted or numbered list of a document with its nine level records
// (one in use for a single-level list), how they are copied and compared, and the
// recognition of a list label the user types at the start of a paragraph. Paragraphs refer
// to a definition by handle (paragraph property 18) and to a level (property 19).
#pragma once

#include "engine/model/formats/CharFormat.h"
#include "engine/model/formats/ParFormat.h"
#include "foundation/text/NumberStyles.h"
#include "platform/Types.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qlx {


inline constexpr int kListLevelCount = 9;

// Styles from 23 up are bullets, except 255 (no label), which counts as numbered.
inline constexpr bool IsBulletListStyle(int32_t style) {
  return style >= NumberStyle::Bullet && style != NumberStyle::None;
}
inline constexpr bool IsNonBulletListStyle(int32_t style) { return !IsBulletListStyle(style); }

enum class TListNumberAlign : uint8_t { Left = 0, Center = 1, Right = 2 };
enum class TListKind : uint8_t { BulletedSingle = 0, NumberedSingle = 1, MultiLevel = 2 };

struct TListLevel {
  int32_t Start = 1;
  int32_t Style = NumberStyle::Decimal;
  // Handle of the picture bullet's shape in the owning document; 0 = none.
  int32_t PictureBullet = 0;
  TCharFormat NumberFormat;  // partial: undefined properties come from the paragraph
  TParFormat LevelFormat;    // partial: indents and tab the level imposes
  uint8_t Alignment = 0;     // TListNumberAlign
  uint8_t Follow = 0;        // 0 tab, 1 space, 2 nothing
  uint8_t NoRestart = 0;     // 1 = do not restart after a higher level
  uint8_t Legal = 0;         // 1 = higher levels' numbers shown in arabic
  // Code units 0-8 stand for the current number of levels 1-9; every other unit is literal.
  String LevelText;
  // Two byte strings that travel with the level for the readers and writers.
  std::string AuxText1;
  std::string AuxText2;
  int32_t PendingPicture = 0;  // index in the file's picture list while unresolved
  int32_t LinkedStyle = -1;    // index of the linked paragraph style; -1 = none
  uint8_t PicturePending = 0;  // 1 while PendingPicture is unresolved
  // Old-style paragraph numbering: the texts around the number and whether the number
  // includes the numbers of the levels above; merged into level texts after loading.
  String NumberTextBefore;
  String NumberTextAfter;
  uint8_t IncludePrevious = 0;

  // Start 1, decimal, no bullet picture, both formats fully undefined, empty text.
  TListLevel();
};

// Flags of TAutoList::IsEqualTo.
inline constexpr uint32_t kListCompareIgnoreStart = 1;
inline constexpr uint32_t kListCompareStylesOnly = 2;

// Tells whether the pictures behind two bullet shapes have identical file contents. Two
// definitions may belong to different documents, so only the caller can resolve the handles.
using TBulletPicturesEqual = std::function<bool(int32_t bulletA, int32_t bulletB)>;
// Makes a shape of the target document copying a bullet of the source; returns its handle.
using TCopyBulletShape = std::function<int32_t(int32_t sourceBullet)>;

class TAutoList {
 public:
  int32_t ListId = 0;      // the identifier files use for the definition
  uint8_t LevelsRead = 0;  // level records a reader filled
  uint8_t SingleLevel = 0; // 1 = only level 0 is used; only the low 7 bits count
  std::array<TListLevel, kListLevelCount> Levels;
  std::vector<int32_t> FileListNumbers;  // the list-override numbers that refer here
  std::vector<int32_t> OtherListNumbers; // the same, kept for the other file formats
  // The list whose counters this one numbers with (a file's override that changes only the
  // format of a level counts on with its definition's other lists); 0: its own. A handle in
  // the same document: copies into another document do not take it.
  int32_t CountsWith = 0;
  int32_t WriterMark = 0;                // set by the writers while saving
  int32_t WriterId = 0;

  bool IsSingleLevel() const { return (SingleLevel & 0x7F) != 0; }
  int LevelsInUse() const { return IsSingleLevel() ? 1 : kListLevelCount; }

  // Copies the single-level flag and the nine levels (bullet handles shared); the id and
  // the number lists stay.
  void Assign(const TAutoList& src);
  // Assign, then gives every level in use that has a bullet picture a copy of the shape in
  // the target document.
  void AssignIntoDoc(const TAutoList& src, const TCopyBulletShape& copyBullet);
  // Compares the levels in use. Without a picture comparer, two bullets are equal only when
  // they are the same handle (both lists in one document).
  bool IsEqualTo(const TAutoList& other, uint32_t flags, const TBulletPicturesEqual& picturesEqual = {}) const;

  TListKind GetListKind() const;
  // Level n of a nine-level list; level 0 of a single-level list whatever n is.
  bool IsBulletLevel(int n) const;
  bool IsNumberedLevel(int n) const;
  bool HasNoNumberedLevel() const;

 private:
  const TListLevel& LevelFor(int n) const;
};

std::unique_ptr<TAutoList> NewAutoList();
std::unique_ptr<TAutoList> CloneAutoList(const TAutoList& src);

// For each level 0-8 that occurs as a placeholder in the level text, in level order, the
// 1-based position of its first occurrence as one byte: the level-numbers string of RTF.
// A placeholder beyond position 255 cannot be written in a byte and is left out.
std::string LevelNumberPositions(StringView levelText);

struct TTypedLabelCandidate {
  int32_t Style = 0;
  int32_t Start = 0;
};

// Recognises a list label typed at the start of a paragraph: "1.", "(a)", "iv)", "AA)".
// Appends every reading (number style and start) to candidates and, when there is one and
// pattern is given, stores the text with the number removed ("(a)" gives "()").
bool ParseTypedListLabel(StringView text, String* pattern, std::vector<TTypedLabelCandidate>& candidates);

}  // namespace qlx
