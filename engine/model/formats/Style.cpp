/*
 * Keeps a list of styles that refer to each other by index, works out the formats a style stands
 * for, and imports styles from another list. A style stores just what it defines;
 * ResolveStyleFormats walks its BasedOn chain from the root down and lays each style's properties
 * over the result. Because BasedOn, Next and the Style property in ParFormat are all list indexes,
 * adding, deleting and importing have to keep them in step with the list. Imports run through
 * TStyleImport; unless cancelled, built-in styles are then recognised and names repaired, in that
 * order.
 */
#include "engine/model/formats/Style.h"

#include "engine/model/formats/AutoList.h"
#include "engine/model/formats/StyleManager.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/text/NameTables.h"
#include "foundation/interface/UiTables.h"
#include "platform/Locale.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <set>
#include <string>

namespace qlx {

namespace {

String Folded(StringView text) { return platform::ToUpper(text); }

bool IsNegativeIndent(int32_t v) { return v != kUndefined32 && v < 0; }

constexpr int kFirst = static_cast<int>(TParProp::FirstIndent);
constexpr int kLeft = static_cast<int>(TParProp::LeftIndent);

String Trimmed(StringView text) {
  std::size_t a = 0, b = text.size();
  while (a < b && text[a] <= u' ') ++a;
  while (b > a && text[b - 1] <= u' ') --b;
  return String(text.substr(a, b - a));
}

// The value of a decimal integer text with an optional sign; 0 when it is not one.
int32_t IntegerOrZero(StringView text) {
  if (text.empty()) return 0;
  std::size_t i = (text[0] == u'-' || text[0] == u'+') ? 1 : 0;
  // Nine digits at the most keep the sum within 32 bits: 999999999 fits, while a longer text or a
  // lone sign gives 0.
  if (i == text.size() || text.size() - i > 9) return 0;
  int32_t v = 0;
  for (std::size_t k = i; k < text.size(); ++k) {
    if (text[k] < u'0' || text[k] > u'9') return 0;
    v = v * 10 + (text[k] - u'0');
  }
  return text[0] == u'-' ? -v : v;
}

}  // namespace

// ---------------------------------------------------------------------------- TStyle

TStyle::TStyle(TStyleList* owner) : Owner(owner), Next(owner ? owner->Count() : 0) {
  // Next was set to the owner's count, the index this style gets if it is added now, so a new
  // style is followed by itself.
  MakeCharFormatUndefined(CharFormat);
  MakeParFormatUndefined(ParFormat);
  // List gets an explicit 0 because it isn't inherited; the other properties stay undefined and
  // come from the base.
  SetParFormatField(ParFormat, TParProp::List, 0);
}

std::unique_ptr<TStyle> TStyle::CreateCopy(TStyleList* list, const TStyle& style) {
  auto copy = std::make_unique<TStyle>(list);
  copy->Assign(style);
  return copy;
}

// Owner is left alone. BasedOn, Next and the Style property arrive as indexes of the other style's
// list, so a copy between lists needs them mapped, as AddStyle does for Style and MapLinks for the
// two links.
void TStyle::Assign(const TStyle& other) {
  StyleId = other.StyleId;
  BasedOn = other.BasedOn;
  Next = other.Next;
  Name = other.Name;
  DisplayName = other.DisplayName;
  HotKey = other.HotKey;
  CharFormat = other.CharFormat;
  ParFormat = other.ParFormat;
}

bool TStyle::HasListFormat() const {
  const int32_t list = GetParFormatField(ParFormat, TParProp::List);
  return list != 0 && list != kUndefined32;
}

// Ids 28 and 45 are left out inside the range, and a style that isn't built in has id -1 and fails
// too.
bool TStyle::HasLowerCaseRtfName() const {
  return (StyleId >= 1 && StyleId <= 27) || (StyleId >= 29 && StyleId <= 44) || StyleId == 46;
}

// ---------------------------------------------------------------------------- resolving

void MergeStyleParFormat(TParFormat& a, const TParFormat& b) {
  // Lays b over a. A stored left indent includes the hanging part of a negative first-line indent,
  // so when b defines just one of the two, the left indent has to be recomputed rather than kept
  // or copied.
  const bool bFirst = !IsParFormatFieldUndefined(b, kFirst);
  const bool bLeft = !IsParFormatFieldUndefined(b, kLeft);
  const bool aFirst = !IsParFormatFieldUndefined(a, kFirst);
  const bool aLeft = !IsParFormatFieldUndefined(a, kLeft);
  // With both indents in b, or neither in a, there is nothing to reconcile and the pair is taken
  // as it is, undefined fields included.
  if ((bFirst && bLeft) || (!aFirst && !aLeft)) {
    CopyParFormatField(a, kFirst, b);
    CopyParFormatField(a, kLeft, b);
  } else if (bFirst) {
    // Take the old hanging part out of the stored left indent, then put the new one in.
    const int32_t oldFirst = GetParFormatField(a, kFirst);
    int32_t left = GetParFormatField(a, kLeft);
    // For a with first -360 and left 720, and b with first -200, left goes to 360 and then to 560.
    if (aLeft && IsNegativeIndent(oldFirst)) left += oldFirst;
    const int32_t newFirst = GetParFormatField(b, kFirst);
    if (aLeft && IsNegativeIndent(newFirst)) left -= newFirst;
    SetParFormatField(a, kFirst, newFirst);
    if (aLeft) SetParFormatField(a, kLeft, left);
  } else if (bLeft) {
    int32_t left = GetParFormatField(b, kLeft);
    const int32_t first = GetParFormatField(a, kFirst);
    // A left indent of 720 over an inherited first of -360 is stored as 1080.
    if (IsNegativeIndent(first)) left -= first;
    SetParFormatField(a, kLeft, left);
  }
  for (int n = 2; n < kParPropCount; ++n)
    if (!IsParFormatFieldUndefined(b, n)) CopyParFormatField(a, n, b);
}

namespace {

// Root first, the style last. A base outside the list ends the chain; a base already in
// the chain (a loop in a damaged file) ends it too, so the walk always stops.
std::vector<const TStyle*> BasedOnChain(const TStyle& style) {
  std::vector<const TStyle*> chain{&style};
  const TStyleList* list = style.Owner;
  if (!list) return chain;
  for (const TStyle* s = &style;;) {
    const TStyle* base = list->At(s->BasedOn);
    if (!base || std::find(chain.begin(), chain.end(), base) != chain.end()) break;
    chain.push_back(base);
    s = base;
  }
  std::reverse(chain.begin(), chain.end());
  return chain;
}

}  // namespace

// Builds the formats in locals and writes them out at the end; either output pointer may be null.
// With FromUndefined the result starts empty and takes its values from the styles, otherwise it
// starts from the default formats.
void ResolveStyleFormats(const TStyle& style, TCharFormat* charFormat, TParFormat* parFormat, uint32_t flags) {
  TCharFormat c;
  TParFormat p;
  if (flags & ResolveFlag::FromUndefined) {
    MakeCharFormatUndefined(c);
    MakeParFormatUndefined(p);
  } else {
    c = DefaultCharFormat();
    p = DefaultParFormat();
    SetParFormatField(p, TParProp::WidowControl, 0);
    SetParFormatFieldUndefined(p, static_cast<int>(TParProp::TableLevel));
    SetParFormatFieldUndefined(p, static_cast<int>(TParProp::Collapsed));
  }
  for (const TStyle* s : BasedOnChain(style)) {
    ApplyDefinedCharProps(c, s->CharFormat);
    MergeStyleParFormat(p, s->ParFormat);
  }
  // Outline level and list are the style's own, never inherited.
  CopyParFormatField(p, static_cast<int>(TParProp::OutlineLevel), style.ParFormat);
  CopyParFormatField(p, static_cast<int>(TParProp::List), style.ParFormat);
  // The language is dropped even when a style sets it, unless the caller asks to keep it.
  if (!(flags & ResolveFlag::KeepLanguage)) c[TCharProp::Language] = kUndefined32;

  const bool hasList = style.HasListFormat();
  if ((flags & ResolveFlag::IndentsFromList) && hasList && parFormat && style.Owner && style.Owner->ListResolver) {
    if (const TAutoList* list = style.Owner->ListResolver(GetParFormatField(style.ParFormat, TParProp::List))) {
      int32_t level = GetParFormatField(style.ParFormat, TParProp::ListLevel);
      // A level outside the list's table, or any level of a single-level list, uses the format of
      // level 0.
      if (list->IsSingleLevel() || level < 0 || level >= kListLevelCount) level = 0;
      const TParFormat& levelFormat = list->Levels[static_cast<std::size_t>(level)].LevelFormat;
      CopyParFormatField(p, kFirst, levelFormat);
      CopyParFormatField(p, kLeft, levelFormat);
    }
  }
  if (flags & ResolveFlag::FromUndefined) {
    if (!hasList) SetParFormatFieldUndefined(p, static_cast<int>(TParProp::ListLevel));
  } else {
    // The copy above may have left the outline level undefined; a full result needs a value, and 9
    // is body text.
    if (IsParFormatFieldUndefined(p, static_cast<int>(TParProp::OutlineLevel)))
      SetParFormatField(p, TParProp::OutlineLevel, 9);
    if (!hasList) SetParFormatField(p, TParProp::ListLevel, 0);
  }
  if (charFormat) *charFormat = c;
  if (parFormat) *parFormat = p;
}

// ---------------------------------------------------------------------------- TStyleList

TStyle* TStyleList::At(int32_t index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return Styles[static_cast<std::size_t>(index)].get();
}

int32_t TStyleList::AddStyle(std::unique_ptr<TStyle> style) {
  const int32_t index = Count();
  SetParFormatField(style->ParFormat, TParProp::Style, index);
  style->Owner = this;
  Styles.push_back(std::move(style));
  return index;
}

void TStyleList::CollectBasedOnChain(int32_t index, std::vector<int32_t>& out) const {
  const TStyle* style = At(index);
  if (!style) return;
  const std::vector<const TStyle*> chain = BasedOnChain(*style);
  // The chain ends with the style itself, so the reverse walk skips one entry and lists the
  // nearest base first. Results are appended; out isn't cleared.
  for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it) out.push_back((*it)->Index());
}

