/*
 * Tests how toolbar settings are stored, how a bar's commands are laid out in rows, and which
 * toolbars are shown. Stored settings are a sequence of records, each a two-byte tag, a two-byte
 * length and a payload, and the text form is that blob in hexadecimal. The tests build blobs by
 * hand, including malformed ones, load them into fresh settings, and also save and reload settings
 * to compare the result. Toolbars have an index in memory and a different number in storage, so
 * expected indexes often differ from the numbers written in the blobs.
 */
#include "ui/shell/bars/ToolbarSettings.h"

#include "ui/shell/bars/CommandBarLayout.h"
#include "ui/shell/bars/ToolbarManager.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

// A blob written record by record.
class TBlob {
 public:
  // A lengthOverride changes only the length in the header, not the bytes written after it, which
  // is how the malformed records are made.
  TBlob& Record(uint16_t tag, std::vector<int32_t> values, int lengthOverride = -1) {
    const size_t length = lengthOverride >= 0 ? size_t(lengthOverride) : values.size() * 4;
    Bytes.push_back(uint8_t(tag));
    Bytes.push_back(uint8_t(tag >> 8));
    Bytes.push_back(uint8_t(length));
    Bytes.push_back(uint8_t(length >> 8));
    // Values are written as four bytes, lowest first; the cast to unsigned keeps the shift well
    // defined for negative values.
    for (int32_t v : values)
      for (int i = 0; i < 4; ++i) Bytes.push_back(uint8_t(uint32_t(v) >> (8 * i)));
    return *this;
  }
  std::vector<uint8_t> Bytes;
};

std::vector<uint16_t> TagsOf(const std::vector<uint8_t>& blob) {
  std::vector<uint16_t> tags;
  // Four bytes must remain for a header to be read. A record with one value takes 8 bytes, so the
  // next header is at offset 8.
  for (size_t at = 0; at + 4 <= blob.size();) {
    tags.push_back(uint16_t(blob[at] | blob[at + 1] << 8));
    at += 4 + size_t(blob[at + 2] | blob[at + 3] << 8);
  }
  return tags;
}

