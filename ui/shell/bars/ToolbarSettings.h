// The user's configuration of the command bars for one toolbar style (bands or classic):
// brightness, rows, spacing, button size, names, hidden toolbars, tooltip style, previews,
// widths, side rows, custom contents and combo-box widths. It is stored as a blob of tagged
// records (16-bit tag, 16-bit length, payload; numbers little-endian 32-bit) kept as
// hexadecimal text. Also the pixel metrics of the bars derived from size and spacing.
#pragma once

#include "platform/Types.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qlx {

inline constexpr int kToolbarCount = 32;
inline constexpr uint8_t kNoToolbar = 255;
// Toolbars are stored by a number of their own, as later ones were inserted mid-list.
int StoredToolbarNumber(int index);
uint8_t ToolbarIndexOfStored(int number);

enum class TToolbarStyle : uint8_t { Bands = 0, Classic = 1 };

class TToolbarSettings {
 public:
  explicit TToolbarSettings(TToolbarStyle style);

  TToolbarStyle LayoutStyle;
  bool Modified = false;
  bool CustomizeContextToolbars = false;
  uint8_t IconBrightness = 1;
  uint8_t CommandRows = 3;
  bool CompactSpacing = true;
  uint8_t ButtonSize = 1;  // 0 small, 1 normal, 2 large
  bool ToolbarNames = true;
  std::vector<int> HiddenToolbars;
  uint8_t TooltipMode = 1;  // 0 brief, 1 advanced, 2 brief then advanced after a delay
  bool ShowPreviews = true;
  std::array<int32_t, kToolbarCount> ToolbarWidths{};
  std::array<int32_t, kToolbarCount> SideRows{};
  std::array<std::optional<std::vector<int32_t>>, kToolbarCount> ToolbarCommands;
  int32_t SidePanelWidth = 0;
  std::vector<uint8_t> ComboWidths;  // 12-byte records: stored toolbar number, combo id, width

  // The width of the screen in design pixels decides the default button size of the bands.
  void SetDefaults(int32_t screenDesignWidth = 1920);
  void Assign(const TToolbarSettings& source);
  bool IsHidden(int index) const;

  // Reads a blob; an empty one changes nothing and leaves Modified false.
  void LoadFromBlob(const std::vector<uint8_t>& blob);
  std::vector<uint8_t> SaveToBlob() const;
  // The stored text form (two lower-case hexadecimal digits a byte); reading stops at the
  // first pair that is not two hexadecimal digits. Saving gives "" when not Modified.
  void LoadFromText(const std::string& text);
  std::string SaveToText() const;

  // A user width of the combo box of the toolbar (design value at the current metrics), or
  // the default from the combo table.
  int32_t GetComboWidth(int index, int32_t comboId) const;
  void SetComboWidth(int index, int32_t comboId, int32_t width);
  int32_t GetDefaultToolbarWidth(int index) const;
};

// Pixel metrics of the command bars for a button size and spacing at the screen's DPI.
struct TCommandBarMetrics {
  int32_t IconPixels = 24;
  int32_t ButtonPixels = 30;
  int32_t GapPixels = 2;
  int32_t NarrowPixels = 11;
  int32_t ArrowGlyphPixels = 9;
  int32_t FrameInset = 6;
  int32_t LinePixels = 1;
  int32_t GripPixels = 2;
};
TCommandBarMetrics ComputeCommandBarMetrics(bool compactSpacing, uint8_t buttonSize);
const TCommandBarMetrics& CommandBarMetrics();
void SetupCommandBarMetrics(bool compactSpacing, uint8_t buttonSize);

// The range a user's width of a combo box is kept in: two units of the interface's width up
// to a quarter of a common screen.
int32_t MinUserComboWidth();
int32_t MaxUserComboWidth();
// The default width of a combo box at 96 DPI (scaled).
int32_t DefaultComboWidth(int32_t comboId, uint8_t buttonSize, bool compactSpacing);
// The combo-box commands of the toolbars.
bool IsToolbarCombo(int32_t id);

}  // namespace qlx
