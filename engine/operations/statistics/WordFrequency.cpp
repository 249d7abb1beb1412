/*
 * Groups the words and phrases of a document's visible paragraphs by their lower-case form and
 * removes phrases that tell nothing new. ComputeWordFrequencies collects entries from the
 * paragraph word lists, sorts them so that equal keys lie together, forms groups, then filters out
 * phrases seen once, English filler phrases and phrases covered by longer ones. The finished table
 * is cached per document and reused while the document's last-operation and next-redo ids are
 * unchanged. Cancelling at a poll discards the cache entry and returns null.
 */
#include "engine/operations/statistics/WordFrequency.h"

#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/selection/CollapsedHeadings.h"
#include "engine/operations/statistics/EditingTime.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/statistics/ParWordList.h"
#include "foundation/text/WordChars.h"
#include "platform/Locale.h"

#include <algorithm>
#include <map>
#include <memory>

namespace qlx {
namespace {

// Collecting reports from 0 up towards 100, grouping jumps to 300, filtering runs from there
// towards 400, and the finished table reports the total.
constexpr int32_t kProgressTotal = 410;
constexpr int32_t kGroupedProgress = 300;
constexpr int32_t kPollEvery = 50;
constexpr uint16_t kPrimaryEnglish = 9;

std::map<int32_t, std::unique_ptr<TWordFrequencies>>& FrequencyCaches() {
  static std::map<int32_t, std::unique_ptr<TWordFrequencies>> caches;
  return caches;
}

// Items are grouped and looked up by their lower-case form.
String FoldedKey(StringView text) { return platform::ToLower(text); }

bool EqualNoCase(StringView a, StringView b) { return FoldedKey(a) == FoldedKey(b); }

bool CompareOccurrences(const TWordOccurrence& a, const TWordOccurrence& b) {
  return a.Par != b.Par ? a.Par < b.Par : a.Start < b.Start;
}

// Entry points into a paragraph's own word list, so those lists must not be rebuilt until the
// groups have been formed.
struct TKeyedEntry {
  String Key;
  const TWordListEntry* Entry;
};

class TProgressPoll {
 public:
  explicit TProgressPoll(const TWordFrequencyProgress& progress) : Progress(progress) {}
  // Reports progress every 50 items; false when the user asked to stop.
  bool Tick(int32_t done, int32_t all, int32_t base) {
    // Cancellation is asked for only on every 50th call, so a stop request can wait for up to 49
    // more items. The count carries on from the collecting loop into the filtering loop.
    if (++Count % kPollEvery != 0) return true;
    // For example, item 49 of 200 with base 300 reports 300 + 24 = 324.
    if (Progress.Step && all > 0) Progress.Step(base + done * 100 / all);
    return !(Progress.Cancelled && Progress.Cancelled());
  }