// Finds the styles based on index, and with recursive also those based on them, depth first. If
// the links form a loop, index itself can turn up in the result.
std::vector<int32_t> TStyleList::CollectDerivedStyles(int32_t index, bool recursive) const {
  std::vector<int32_t> out;
  std::vector<bool> seen(Styles.size(), false);
  // The seen marks keep a looping chain from being walked forever.
  std::function<void(int32_t)> collect = [&](int32_t base) {
    for (int32_t i = Count() - 1; i >= 0; --i) {
      if (Styles[static_cast<std::size_t>(i)]->BasedOn != base || seen[static_cast<std::size_t>(i)]) continue;
      seen[static_cast<std::size_t>(i)] = true;
      out.push_back(i);
      if (recursive) collect(i);
    }
  };
  collect(index);
  return out;
}

// Rejects the style itself, its present base and its descendants. With 2 based on 1 and 3 on 2,
// style 1 can't take 3 as its base, since that would close a loop.
bool TStyleList::IsValidNewBase(int32_t index, int32_t candidate) const {
  const TStyle* style = At(index);
  if (!style || candidate == index || candidate == style->BasedOn) return false;
  const std::vector<int32_t> derived = CollectDerivedStyles(index, true);
  return std::find(derived.begin(), derived.end(), candidate) == derived.end();
}

