/*
 * Turns each override into a document list, either by reusing the one shared by unchanged
 * overrides or by cloning the definition, with two maps by definition id carrying the choice from
 * call to call.
 */
#include "engine/readers/loader/ListOverrides.h"

#include "engine/model/document/Doc.h"
#include "engine/model/formats/AutoList.h"

namespace qlx {

TObjHandle TListOverrideBook::Map(TDoc& doc, const TAutoList& definition, int32_t number, TListOverrideKind kind,
                                  int32_t newListId, const std::function<void(TAutoList&)>& applyOverrides) {
  const int32_t id = definition.ListId;
  if (kind == TListOverrideKind::Unchanged) {
    const auto shared = Shared.find(id);
    if (shared != Shared.end())
      if (TAutoList* list = doc.List(shared->second)) {
        list->FileListNumbers.push_back(number);
        return shared->second;
      }
  }
  // Also reached when the shared handle no longer yields a list; the new clone then replaces it in
  // Shared.
  auto list = CloneAutoList(definition);
  list->ListId = newListId;
  list->FileListNumbers.push_back(number);
  if (kind != TListOverrideKind::Unchanged && applyOverrides) applyOverrides(*list);
  const auto counting = Counting.find(id);
  // The first list that does not restart becomes the counter for its definition, and later ones
  // point to it.
  if (kind != TListOverrideKind::Restart && counting != Counting.end()) list->CountsWith = counting->second;
  const TObjHandle handle = doc.AddList(std::move(list));
  if (handle == kNoObject) return kNoObject;
  if (kind == TListOverrideKind::Unchanged) Shared[id] = handle;
  if (kind != TListOverrideKind::Restart && counting == Counting.end()) Counting[id] = handle;
  return handle;
}

}  // namespace qlx