 private:
  const TWordFrequencyProgress& Progress;
  int32_t Count = 0;
};

// Every occurrence of the shorter phrase lies within an occurrence of the longer one: the
// shorter one then tells nothing the longer one does not.
bool CoveredBy(const TWordFrequency& shorter, const TWordFrequency& longer) {
  for (const TWordOccurrence& s : shorter.Occurrences) {
    const bool inside = std::any_of(longer.Occurrences.begin(), longer.Occurrences.end(), [&](const TWordOccurrence& l) {
      return l.Par == s.Par && l.Start <= s.Start && l.End >= s.End;
    });
    if (!inside) return false;
  }
  return true;
}

// Whether a longer phrase that holds the first occurrence of this one, and is still kept with
// at least as many occurrences, makes this one redundant.
bool HasCoveringLongerPhrase(TDoc& doc, const TWordFrequency& group, const std::vector<TWordFrequency>& items,
                             const std::vector<String>& keys, const std::vector<bool>& dropped) {
  // Looking around the first occurrence is enough: a phrase that covers every occurrence must
  // cover this one too, so it is in this paragraph's list.
  const TWordOccurrence& first = group.Occurrences.front();
  const TParWordList* list = doc.Paragraph(first.Par).WordListIfBuilt();
  if (!list) return false;
  for (const TWordListEntry& entry : list->Entries) {
    if (!entry.Phrase || entry.Text.size() <= group.Item.size()) continue;
    if (entry.Start > first.Start || entry.End < first.End) continue;
    const String key = FoldedKey(entry.Text);
    // The keys are sorted and run parallel to the items, so the position found in one is the index
    // into the other and into the dropped flags.
    const auto at = std::lower_bound(keys.begin(), keys.end(), key);
    if (at == keys.end() || *at != key) continue;
    const std::size_t index = static_cast<std::size_t>(at - keys.begin());
    if (dropped[index]) continue;
    const TWordFrequency& longer = items[index];
    // Comparing the counts first avoids the costly pairwise test in CoveredBy for phrases that
    // cannot qualify.
    if (longer.Occurrences.size() >= group.Occurrences.size() && CoveredBy(group, longer)) return true;
  }
  return false;
}

}  // namespace

// True for a phrase that begins or ends with a filler word, except for an infinitive with enough
// words after "to". "the house" and "end of the" are excluded; "to go" is excluded with one
// following word, while "to go home" has two and is kept.
bool IsExcludedEnglishPhrase(StringView phrase) {
  static constexpr const char16_t* kFillers[] = {u"a", u"and", u"or", u"that", u"the", u"to"};
  auto isFiller = [](StringView word) {
    return std::any_of(std::begin(kFillers), std::end(kFillers), [&](const char16_t* f) { return EqualNoCase(word, f); });
  };
  // Both scans stop at the nearest separator. In a phrase without one, the first and the last word
  // are the whole phrase.
  std::size_t firstEnd = 0;
  while (firstEnd < phrase.size() && IsWordSeparator(phrase[firstEnd]) == 0) ++firstEnd;
  std::size_t lastStart = phrase.size();
  while (lastStart > 0 && IsWordSeparator(phrase[lastStart - 1]) == 0) --lastStart;
  const StringView first = phrase.substr(0, firstEnd);
  const StringView last = phrase.substr(lastStart);
  // The last word is tested before the infinitive exception, so "to look at the" is still
  // excluded.
  if (isFiller(last)) return true;
  if (!isFiller(first)) return false;
  // "to" and two more words reads as an infinitive, which is worth reporting.
  if (EqualNoCase(first, u"to") && firstEnd < phrase.size() && phrase[firstEnd] == u' ') {
    int words = 0;
    bool inWord = false;
    for (std::size_t i = firstEnd; i < phrase.size(); ++i) {
      const bool wordChar = IsWordSeparator(phrase[i]) == 0;
      if (wordChar && !inWord) ++words;
      inWord = wordChar;
    }
    return words < 2;
  }
  return true;
}

// Returns the stored table without comparing operation ids, so it can describe an earlier state of
// the text. Null means there is no table.
const TWordFrequencies* CachedWordFrequencies(const TDoc& doc) {
  auto& caches = FrequencyCaches();
  const auto it = caches.find(doc.SerialNumber());
  return it == caches.end() ? nullptr : it->second.get();
}

void ForgetWordFrequencies(const TDoc& doc) { FrequencyCaches().erase(doc.SerialNumber()); }

const TWordFrequencies* ComputeWordFrequencies(TDoc& doc, const TWordFrequencyProgress& progress) {
  auto& slot = FrequencyCaches()[doc.SerialNumber()];
  const uint32_t lastOperation = LastOperationId(doc);
  const uint32_t nextRedo = NextRedoOperationId(doc);
  // Both ids must match those stored with the table. The returned pointer belongs to the cache and
  // ends with the next recomputation or with ForgetWordFrequencies.
  if (slot && slot->LastOperation == lastOperation && slot->NextRedo == nextRedo) return slot.get();
  slot.reset();
  if (progress.Step) progress.Step(0);
  TProgressPoll poll(progress);

  // Every visible paragraph of the text and the notes, from the last one up.
  std::vector<TKeyedEntry> entries;
  const int32_t last = doc.GetStoryEnd(TStory::Endnotes);
  for (int32_t par = last, done = 0; par >= 0; --par, ++done) {
    if (!IsParagraphHidden(doc, par))
      for (const TWordListEntry& entry : BuildWordList(doc, par).Entries)
        if (!entry.Text.empty()) entries.push_back({FoldedKey(entry.Text), &entry});
    if (!poll.Tick(done, last + 1, 0)) {
      // The slot is empty by now, so its entry is removed and the next call starts afresh. The
      // reference to it must not be used after this.
      FrequencyCaches().erase(doc.SerialNumber());
      return nullptr;
    }
  }

  // Within a group the earliest occurrence comes first and gives the item its spelling.
  std::sort(entries.begin(), entries.end(), [](const TKeyedEntry& a, const TKeyedEntry& b) {
    if (a.Key != b.Key) return a.Key < b.Key;
    if (a.Entry->Par != b.Entry->Par) return a.Entry->Par < b.Entry->Par;
    return a.Entry->Start < b.Entry->Start;
  });
  auto table = std::make_unique<TWordFrequencies>();
  std::vector<String> keys;
  for (const TKeyedEntry& keyed : entries) {
    const TWordListEntry& entry = *keyed.Entry;
    // Sorting has put equal keys next to each other, so comparing with the last key is enough to
    // find where a group begins.
    if (keys.empty() || keys.back() != keyed.Key) {
      keys.push_back(keyed.Key);
      table->Items.push_back({entry.Text, {}});
    }
    table->Items.back().Occurrences.push_back({entry.Par, entry.Start, entry.End, entry.Phrase, false});
  }
  for (TWordFrequency& group : table->Items)
    std::sort(group.Occurrences.begin(), group.Occurrences.end(), CompareOccurrences);
  if (progress.Step) progress.Step(kGroupedProgress);

  table->Language = GetPredominantLanguage(doc);
  const bool english = (table->Language & 0x3FF) == kPrimaryEnglish;
  std::vector<bool> dropped(table->Items.size(), false);
  const int32_t groups = static_cast<int32_t>(table->Items.size());
  // Walking backwards settles longer phrases before the shorter ones they begin with, because "in
  // the house" sorts after "in the". HasCoveringLongerPhrase can then pass over those already
  // dropped.
  for (int32_t g = groups - 1, done = 0; g >= 0; --g, ++done) {
    const TWordFrequency& group = table->Items[static_cast<std::size_t>(g)];
    // Only phrase groups can be dropped; a single word stays even if it occurs once.
    if (group.Occurrences.front().Phrase) {
      if (group.Occurrences.size() == 1) dropped[static_cast<std::size_t>(g)] = true;
      else if (english && IsExcludedEnglishPhrase(group.Item)) dropped[static_cast<std::size_t>(g)] = true;
      else if (HasCoveringLongerPhrase(doc, group, table->Items, keys, dropped)) dropped[static_cast<std::size_t>(g)] = true;
    }
    if (!poll.Tick(done, groups, kGroupedProgress)) {
      FrequencyCaches().erase(doc.SerialNumber());
      return nullptr;
    }
  }
  std::vector<TWordFrequency> kept;
  // Items are removed only after the loop, because keys, items and dropped flags share their
  // indices while phrases are being compared. Moving keeps the sorted order.
  for (std::size_t g = 0; g < table->Items.size(); ++g)
    if (!dropped[g]) kept.push_back(std::move(table->Items[g]));
  table->Items = std::move(kept);
  table->LastOperation = lastOperation;
  table->NextRedo = nextRedo;
  if (progress.Step) progress.Step(kProgressTotal);
  auto& stored = FrequencyCaches()[doc.SerialNumber()];
  stored = std::move(table);
  return stored.get();
}

}  // namespace qlx
