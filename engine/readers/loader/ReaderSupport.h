// What every format reader shares that does not need a document: the limits that hostile
// files are held to, unit conversions, the cleaning of field instructions before a field is
// made, language identifiers, zip part paths, the based-on repair of style sheets, and text
// gathered byte by byte in a code page. The steps that change a document (appending to the
// current paragraph, registering a field, resolving styles in place) are thin callers of
// these and live with the load context.
#pragma once

#include "engine/model/document/ModelConstants.h"
#include "platform/Types.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace qlx {

class TUnpackedZip;
struct TLoadContext;

// The package a zip-based reader reads: the one detection unpacked, else one unpacked here
// from a document in memory (kept in `own`); nullptr when there is none.
TUnpackedZip* PackageForLoad(TLoadContext& c, std::unique_ptr<TUnpackedZip>& own);

class TPar;

// Whether the tags before the paragraph's first character hold the begin tag of `handle`:
// a range that ends in an empty paragraph where it began ends there, not in the one before.
bool ParStartHasFieldBegin(const TPar& par, int32_t handle);

// Limits on structures that a file describes.
inline constexpr int kMaxTableRowCells = 63;
inline constexpr int32_t kTwipsPerPixel = 15;  // picture sizes given in pixels

// Pixels to twips, saturating instead of overflowing on absurd sizes.
int32_t PixelsToTwips(int64_t pixels);

// A toggle value (129) that lands in a one-byte paragraph field becomes 127.
inline constexpr int32_t kCharToggleValue = 129;
inline constexpr int32_t kParToggleValue = 127;
inline int32_t MapToggleValue(int32_t value) { return value == kCharToggleValue ? kParToggleValue : value; }
// A toggled property takes the opposite of the value it inherits.
inline int32_t ResolveToggleValue(int32_t inherited) { return (inherited & 0x7F) ^ 1; }

// 0 gives the default language; a primary language alone (1-255) gets the default
// sub-language (+1024); 1024 and above are kept; anything else is 1024.
int32_t NormalizeLanguageId(int32_t value, int32_t defaultLanguage);

// A part path of a package as a relative file path: backslashes become the folder separator
// and one pass turns every doubled separator into one.
String ZipPathToFilePath(StringView path);

// The field to make from an instruction, after cleaning: its type and the instruction with
// its keyword and localized switch words in their canonical spelling.
struct TPreparedField {
  uint8_t Type = 0;
  String Instruction;
};
// `type` 255 takes the type from the instruction's first word. No field (nullopt) for an
// instruction that is empty after cleaning, an unknown first word, or an index entry or
// table of contents while those are skipped.
inline constexpr uint8_t kFieldTypeFromWord = 255;
std::optional<TPreparedField> PrepareField(StringView instruction, uint8_t type, bool skipIndexAndToc);

// The base text of an equation field that sets a phonetic guide over it ("EQ ... \o\ad(\s\up
// 9(guide),base)"), which files leave without a result; empty for any other instruction.
String PhoneticGuideBaseText(StringView instruction);
// Replaces the word at [start, start + length) by its English spelling when it is a French,
// German or Spanish switch word.
void NormalizeFieldWord(String& instruction, size_t start, size_t length);

// The last style whose identifier is `id`; 0 (the normal style) when none is.
size_t FindStyleIndexById(std::span<const int32_t> ids, int32_t id);
// Cuts based-on cycles: the style whose link closes a loop gets -1. Links outside the list
// end a chain as if they were -1 (they are not changed here). Returns how many were cut.
int CutBasedOnCycles(std::vector<int32_t>& basedOn);

// Text that arrives byte by byte in a code page (RTF text and \'hh escapes) mixed with
// UTF-16 units (\u words). Bytes are decoded together, so the two bytes of a double-byte
// character may arrive in separate calls.
class TCodePageText {
 public:
  explicit TCodePageText(int codePage = 1252) : CodePage(codePage) {}
  int CurrentCodePage() const { return CodePage; }
  // Bytes gathered so far are decoded in the old code page first.
  void SetCodePage(int codePage);
  void AddByte(uint8_t byte) { Pending.push_back(static_cast<char>(byte)); }
  void AddUnit(char16_t unit);
  bool Empty() const { return Pending.empty() && Text.empty(); }
  // Everything gathered, decoded; the accumulator is empty afterwards.
  String Take();

 private:
  void Flush();

  int CodePage;
  Bytes Pending;
  String Text;
};

}  // namespace qlx
