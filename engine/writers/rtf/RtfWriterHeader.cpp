// The RTF header groups after the tables: the style sheet (each style's effective formatting
// and, in the program's own \stloverrides group, what the style sets itself), the generator
// and information groups, and the document settings.
#include "engine/writers/rtf/RtfWriterState.h"
#include "platform/HookRegistry.h"

#include "engine/model/document/Doc.h"
#include "engine/model/sections/Section.h"
#include "engine/model/formats/Style.h"
#include "engine/operations/statistics/EditingTime.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "engine/writers/saving/WriterOutput.h"
#include "foundation/environment/FileTypes.h"
#include "foundation/controls/HotKeyEdit.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/SettingsVersion.h"
#include "platform/Keys.h"
#include "platform/Unicode.h"

#include <cmath>
#include <string>

namespace qlx {

namespace {

// Compared with a style's resolved outline level in WriteStyleSheet; a style at this level gets
// the default level back, so the comparison with the defaults finds nothing to write for it.
constexpr int32_t kBodyTextLevel = 9;
constexpr uint16_t kVirtualKeyF1 = 0x70;
// Tested against the flags of LoadSaveOptions(), not against the SaveFlag bits in
// Context.Options.Flags.
constexpr uint32_t kSaveCaretPositionFlag = 0x8;

// Holds the installed callback. Both places that call it test it first, so the writer also works
// when no source has been set.
THook<TRtfDocumentInfoSource> gInfoSourceHook{"RTF writer: the information group (properties, statistics)", THookFiller::Engine};
THook<TRtfDocumentInfoSource>& InfoSource() { return gInfoSourceHook; }

// "Quillora Word Processor 4.3.9.3;": the four parts of the program's version number.
std::string GeneratorText() {
  // The parts are packed in decimal: 40309003 gives 4, then 403 % 100 = 3, then 40309 % 100 = 9,
  // then 3. The two middle parts have room for two digits and the last for three.
  const int32_t v = kProgramSettingsVersion;
  return "Quillora Word Processor " + std::to_string(v / 10000000) + "." + std::to_string(v / 100000 % 100) + "." +
         std::to_string(v / 1000 % 100) + "." + std::to_string(v % 1000) + ";";
}

// Days since 1899-12-30 to the civil date and time.
struct TCivilTime {
  int32_t Year, Month, Day, Hour, Minute, Second;
};
TCivilTime CivilFromSerial(double serial) {
  const double wholeDays = std::floor(serial);
  int64_t seconds = std::llround((serial - wholeDays) * 86400.0);
  // 1899-12-30 is 25569 days before 1970-01-01, the epoch of the civil-date algorithm.
  int64_t days = static_cast<int64_t>(wholeDays) - 25569;
  // Rounding to whole seconds can reach a full day, as for a fraction of 0.999999. The carry turns
  // that into 00:00:00 of the next day instead of 24:00:00.
  if (seconds >= 86400) {
    seconds -= 86400;
    ++days;
  }
  // Moves the origin to 1 March of year 0. With years starting in March the leap day comes last,
  // so month lengths follow one formula. Serial 45292 gives day 19723 from 1970, then 739191, era
  // 5, doe 8706, yoe 23, doy 306 and mp 10, which is 2024-01-01.
  days += 719468;
  // Integer division truncates toward zero, so negative days are shifted first to get a floor; doe
  // then stays within 0 to 146096.
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t doe = days - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  // mp counts from March as 0, so 10 and 11 are January and February, which belong to the next
  // civil year; the line for y adds that 1.
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  const int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  return {static_cast<int32_t>(y),
          static_cast<int32_t>(m),
          static_cast<int32_t>(d),
          static_cast<int32_t>(seconds / 3600),
          static_cast<int32_t>(seconds / 60 % 60),
          static_cast<int32_t>(seconds % 60)};
}

// The name of a format as the file dialogs show it ("Rich Text Format").
String FormatNameOf(int32_t format) {
  // Cuts the filter at the first " (", where the file pattern starts; a filter without one is used
  // whole.
  const std::string_view filter = FormatFilter(format);
  const size_t end = filter.find(" (");
  return platform::Utf8ToUtf16(end == std::string_view::npos ? filter : filter.substr(0, end));
}

}  // namespace

void SetRtfDocumentInfoSource(TRtfDocumentInfoSource source) { InfoSource() = std::move(source); }
bool RtfDocumentInfoSourceInstalled() { return static_cast<bool>(InfoSource()); }

// Without an installed source, only the four counts come from the statistics stored in the
// document and the other fields keep their defaults. WriteInfoGroup does not go through here: it
// calls the source itself and otherwise starts from an empty record.
TRtfDocumentInfo DocumentInfoForSaving(const TDoc& doc) {
  if (InfoSource()) return InfoSource()(doc);
  TRtfDocumentInfo info;
  info.Words = doc.FileStatistics.Words;
  info.Chars = doc.FileStatistics.Characters;
  info.CharsWithSpaces = doc.FileStatistics.CharactersWithSpaces;
  info.Pages = doc.FileStatistics.Pages;
  return info;
}

void TRtfWriter::WriteKeyCode(uint32_t hotKey) {
  const platform::TShiftState shift = HotKeyShiftState(hotKey);
  const uint16_t key = HotKeyKey(hotKey);
  Destination("keycode");
  if (shift & platform::ShiftState::Shift) Keyword("shift");
  if (shift & platform::ShiftState::Ctrl) Keyword("ctrl");
  if (shift & platform::ShiftState::Alt) Keyword("alt");
  // Covers F1 to F24, numbered from 1: 0x74 is written as fn5. Other keys are written as a
  // character.
  if (key >= kVirtualKeyF1 && key < kVirtualKeyF1 + 24) {
    KeywordNum("fn", key - kVirtualKeyF1 + 1);
  } else {
    // The blank ends the preceding control word; without it a letter key would be read as part of
    // that word.
    Literal(" ");
    const char16_t c = key;
    Text(StringView(&c, 1), true);
  }
  CloseGroup();
}

void TRtfWriter::WriteStyleSheet() {
  // Stays set while style properties are written and must be cleared at the end, since the same
  // property writers also serve other output.
  InStyleSheet = true;
  GroupKeyword("stylesheet");
  const TCharFormat& defChars = DefaultCharFormat();
  const TParFormat& defPar = DefaultParFormat();
  for (int32_t i = 0; i < StyleCount; ++i) {
    const TStyle& style = Doc.Styles[i];
    OpenGroup();
    // Style 0 goes without a number, as RTF takes an entry with no number to be paragraph style 0.
    if (i > 0) KeywordNum("s", i);
    if (style.HotKey != 0) WriteKeyCode(style.HotKey);
    // The parent is named only if it still resolves to a style, so no entry refers to a missing
    // one.
    if (style.BasedOn != kNoStyle && Doc.Styles.At(style.BasedOn)) KeywordNum("sbasedon", style.BasedOn);
    KeywordNum("snext", style.Next);

    TCharFormat chars;
    TParFormat par;
    // RTF readers expect each entry to spell out its full formatting; sbasedon alone does not pass
    // the parent's properties on. Hence the resolved formats are written, not the style's own.
    ResolveStyleFormats(style, &chars, &par, 0);
    const int32_t level = GetParFormatField(par, TParProp::OutlineLevel);
    if (level == kBodyTextLevel || style.IsHeading())
      SetParFormatField(par, TParProp::OutlineLevel, GetParFormatField(defPar, TParProp::OutlineLevel));
    // Makes the style field equal to the default so that the comparison below does not write a
    // style reference inside the style's own definition.
    SetParFormatField(par, TParProp::Style, GetParFormatField(defPar, TParProp::Style));
    // Property values written here are read into the style, not into the text.
    CurCharsetClass = IsSymbolFontHandle(chars[TCharProp::Font]) ? 0 : kWesternClass;
    for (int p = 0; p < kCharPropCount; ++p)
      if (chars[p] != defChars[p]) WriteCharProp(p, chars[p]);
    WriteParFormatDiff(par, defPar);

    Destination("stloverrides");
    // Unlike the loop above, this does not compare with the defaults, so a character property the
    // style itself sets to the default value is still handed to WriteCharProp.
    for (int p = 0; p < kCharPropCount; ++p) WriteCharProp(p, style.CharFormat[p]);
    // Works on a copy because the style reference is removed before writing, and the document's
    // style must stay as it is.
    TParFormat own = style.ParFormat;
    SetParFormatFieldUndefined(own, static_cast<int>(TParProp::Style));
    WriteParFormatDiff(own, defPar);
    // No blank after the group: outside a control word a blank is text, and a reader would
    // take it into the name.
    Literal("}");
    Text(style.DisplayName.empty() ? style.Name : style.DisplayName, true);
    Literal(";}");
  }
  if (!(Context.Options.Flags & SaveFlag::NoDocSettings)) {
    // The character styles are numbered after the paragraph styles so that the numbers do not
    // collide: with 12 styles they become cs12, cs13 and cs14.
    const int32_t n = StyleCount;
    Literal("{\\*");
    KeywordNum("cs", n);
    Keyword("additive");
    Literal(" Default Paragraph Font;}");
    const auto noteStyle = [&](int32_t number, const TCharFormat& format, std::string_view name) {
      Literal("{\\*");
      KeywordNum("cs", number);
      Keyword("additive");
      // Both note styles are based on number n, the Default Paragraph Font entry written just
      // before.
      KeywordNum("sbasedon", n);
      for (int p = 0; p < kCharPropCount; ++p) WriteCharProp(p, format[p]);
      Literal(" ");
      Literal(name);
      Literal(";}");
    };
    noteStyle(n + 1, Doc.FootnoteReferenceFormat, "Footnote Reference");
    noteStyle(n + 2, Doc.EndnoteReferenceFormat, "Endnote Reference");
  }
  CloseGroup();
  InStyleSheet = false;
}

void TRtfWriter::WriteDate(std::string_view word, double dateTime) {
  // Zero stands for a date that was not set, so callers can pass a time without checking it.
  if (dateTime == 0) return;
  const TCivilTime t = CivilFromSerial(dateTime);
  GroupKeyword(word);
  KeywordNum("yr", t.Year);
  KeywordNum("mo", t.Month);
  KeywordNum("dy", t.Day);
  KeywordNum("hr", t.Hour);
  KeywordNum("min", t.Minute);
  KeywordNum("sec", t.Second);
  CloseGroup();
}

void TRtfWriter::WriteInfoGroup() {
  Destination("generator");
  Literal(" ");
  Literal(GeneratorText());
  CloseGroup();

  ISaveHost& host = CurrentSaveHost();
  const bool safeCopy = host.WritingSafeCopy(Doc);
  const bool copy = Context.Options.Flags & SaveFlag::SaveCopy;
  const TRtfDocumentInfo info = InfoSource() ? InfoSource()(Doc) : TRtfDocumentInfo{};

  GroupKeyword("info");
  if (safeCopy) {
    StarTextGroup("autosavedorigname", Context.Options.DisplayName);
    StarTextGroup("autosavedorigfmt", FormatNameOf(Doc.Format));
  }
  // The author stands in when nobody is recorded as having saved last; with both empty the
  // operator group is left out.
  const String& op = Doc.LastSavedBy.empty() ? Doc.Author : Doc.LastSavedBy;
  if (!op.empty()) TextGroup("operator", op, true);
  WriteDate("creatim", Doc.CreationTime);
  // An equal modification time is left out, so a missing revtim means the document has not changed
  // since its creation time.
  if (Doc.ModificationTime != Doc.CreationTime) WriteDate("revtim", Doc.ModificationTime);
  WriteDate("printim", Doc.PrintTime);
  if (!info.Title.empty()) TextGroup("title", info.Title, true);
  if (!info.Subject.empty()) TextGroup("subject", info.Subject, true);
  if (!Doc.Author.empty()) TextGroup("author", Doc.Author, true);
  StarTextGroup("manager", info.Manager);
  StarTextGroup("company", info.Company);
  StarTextGroup("category", info.Category);
  if (!info.Keywords.empty()) TextGroup("keywords", info.Keywords, true);
  if (!info.Comments.empty()) TextGroup("doccomm", info.Comments, true);
  if (info.CharsWithSpaces > 0) NumGroup("nofcharsws", info.CharsWithSpaces);
  if (info.Chars > 0) NumGroup("nofchars", info.Chars);
  if (info.Words > 0) NumGroup("nofwords", info.Words);
  if (info.Pages > 0) NumGroup("nofpages", info.Pages);
  // An export copy does not carry the document's save count.
  if (info.SaveCount > 0 && !host.IsExportCopy(Doc)) NumGroup("version", info.SaveCount);
  if (const int32_t minutes = EditingMinutesForSaving(Doc); minutes > 0) NumGroup("edmins", minutes);
  // A document read as the clip bank stays the clip bank when the host does not know it.
  const bool scrapoBank = host.IsScrapoBank(Doc) || Doc.ClipBank;
  if (scrapoBank && safeCopy) Keyword("scrapobank");
  // The caret is kept for safe copies and the clip bank whatever the option says; otherwise the
  // option must be on and the save must not be a copy. Zero values are left out, so a missing
  // keyword stands for position 0.
  if (safeCopy || scrapoBank || ((LoadSaveOptions().Flags & kSaveCaretPositionFlag) && !copy)) {
    if (Doc.Caret.Par > 0) KeywordNum("dskparnr", Doc.Caret.Par);
    if (Doc.Caret.Offset > 0) KeywordNum("dskcharnr", Doc.Caret.Offset);
  }
  const bool targetSet = (Doc.WritingTarget[0] != 0 || Doc.WritingTarget[1] != 0) && !host.WritingTargetReached(Doc);
  // An ordinary copy drops the writing target, while safe copies, backups and the clip bank keep
  // it. The three values are written together, zeros included, once the target counts as set.
  if (targetSet && (!copy || safeCopy || host.WritingBackup(Doc) || scrapoBank)) {
    KeywordNum("wrttargtype", Doc.WritingTarget[0]);
    KeywordNum("wrttarg", Doc.WritingTarget[1]);
    KeywordNum("wrttargrelto", Doc.WritingTarget[2]);
  }
  // Only a document made from an exported table selection has a kind to hand on.
  if (Doc.TableSelectionKind != 0) KeywordNum("tblseltype", Doc.TableSelectionKind);
  CloseGroup();
}

void TRtfWriter::WriteDocSettings() {
  if (Doc.Zoom() != 100) KeywordNum("viewscale", Doc.Zoom());
  // Kinds 3 and 4 share the value 1, so the keyword alone does not tell them apart. Kinds not
  // listed write nothing.
  switch (Doc.ZoomKind) {
    case 1: KeywordNum("viewzk", 2); break;
    case 2: KeywordNum("viewzk", 3); break;
    case 3:
    case 4: KeywordNum("viewzk", 1); break;
    default: break;
  }
  if (Doc.ShapeSelected) Keyword("shpsel");
  // The measure is in twips: 720 is half an inch, the RTF default, and needs no keyword.
  if (Doc.DefaultTabInterval != 720) KeywordNum("deftab", Doc.DefaultTabInterval);
  LiteralWords("\\htmautsp\\useltbaln\\alntblind");
  // Everything below is skipped without a section, hyphenation included, and front() needs a
  // non-empty list.
  if (Sections.empty()) return;
  // These keywords apply to the whole document, so the first section's note options speak for all
  // of it.
  const TSection& first = *Sections.front();
  const TNoteOptions& fn = first.Footnotes;
  if (fn.Position == 1) Keyword("ftnbj");
  if (fn.Position == 2) Keyword("ftntj");
  // Joins a prefix and a format suffix: "ftnn" with format 2 gives ftnnrlc, lower-case roman
  // numerals. A format not listed writes no keyword, leaving the choice to the reader's default.
  const auto numbering = [&](std::string_view prefix, int32_t format) {
    std::string_view suffix;
    switch (format) {
      case 0: suffix = "ar"; break;
      case 1: suffix = "ruc"; break;
      case 2: suffix = "rlc"; break;
      case 3: suffix = "auc"; break;
      case 4: suffix = "alc"; break;
      case 9: suffix = "chi"; break;
      default: return;
    }
    Keyword(std::string(prefix) + std::string(suffix));
  };
  numbering("ftnn", fn.NumberFormat);
  if (fn.Start != 1) KeywordNum("ftnstart", fn.Start);
  if (fn.Restart == 1) Keyword("ftnrestart");
  if (fn.Restart == 2) Keyword("ftnrstpg");
  if (Doc.AutoHyphenation) KeywordNum("hyphauto", 1);
  // Hyphenating capitals is on by default in RTF, so only the off state is written.
  if (!Doc.HyphenationCapitals) KeywordNum("hyphcaps", 0);
  if (Doc.HyphenationZone != 360) KeywordNum("hyphhotz", Doc.HyphenationZone);
  if (Doc.HyphenationLimit != 0) KeywordNum("hyphconsec", Doc.HyphenationLimit);
  const TNoteOptions& en = first.Endnotes;
  if (en.Position == 0) Keyword("aendnotes");
  if (en.Position == 3) Keyword("aenddoc");
  // Shares the footnotes' mapping with another prefix, so format 0 writes aftnnar.
  numbering("aftnn", en.NumberFormat);
  if (en.Start != 1) KeywordNum("aftnstart", en.Start);
  if (en.Restart == 1) Keyword("aftnrestart");
}

}  // namespace qlx
