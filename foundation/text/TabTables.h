// Tab stops packed into one 32-bit value, tables of them, and the application-wide registry
// that interns equal tables once so a paragraph format holds a 16-bit index instead of its
// stops. The registry also builds the effective stops of a paragraph (own stops, then the
// default stops) that the line formatter reads.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace qlx {

// Bits 0-23 position in twips, bits 24-27 alignment, bits 28-31 leader.
using TTabStop = uint32_t;

enum class TTabKind : uint8_t { Left = 0, Center = 1, Right = 2, Decimal = 3, Bar = 4 };
// The four the Tabs dialog offers; readers may store other leader codes.
enum class TTabLeader : uint8_t { None = 0, Dots = 1, Hyphens = 2, Underline = 3 };

struct TTabStopParts {
  int32_t Position = 0;
  uint8_t Kind = 0;
  uint8_t Leader = 0;
};

// A table refuses stops past this count, so a paragraph's own stops stay a dialog-sized set.
inline constexpr std::size_t kMaxTabStops = 50;
// Stops are never placed closer to the margin than this many twips.
inline constexpr int32_t kMinTabPosition = 15;

// Positions below 16 become 15; then position, kind and leader are masked to their bits.
TTabStop EncodeTabStop(int32_t position, int32_t kind, int32_t leader);
TTabStopParts DecodeTabStop(TTabStop value);
inline int32_t TabStopPosition(TTabStop value) { return static_cast<int32_t>(value & 0xFFFFFF); }
inline uint8_t TabStopKind(TTabStop value) { return static_cast<uint8_t>((value >> 24) & 0xF); }
inline uint8_t TabStopLeader(TTabStop value) { return static_cast<uint8_t>(value >> 28); }

// An unsorted list of stops; callers sort before interning when they want one table per set.
using TTabTable = std::vector<TTabStop>;

// Index of the last stop at the position (searching from the end), else -1.
int32_t IndexOfTabStop(const TTabTable& table, int32_t position);
bool HasTabStop(const TTabTable& table, int32_t position);
// Appends unless the table is full or holds the very same value; a position below 15 is
// moved to 15. Does not sort.
void AddTabStop(TTabTable& table, TTabStop value);
void AddTabStopParts(TTabTable& table, int32_t position, int32_t kind, int32_t leader);
void RemoveTabStop(TTabTable& table, int32_t position);
void SortTabStops(TTabTable& table);
// The first non-bar stop in table order beyond the position; position 0xFFFFFF when none.
TTabStop NextTabStop(const TTabTable& table, int32_t position);

// What the effective stops of a paragraph depend on: its tab-table index (paragraph
// property 17), its right indent (property 4) and the document's default tab width.
struct TTabContext {
  int32_t TabIndex = 0;
  int32_t RightIndent = 0;
  int32_t DefaultTabWidth = 720;
};

// Slot 0 is the work table, so index 0 in a paragraph format means "no own stops"; interned
// tables from index 1 are never changed or removed while the program runs.
class TTabManager {
 public:
  TTabManager();

  // 0 for an empty table; the index of an equal table (same values in the same order); else
  // a copy is appended. Indexes must fit the signed 16-bit property, so once the registry is
  // full a new table gets 0 (no own stops) rather than an index that would wrap.
  int32_t InternTable(const TTabTable& table);
  // The interned table at an index of 1 or more; nullptr for 0, a negative index or one the
  // registry never handed out (a damaged record must not read past the list).
  const TTabTable* TableAt(int32_t index) const;
  int32_t Count() const { return static_cast<int32_t>(Tables_.size()); }

  // Fills the work table with the paragraph's effective stops unless the last call had the
  // same tab index and default width (the right indent is not part of that key).
  void PrepareTabStops(const TTabContext& context);
  const TTabTable& WorkTable() const { return *Tables_.front(); }

 private:
  struct TTableHash {
    std::size_t operator()(const TTabTable& table) const;
  };

  std::vector<std::unique_ptr<TTabTable>> Tables_;
  // Index of every interned table by its contents: a document with many distinct tables
  // (thousands in a hostile file) must not make each lookup walk the whole registry.
  std::unordered_map<TTabTable, int32_t, TTableHash> Index_;
  int32_t CachedTabIndex_;
  int32_t CachedDefaultWidth_;
};

// The largest index the 16-bit paragraph property can hold (0x8000 is its undefined marker).
inline constexpr int32_t kMaxTabTableIndex = 0x7FFF;

}  // namespace qlx