// Ignores case; the search runs from the end, so the last of several equal names is found.
int32_t TStyleList::IndexOfStyleName(StringView name) const {
  const String folded = Folded(name);
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (Folded(Styles[static_cast<std::size_t>(i)]->Name) == folded) return i;
  return -1;
}

int32_t TStyleList::IndexOfDisplayName(StringView name) const {
  const String folded = Folded(name);
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (Folded(Styles[static_cast<std::size_t>(i)]->DisplayName) == folded) return i;
  return -1;
}

int32_t TStyleList::IndexOfName(StringView name) const {
  const int32_t i = IndexOfStyleName(name);
  return i >= 0 ? i : IndexOfDisplayName(name);
}

int32_t TStyleList::IndexOfStyleId(int32_t id) const {
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (Styles[static_cast<std::size_t>(i)]->StyleId == id) return i;
  return -1;
}

int32_t TStyleList::IndexOfHotKey(uint32_t hotKey) const {
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (Styles[static_cast<std::size_t>(i)]->HotKey == hotKey) return i;
  return -1;
}

int32_t TStyleList::IndexOfListLevel(TObjHandle list, int32_t level) const {
  for (int32_t i = Count() - 1; i >= 0; --i) {
    const TParFormat& f = Styles[static_cast<std::size_t>(i)]->ParFormat;
    if (GetParFormatField(f, TParProp::List) == list && GetParFormatField(f, TParProp::ListLevel) == level) return i;
  }
  return -1;
}

