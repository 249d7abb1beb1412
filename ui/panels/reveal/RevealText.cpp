/*
 * Turns the formatting of a document's scope into marked-up report text whose links can be acted
 * on later. BuildRevealText makes one writer, which settles the scope, gathers its text as a
 * fragment, fetches the analyses of that fragment and writes the groups from them; while two
 * fragments are being compared, a prompt or the comparison is written instead. A link carries an
 * id and often a number, and many of these numbers point into lists the writer fills in the
 * document's TRevealState. Text and state therefore belong together: a new build clears those
 * lists, and the numbers in the previous text stop being valid.
 */
#include "ui/panels/reveal/RevealText.h"

#include "engine/find/FormatDescription.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/formats/Style.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "engine/operations/formatting/RevealState.h"
#include "engine/operations/formatting/RevealedFormatting.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/tables/TableQueries.h"
#include "foundation/controls/HyperBox.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/text/LangManager.h"
#include "platform/Unicode.h"
#include "proofing/spelling/SpellcheckManager.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/mouse/HeaderFooterEditing.h"
#include "ui/document/window/DocForm.h"
#include "engine/layout/view/DocView.h"
#include "ui/panels/board/ControlBoard.h"
#include "ui/shell/bars/ToolbarColors.h"

#include <algorithm>
#include <cassert>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace qlx {

namespace {

constexpr TColor kRevealWarningColor = 0x0000C0;
constexpr int32_t kIconSpelling = 14, kIconRemove = 15, kIconEdit = 16, kIconDelete = 17, kIconInclude = 18,
                  kIconExpand = 19, kIconCollapse = 20;
constexpr char16_t kNbsp = 0xA0;
// The two sets differ in NegativeForms alone. The lines and the comparison describe entries as
// they are, and an entry may hold the "off" value of a property; the scope sentence has most
// default values taken out before it is described.
constexpr uint32_t kLineFlags = DescribeFlag::NegativeForms | DescribeFlag::ColorSamples | DescribeFlag::NoBreakSpaces;
constexpr uint32_t kScopeFlags = DescribeFlag::ColorSamples | DescribeFlag::NoBreakSpaces;

namespace Group {
// A group's number serves twice: as the index of its title in kGroupTitles and as its bit in
// TRevealOptions::ExpandedGroups. A mask of 5 (bits 0 and 2) opens Font and Styles and leaves the
// others closed, so renumbering a group would also change what a stored mask means.
inline constexpr int Font = 0, Paragraph = 1, Styles = 2, Language = 3, Objects = 4, Fields = 5, Unused = 6, Broken = 7;
}
constexpr std::array<const char16_t*, 8> kGroupTitles = {u"Font formatting", u"Paragraph formatting", u"Styles",
                                                         u"Language", u"Objects and special characters", u"Fields",
                                                         u"Unused styles", u"Broken bookmark links"};

// This table and kScopeSubjects are indexed by the RevealScope value, so both must keep its order.
// This one holds the forms for the middle of a sentence, the other those that begin one.
constexpr std::array<const char16_t*, 5> kScopeNames = {u"the document", u"the active header", u"the active footer",
                                                        u"the selection", u"the text at current cursor position"};
constexpr std::array<const char16_t*, 5> kScopeSubjects = {u"The document", u"The active header", u"The active footer",
                                                           u"The selection", u"The text at current cursor position"};

// The index is the object kind, which is also added to RevealLink::ObjectKinds to make the id of
// the kind's link. Kinds 0 to 13 pair entry by entry with kSpecialKeys; the later ones are found
// through the analysis's shapes, tables and range objects. Inserting a name in the middle would
// shift both the captions and the link ids.
constexpr std::array<const char16_t*, 21> kObjectKindNames = {
    u"section breaks", u"column breaks", u"page breaks", u"line breaks", u"tab characters", u"nonbreaking spaces",
    u"nonbreaking hyphens", u"long dashes", u"short dashes", u"Em spaces", u"En spaces", u"thin spaces",
    u"optional hyphens", u"inline pictures", u"floating pictures", u"horizontal lines", u"tables",
    u"footnote references", u"endnote references", u"hyperlinks", u"drop caps"};
// The character of each special kind 0-13 as the analysis keys it.
constexpr std::array<int32_t, 14> kSpecialKeys = {SpecialChar::SectionBreak, SpecialChar::ColumnBreak, SpecialChar::PageBreak,
                                                   SpecialChar::LineBreak,    SpecialChar::Tab,         SpecialChar::NonBreakingSpace,
                                                   SpecialChar::NonBreakingHyphen, 0x2014, 0x2013, 0x2003, 0x2002, 0x2005,
                                                   SpecialChar::OptionalHyphen, 10};
// Compared with a field's type to take hyperlinks out of the general field list, and added to
// RevealLink::FieldTypes to make the id of their line.
constexpr uint8_t kHyperlinkFieldType = 88;

String Num(int64_t n) { return platform::Utf8ToUtf16(std::to_string(n)); }

// Keeps a name of several words from being broken across lines. The length does not change, as
// each space is replaced where it stands.
String Nbsp(String text) {
  for (char16_t& c : text)
    if (c == u' ') c = kNbsp;
  return text;
}

// One range, or ranges in order, none empty or reversed, none touching the next: what
// Normalize leaves as it is.
bool IsNormalFragment(const TCompoundFragment& f) {
  // A single range passes without being looked at, even when it is empty; the test of start
  // against end applies from two ranges on.
  if (f.GetCount() <= 1) return true;
  for (int32_t i = 0; i < f.GetCount(); ++i) {
    const TDocRange& r = f.GetRange(i);
    if (ComparePos(r.Start, r.End) >= 0) return false;
    // The next range must start strictly after this one ends. Offsets 0-3 and 3-5 of one paragraph
    // fail here, because normalising would join them into 0-5.
    if (i + 1 < f.GetCount() && ComparePos(f.GetRange(i + 1).Start, r.End) <= 0) return false;
  }
  return true;
}

// The style field read where it stands, for the walk over every paragraph: its marker (no
// style) reads negative.
int32_t ParagraphStyleIndex(const TParFormat& format) {
  // Reads the two bytes directly, low byte first, and goes through int16_t to get the sign: 05 01
  // gives 0x0105 = 261, while FF FF gives -1. The static_assert stops the build if the field's
  // width changes, since this reading would then be wrong.
  constexpr std::size_t style = static_cast<std::size_t>(TParProp::Style);
  static_assert(ParFormatFieldWidths[style] == 2);
  const std::size_t at = ParFormatFieldOffsets[style];
  return static_cast<int16_t>(static_cast<uint16_t>(format.Bytes[at] | format.Bytes[at + 1] << 8));
}

// The name shown in the report, used for sorting and captions as well. It is not necessarily the
// style's Name: State.UnusedStyles stores Name itself.
const String& StyleName(const TStyle& style) { return style.DisplayName.empty() ? style.Name : style.DisplayName; }

// Owns nothing: Style points into the document's style list and Paragraphs into an entry of the
// Absolute analysis. Both must stay in place while the writer works, which the shared pointer to
// the analysis ensures for the second.
struct TUsedStyle {
  const TStyle* Style;
  const TCompoundFragment* Paragraphs;  // the scope's text in paragraphs of the style (the analysis's)
};

// Good for a single Build: Out and Used are appended to and not cleared, so a second call on the
// same object would repeat the text. The work runs in a fixed order, since the groups read what
// MakeScopeFragment and Analyze leave in the members.
class TRevealWriter {
 public:
  TRevealWriter(TDoc& doc, const TRevealOptions& options) : Doc(doc), Options(options), State(RevealStateOf(doc)) {}

