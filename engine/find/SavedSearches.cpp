/*
 * Keeps the user's saved searches in one process-wide list and converts them to and from a
 * settings value, which is an RTF document squeezed onto one line. Writing lays each search out as
 * five paragraphs plus styles that carry its find and replace formats, and reading takes the same
 * layout apart, so both directions must agree on paragraph order, header digits and style names.
 * The list is read from the settings on first use, and changes to it reach them only through
 * SaveSavedSearches. A search can also be described in plain sentences for display.
 */
#include "engine/find/SavedSearches.h"

#include "engine/find/FormatDescription.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/DocumentLoading.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/formats/Style.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/writers/plaintext/PlainTextDocSource.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "foundation/environment/FormatCodes.h"
#include "foundation/text/LangManager.h"
#include "foundation/text/Memory.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/Locale.h"

#include <algorithm>
#include <cctype>

namespace qlx {
namespace {

// Header, find text, find style name, replace text and replace style name, in that order.
constexpr int kParagraphsPerSearch = 5;

struct TSavedSearchStore {
  TSavedSearchList List;
  // Kept apart from the list, because an empty list is a valid result of loading.
  bool Loaded = false;
};

TSavedSearchStore& Store() {
  static TSavedSearchStore store;
  return store;
}

// Numbers count from 1, so the first search owns the styles "f1" and "r1".
String StyleNameFor(char16_t side, std::size_t number) {
  const std::string digits = std::to_string(number);
  return String(1, side) + String(digits.begin(), digits.end());
}

void AppendPlainParagraph(TDoc& doc, StringView text, bool first) {
  TPar* par = nullptr;
  if (first) {
    // A new document already has one paragraph, and the first text must reuse it; an extra one
    // would spoil the multiple of five that reading insists on.
    par = &doc.Paragraph(0);
  } else {
    par = &doc.AppendParagraph(TStory::Main, doc.CreatePar());
  }
  par->Format = DefaultParFormat();
  par->AppendText(text);
  par->AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
  // The length is recounted last, when both the text and its mark are in.
  par->RecountLength();
}

// Formats travel as styles because the paragraphs hold only plain text. A format with nothing
// defined gets no style, which TakeFormatStyle reads back as no format.
void AddFormatStyle(TDoc& doc, const String& name, const TFindFormat& format) {
  TParFormat paragraph = format.ParFormat;
  SetParFormatFieldUndefined(paragraph, static_cast<int>(TParProp::List));
  SetParFormatFieldUndefined(paragraph, static_cast<int>(TParProp::Style));
  if (IsCharFormatUndefined(format.CharFormat) && IsParFormatUndefined(paragraph)) return;
  auto style = std::make_unique<TStyle>(&doc.Styles);
  style->Name = name;
  style->DisplayName = name;
  style->CharFormat = format.CharFormat;
  style->ParFormat = paragraph;
  // The stored style carries list 0, and reading makes the property undefined again, so it does
  // not come back as a search condition.
  SetParFormatField(style->ParFormat, TParProp::List, 0);
  doc.Styles.AddStyle(std::move(style));
}

void TakeFormatStyle(TDoc& doc, const String& name, TFindFormat& format) {
  const int32_t index = doc.Styles.IndexOfStyleName(name);
  if (index < 0) return;
  const TStyle& style = doc.Styles[index];
  format.CharFormat = style.CharFormat;
  format.ParFormat = style.ParFormat;
  SetParFormatFieldUndefined(format.ParFormat, static_cast<int>(TParProp::List));
  SetParFormatFieldUndefined(format.ParFormat, static_cast<int>(TParProp::Style));
}

// Whether the text ends with a control word ("\\par", "\\fs24"), which the next letter or
// digit would continue.
bool EndsWithControlWord(const Bytes& text) {
  // Walks back over digits, a minus sign and letters to the backslash. For "\\fs24" it skips "24",
  // then "fs", and finds the backslash; plain text such as "abc" has none in front and gives
  // false.
  std::size_t at = text.size();
  while (at > 0 && std::isdigit(static_cast<unsigned char>(text[at - 1]))) --at;
  if (at > 0 && text[at - 1] == '-') --at;
  const std::size_t letters = at;
  while (at > 0 && std::isalpha(static_cast<unsigned char>(text[at - 1]))) --at;
  if (at == letters || at == 0 || text[at - 1] != '\\') return false;
  // The backslash itself is not an escaped one.
  std::size_t backslashes = 0;
  while (at > backslashes && text[at - 1 - backslashes] == '\\') ++backslashes;
  // An odd number of backslashes means the last one starts a control word. With two, they stand
  // for a literal backslash and the letters after it are plain text.
  return backslashes % 2 == 1;
}

// One line: a backslash before a line end stands for a paragraph end; other line ends are
// nothing to RTF, but one that ended a control word leaves a space in its place.
Bytes OnOneLine(const std::string& rtf) {
  Bytes out;
  out.reserve(rtf.size());
  for (std::size_t i = 0; i < rtf.size(); ++i) {
    const char c = rtf[i];
    if (c == '\\' && i + 1 < rtf.size() && (rtf[i + 1] == '\r' || rtf[i + 1] == '\n')) {
      out += "\\par ";
      ++i;
      // A carriage return and line feed together are one line end and must give one paragraph, not
      // two.
      if (i + 1 < rtf.size() && rtf[i] == '\r' && rtf[i + 1] == '\n') ++i;
      continue;
    }
    if (c == '\r' || c == '\n') {
      // Without the space, "\\b" at a line's end followed by "old" would become the different
      // control word "\\bold". The space also ends the word, so the second half of a line-end pair
      // adds no other.
      if (EndsWithControlWord(out)) out += ' ';
      continue;
    }
    out += c;
  }
  return out;
}

// Takes off the mark that AppendPlainParagraph put on, so that the text comes back as it was
// saved.
String ParagraphText(TDoc& doc, int32_t par) {
  String text = doc.Paragraph(par).PlainText();
  if (!text.empty() && text.back() == SpecialChar::ParagraphMark) text.pop_back();
  return text;
}

// The break goes before the line, so a description begins with empty lines; DescribeSavedSearch
// strips them at its end.
void AddLine(String& out, StringView line) {
  out += u"\r\n";
  out += line;
}

void DescribeFormatPart(String& out, const TFindFormat& format, bool replace) {
  if (IsFindFormatEmpty(format)) return;
  out += u"\r\n";
  TCharFormat characters = format.CharFormat;
  const int32_t language = characters[TCharProp::Language];
  // The language gets a sentence of its own below, so it is hidden from the general description
  // first.
  characters[TCharProp::Language] = kUndefined32;
  const String chars = DescribeFormat(&characters, nullptr, u", ", 0);
  if (!chars.empty()) AddLine(out, (replace ? u"Format found text with " : u"Search for ") + chars + u".");
  if (language != kUndefined32) {
    AddLine(out, (replace ? u"Mark found text with the \"" : u"Search for text marked with the \"") + GetLanguageName(language) +
                     (replace ? u"\" language." : u"\" language."));
  }
  TParFormat paragraph = format.ParFormat;
  // These properties are kept out of the sentence; the style is named separately by its display
  // name.
  for (const TParProp p : {TParProp::Style, TParProp::List, TParProp::ListLevel, TParProp::TableLevel, TParProp::Collapsed})
    SetParFormatFieldUndefined(paragraph, static_cast<int>(p));
  const String pars = DescribeFormat(nullptr, &paragraph, u", ", 0);
  if (!pars.empty()) AddLine(out, (replace ? u"Format found text with " : u"Search for ") + pars + u".");
  if (!format.StyleName.empty()) {
    AddLine(out, replace ? u"Apply \"" + format.StyleName + u"\" style to found text."
                         : u"Search for \"" + format.StyleName + u"\" style.");
  }
}

}  // namespace

void SortSavedSearches(TSavedSearchList& list) {
  // A stable sort keeps searches whose names compare as equal in their earlier order.
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
    return platform::CompareStrings(a->Name, b->Name, true) < 0;
  });
}

