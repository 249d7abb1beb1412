/*
 * Builds the document's lists from the numbering part and its styles from the styles part.
 * ReadNumbering makes one definition per w:abstractNum, then maps each usable w:num to a document
 * list with its level overrides; FindList later finds that list by number. ReadStyles reads styles
 * with all unstated properties marked undefined, and ResolveStyles turns ids into indexes, cuts
 * cycles, settles toggles and computes the resolved formats. That order matters, because each step
 * relies on the one before. C.CharFmt and C.ParFmt hold the document defaults and must be read
 * before toggles are settled.
 */
#include "engine/readers/docx/DocxReadState.h"
#include "engine/readers/loader/ReaderSupport.h"

#include "engine/model/formats/StyleManager.h"
#include "foundation/startup/GlobalManagers.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <map>
#include <set>

namespace qlx {

namespace {

// Upper bound, itself excluded, for both w:abstractNumId and w:numId.
constexpr int32_t kMaxDocxListNumber = 32000;

struct TDocxListKeyword {
  std::string_view Name;
  int32_t Value;
};
// A format name not listed here leaves the level's Style as it was, which is 0 after the reset in
// ReadListLevel.
constexpr TDocxListKeyword kDocxListFormats[] = {
    {"decimal", 0},      {"upperRoman", 1},    {"lowerRoman", 2},   {"upperLetter", 3},
    {"lowerLetter", 4},  {"ordinal", 5},       {"cardinalText", 6}, {"ordinalText", 7},
    {"decimalZero", 22}, {"bullet", 23},       {"none", 255}};

// "%1." as the placeholder of level 0 and a dot. A level shows no deeper level's number: a
// placeholder past the level being read stands for that level itself.
String DocxLevelText(const String& format, int32_t level) {
  String units;
  // The limit of 255 counts units written, so a placeholder takes one, not two.
  for (size_t i = 0; i < format.size() && units.size() < 255; ++i) {
    if (format[i] == u'%' && i + 1 < format.size() && format[i + 1] >= u'1' && format[i + 1] <= u'9') {
      // The placeholder is stored as the level's number, not as a digit: "%1.%2." read at level 1
      // gives 0, dot, 1, dot. At that level "%3" also gives 1. A percent sign without a digit from
      // 1 to 9 behind it stays as text.
      units.push_back(static_cast<char16_t>(std::min<int32_t>(format[i + 1] - u'1', level)));
      ++i;
    } else {
      units.push_back(format[i]);
    }
  }
  return units;
}

// An absent attribute counts as off.
bool IsDocxOn(const StringView* value) { return value && (*value == u"1" || *value == u"true" || *value == u"on"); }

}  // namespace

// Searches from the end, so the last style wins if an id occurs twice. An empty id is refused at
// once, or it would match a style that has no id.
int32_t TDocxReadState::FindStyleById(const TStyleList& list, StringView id) {
  if (id.empty()) return -1;
  for (int32_t i = list.Count(); i-- > 0;)
    if (list[i].ReaderId == id) return i;
  return -1;
}

// A list may carry several w:num numbers, so each list's whole set is searched, the latest list
// first.
TObjHandle TDocxReadState::FindList(int32_t numId) const {
  for (size_t i = DocLists.size(); i-- > 0;) {
    const TAutoList* list = Doc.List(DocLists[i]);
    if (list && std::find(list->FileListNumbers.begin(), list->FileListNumbers.end(), numId) != list->FileListNumbers.end())
      return DocLists[i];
  }
  return kNoObject;
}

void TDocxReadState::ReadListLevel(TAutoList& list, const TXmlNode& lvl) {
  // A missing w:ilvl means level 0, and one out of range moves to the nearest level.
  const int32_t index = std::clamp(DocxInt(lvl, "w:ilvl").value_or(0), 0, kListLevelCount - 1);
  TListLevel& level = list.Levels[static_cast<size_t>(index)];
  // These four start afresh on each call. The other fields keep what the list already had unless a
  // child element states them, which matters when an override is read into a list with filled
  // levels.
  level.Style = 0;
  level.Alignment = 0;
  level.Follow = 0;
  level.Start = 1;
  for (const auto& child : lvl.Children) {
    const Bytes value = DocxVal(*child);
    switch (DocxElementOf(*child)) {
      case TDocxElement::Start: level.Start = std::clamp(DocxInt(*child, "w:val").value_or(1), 0, 32767); break;
      case TDocxElement::NumFmt:
        for (const TDocxListKeyword& entry : kDocxListFormats)
          if (entry.Name == value) level.Style = entry.Value;
        break;
      case TDocxElement::LvlText: level.LevelText = DocxLevelText(DocxValW(*child), index); break;
      // "left", "start" and unknown values give 0.
      case TDocxElement::LvlJc: level.Alignment = value == "center" ? 1 : (value == "right" || value == "end") ? 2 : 0; break;
      case TDocxElement::Suff: level.Follow = value == "space" ? 1 : value == "nothing" ? 2 : 0; break;
      // Only the value 0, which means the level never restarts, is kept; which level a restart
      // depends on is not.
      case TDocxElement::LvlRestart: level.NoRestart = value == "0" ? 1 : 0; break;
      case TDocxElement::LvlPicBulletId:
        // An id without a known picture leaves the level's bullet unchanged.
        if (const auto bullet = PictureBullets.find(DocxValW(*child)); bullet != PictureBullets.end())
          level.PictureBullet = bullet->second;
        break;
      case TDocxElement::IsLgl: level.Legal = DocxToggle(*child, false) ? 1 : 0; break;
      case TDocxElement::PPr: ReadParProps(level.LevelFormat, *child, false); break;
      case TDocxElement::RPr: ReadRunProps(level.NumberFormat, *child); break;
      default: break;
    }
  }
}

void TDocxReadState::ReadNumbering() {
  if (!NumberingPart) return;
  // Has to precede the levels, since ReadListLevel looks up their bullet ids in PictureBullets.
  ReadPictureBullets();
  const TXmlNode& root = NumberingPart->Tree();
  // The definitions by their id; a definition linked to a numbering style takes the levels of
  // the list that style names.
  std::map<int32_t, const TXmlNode*> abstracts;
  for (const auto& child : root.Children)
    if (child->Name == "w:abstractNum")
      if (auto id = DocxInt(*child, "w:abstractNumId"); id && *id >= 0 && *id < kMaxDocxListNumber)
        abstracts.emplace(*id, child);
  // Follows the link through the style, its w:numId, that w:num and its w:abstractNumId. If
  // definition 3 links to a style naming number 5, and number 5 uses definition 7, the levels of 7
  // are read while the list keeps id 3. Where a step fails the definition's own levels serve. Only
  // one link is followed, so definitions linking to each other cannot loop.
  const auto levelsOf = [&](const TXmlNode* abstract) {
    const String link = DocxValW(abstract->ChildByName("w:numStyleLink"));
    if (link.empty() || !StylesPart) return abstract;
    const TXmlNode& style = StylesPart->Tree().ChildWithAttribute("w:style", "w:styleId", link);
    const auto numId = DocxInt(style.Descendant({"w:pPr", "w:numPr", "w:numId"}), "w:val");
    if (!numId) return abstract;
    const TXmlNode& num = root.ChildWithAttribute("w:num", "w:numId", platform::Utf8ToUtf16(std::to_string(*numId)));
    const auto target = abstracts.find(DocxInt(num.ChildByName("w:abstractNumId"), "w:val").value_or(-1));
    return target == abstracts.end() ? abstract : target->second;
  };
  std::map<int32_t, std::unique_ptr<TAutoList>> definitions;
  for (const auto& [id, abstract] : abstracts) {
    auto list = NewAutoList();
    list->ListId = id;
    list->SingleLevel = DocxVal(abstract->ChildByName("w:multiLevelType")) == "singleLevel" ? 1 : 0;
    // The first w:lvl for a level counts; repeats and levels out of range are skipped.
    std::set<int32_t> seen;
    for (const auto& child : levelsOf(abstract)->Children)
      if (child->Name == "w:lvl")
        if (auto ilvl = DocxInt(*child, "w:ilvl"); ilvl && *ilvl >= 0 && *ilvl < kListLevelCount && seen.insert(*ilvl).second)
          ReadListLevel(*list, *child);
    definitions.emplace(id, std::move(list));
  }
  std::set<int32_t> known;
  for (const auto& child : root.Children) {
    if (child->Name != "w:num") continue;
    const auto numId = DocxInt(*child, "w:numId");
    const auto abstractId = DocxInt(child->ChildByName("w:abstractNumId"), "w:val");
    // Number 0 is left out because in a paragraph it means no list.
    if (!numId || *numId < 1 || *numId >= kMaxDocxListNumber || !abstractId) continue;
    const auto definition = definitions.find(*abstractId);
    // The number is marked as known only when its definition exists, so a w:num with a missing
    // definition does not block a later one with the same number.
    if (definition == definitions.end() || !known.insert(*numId).second || DocLists.size() >= kMaxDocxLists) continue;
    bool restarts = false, formats = false;
    for (const auto& o : child->Children)
      if (o->Name == "w:lvlOverride") {
        restarts = restarts || !o->ChildByName("w:startOverride").IsEmpty();
        formats = formats || !o->ChildByName("w:lvl").IsEmpty();
      }
    // A restart on one level outranks format changes on another, since the kind describes the
    // whole w:num.
    const TListOverrideKind kind = restarts  ? TListOverrideKind::Restart
                                   : formats ? TListOverrideKind::FormatOnly
                                             : TListOverrideKind::Unchanged;
    // A document list is known by the numbers the paragraphs name.
    const TObjHandle handle = ListOverrides.Map(Doc, *definition->second, *numId, kind, *numId, [&](TAutoList& list) {
      for (const auto& o : child->Children) {
        if (o->Name != "w:lvlOverride") continue;
        const auto ilvl = DocxInt(*o, "w:ilvl");
        if (!ilvl || *ilvl < 0 || *ilvl >= kListLevelCount) continue;
        if (const auto start = DocxInt(o->ChildByName("w:startOverride"), "w:val"))
          list.Levels[static_cast<size_t>(*ilvl)].Start = std::clamp(*start, 0, 32767);
        if (const TXmlNode& lvl = o->ChildByName("w:lvl"); !lvl.IsEmpty()) ReadListLevel(list, lvl);
      }
    });
    // Each handle is kept once, should Map return a list that is already there.
    if (handle != kNoObject && std::find(DocLists.begin(), DocLists.end(), handle) == DocLists.end()) DocLists.push_back(handle);
  }
  C.HasListOverrides = true;
}

void TDocxReadState::ReadStyles() {
  // What a package leaves unsaid: ten-point text, and widows and orphans kept from pages.
  C.CharFmt[TCharProp::Size] = 20;
  // Set before the package's defaults are read, so a w:pPrDefault that states widow control
  // overrides it.
  SetParFormatField(C.ParFmt, TParProp::WidowControl, 1);
  const TXmlNode& root = StylesPart ? StylesPart->Tree() : TXmlNode::Empty();
  const TXmlNode& defaults = root.ChildByName("w:docDefaults");
  const TXmlNode& defaultPar = defaults.Descendant({"w:pPrDefault", "w:pPr"});
  const TXmlNode& defaultRun = defaults.Descendant({"w:rPrDefault", "w:rPr"});
  ReadParProps(C.ParFmt, defaultPar, false);
  ReadRunProps(C.CharFmt, defaultRun);
  if (const auto language = ParseXmlInteger(defaults.ChildByName("qlx:defLang").Text); language && *language > 0)
    Doc.DefaultLanguage = *language;

  // The default paragraph style comes first; the others keep the package's order.
  std::vector<const TXmlNode*> ordered;
  const TXmlNode* defaultStyle = nullptr;
  std::set<String> ids;
  for (const auto& child : root.Children) {
    // The cap applies to styles accepted, not to elements seen.
    if (child->Name != "w:style" || ordered.size() >= kMaxDocxStyles) continue;
    const Bytes type = child->AttributeBytes("w:type");
    const StringView* id = child->FindAttribute("w:styleId");
    // The id is claimed before the type is tested, so a style of a skipped type, such as a table
    // style, still shuts out a later one with the same id.
    if (!id || id->empty() || !ids.insert(String(*id)).second) continue;
    if (!type.empty() && type != "paragraph" && type != "character" && type != "numbering") continue;
    // A missing type counts as paragraph, and only the first style marked as default is taken.
    if ((type.empty() || type == "paragraph") && !defaultStyle && IsDocxOn(child->FindAttribute("w:default")))
      defaultStyle = child;
    ordered.push_back(child);
  }
  if (defaultStyle) {
    ordered.erase(std::find(ordered.begin(), ordered.end(), defaultStyle));
    ordered.insert(ordered.begin(), defaultStyle);
  }
  ReadingStyle = true;
  // One flag per style added to Doc.Styles, in the same order. ResolveStyles uses the style's
  // index to read it, which holds only if the list was empty before the loop.
  std::vector<bool> chainTops;
  for (const TXmlNode* node : ordered) {
    const Bytes type = node->AttributeBytes("w:type");
    const bool character = type == "character";
    // Character and numbering styles go to lists of their own, so an index is meaningful only
    // within its list.
    TStyleList& list = character ? *C.ImportStyles : type == "numbering" ? NumberingStyles : Doc.Styles;
    auto style = std::make_unique<TStyle>(&list);
    style->ReaderId = node->Attribute("w:styleId").value_or(String());
    const TXmlNode& name = node->ChildByName("w:name");
    style->Name = name.IsEmpty() ? style->ReaderId : DocxValW(name);
    style->DisplayName = style->Name;
    // Links stay as ids for now, because a style may name one that comes later in the package.
    style->ReaderBasedOnName = DocxValW(node->ChildByName("w:basedOn"));
    style->ReaderNextName = DocxValW(node->ChildByName("w:next"));
    // Undefined stands for "not stated", which is how the later merges know what to take from a
    // base.
    MakeCharFormatUndefined(style->CharFormat);
    MakeParFormatUndefined(style->ParFormat);
    if (!character) ReadParProps(style->ParFormat, node->ChildByName("w:pPr"), false);
    ReadRunProps(style->CharFormat, node->ChildByName("w:rPr"));
    if (const auto key = ParseXmlInteger(node->ChildByName("qlx:hotKey").Text); key && *key > 0)
      style->HotKey = static_cast<uint32_t>(*key);
    if (GetParFormatField(style->ParFormat, TParProp::List) == kUndefined32) SetParFormatField(style->ParFormat, TParProp::List, 0);
    if (&list == &Doc.Styles) {
      // A style at the top of a chain states the document defaults as its own.
      const TXmlNode& base = root.ChildWithAttribute("w:style", "w:styleId", style->ReaderBasedOnName);
      const Bytes baseType = base.AttributeBytes("w:type");
      // A base that is missing or is not a paragraph style cannot be found in Doc.Styles, so the
      // chain ends at this style.
      chainTops.push_back(base.IsEmpty() || style->ReaderBasedOnName.empty() ||
                          !(baseType.empty() || baseType == "paragraph"));
    }
    list.AddStyle(std::move(style));
  }
  ReadingStyle = false;
  // The defaults are read a second time into undefined formats. C.CharFmt and C.ParFmt also carry
  // values the package never stated, and those must not be written into the styles as if it had.
  TParFormat defaultsPar;
  TCharFormat defaultsChar;
  MakeParFormatUndefined(defaultsPar);
  MakeCharFormatUndefined(defaultsChar);
  ReadParProps(defaultsPar, defaultPar, false);
  ReadRunProps(defaultsChar, defaultRun);
  ResolveStyles(chainTops, defaultsPar, defaultsChar);
}

void TDocxReadState::ResolveStyles(const std::vector<bool>& chainTops, const TParFormat& defaultsPar,
                                   const TCharFormat& defaultsChar) {
  TStyleList& styles = Doc.Styles;
  // The links are gathered apart from the styles, so no BasedOn ever holds a cycle.
  std::vector<int32_t> basedOn(static_cast<size_t>(styles.Count()), kNoStyle);
  for (int32_t i = 0; i < styles.Count(); ++i) {
    TStyle& style = styles[i];
    const int32_t base = FindStyleById(styles, style.ReaderBasedOnName);
    basedOn[static_cast<size_t>(i)] = base == i ? kNoStyle : base;
    const int32_t next = FindStyleById(styles, style.ReaderNextName);
    // A style without a known next style is followed by itself.
    style.Next = next < 0 ? i : next;
    SetParFormatField(style.ParFormat, TParProp::Style, i);
  }
  CutBasedOnCycles(basedOn);
  for (int32_t i = 0; i < styles.Count(); ++i) styles[i].BasedOn = basedOn[static_cast<size_t>(i)];
  // Must run before the merges below, or they would copy unsettled toggle markers from a base into
  // the styles derived from it.
  ResolveStyleToggles();
  for (int32_t i = 0; i < styles.Count(); ++i) {
    TStyle& style = styles[i];
    TCharFormat chr = style.CharFormat;
    TParFormat par = style.ParFormat;
    std::set<int32_t> visited = {i};
    // Walks from the nearest base outwards and fills only what is still undefined, so the nearest
    // statement wins. With no size in the style, 24 in its base and 28 in the next, the result is
    // 24.
    for (int32_t b = style.BasedOn; b >= 0 && b < styles.Count() && visited.insert(b).second; b = styles[b].BasedOn) {
      FillUndefinedCharProps(chr, styles[b].CharFormat);
      MergeParFormat(par, styles[b].ParFormat);
    }
    // Saved before the defaults go in, so these two hold only what the chain itself states. Both
    // follow the order of Doc.Styles and are read by style index.
    StyleChainChar.push_back(chr);
    StyleChainPar.push_back(par);
    FillUndefinedCharProps(chr, defaultsChar);
    MergeParFormat(par, defaultsPar);
    style.ResolvedCharFormat = chr;
    style.ResolvedParFormat = par;
    SetParFormatField(style.ResolvedParFormat, TParProp::Style, i);
  }
  // Done after all chains are computed. Earlier, the defaults put into a top style would have
  // reached every style below it and entered StyleChainChar and StyleChainPar.
  for (int32_t i = 0; i < styles.Count() && static_cast<size_t>(i) < chainTops.size(); ++i)
    if (chainTops[static_cast<size_t>(i)]) {
      FillUndefinedCharProps(styles[i].CharFormat, defaultsChar);
      MergeParFormat(styles[i].ParFormat, defaultsPar);
    }
  // Character styles keep their own chains for the runs that name them.
  TStyleList& characters = *C.ImportStyles;
  for (int32_t i = 0; i < characters.Count(); ++i) {
    TStyle& style = characters[i];
    const int32_t base = FindStyleById(characters, style.ReaderBasedOnName);
    // Only a style based on itself is cut here; for longer loops the visited set below ends the
    // walk.
    style.BasedOn = base == i ? kNoStyle : base;
    SetParFormatField(style.ParFormat, TParProp::Style, i);
  }
  for (int32_t i = 0; i < characters.Count(); ++i) {
    TStyle& style = characters[i];
    TCharFormat chr = style.CharFormat;
    std::set<int32_t> visited = {i};
    for (int32_t b = style.BasedOn; b >= 0 && b < characters.Count() && visited.insert(b).second;
         b = characters[b].BasedOn)
      FillUndefinedCharProps(chr, characters[b].CharFormat);
    // No document defaults are added, unlike for paragraph styles: what the chain leaves unstated
    // stays undefined, so a run can take it from elsewhere.
    style.ResolvedCharFormat = chr;
  }
  styles.RepairNames();
  RecognizeBuiltInStyles(styles);
  // Reached when the package gave no paragraph style. Without a style manager the list stays empty
  // and the loops below do nothing.
  if (styles.Count() == 0) {
    if (const TStyleManager* manager = GetStyleManager()) manager->EnsureNormalStyle(styles);
    // The built-in styles state nothing of the package: its text takes the document defaults.
    StyleChainChar.clear();
    StyleChainPar.clear();
    // One undefined entry per style keeps both vectors in step with the style indexes.
    for (int32_t i = 0; i < styles.Count(); ++i) {
      TCharFormat chr;
      TParFormat par;
      MakeCharFormatUndefined(chr);
      MakeParFormatUndefined(par);
      StyleChainChar.push_back(chr);
      StyleChainPar.push_back(par);
    }
    for (int32_t i = 0; i < styles.Count(); ++i) {
      styles[i].ResolvedCharFormat = DefaultCharFormat();
      styles[i].ResolvedParFormat = DefaultParFormat();
      SetParFormatField(styles[i].ResolvedParFormat, TParProp::Style, i);
    }
  }
}

namespace {

// Tied to the order of the character properties: moving or inserting one means changing these
// ranges.
bool IsDocxCharToggle(int p) { return (p >= 2 && p <= 5) || (p >= 9 && p <= 14); }
constexpr TParProp kDocxParToggles[] = {TParProp::KeepWithNext,           TParProp::KeepTogether,
                                        TParProp::PageBreakBefore,        TParProp::NoHyphenation,
                                        TParProp::NoSpaceBetweenSameStyle, TParProp::SuppressLineNumbers};

}  // namespace

// Replaces each toggle marker in the paragraph styles with a definite value worked out from what
// the style inherits. It needs BasedOn set and free of cycles. If base A and derived B both hold
// the marker and the default is 0, A is settled from 0 first and B then from A's result.
void TDocxReadState::ResolveStyleToggles() {
  TStyleList& styles = Doc.Styles;
  std::vector<bool> resolved(static_cast<size_t>(styles.Count()), false);
  for (int32_t i = styles.Count(); i-- > 0;) {
    // The chain from the style up; cycles were cut, the visited check only bounds the walk.
    std::vector<int32_t> chain;
    std::set<int32_t> visited;
    for (int32_t s = i; s >= 0 && s < styles.Count() && visited.insert(s).second; s = styles[s].BasedOn)
      chain.push_back(s);
    // Ancestors first, so each flip reads a settled value.
    for (size_t k = chain.size(); k-- > 0;) {
      const int32_t index = chain[k];
      // A base shared by several chains is settled the first time it is met.
      if (resolved[static_cast<size_t>(index)]) continue;
      resolved[static_cast<size_t>(index)] = true;
      TStyle& style = styles[index];
      for (int p = 0; p < kCharPropCount; ++p) {
        // Values a style states outright are left alone; only the marker depends on the base.
        if (!IsDocxCharToggle(p) || style.CharFormat[p] != kCharToggleValue) continue;
        // The document default counts only when no ancestor states the property; the loop stops at
        // the nearest one that does.
        int32_t inherited = C.CharFmt[p];
        for (size_t a = k + 1; a < chain.size(); ++a)
          if (const int32_t v = styles[chain[a]].CharFormat[p]; v != kUndefined32) {
            inherited = v;
            break;
          }
        // If even the default is undefined, the toggle starts from off.
        style.CharFormat[p] = ResolveToggleValue(inherited == kUndefined32 ? 0 : inherited);
      }
      for (const TParProp prop : kDocxParToggles) {
        // Same rule as for the character properties, with the document default taken from
        // C.ParFmt.
        if (GetParFormatField(style.ParFormat, prop) != kParToggleValue) continue;
        int32_t inherited = GetParFormatField(C.ParFmt, prop);
        for (size_t a = k + 1; a < chain.size(); ++a)
          if (const int32_t v = GetParFormatField(styles[chain[a]].ParFormat, prop); v != kUndefined32) {
            inherited = v;
            break;
          }
        SetParFormatField(style.ParFormat, prop, ResolveToggleValue(inherited == kUndefined32 ? 0 : inherited));
      }
    }
  }
}

// ResolveStyles leaves the markers of character styles in place. This turns each one into a plain
// 1 in both formats, and afterwards a marker can no longer be told from a stated 1, so anything
// that still has to tell them apart must come earlier.
void TDocxReadState::SettleCharacterStyleToggles() {
  TStyleList& characters = *C.ImportStyles;
  for (int32_t i = 0; i < characters.Count(); ++i)
    for (TCharFormat* format : {&characters[i].CharFormat, &characters[i].ResolvedCharFormat})
      for (int p = 0; p < kCharPropCount; ++p)
        if (IsDocxCharToggle(p) && (*format)[p] == kCharToggleValue) (*format)[p] = 1;
}

}  // namespace qlx