  String Build() {
    // The lists that the link numbers point into start empty for every report, the comparison
    // included. ExpandedLists is left alone on purpose of its use: it remembers, by name, which
    // lists are open from one report to the next.
    State.LinkFragments.clear();
    State.RemovedProperties.clear();
    State.ListNames.clear();
    State.UnusedStyles.clear();
    State.ScopeShapes.clear();
    // The comparing steps replace the whole report and return before the scope is worked out, so
    // no analysis is made for them.
    if (State.Compare == CompareStep::WaitingForFirst || State.Compare == CompareStep::WaitingForSecond) {
      ComparePrompt();
      return Out;
    }
    if (State.Compare == CompareStep::Result) {
      CompareResult();
      return Out;
    }
    Scope = RevealScopeOf(Doc, Options.WholeDocument);
    // A caret in an end-of-row paragraph has no text of its own to report on, so the report ends
    // with this notice. AltColor is written before and after the text, as in Greyed: the same code
    // opens and closes.
    if (Scope == RevealScope::Cursor && IsRowEndParagraph(Doc, Doc.Caret.Par)) {
      Out += HyperCode::AltColor;
      Out += u"The formatting information is unavailable because the selected fragment in the active document "
             u"contains only \"end of row\" characters.";
      Out += HyperCode::AltColor;
      return Out;
    }
    // Analyze compares its entries with ScopeFragment to find what is uniform, so the fragment has
    // to be complete first.
    MakeScopeFragment();
    Analyze();
    Out += HyperCode::LineBreak;
    Out += Link(RevealLink::DirectOnly, -1, {}, String(1, Options.DirectOnly ? HyperCode::Checked : HyperCode::Unchecked));
    Out += u" Report only direct formatting (i.e. the formatting that doesn't match the formatting of the "
           u"corresponding paragraph styles)";
    // The other three groups are nested and do not appear here: ObjectsGroup writes Fields and
    // Broken, and UnusedStyles, called from StylesGroup, writes Unused.
    for (int group : {Group::Font, Group::Paragraph, Group::Styles, Group::Language, Group::Objects}) {
      Out += HyperCode::LineBreak;
      Out += HyperCode::Rule;
      Out += HyperCode::LineBreak;
      WriteGroup(group);
    }
    Out += HyperCode::LineBreak;
    Out += HyperCode::LineBreak;
    return Out;
  }

 private:
  // --- markup ---
  // A fragment of the analyses, which the link list holds for as long as it refers to them.
  int32_t KeepFragment(const TCompoundFragment& analysed) { return State.LinkFragments.Refer(analysed); }
  // A fragment made for the report alone.
  int32_t KeepCopy(const TCompoundFragment& fragment) { return State.LinkFragments.Copy(fragment); }

  // Answers are remembered by the fragment's address. The argument must therefore stay in place
  // and unchanged for the writer's lifetime, as the entries' ranges and ScopeFragment do; a
  // temporary passed here could leave its answer to another fragment that later gets the same
  // address.
  bool IsNormal(const TCompoundFragment& f) {
    // The analysis's fragments are compared many times over and never change while the
    // report is written: each is walked once. An entry of a kept analysis keeps the answer
    // from report to report, until its ranges change.
    const auto [at, added] = NormalFragments.try_emplace(&f, false);
    if (!added) return at->second;
    const auto entry = EntryOfRanges.find(&f);
    // NormalForm has three states: negative for not yet known, 0 for no, 1 for yes. It is written
    // below through a pointer to a const entry, being a remembered answer and not part of the
    // analysis's content.
    if (entry != EntryOfRanges.end() && entry->second->NormalForm >= 0) {
      at->second = entry->second->NormalForm == 1;
      assert(at->second == IsNormalFragment(f) && "an entry's changed ranges forget their form");
      return at->second;
    }
    at->second = IsNormalFragment(f);
    if (entry != EntryOfRanges.end()) entry->second->NormalForm = at->second ? 1 : 0;
    return at->second;
  }

  // Lets IsNormal get from a fragment's address back to the entry that remembers its form. The
  // addresses and entry pointers hold as long as the writer keeps the analysis, so this is called
  // once Absolute or Relative has been set.
  void NoteEntriesOf(const TRevealedFormatting& analysis) {
    for (const auto& entries : analysis.Index)
      for (const TRevealedEntry& e : entries) EntryOfRanges.emplace(&e.Ranges, &e);
  }

  // Compares the text covered, not the way it is cut into ranges. With three normal ranges against
  // two of any form the answer is no at once, since normalising two ranges cannot give three. For
  // 0-3 and 3-5 against 0-5 the longer one is not normal, so both are copied and normalised, and
  // they come out equal.
  bool SameFragment(const TCompoundFragment& a, const TCompoundFragment& b) {
    // The analysis gives its fragments in normal form: a long one is told from a short one by
    // its count, without copying either.
    const TCompoundFragment& fewer = a.GetCount() <= b.GetCount() ? a : b;
    const TCompoundFragment& more = &fewer == &a ? b : a;
    if (IsNormal(more)) {
      // Normalising never adds ranges.
      if (fewer.GetCount() < more.GetCount()) return false;
      if (IsNormal(fewer)) return a.Equals(b);
    }
    TCompoundFragment x = a, y = b;
    x.Normalize();
    y.Normalize();
    return x.Equals(y);
  }
  // Builds link code, id, optional object, optional hint, caption, link code. Id 12 with object 3
  // is written as "12:3"; a negative object leaves just "12". What the object means depends on the
  // id: often a number in State.LinkFragments, elsewhere a style's index, a list name's place or a
  // shape.
  static String Link(int32_t id, int32_t object, StringView hint, StringView caption) {
    String s;
    s += HyperCode::Link;
    s += HyperCode::IdStart;
    s += Num(id);
    if (object >= 0) s += u":" + Num(object);
    s += HyperCode::IdEnd;
    if (!hint.empty()) {
      s += HyperCode::Hint;
      s += hint;
      s += HyperCode::Hint;
    }
    s += caption;
    s += HyperCode::Link;
    return s;
  }
  static String Bold(StringView text) { return HyperCode::Bold + String(text) + HyperCode::Bold; }
  // The opening code surrounds the colour's number; the closing one is the code doubled with
  // nothing between. Shade and ShadeOff follow the same pattern for the background.
  static String Colored(TColor color, StringView text) {
    return HyperCode::TextColor + Num(color) + HyperCode::TextColor + String(text) + HyperCode::TextColor +
           HyperCode::TextColor;
  }
  static String Icon(int32_t icon) { return HyperCode::Glyph + Num(icon) + HyperCode::Glyph; }
  static String Greyed(StringView text) { return HyperCode::AltColor + String(text) + HyperCode::AltColor; }
  void Shade(TColor color) { Out += HyperCode::BackColor + Num(color) + HyperCode::BackColor; }
  void ShadeOff() { Out += String(2, HyperCode::BackColor); }
  void Break(int n = 1) { Out.append(static_cast<std::size_t>(n), HyperCode::LineBreak); }
  static String Count(int32_t n, const char16_t* one, const char16_t* many) {
    return Bold(Num(n)) + u" " + (n == 1 ? one : many);
  }

  // --- scope and analysis ---
  void MakeScopeFragment() {
    // Leaves the fragment empty when nothing fits the scope, for instance when the edited header
    // or footer has no range to give.
    ScopeFragment.SetCount(0);
    if (Scope == RevealScope::Document) {
      for (TStory story : {TStory::Main, TStory::Footnotes, TStory::Endnotes}) {
        const int32_t first = Doc.GetStoryStart(story), last = Doc.GetStoryEnd(story);
        // A story without paragraphs is passed over, and so is a footnote or endnote story that is
        // one paragraph of at most one character, which holds no notes to report. The main story
        // is kept even when it is that short.
        if (last < first || (story != TStory::Main && last == first && Doc.Paragraph(first).Length <= 1)) continue;
        ScopeFragment.AppendRange(TDocRange{{first, 0}, {last, Doc.Paragraph(last).Length}});
      }
    } else if (Scope == RevealScope::Header || Scope == RevealScope::Footer) {
      TDocRange edited{};
      if (GetEditedHeaderFooterRange(Doc, edited)) ScopeFragment.AppendRange(edited);
    } else if (Scope == RevealScope::Selection) {
      ScopeFragment = Doc.Selection();
    } else {
      // The caret's place means one character on either side, kept within the paragraph. In a
      // paragraph of length 5, offset 3 gives 2-4, offset 0 gives 0-1 and offset 5 gives 4-5.
      const int32_t length = Doc.Paragraph(Doc.Caret.Par).Length;
      ScopeFragment.AppendRange(TDocRange{{Doc.Caret.Par, std::max(0, Doc.Caret.Offset - 1)},
                                          {Doc.Caret.Par, std::min(length, Doc.Caret.Offset + 1)}});
    }
  }