void TStyleList::MoveStyleToFront(int32_t index) {
  if (index <= 0 || index >= Count()) return;
  auto it = Styles.begin() + index;
  std::rotate(Styles.begin(), it, it + 1);
}

void TStyleList::DeleteStyle(int32_t index) {
  TStyle* gone = At(index);
  if (!gone) return;
  // Redirect first, then shift. Deleting 2, whose base is 5, moves a child's BasedOn from 2 to 5
  // and then down to 4, the new index of that same base.
  for (int32_t i = 0; i < Count(); ++i) {
    TStyle& s = *Styles[static_cast<std::size_t>(i)];
    if (i == index) continue;
    if (s.BasedOn == index) s.BasedOn = gone->BasedOn;
    if (s.BasedOn > index) --s.BasedOn;
    // A style that was followed by the deleted one is now followed by itself; style 4 gets 4, then
    // 3, its index after the erase of 2.
    if (s.Next == index) s.Next = i;
    if (s.Next > index) --s.Next;
  }
  Styles.erase(Styles.begin() + index);
  for (int32_t i = 0; i < Count(); ++i) SetParFormatField(Styles[static_cast<std::size_t>(i)]->ParFormat, TParProp::Style, i);
}

// Copies keep their order, so the index links hold in the new list. The source has to be a
// different list, because the clear comes first.
void TStyleList::AssignStyles(const TStyleList& other) {
  Styles.clear();
  for (const auto& s : other.Styles) AddStyle(TStyle::CreateCopy(this, *s));
}

String TStyleList::MakeUniqueStyleName() const {
  for (int n = 1;; ++n) {
    String name = platform::Utf8ToUtf16("Style " + std::to_string(n));
    if (IndexOfName(name) < 0) return name;
  }
}

// The first holder of a name or hot key keeps it; a later duplicate, or an empty name, gets a new
// name, and a repeated key becomes 0, which means none.
void TStyleList::RepairNames() {
  std::set<String> names;
  std::set<uint32_t> hotKeys;
  for (auto& s : Styles) {
    if (s->Name.empty() || names.count(Folded(s->Name))) {
      s->Name = MakeUniqueStyleName();
      s->DisplayName = s->Name;
    }
    names.insert(Folded(s->Name));
    if (s->HotKey == 0) continue;
    if (hotKeys.count(s->HotKey))
      s->HotKey = 0;
    else
      hotKeys.insert(s->HotKey);
  }
}

// Links to missing styles are cleared first, because the loop walk below indexes its marks with
// BasedOn unchecked.
void TStyleList::RepairLinks() {
  for (int32_t i = 0; i < Count(); ++i) {
    TStyle& s = *Styles[static_cast<std::size_t>(i)];
    if (!At(s.BasedOn)) s.BasedOn = kNoStyle;
    if (!At(s.Next)) s.Next = i;
  }
  // Walk each chain; the link that reaches a style already on the walk closes a loop.
  for (int32_t i = 0; i < Count(); ++i) {
    std::vector<bool> onWalk(Styles.size(), false);
    for (int32_t s = i; s >= 0;) {
      onWalk[static_cast<std::size_t>(s)] = true;
      TStyle& style = *Styles[static_cast<std::size_t>(s)];
      if (style.BasedOn >= 0 && onWalk[static_cast<std::size_t>(style.BasedOn)]) {
        // With 0 based on 1, 1 on 2 and 2 on 0, the walk from 0 cuts the link of 2, leaving 2 as
        // the root.
        style.BasedOn = kNoStyle;
        break;
      }
      s = style.BasedOn;
    }
  }
}

