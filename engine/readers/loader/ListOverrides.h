// How a file's list overrides become the document's lists, one rule for every reader that
// reads override tables (RTF, Word binary, DOCX). An override that changes nothing shares the
// list of its definition; one that restarts numbering gets a list of its own; one that only
// changes the format of a level gets a list of its own that counts on with the others of its
// definition, so the file's "B, C" after "1." stays "B, C".
#pragma once

#include "engine/model/document/DocObjectTable.h"

#include <cstdint>
#include <functional>
#include <map>

namespace qlx {

class TDoc;
class TAutoList;

enum class TListOverrideKind : uint8_t { Unchanged, FormatOnly, Restart };

class TListOverrideBook {
 public:
  // The document list that override `number` of `definition` stands for, made when needed
  // (a copy of the definition with the id `newListId`, with `applyOverrides` run on it for the
  // two changing kinds); kNoObject when the document takes no more lists.
  TObjHandle Map(TDoc& doc, const TAutoList& definition, int32_t number, TListOverrideKind kind, int32_t newListId,
                 const std::function<void(TAutoList&)>& applyOverrides);

 private:
  // By definition id: the list its unchanged overrides share, and the one whose counters
  // every list of it that does not restart uses.
  std::map<int32_t, TObjHandle> Shared;
  std::map<int32_t, TObjHandle> Counting;
};

}  // namespace qlx
