// How long a document has been edited and how fast the user types, kept per document and
// remembered per file name between sessions, and the language most of a document's
// paragraphs start in.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <map>
#include <string>

namespace qlx {

class TDoc;

struct TEditingTime {
  double Milliseconds = 0;
  uint32_t LastTick = 0;  // 0: nothing counted yet
  int32_t TypedCharacters = 0;
};
// The per-file record: whole seconds, typed characters, the day of the last save.
struct TEditingTimeRecord {
  int32_t Seconds = 0;
  int32_t TypedCharacters = 0;
  int32_t SaveDay = 0;
};

TEditingTime& EditingTimeOf(TDoc& doc);
// One editing event at tick t: the time since the last one counts when it is at most 30 s,
// else one second does.
void AddEditingTime(TDoc& doc, uint32_t tick);
// "hh:mm:ss", and the speed once 15 s and a character were counted ("" before).
std::string EditingTimeText(const TEditingTime& time);
std::string TypingSpeedText(const TEditingTime& time);
// The application-wide per-file memory, by file name; saved with the settings.
std::map<String, TEditingTimeRecord>& EditingTimeMemory();
void RememberEditingTime(TDoc& doc, int32_t today);
// The language at the start of most paragraphs of the main text and the notes; on equal
// counts the one met first from the end.
int32_t GetPredominantLanguage(TDoc& doc);

}  // namespace qlx