// Reads pairs of style name and level, split by commas or line breaks, into one level per style
// index, where 0 means not used. "Intro,2" gives a style named Intro level 2. The levels are sized
// and zeroed even when the result is false.
bool TStyleList::ParseTOCStyleLevels(StringView text, std::vector<int32_t>& levels) const {
  levels.assign(Styles.size(), 0);
  String all(text);
  std::replace(all.begin(), all.end(), u',', u'\n');
  std::vector<String> items;
  std::size_t start = 0;
  while (start < all.size()) {
    std::size_t end = all.find_first_of(u"\r\n", start);
    if (end == String::npos) end = all.size();
    items.push_back(Trimmed(StringView(all).substr(start, end - start)));
    start = end + 1;
    // A CR LF pair counts as one break; otherwise it would add an empty item and shift names
    // against levels.
    if (end < all.size() && all[end] == u'\r' && start < all.size() && all[start] == u'\n') ++start;
  }
  if (items.size() % 2 != 0) return false;
  bool any = false;
  // Last pair first, so a style named twice keeps the level of its first pair.
  for (std::size_t k = items.size(); k >= 2; k -= 2) {
    const int32_t level = IntegerOrZero(items[k - 1]);
    if (level < 1 || level > 9) continue;
    const int32_t index = IndexOfName(items[k - 2]);
    if (index < 0) continue;
    const int32_t id = Styles[static_cast<std::size_t>(index)]->StyleId;
    if ((id >= 19 && id <= 27) || id == 91) continue;  // TOC styles never feed a TOC
    levels[static_cast<std::size_t>(index)] = level;
    any = true;
  }
  return any;
}

std::vector<std::pair<String, int32_t>> TStyleList::FillStyleNames() const {
  std::vector<std::pair<String, int32_t>> out;
  for (int32_t i = Count() - 1; i >= 0; --i) out.emplace_back(Styles[static_cast<std::size_t>(i)]->DisplayName, i);
  return out;
}

// ---------------------------------------------------------------------------- importing

namespace {
namespace ImportState {
inline constexpr uint32_t Cancelled = 1;
inline constexpr uint32_t Ask = 2;
inline constexpr uint32_t NoToAll = 4;
}  // namespace ImportState
}  // namespace

// One import: the work list (the destination itself or a copy while the user may still
// cancel), the conflict state and the destination indexes handled so far.
class TStyleImport {
 public:
  TStyleImport(TImportStylesInfo& info, TStyleList& work, uint32_t state) : Info(info), Work(work), State(state) {}

  // Brings one source style into Work and returns its index there, or kNoStyle if the source has
  // none at that index. A nested call follows a link: it adds a missing style but never replaces
  // or asks about an existing one.
  int32_t ImportOne(int32_t sourceIndex, bool nested) {
    if (!nested) {
      // Taken off the queue before anything can return, since ImportStyles loops until the queue
      // is empty.
      auto it = std::find(Info.Queue.begin(), Info.Queue.end(), sourceIndex);
      if (it != Info.Queue.end()) Info.Queue.erase(it);
    }
    const TStyle* source = Info.Source->At(sourceIndex);
    if (!source) return kNoStyle;
    int32_t d = Work.IndexOfStyleName(source->Name);
    if (d < 0) {
      d = Work.Count();
      Handled.insert(d);
      Work.AddStyle(TStyle::CreateCopy(&Work, *source));
      Info.Result.push_back(d);
      MapLinks(d, *source);
      return d;
    }
    if (!(Info.Options & kImportReplaceSameName) || Handled.count(d) || (State & ImportState::NoToAll) || nested)
      return d;
    // Marked before the question, so a style answered with No isn't asked about again.
    Handled.insert(d);
    if ((State & ImportState::Ask) && !Confirm(*source)) return d;
    Work[d].Assign(*source);
    // Assign brought the Style property of the source list; it has to name d again.
    SetParFormatField(Work[d].ParFormat, TParProp::Style, d);
    Info.Result.push_back(d);
    MapLinks(d, *source);
    return d;
  }

  bool Cancelled() const { return State & ImportState::Cancelled; }