// The list owns its searches, so each one is duplicated and changes to the copy do not reach the
// original.
TSavedSearchList CopySavedSearches(const TSavedSearchList& list) {
  TSavedSearchList copy;
  for (const auto& s : list) copy.push_back(std::make_unique<TSavedSearch>(*s));
  return copy;
}

Bytes SavedSearchesToSettingsValue(const TSavedSearchList& list) {
  if (list.empty()) return {};
  auto doc = NewDoc();
  // Added only when the table is empty, so that a search's format style does not become the
  // document's first style.
  if (doc->Styles.Count() == 0) {
    auto normal = std::make_unique<TStyle>(&doc->Styles);
    normal->StyleId = 0;
    normal->Name = normal->DisplayName = u"Normal";
    normal->CharFormat = DefaultCharFormat();
    normal->ParFormat = DefaultParFormat();
    doc->Styles.AddStyle(std::move(normal));
  }
  // Whatever the first paragraph already holds must go, or it would stand in front of the first
  // header.
  doc->Paragraph(0).Text.Clear();
  bool first = true;
  for (std::size_t n = 0; n < list.size(); ++n) {
    const TSavedSearch& s = *list[n];
    // The leading digit is the number of flag digits that follow. A search named "Dates" with
    // whole words and a replacement gives "40101Dates".
    String header = u"4";
    header += (s.Flags & SavedSearchFlag::ExactMatch) ? u'1' : u'0';
    header += (s.Flags & SavedSearchFlag::WholeWords) ? u'1' : u'0';
    header += (s.Flags & SavedSearchFlag::Wildcards) ? u'1' : u'0';
    header += s.HasReplace ? u'1' : u'0';
    header += s.Name;
    // Empty texts get their paragraph too, as reading finds each field by its position alone.
    for (const String& text : {header, s.FindText, s.FindFormat.StyleName, s.ReplaceText, s.ReplaceFormat.StyleName}) {
      AppendPlainParagraph(*doc, text, first);
      first = false;
    }
    AddFormatStyle(*doc, StyleNameFor(u'f', n + 1), s.FindFormat);
    AddFormatStyle(*doc, StyleNameFor(u'r', n + 1), s.ReplaceFormat);
  }
  TMemory out;
  if (WriteMainStoryToMemory(*doc, out, kFormatRtf) != 0) return {};
  return OnOneLine(std::string(reinterpret_cast<const char*>(out.Data()), out.Size()));
}

