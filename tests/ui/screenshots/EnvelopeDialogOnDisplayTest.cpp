// The Envelopes dialog on a real display (Xvfb), opened by its command on a document of the
// running program: its picture is compared with an expected image; every control lies inside
// the dialog; the preview shows the delivery block right of and below the return block, and
// the chosen feed method's picture is framed in the highlight colour.
#include "engine/model/document/Doc.h"
#include "foundation/colors/ControlTheme.h"
#include "foundation/forms/FormBase.h"
#include "foundation/units/MeasurementUnits.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/Surface.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/FakeHome.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/dialogs/EnvelopeDialog.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/shell/commands/CommandManager.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

using platform::TSurface;

bool EnvelopeInk(uint32_t pixel) { return (pixel & 0xFF) + ((pixel >> 8) & 0xFF) + ((pixel >> 16) & 0xFF) < 3 * 100; }

// The ink's bounds in a band of the bitmap's rows.
TRect InkBounds(const TSurface& bitmap, int32_t fromX, int32_t toX, int32_t fromY, int32_t toY) {
  TRect ink{toX, toY, fromX, fromY};
  for (int32_t y = fromY; y < toY; ++y)
    for (int32_t x = fromX; x < toX; ++x)
      if (EnvelopeInk(bitmap.PixelAt(x, y))) {
        ink.Left = std::min(ink.Left, x);
        ink.Top = std::min(ink.Top, y);
        ink.Right = std::max(ink.Right, x + 1);
        ink.Bottom = std::max(ink.Bottom, y + 1);
      }
  return ink;
}

TEST(EnvelopeDialogOnDisplayTest, TheDialogShowsItsChoicesAndAPreviewOfTheEnvelope) {
  test::TFakeHome home;
  auto session = test::StartTestShell({u"-dss", test::PrivateFixtureCopy("data/rtf/small_text.rtf")},
                                      platform::ApplicationMode::Windowed);
  InstallMessageBoxBackend(std::make_unique<THeadlessMessageBoxes>());
  const TMeasurementUnit unitBefore = CurrentMeasurementUnit();
  SetCurrentMeasurementUnit(TMeasurementUnit::Inches);
  GetOptionsHolder().Envelope = TEnvelopeOptions{};
  GetOptionsHolder().Envelope.RetAddr = u"Sender||1 Side Road";
  test::SettleEvents();
  ASSERT_NE(GetActiveDoc(), nullptr);

  bool seen = false;
  SetModalFormObserver([&](TFormEx& formEx) {
    if (seen) return;
    seen = true;
    auto& form = dynamic_cast<TEnvelopeForm&>(formEx);
    platform::TForm& f = form.Form();
    f.SetText("DelivAddrMemo", "Jane Roe\n1 Main Street\nSpringfield");
    test::SettleEvents();
    const TSize client = f.ClientSize();
    for (const char* name : {"AddresseeRadBtn3", "DelivAddrMemo", "RetAddrMemo", "OmitChkBx", "SizeCmbBx",
                             "RetAddrTopUpDnEdt", "RetTopOfLbl", "PreviewPaintBx", "Feed6LstBx", "FaceDnRadBtn",
                             "PrintBtn", "AddToDocBtn", "CloseBtn"}) {
      SCOPED_TRACE(name);
      const TRect r = f.ControlBounds(name);
      EXPECT_TRUE(r.Left >= 0 && r.Top >= 0 && r.Right <= client.Width && r.Bottom <= client.Height);
    }
    EXPECT_EQ(f.Text("DelivLeftOfLbl"), "of width (" + FormatMeasurement(9360 * 4000 / 10000) + ")");
    // The preview: the return block near the top left, the delivery block right of and below it.
    const TSurface& preview = form.PreviewBitmap();
    ASSERT_TRUE(preview.IsAllocated());
    const int32_t w = preview.Width(), h = preview.Height();
    const TRect returnInk = InkBounds(preview, 0, w * 3 / 10, 0, h / 2);
    const TRect deliveryInk = InkBounds(preview, w * 3 / 10, w * 8 / 10, h / 2, h);
    EXPECT_LT(returnInk.Left, returnInk.Right);
    EXPECT_LT(deliveryInk.Left, deliveryInk.Right);
    EXPECT_GT(deliveryInk.Left, returnInk.Right);
    EXPECT_GT(deliveryInk.Top, returnInk.Top);

    TSurface shot;
    ASSERT_TRUE(f.Grab(shot));
    // The default feed (method 5, the sixth picture) is framed in the highlight colour.
    const TRect feed = f.ControlBounds("Feed6LstBx");
    const TRect other = f.ControlBounds("Feed1LstBx");
    const uint32_t highlight = platform::ColorToPixel(ControlTheme().Selection);
    EXPECT_EQ(shot.PixelAt(feed.Left, feed.Top + feed.Height() / 2) & 0xFFFFFF, highlight & 0xFFFFFF);
    EXPECT_NE(shot.PixelAt(other.Left, other.Top + other.Height() / 2) & 0xFFFFFF, highlight & 0xFFFFFF);
    EXPECT_TRUE(test::MatchesExpectedImage(shot, "ui/screenshots/expected", "envelope_dialog", 16));
    f.Click("CloseBtn");
  });
  ExecuteCommand(1200);
  SetModalFormObserver(nullptr);
  EXPECT_TRUE(seen);
  EXPECT_EQ(GetOptionsHolder().Envelope.RetAddr, u"Sender||1 Side Road");
  SetCurrentMeasurementUnit(unitBefore);
  test::StopTestShell(std::move(session));
}

