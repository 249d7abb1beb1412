// The Envelopes dialog on a real display (Xvfb), opened by its command on a document of the
// running program: its picture is compared with an expected image; every control lies inside
// the dialog; the preview shows the delivery block right of and below the return block, and
// the chosen feed method's picture is framed in the highlight colour. Opened by a hot key
// the X server presses, at the interface font and at a larger one, no control is cut or lies
// over another, and the small preview puts the addresses where the envelope's own layout does.
#include "engine/model/document/Doc.h"
#include "foundation/colors/ControlTheme.h"
#include "foundation/forms/FormBase.h"
#include "foundation/units/MeasurementUnits.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/Surface.h"
#include "tests/platform/screenshots/DialogInput.h"
#include "tests/platform/screenshots/FormLayoutCheck.h"
#include "tests/platform/screenshots/OwnWindowsOnScreen.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/FakeHome.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/dialogs/addresses/EnvelopeDialog.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/commands/CommandManager.h"
#include "ui/commands/HotKeyManager.h"

#include <gtest/gtest.h>

#include <optional>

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

// Where a block of ink starts on a page, in fractions of the page's width and height.
struct TInkPlace {
  double Left = -1, Top = -1;
};

// The page of a picture: everything that is not the colour around it.
TRect PageInPicture(const TSurface& picture, uint32_t around) {
  TRect page{picture.Width(), picture.Height(), 0, 0};
  for (int32_t y = 0; y < picture.Height(); ++y)
    for (int32_t x = 0; x < picture.Width(); ++x)
      if ((picture.PixelAt(x, y) & 0xFFFFFF) != (around & 0xFFFFFF)) {
        page.Left = std::min(page.Left, x);
        page.Top = std::min(page.Top, y);
        page.Right = std::max(page.Right, x + 1);
        page.Bottom = std::max(page.Bottom, y + 1);
      }
  return page;
}

// The ink in a part of the page given in fractions (left, top, right, bottom).
TInkPlace InkPlace(const TSurface& picture, const TRect& page, double l, double t, double r, double b) {
  const auto x = [&](double f) { return page.Left + int32_t(page.Width() * f); };
  const auto y = [&](double f) { return page.Top + int32_t(page.Height() * f); };
  const TRect ink = InkBounds(picture, x(l), x(r), y(t), y(b));
  if (ink.Left >= ink.Right) return {};
  return {double(ink.Left - page.Left) / page.Width(), double(ink.Top - page.Top) / page.Height()};
}

const std::vector<test::TLaidOutControl>& EnvelopeDialogControls() {
  using K = test::TLaidOutKind;
  static const std::vector<test::TLaidOutControl> controls = {
      {"AddresseeRadBtn1"}, {"AddresseeRadBtn2"}, {"AddresseeRadBtn3"}, {"DelivAddrLbl"}, {"DelivAddrFntBtn"},
      {"DelivAddrBtn", K::Box}, {"DelivAddrMemo", K::Box}, {"DelivAddr2Lbl"}, {"MailListEdt", K::Box},
      {"MailListBtn", K::Box}, {"DelivAddr3Lbl"}, {"RetAddrLbl"}, {"OmitChkBx"}, {"RetAddrFntBtn"},
      {"RetAddrBtn", K::Box}, {"RetAddrMemo", K::Box}, {"FeedGrp", K::Group}, {"Feed1LstBx", K::Box},
      {"Feed2LstBx", K::Box}, {"Feed3LstBx", K::Box}, {"Feed4LstBx", K::Box}, {"Feed5LstBx", K::Box},
      {"Feed6LstBx", K::Box}, {"FaceUpRadBtn"}, {"FaceDnRadBtn"}, {"OptionsGrp", K::Group}, {"SizeLbl"},
      {"SizeCmbBx"}, {"WidthLbl"}, {"WidthUpDnEdt", K::Box}, {"HeightLbl"}, {"HeightUpDnEdt", K::Box},
      {"DelivPosLbl"}, {"DelivLeftLbl"}, {"DelivAddrLeftUpDnEdt", K::Box}, {"DelivLeftOfLbl"}, {"DelivTopLbl"},
      {"DelivAddrTopUpDnEdt", K::Box}, {"DelivTopOfLbl"}, {"RetPosLbl"}, {"RetLeftLbl"},
      {"RetAddrLeftUpDnEdt", K::Box}, {"RetLeftOfLbl"}, {"RetTopLbl"}, {"RetAddrTopUpDnEdt", K::Box},
      {"RetTopOfLbl"}, {"PreviewLbl"}, {"PreviewPaintBx", K::Box}, {"PreviewBtn"}, {"PrintBtn"},
      {"AddToDocBtn"}, {"CloseBtn"}};
  return controls;
}

