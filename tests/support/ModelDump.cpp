/*
 * Turns a document model into plain text that tests can compare with stored expectations.
 * DumpModel first gives range objects stable names, then writes stories, sections, styles, lists,
 * ranges, shapes and table rows, and last what the history holds. The naming function is passed
 * down to the helpers, so a range reads the same in the text, in its own entry and in links to it.
 * Values that equal a default or are undefined are mostly left out to keep the dumps short.
 * ExpectMatchesDumpFile compares such text with a file, or rewrites the file when asked to.
 */
#include "tests/support/ModelDump.h"

#include "engine/model/formats/AutoList.h"
#include "engine/model/formats/BorderSets.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/tables/TableRow.h"
#include "engine/writers/plaintext/PlainTextDocSource.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "foundation/environment/FormatCodes.h"
#include "foundation/text/Memory.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "foundation/startup/GlobalManagers.h"
#include "foundation/text/TabTables.h"
#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <unordered_map>
#include <sstream>

namespace qlx::test {

namespace {

// Indexed by property number, which is also the kind of a property tag, so the order must follow
// those numbers. CharValue relies on it too: 0 is the font, and 7, 15 and 16 are the colours ulc,
// cf and hl.
constexpr const char* kCharPropNames[kCharPropCount] = {
    "font", "size", "b", "i", "strike", "dstrike", "ul", "ulc", "cs", "scaps", "caps", "shad",
    "outl", "embo", "impr", "cf", "hl", "script", "scale", "spacing", "offset", "kern", "lang"};

// Indexed by paragraph property number. ParFormatText tests 17 (tabs), 22 (borders) and 23
// (shading) by number, so a shift in this order must be carried over there.
constexpr const char* kParPropNames[kParPropCount] = {
    "fi", "li", "sl", "slmult", "ri", "align", "keepn", "keep", "pagebb", "widow", "nohyph", "sb",
    "sa", "ctxsp", "noline", "style", "outline", "tabs", "list", "ilvl", "table", "collapsed", "borders", "shading"};

// The cast to unsigned gives negative values a fixed eight digits: -1 prints as FFFFFFFF.
std::string Hex(int32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08X", static_cast<uint32_t>(v));
  return buf;
}

// Shows the sentinel for "not set" as a word, so it cannot be mistaken for a real value in a dump.
std::string Num(int32_t v) { return v == kUndefined32 ? std::string("undef") : std::to_string(v); }

// Prefers the font's name to its registry handle. With no font manager, or a handle the manager
// does not know, it falls back to the number, such as "#12".
std::string FontName(int32_t handle) {
  const TFontManager* fonts = GetFontManager();
  const TRegFont* font = fonts ? fonts->Font(handle) : nullptr;
  return font ? platform::Utf16ToUtf8(font->Name) : "#" + Num(handle);
}

std::string CharValue(int prop, int32_t value) {
  // This test comes first so that an undefined font or colour reads "undef" and not as a handle or
  // hex digits.
  if (value == kUndefined32) return "undef";
  if (prop == 0) return FontName(value);
  if (prop == 7 || prop == 15 || prop == 16) return Hex(value);
  return std::to_string(value);
}

// Text with the characters that the dump uses for itself, and control units, escaped.
std::string Readable(StringView text) {
  std::string out;
  for (const char16_t c : text) {
    // An opening bracket starts the dump's own markers, so a literal one in the text becomes \[
    // and the backslash itself is doubled.
    if (c == u'[' || c == u'\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 32) {
      // The number after \x is decimal: a unit of value 31 prints as \x31.
      out += "\\x" + std::to_string(c);
    } else {
      out += platform::Utf16ToUtf8(StringView(&c, 1));
    }
  }
  return out;
}

std::string SpecialName(int32_t code) {
  switch (code) {
    case SpecialChar::ParagraphMark: return "[par]";
    case SpecialChar::ColumnBreak: return "[column]";
    case SpecialChar::LineBreak: return "[line]";
    case SpecialChar::PageBreak: return "[page]";
    case SpecialChar::Tab: return "[tab]";
    case SpecialChar::NonBreakingSpace: return "[nbsp]";
    case SpecialChar::NonBreakingHyphen: return "[nbhyphen]";
    case SpecialChar::OptionalHyphen: return "[opthyphen]";
    case SpecialChar::AutoNoteNumber: return "[notenumber]";
    default: return "[special " + std::to_string(code) + "]";
  }
}

std::string BorderText(const TBorder& b) {
  // A border with neither style nor width is shown as a dash, and its colour and space are
  // dropped.
  if (b.Style == 0 && b.Width == 0) return "-";
  return "w" + Num(b.Width) + "/s" + Num(b.Style) + "/c" + Hex(b.Color) + "/sp" + Num(b.Space);
}

// A side of a shared border set. Sets that differ only in the width, colour or space of a side
// without a line are one set, and the first of them stored keeps its values: such a side reads
// "none", so the dump does not depend on what was loaded before.
std::string BorderSetSideText(const TBorder& b) {
  return b.Style == kBorderStyleNone ? "none" : BorderText(b);
}

// Lists the fields that differ from the default paragraph format, so a paragraph with default
// formatting adds nothing after its colon. Tab and border properties hold numbers of shared
// tables, and the content behind them is printed instead of the number.
std::string ParFormatText(const TParFormat& f) {
  std::string out;
  const TParFormat& base = DefaultParFormat();
  for (int p = 0; p < kParPropCount; ++p) {
    const int32_t v = GetParFormatField(f, p);
    if (v == GetParFormatField(base, p)) continue;
    out += std::string(" ") + kParPropNames[p] + "=";
    if (p == 17 && v > 0) {
      const TTabManager* tabs = GetTabManager();
      // A number with no table behind it prints as "()". A stop at 720 of kind 1 with leader 0
      // prints as 720k1l0.
      const TTabTable* table = tabs ? tabs->TableAt(v) : nullptr;
      out += "(";
      if (table)
        for (size_t i = 0; i < table->size(); ++i) {
          const TTabStopParts stop = DecodeTabStop((*table)[i]);
          out += (i ? "," : "") + std::to_string(stop.Position) + "k" + std::to_string(stop.Kind) + "l" +
                 std::to_string(stop.Leader);
        }
      out += ")";
    } else if (p == 22 && v > 0) {
      const TBorderSet& set = GetBorderSet(v);
      out += "(";
      for (size_t i = 0; i < set.Sides.size(); ++i) out += (i ? " " : "") + BorderSetSideText(set.Sides[i]);
      out += ")";
    } else if (p == 23) {
      out += Hex(v);
    } else {
      out += Num(v);
    }
  }
  return out;
}

// Unlike ParFormatText, this leaves out undefined fields rather than comparing with a default, so
// an explicit 0 is shown: bold switched off reads b=0.
std::string CharFormatText(const TCharFormat& f) {
  std::string out;
  for (int p = 0; p < kCharPropCount; ++p)
    if (f[p] != kUndefined32) out += std::string(" ") + kCharPropNames[p] + "=" + CharValue(p, f[p]);
  return out;
}

std::string DumpList(int32_t handle, const TAutoList& list) {
  std::ostringstream out;
  out << "list " << handle << " id " << list.ListId << " single " << int(list.IsSingleLevel()) << " overrides";
  for (const int32_t n : list.FileListNumbers) out << " " << n;
  out << "\n";
  // A freshly made level supplies the start and style values that count as untouched. A level is
  // skipped when these match, its text is empty and both its formats are undefined.
  const TListLevel blank;
  for (int l = 0; l < list.LevelsInUse(); ++l) {
    const TListLevel& level = list.Levels[static_cast<size_t>(l)];
    // Levels a file left alone are not shown.
    if (level.LevelText.empty() && level.Start == blank.Start && level.Style == blank.Style &&
        IsParFormatUndefined(level.LevelFormat) && IsCharFormatUndefined(level.NumberFormat))
      continue;
    // The picture number is shown while PicturePending is set, and the bullet shape when its value
    // is not 0, so a dump tells whether a picture bullet is still waiting or already has its
    // shape.
    out << "    level " << l << " start " << Num(level.Start) << " style " << Num(level.Style) << " align "
        << int(level.Alignment) << " follow " << int(level.Follow) << " text \"" << Readable(level.LevelText)
        << "\"" << (level.PicturePending ? " picture " + std::to_string(level.PendingPicture) : "")
        << (level.PictureBullet ? " bullet shape " + std::to_string(level.PictureBullet) : "") << "\n      char:"
        << CharFormatText(level.NumberFormat) << "\n      par:";
    // Level formats are partial, so undefined fields are skipped. Tabs, borders and shading appear
    // here as plain numbers, not expanded as ParFormatText does.
    for (int p = 0; p < kParPropCount; ++p)
      if (!IsParFormatFieldUndefined(level.LevelFormat, p))
        out << " " << kParPropNames[p] << "=" << Num(GetParFormatField(level.LevelFormat, p));
    out << "\n";
  }
  return out.str();
}

// One range object after its name: kind, type, code and links.
std::string DumpRangeObject(const TDoc& doc, const TField& field, const std::function<std::string(int32_t)>& rangeName) {
  // The order must follow the values of TRangeKind, which index this table. A new kind needs a
  // name here and a larger divisor below.
  static constexpr const char* kKinds[] = {"field", "bookmark", "note", "note mark", "own mark",
                                           "header/footer", "locked", "anchor", "dropcap"};
  std::ostringstream out;
  // The remainder keeps the index inside the nine names; a kind numbered 9 would wrap round and
  // print as "field".
  out << " " << kKinds[static_cast<int>(field.Kind) % 9];
  if (field.Kind == TRangeKind::Field) out << " type " << int(field.Type);
  if (!field.Code.empty()) out << " \"" << Readable(field.Code) << "\"";
  if (field.Kind == TRangeKind::NoteContainer) out << (field.NoteKind == kEndnote ? " endnote" : " footnote");
  if (field.Flags) out << " flags " << int(field.Flags);
  // The link goes through rangeName, so it shows the partner's place in the dump and not its raw
  // handle.
  if (field.Linked()) out << " linked " << rangeName(doc.HandleOf(field.Linked()));
  if (field.Kind == TRangeKind::ShapeAnchor) out << " shape " << field.Shape;
  if (field.DropCap)
    out << " dropcap " << int(field.DropCap->Position) << "/" << int(field.DropCap->Lines) << "/"
        << field.DropCap->Distance << "/" << field.DropCap->LineSpacing;
  out << "\n";
  return out.str();
}

// What the history keeps for undo or redo, apart from the document: range objects whose
// marks are out of the text, lists a step added and pictures taken out with their text.
std::string DumpHeldObjects(TDoc& doc, const std::function<std::string(int32_t)>& rangeName) {
  std::ostringstream out;
  for (const auto& field : doc.HeldRangeObjects())
    out << "held range " << rangeName(doc.HandleOf(field.get())) << DumpRangeObject(doc, *field, rangeName);
  // List handles start at 1. A held handle may have no list object, hence the second test before
  // it is dereferenced.
  for (int32_t h = 1; h <= doc.ListHandleCount(); ++h)
    if (doc.IsListHeld(h) && doc.List(h)) out << "held " << DumpList(h, *doc.List(h));
  // Live and removed shapes share one list, and the Deleted flag divides them: DumpModel prints
  // the others in its own shape pass.
  for (const TShape* shape : doc.ShapesInOrder())
    if (shape->Deleted) out << "held " << DumpShape(doc, *shape);
  const std::string held = out.str();
  // The heading is added just when something is held, so a document without held objects ends its
  // dump with no trace of this part.
  return held.empty() ? held : kHeldObjectsHeading + held;
}

}  // namespace

// Writes a paragraph's stored text in one line, with tags as bracketed markers between the escaped
// runs. Without a rangeName function the range markers show raw handles.
std::string DumpTaggedText(const TPar& par, const std::function<std::string(int32_t)>& rangeName) {
  const auto name = [&](int32_t handle) { return rangeName ? rangeName(handle) : Num(handle); };
  std::string out;
  const uint8_t* data = par.Text.Data();
  ForEachTextItem(
      data, par.Text.Size(),
      [&](size_t offset, size_t units, int32_t) {
        String run;
        // Offsets count bytes while units are two bytes wide: for a run at offset 10, the unit
        // with index 3 is read at byte 16.
        for (size_t i = 0; i < units; ++i) run.push_back(ReadUnitAt(data, offset + 2 * i));
        out += Readable(run);
        return true;
      },
      [&](size_t, const TTag& tag, int32_t) {
        // Property tags are handled before the switch, which knows just the structural kinds. A
        // tag of kind 2 with value 1 prints as [b=1].
        if (IsPropertyTag(tag.Kind)) {
          out += std::string("[") + kCharPropNames[tag.Kind] + "=" + CharValue(tag.Kind, tag.Value) + "]";
          return true;
        }
        switch (static_cast<TTagKind>(tag.Kind)) {
          case TTagKind::Special: out += SpecialName(tag.Value); break;
          case TTagKind::SectionBreak: out += "[sect " + Num(tag.Value) + "]"; break;
          case TTagKind::CellEnd: out += "[cell]"; break;
          case TTagKind::RowEnd: out += "[row " + Num(tag.Value) + "]"; break;
          case TTagKind::InlineObject: out += "[object " + Num(tag.Value) + "]"; break;
          // The angle bracket shows which side the range lies on: range 3 opens with [<3] and
          // closes with [3>], so nested and overlapping ranges can be followed.
          case TTagKind::RangeBegin: out += "[<" + name(tag.Value) + "]"; break;
          case TTagKind::RangeEnd: out += "[" + name(tag.Value) + ">]"; break;
          // A kind without a case here still leaves a marker with its number, so it shows up in a
          // comparison.
          default: out += "[tag " + std::to_string(tag.Kind) + "]"; break;
        }
        return true;
      });
  return out;
}

std::string DumpShape(const TDoc& doc, const TShape& shape) {
  std::ostringstream out;
  const TDocGraphic& graphic = shape.Graphic();
  // A graphic without stored bytes is reported as "none", and its hash is then the unchanged
  // starting value.
  const std::optional<Bytes> bytes = graphic.ReadStoredBytes();
  // FNV-1a over the stored bytes: equal pictures show equal hashes, different ones differ.
  uint64_t hash = 0xcbf29ce484222325ull;
  // The cast to an unsigned byte matters where char is signed: 0x80 would otherwise extend to a
  // 64-bit value with its upper bits set and give another hash.
  if (bytes)
    for (const char b : *bytes) hash = (hash ^ static_cast<uint8_t>(b)) * 0x100000001b3ull;
  const TShapeProps& p = shape.Props;
  // The stream goes back to decimal right after the hash, since std::hex would otherwise stay in
  // force for the sizes and positions that follow.
  out << "shape " << doc.HandleOf(&shape) << " picture kind " << int(graphic.Kind()) << " bytes "
      << (bytes ? std::to_string(bytes->size()) : std::string("none")) << " hash " << std::hex << hash << std::dec
      << "\n    size " << p.NaturalWidth << "x" << p.NaturalHeight << " scale " << p.ScaleX << "," << p.ScaleY
      << " fit " << int(p.AutoFit) << "/" << p.FitScale << " placement " << int(p.Placement) << " side "
      << int(p.WrapSide) << " z " << p.ZOrder << " layer " << int(shape.Layer) << " rect " << Num(p.FloatRect.Left)
      << "," << Num(p.FloatRect.Top) << "," << Num(p.FloatRect.Right) << "," << Num(p.FloatRect.Bottom) << " page "
      << Num(shape.PageRect.Left) << "," << Num(shape.PageRect.Top) << "," << Num(shape.PageRect.Right) << ","
      << Num(shape.PageRect.Bottom);
  const TRect& crop = shape.Crop;
  if (crop.Left || crop.Top || crop.Right || crop.Bottom)
    out << " crop " << crop.Left << "," << crop.Top << "," << crop.Right << "," << crop.Bottom;
  out << "\n    props";
  const std::vector<int32_t>& pairs = p.Pairs();
  // Keys and values alternate in one flat vector. The bound i + 1 drops a last key that has no
  // value: five entries give two pairs.
  for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
    const char* name = ShapePropNameOfKey(pairs[i]);
    // The temporary string behind c_str() lives until the end of the whole statement, so the
    // pointer is still valid when it is streamed.
    out << " " << (name ? name : std::to_string(pairs[i]).c_str()) << "=" << pairs[i + 1];
  }
  if (!p.WrapPolygon.empty()) {
    out << "\n    polygon";
    for (const TPoint& v : WrapPolygonFromBytes(p.WrapPolygon)) out << " (" << v.X << "," << v.Y << ")";
  }
  out << "\n";
  return out.str();
}

