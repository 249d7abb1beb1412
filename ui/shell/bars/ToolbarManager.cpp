/*
 * Answers what a toolbar contains, whether it shows and how much room it takes, by laying the
 * current style's settings over fixed tables. The queries go through GetCurrentSettings, so
 * changing Style switches their answers at once. A stored value wins, while a zero or an empty
 * slot means the built-in value. Widths depend on ToolbarCommands and on the shared bar metrics,
 * so both must be up to date before a width is asked for.
 */
#include "ui/shell/bars/ToolbarManager.h"

#include "foundation/units/Scaling.h"
#include "foundation/interface/UiCommandTexts.h"

#include <algorithm>

namespace qlx {
namespace {

// The one instance; null before CreateToolbarManager and again after FreeToolbarManager.
std::unique_ptr<TToolbarManager> gToolbarManager;

// The outer position is the toolbar index, so the empty rows for 7 to 9 and 31 must stay. There
// must be kToolbarCount rows, because DefaultToolbarCommands checks its index against that
// constant and not against this table.
const std::vector<std::vector<int32_t>>& DefaultLists() {
  static const std::vector<std::vector<int32_t>> lists = {
      {100, 120, 180, 1260, 200, 300, 240, 260, 290, 280, 125, 265, 12310, 123, 231, 230, 202, 220, 1311, 1312, 233, 160},
      {3840, 3860, 3640, 3420, 3340, 3360, 3200, 3740, 8050, 3920, 3500, 3680, 3925, 3745, 5250, 4040, 3930, 3931,
       3880, 3900, 4500, 6400, 3440, 3445, 3460, 3480, 3485},
      {212100, 212200, 12120, 12140, 12160, 12170, 704, 705, 702, 12180, 12200, 12380, 12400, 12215, 12210, 12150,
       12171, 12360, 12340, 12240, 12220, 12020, 12040, 12320, 12000},
      {209050, 9080, 9081, 9082, 9083, 9320, 9321, 9322, 9120, 9100, 9170, 9235, 9180, 9200, 9220, 9300, 9270, 9271,
       9272, 9310, 9020, 9040, 9260, 9285, 9000},
      {3580, 3540, 3560, 3620, 3600, 15600, 5050, 4540, 4531, 15900, 3520, 4600, 5300, 5295, 5051, 5052, 3630, 5000,
       3590, 15750, 5100, 3595},
      {6000, 7000, 6500, 7200, 6060, 6065, 6020, 8120, 90400, 90000, 90020, 90040, 8125, 8110},
      {800, 12440, 870, 850, 863, 600, 880, 890, 1200, 4120},
      {},
      {},
      {},
      {4546, 4547, 4548},
      {4541, 4545, 4550, 4555, 4560, 4565, 4561},
      {4601, 4650, 4640, 4645, 4620, 4655, 4630},
      {5330, 5334, 5332, 5333, 5331, 5335},
      {1313, 1314, 1316, 1315},
      {7400, 7401, 7350, 3570, 3571, 15700, 7340, 7300, 7410},
      {9560, 9562, 9564, 9370, 9371, 9380, 9340, 9341, 9535, 9530, 9531, 9532},
      {9561, 9563, 9565, 9372, 9373, 9381, 9342, 9343, 9536, 9350, 9351},
      {90405, 90401, 90402, 90403, 90406, 90407},
      {16000, 15950, 16100, 16170, 16110, 15940, 16180, 16111, 16150, 16156, 16155, 16190, 16112, 16160},
      {15001, 3700, 15045, 15046, 15049, 15047, 15092, 15093},
      {15110, 15115, 15120},
      {5074, 5075, 5080, 5085, 5058, 5063},
      {5074, 5076, 5081, 5086, 5057, 5064},
      {5074, 5059, 5080, 5085, 5081, 5086, 5062},
      {15640, 15641, 15642, 15643},
      {8121, 8122},
      {8126, 8127, 8128},
      {15130, 15131, 15132},
      {703, 291},
      {100000, 101120, 640},
      {},
  };
  return lists;
}

constexpr int32_t kSplitButtons[] = {100,  120,  200,  300,  640,   850,   1260,  3360, 3485, 3960,
                                     3540, 3560, 3580, 3600, 3620,  3740,  702,   704,  705,  12440,
                                     15600, 15900, 9320, 9321, 9322, 12160, 100000, 101120};
static_assert(std::size(kSplitButtons) == 28);
constexpr int32_t kMenuButtons[] = {4040,  8127,  9235,  12150, 15001, 15049, 15640,
                                    15670, 15810, 15940, 15950, 16170, 16180};

}  // namespace

std::string ToolbarName(int index) {
  return index >= 0 && index < kToolbarCount ? std::string(CommandBarCategoryNames[size_t(index)]) : std::string();
}

// The same range as kContextBits in ShownToolbars; the two must change together.
bool IsContextToolbar(int index) { return index >= 10 && index <= 29; }

const std::vector<int32_t>& DefaultToolbarCommands(int index) {
  static const std::vector<int32_t> none;
  return index >= 0 && index < kToolbarCount ? DefaultLists()[size_t(index)] : none;
}

const std::vector<int32_t>& ClassicToolbarCommands() {
  static const std::vector<int32_t> list = {
      100,   120,   180,   300,   1260,  150100, 280,   290,    800,    150100, 3420,   3340,
      3360,  702,   150100, 3840, 3860,  150100, 3580,  4540,   15900,  15600,  150100, 6000,
      100000, 150101, 209050, 212100, 212200, 150100, 12120, 12140, 12160, 150100, 9080, 9081,
      9082,  9083,  150100, 9321,  9320,  9120,  9100,  150100, 704,    705};
  return list;
}

bool IsSplitButton(int32_t id) { return std::find(std::begin(kSplitButtons), std::end(kSplitButtons), id) != std::end(kSplitButtons); }
bool IsMenuButton(int32_t id) { return std::find(std::begin(kMenuButtons), std::end(kMenuButtons), id) != std::end(kMenuButtons); }

TToolbarManager::TToolbarManager() = default;

// The slot is tested for presence, not for content, so a custom list the user has emptied stays
// empty instead of falling back. The result refers to the stored list itself: editing or resetting
// that list affects a caller still holding the reference.
const std::vector<int32_t>& TToolbarManager::ToolbarCommands(int index) {
  TToolbarSettings& settings = GetCurrentSettings();
  if (index >= 0 && index < kToolbarCount && settings.ToolbarCommands[size_t(index)])
    return *settings.ToolbarCommands[size_t(index)];
  if (Style == TToolbarStyle::Classic && index == kClassicToolbar) return ClassicToolbarCommands();
  return DefaultToolbarCommands(index);
}

// Builds a bit mask in steps whose order matters, as later ones override earlier ones. In the band
// style with 7, 8 and 9 hidden and no context flags set, 0x7FFFFFFF loses the context bits to
// become 0x400003FF, then the hidden bits, leaving 0x4000007F: toolbars 0 to 6 and 30.
uint32_t TToolbarManager::ShownToolbars(const TToolbarContext& context) {
  TToolbarSettings& settings = GetCurrentSettings();
  constexpr uint32_t kContextBits = 0x3FFFFC00;  // toolbars 10-29
  uint32_t shown = Style == TToolbarStyle::Bands ? 0x7FFFFFFF : (1u << kClassicToolbar) | kContextBits;
  // Context toolbars all stay in only while customizing with the setting on; otherwise they start
  // cleared and return one by one below.
  if (!(context.Customizing && settings.CustomizeContextToolbars)) shown &= ~kContextBits;
  if (context.DocumentProjectOpen && !context.Customizing) shown |= 1u << 14;
  if (context.DocumentBarInBand) shown |= 1u << kDocumentBarToolbar;
  if (!context.Customizing && context.HasTargetDocument) shown |= context.ContextConditions & kContextBits;
  // Runs last, so a hidden toolbar stays hidden even when its condition holds.
  for (int index : settings.HiddenToolbars) shown &= ~(1u << index);
  return shown;
}

// The widest single item plus a gap on each side and 2 pixels. With 30 pixel buttons, an 11 pixel
// arrow part and gaps of 2, a split button gives 41 + 4 + 2 = 47. For a combo box its own width
// replaces the button width.
int32_t TToolbarManager::GetToolbarMinWidth(int index) {
  if (index == kDocumentBarToolbar) return ScaleDesignPixels(100);
  const TCommandBarMetrics& m = CommandBarMetrics();
  TToolbarSettings& settings = GetCurrentSettings();
  int32_t widest = m.ButtonPixels;
  for (int32_t id : ToolbarCommands(index)) {
    int32_t width = m.ButtonPixels;
    if (IsSplitButton(id)) width += m.NarrowPixels;
    if (IsToolbarCombo(id)) width = settings.GetComboWidth(index, id);
    widest = std::max(widest, width);
  }
  return widest + 2 * m.GapPixels + 2;
}

// Zero means no stored width. Only a stored width is raised to the minimum here; a default may
// come out narrower, which WidenToFit relies on to notice it.
int32_t TToolbarManager::GetToolbarWidth(int index) {
  TToolbarSettings& settings = GetCurrentSettings();
  const int32_t stored = index >= 0 && index < kToolbarCount ? settings.ToolbarWidths[size_t(index)] : 0;
  if (stored != 0) return std::max(stored, GetToolbarMinWidth(index));
  return settings.GetDefaultToolbarWidth(index);
}

int32_t TToolbarManager::GetSidePanelWidth() {
  TToolbarSettings& settings = GetCurrentSettings();
  if (settings.SidePanelWidth != 0) return settings.SidePanelWidth;
  // Rows are the button sizes, columns normal and compact spacing. The numbers equal the default
  // widths of toolbars 2 and 4, and a size above 2 uses the last row.
  const int32_t widths[3][2] = {{146, 126}, {163, 143}, {181, 161}};
  return ScaleDesignPixels(widths[std::min<uint8_t>(settings.ButtonSize, 2)][settings.CompactSpacing ? 1 : 0]);
}

// A stored zero selects the built-in count: three rows for toolbars 0 to 4, two for those listed,
// one for the rest.
int32_t TToolbarManager::GetToolbarSideRows(int index) {
  TToolbarSettings& settings = GetCurrentSettings();
  if (index >= 0 && index < kToolbarCount && settings.SideRows[size_t(index)] != 0) return settings.SideRows[size_t(index)];
  if (index >= 0 && index <= 4) return 3;
  constexpr int kTwoRows[] = {5, 6, 11, 15, 16, 17, 19, 22, 23, 24, 31};
  return std::find(std::begin(kTwoRows), std::end(kTwoRows), index) != std::end(kTwoRows) ? 2 : 1;
}

// Replaces and destroys an earlier instance, so pointers and references taken from it must not be
// kept across this call or FreeToolbarManager.
void CreateToolbarManager() { gToolbarManager = std::make_unique<TToolbarManager>(); }
void FreeToolbarManager() { gToolbarManager.reset(); }
TToolbarManager* GetToolbarManager() { return gToolbarManager.get(); }

}  // namespace qlx