TEST(EnvelopeDialogOnDisplayTest, OpenedByItsKeyNoControlIsCutOrCoveredAndThePreviewFollowsTheLayout) {
  for (const int32_t percent : {100, 160}) {
    SCOPED_TRACE("interface font at " + std::to_string(percent) + " %");
    test::TFakeHome home;
    auto session = test::StartTestShell({u"-dss", test::PrivateFixtureCopy("data/rtf/small_text.rtf")},
                                        platform::ApplicationMode::Windowed);
    InstallMessageBoxBackend(std::make_unique<THeadlessMessageBoxes>());
    std::optional<test::TLargerInterfaceFont> larger;
    if (percent != 100) larger.emplace(percent);
    GetOptionsHolder().Envelope = TEnvelopeOptions{};
    GetOptionsHolder().Envelope.RetAddr = u"Sender||1 Side Road";
    // The user gave the command a key of its own.
    GetHotKeyManager()->SetCommandHotKeys(1200, {MakeHotKey(4 | 2 | 1, 'E')});
    test::SettleEvents();
    TDoc* doc = GetActiveDoc();
    ASSERT_NE(doc, nullptr);

    test::TXServerInput x;
    ASSERT_TRUE(x.Ok());
    x.AfterInput = [&x] { test::HandleOwnInput(x); };
    test::TOneShotTimer guard(120000, [] { test::RejectModalDialog(); });
    bool seen = false;
    SetModalFormObserver([&](TFormEx& formEx) {
      auto* envelope = dynamic_cast<TEnvelopeForm*>(&formEx);
      if (!envelope || seen) return;
      seen = true;
      platform::TForm& f = formEx.Form();
      EXPECT_TRUE(test::WaitForModalDialog("EnvelopeForm"));
      const auto click = [&](const char* name) {
        const TRect r = f.ControlScreenBounds(name);
        x.Click({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
      };
      EXPECT_EQ(test::JoinedFaults(test::FormLayoutFaults(f, EnvelopeDialogControls())), "") << "one addressee";
      // The preview button shows the preview picture, not a caption.
      EXPECT_EQ(f.Text("PreviewBtn"), "");
      EXPECT_EQ(f.Hint("PreviewBtn"), "Preview");
      click("DelivAddrMemo");
      x.Type(u"Jane Roe, 1 Main Street");

      // The small preview against the envelope itself, laid out and painted in full.
      const TSurface& small = envelope->PreviewBitmap();
      ASSERT_TRUE(small.IsAllocated());
      const TRect smallPage = PageInPicture(small, platform::ColorToPixel(ControlTheme().ButtonFace));
      TSurface full;
      ASSERT_TRUE(PaintEnvelopePreview(envelope->Content(), full));
      const TRect fullPage = PageInPicture(full, platform::ColorToPixel(0x808080));
      struct TArea {
        const char* Name;
        double L, T, R, B;
      };
      for (const TArea& area : {TArea{"return", 0, 0, 0.45, 0.45}, TArea{"delivery", 0.3, 0.45, 0.95, 1}}) {
        SCOPED_TRACE(area.Name);
        const TInkPlace drawn = InkPlace(small, smallPage, area.L, area.T, area.R, area.B);
        const TInkPlace laidOut = InkPlace(full, fullPage, area.L, area.T, area.R, area.B);
        ASSERT_GE(drawn.Left, 0);
        ASSERT_GE(laidOut.Left, 0);
        EXPECT_NEAR(drawn.Left, laidOut.Left, 0.03);
        EXPECT_NEAR(drawn.Top, laidOut.Top, 0.04);
      }
      if (percent != 100) {
        TSurface shot;
        EXPECT_TRUE(f.Grab(shot));
        EXPECT_TRUE(test::MatchesExpectedImage(shot, "ui/screenshots/expected", "envelope_dialog_large_font", 16));
      }

      click("AddresseeRadBtn2");
      EXPECT_EQ(envelope->Addressee(), TEnvelopeAddressee::Multiple);
      EXPECT_EQ(test::JoinedFaults(test::FormLayoutFaults(f, EnvelopeDialogControls())), "") << "several addressees";
      click("CloseBtn");
    });
    TDocForm& window = *GetDocDispatcher()->FormOf(*doc);
    x.Focus(test::TopLevelWindowOf(window));
    x.Key('e', test::XModifier::Ctrl | test::XModifier::Alt | test::XModifier::Shift);
    test::SettleUntil([&] { return seen && !test::DialogIsUp("EnvelopeForm"); });
    SetModalFormObserver(nullptr);
    EXPECT_TRUE(seen);
    larger.reset();
    test::StopTestShell(std::move(session));
  }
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
    EXPECT_EQ(test::JoinedFaults(test::FormLayoutFaults(f, EnvelopeDialogControls())), "");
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