TSavedSearchList SavedSearchesFromSettingsValue(const Bytes& value) {
  TSavedSearchList list;
  if (value.empty()) return list;
  auto doc = NewDoc();
  TDocOpeningOptions options;
  InitMemoryOpeningOptions(options, reinterpret_cast<const uint8_t*>(value.data()), value.size());
  options.Format = static_cast<int32_t>(TDocFormat::Rtf);
  if (!doc->LoadDocument(options)) return list;
  const int32_t count = doc->MainParagraphCount();
  // A count that does not divide by five means the layout is broken, so nothing is taken from the
  // value at all.
  if (count % kParagraphsPerSearch != 0) return list;
  for (int32_t p = 0; p + kParagraphsPerSearch <= count; p += kParagraphsPerSearch) {
    const String header = ParagraphText(*doc, p);
    // Six characters are the count, four flags and at least one letter of the name. A header that
    // fails the test ends the reading, and the searches before it are kept.
    if (header.size() < 6 || header[0] < u'4' || header[0] > u'9') break;
    auto s = std::make_unique<TSavedSearch>();
    if (header[1] == u'1') s->Flags |= SavedSearchFlag::ExactMatch;
    if (header[2] == u'1') s->Flags |= SavedSearchFlag::WholeWords;
    if (header[3] == u'1') s->Flags |= SavedSearchFlag::Wildcards;
    s->HasReplace = header[4] == u'1';
    // The count tells where the name starts: in "40101Dates" it is 4, so the name begins at index
    // 5.
    s->Name = header.substr(static_cast<std::size_t>(header[0] - u'0') + 1);
    s->FindText = ParagraphText(*doc, p + 1);
    s->FindFormat.StyleName = ParagraphText(*doc, p + 2);
    s->ReplaceText = ParagraphText(*doc, p + 3);
    s->ReplaceFormat.StyleName = ParagraphText(*doc, p + 4);
    // The search is not in the list yet, so size plus one gives the number it was written under.
    const std::size_t number = list.size() + 1;
    TakeFormatStyle(*doc, StyleNameFor(u'f', number), s->FindFormat);
    TakeFormatStyle(*doc, StyleNameFor(u'r', number), s->ReplaceFormat);
    list.push_back(std::move(s));
  }
  SortSavedSearches(list);
  return list;
}

// Hands out the live list, not a copy; after changing it, call SaveSavedSearches to store the
// change.
TSavedSearchList& SavedSearches() {
  LoadSavedSearches();
  return Store().List;
}

void LoadSavedSearches() {
  TSavedSearchStore& store = Store();
  if (store.Loaded) return;
  // Set before the value is parsed, so a value that cannot be read is not tried again on every
  // call.
  store.Loaded = true;
  store.List = SavedSearchesFromSettingsValue(GeneralOptions().SavedSearches);
}

// Expects the list to have been loaded, since a store that was never loaded is empty and would be
// written as such.
void SaveSavedSearches() {
  TSavedSearchStore& store = Store();
  GeneralOptions().SavedSearches = SavedSearchesToSettingsValue(store.List);
}

// The list still owns the result, so the pointer holds only while that entry stays in it. Null
// means no name compares as equal.
TSavedSearch* FindSavedSearch(StringView name) {
  for (const auto& s : SavedSearches())
    if (platform::CompareStrings(s->Name, name, true) == 0) return s.get();
  return nullptr;
}

String DescribeSavedSearch(const TSavedSearch& search) {
  String out;
  if (!search.FindText.empty()) {
    AddLine(out, u"Find what:");
    AddLine(out, search.FindText);
  }
  DescribeFormatPart(out, search.FindFormat, false);
  if (!search.ReplaceText.empty()) {
    out += u"\r\n";
    AddLine(out, u"Replace with:");
    AddLine(out, search.ReplaceText);
  }
  DescribeFormatPart(out, search.ReplaceFormat, true);
  if (search.Flags != 0) {
    String items;
    auto item = [&](StringView text) {
      if (!items.empty()) items += u", ";
      items += text;
    };
    // Whole words is left out when wildcards are on. With all three flags set the line reads
    // "Options: exact match, use wildcards."
    if ((search.Flags & SavedSearchFlag::WholeWords) && !(search.Flags & SavedSearchFlag::Wildcards)) item(u"whole words");
    if (search.Flags & SavedSearchFlag::ExactMatch) item(u"exact match");
    if (search.Flags & SavedSearchFlag::Wildcards) item(u"use wildcards");
    out += u"\r\n";
    AddLine(out, u"Options: " + items + u".");
  }
  while (out.size() >= 2 && out[0] == u'\r' && out[1] == u'\n') out.erase(0, 2);
  return out;
}

}  // namespace qlx