// Writes the whole model in a fixed order, which the stored dump files depend on: moving a part or
// changing its wording means writing those files again.
std::string DumpModel(TDoc& doc) {
  // Range objects go by their place in the document's list: handles are never reused while a
  // document lives, so objects a reader made and dropped again leave gaps that say nothing
  // about the document. A tag naming no listed object shows its raw handle after "?".
  // Held objects go by their place among the held ones, after an "h".
  std::unordered_map<int32_t, std::string> places;
  // The size is read before the insertion, so the first object gets 1, the second 2. The range
  // entries further down walk the same list and so come out in this numbering.
  for (const auto& field : doc.RangeObjects())
    places.emplace(doc.HandleOf(field.get()), Num(static_cast<int32_t>(places.size()) + 1));
  int32_t heldPlace = 0;
  // emplace keeps an existing entry, so a handle already named as a listed object would not be
  // renamed to an "h" place.
  for (const auto& field : doc.HeldRangeObjects()) places.emplace(doc.HandleOf(field.get()), "h" + Num(++heldPlace));
  const auto rangeName = [&](int32_t handle) {
    const auto found = places.find(handle);
    return found == places.end() ? "?" + Num(handle) : found->second;
  };
  std::ostringstream out;
  static constexpr const char* kStories[] = {"main", "footnotes", "endnotes", "headers and footers"};
  for (int s = 0; s < kStoryCount; ++s) {
    const auto story = static_cast<TStory>(s);
    // An empty story is left out together with its heading. The paragraph loop below includes the
    // end index, so a story running from 4 to 6 prints three paragraphs.
    if (doc.StorySize(story) == 0) continue;
    out << "story " << kStories[s] << "\n";
    for (int32_t i = doc.GetStoryStart(story); i <= doc.GetStoryEnd(story); ++i) {
      const TPar& par = doc.Paragraph(i);
      out << "  par " << i << ":" << ParFormatText(par.Format) << "\n    " << DumpTaggedText(par, rangeName) << "\n";
    }
  }
  int index = 0;
  for (const TSection* s : doc.SectionsInOrder()) {
    const TPageFormat& p = s->PageFormat;
    const TSectColumns& c = s->Columns;
    out << "section " << index++ << " handle " << doc.HandleOf(s) << ": pars " << s->FirstPar << "-" << s->LastPar
        << " break " << c.BreakKind << " page " << p.PageWidth << "x" << p.PageHeight << " margins " << p.LeftMargin
        << "," << p.TopMargin << "," << p.RightMargin << "," << p.BottomMargin << " landscape "
        << int(p.Landscape) << " header " << p.HeaderDistance << " footer " << p.FooterDistance << " titlepg "
        << int(p.DifferentFirstPage) << " mirror " << int(p.MirrorMargins) << " facing " << int(p.FacingPages)
        << "\n    columns " << c.ColumnCount << " equal " << c.EqualColumns << " spacing " << c.ColumnSpacing
        << " line " << c.SeparatorLine;
    // The second bound keeps the index within the column array even if the count is larger.
    // Columns with neither width nor gap are passed over, and the printed index shows which ones
    // remain.
    for (int i = 0; i < c.ColumnCount && i < kMaxSectionColumns; ++i)
      if (c.Columns[static_cast<size_t>(i)].Width || c.Columns[static_cast<size_t>(i)].Gap)
        out << " [" << i << ": " << c.Columns[static_cast<size_t>(i)].Width << "+"
            << c.Columns[static_cast<size_t>(i)].Gap << "]";
    out << "\n    lines " << p.LineNumberingCountBy << "/" << p.LineNumberingDistance << "/" << p.LineNumberingStart
        << "/" << int(p.LineNumberingRestart) << " pages " << s->PageNumberStart << "/" << int(s->PageNumberFormat)
        << " footnotes " << s->Footnotes.Position << "/" << s->Footnotes.NumberFormat << "/" << s->Footnotes.Start
        << "/" << int(s->Footnotes.Restart) << " endnotes " << s->Endnotes.Position << "/"
        << s->Endnotes.NumberFormat << "/" << s->Endnotes.Start << "/" << int(s->Endnotes.Restart)
        << "\n    headers";
    for (const int32_t slot : s->HeaderFooter) out << " " << slot;
    out << "\n";
  }
  for (int32_t i = 0; i < doc.Styles.Count(); ++i) {
    const TStyle& st = doc.Styles[i];
    out << "style " << i << " \"" << platform::Utf16ToUtf8(st.Name) << "\" id " << st.StyleId << " based "
        << st.BasedOn << " next " << st.Next << " hotkey " << st.HotKey << "\n    char:" << CharFormatText(st.CharFormat)
        << "\n    par:";
    // As with list levels, undefined fields are skipped and the rest are plain numbers, without
    // the expansion of tabs and borders.
    for (int p = 0; p < kParPropCount; ++p)
      if (!IsParFormatFieldUndefined(st.ParFormat, p))
        out << " " << kParPropNames[p] << "=" << Num(GetParFormatField(st.ParFormat, p));
    out << "\n";
  }
  // Handles for which ListInDocument returns null leave a gap in the numbers. Lists kept by the
  // history are written at the end by DumpHeldObjects.
  for (int32_t h = 1; h <= doc.ListHandleCount(); ++h)
    if (const TAutoList* list = doc.ListInDocument(h)) out << DumpList(h, *list);
  for (const auto& field : doc.RangeObjects())
    out << "range " << rangeName(doc.HandleOf(field.get())) << DumpRangeObject(doc, *field, rangeName);
  for (const TShape* shape : doc.ShapesInOrder())
    if (!shape->Deleted) out << DumpShape(doc, *shape);
  // Table rows are found through the row-end tags in the text, so they are listed in paragraph
  // order across the stories, and a row object that no tag names does not appear.
  for (int32_t i = 0; i < doc.ParagraphCount(); ++i) {
    const TPar& par = doc.Paragraph(i);
    ForEachTextItem(
        par.Text.Data(), par.Text.Size(), [](std::size_t, std::size_t, int32_t) { return true; },
        [&](std::size_t, const TTag& tag, int32_t) {
          if (tag.Kind != static_cast<uint8_t>(TTagKind::RowEnd)) return true;
          const TTableRow* row = doc.TableRowOf(static_cast<TObjHandle>(tag.Value));
          // A tag whose handle leads to no row is reported instead of skipped, so a broken
          // reference is visible in the dump.
          if (!row) {
            out << "row " << tag.Value << " missing\n";
            return true;
          }
          const TTableRowFormat& f = row->Format;
          // The level comes from the paragraph that carries the row-end tag, not from the row's
          // own format.
          out << "row " << tag.Value << " level " << Num(GetParFormatField(par.Format, TParProp::TableLevel))
              << " align " << f.Alignment << " left " << f.LeftEdge << " height " << f.Height << " pad "
              << f.DefaultMargins[0] << "," << f.DefaultMargins[1] << "," << f.DefaultMargins[2] << ","
              << f.DefaultMargins[3] << " width " << f.PreferredWidth << " header " << int(f.HeaderRow) << " keep "
              << int(f.CannotSplit) << "\n";
          for (int32_t c = 0; c < f.Count(); ++c) {
            const TTableCell& cell = f.Cell(c);
            out << "    cell right " << Num(cell.Right) << " valign " << int(cell.VerticalAlign) << " merge "
                << int(cell.Merged) << "/" << int(cell.MergeKind) << " shading "
                << Hex(static_cast<int32_t>(cell.Shading)) << " pad " << Num(cell.Margins[0]) << ","
                << Num(cell.Margins[1]) << "," << Num(cell.Margins[2]) << "," << Num(cell.Margins[3]) << " borders";
            // Cell borders use BorderText directly, so a side without style and width reads as a
            // dash, not as the "none" used for shared border sets.
            for (const TBorder& b : cell.Borders) out << " " << BorderText(b);
            out << "\n";
          }
          return true;
        });
  }
  // The held objects come last, under their own heading, which keeps them apart from the
  // document's live content.
  out << DumpHeldObjects(doc, rangeName);
  return out.str();
}

