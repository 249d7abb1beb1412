#include "foundation/text/TabTables.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <unordered_set>

namespace qlx {

namespace {

// The cache key's "nothing prepared yet" value: the 16-bit undefined marker, read back
// sign-extended, which no real tab index takes.
constexpr int32_t kNoCachedIndex = INT32_MIN;
constexpr int32_t kNoCachedWidth = INT32_MIN;

constexpr TTabStop kAllAfterPosition = 0xFFFFFF;

bool IsBarTab(TTabStop value) { return TabStopKind(value) == static_cast<uint8_t>(TTabKind::Bar); }

// Appends without the table-size limit: the effective stops of a wide page with a narrow
// default width may number far more than a paragraph's own stops may. `held` holds the
// table's values, so a long table is not searched for each stop.
void AddTabStopUnlimited(TTabTable& table, std::unordered_set<TTabStop>& held, TTabStop value) {
  if (TabStopPosition(value) < kMinTabPosition)
    value = EncodeTabStop(kMinTabPosition, TabStopKind(value), TabStopLeader(value));
  if (held.insert(value).second) table.push_back(value);
}

}  // namespace

TTabStop EncodeTabStop(int32_t position, int32_t kind, int32_t leader) {
  if (position < 16) position = kMinTabPosition;
  return (static_cast<uint32_t>(position) & 0xFFFFFF) | ((static_cast<uint32_t>(kind) & 0xF) << 24) |
         ((static_cast<uint32_t>(leader) & 0xF) << 28);
}

TTabStopParts DecodeTabStop(TTabStop value) {
  return TTabStopParts{TabStopPosition(value), TabStopKind(value), TabStopLeader(value)};
}

int32_t IndexOfTabStop(const TTabTable& table, int32_t position) {
  for (std::size_t i = table.size(); i-- > 0;)
    if (TabStopPosition(table[i]) == position) return static_cast<int32_t>(i);
  return -1;
}

bool HasTabStop(const TTabTable& table, int32_t position) { return IndexOfTabStop(table, position) >= 0; }

void AddTabStop(TTabTable& table, TTabStop value) {
  if (table.size() >= kMaxTabStops) return;
  if (TabStopPosition(value) < kMinTabPosition)
    value = EncodeTabStop(kMinTabPosition, TabStopKind(value), TabStopLeader(value));
  if (std::find(table.begin(), table.end(), value) == table.end()) table.push_back(value);
}

void AddTabStopParts(TTabTable& table, int32_t position, int32_t kind, int32_t leader) {
  AddTabStop(table, EncodeTabStop(position, kind, leader));
}

void RemoveTabStop(TTabTable& table, int32_t position) {
  const int32_t i = IndexOfTabStop(table, position);
  if (i >= 0) table.erase(table.begin() + i);
}

void SortTabStops(TTabTable& table) {
  std::stable_sort(table.begin(), table.end(),
                   [](TTabStop a, TTabStop b) { return TabStopPosition(a) < TabStopPosition(b); });
}

TTabStop NextTabStop(const TTabTable& table, int32_t position) {
  for (TTabStop stop : table)
    if (!IsBarTab(stop) && TabStopPosition(stop) > position) return stop;
  return EncodeTabStop(INT32_MAX, 0, 0);
}

TTabManager::TTabManager() : CachedTabIndex_(kNoCachedIndex), CachedDefaultWidth_(kNoCachedWidth) {
  Tables_.push_back(std::make_unique<TTabTable>());
}

int32_t TTabManager::InternTable(const TTabTable& table) {
  if (table.empty()) return 0;
  if (const auto found = Index_.find(table); found != Index_.end()) return found->second;
  if (static_cast<int32_t>(Tables_.size()) > kMaxTabTableIndex) return 0;
  Tables_.push_back(std::make_unique<TTabTable>(table));
  const auto index = static_cast<int32_t>(Tables_.size() - 1);
  Index_.emplace(table, index);
  return index;
}

std::size_t TTabManager::TTableHash::operator()(const TTabTable& table) const {
  std::size_t hash = table.size();
  for (const auto stop : table) hash = hash * 1000003u ^ std::hash<uint32_t>{}(static_cast<uint32_t>(stop));
  return hash;
}

const TTabTable* TTabManager::TableAt(int32_t index) const {
  if (index <= 0 || index >= static_cast<int32_t>(Tables_.size())) return nullptr;
  return Tables_[static_cast<std::size_t>(index)].get();
}

void TTabManager::PrepareTabStops(const TTabContext& context) {
  if (CachedTabIndex_ != kNoCachedIndex && CachedTabIndex_ == context.TabIndex &&
      CachedDefaultWidth_ == context.DefaultTabWidth)
    return;
  TTabTable& work = *Tables_.front();
  work.clear();
  CachedTabIndex_ = context.TabIndex;
  CachedDefaultWidth_ = context.DefaultTabWidth;

  const int64_t limit = 31680 - static_cast<int64_t>(context.RightIndent);
  std::unordered_set<TTabStop> held;
  int64_t last = 0;
  if (const TTabTable* own = TableAt(context.TabIndex)) {
    for (TTabStop stop : *own) {
      if (IsBarTab(stop)) continue;
      last = TabStopPosition(stop);
      if (last >= limit && !work.empty()) break;
      AddTabStopUnlimited(work, held, stop);
    }
  }

  // The document keeps its default width positive; a zero width would never advance. A
  // width of a twip or two (a file may say so) would give thousands of stops a paragraph,
  // closer than any stop may lie to the margin: default stops keep at least that distance.
  if (context.DefaultTabWidth <= 0) return;
  const int64_t width = std::max(context.DefaultTabWidth, kMinTabPosition);
  for (;;) {
    const int64_t next = width * ((last + width) / width);
    if (!work.empty() && next > limit) break;
    // A stop can sit no further out than its 24-bit position field reaches.
    if (next > static_cast<int64_t>(kAllAfterPosition)) break;
    last = next;
    AddTabStopUnlimited(work, held, EncodeTabStop(static_cast<int32_t>(next), 0, 0));
  }
}

}  // namespace qlx