  void Analyze() {
    // The direct formatting analysis is taken over below just when the report is limited to it.
    // Absolute is needed in both cases: it supplies the uniform formats, the styles in use, the
    // languages and the objects.
    TKeptRevealedAnalyses analyses = KeptRevealedAnalyses(Doc, ScopeFragment, Options.DirectOnly);
    Absolute = std::move(analyses.Absolute);
    if (analyses.ParagraphStylesKnown) ScopeStyles = std::move(analyses.ParagraphStyles);
    // The link list takes a share of the analysis, so KeepFragment can refer to its fragments
    // without copying them and the links still work after the writer is gone. This must come
    // before the first reference to one of its fragments.
    State.LinkFragments.Hold(Absolute);
    NoteEntriesOf(*Absolute);
    if (Options.DirectOnly) {
      Relative = std::move(analyses.Relative);
      State.LinkFragments.Hold(Relative);
      NoteEntriesOf(*Relative);
    }
    // Every property starts undefined and is filled in when one entry covers the whole scope. If
    // bold covers all of the text it is set here; if it covers half, the property stays undefined,
    // which the groups read as "differs within the scope".
    MakeCharFormatUndefined(UniformChars);
    for (const TRevealedEntry& e : Absolute->Index[RevealIndex::Chars])
      if (SameFragment(e.Ranges, ScopeFragment)) UniformChars[e.Property] = e.Value;
    MakeParFormatUndefined(UniformPars);
    for (const TRevealedEntry& e : Absolute->Index[RevealIndex::Paragraphs]) {
      if (!SameFragment(e.Ranges, ScopeFragment)) continue;
      SetEntryInto(UniformPars, e);
    }
    // The styles in use, by name, each with the text of its paragraphs.
    for (const TRevealedEntry& e : Absolute->Index[RevealIndex::Paragraphs])
      if (e.Property == static_cast<int>(TParProp::Style))
        if (const TStyle* style = Doc.Styles.At(e.Value)) Used.push_back({style, &e.Ranges});
    // The order set here is the order of the passes in FormattingLines and of the lines in
    // StylesGroup.
    std::sort(Used.begin(), Used.end(), [](const TUsedStyle& a, const TUsedStyle& b) { return StyleName(*a.Style) < StyleName(*b.Style); });
  }

  // An analysis entry as a paragraph format: the indent and spacing entries carry their pair.
  static void SetEntryInto(TParFormat& f, const TRevealedEntry& e) {
    // Entries 1 and 2 hold two fields each, so both parts have to be set or the description would
    // lose one. An entry with property 1, Value 720 and Second -360 sets LeftIndent to 720 and
    // FirstIndent to -360. For other entries the property number is the field itself.
    if (e.Property == 1) {
      SetParFormatField(f, TParProp::LeftIndent, e.Value);
      SetParFormatField(f, TParProp::FirstIndent, e.Second);
    } else if (e.Property == 2) {
      SetParFormatField(f, TParProp::LineSpacing, e.Value);
      SetParFormatField(f, TParProp::LineSpacingMultiple, e.Second);
    } else {
      SetParFormatField(f, e.Property, e.Value);
    }
  }

  // --- groups ---
  bool Expanded(int group) const { return (Options.ExpandedGroups >> group & 1) != 0; }

  void GroupHeader(int group) {
    Out += FormatHyperBoxGroupHeader(group, kGroupTitles[static_cast<std::size_t>(group)], Expanded(group));
  }

  // A closed group gets its header and nothing more: its lines are not worked out and no link
  // numbers are kept for them.
  void WriteGroup(int group) {
    GroupHeader(group);
    if (!Expanded(group)) return;
    Break();
    switch (group) {
      case Group::Font: FontGroup(); break;
      case Group::Paragraph: ParagraphGroup(); break;
      case Group::Styles: StylesGroup(); break;
      case Group::Language: LanguageGroup(); break;
      case Group::Objects: ObjectsGroup(); break;
      default: break;
    }
  }

  // The scope's links act on the scope itself when it is more than the selection or the
  // caret's place (the whole text, or the edited header or footer): its fragment goes with them.
  int32_t ScopeLinkObject() {
    // For the selection or the caret the result is -1, so Link leaves the object out. Otherwise
    // the scope is copied into the link list on first use and the number is reused, so the font,
    // paragraph and language links share one copy.
    if (Scope != RevealScope::Document && Scope != RevealScope::Header && Scope != RevealScope::Footer) return -1;
    if (ScopeObject < 0) ScopeObject = KeepCopy(ScopeFragment);
    return ScopeObject;
  }

  String FormattedWith() const { return u"\r" + String(kScopeSubjects[static_cast<std::size_t>(Scope)]) + u" is formatted with "; }
  // Introduces a list of fragments. A caret's scope gets no such heading, as it is one place and
  // not a text with parts.
  void Includes() {
    if (Scope == RevealScope::Cursor) return;
    Out += kScopeSubjects[static_cast<std::size_t>(Scope)];
    Out += u" includes:";
    Break();
  }

  // Returns a warning to follow a description when its font is registered but not installed; an
  // undefined font, a missing font manager or an unknown entry gives an empty string, so callers
  // can append the result without a test.
  String FontNote(const TCharFormat& f) const {
    const int32_t font = f[TCharProp::Font];
    if (font == kUndefined32) return {};
    const TFontManager* fonts = GetFontManager();
    const TRegFont* entry = fonts ? fonts->Font(font) : nullptr;
    if (!entry || entry->Installed) return {};
    // Stays true when no property but the font is described, language aside. The font's name then
    // stands right before the note and is not repeated; beside other properties the note has to
    // say which font it means.
    bool alone = true;
    for (int n = 1; n < kCharPropCount; ++n)
      if (n != static_cast<int>(TCharProp::Language) && f[n] != kUndefined32) alone = false;
    return u" " + Colored(kRevealWarningColor, alone ? String(u"(unavailable on this system)")
                                                    : u"(the \"" + entry->Name + u"\" font is unavailable on this system)");
  }

  // The sentence of the scope's uniform format (the formatting that is not the default).
  void ScopeSentence(bool characters) {
    // Works on copies of the uniform formats, because LanguageGroup still needs the language that
    // is removed here.
    String description;
    if (characters) {
      TCharFormat f = UniformChars;
      f[TCharProp::Language] = kUndefined32;
      // Values equal to the default are dropped so that the sentence names what is special. The
      // loop starts at 2, which leaves properties 0 and 1 in the sentence even at their defaults.
      for (int n = 2; n < kCharPropCount; ++n)
        if (f[n] == DefaultCharFormat()[n]) f[n] = kUndefined32;
      description = DescribeFormat(&f, nullptr, u", ", kScopeFlags, &Doc);
      if (!description.empty())
        Out += FormattedWith() + Link(RevealLink::FontOfScope, ScopeLinkObject(), {}, description) + FontNote(f) + u".";
    } else {
      TParFormat f = UniformPars;
      for (int n = 0; n < kParPropCount; ++n) {
        // These three fields are described even when they equal the default. The style is always
        // taken out below, as the Styles group reports it.
        if (n == 2 || n == 3 || n == static_cast<int>(TParProp::Alignment)) continue;
        if (n == static_cast<int>(TParProp::Style) || GetParFormatField(f, n) == GetParFormatField(DefaultParFormat(), n))
          SetParFormatFieldUndefined(f, n);
      }
      description = DescribeFormat(nullptr, &f, u", ", kScopeFlags, &Doc);
      if (!description.empty()) Out += FormattedWith() + Link(RevealLink::ParagraphOfScope, ScopeLinkObject(), {}, description) + u".";
    }
    if (!description.empty()) Break(2);
  }

