// TPar::NormalizeTags: the clean-up that keeps a paragraph's tag sequence canonical, so that
// comparing, copying and writing text never meets redundant or misordered tags.
#include "engine/model/paragraphs/Par.h"

#include "engine/model/paragraphs/ParOwner.h"

#include <array>
#include <cstring>

namespace qlx {

namespace {

bool IsNoteKind(TRangeKind k) {
  return k == TRangeKind::NoteContainer || k == TRangeKind::NoteReference || k == TRangeKind::NoteOwnMark;
}

bool IsIndexEntry(const TRangeObjectInfo& info) { return info.Kind == TRangeKind::Field && info.FieldType == 4; }

TRangeObjectInfo InfoOf(IDocObjects* objects, TObjHandle field) {
  return objects ? objects->RangeObject(field) : TRangeObjectInfo{};
}

// Whether range tag t moves back over the tag p just before it. Notes open outside the other
// objects that open at the same point and close inside those that close there; an index entry
// closes before anything else that closes where it does.
bool MovesBefore(IDocObjects* objects, const TTag& t, const TTag& p) {
  if (IsPropertyTag(p.Kind)) return true;
  if (!IsRangeTag(p.Kind)) return false;
  const bool tBegins = t.Kind == static_cast<uint8_t>(TTagKind::RangeBegin);
  const bool pBegins = p.Kind == static_cast<uint8_t>(TTagKind::RangeBegin);
  const TRangeObjectInfo f = InfoOf(objects, t.Value);
  const TRangeObjectInfo pf = InfoOf(objects, p.Value);
  if (tBegins && IsNoteKind(f.Kind) && pBegins && !IsNoteKind(pf.Kind)) return true;
  if (tBegins && f.Kind == TRangeKind::NoteContainer && !pBegins && (pf.Kind == TRangeKind::Bookmark || IsIndexEntry(pf)))
    return true;
  if (!tBegins && !IsNoteKind(f.Kind) && !pBegins && IsNoteKind(pf.Kind)) return true;
  // An index entry closes before the other objects that close where it does. Only ends are
  // passed, and not the end of another index entry: passing begins would undo the move of a
  // note container's begin above, and passing another entry's end would swap the two back on
  // every pass, so the text would never settle.
  if (!tBegins && IsIndexEntry(f) && !pBegins && p.Value != t.Value && !IsIndexEntry(pf)) return true;
  return false;
}

void OrderRangeTags(TMemory& text, IDocObjects* objects) {
  uint8_t* d = text.Data();
  const std::size_t size = text.Size();
  std::size_t o = 0;
  while (o + 1 < size) {
    if (!IsTagAt(d, size, o)) {
      if (ReadUnitAt(d, o) == kTagLeadUnit) break;  // truncated tag at a damaged end
      o += 2 * LiteralRunLength(d, size, o);
      continue;
    }
    const TTag t = ReadTagAt(d, o);
    if (IsRangeTag(t.Kind)) {
      for (std::size_t at = o; IsTagBefore(d, at) && MovesBefore(objects, t, ReadTagAt(d, at - kTagSize)); at -= kTagSize) {
        uint8_t held[kTagSize];
        std::memcpy(held, d + at - kTagSize, kTagSize);
        std::memcpy(d + at - kTagSize, d + at, kTagSize);
        std::memcpy(d + at, held, kTagSize);
      }
    }
    o += kTagSize;
  }
}

// Orders each run of property tags between two characters by property, so that one format
// change has one spelling however a reader or an edit happened to produce it; the compaction
// before leaves at most one tag per property in a run, so the order is total.
void OrderPropertyTags(TMemory& text) {
  uint8_t* d = text.Data();
  const std::size_t size = text.Size();
  std::size_t o = 0;
  while (o + 1 < size) {
    if (!IsTagAt(d, size, o)) {
      if (ReadUnitAt(d, o) == kTagLeadUnit) break;
      o += 2 * LiteralRunLength(d, size, o);
      continue;
    }
    const TTag t = ReadTagAt(d, o);
    if (IsPropertyTag(t.Kind)) {
      for (std::size_t at = o; IsTagBefore(d, at); at -= kTagSize) {
        const TTag p = ReadTagAt(d, at - kTagSize);
        if (!IsPropertyTag(p.Kind) || p.Kind <= t.Kind) break;
        uint8_t held[kTagSize];
        std::memcpy(held, d + at - kTagSize, kTagSize);
        std::memcpy(d + at - kTagSize, d + at, kTagSize);
        std::memcpy(d + at, held, kTagSize);
      }
    }
    o += kTagSize;
  }
}

}  // namespace

void TPar::NormalizeTags() {
  if (Flags & ParFlag::TagsNormalized) return;
  Flags &= static_cast<uint16_t>(~(ParFlag::Derived | ParFlag::WordListCurrent));
  Shapes.clear();
  IDocObjects* objects = Objects();

  OrderRangeTags(Text, objects);

  // Property tags, compacted in place: w is where the kept text ends, r where reading is. A
  // tag waits as "pending" until a character follows; a later tag of the same property before
  // that character replaces it, and one that restores the value at the last character cancels
  // it. Between a pending tag and w there are only tags, so taking one out moves little.
  uint8_t* d = Text.Data();
  const std::size_t size = Text.Size();
  TCharFormat inForce = DefaultCharFormat();
  TCharFormat atLastChar = inForce;
  std::array<std::ptrdiff_t, kCharPropCount> pending;
  pending.fill(-1);
  std::size_t r = 0;
  std::size_t w = 0;
  int32_t pos = 0;

  auto characterSeen = [&] {
    atLastChar = inForce;
    pending.fill(-1);
  };
  auto keepTag = [&] {
    if (w != r) std::memmove(d + w, d + r, kTagSize);
    w += kTagSize;
    r += kTagSize;
  };
  auto dropPending = [&](int k) {
    const auto p = static_cast<std::size_t>(pending[k]);
    std::memmove(d + p, d + p + kTagSize, w - p - kTagSize);
    w -= kTagSize;
    for (auto& other : pending)
      if (other > static_cast<std::ptrdiff_t>(p)) other -= kTagSize;
    pending[k] = -1;
  };

  while (r + 1 < size) {
    if (ReadUnitAt(d, r) != kTagLeadUnit) {
      const std::size_t bytes = 2 * LiteralRunLength(d, size, r);
      if (w != r) std::memmove(d + w, d + r, bytes);
      w += bytes;
      r += bytes;
      pos += static_cast<int32_t>(bytes / 2);
      characterSeen();
      continue;
    }
    if (r + kTagSize > size) break;  // a truncated tag at a damaged end is dropped
    const TTag tag = ReadTagAt(d, r);
    if (IsPropertyTag(tag.Kind)) {
      const int k = tag.Kind;
      if (tag.Value == inForce[k]) {
        r += kTagSize;
        continue;
      }
      inForce[k] = tag.Value;
      if (k == static_cast<int>(TCharProp::Font) && Owner_ && Owner_->IsSymbolFont(tag.Value)) Flags |= ParFlag::HasSymbolText;
      if (k == static_cast<int>(TCharProp::Offset) && tag.Value != 0) Flags |= ParFlag::HasRaisedText;
      if (pending[k] >= 0) dropPending(k);
      if (tag.Value == atLastChar[k]) {
        r += kTagSize;
        continue;
      }
      pending[k] = static_cast<std::ptrdiff_t>(w);
      keepTag();
      continue;
    }
    if (tag.Kind == static_cast<uint8_t>(TTagKind::InlineObject)) {
      const bool rule = objects && objects->IsHorizontalRule(tag.Value);
      Flags |= rule ? ParFlag::HasHorizontalRule : ParFlag::HasInlinePicture;
      if (objects) objects->AnchorShape(tag.Value, *this, pos, kNoObject);
    } else if (tag.Kind == static_cast<uint8_t>(TTagKind::RangeBegin)) {
      const TRangeObjectInfo info = InfoOf(objects, tag.Value);
      if (info.Exists && info.Kind == TRangeKind::ShapeAnchor) {
        Flags |= ParFlag::AnchorsShape;
        Shapes.push_back(info.Shape);
        objects->AnchorShape(info.Shape, *this, pos, tag.Value);
      } else if (info.Exists && info.Kind == TRangeKind::DropCap && pos == 0) {
        Flags |= ParFlag::StartsWithDropCap;
      } else if (info.Exists && info.Kind == TRangeKind::Field && info.FieldType == 57) {
        Flags |= ParFlag::HasSymbolText;
      }
    }
    const bool isCharacter = IsObjectTag(tag.Kind);
    keepTag();
    if (isCharacter) {
      ++pos;
      characterSeen();
    }
  }
  Text.SetSize(w);
  OrderPropertyTags(Text);

  // No property tag may follow the final character; range tags after it stay.
  while (Text.Size() > 2 * kTagSize - 1 && IsTagBefore(Text.Data(), Text.Size()) &&
         IsPropertyTag(ReadTagAt(Text.Data(), Text.Size() - kTagSize).Kind))
    Text.SetSize(Text.Size() - kTagSize);

  Length = pos;
  WidthCache.clear();
  Flags |= ParFlag::TagsNormalized;
}

}  // namespace qlx