 private:
  // The copied style's base and next style are source indexes: import them too. Each
  // style is added before its links are followed, so a looping link ends at the name lookup.
  void MapLinks(int32_t d, const TStyle& source) {
    if (source.BasedOn >= 0) {
      const int32_t base = ImportOne(source.BasedOn, true);
      Work[d].BasedOn = base;
    }
    if (!Cancelled()) Work[d].Next = ImportOne(source.Next, true);
    if (Work[d].Next < 0) Work[d].Next = d;
  }

  // True when the style is to be replaced.
  bool Confirm(const TStyle& source) {
    const int answer = MessageDlgFmtW(
        "Replace style \"%s\" in destination style list with corresponding style from source style list?",
        source.DisplayName, TMsgDlgType::Confirm,
        MsgDlgButtons::Yes | MsgDlgButtons::No | MsgDlgButtons::YesToAll | MsgDlgButtons::NoToAll |
            MsgDlgButtons::Cancel);
    switch (answer) {
      case ModalResult::Yes:
        return true;
      case ModalResult::YesToAll:
        State &= ~ImportState::Ask;
        return true;
      case ModalResult::No:
        return false;
      case ModalResult::NoToAll:
        // ImportOne now returns early on same-name styles, though styles with new names are still
        // added.
        State = (State & ~ImportState::Ask) | ImportState::NoToAll;
        return false;
      default:  // Cancel, and a box closed without an answer
        State |= ImportState::Cancelled;
        return false;
    }
  }

  TImportStylesInfo& Info;
  TStyleList& Work;
  uint32_t State;
  std::set<int32_t> Handled;
};

// Works through info.Queue, which it empties as it goes, and adds the affected destination indexes
// to info.Result. Returns true if info.Result isn't empty at the end and the user didn't cancel.
bool TStyleList::ImportStyles(TImportStylesInfo& info, IStyleChangeSink* changes, bool askOnConflict) {
  if (!info.Source) return false;
  std::unique_ptr<TStyleList> copy;
  if (askOnConflict) {
    // While questions may be asked, work goes on in a copy, so Cancel leaves this list as it was.
    copy = std::make_unique<TStyleList>();
    copy->AssignStyles(*this);
  }
  TStyleList& work = copy ? *copy : *this;
  TStyleImport import(info, work, askOnConflict ? ImportState::Ask : 0);
  while (!info.Queue.empty() && !import.Cancelled()) import.ImportOne(info.Queue.front(), false);

  const bool result = !import.Cancelled() && !info.Result.empty();
  if (result && copy) {
    const int32_t oldCount = Count();
    // Imports only append, so old indexes match in both lists: existing styles are updated in
    // place and the rest added.
    for (int32_t i = 0; i < oldCount; ++i) (*this)[i].Assign((*copy)[i]);
    for (int32_t i = oldCount; i < copy->Count(); ++i) AddStyle(TStyle::CreateCopy(this, (*copy)[i]));
  }
  // The style-list operation reapplies changed styles to their paragraphs, whichever way
  // the import ran.
  if (result && changes)
    for (auto it = info.Result.rbegin(); it != info.Result.rend(); ++it) changes->AddChangedStyle(*it);
  if (!import.Cancelled()) {
    // Recognition can give two styles the same built-in name, so the names are repaired after it.
    RecognizeBuiltInStyles(*this);
    RepairNames();
  }
  return result;
}

// ---------------------------------------------------------------------------- built-in names

void RecognizeBuiltInStyles(TStyleList& list) {
  if (const TStyleManager* manager = GetStyleManager(); manager && manager->SuppressRecognition) return;
  for (int32_t i = list.Count() - 1; i >= 0; --i) {
    TStyle& s = list[i];
    // The display name is tried before the standard name; the id found then resets both to the
    // tables' spelling.
    int32_t id = BuiltInStyleIdFromDisplayName(s.Name);
    if (id < 0) id = BuiltInStyleIdFromName(s.Name);
    if (id < 0) {
      s.StyleId = -1;
      s.DisplayName = s.Name;
      continue;
    }
    s.StyleId = id;
    s.Name = platform::Utf8ToUtf16(StyleIdNames[static_cast<std::size_t>(id)]);
    s.DisplayName = platform::Utf8ToUtf16(StyleIdDisplayNames[static_cast<std::size_t>(id)]);
    // Heading ids 1 to 9 map to outline levels 0 to 8, so id 3 gets 2.
    if (id >= 1 && id <= 9) SetParFormatField(s.ParFormat, TParProp::OutlineLevel, id - 1);
  }
}

