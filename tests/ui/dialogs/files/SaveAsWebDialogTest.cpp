// The Save As Web Page command inside the program's own start-up (headless), with the file
// name and the web-page dialog answered by scripts: the dialog starts from the document's
// properties, its choices reach the written page (read back by parsing it), an old picture
// folder is replaced, a missing background picture keeps the dialog open, and Cancel leaves
// the options and the document's web info as they were.
#include "ui/dialogs/files/SaveAsWebDialog.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/model/fields/Field.h"
#include "engine/model/sections/Section.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/FileDialog.h"
#include "platform/Files.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/support/FakeHome.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/files/SaveCommands.h"
#include "ui/shell/startup/ShellStartup.h"
#include "tests/support/ScriptedBoxes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>

namespace qlx {
namespace {

// The value of the first match of `pattern`'s group in the page, or "<none>".
std::string PagePart(const std::string& page, const std::string& pattern) {
  std::smatch match;
  return std::regex_search(page, match, std::regex(pattern, std::regex::icase)) ? match[1].str() : "<none>";
}

class SaveAsWebDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    Session = test::StartTestShell({u"-dss"});
    Boxes = test::InstallHeadlessBoxes();
    Folder = platform::Utf8ToUtf16(test::MakeScratchFolder());
    SetSaveAsDialogRunner([this](const TSaveAsRequest& request) {
      Offered = request.FileName;
      TSaveAsAnswer answer;
      answer.Accepted = true;
      answer.FileName = Folder + u"/report.htm";
      return answer;
    });
    ASSERT_TRUE(GetDocDispatcher()->OpenDocument(test::PrivateFixtureCopy("data/rtf/info.rtf")));
    Doc = GetActiveDoc();
    Picture = test::PrivateFixtureCopy("data/rtf/pictures/command_picture.png");
  }
  void TearDown() override {
    SetSaveAsWebRunner(nullptr);
    GetOptionsHolder().SaveAsWeb = TSaveAsWebOptions{};
    test::StopTestShell(std::move(Session));
  }
  std::string Page() const { return platform::ReadWholeFile(Folder + u"/report.htm").value_or("<missing>"); }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  THeadlessMessageBoxes* Boxes = nullptr;
  String Folder, Offered, Picture;
  TDoc* Doc = nullptr;
};

TEST_F(SaveAsWebDialogTest, TheChoicesReachThePageAndStayWithTheDocument) {
  GetOptionsHolder().SaveAsWeb.BkImg = Picture;
  // An export made before, whose picture must not survive beside the new one.
  std::filesystem::create_directories(platform::Utf16ToUtf8(Folder) + "/report_files");
  std::ofstream(platform::Utf16ToUtf8(Folder) + "/report_files/Img000001.png") << "old";
  std::string shownTitle, shownAuthor, shownPicture;
  SetSaveAsWebRunner([&](TSaveAsWebForm& form) {
    platform::TForm& f = form.Form();
    shownTitle = f.Text("TitleEdt");
    shownAuthor = f.Text("AuthorEdt");
    shownPicture = f.Text("PictureEdt");
    f.SetText("TitleEdt", "Caf\xC3\xA9 <web> & co");
    f.SetValue("ColorCmb", 3);  // Light Yellow
    return true;
  });
  ASSERT_EQ(SaveAsWebPage(*Doc), TSaveResult::Saved);
  EXPECT_EQ(platform::Utf16ToUtf8(Offered.substr(Offered.find_last_of(u'/') + 1)), "info.htm");
  EXPECT_EQ(shownTitle, "Caf\xC3\xA9 report");
  EXPECT_EQ(shownAuthor, "Ann Writer");
  EXPECT_EQ(shownPicture, platform::Utf16ToUtf8(Picture));

  const std::string page = Page();
  EXPECT_EQ(PagePart(page, "<title>([^<]*)</title>"), "Caf\xC3\xA9 &lt;web&gt; &amp; co");
  EXPECT_EQ(PagePart(page, "<meta name=\"Author\" content=\"([^\"]*)\""), "Ann Writer");
  EXPECT_EQ(PagePart(page, "<body[^>]* bgcolor=\"([^\"]*)\""), "#ffffe0");
  const std::string background = PagePart(page, "<body[^>]* background=\"([^\"]*)\"");
  EXPECT_EQ(background, "report_files/Img000001.png");
  EXPECT_EQ(platform::ReadWholeFile(Folder + u"/report_files/Img000001.png"), platform::ReadWholeFile(Picture));
  EXPECT_FALSE(platform::FileExists(Folder + u"/report_files/Img000002.png"));

  // The next export starts from what the user typed, not from the properties.
  EXPECT_EQ(platform::Utf16ToUtf8(WebPageInfoOf(*Doc).Title), "Caf\xC3\xA9 <web> & co");
  EXPECT_EQ(GetOptionsHolder().SaveAsWeb.BkClr, 0xE0FFFF);
}