  // Puts the entries into one otherwise undefined format, so the description names just their
  // properties. The chars result is filled for characters only; with paragraphs it is left
  // untouched, which is why callers test characters before passing it to FontNote.
  String EntryDescription(const std::vector<const TRevealedEntry*>& entries, bool characters, TCharFormat* chars) {
    if (characters) {
      TCharFormat f;
      MakeCharFormatUndefined(f);
      for (const TRevealedEntry* e : entries) f[e->Property] = e->Value;
      if (chars) *chars = f;
      return DescribeFormat(&f, nullptr, u", ", kLineFlags, &Doc);
    }
    TParFormat f;
    MakeParFormatUndefined(f);
    for (const TRevealedEntry* e : entries) SetEntryInto(f, *e);
    return DescribeFormat(nullptr, &f, u", ", kLineFlags, &Doc);
  }

  // The icon that opens or closes a named list of the report; true when the list is open, so
  // its items follow.
  bool OpenableListLink(const String& name) {
    // Whether a list is open is remembered by name in the document's state, so the name must come
    // out the same from report to report. The link itself carries the name's place in ListNames,
    // which is filled anew each time.
    const bool open = State.ExpandedLists.count(name) != 0;
    State.ListNames.push_back(name);
    const int32_t keptName = static_cast<int32_t>(State.ListNames.size()) - 1;
    Out += u" " + Link(open ? RevealLink::CollapseList : RevealLink::ExpandList, keptName,
                       open ? u"Click to collapse fragments" : u"Click to expand fragments", Icon(open ? kIconCollapse : kIconExpand));
    return open;
  }

  // A fragment's ranges as a list the user opens and closes.
  // rangeAction: the icon link each range carries (0: none); removeAction: a second one that
  // removes the range's direct formatting (0: none).
  void FragmentList(const TCompoundFragment& fragment, const String& name, int32_t rangeAction, bool trailingBreak,
                    int32_t removeAction = 0, const std::vector<int32_t>& removed = {}) {
    // A fragment of one range needs no list: the link on its line already selects it.
    if (fragment.GetCount() <= 1) return;
    if (!OpenableListLink(name)) return;
    Out += u":";
    for (int32_t i = 0; i < fragment.GetCount(); ++i) {
      Break();
      // Each range becomes a fragment of its own, copied because the analysis has no such fragment
      // to refer to. The select, edit and remove links of the item all share the one number.
      TCompoundFragment one;
      one.SetCount(0);
      one.AppendRange(fragment.GetRange(i));
      const int32_t kept = KeepCopy(one);
      Out += HyperCode::Indent2;
      Out += Link(RevealLink::SelectRange, kept, u"Click to select fragment in the document", u"#" + Bold(Num(i + 1)));
      if (rangeAction != 0) Out += u" " + Link(rangeAction, kept, {}, Icon(kIconEdit));
      if (removeAction != 0) Out += u" " + RemoveLink(removeAction, kept, removed);
      Out += HyperCode::Indent2;
    }
    if (trailingBreak) Break();
  }

  // The analysis entries of the font or paragraph group, grouped into lines.
  void FormattingLines(bool characters) {
    const int index = characters ? RevealIndex::Chars : RevealIndex::Paragraphs;
    const int32_t describeLink = characters ? RevealLink::FontOfFragment : RevealLink::ParagraphOfFragment;
    const int32_t removeLink = characters ? RevealLink::RemoveDirectChars : RevealLink::RemoveDirectPars;
    const int32_t rangeLink = characters ? RevealLink::FontOfRange : RevealLink::ParagraphOfRange;
    // Language and paragraph style have groups of their own, and the character style is left out
    // of the font lines; without this filter they would appear here as well.
    auto wanted = [&](const TRevealedEntry& e) {
      if (characters) return e.Property != static_cast<int>(TCharProp::Language) && e.Property != static_cast<int>(TCharProp::CharStyle);
      return e.Property != static_cast<int>(TParProp::Style);
    };
    auto byPropertyThenValue = [](const TRevealedEntry* a, const TRevealedEntry* b) {
      return a->Property != b->Property ? a->Property < b->Property : a->Value < b->Value;
    };
    bool any = false;
    // The report of all formatting: entries covering the whole scope are left out here, since
    // ScopeSentence deals with uniform formatting. What remains is what differs between parts of
    // the scope.
    if (!Options.DirectOnly) {
      std::vector<const TRevealedEntry*> entries;
      for (const TRevealedEntry& e : Absolute->Index[static_cast<std::size_t>(index)])
        if (wanted(e) && !SameFragment(e.Ranges, ScopeFragment)) entries.push_back(&e);
      std::sort(entries.begin(), entries.end(), byPropertyThenValue);
      if (!entries.empty()) Includes();
      int32_t lastProperty = -1;
      bool shaded = false;
      for (const TRevealedEntry* e : entries) {
        // Values of one property stand on consecutive lines, and the background changes when the
        // property does. With entries of properties 3, 3 and 5 the second follows after one break,
        // while the third follows after two breaks and in the other shade.
        if (lastProperty != -1) {
          if (e->Property != lastProperty) {
            Break(2);
            shaded = !shaded;
            Shade(shaded ? GetPanelShadeColor() : BoardFaceShade());
          } else {
            Break();
          }
        }
        lastProperty = e->Property;
        FragmentLine({e}, characters, describeLink, 0, rangeLink);
        any = true;
      }
      ShadeOff();
      return;
    }
    // The report of direct formatting goes style by style, because an entry of Relative is
    // measured against a paragraph style and carries that style's index. The same property set
    // under two styles is thus reported in two passes.
    for (const TUsedStyle& used : Used) {
      std::vector<const TRevealedEntry*> entries;
      for (const TRevealedEntry& e : Relative->Index[static_cast<std::size_t>(index)])
        if (wanted(e) && e.Style == used.Style->Index()) entries.push_back(&e);
      if (entries.empty()) continue;
      std::sort(entries.begin(), entries.end(), byPropertyThenValue);
      any = true;
      // At the caret everything goes into one plain sentence without links for selecting or
      // removing.
      if (Scope == RevealScope::Cursor) {
        Break();
        Out += u"There is the following direct formatting at current cursor position:";
        Break(2);
        TCharFormat chars;
        Out += EntryDescription(entries, characters, &chars);
        if (characters) Out += FontNote(chars);
        Out += u".";
        Break();
        continue;
      }
      // Takes the entries that cover all of the style's paragraphs out of the list, so the loop
      // below sees just the partial ones.
      PassHeader(used, entries, characters);
      while (!entries.empty()) {
        // The entries over the same fragment make one line.
        std::vector<const TRevealedEntry*> line;
        // Refers to the entry's ranges in the analysis, not to an element of the vector, so it
        // stays valid while entries are erased. The first entry equals itself, so every round
        // removes at least one and the loop ends. Bold and italic over the same two fragments come
        // out as one line.
        const TCompoundFragment& first = entries.front()->Ranges;
        for (auto it = entries.begin(); it != entries.end();)
          if (SameFragment((*it)->Ranges, first)) {
            line.push_back(*it);
            it = entries.erase(it);
          } else {
            ++it;
          }
        FragmentLine(line, characters, describeLink, removeLink, rangeLink);
        Break();
      }
      // Closes the indent and the shade that PassHeader opened for this style.
      Out += HyperCode::Indent1;
      ShadeOff();
    }
    if (!any) {
      Out += Greyed(characters ? u"No direct font formatting. " : u"No direct paragraph formatting. ");
      Out += Greyed(String(characters ? u"The font formatting of " : u"The paragraph formatting of ") +
                    kScopeNames[static_cast<std::size_t>(Scope)] + (characters ? u" completely corresponds to the font formatting" : u" completely corresponds to the paragraph formatting") +
                    u" of the associated paragraph style(s).");
    }
  }