std::string SavedRtf(TDoc& doc) {
  TMemory memory;
  // A nonzero result means the write failed. The placeholder text then stands in for the RTF, so a
  // comparison with real output shows the failure.
  if (WriteMainStoryToMemory(doc, memory, kFormatRtf, SaveFlag::SaveCopy) != 0) return "<not written>";
  return std::string(reinterpret_cast<const char*>(memory.Data()), memory.Size());
}

// Compares the text with a file under the tests folder, given by its path relative to that folder.
void ExpectMatchesDumpFile(const std::string& actual, const std::string& expectedPath) {
  const std::string path = TestsFolder() + "/" + expectedPath;
  // Just the exact value 1 switches to writing. The file is then replaced and the function returns
  // without comparing, so a run in this mode proves nothing about the dump.
  if (const char* rebaseline = std::getenv("QLX_REBASELINE"); rebaseline && std::string(rebaseline) == "1") {
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  // Binary mode on both writing and reading keeps line endings as they are, so the comparison is
  // byte for byte.
  std::ifstream in(path, std::ios::binary);
  // A failed ASSERT leaves this function but not the test that called it, which goes on with its
  // next statement.
  ASSERT_TRUE(in.good()) << "missing expected dump " << path << " (write it with QLX_REBASELINE=1)";
  std::stringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(actual, expected.str()) << "dump differs from " << path;
}

}  // namespace qlx::test