// Browse opens the picture open dialog in the current picture's folder; the picture chosen
// there becomes the background.
TEST_F(SaveAsWebDialogTest, BrowseOpensThePictureDialogAtTheCurrentPicture) {
  GetOptionsHolder().SaveAsWeb.BkImg = Picture;
  const String other = test::PrivateFixtureCopy("data/rtf/pictures/command_picture.png");
  std::optional<platform::TFileDialogSpec> asked;
  platform::SetFileDialogAnswerer([&](const platform::TFileDialogSpec& spec) {
    asked = spec;
    platform::TFileDialogResult result;
    result.Accepted = true;
    result.Files = {other};
    return result;
  });
  std::string shownAfter;
  SetSaveAsWebRunner([&](TSaveAsWebForm& form) {
    form.Form().Click("BrowseBtn");
    shownAfter = form.Form().Text("PictureEdt");
    return false;
  });
  EXPECT_EQ(SaveAsWebPage(*Doc), TSaveResult::NotSaved);
  platform::SetFileDialogAnswerer(nullptr);
  ASSERT_TRUE(asked.has_value()) << "no file dialog opened";
  EXPECT_EQ(asked->Title, "Open Picture");
  EXPECT_EQ(asked->Folder, Picture.substr(0, Picture.find_last_of(u'/') + 1)) << "it starts where the current picture is";
  EXPECT_EQ(asked->FileName, Picture);
  EXPECT_EQ(shownAfter, platform::Utf16ToUtf8(other));
}

// Notes that restart in each section are numbered on through the page, and the document
// keeps its own numbering afterwards.
TEST_F(SaveAsWebDialogTest, NotesAreNumberedOnThroughThePageAndTheDocumentKeepsItsNumbering) {
  ASSERT_TRUE(GetDocDispatcher()->OpenDocument(test::PrivateFixtureCopy("data/rtf/notes_section_restart.rtf")));
  TDoc& notes = *GetActiveDoc();
  ASSERT_EQ(notes.SectionsInOrder().size(), 2u);
  const auto marks = [&] {
    std::string shown;
    for (const auto& f : notes.RangeObjects())
      if (f->Kind == TRangeKind::NoteReference) shown += platform::Utf16ToUtf8(f->MarkText) + " ";
    return shown;
  };
  const std::string before = marks();
  ASSERT_EQ(before, "1 1 ") << "each section starts again at 1";
  SetSaveAsWebRunner([](TSaveAsWebForm&) { return true; });
  ASSERT_EQ(SaveAsWebPage(notes), TSaveResult::Saved);
  std::string text = std::regex_replace(Page(), std::regex("<[^>]*>"), "");
  text = std::regex_replace(text, std::regex("\\s+"), "");
  EXPECT_NE(text.find("Alpha1beta."), std::string::npos) << text;
  EXPECT_NE(text.find("Gamma2delta."), std::string::npos) << text;
  EXPECT_EQ(marks(), before);
  EXPECT_EQ(notes.SectionsInOrder()[1]->Footnotes.Restart, 1);
}

