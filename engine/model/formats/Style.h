// A document's named styles: TStyle with its own (partial) character and paragraph formats,
// TStyleList in index order with the based-on and next-style links, the resolution of a
// style's effective formats along its based-on chain, and importing, deleting and naming
// styles. Paragraph formats name their style by index (property 15).
#pragma once

#include "engine/model/formats/CharFormat.h"
#include "engine/model/document/DocObjectTable.h"
#include "engine/model/fields/FieldCodes.h"
#include "engine/model/formats/ParFormat.h"
#include "platform/Types.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace qlx {

class TAutoList;
class TStyleList;

inline constexpr int32_t kNoStyle = -1;

class TStyle {
 public:
  // Source numbers and id -1, no base, the next style is the index the style will get in
  // `owner`, both formats undefined, no list. Not added to the list.
  explicit TStyle(TStyleList* owner);
  TStyle(const TStyle&) = delete;
  TStyle& operator=(const TStyle&) = delete;

  // A new style owned by `list` with Assign of `style`.
  static std::unique_ptr<TStyle> CreateCopy(TStyleList* list, const TStyle& style);
  // Copies id, based-on, next, names, hot key and both formats; not the owner, the source
  // numbers or the readers' fields.
  void Assign(const TStyle& other);

  int32_t Index() const { return GetParFormatField(ParFormat, TParProp::Style); }
  bool IsHeading() const { return StyleId >= 1 && StyleId <= 9; }
  bool HasListFormat() const;
  // The ids whose names the RTF writer writes in lower case.
  bool HasLowerCaseRtfName() const;

  TStyleList* Owner;
  int32_t SourceNumber = -1;   // the style's number in the file it was read from
  int32_t SourceNumber2 = -1;
  int32_t StyleId = -1;        // built-in id 0-91, -1 for the user's own styles
  String Name;                 // canonical English name for built-in styles
  String DisplayName;          // the name shown to the user
  int32_t BasedOn = kNoStyle;
  int32_t Next = 0;
  uint32_t HotKey = 0;         // byte 0 shift state, byte 1 key, byte 2 chord key
  TCharFormat CharFormat;      // undefined properties are inherited
  TParFormat ParFormat;        // property 15 = own index; property 18 = list handle or 0
  int32_t Counterpart = -1;    // set by the style-list operation; readers/writers use it too
  bool Changed = false;
  uint8_t CharacterStyle = 0;  // a character style added by the writers
  // Readers' texts, resolved to indexes once the whole list is read.
  String ReaderId;
  String ReaderBasedOnName;
  String ReaderNextName;
  String MasterPageName;
  // Filled by ResolveStyleFormats for the readers and writers that need them.
  TCharFormat ResolvedCharFormat;
  TParFormat ResolvedParFormat;
};

// Flags of ResolveStyleFormats.
namespace ResolveFlag {
inline constexpr uint32_t FromUndefined = 1;   // start from undefined formats, not the engine defaults
inline constexpr uint32_t KeepLanguage = 2;    // keep character property 22
inline constexpr uint32_t IndentsFromList = 4; // a style with a list takes its indents from the level
}  // namespace ResolveFlag

// The effective formats of a style: the defined properties of every style of its based-on
// chain, root first. A chain that loops (a damaged file) is cut where it meets a style it
// already holds; a base index outside the list counts as none. Either output may be null.
void ResolveStyleFormats(const TStyle& style, TCharFormat* charFormat, TParFormat* parFormat, uint32_t flags);

// Merges the defined properties of b onto the accumulated a. The stored left indent
// includes the size of a negative first-line indent, so the two indents merge as a pair.
void MergeStyleParFormat(TParFormat& a, const TParFormat& b);

// What an import reports to the style-list operation that records which styles changed.
class IStyleChangeSink {
 public:
  virtual ~IStyleChangeSink() = default;
  virtual void AddChangedStyle(int32_t index) = 0;
};

inline constexpr uint32_t kImportReplaceSameName = 1;

struct TImportStylesInfo {
  uint32_t Options = 0;              // kImportReplaceSameName
  const TStyleList* Source = nullptr;
  std::deque<int32_t> Queue;         // source indexes still to import
  std::vector<int32_t> Result;       // destination indexes added or replaced
};

