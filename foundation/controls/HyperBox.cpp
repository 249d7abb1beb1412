/*
 * Lays out marked-up UTF-16 text as wrapped lines, paints them and turns mouse events into link
 * hover and click callbacks. LayoutText builds the lines and then the links; painting and hit
 * testing both read the widths stored there, so what is drawn and what is clicked agree. Lines and
 * links refer to Text by position, so a changed text needs a new layout before either is used. The
 * hot and pressed links are pointers into the link list, which is why a layout drops them first.
 */
#include "foundation/controls/HyperBox.h"

#include "foundation/units/Scaling.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <optional>

namespace qlx {

namespace {

constexpr int32_t kIndent2 = 22;  // not scaled: tree levels line up with fixed glyph columns
constexpr uint32_t kMaxNumber = 0xFFFFFFFFu;

// One markup element: a single unit, or a code with its payload up to the closing unit.
struct TToken {
  char16_t Code = 0;
  size_t Length = 1;
  std::optional<uint32_t> Number;  // the decimal payload, when there is one
};

// Decimal digits; a payload without digits has no number. Values are capped rather than
// wrapped so that hostile text cannot turn a huge number into a small one.
std::optional<uint32_t> ParseNumber(StringView digits) {
  std::optional<uint32_t> value;
  for (const char16_t c : digits) {
    // Stopping at the first other character lets BuildLinks read "12:3" as 12 and then parse the
    // part after the colon by itself.
    if (c < u'0' || c > u'9') break;
    // The step is done in 64 bits so it cannot wrap before the cap: 429496729 followed by a 6
    // gives 4294967296, which is stored as 4294967295.
    const uint64_t next = uint64_t(value.value_or(0)) * 10 + (c - u'0');
    value = static_cast<uint32_t>(std::min<uint64_t>(next, kMaxNumber));
  }
  return value;
}

bool HasPayload(char16_t c) {
  return c == HyperCode::IdStart || c == HyperCode::Hint || c == HyperCode::TextColor ||
         c == HyperCode::BackColor || c == HyperCode::Glyph || c == HyperCode::Swatch;
}

// Reads the element at pos. An unclosed payload runs to the end of the text.
TToken ReadToken(StringView text, size_t pos) {
  // The caller must pass a position inside the text.
  TToken token;
  token.Code = text[pos];
  if (!HasPayload(token.Code)) return token;
  // An id has a closing code of its own; the other payloads end with the code that opened them.
  const char16_t closer = token.Code == HyperCode::IdStart ? HyperCode::IdEnd : token.Code;
  size_t end = pos + 1;
  while (end < text.size() && text[end] != closer) ++end;
  // The length covers both markers. A colour code at 10 with payload "255" closes at 14, so it is
  // 5. Without a closer, end + 1 would pass the end of the text, hence the limit.
  token.Length = std::min(end + 1, text.size()) - pos;
  if (token.Code != HyperCode::IdStart && token.Code != HyperCode::Hint)
    token.Number = ParseNumber(text.substr(pos + 1, end - pos - 1));
  return token;
}

bool IsText(char16_t c) { return c >= 32; }

// TColor is 0x00BBGGRR.
constexpr TColor Rgb(uint8_t r, uint8_t g, uint8_t b) { return TColor(r) | (TColor(g) << 8) | (TColor(b) << 16); }

}  // namespace

// The same code opens and closes a link, and the id must follow the opening code directly, because
// BuildLinks looks for it there. The caption is inserted as it is, so markup inside it takes
// effect.
String FormatHyperBoxLinkId(int32_t id, StringView caption) {
  String out;
  out += HyperCode::Link;
  out += HyperCode::IdStart;
  out += platform::Widen(std::to_string(id));
  out += HyperCode::IdEnd;
  out += caption;
  out += HyperCode::Link;
  return out;
}

// Builds two links with the same id: an active one on the box, which answers a single click, and
// an inactive one on the title, which answers a double click.
String FormatHyperBoxGroupHeader(int32_t group, StringView title, bool expanded) {
  String out = FormatHyperBoxLinkId(group, String(1, expanded ? HyperCode::CollapseBox : HyperCode::ExpandBox));
  out += u" ";
  out += HyperCode::Bold;
  out += HyperCode::InactiveLink;
  out += HyperCode::IdStart;
  out += platform::Widen(std::to_string(group));
  out += HyperCode::IdEnd;
  out += title;
  if (expanded) out += u":";
  out += HyperCode::InactiveLink;
  out += HyperCode::Bold;
  return out;
}

String FormatHyperBoxLink(int32_t id, int32_t subId, StringView caption) {
  String out;
  out += HyperCode::Link;
  out += HyperCode::IdStart;
  // BuildLinks splits this again at the colon: "12:3" becomes Id 12 and SubId 3.
  out += platform::Widen(std::to_string(id) + ":" + std::to_string(subId));
  out += HyperCode::IdEnd;
  out += caption;
  out += HyperCode::Link;
  return out;
}

THyperBox::THyperBox(platform::TFontDescription font) : Fonts(std::move(font)) {
  const int32_t ppi = ScreenPixelsPerInch();
  if (ppi != kDefaultPixelsPerInch) {
    auto scale = [ppi](int32_t n) { return n * ppi / kDefaultPixelsPerInch; };
    Sizes.Box = scale(9);
    // Doubling after the division keeps the spacing even: at 1.25 times the default density this
    // gives 4, where scaling 4 directly would give 5.
    Sizes.BoxSpacing = scale(2) * 2;
    Sizes.Check = scale(13);
    Sizes.CheckSpacing = scale(5);
    Sizes.LeftMargin = scale(8);
    Sizes.Indent1 = scale(12);
    // Below the default density the division gives 0, and lines would vanish without the minimum.
    Sizes.Line = std::max(1, scale(1));
    // The bars of a box sit in its middle only when box and line have the same parity.
    if ((Sizes.Box & 1) != (Sizes.Line & 1)) ++Sizes.Box;
    Sizes.Glyph = scale(16);
    Sizes.Swatch = scale(12);
  }
}

int32_t THyperBox::GetLineHeight() {
  // Zero means not measured yet. The minimum of 1 also keeps the divisions by line height in hit
  // testing and scrolling from dividing by zero.
  if (LineHeight == 0) LineHeight = std::max(1, Fonts.Height());
  return LineHeight;
}

void THyperBox::LayoutText(int32_t width) {
  // The links are built afresh: the hot one goes, but its owner still follows it (a hover
  // preview it started), so the pointer's next move or its leaving tells the owner.
  HotLinkDropped = HotLinkDropped || HotLink_ != nullptr;
  // This has to come before BuildLinks, which clears the list these pointers refer to.
  if (HotLink_ || PressedLink) CancelMode();
  const int32_t available = width - 2 * Sizes.LeftMargin;
  BuildLines(available);
  const auto count = static_cast<int64_t>(Lines_.size());
  // The first pass assumes no scroll bar. When the lines do not fit, the text is wrapped again in
  // the narrower width, and the scroll range is taken from that second result.
  if (VisibleLines < count) {
    BuildLines(available - ScrollBarWidth);
    const int64_t last = static_cast<int64_t>(Lines_.size()) - VisibleLines;
    // The inner maximum keeps the upper bound from falling below 0, which std::clamp does not
    // allow.
    TopLine = static_cast<int32_t>(std::clamp<int64_t>(TopLine, 0, std::max<int64_t>(last, 0)));
    ScrollBarVisible_ = true;
  } else {
    // INT_MAX stands for no limit on the lines shown; TopLine then keeps the value it had.
    if (VisibleLines != INT_MAX) TopLine = 0;
    ScrollBarVisible_ = false;
  }
  MaxLineWidth_ = 0;
  for (const THyperBoxLine& line : Lines_) MaxLineWidth_ = std::max(MaxLineWidth_, line.Width);
  BuildLinks();
}

// Wraps greedily, one line per turn of the outer loop. Widths gets one entry per code unit, so
// entry i belongs to the unit at Start + i; painting and hit testing depend on that. Empty text
// gives no lines, and a line break at the very end adds no empty line after it.
void THyperBox::BuildLines(int32_t available) {
  Lines_.clear();
  LayoutWidth = available;
  const StringView text = Text;
  THyperState state{false, false, false, false, TextColor, BackColor};
  auto indentOf = [this](const THyperState& s) { return s.Indent1 ? Sizes.Indent1 : s.Indent2 ? kIndent2 : 0; };

  size_t pos = 0;
  while (pos < text.size()) {
    THyperBoxLine line;
    line.Start = pos;
    // The line keeps the state at its first unit, because PaintLine replays the markup from there.
    line.State = state;
    int32_t width = indentOf(state);
    bool visible = false;  // a link marker, box, space or character was taken
    // A snapshot taken just after a space. Wrapping returns to it, and the state must go back too,
    // or toggles met after the space would be applied twice.
    struct TBreak {
      size_t Pos;
      size_t Items;
      int32_t Width;
      THyperState State;
    };
    std::optional<TBreak> lastBreak;

    while (pos < text.size()) {
      const TToken token = ReadToken(text, pos);
      const char16_t c = token.Code;
      if (c == HyperCode::LineBreak) {
        // The break takes an entry of its own, so even an empty line moves the position forward.
        line.Widths.push_back(0);
        ++pos;
        break;
      }
      if (c == HyperCode::Rule) {
        // A rule always stands on a line of its own.
        if (visible) break;
        // When something visible came before, the rule was left unread and starts the next line.
        // Here it takes the full width available.
        line.Widths.push_back(available);
        width = std::max(width, available);
        ++pos;
        break;
      }
      if (c == u' ') {
        // A space is not checked against the width, so it may hang over the right edge instead of
        // starting the next line.
        const int32_t w = Fonts.UnitWidth(u" ", 0, {state.Bold});
        line.Widths.push_back(w);
        width += w;
        ++pos;
        visible = true;
        lastBreak = TBreak{pos, line.Widths.size(), width, state};
        continue;
      }

      int32_t w = 0;
      bool drawn = true;
      switch (c) {
        case HyperCode::CollapseBox:
        case HyperCode::ExpandBox:
        case HyperCode::BoxSpace: w = Sizes.Box + Sizes.BoxSpacing; break;
        case HyperCode::Unchecked:
        case HyperCode::Checked: w = Sizes.Check + Sizes.CheckSpacing; break;
        case HyperCode::Glyph:
        // A swatch takes up a glyph's width, while PaintLine draws it with its own size at the
        // left of that column.
        case HyperCode::Swatch: w = Sizes.Glyph; break;
        case HyperCode::NoBreakSpace: w = Fonts.UnitWidth(u" ", 0, {state.Bold}); break;
        default:
          if (IsText(c))
            w = Fonts.UnitWidth(text, pos, {state.Bold});
          else
            drawn = false;
      }
      if (drawn) {
        // Every line takes at least one item, so an item wider than the box still advances.
        if (visible && width + w > available) {
          // With 100 available, "aaa " taking 45 and three letters of 20 each, the third letter
          // would reach 105. The line is cut back to 4 entries and width 45, and the next one
          // starts after the space. Without a space the break falls right before the item that did
          // not fit.
          if (lastBreak) {
            line.Widths.resize(lastBreak->Items);
            width = lastBreak->Width;
            pos = lastBreak->Pos;
            state = lastBreak->State;
          }
          break;
        }
        visible = true;
      } else {
        const int32_t oldIndent = indentOf(line.State);
        switch (c) {
          case HyperCode::Link:
          // A link marker counts as visible although it has no width, so a rule after it goes to a
          // new line and a later indent no longer moves this one.
          case HyperCode::InactiveLink: visible = true; break;
          case HyperCode::Bold: state.Bold = !state.Bold; break;
          // A colour code without a number returns to the default colour; the mask keeps the 24
          // colour bits.
          case HyperCode::TextColor: state.Text = token.Number ? *token.Number & 0xFFFFFF : TextColor; break;
          // The toggle compares with the current colour, so switching back leads to TextColor and
          // not to a colour set earlier by number.
          case HyperCode::AltColor: state.Text = state.Text == AltColor ? TextColor : AltColor; break;
          case HyperCode::BackColor:
            state.Back = token.Number ? *token.Number & 0xFFFFFF : BackColor;
            // Paint fills the whole row with the line's background, so a colour set before
            // anything visible applies to the entire row.
            if (!visible) line.State.Back = state.Back;
            break;
          case HyperCode::Indent1: state.Indent1 = !state.Indent1; break;
          case HyperCode::Indent2: state.Indent2 = !state.Indent2; break;
          case HyperCode::Centred: state.Centred = !state.Centred; break;
          default: break;
        }
        if (!visible && (c == HyperCode::Indent1 || c == HyperCode::Indent2 || c == HyperCode::Centred)) {
          // Indents and centring that come before visible content still shape this line; later
          // ones take effect from the next. Bold is left out on purpose of this copy: PaintLine
          // meets the same marker again and would toggle it back.
          line.State.Indent1 = state.Indent1;
          line.State.Indent2 = state.Indent2;
          line.State.Centred = state.Centred;
          width += indentOf(line.State) - oldIndent;
        }
      }
      line.Widths.push_back(w);
      // The whole width sits on the element's first unit and its payload units get 0, which keeps
      // entries and text positions in step.
      line.Widths.resize(line.Widths.size() + token.Length - 1, 0);
      width += w;
      pos += token.Length;
    }
    line.Width = width;
    Lines_.push_back(std::move(line));
  }
}

// Links do not nest: the next marker of either kind closes the open one. A link still open at the
// end of the text is not added.
void THyperBox::BuildLinks() {
  Links_.clear();
  const StringView text = Text;
  std::optional<THyperBoxHLink> open;
  for (size_t pos = 0; pos < text.size(); ++pos) {
    const char16_t c = text[pos];
    if (c != HyperCode::Link && c != HyperCode::InactiveLink) continue;
    if (open) {
      // The end is exclusive and is the position of the closing marker.
      open->EndPos = pos;
      Links_.push_back(std::move(*open));
      open.reset();
      continue;
    }
    THyperBoxHLink link;
    link.Inactive = c == HyperCode::InactiveLink;
    link.StartPos = pos;
    size_t at = pos + 1;
    if (at < text.size() && text[at] == HyperCode::IdStart) {
      size_t end = at + 1;
      while (end < text.size() && text[end] != HyperCode::IdEnd) ++end;
      const StringView payload = text.substr(at + 1, end - at - 1);
      // The mask keeps the id non-negative as a signed number; a payload without digits gives 0.
      link.Id = static_cast<int32_t>(ParseNumber(payload).value_or(0) & 0x7FFFFFFF);
      const size_t colon = payload.find(u':');
      if (colon != StringView::npos)
        link.SubId = static_cast<int32_t>(ParseNumber(payload.substr(colon + 1)).value_or(0) & 0x7FFFFFFF);
      at = end + 1;
      // A hint is recognised directly after the id payload and nowhere else.
      if (at < text.size() && text[at] == HyperCode::Hint) {
        size_t hintEnd = at + 1;
        while (hintEnd < text.size() && text[hintEnd] != HyperCode::Hint) ++hintEnd;
        link.Hint = platform::Utf16ToUtf8(text.substr(at + 1, hintEnd - at - 1));
        at = hintEnd + 1;
      }
      // The payload is never a marker of its own: the scan resumes after it.
      pos = std::min(at, text.size()) - 1;
    }
    open = std::move(link);
  }
}

// The result points into Links_ and is valid until the next layout rebuilds the list.
const THyperBoxHLink* THyperBox::LinkAtIndex(size_t position) const {
  const THyperBoxHLink* found = nullptr;
  for (const THyperBoxHLink& link : Links_)
    if (link.StartPos <= position && position < link.EndPos) found = &link;
  return found;
}

int32_t THyperBox::LineLeft(const THyperBoxLine& line) const {
  int32_t x = Sizes.LeftMargin;
  if (line.State.Indent1) x += Sizes.Indent1;
  if (line.State.Indent2) x += kIndent2;
  // The line width already includes its indent. With a layout width of 200 and a line of 80 this
  // adds 60.
  if (line.State.Centred) x += (LayoutWidth - line.Width) / 2;
  return x;
}

const THyperBoxHLink* THyperBox::LinkAtPoint(int32_t x, int32_t y) {
  const int32_t inset = Border ? 2 : 0;
  y -= inset + TopMargin;
  // Tested before the division, which rounds toward zero: a point 3 pixels above the first line
  // would otherwise count as on it.
  if (y < 0) return nullptr;
  const int64_t index = int64_t(y / GetLineHeight()) + TopLine;
  // The sum is made in 64 bits because VisibleLines may be INT_MAX.
  const int64_t last = std::min<int64_t>(static_cast<int64_t>(Lines_.size()), int64_t(TopLine) + VisibleLines);
  if (index >= last) return nullptr;
  const THyperBoxLine& line = Lines_[static_cast<size_t>(index)];
  int32_t left = inset + LineLeft(line);
  x -= HorizontalOffset;
  for (size_t i = 0; i < line.Widths.size(); ++i) {
    // Units of width 0, such as link markers and payloads, cannot match this half-open range, so a
    // point finds drawn items.
    if (x >= left && x < left + line.Widths[i]) return LinkAtIndex(line.Start + i);
    left += line.Widths[i];
  }
  return nullptr;
}

bool THyperBox::Lit(const THyperBoxHLink* link) const {
  if (!link) return false;
  // While one link is held down, a different link under the pointer is not lit.
  return link == PressedLink || (link == HotLink_ && !PressedLink);
}

void THyperBox::Paint(platform::TCanvas& canvas, TPoint origin, int32_t height) {
  const int32_t inset = Border ? 2 : 0;
  // This is the text width plus both margins; when the scroll bar is shown, its width was already
  // taken off by the layout.
  const int32_t width = LayoutWidth + 2 * Sizes.LeftMargin;
  const TRect bounds{origin.X, origin.Y, origin.X + width, origin.Y + height};
  canvas.SaveClip();
  canvas.IntersectClipRect(bounds);
  canvas.FillRect(bounds, BackColor);
  const int32_t lineHeight = GetLineHeight();
  const int64_t last = std::min<int64_t>(static_cast<int64_t>(Lines_.size()), int64_t(TopLine) + VisibleLines);
  for (int64_t i = std::max(TopLine, 0); i < last; ++i) {
    const int32_t y = origin.Y + inset + TopMargin + static_cast<int32_t>(i - TopLine) * lineHeight;
    // A row cut by the lower edge is still painted and clipped; rows fully below it are skipped.
    if (y >= bounds.Bottom) break;
    const THyperBoxLine& line = Lines_[static_cast<size_t>(i)];
    // The row is filled up to the border, not just behind the text, and before PaintLine draws on
    // it.
    canvas.FillRect({bounds.Left + inset, y, bounds.Right - inset, y + lineHeight}, line.State.Back);
    PaintLine(canvas, line, origin.X + inset + HorizontalOffset, y);
  }
  if (Border) {
    // A sunken frame: grey and background outside, dark and light inside.
    const TRect outer = bounds;
    const TRect inner{outer.Left + 1, outer.Top + 1, outer.Right - 1, outer.Bottom - 1};
    canvas.FillRect({outer.Left, outer.Top, outer.Right, outer.Top + 1}, 0x808080);
    canvas.FillRect({outer.Left, outer.Top, outer.Left + 1, outer.Bottom}, 0x808080);
    canvas.FillRect({outer.Left, outer.Bottom - 1, outer.Right, outer.Bottom}, BackColor);
    canvas.FillRect({outer.Right - 1, outer.Top, outer.Right, outer.Bottom}, BackColor);
    canvas.FillRect({inner.Left, inner.Top, inner.Right, inner.Top + 1}, 0x404040);
    canvas.FillRect({inner.Left, inner.Top, inner.Left + 1, inner.Bottom}, 0x404040);
    canvas.FillRect({inner.Left, inner.Bottom - 1, inner.Right, inner.Bottom}, 0xC0C0C0);
    canvas.FillRect({inner.Right - 1, inner.Top, inner.Right, inner.Bottom}, 0xC0C0C0);
  }
  canvas.RestoreClip();
}

// Walks the line's text again with the same token reader as BuildLines, starting from the stored
// state. Positions come from the stored widths, so a new kind of element has to be handled in both
// methods.
void THyperBox::PaintLine(platform::TCanvas& canvas, const THyperBoxLine& line, int32_t x, int32_t y) {
  const StringView text = Text;
  const int32_t lineHeight = GetLineHeight();
  const int32_t t = Sizes.Line;
  THyperState state = line.State;
  x += LineLeft(line);
  std::vector<int32_t> advances;
  size_t pos = line.Start;
  const size_t end = line.End();
  auto widthAt = [&](size_t p) { return line.Widths[p - line.Start]; };

  while (pos < end) {
    const TToken token = ReadToken(text, pos);
    const char16_t c = token.Code;
    const size_t length = std::min(token.Length, end - pos);
    if (IsText(c)) {
      // Consecutive characters are drawn in one call. A marker ends the run, so one link and one
      // style hold for the whole run.
      size_t stop = pos;
      while (stop < end && IsText(text[stop])) ++stop;
      // Blanks at the end of a line are left out of the drawn text.
      size_t drawEnd = stop;
      if (stop == end)
        while (drawEnd > pos && (text[drawEnd - 1] == u' ' || text[drawEnd - 1] == HyperCode::NoBreakSpace)) --drawEnd;
      const THyperBoxHLink* link = LinkAtIndex(pos);
      if (link && link->Inactive) link = nullptr;
      const bool lit = Lit(link);
      TColor color = state.Text;
      if (link && lit) {
        // The condition covers both tests before the question mark: the hot colour is used with
        // link styling on, or where the text already has the link colour. Other lit links keep
        // their colour.
        color = LinkStyle || state.Text == LinkColor ? HotLinkColor : state.Text;
      } else if (link && LinkStyle) {
        color = LinkColor;
        // The owner may replace the colour of a link that is not lit; a lit one does not ask.
        if (OnGetLinkColor) OnGetLinkColor(*link, color);
      }
      const TRichFontStyle style{state.Bold, false, LinkStyle && lit};
      String stretch(text.substr(pos, drawEnd - pos));
      // The layout measured a non-breaking space as a plain one, so it is drawn as one too.
      std::replace(stretch.begin(), stretch.end(), HyperCode::NoBreakSpace, u' ');
      advances.clear();
      // The layout's own widths are passed on, so characters land where LinkAtPoint expects them.
      for (size_t p = pos; p < drawEnd; ++p) advances.push_back(widthAt(p));
      if (!stretch.empty()) {
        canvas.SetFont(Fonts.CanvasFont(style));
        canvas.SetTextColor(color);
        canvas.SetTextAlign(platform::TTextAlign::Top);
        canvas.DrawText(x, y + (lineHeight - Fonts.Height(style)) / 2, stretch, advances);
      }
      for (size_t p = pos; p < stop; ++p) x += widthAt(p);
      pos = stop;
      continue;
    }

    const THyperBoxHLink* link = LinkAtIndex(pos);
    const bool lit = link && !link->Inactive && Lit(link);
    switch (c) {
      case HyperCode::Bold: state.Bold = !state.Bold; break;
      case HyperCode::TextColor: state.Text = token.Number ? *token.Number & 0xFFFFFF : TextColor; break;
      case HyperCode::AltColor: state.Text = state.Text == AltColor ? TextColor : AltColor; break;
      case HyperCode::BackColor: state.Back = token.Number ? *token.Number & 0xFFFFFF : BackColor; break;
      case HyperCode::CollapseBox:
      case HyperCode::ExpandBox: {
        const int32_t size = Sizes.Box;
        const TRect box{x, y + (lineHeight - size) / 2, x + size, y + (lineHeight - size) / 2 + size};
        const int32_t frame = lit ? 2 * t : t;
        for (int32_t k = 0; k < frame; ++k) canvas.FrameRect({box.Left + k, box.Top + k, box.Right - k, box.Bottom - k}, state.Text);
        const int32_t middle = box.Top + (size - t) / 2;
        canvas.FillRect({box.Left + 2 * t, middle, box.Right - 2 * t, middle + t}, state.Text);
        // The second bar turns the minus into a plus.
        if (c == HyperCode::ExpandBox) {
          const int32_t centre = box.Left + (size - t) / 2;
          canvas.FillRect({centre, box.Top + 2 * t, centre + t, box.Bottom - 2 * t}, state.Text);
        }
        break;
      }
      case HyperCode::Unchecked:
      case HyperCode::Checked: {
        const int32_t size = Sizes.Check;
        const TRect box{x, y + (lineHeight - size) / 2, x + size, y + (lineHeight - size) / 2 + size};
        canvas.FillRect(box, 0xFFFFFF);
        canvas.FrameRect(box, lit ? 0x000000 : 0x808080);
        if (c == HyperCode::Checked) {
          // A tick: down from the left third, then up to the right.
          for (int32_t k = 0; k < 2; ++k) {
            canvas.DrawLine({box.Left + 3, box.Top + 5 + k}, {box.Left + 5, box.Top + 7 + k}, 0x000000);
            canvas.DrawLine({box.Left + 5, box.Top + 7 + k}, {box.Right - 3, box.Top + 3 + k}, 0x000000);
          }
        }
        break;
      }
      case HyperCode::Glyph: {
        const int32_t size = Sizes.Glyph;
        const TRect place{x, y + (lineHeight - size) / 2, x + size, y + (lineHeight - size) / 2 + size};
        // Without a callback the column stays empty but keeps its width.
        if (DrawGlyph) DrawGlyph(canvas, static_cast<int32_t>(token.Number.value_or(0) & 0x7FFFFFFF), place, lit);
        break;
      }
      case HyperCode::Swatch: {
        const int32_t size = Sizes.Swatch;
        const TRect swatch{x, y + (lineHeight - size) / 2, x + size, y + (lineHeight - size) / 2 + size};
        canvas.FillRect(swatch, token.Number.value_or(0) & 0xFFFFFF);
        for (int32_t k = 0; k < t; ++k)
          canvas.FrameRect({swatch.Left + k, swatch.Top + k, swatch.Right - k, swatch.Bottom - k}, TextColor);
        break;
      }
      case HyperCode::Rule: {
        const int32_t middle = y + lineHeight / 2;
        canvas.FillRect({x, middle, x + LayoutWidth, middle + t}, Rgb(192, 192, 255));
        canvas.FillRect({x + t, middle + t, x + LayoutWidth + t, middle + 2 * t}, Rgb(224, 224, 224));
        return;
      }
      case HyperCode::LineBreak: return;
      default: break;
    }
    for (size_t p = pos; p < pos + length; ++p) x += widthAt(p);
    pos += length;
  }
}

void THyperBox::UpdateHotLink(TPoint point) {
  const THyperBoxHLink* link = LinkAtPoint(point.X, point.Y);
  // After a layout dropped the hot link, old and new may both be null, yet the owner has not heard
  // of it; the flag forces that notice.
  if (link == HotLink_ && !HotLinkDropped) return;
  HotLinkDropped = false;
  // Set before the callback so that the owner sees the new link when it asks.
  HotLink_ = link;
  if (OnHotLinkChange) OnHotLinkChange();
}

void THyperBox::MouseMove(TPoint point) { UpdateHotLink(point); }

void THyperBox::MouseDown(TPoint point) {
  UpdateHotLink(point);
  PressedLink = HotLink_;
}

void THyperBox::MouseUp(TPoint point) {
  UpdateHotLink(point);
  // Read after UpdateHotLink, whose callback may lay out the text again and so clear the press.
  // The press is also cleared before the click is reported. A click needs press and release on the
  // same link.
  const THyperBoxHLink* pressed = PressedLink;
  PressedLink = nullptr;
  if (pressed && pressed == HotLink_ && !pressed->Inactive && OnLinkClick) OnLinkClick(*pressed, point, false);
}

void THyperBox::DoubleClick(TPoint point) {
  UpdateHotLink(point);
  PressedLink = nullptr;
  // A double click reaches inactive links too: their owners open what they stand for.
  if (HotLink_ && OnLinkClick) OnLinkClick(*HotLink_, point, true);
}

int32_t THyperBox::LastTopLine() const {
  // When everything fits, or VisibleLines is INT_MAX, the difference is not positive and the
  // result is 0.
  return static_cast<int32_t>(std::max<int64_t>(0, static_cast<int64_t>(Lines_.size()) - VisibleLines));
}

int32_t THyperBox::ScrollBarChanged(int32_t position) {
  const int32_t clamped = std::clamp(position, 0, LastTopLine());
  TopLine = clamped;
  // The caller gets the position really taken, which may differ from the one asked for.
  return clamped;
}

bool THyperBox::AutoScroll(int32_t pointerY, int32_t controlHeight) {
  const int32_t old = TopLine;
  const int32_t lineHeight = GetLineHeight();
  if (pointerY < 0 && TopLine > 0) {
    // Moves at least one line, and more the further the pointer is outside: with a line height of
    // 16, 40 pixels above the control scroll 2 lines. The result tells whether anything moved.
    TopLine = std::max(0, TopLine - std::max(1, -pointerY / lineHeight));
  } else if (pointerY >= controlHeight && TopLine < LastTopLine()) {
    TopLine = std::min(LastTopLine(), TopLine + std::max(1, (pointerY - controlHeight) / lineHeight));
  }
  return TopLine != old;
}

std::string THyperBox::HintAt(TPoint point) {
  std::string text;
  const THyperBoxHLink* link = LinkAtPoint(point.X, point.Y);
  // The text counts when the owner's callback returns true; inactive links give no hint.
  if (!link || link->Inactive || !OnLinkHint || !OnLinkHint(*link, text)) return {};
  return text;
}

// Drops both links without telling the owner. LayoutText therefore records a dropped hot link
// before it calls this.
void THyperBox::CancelMode() {
  PressedLink = nullptr;
  HotLink_ = nullptr;
}

void THyperBox::MouseLeave() {
  // A hot link dropped by a layout still needs its notice here, even though the pointer is already
  // null.
  if (!HotLink_ && !HotLinkDropped) return;
  HotLinkDropped = false;
  HotLink_ = nullptr;
  if (OnHotLinkChange) OnHotLinkChange();
}

}  // namespace qlx
