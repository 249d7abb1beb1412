/*
 * Keeps a running editing time and typed-character count per document, held in process-wide maps
 * keyed by the document's serial number. A reader hands in the file's minutes through
 * SetFileEditingMinutes; the first EditingTimeOf call then merges them with the time remembered
 * for the file name. AddEditingTime extends the counter from then on, EditingMinutesForSaving
 * turns it back into minutes, and RememberEditingTime copies it to the settings. The predominant
 * language is a separate count over the paragraphs that uses none of this state.
 */
#include "engine/operations/statistics/EditingTime.h"

#include "engine/model/document/Doc.h"
#include "foundation/settings/OptionsHolder.h"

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

// What each document's file said of its editing time, in minutes.
std::unordered_map<int32_t, int32_t>& FileMinutes() {
  static std::unordered_map<int32_t, int32_t> minutes;
  return minutes;
}

double MillisecondsOfMinutes(int32_t minutes) { return static_cast<double>(std::max(minutes, 0)) * 60000; }

// A document's counter starts from the time its file brought, or from the time remembered for
// its file name when that is longer (a file written by a program that keeps no time, or this
// program's own more precise seconds).
TEditingTime StartingEditingTime(const TDoc& doc) {
  TEditingTime t;
  // With 12 minutes in the file and 745 remembered seconds, 720000 ms meets 745000 ms and the
  // counter starts at 745000. Negative values from either source count as 0.
  t.Milliseconds = MillisecondsOfMinutes(FileEditingMinutes(doc));
  if (doc.FileName.empty()) return t;
  const auto remembered = EditingTimeMemory().find(doc.FileName);
  if (remembered == EditingTimeMemory().end()) return t;
  t.Milliseconds = std::max(t.Milliseconds, static_cast<double>(std::max(remembered->second.SecondsWriting, 0)) * 1000);
  t.TypedCharacters = std::max(remembered->second.Counter, 0);
  return t;
}

}  // namespace

TEditingTime& EditingTimeOf(TDoc& doc) {
  // The starting time is worked out only when the entry is new, so a later change of FileName does
  // not reach an existing counter. The returned reference stays valid while counters for other
  // documents are added.
  auto [it, added] = Times().try_emplace(doc.SerialNumber());
  if (added) it->second = StartingEditingTime(doc);
  return it->second;
}

void SetFileEditingMinutes(TDoc& doc, int32_t minutes) {
  FileMinutes()[doc.SerialNumber()] = std::max(minutes, 0);
  // A counter made before the file was read goes on from the file's time too.
  if (const auto counter = Times().find(doc.SerialNumber()); counter != Times().end())
    counter->second.Milliseconds = std::max(counter->second.Milliseconds, MillisecondsOfMinutes(minutes));
}

int32_t FileEditingMinutes(const TDoc& doc) {
  const auto found = FileMinutes().find(doc.SerialNumber());
  return found == FileMinutes().end() ? 0 : found->second;
}

int32_t EditingMinutesForSaving(const TDoc& doc) {
  const auto counter = Times().find(doc.SerialNumber());
  // A document without a counter gets its file's minutes back unchanged, and no counter is made
  // for it here.
  if (counter == Times().end()) return FileEditingMinutes(doc);
  // Rounds to the nearest minute: 89999 ms gives 1 and 90000 ms gives 2. The cap keeps the cast
  // within int32_t.
  return static_cast<int32_t>(std::min(std::llround(counter->second.Milliseconds / 60000), 2147483647LL));
}

void AddEditingTime(TDoc& doc, uint32_t tick) {
  TEditingTime& t = EditingTimeOf(doc);
  // The subtraction is unsigned, so it stays right when the tick count wraps past its maximum:
  // from 4294967290 to 4 is 10 ms. The first event has no predecessor and earns the fixed credit.
  if (t.LastTick != 0 && tick - t.LastTick <= kLongestCountedPauseMs) t.Milliseconds += tick - t.LastTick;
  else t.Milliseconds += kPauseCreditMs;
  t.LastTick = tick;
}

std::string EditingTimeText(const TEditingTime& time) {
  // Fractions of a second are cut off, and the hours are not wrapped into days: 3725.9 s reads
  // 01:02:05 and 100 hours read 100:00:00.
  const auto seconds = static_cast<int64_t>(time.Milliseconds / 1000);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2d:%.2d:%.2d", static_cast<int>(seconds / 3600),
                static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  return buffer;
}

std::string TypingSpeedText(const TEditingTime& time) {
  // The time limit also keeps the division below away from zero. As an example, 150 characters in
  // 45000 ms give 200.
  if (time.Milliseconds < kSpeedShownAfterMs || time.TypedCharacters < 1) return {};
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%d chars/min",
                static_cast<int>(static_cast<double>(time.TypedCharacters) * 60000 / time.Milliseconds));
  return buffer;
}

std::map<String, TEditingTimeRecord>& EditingTimeMemory() { return GetOptionsHolder().DocumentData.WritingData; }

void RememberEditingTime(TDoc& doc, int32_t today) {
  const TEditingTime& t = EditingTimeOf(doc);
  // The record is overwritten, not added to, because the counter already started from the
  // remembered time; adding would count earlier sessions twice.
  TEditingTimeRecord& r = EditingTimeMemory()[doc.FileName];
  r.SecondsWriting = static_cast<int32_t>(std::lround(t.Milliseconds / 1000));
  r.Counter = t.TypedCharacters;
  r.LastUpdate = today;
}

int32_t GetPredominantLanguage(TDoc& doc) {
  // A vector rather than a map, because the order of first meeting decides ties: the strict
  // comparison below lets a later language win only with a higher count.
  std::vector<std::pair<int32_t, int32_t>> counts;  // language, count; in order met from the end
  const int32_t last = doc.GetStoryEnd(TStory::Endnotes);
  for (int32_t p = last; p >= 0; --p) {
    if (doc.GetStoryOfParagraph(p) == TStory::HeadersFooters) continue;
    const int32_t language = doc.Paragraph(p).CharFormatAt(0)[TCharProp::Language];
    auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == language; });
    if (it == counts.end()) counts.emplace_back(language, 1);
    else ++it->second;
  }
  // The document's default language is the answer when no paragraph was counted.
  int32_t best = doc.DefaultLanguage, bestCount = 0;
  for (const auto& [language, count] : counts)
    if (count > bestCount) {
      best = language;
      bestCount = count;
    }
  return best;
}

}  // namespace qlx