TEST(ToolbarSettingsTest, StoredBlobsAreReadByTheirRules) {
  const struct {
    const char* What;
    std::vector<uint8_t> Blob;
    std::function<void(const TToolbarSettings&)> Check;
  } cases[] = {
      {"empty: nothing changes", {}, [](const TToolbarSettings& s) {
         EXPECT_FALSE(s.Modified);
         EXPECT_EQ(s.HiddenToolbars, (std::vector<int>{7, 8, 9}));
       }},
      {"an empty hidden list shows the custom toolbars", TBlob().Record(40, {}).Bytes,
       [](const TToolbarSettings& s) {
         // A hidden list that is present but empty replaces the default 7, 8, 9, whereas an absent
         // record leaves it alone.
         EXPECT_TRUE(s.Modified);
         EXPECT_TRUE(s.HiddenToolbars.empty());
       }},
      {"hidden toolbars by stored number; the document bar never hides", TBlob().Record(40, {28, 25, 27, 99}).Bytes,
       [](const TToolbarSettings& s) { EXPECT_EQ(s.HiddenToolbars, (std::vector<int>{13, 29})); }},
      {"out-of-range brightness and size", TBlob().Record(10, {7}).Record(35, {9}).Record(20, {6}).Bytes,
       [](const TToolbarSettings& s) {
         EXPECT_EQ(s.IconBrightness, 1);
         EXPECT_EQ(s.ButtonSize, 2);
         EXPECT_EQ(s.CommandRows, 3);
       }},
      {"the first command list of a toolbar wins", TBlob().Record(80, {2, 3840, 3860}).Record(80, {2, 100}).Bytes,
       [](const TToolbarSettings& s) {
         // The record's first value is the stored toolbar number, here 2 for index 1, and the
         // commands follow. The assertion stops the test before an unset list is dereferenced.
         ASSERT_TRUE(s.ToolbarCommands[1]);
         EXPECT_EQ(*s.ToolbarCommands[1], (std::vector<int32_t>{3840, 3860}));
       }},
      {"combo widths only in whole records", TBlob().Record(110, {1, 212100, 90, 1}, 13).Bytes,
       [](const TToolbarSettings& s) { EXPECT_TRUE(s.ComboWidths.empty()); }},
      {"two combo widths", TBlob().Record(110, {3, 212100, 120, 3, 212200, 60}).Bytes,
       [](const TToolbarSettings& s) {
         // Each width takes three values: stored toolbar number, command and width, 12 bytes in
         // all. Stored number 3 is index 2. The 13 bytes of the case before are no multiple of 12,
         // so that record gives nothing.
         EXPECT_EQ(s.GetComboWidth(2, 212100), 120);
         EXPECT_EQ(s.GetComboWidth(2, 212200), 60);
       }},
      {"narrow widths and the Help toolbar's are ignored", TBlob().Record(70, {1, 30, 2, 200, 26, 300}).Bytes,
       [](const TToolbarSettings& s) {
         // Values come in pairs of stored number and width. A width of 30 is too narrow and leaves
         // 0; number 26 is Help, index 30.
         EXPECT_EQ(s.ToolbarWidths[0], 0);
         EXPECT_EQ(s.ToolbarWidths[1], 200);
         EXPECT_EQ(s.ToolbarWidths[30], 0);
       }},
      {"a record running past the end stops the reading",
       [] {
         std::vector<uint8_t> blob = TBlob().Record(50, {0}).Bytes;
         // The header promises 40 bytes but only 4 follow.
         const std::vector<uint8_t> cut = TBlob().Record(30, {0}, 40).Bytes;
         blob.insert(blob.end(), cut.begin(), cut.end());
         return blob;
       }(),
       [](const TToolbarSettings& s) {
         // The complete record before the cut one still takes effect, while the cut record's zero
         // must not reach CompactSpacing.
         EXPECT_FALSE(s.ToolbarNames);
         EXPECT_TRUE(s.CompactSpacing);
       }},
      {"scalars shorter than four bytes are skipped", TBlob().Record(60, {}, 0).Record(80, {}, 0).Bytes,
       [](const TToolbarSettings& s) { EXPECT_EQ(s.TooltipMode, 1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TToolbarSettings settings(TToolbarStyle::Bands);
    settings.LoadFromBlob(c.Blob);
    c.Check(settings);
  }
}

TEST(ToolbarSettingsTest, WritesOnlyWhenChangedAndReadsBackWhatItWrote) {
  TToolbarSettings settings(TToolbarStyle::Bands);
  EXPECT_EQ(settings.SaveToText(), "");
  settings.ButtonSize = 2;
  settings.HiddenToolbars.clear();
  // The fields above are assigned directly, so the flag is raised by hand; unmodified settings
  // save as empty text.
  settings.Modified = true;
  // The hidden list's tag 40 is written even when the list is empty, since leaving it out would
  // bring the default hidden toolbars back on reading.
  EXPECT_EQ(TagsOf(settings.SaveToBlob()), (std::vector<uint16_t>{5, 10, 20, 30, 35, 40, 50, 60, 62}));

  settings.ToolbarCommands[13] = std::vector<int32_t>{150100};
  settings.ToolbarWidths[29] = 120;
  settings.SetComboWidth(2, 212100, 99);
  settings.SidePanelWidth = 170;
  TToolbarSettings read(TToolbarStyle::Bands);
  read.LoadFromText(settings.SaveToText());
  // Comparing whole blobs also covers the fields not checked one by one below, such as the combo
  // width and the side panel's.
  EXPECT_EQ(read.SaveToBlob(), settings.SaveToBlob());
  EXPECT_EQ(read.ButtonSize, 2);
  EXPECT_EQ(*read.ToolbarCommands[13], (std::vector<int32_t>{150100}));
  EXPECT_EQ(read.ToolbarWidths[29], 120);
  // Text that stops being hexadecimal ends the blob there.
  TToolbarSettings partial(TToolbarStyle::Bands);
  // The text holds tag 50 (hex 32, low byte first), length 4 and a zero value, so the record is
  // complete before the "zz".
  partial.LoadFromText("3200040000000000zz");
  EXPECT_FALSE(partial.ToolbarNames);
}

TEST(ToolbarSettingsTest, StoredNumbersMapBothWays) {
  // The two numberings agree for 14 to 20 but part elsewhere: index 13 is stored as 28, and index
  // 29 as 25.
  const struct {
    int Index, Number;
  } cases[] = {{0, 1}, {12, 13}, {13, 28}, {14, 14}, {20, 20}, {21, 29}, {22, 21}, {25, 24},
               {26, 30}, {27, 31}, {28, 32}, {29, 25}, {30, 26}, {31, 27}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Index);
    EXPECT_EQ(StoredToolbarNumber(c.Index), c.Number);
    EXPECT_EQ(ToolbarIndexOfStored(c.Number), c.Index);
  }
  // Stored numbers run from 1 to 32, so 0 and 33 are the nearest values outside.
  EXPECT_EQ(ToolbarIndexOfStored(0), kNoToolbar);
  EXPECT_EQ(ToolbarIndexOfStored(33), kNoToolbar);
}

TEST(CommandBarLayoutTest, ItemsFillRowsAndTheRestOverflows) {
  const TCommandBarMetrics m = ComputeCommandBarMetrics(true, 1);  // 30-pixel buttons, gap 2
  ASSERT_EQ(m.ButtonPixels, 30);
  const std::vector<int32_t> forty(40, 3200);
  const std::vector<int32_t> withBreak = {3200, 3200, kToolbarRowBreak, 3200, 3200};
  const struct {
    const char* What;
    const std::vector<int32_t>* List;
    int Rows;
    int32_t Width;
    bool CanOverflow;
    // Next is the index in the list at which the overflow would continue; the list's size means
    // that everything was placed. A row break counts as an entry, so stopping at the break at
    // index 2 gives 3.
    size_t Next;
    int RowsUsed;
  } cases[] = {
      // Each button takes 32 pixels after the first; 8 fit in 270.
      {"three rows of eight", &forty, 3, 270, true, 24, 3},
      {"unlimited rows take all", &forty, kUnlimitedRows, 270, true, 40, 5},
      {"a row break in the last row sends the rest on", &withBreak, 1, 270, true, 3, 1},
      {"a row break starts the next row", &withBreak, 2, 270, true, 5, 2},
      {"a bar that cannot overflow keeps one row", &forty, 1, 100, false, 40, 1},
  };
  // Eight buttons take 30 + 7 * 32 = 254 pixels and a ninth would need 286, more than 270. Forty
  // therefore fill five rows when rows are unlimited.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TBarLayoutParams params;
    params.RowLimit = c.Rows;
    params.Width = c.Width;
    params.CanOverflow = c.CanOverflow;
    const TBarLayout layout = LayoutCommandBar(*c.List, 0, params, m);
    EXPECT_EQ(layout.Next, c.Next);
    EXPECT_EQ(layout.RowsUsed, c.RowsUsed);
  }
  // Split buttons carry their arrow part right of them; rows stack a button and a gap apart.
  TBarLayoutParams params;
  params.RowLimit = 2;
  // At this width the split button with its arrow leaves no room for the next button, which starts
  // the second row.
  params.Width = 70;
  const TBarLayout split = LayoutCommandBar({100, 3200, 3200}, 0, params, m);
  ASSERT_EQ(split.Items.size(), 3u);
  EXPECT_EQ(split.Items[0].Arrow.Left, split.Items[0].Bounds.Right);
  EXPECT_EQ(split.Items[0].Arrow.Right - split.Items[0].Arrow.Left, m.NarrowPixels);
  EXPECT_EQ(split.Items[1].Bounds.Top, split.Items[0].Bounds.Top + m.ButtonPixels + m.GapPixels);
  // Each row takes a button and a gap, and one more gap closes the bar: with 30 and 2 that is 66
  // pixels.
  EXPECT_EQ(split.Height, 2 * (m.ButtonPixels + m.GapPixels) + m.GapPixels);
}

TEST(ToolbarManagerTest, ShownToolbarsFollowStyleHiddenListAndContext) {
  TToolbarManager manager;
  TToolbarContext context;
  context.HasTargetDocument = true;
  // Bands: 0-6 and Help; the custom ones are hidden by default.
  EXPECT_EQ(manager.ShownToolbars(context) & 0x7FFFFFFF, 0x4000007Fu);
  // A condition's bit position is the index of the toolbar it brings up, here 19 and 10.
  context.ContextConditions = (1u << 19) | (1u << 10);
  EXPECT_EQ(manager.ShownToolbars(context), 0x4000007Fu | (1u << 19) | (1u << 10));
  // Hiding wins over the context: the condition for 19 still holds, yet its toolbar goes.
  manager.BandSettings.HiddenToolbars.push_back(19);
  EXPECT_EQ(manager.ShownToolbars(context), 0x4000007Fu | (1u << 10));
  // Classic: the one toolbar, whose list wraps at its row break.
  manager.Style = TToolbarStyle::Classic;
  context.ContextConditions = 0;
  EXPECT_EQ(manager.ShownToolbars(context), 1u << kClassicToolbar);
  EXPECT_EQ(manager.ToolbarCommands(kClassicToolbar).size(), 46u);
  // A stored list replaces the built-in 46 entries as a whole rather than adding to them.
  manager.ClassicSettings.ToolbarCommands[kClassicToolbar] = std::vector<int32_t>{100};
  EXPECT_EQ(manager.ToolbarCommands(kClassicToolbar), (std::vector<int32_t>{100}));
}

}  // namespace
}  // namespace qlx