  static TColor BoardFaceShade() { return ToolbarColors().Face; }

  // The block that opens a style's pass: what covers all its paragraphs comes first.
  void PassHeader(const TUsedStyle& used, std::vector<const TRevealedEntry*>& entries, bool characters) {
    // The entries that cover exactly the style's paragraphs. They are erased from the caller's
    // list here; left in, they would be written again as ordinary lines.
    std::vector<const TRevealedEntry*> whole;
    for (auto it = entries.begin(); it != entries.end();)
      if (SameFragment((*it)->Ranges, *used.Paragraphs)) {
        whole.push_back(*it);
        it = entries.erase(it);
      } else {
        ++it;
      }
    const String name = StyleName(*used.Style);
    // One number serves the links for selecting the paragraphs, changing their font or paragraph
    // format, removing the formatting and including it in the style.
    const int32_t paragraphs = KeepFragment(*used.Paragraphs);
    Break();
    Shade(GetPanelShadeColor());
    Break();
    Out += HyperCode::Indent1;
    Out += u"The " + Bold(Link(characters ? RevealLink::EditStyleChars : RevealLink::EditStylePars, used.Style->Index(), {}, name)) + u" " +
           Link(RevealLink::SelectStyleParagraphs, paragraphs, u"Click to select the \"" + name + u"\" paragraphs", u"paragraphs");
    if (whole.empty()) {
      Out += u" include fragments with direct formatting:";
      Break();
      return;
    }
    Out += u" are " + Colored(kRevealWarningColor, u"entirely formatted") + u" with the following direct formatting:";
    Break();
    TCharFormat chars;
    const String description = EntryDescription(whole, characters, &chars);
    Out += Link(characters ? RevealLink::FontOfStyleParagraphs : RevealLink::ParagraphOfStyleParagraphs, paragraphs, {}, description);
    if (characters) Out += FontNote(chars);
    Out += u" " + RemoveLink(characters ? RevealLink::RemoveDirectChars : RevealLink::RemoveDirectPars, paragraphs, PropertiesOf(whole));
    Out += u" " + Link(characters ? RevealLink::IncludeChars : RevealLink::IncludePars, paragraphs, IncludeHint(*used.Style),
                       Icon(kIconInclude));
    // Needed just when partial entries remain for the lines that follow.
    if (!entries.empty()) {
      Break(2);
      Out += u"The " + Bold(name) + u" paragraphs are also partially formatted with the following direct formatting:";
      Break();
    }
  }

  // The entries of a line must cover the same text, and there must be at least one, since the
  // first one's ranges stand for all. A zero removeLink marks the report of all formatting: the
  // remove and include links are then left out, for the single ranges too.
  void FragmentLine(const std::vector<const TRevealedEntry*>& line, bool characters, int32_t describeLink, int32_t removeLink,
                    int32_t rangeLink) {
    const TCompoundFragment& fragment = line.front()->Ranges;
    const int32_t kept = KeepFragment(fragment);
    TCharFormat chars;
    const String description = EntryDescription(line, characters, &chars);
    // Taken from the paragraph where the first range starts, so the fragment must have a range. In
    // the direct formatting report this is the style named by the include link.
    const TStyle* style = Doc.Styles.At(GetParFormatField(Doc.Paragraph(fragment.GetRange(0).Start.Par).Format, TParProp::Style));
    // Kind, description and style together name the list, so "bold" under two styles opens and
    // closes separately. If the description changes, the name does too, and the list starts closed
    // unless that name was opened before.
    const String listName = String(characters ? u"font/" : u"par/") + description + u"/" + (style ? StyleName(*style) : String());
    const int32_t count = fragment.GetCount();
    Out += Link(RevealLink::SelectFragment, kept,
                count == 1 ? u"Click to select fragment in the document" : u"Click to select fragments in the document",
                Count(count, u"fragment", u"fragments"));
    Out += u" formatted with " + Link(describeLink, kept, {}, description);
    if (characters) Out += FontNote(chars);
    const std::vector<int32_t> removed = PropertiesOf(line);
    if (removeLink != 0) {
      Out += u" " + RemoveLink(removeLink, kept, removed);
      if (style)
        Out += u" " + Link(characters ? RevealLink::IncludeChars : RevealLink::IncludePars, kept, IncludeHint(*style),
                           Icon(kIconInclude));
    }
    FragmentList(fragment, listName, rangeLink, false,
                 removeLink == 0 ? 0 : characters ? RevealLink::RemoveRangeChars : RevealLink::RemoveRangePars, removed);
  }

  // The properties a line of the report lists: what its remove link sets back.
  static std::vector<int32_t> PropertiesOf(const std::vector<const TRevealedEntry*>& line) {
    // Gives each property number once, in the order of the line. These are the entry's numbers: 1
    // stands for both indents and 2 for both line spacing fields, as in SetEntryInto.
    std::vector<int32_t> properties;
    for (const TRevealedEntry* e : line)
      if (std::find(properties.begin(), properties.end(), e->Property) == properties.end()) properties.push_back(e->Property);
    return properties;
  }

  // The link's text has room for the fragment's number but not for the properties, so these are
  // stored in the state under that number as the link is made. A second call with the same number
  // replaces the stored list.
  String RemoveLink(int32_t id, int32_t kept, const std::vector<int32_t>& properties) {
    State.RemovedProperties[kept] = properties;
    return Link(id, kept, u"Click to remove direct formatting", Icon(kIconRemove));
  }

  static String IncludeHint(const TStyle& style) {
    return u"Click to include this direct formatting into the default formatting of the \"" + StyleName(style) + u"\" style";
  }

  void FontGroup() {
    // Formatting shared by the whole scope is summed up first, but not when the report is limited
    // to direct formatting: UniformChars comes from the full analysis and does not tell direct
    // formatting from the style's.
    if (!Options.DirectOnly) ScopeSentence(true);
    FormattingLines(true);
  }
  void ParagraphGroup() {
    if (!Options.DirectOnly) ScopeSentence(false);
    FormattingLines(false);
  }

  void StylesGroup() {
    // With a larger scope every style gets a line whose link applies another style to its text. At
    // the caret there is a single sentence, and its link edits the style itself.
    if (Scope != RevealScope::Cursor) {
      Includes();
      bool first = true;
      for (const TUsedStyle& used : Used) {
        if (!first) Break();
        first = false;
        const int32_t kept = KeepFragment(*used.Paragraphs);
        const int32_t count = used.Paragraphs->GetCount();
        Out += Link(RevealLink::SelectFragment, kept,
                    count == 1 ? u"Click to select fragment in the document" : u"Click to select fragments in the document",
                    Count(count, u"fragment", u"fragments"));
        Out += u" formatted with the " +
               Bold(Link(RevealLink::ChooseStyle, kept, u"Click to choose a different style", StyleName(*used.Style))) + u" style";
        // Named by the style's index and not its name, so an open list stays open when the style
        // is renamed.
        FragmentList(*used.Paragraphs, u"style/" + Num(used.Style->Index()), RevealLink::ChooseStyleForRange, false);
      }
    } else if (!Used.empty()) {
      Out += u"The text at the current cursor position is formatted with the " +
             Bold(Link(RevealLink::EditStyle, Used.front().Style->Index(), {}, StyleName(*Used.front().Style))) + u" style.";
    }
    // Concerns the whole document whatever the scope is, so it is written at the caret as well.
    UnusedStyles();
  }