// The position is the style id, parallel to StyleIdNames, so entries can't be reordered: "Titre 2"
// is entry 2. Some literals are split after a hex escape because a following letter such as d or f
// would be read as another hex digit.
const std::array<std::string_view, 92> FrenchStyleNames = {
    "Normal",
    "Titre 1", "Titre 2", "Titre 3", "Titre 4", "Titre 5", "Titre 6", "Titre 7", "Titre 8", "Titre 9",
    "Index 1", "Index 2", "Index 3", "Index 4", "Index 5", "Index 6", "Index 7", "Index 8", "Index 9",
    "TM 1", "TM 2", "TM 3", "TM 4", "TM 5", "TM 6", "TM 7", "TM 8", "TM 9",
    "Retrait normal",
    "Note de bas de page",
    "Commentaire",
    "En-t\xC3\xAAte",
    "Pied de page",
    "Titre index",
    "L\xC3\xA9gende",
    "Table des illustrations",
    "Adresse destinataire",
    "Adresse exp\xC3\xA9" "diteur",
    "Appel note de bas de p.",
    "Marque de commentaire",
    "Num\xC3\xA9ro de ligne",
    "Num\xC3\xA9ro de page",
    "Appel de note de fin",
    "Note de fin",
    "Table des r\xC3\xA9" "f\xC3\xA9rences juridiques",
    "Texte de macro",
    "Titre r\xC3\xA9" "f. jur.",
    "Liste", "Liste 2", "Liste 3", "Liste 4", "Liste 5",
    "Liste \xC3\xA0 puces", "Liste \xC3\xA0 puces 2", "Liste \xC3\xA0 puces 3", "Liste \xC3\xA0 puces 4",
    "Liste \xC3\xA0 puces 5",
    "Liste num\xC3\xA9ros", "Liste num\xC3\xA9ros 2", "Liste num\xC3\xA9ros 3", "Liste num\xC3\xA9ros 4",
    "Liste num\xC3\xA9ros 5",
    "Titre",
    "Formule de politesse",
    "Signature",
    "Police par d\xC3\xA9" "faut",
    "Corps de texte",
    "Retrait corps de texte",
    "Liste suite", "Liste suite 2", "Liste suite 3", "Liste suite 4", "Liste suite 5",
    "En-t\xC3\xAAte de message",
    "Sous-titre",
    "Salutations",
    "Date",
    "Retrait 1re ligne",
    "Retrait corps 1re ligne",
    "Titre de note",
    "Corps de texte 2",
    "Corps de texte 3",
    "Retrait corps de texte 2",
    "Retrait corps de texte 3",
    "Texte en bloc",
    "Lien hypertexte",
    "Lien hypertexte visit\xC3\xA9",
    "\xC3\x89lev\xC3\xA9",
    "Accentuation",
    "Explorateur de documents",
    "Texte brut",
    "Titre TM",
};

// Ignores case and returns an empty string for a name that isn't in the French table.
String EnglishStyleNameOf(StringView name) {
  const String folded = Folded(name);
  for (std::size_t id = 0; id < FrenchStyleNames.size(); ++id)
    if (Folded(platform::Utf8ToUtf16(FrenchStyleNames[id])) == folded)
      return platform::Utf8ToUtf16(StyleIdNames[id]);
  return {};
}

// The empty result is caught here, because searching for it could match a style with an empty
// name.
int32_t TStyleListNameLookup::FindStyleByBuiltinName(StringView name) const {
  const String english = EnglishStyleNameOf(name);
  return english.empty() ? -1 : Styles.IndexOfName(english);
}

String TStyleListNameLookup::StyleName(int32_t index) const {
  const TStyle* s = Styles.At(index);
  return s ? s->Name : String();
}

}  // namespace qlx