// On a document ending with an envelope the dialog opens on it in its compact form: the feed
// panel under the choices, Print and Close under it, all inside the smaller dialog.
TEST(EnvelopeDialogOnDisplayTest, TheCompactFormPrintsTheEnvelopesOfTheDocument) {
  test::TFakeHome home;
  auto session = test::StartTestShell({u"-dss", test::PrivateFixtureCopy("data/rtf/small_text.rtf")},
                                      platform::ApplicationMode::Windowed);
  InstallMessageBoxBackend(std::make_unique<THeadlessMessageBoxes>());
  GetOptionsHolder().Envelope = TEnvelopeOptions{};
  test::SettleEvents();
  TDoc* doc = GetActiveDoc();
  ASSERT_NE(doc, nullptr);
  TEnvelopeContent content;
  content.Deliveries = {u"Jane Roe"};
  doc->Selection().Clear();
  const int32_t last = doc->GetStoryEnd(TStory::Main);
  doc->Caret = TDocPos{last, doc->Paragraph(last).Length - 1};
  ASSERT_TRUE(AddEnvelopesToDocument(*doc, content, false));

  bool seen = false;
  SetModalFormObserver([&](TFormEx& formEx) {
    if (seen) return;
    seen = true;
    auto& form = dynamic_cast<TEnvelopeForm&>(formEx);
    platform::TForm& f = form.Form();
    test::SettleEvents();
    EXPECT_EQ(form.Addressee(), TEnvelopeAddressee::SelectedInDocument);
    const TSize client = f.ClientSize();
    const TRect feed = f.ControlBounds("FeedGrp");
    const TRect choices = f.ControlBounds("AddresseeRadBtn3");
    for (const char* name : {"FeedGrp", "PrintBtn", "CloseBtn"}) {
      SCOPED_TRACE(name);
      const TRect r = f.ControlBounds(name);
      EXPECT_TRUE(f.Visible(name));
      EXPECT_TRUE(r.Left >= 0 && r.Top >= 0 && r.Right <= client.Width && r.Bottom <= client.Height);
    }
    EXPECT_GE(feed.Top, choices.Bottom);
    EXPECT_GE(f.ControlBounds("PrintBtn").Top, feed.Bottom);
    EXPECT_FALSE(f.Visible("OptionsGrp"));
    EXPECT_FALSE(f.Visible("AddToDocBtn"));
    TSurface shot;
    ASSERT_TRUE(f.Grab(shot));
    EXPECT_TRUE(test::MatchesExpectedImage(shot, "ui/screenshots/expected", "envelope_dialog_selected", 16));
    f.Click("CloseBtn");
  });
  ExecuteCommand(1200);
  SetModalFormObserver(nullptr);
  EXPECT_TRUE(seen);
  test::StopTestShell(std::move(session));
}

}  // namespace
}  // namespace qlx