TEST_F(SaveAsWebDialogTest, CancelOrAMissingPictureWritesNothingAndKeepsWhatWasThere) {
  struct TCase {
    const char* Name;
    bool PictureGone;  // the picture was chosen, then deleted: Save is refused
    bool Save;
  };
  for (const TCase& c : {TCase{"cancel", false, false}, TCase{"picture gone", true, true}}) {
    SCOPED_TRACE(c.Name);
    const String picture = c.PictureGone ? Folder + u"/gone.png" : Picture;
    GetOptionsHolder().SaveAsWeb = TSaveAsWebOptions{};
    GetOptionsHolder().SaveAsWeb.BkImg = picture;
    WebPageInfoOf(*Doc) = TWebPageInfo{u"Kept title", u"kept", u"Kept Author"};
    Boxes->Shown.clear();
    SetSaveAsWebRunner([&](TSaveAsWebForm& form) {
      platform::TForm& f = form.Form();
      f.SetText("TitleEdt", "Changed");
      f.SetValue("ColorCmb", 16);       // Black
      f.Click("SepFldrChkBx");          // off at once
      f.Click("ClearBtn");
      EXPECT_EQ(GetOptionsHolder().SaveAsWeb.SepFldr, 0);
      EXPECT_TRUE(GetOptionsHolder().SaveAsWeb.BkImg.empty());
      if (c.PictureGone) GetOptionsHolder().SaveAsWeb.BkImg = picture;
      return c.Save;
    });
    EXPECT_EQ(SaveAsWebPage(*Doc), TSaveResult::NotSaved);
    EXPECT_FALSE(platform::FileExists(Folder + u"/report.htm"));
    const TSaveAsWebOptions& options = GetOptionsHolder().SaveAsWeb;
    EXPECT_EQ(options.SepFldr, 1);
    EXPECT_EQ(static_cast<uint32_t>(options.BkClr), kWebBackgroundNone);
    EXPECT_EQ(options.BkImg, picture);
    EXPECT_EQ(WebPageInfoOf(*Doc).Title, u"Kept title");
    EXPECT_EQ(WebPageInfoOf(*Doc).Author, u"Kept Author");
    if (c.PictureGone) {
      ASSERT_EQ(Boxes->Shown.size(), 1u);
      EXPECT_NE(Boxes->Shown[0].Text.find("Cannot open file"), std::string::npos) << Boxes->Shown[0].Text;
    } else {
      EXPECT_TRUE(Boxes->Shown.empty());
    }
  }
}

TEST_F(SaveAsWebDialogTest, ThePreviewShowsTheColourOrThePictureTiledAtPageScale) {
  platform::TSurface picture;
  ASSERT_TRUE(platform::LoadSurfaceFromPng(picture, platform::Utf16ToUtf8(Picture)));
  struct TCase {
    const char* Name;
    uint32_t Color;
    bool WithPicture;
  } cases[] = {{"a colour", 0xE0FFFF, false}, {"a picture over the colour", 0xE0FFFF, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    platform::TSurface sample;
    ASSERT_TRUE(sample.Allocate(140, 144));
    PaintWebBackgroundPreview(sample, c.Color, c.WithPicture ? Picture : String());
    // Surfaces hold 0x00RRGGBB; colours are 0x00BBGGRR.
    const uint32_t background = ((c.Color & 0xFF) << 16) | (c.Color & 0xFF00) | ((c.Color >> 16) & 0xFF);
    // Inside the frame, below the six lines of text: the background.
    const uint32_t pixel = sample.PixelAt(2, 140) & 0xFFFFFF;
    if (!c.WithPicture) {
      EXPECT_EQ(pixel, background);
    } else {
      // The picture is scaled by 140 / 816: the tile's first pixel stands at the top left.
      const uint32_t corner = sample.PixelAt(1, 1) & 0xFFFFFF;
      EXPECT_NE(corner, background);
    }
    EXPECT_NE(sample.PixelAt(0, 0) & 0xFFFFFF, background) << "the frame";
  }
}

}  // namespace
}  // namespace qlx