  // The styles of the document's paragraphs, row ends apart. A long document has tens of
  // thousands of paragraphs and a handful of styles: whether a paragraph ends a row is asked
  // only of one whose style is not yet known to be used.
  // The analysis knows the styles of the scope's paragraphs when its fragment is whole
  // paragraphs: only the paragraphs outside it are walked then.
  std::vector<bool> StylesInUse() const {
    const int32_t styles = Doc.Styles.Count();
    std::vector<bool> used(static_cast<std::size_t>(styles), false);
    auto walk = [&](int32_t from, int32_t to) {
      for (int32_t p = from; p < to; ++p) {
        const int32_t index = ParagraphStyleIndex(Doc.Paragraph(p).Format);
        if (index < 0 || index >= styles || used[static_cast<std::size_t>(index)] || IsRowEndParagraph(Doc, p)) continue;
        used[static_cast<std::size_t>(index)] = true;
      }
    };
    const int32_t count = Doc.ParagraphCount();
    // Without styles from the analysis every paragraph of the document is walked.
    if (!ScopeStyles) {
      walk(0, count);
      return used;
    }
    for (int32_t index : *ScopeStyles)
      if (index >= 0 && index < styles) used[static_cast<std::size_t>(index)] = true;
    // Walks the gaps between the ranges. With 10 paragraphs and ranges over paragraphs 2-3 and
    // 6-7, the walks take 0-1 and 4-5 here and 8-9 after the loop. The max below keeps this mark
    // from moving backwards.
    int32_t after = 0;  // the paragraph after the last range
    for (int32_t i = 0; i < ScopeFragment.GetCount(); ++i) {
      const TDocRange& r = ScopeFragment.GetRange(i);
      walk(after, std::min(r.Start.Par, count));
      after = std::max(after, r.End.Par + 1);
    }
    walk(after, count);
    return used;
  }

  void UnusedStyles() {
    const std::vector<bool> used = StylesInUse();
    // A style that a used style is based on stays: deleting it would change that style.
    std::vector<bool> keep = used;
    for (int32_t i = 0; i < Doc.Styles.Count(); ++i) {
      if (!used[static_cast<std::size_t>(i)]) continue;
      int32_t base = Doc.Styles[i].BasedOn;
      // Follows the chain of base styles: if style 5 is used, based on 2, which is based on 0,
      // then 2 and 0 are kept as well. The guard ends the walk after 64 steps, so styles based on
      // each other in a circle cannot hang it.
      for (int guard = 0; base >= 0 && base < Doc.Styles.Count() && guard < 64; ++guard) {
        keep[static_cast<std::size_t>(base)] = true;
        base = Doc.Styles[base].BasedOn;
      }
    }
    std::vector<const TStyle*> unused;
    for (int32_t i = 0; i < Doc.Styles.Count(); ++i)
      if (!keep[static_cast<std::size_t>(i)] && !Doc.Styles[i].Name.empty()) unused.push_back(&Doc.Styles[i]);
    if (unused.empty()) return;
    std::sort(unused.begin(), unused.end(), [](const TStyle* a, const TStyle* b) { return StyleName(*a) < StyleName(*b); });
    Break(2);
    Out += u"   ";
    GroupHeader(Group::Unused);
    if (!Expanded(Group::Unused)) return;
    // Stored by Name, not by the shown name, and only when the group is open, since the link that
    // deletes them all is written only then.
    for (const TStyle* style : unused) State.UnusedStyles.push_back(style->Name);
    Out += HyperCode::Indent2;
    for (const TStyle* style : unused) {
      Break();
      Out += Bold(Link(RevealLink::EditUnusedStyle, style->Index(), {}, StyleName(*style)));
      // Normal stays: the text falls back on it.
      if (style->Index() != 0) Out += u" " + Link(RevealLink::DeleteStyle, style->Index(), u"Click to delete the style", Icon(kIconDelete));
    }
    // Left out when style 0 is the only one listed, as there would be nothing to delete.
    if (unused.size() > 1 || unused.front()->Index() != 0) {
      Break();
      Out += Link(RevealLink::DeleteUnusedStyles, -1, {}, u"Delete all unused styles");
    }
    Out += HyperCode::Indent2;
  }

  String SpellNote(int32_t language) const {
    // The order of the tests matters: the manager is asked for only once it is known to exist. The
    // icon is followed by a nonbreaking space so that it stays with the language's name.
    if (language == kUndefined32 || !SpellcheckManagerExists() || !GetSpellcheckManager().HasSpellchecker(language)) return {};
    return Icon(kIconSpelling) + String(1, kNbsp);
  }

  void LanguageGroup() {
    // Defined when one language covers the whole scope, as found by Analyze. One sentence is then
    // enough; otherwise the languages are listed by name with their fragments.
    const int32_t uniform = UniformChars[TCharProp::Language];
    if (uniform != kUndefined32) {
      Out += u"\r" + String(kScopeSubjects[static_cast<std::size_t>(Scope)]) + u" is marked as belonging to the " +
             Link(RevealLink::LanguageOfScope, ScopeLinkObject(), u"Click to change language", SpellNote(uniform) + Nbsp(GetLanguageName(uniform))) +
             u" language.";
      return;
    }
    Includes();
    std::vector<const TRevealedEntry*> languages;
    for (const TRevealedEntry& e : Absolute->Index[RevealIndex::Chars])
      if (e.Property == static_cast<int>(TCharProp::Language)) languages.push_back(&e);
    std::sort(languages.begin(), languages.end(), [](const TRevealedEntry* a, const TRevealedEntry* b) {
      return GetLanguageName(a->Value) < GetLanguageName(b->Value);
    });
    bool first = true;
    for (const TRevealedEntry* e : languages) {
      if (!first) Break();
      first = false;
      const String name = Nbsp(GetLanguageName(e->Value));
      const int32_t kept = KeepFragment(e->Ranges);
      const int32_t count = e->Ranges.GetCount();
      Out += Link(RevealLink::SelectFragment, kept,
                  count == 1 ? u"Click to select fragment in the document" : u"Click to select fragments in the document",
                  Count(count, u"fragment", u"fragments"));
      Out += u" associated with the " +
             Link(RevealLink::LanguageOfFragment, kept, count == 1 ? u"Click to change language of the fragment" : u"Click to change language of the fragments",
                  SpellNote(e->Value) + name) +
             u" language";
      // The list is named after the language as shown, so two languages with the same shown name
      // would open and close together.
      FragmentList(e->Ranges, u"lang/" + name, RevealLink::LanguageOfRange, false);
    }
  }

  // analysed: a fragment of the analyses, else one made for the report.
  void ObjectLine(int32_t id, int kind, const TCompoundFragment& fragment, bool analysed, const String& listName) {
    Break();
    Out += u"   ";
    // A fragment of the analysis is referred to; one built from collected ranges is a local of the
    // caller and must be copied, as the links outlive it.
    const int32_t kept = analysed ? KeepFragment(fragment) : KeepCopy(fragment);
    const int32_t count = fragment.GetCount();
    Out += Link(id, kept, count == 1 ? u"Click to select object in the document" : u"Click to select objects in the document",
                String(kObjectKindNames[static_cast<std::size_t>(kind)]) + u": " + Bold(Num(count)));
    FragmentList(fragment, listName.empty() ? u"obj/" + Num(kind) : listName, 0, false);
  }

  // The floating pictures are objects, not text: their links carry the pictures themselves.
  void FloatingPictures() {
    // The shapes are copied into the state because the link to all of them carries no object. The
    // link of a single picture holds its handle directly, not a number of the fragment list.
    State.ScopeShapes.assign(Absolute->Shapes.begin(), Absolute->Shapes.end());
    const std::size_t count = State.ScopeShapes.size();
    Break();
    Out += u"   " + Link(RevealLink::FloatingPictures, -1,
                         count == 1 ? u"Click to select object in the document" : u"Click to select objects in the document",
                         String(kObjectKindNames[14]) + u": " + Bold(Num(static_cast<int64_t>(count))));
    if (count <= 1) return;
    const String name = u"shapes";
    if (!OpenableListLink(name)) return;
    Out += u":";
    for (std::size_t i = 0; i < count; ++i) {
      Break();
      Out += HyperCode::Indent2;
      Out += Link(RevealLink::FloatingPicture, State.ScopeShapes[i], u"Click to select object in the document",
                  u"#" + Bold(Num(static_cast<int64_t>(i) + 1)));
      Out += HyperCode::Indent2;
    }
  }

