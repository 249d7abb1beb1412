// Stable 32-bit handles for the objects that paragraph text and format records refer to
// (sections, table rows, shapes, range objects, lists). Tags and records keep the 32-bit
// width of their values, so they hold a handle that the owning document resolves here,
// never a pointer. Handles start at 1 (0 is "none") and are not reused while the document
// lives, so a stale handle in an undo record resolves to nothing instead of another object.
#pragma once

#include "engine/model/document/ModelConstants.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace qlx {

class TPar;

using TObjHandle = int32_t;
inline constexpr TObjHandle kNoObject = 0;

// One table per object class of a document. The table does not own the objects: the
// document's lists do; the table only maps handles to them.
template <class T>
class THandleTable {
 public:
  TObjHandle Add(T* object) {
    Slots_.push_back(object);
    const auto handle = static_cast<TObjHandle>(Slots_.size());
    if (object) Handles_[object] = handle;
    return handle;
  }
  // The handle of an object in the table; kNoObject when it is not (or no longer) there.
  // Readers ask this for every mark they write, so it is a lookup, not a walk of the table.
  TObjHandle HandleOf(const T* object) const {
    const auto found = Handles_.find(object);
    return found == Handles_.end() ? kNoObject : found->second;
  }
  // nullptr for 0, for an unknown handle and for a removed object.
  T* Get(TObjHandle handle) const {
    if (handle <= 0 || static_cast<std::size_t>(handle) > Slots_.size()) return nullptr;
    return Slots_[static_cast<std::size_t>(handle) - 1];
  }
  void Remove(TObjHandle handle) {
    if (T* object = Get(handle)) {
      if (const auto found = Handles_.find(object); found != Handles_.end() && found->second == handle)
        Handles_.erase(found);
      Slots_[static_cast<std::size_t>(handle) - 1] = nullptr;
    }
  }
  // Handles given so far: every handle lies in 1..SlotCount().
  int32_t SlotCount() const { return static_cast<int32_t>(Slots_.size()); }
  void Clear() {
    Slots_.clear();
    Handles_.clear();
  }

 private:
  std::vector<T*> Slots_;
  std::unordered_map<const T*, TObjHandle> Handles_;
};

// What paragraph text needs to know about the range object behind a begin or end tag.
struct TRangeObjectInfo {
  bool Exists = false;
  TRangeKind Kind = TRangeKind::Field;
  int32_t FieldType = 0;          // field type code for kind 0 (4 index entry, 57 symbol, ...)
  TObjHandle Shape = kNoObject;   // kind 7: the floating shape it anchors
};

// The questions a paragraph asks about the objects its tags name. The document answers them
// from its tables; tests answer them from a small fake.
class IDocObjects {
 public:
  virtual ~IDocObjects() = default;
  virtual TRangeObjectInfo RangeObject(TObjHandle field) const = 0;
  virtual bool IsHorizontalRule(TObjHandle shape) const = 0;
  // Records where a shape is anchored: the paragraph, the character position and, for a
  // floating shape, the range object whose begin tag anchors it (kNoObject for inline ones).
  virtual void AnchorShape(TObjHandle shape, TPar& par, int32_t position, TObjHandle field) = 0;
  // The paragraph is being freed: a shape whose anchor still names it forgets it.
  virtual void ForgetAnchorParagraph(TObjHandle shape, const TPar& par) = 0;
};

}  // namespace qlx
