/*
 * Supplies the lists, current texts and commits of the toolbar's combo boxes, chosen by command
 * id: font, size, zoom, style and outline level. ComboEntries and ComboCurrentText read the target
 * document, the font manager and the settings, while CommitComboValue turns entered text into a
 * command parameter and runs the command. Sizes are held in half points throughout and shown in
 * points. In Format Brush mode the font and size shown are those of the brush.
 */
#include "ui/shell/bars/ToolbarCombos.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/formats/Style.h"
#include "engine/operations/formatting/FormattingOperations.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Locale.h"
#include "platform/Unicode.h"
#include "ui/document/commands/ArgumentDocCommands.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/window/MainForm.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

namespace qlx {
namespace {

constexpr const char* kInvalidNumber = "The specified number is invalid.";
// The order matters: position plus one is the fit mode that CommitComboValue sends, and
// ComboEntries picks "Text Width" by its index 1.
constexpr const char16_t* kZoomFitEntries[] = {u"Page Width", u"Text Width", u"Whole Pages", u"Two Pages"};
constexpr const char* kNumberRange = "The number must be between %s and %s.";
// In half points, so the list runs from 8 to 72 points.
constexpr int32_t kDefaultSizes[] = {16, 18, 20, 22, 24, 26, 28, 32, 36, 40, 44, 48, 56, 64, 72, 96, 144};

void WarnRange(const char* low, const char* high) {
  char text[128];
  std::snprintf(text, sizeof text, kNumberRange, low, high);
  ShowWarning(text);
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The size in half points written in the shortest decimal form of points.
String SizeText(int32_t halfPoints) {
  char text[32];
  // An even count is a whole number of points, 24 giving "12"; an odd one ends in a half, 21
  // giving "10.5" with the locale's separator.
  if (halfPoints % 2 == 0)
    std::snprintf(text, sizeof text, "%d", halfPoints / 2);
  else
    std::snprintf(text, sizeof text, "%d%c5", halfPoints / 2, char(platform::DecimalSeparator()));
  return platform::Utf8ToUtf16(text);
}

constexpr char16_t kBodyTextEntry[] = u"Body text";
constexpr int32_t kBodyTextLevel = 9;

// "Body text" for 9, "Level 1".."Level 9" for 0-8.
String OutlineEntry(int32_t level) {
  // Levels count from 0 inside and from 1 on screen. CommitComboValue finds a level by comparing
  // these very texts, so list and commit must both build them here.
  if (level == kBodyTextLevel) return kBodyTextEntry;
  return platform::Utf8ToUtf16("Level " + std::to_string(level + 1));
}

TCharFormat SelectionFormat(TDoc& doc) {
  const TMouseToolState& tool = MouseToolState();
  // The brush carries its own format, which stands in for the selection's while that tool is
  // active.
  if (tool.Tool == TMouseTool::FormatBrush) return tool.Brush;
  return SelectionCharFormat(doc);
}

}  // namespace

// Returns tenths, so "10.57" gives 105 and ".5" gives 5. Spaces are skipped wherever they stand; a
// sign, a letter, a second separator or a text without digits gives nullopt.
std::optional<int32_t> ParseTenthsOfPoint(StringView text, char16_t decimal) {
  int32_t whole = 0, tenth = 0;
  bool digits = false, inFraction = false, fractionTaken = false;
  for (char16_t c : text) {
    if (IsDigit(c)) {
      digits = true;
      if (!inFraction) {
        // Checked before the multiplication, which keeps whole at or below 1000009 and the final
        // times ten well inside int32_t.
        if (whole > 100000) return std::nullopt;
        whole = whole * 10 + (c - u'0');
      } else if (!fractionTaken) {
        tenth = c - u'0';
        fractionTaken = true;
      }  // further digits are cut
    } else if ((c == decimal || c == u',' || c == u'.') && !inFraction) {
      inFraction = true;
    } else if (c != u' ') {
      return std::nullopt;
    }
  }
  if (!digits) return std::nullopt;
  return whole * 10 + tenth;
}

// Each case either fills param and breaks to the common execution at the end, or returns early
// without running a command. Only the number checks show a warning.
TComboCommit CommitComboValue(int32_t id, const String& text) {
  TVarCommandParam param;
  switch (id) {
    case 206100: {
      // The named entries fit the page or its text into the window (fit modes 1-4).
      const auto named = std::find(std::begin(kZoomFitEntries), std::end(kZoomFitEntries), text);
      if (named != std::end(kZoomFitEntries)) {
        // The fit mode goes into the upper 16 bits, apart from a plain percentage: "Whole Pages",
        // the third entry, sends 3 << 16.
        param.Number = int32_t(named - std::begin(kZoomFitEntries) + 1) << 16;
        break;
      }
      String trimmed = text;
      while (!trimmed.empty() && (trimmed.back() == u' ' || trimmed.back() == u'%')) trimmed.pop_back();
      const std::optional<int32_t> tenths = ParseTenthsOfPoint(trimmed, u'\0');
      // Zoom takes whole percentages only: "75.0 %" gives 750 tenths and passes as 75, while
      // "75.5" leaves a remainder of 5 and is refused.
      if (!tenths || *tenths % 10 != 0) {
        ShowWarning(kInvalidNumber);
        return TComboCommit::Invalid;
      }
      const int32_t percent = *tenths / 10;
      if (percent < 10 || percent > 500) {
        WarnRange("10", "500");
        return TComboCommit::OutOfRange;
      }
      param.Number = percent;
      break;
    }
    case 212100:
    // Fonts and styles are passed on by name as entered, with no check against the list.
    case 209050: param.Value = text; break;
    case 209150: {
      // A list box: only its own entries commit.
      int32_t level = -1;
      for (int32_t candidate = 0; candidate <= kBodyTextLevel; ++candidate)
        if (OutlineEntry(candidate) == text) level = candidate;
      // Unknown text is ignored without a warning.
      if (level < 0) return TComboCommit::Nothing;
      param.Number = level;
      break;
    }
    case 212200: {
      const bool brush = MouseToolState().Tool == TMouseTool::FormatBrush;
      // An emptied size box means something only to the brush, which gets the lowest int32_t
      // instead of a size; for a selection it does nothing.
      if (text.empty() && brush) {
        param.Number = int32_t(0x80000000);
        break;
      }
      if (text.empty()) return TComboCommit::Nothing;
      const std::optional<int32_t> tenths = ParseTenthsOfPoint(text, platform::DecimalSeparator());
      if (!tenths) {
        ShowWarning(kInvalidNumber);
        return TComboCommit::Invalid;
      }
      // Rounds to the nearest half point: 10.3 gives 105 / 5 = 21, that is 10.5 points, and 10.2
      // gives 104 / 5 = 20.
      const int32_t halfPoints = (*tenths + 2) / 5;  // tenths of a point to half points, rounded
      // The limits are half points, 1 to 1000 points, and apply after rounding, so 0.8 is accepted
      // as 1 point.
      if (halfPoints < 2 || halfPoints > 2000) {
        WarnRange("1", "1000");
        return TComboCommit::OutOfRange;
      }
      param.Number = halfPoints;
      break;
    }
    default: return TComboCommit::Nothing;
  }
  const bool ran = ExecuteCommandWithParam(id, param);
  // Requested whether or not the command ran.
  RequestUIUpdate();
  return ran ? TComboCommit::Ran : TComboCommit::Refused;
}

// An empty text means there is no single value to show: no target document, an undefined property,
// or a font or style that cannot be found.
String ComboCurrentText(int32_t id) {
  TDoc* doc = GetCommandTargetDoc();
  if (!doc) return {};
  switch (id) {
    case 212100: {
      const int32_t face = SelectionFormat(*doc)[TCharProp::Font];
      TFontManager* fonts = GetFontManager();
      if (face == kUndefined32 || !fonts) return {};
      const TRegFont* font = fonts->Font(face);
      return font ? font->Name : String();
    }
    case 212200: {
      const int32_t size = SelectionFormat(*doc)[TCharProp::Size];
      return size == kUndefined32 || size <= 0 ? String() : SizeText(size);
    }
    // A zoom of zero or less is shown as 100%.
    case 206100: return platform::Utf8ToUtf16(std::to_string(doc->Zoom() > 0 ? doc->Zoom() : 100) + "%");
    case 209150: {
      // With more than one selected range no level is shown.
      if (doc->Selection().GetCount() > 1) return {};
      const int32_t level = SelectionOutlineLevel(*doc);
      return level == kUndefined32 ? String() : OutlineEntry(level);
    }
    case 209050: {
      const int32_t index = GetParFormatField(SelectionParFormat(*doc), TParProp::Style);
      const TStyle* style = index == kUndefined32 ? nullptr : doc->Styles.At(index);
      if (!style) return {};
      // The same choice of name as in ComboEntries, so the current text agrees with an entry of
      // the list.
      return style->DisplayName.empty() ? style->Name : style->DisplayName;
    }
    default: return {};
  }
}

std::vector<String> ComboEntries(int32_t id) {
  std::vector<String> entries;
  if (id == 212100) {
    if (TFontManager* fonts = GetFontManager()) {
      std::vector<TFontListItem> list;
      fonts->FillFontList(list);
      for (const TFontListItem& item : list) entries.push_back(item.Name);
    }
  } else if (id == 212200) {
    const std::vector<int32_t>& configured = FormattingSettings().StandardFontSizes;
    // The built-in sizes serve only when the settings name none; the two lists are not merged.
    if (configured.empty())
      for (int32_t size : kDefaultSizes) entries.push_back(SizeText(size));
    else
      for (int32_t size : configured) entries.push_back(SizeText(size));
  } else if (id == 209050) {
    // The document's styles by the names the user sees.
    if (TDoc* doc = GetCommandTargetDoc())
      for (int32_t index = 0; index < doc->Styles.Count(); ++index) {
        const TStyle& style = doc->Styles[index];
        const String& name = style.DisplayName.empty() ? style.Name : style.DisplayName;
        // Styles without any name are left out, so a position in the list is not a style index.
        if (!name.empty()) entries.push_back(name);
      }
  } else if (id == 209150) {
    // Listed first although its level, 9, is the highest.
    entries.push_back(kBodyTextEntry);
    for (int32_t level = 0; level < kBodyTextLevel; ++level) entries.push_back(OutlineEntry(level));
  } else if (id == 206100) {
    for (const char16_t* zoom : {u"500%", u"250%", u"200%", u"150%", u"100%", u"75%", u"50%", u"25%", u"10%"})
      entries.push_back(zoom);
    // Pages can be fitted only in Print Layout; the draft view fits its text width.
    const TDoc* doc = GetCommandTargetDoc();
    // View mode 0 offers all four fit entries and mode 1 only "Text Width"; without a document the
    // list ends with the percentages.
    if (doc && doc->ViewMode == 0)
      for (const char16_t* fit : kZoomFitEntries) entries.push_back(fit);
    else if (doc && doc->ViewMode == 1)
      entries.push_back(kZoomFitEntries[1]);
  }
  return entries;
}

}  // namespace qlx