  static TCompoundFragment RangesOf(const std::vector<TDocRange>& ranges) {
    TCompoundFragment f;
    f.SetCount(0);
    for (const TDocRange& r : ranges) f.AppendRange(r);
    return f;
  }

  // Special characters come from the analysis's index, pictures and tables from its own lists, and
  // notes, drop caps, hyperlinks and other fields from its range objects. A kind that does not
  // occur gets no line, and any records whether one was written.
  void ObjectsGroup() {
    bool any = false;
    for (int kind = 0; kind <= 13; ++kind) {
      // A special character's entry has the character as both its property and its value, hence
      // the key given twice.
      if (const TRevealedEntry* e = Absolute->Find(RevealIndex::Specials, kSpecialKeys[static_cast<std::size_t>(kind)],
                                                  kSpecialKeys[static_cast<std::size_t>(kind)])) {
        ObjectLine(RevealLink::ObjectKinds + kind, kind, e->Ranges, true, {});
        any = true;
      }
      // Placed inside the loop so that floating pictures directly follow inline ones, which are
      // kind 13, even when there are no inline pictures.
      if (kind == 13 && !Absolute->Shapes.empty()) {
        FloatingPictures();
        any = true;
      }
    }
    if (!Absolute->Tables.empty()) {
      ObjectLine(RevealLink::ObjectKinds + 16, 16, RangesOf(Absolute->Tables), false, {});
      any = true;
    }
    std::vector<TDocRange> footnotes, endnotes, dropCaps, hyperlinks;
    // The map collects the ranges by keyword and type and at the same time puts the lines in order
    // of keyword. Hyperlinks do not get in here; they have a line of their own above the Fields
    // group.
    std::map<std::pair<String, int>, std::vector<TDocRange>> fields;
    for (TObjHandle h : Absolute->RangeObjects) {
      const TField* f = Doc.RangeObjectOf(h);
      // A handle that no longer leads to a range object is passed over.
      if (!f) continue;
      if (f->Kind == TRangeKind::NoteReference) (f->NoteKind == kEndnote ? endnotes : footnotes).push_back(f->Range);
      else if (f->Kind == TRangeKind::DropCap) dropCaps.push_back(f->Range);
      else if (f->Kind == TRangeKind::Field && f->Type == kHyperlinkFieldType) hyperlinks.push_back(f->Range);
      else if (f->Kind == TRangeKind::Field) fields[{FieldDisplayName(*f), f->Type}].push_back(f->Range);
    }
    for (auto [kind, list] : {std::pair{17, &footnotes}, std::pair{18, &endnotes}, std::pair{20, &dropCaps}})
      if (!list->empty()) {
        ObjectLine(RevealLink::ObjectKinds + kind, kind, RangesOf(*list), false, {});
        any = true;
      }
    if (!hyperlinks.empty()) {
      ObjectLine(RevealLink::FieldTypes + kHyperlinkFieldType, 19, RangesOf(hyperlinks), false, u"hlinks");
      any = true;
    }
    // Fields alone are enough to avoid this message, though they do not set any: they are written
    // in a group of their own below.
    if (!any && fields.empty()) {
      Out += Greyed(String(kScopeSubjects[static_cast<std::size_t>(Scope)]) + u" contains no objects or special characters.");
      return;
    }
    if (!fields.empty()) {
      Break();
      Out += u"   ";
      GroupHeader(Group::Fields);
      if (Expanded(Group::Fields)) {
        Out += HyperCode::Indent2;
        for (const auto& [key, ranges] : fields) {
          Break();
          const TCompoundFragment fragment = RangesOf(ranges);
          const int32_t kept = KeepCopy(fragment);
          Out += Link(RevealLink::FieldTypes + key.second, kept,
                      ranges.size() == 1 ? u"Click to select object in the document" : u"Click to select objects in the document",
                      key.first + u": " + Bold(Num(static_cast<int64_t>(ranges.size()))));
          FragmentList(fragment, u"fld/" + Num(key.second), 0, false);
        }
        Out += HyperCode::Indent2;
      }
    }
    if (!Absolute->BrokenReferences.empty()) {
      Break(2);
      Out += u"   ";
      // The warning colour is set around the header by hand, as Colored takes a finished text
      // while GroupHeader writes straight into Out.
      Out += HyperCode::TextColor + Num(kRevealWarningColor) + HyperCode::TextColor;
      GroupHeader(Group::Broken);
      Out += String(2, HyperCode::TextColor);
      if (Expanded(Group::Broken)) {
        Out += HyperCode::Indent1;
        // Counts the references actually found, so the shown numbers have no gaps when a handle
        // leads to nothing.
        int32_t n = 0;
        for (TObjHandle h : Absolute->BrokenReferences)
          if (const TField* f = Doc.RangeObjectOf(h)) {
            Break();
            TCompoundFragment one;
            one.SetCount(0);
            one.AppendRange(f->Range);
            Out += Link(RevealLink::SelectRange, KeepCopy(one), u"Click to select fragment in the document", u"#" + Bold(Num(++n)));
          }
        Out += HyperCode::Indent1;
      }
    }
  }

  // The field code up to its first space, with a-z raised to capitals: "ref Intro" gives "REF". A
  // code without a space is used whole. A code that is empty or starts with a space gives no
  // keyword, and the type is shown instead, as in "Field 33".
  static String FieldDisplayName(const TField& f) {
    String keyword = f.Code.substr(0, f.Code.find(u' '));
    for (char16_t& c : keyword)
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    return keyword.empty() ? u"Field " + Num(f.Type) : keyword;
  }

  // --- comparing ---
  String OkCancelButtons() {
    String s;
    s += HyperCode::LineBreak;
    s += HyperCode::LineBreak;
    s += HyperCode::Bold;
    s += HyperCode::Centred;
    // OK is a link only when there is a selection and the caret is not in an end-of-row paragraph;
    // otherwise it is greyed text that cannot be clicked. Cancel works in either case.
    const bool can = HasSelection(Doc) && !IsRowEndParagraph(Doc, Doc.Caret.Par);
    s += can ? Link(RevealLink::CompareOk, -1, {}, u"[    OK    ]") : Greyed(u"[    OK    ]");
    s += u"       " + Link(RevealLink::CompareCancel, -1, {}, u"[  Cancel  ]");
    s += HyperCode::Centred;
    s += HyperCode::Bold;
    return s;
  }

  void ComparePrompt() {
    if (State.Compare == CompareStep::WaitingForFirst) {
      Out += u"Please select the " + Bold(u"first fragment") +
             u" in the document whose formatting you would like to compare, then click the " + Bold(u"OK") + u" button below.";
    } else {
      // Copied into the link list, as no analysis is made while comparing and there is nothing to
      // refer to.
      Out += u"The " + Link(RevealLink::SelectFragment, KeepCopy(State.Compared[0]), u"Click to select fragment in the document", u"first selection fragment") +
             u" has been recorded.";
      Break(2);
      Out += u"Please select the " + Bold(u"second fragment") +
             u" in the document whose formatting you would like to compare to the previously selected fragment, then click the " +
             Bold(u"OK") + u" button below.";
    }
    Break(2);
    Out += u"Or click the " + Bold(u"Cancel") + u" button below to cancel comparing formatting.";
    Out += OkCancelButtons();
  }

