#include "engine/operations/statistics/EditingTime.h"

#include "engine/model/document/Doc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <vector>

namespace qlx {

namespace {

constexpr uint32_t kLongestCountedPauseMs = 30000;
constexpr double kPauseCreditMs = 1000;
constexpr double kSpeedShownAfterMs = 15000;

std::unordered_map<int32_t, TEditingTime>& Times() {
  static std::unordered_map<int32_t, TEditingTime> times;
  return times;
}

}  // namespace

TEditingTime& EditingTimeOf(TDoc& doc) { return Times()[doc.SerialNumber()]; }

void AddEditingTime(TDoc& doc, uint32_t tick) {
  TEditingTime& t = EditingTimeOf(doc);
  if (t.LastTick != 0 && tick - t.LastTick <= kLongestCountedPauseMs) t.Milliseconds += tick - t.LastTick;
  else t.Milliseconds += kPauseCreditMs;
  t.LastTick = tick;
}

std::string EditingTimeText(const TEditingTime& time) {
  const auto seconds = static_cast<int64_t>(time.Milliseconds / 1000);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2d:%.2d:%.2d", static_cast<int>(seconds / 3600),
                static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  return buffer;
}

std::string TypingSpeedText(const TEditingTime& time) {
  if (time.Milliseconds < kSpeedShownAfterMs || time.TypedCharacters < 1) return {};
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%d chars/min",
                static_cast<int>(static_cast<double>(time.TypedCharacters) * 60000 / time.Milliseconds));
  return buffer;
}

std::map<String, TEditingTimeRecord>& EditingTimeMemory() {
  static std::map<String, TEditingTimeRecord> memory;
  return memory;
}

void RememberEditingTime(TDoc& doc, int32_t today) {
  const TEditingTime& t = EditingTimeOf(doc);
  TEditingTimeRecord& r = EditingTimeMemory()[doc.FileName];
  r.Seconds = static_cast<int32_t>(std::lround(t.Milliseconds / 1000));
  r.TypedCharacters = t.TypedCharacters;
  r.SaveDay = today;
}

int32_t GetPredominantLanguage(TDoc& doc) {
  std::vector<std::pair<int32_t, int32_t>> counts;  // language, count; in order met from the end
  const int32_t last = doc.GetStoryEnd(TStory::Endnotes);
  for (int32_t p = last; p >= 0; --p) {
    if (doc.GetStoryOfParagraph(p) == TStory::HeadersFooters) continue;
    const int32_t language = doc.Paragraph(p).CharFormatAt(0)[TCharProp::Language];
    auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == language; });
    if (it == counts.end()) counts.emplace_back(language, 1);
    else ++it->second;
  }
  int32_t best = doc.DefaultLanguage, bestCount = 0;
  for (const auto& [language, count] : counts)
    if (count > bestCount) {
      best = language;
      bestCount = count;
    }
  return best;
}

}  // namespace qlx
