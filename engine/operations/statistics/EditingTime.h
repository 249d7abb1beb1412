// How long a document has been edited and how fast the user types, kept per document and
// remembered per file name between sessions, and the language most of a document's
// paragraphs start in.
#pragma once

#include "foundation/settings/DocumentDataBlobs.h"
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
// The per-file record: whole seconds (SecondsWriting), typed characters (Counter), the day of
// the last save (LastUpdate). It is the settings' writing statistics of the file.
using TEditingTimeRecord = TWritingRecord;

// The document's counter; made on first use from the time its file brought (and the time
// remembered for its file name), so that it counts the document's whole editing time.
TEditingTime& EditingTimeOf(TDoc& doc);
// The readers: the document's file says it has been edited for this many minutes (RTF
// \edmins, the packages' total editing time). The counter goes on from there.
void SetFileEditingMinutes(TDoc& doc, int32_t minutes);
int32_t FileEditingMinutes(const TDoc& doc);
// The writers: the document's whole editing time in minutes (rounded), as the file keeps it.
int32_t EditingMinutesForSaving(const TDoc& doc);
// One editing event at tick t: the time since the last one counts when it is at most 30 s,
// else one second does.
void AddEditingTime(TDoc& doc, uint32_t tick);
// "hh:mm:ss", and the speed once 15 s and a character were counted ("" before).
std::string EditingTimeText(const TEditingTime& time);
std::string TypingSpeedText(const TEditingTime& time);
// The application-wide per-file memory, by file name: the options' writing statistics, saved
// with the settings and read back at the next start.
std::map<String, TEditingTimeRecord>& EditingTimeMemory();
void RememberEditingTime(TDoc& doc, int32_t today);
// The language at the start of most paragraphs of the main text and the notes; on equal
// counts the one met first from the end.
int32_t GetPredominantLanguage(TDoc& doc);

}  // namespace qlx