  // Takes the zero-based place in State.Compared and shows it counted from 1.
  String FragmentNumberLink(int n, const char16_t* caption) {
    return Link(RevealLink::SelectFragment, KeepCopy(State.Compared[static_cast<std::size_t>(n)]),
                u"Click to select fragment in the document", String(caption) + kNbsp + Bold(u"#" + Num(n + 1)));
  }

  void CompareResult() {
    std::array<TCharFormat, 2> chars;
    std::array<TParFormat, 2> pars;
    std::array<bool, 2> mixed{};
    for (std::size_t n = 0; n < 2; ++n) {
      // A property that differs within a fragment comes back undefined, which is how mixed is
      // found in the loops below. Character style, language and paragraph fields 18 to 21 do not
      // count towards it, and they are then made undefined on both sides so that they cannot cause
      // a difference either.
      chars[n] = GetCommonCharFormat(Doc, &State.Compared[n], nullptr);
      pars[n] = GetCommonParagraphFormat(Doc, &State.Compared[n], nullptr);
      for (int p = 0; p < kCharPropCount; ++p)
        if (p != static_cast<int>(TCharProp::CharStyle) && p != static_cast<int>(TCharProp::Language) && chars[n][p] == kUndefined32)
          mixed[n] = true;
      for (int p = 0; p < kParPropCount; ++p)
        if ((p < 18 || p > 21) && IsParFormatFieldUndefined(pars[n], p)) mixed[n] = true;
      chars[n][TCharProp::CharStyle] = kUndefined32;
      chars[n][TCharProp::Language] = kUndefined32;
      for (int p = 18; p <= 21; ++p) SetParFormatFieldUndefined(pars[n], p);
    }
    if (CharFormatsEqual(chars[0], chars[1]) && ParFormatsEqual(pars[0], pars[1])) {
      Out += u"The selected " + FragmentNumberLink(0, u"fragment") + u" and " + FragmentNumberLink(1, u"fragment") +
             u" are identically formatted.";
    } else {
      Out += Bold(u"Formatting differences:");
      for (std::size_t n = 0; n < 2; ++n) {
        // The reduction is done on copies, because the next round compares against this fragment's
        // full format. If both fragments are red and just the first is bold, the copy of the first
        // loses the colour and keeps bold.
        TCharFormat c = chars[n];
        TParFormat p = pars[n];
        UndefineEqualCharProps(c, chars[1 - n]);
        UndefineEqualParProps(p, pars[1 - n]);
        // Read before it is cleared: the style is shown as a link of its own and must not appear
        // in the paragraph description too.
        const int32_t style = GetParFormatField(p, TParProp::Style);
        SetParFormatFieldUndefined(p, static_cast<int>(TParProp::Style));
        std::vector<String> parts;
        const int32_t kept = KeepCopy(State.Compared[n]);
        const String charText = DescribeFormat(&c, nullptr, u", ", kLineFlags, &Doc);
        const String parText = DescribeFormat(nullptr, &p, u", ", kLineFlags, &Doc);
        if (!charText.empty()) parts.push_back(Link(RevealLink::FontOfFragment, kept, {}, charText));
        if (!parText.empty()) parts.push_back(Link(RevealLink::ParagraphOfFragment, kept, {}, parText));
        if (style != kUndefined32)
          if (const TStyle* s = Doc.Styles.At(style))
            parts.push_back(Link(RevealLink::ChooseStyle, kept, u"Click to choose a different style", u"the \"" + StyleName(*s) + u"\" style"));
        // One side can have nothing to show, for instance when it is mixed exactly where the other
        // is uniform. Its paragraph and the link to apply it are then left out.
        if (parts.empty()) continue;
        Break(2);
        Out += u"The " + Link(RevealLink::SelectFragment, kept, u"Click to select fragment in the document",
                              u"fragment " + Bold(u"#" + Num(static_cast<int64_t>(n) + 1))) + u" is formatted with ";
        for (std::size_t i = 0; i < parts.size(); ++i) Out += (i ? u", " : u"") + parts[i];
        Out += u".";
        Break();
        Out += HyperCode::Indent2;
        // The object is the number of the fragment the formatting comes from, while the caption
        // names the one it goes to. For n = 0 the link carries 1 and says #2; for n = 1 it carries
        // 2 and says #1.
        Out += Link(RevealLink::CompareApply, static_cast<int32_t>(n) + 1, {},
                    Bold(u"Apply the above formatting to the fragment #" + Num(static_cast<int64_t>(2 - n)) + u"."));
        Out += HyperCode::Indent2;
      }
    }
    if (mixed[0] && mixed[1]) {
      Break(2);
      Out += u"Note that both selected fragments include differently formatted subfragments.";
    } else if (mixed[0] || mixed[1]) {
      Break(2);
      Out += u"Note that the selected " + FragmentNumberLink(mixed[0] ? 0 : 1, u"fragment") + u" includes differently formatted subfragments.";
    }
    Break(4);
    Out += HyperCode::Bold;
    Out += HyperCode::Centred;
    Out += Link(RevealLink::CompareCancel, -1, {}, u"[  Close  ]");
    Out += HyperCode::Centred;
    Out += HyperCode::Bold;
  }

  TDoc& Doc;
  // Held by reference, so the caller's options must outlive the writer; BuildRevealText meets this
  // by using the writer within a single expression.
  const TRevealOptions& Options;
  // Belongs to the document and stays after the writer is gone, which is what lets a click on the
  // finished text find its fragments.
  TRevealState& State;
  String Out;
  int Scope = RevealScope::Document;
  TCompoundFragment ScopeFragment;
  int32_t ScopeObject = -1;
  // Shared with the link list, which refers to their fragments until the next report.
  std::shared_ptr<const TRevealedFormatting> Absolute = std::make_shared<TRevealedFormatting>();
  // Starts as an empty analysis rather than null and is replaced only for a report of direct
  // formatting.
  std::shared_ptr<const TRevealedFormatting> Relative = std::make_shared<TRevealedFormatting>();
  std::unordered_map<const TCompoundFragment*, bool> NormalFragments;
  std::unordered_map<const TCompoundFragment*, const TRevealedEntry*> EntryOfRanges;  // the analyses' entries
  TCharFormat UniformChars{};
  TParFormat UniformPars{};
  std::vector<TUsedStyle> Used;
  std::optional<std::vector<int32_t>> ScopeStyles;  // the styles of the scope's paragraphs, when the analysis knows them
};

}  // namespace

// Translates the stored general options: two flag bits and the mask of open groups, whose bits are
// the Group numbers.
TRevealOptions RevealOptionsFromSettings() {
  const TGeneralOptions& general = GeneralOptions();
  TRevealOptions options;
  options.DirectOnly = (general.Flags & kRevealFlagDirectOnly) != 0;
  options.WholeDocument = (general.Flags & kRevealFlagWholeDocument) != 0;
  options.ExpandedGroups = general.CBCats[1];
  return options;
}

int RevealScopeOf(TDoc& doc, bool wholeDocument) {
  if (wholeDocument) {
    // While a header or footer is edited, the whole text the user works on is that one.
    TDocDispatcher* dispatcher = GetDocDispatcher();
    TDocForm* form = dispatcher ? dispatcher->FormOf(doc) : nullptr;
    // With no window for the document, or one in which no header or footer is being edited, the
    // whole document is the scope.
    if (!form || !form->View().EditingHeaderFooter()) return RevealScope::Document;
    TDocView& view = form->View();
    // The edited container is a footer if it is the one in the footer zone of the edited page;
    // anything else counts as a header.
    return ContainerOfZone(view, view.EditedPage(), TPageZone::Footer) == view.EditedHeaderFooter() ? RevealScope::Footer
                                                                                                   : RevealScope::Header;
  }
  return HasSelection(doc) ? RevealScope::Selection : RevealScope::Cursor;
}

// Besides returning the text this refills the document's reveal state, so the text of an earlier
// call must not be used for clicks any more.
String BuildRevealText(TDoc& doc, const TRevealOptions& options) { return TRevealWriter(doc, options).Build(); }

}  // namespace qlx