class TStyleList {
 public:
  TStyleList() = default;
  TStyleList(const TStyleList&) = delete;
  TStyleList& operator=(const TStyleList&) = delete;

  int32_t Count() const { return static_cast<int32_t>(Styles.size()); }
  // nullptr outside the list.
  TStyle* At(int32_t index) const;
  TStyle& operator[](int32_t index) const { return *Styles[static_cast<std::size_t>(index)]; }

  // Sets the style's property 15 to the list count and appends it; returns that index.
  int32_t AddStyle(std::unique_ptr<TStyle> style);
  // The style's own based-on chain, nearest base first (not the style itself); stops where
  // a damaged chain loops.
  void CollectBasedOnChain(int32_t index, std::vector<int32_t>& out) const;
  // From the last style to the first, every style based directly on index, each followed
  // at once by its own descendants when recursive.
  std::vector<int32_t> CollectDerivedStyles(int32_t index, bool recursive) const;
  bool IsValidNewBase(int32_t index, int32_t candidate) const;

  // Lookups, from the last style to the first; -1 when none. Names without regard to case.
  int32_t IndexOfStyleName(StringView name) const;
  int32_t IndexOfDisplayName(StringView name) const;
  int32_t IndexOfName(StringView name) const;  // by name, else by display name
  int32_t IndexOfStyleId(int32_t id) const;
  int32_t IndexOfHotKey(uint32_t hotKey) const;
  int32_t IndexOfListLevel(TObjHandle list, int32_t level) const;

  void DeleteStyle(int32_t index);
  // Moves the style at index to the front, leaving every index field as it is: the caller
  // maps the indexes held by styles and paragraphs.
  void MoveStyleToFront(int32_t index);
  void AssignStyles(const TStyleList& other);
  void Clear() { Styles.clear(); }
  // Imports the queued source styles with their bases and next styles. With askOnConflict,
  // each replacement of a same-named style is confirmed through the message boxes and a
  // Cancel leaves the list as it was. True when styles were added or replaced.
  bool ImportStyles(TImportStylesInfo& info, IStyleChangeSink* changes, bool askOnConflict);
  String MakeUniqueStyleName() const;
  // Unique names (empty or repeated ones get "Style %d") and unique hot keys.
  void RepairNames();
  // Links a loaded file may have left wrong: based-on and next indexes outside the list
  // become none (next: the style itself), and a based-on link that closes a loop is cut.
  void RepairLinks();
  // "name, level" pairs of a TOC field's \t switch: the level of each style (0 = none).
  bool ParseTOCStyleLevels(StringView text, std::vector<int32_t>& levels) const;
  // Display names with their indexes, from the last style to the first.
  std::vector<std::pair<String, int32_t>> FillStyleNames() const;

  // The document's list definitions, for the indents a list level gives (flag 4 of
  // ResolveStyleFormats). Unset: no list resolves.
  std::function<const TAutoList*(TObjHandle)> ListResolver;

 private:
  friend class TStyleImport;
  std::vector<std::unique_ptr<TStyle>> Styles;
};

// The built-in styles: recognises them in a list by name (display or English, without
// regard to case) and gives them their ids and canonical names. Does nothing while the
// style manager suppresses recognition.
void RecognizeBuiltInStyles(TStyleList& list);

// The English built-in name of the id whose French name equals `name` (case ignored);
// empty when none.
String EnglishStyleNameOf(StringView name);
// The 92 French built-in names by id, UTF-8.
extern const std::array<std::string_view, 92> FrenchStyleNames;

// STYLEREF's view of a style list: by name, else by the French name's English form.
class TStyleListNameLookup : public TStyleNameLookup {
 public:
  explicit TStyleListNameLookup(const TStyleList& styles) : Styles(styles) {}
  int32_t FindStyle(StringView name) const override { return Styles.IndexOfName(name); }
  int32_t FindStyleByBuiltinName(StringView name) const override;
  String StyleName(int32_t index) const override;

 private:
  const TStyleList& Styles;
};

}  // namespace qlx
