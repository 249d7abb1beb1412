/*
 * Runs the update check as one form with three pages: an introduction, the list of newer releases,
 * and the download. Each page is made by showing and hiding controls and then calling Arrange,
 * which lays out what is visible. Network work runs on separate threads; the GUI thread waits for
 * the description in a contacting window and follows the package download by polling. The download
 * thread uses the form's members directly, so it must be joined before they are changed or
 * destroyed. The package is only downloaded, and its path is handed back to the caller.
 */
#include "ui/shell/help/CheckUpdateForm.h"

#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/FormControls.h"
#include "platform/Paths.h"
#include "platform/TempFiles.h"
#include "platform/Unicode.h"
#include "platform/Window.h"
#include "ui/dialogs/layout/MeasuredLayout.h"
#include "ui/shell/help/HelpCommands.h"
#include "ui/shell/help/ContactingHostWindow.h"
#include "ui/shell/help/PollingProgressBar.h"
#include "ui/shell/help/ProgressFooter.h"
#include "ui/shell/help/ResourcePicture.h"
#include "ui/sounds/SoundEvents.h"

#include <algorithm>
#include <optional>

namespace qlx {

namespace {

using platform::TControlKind;

// A single bit in the general option flags, which hold other settings too.
constexpr uint32_t kRemindMonthlyFlag = 0x10;
constexpr uint32_t kPollInterval = 100;
constexpr char kCheckUpdateCaption[] = "Check for Updates";
constexpr char kIntroText[] =
    "When you press the Continue button below, Quillora will connect to our Web server to check for newer releases "
    "of Quillora.\n\n\n\nClick Continue to check for updates now,\nor click Close if you do not wish to do the checking "
    "at present.";

platform::TFormSpec CheckUpdateSpec() {
  platform::TFormSpec spec;
  spec.Name = "CheckUpdateForm";
  spec.Caption = kCheckUpdateCaption;
  spec.ClientSize = {420, 300};
  spec.Buttons = DlgButtonSet::Cancel;
  spec.Controls = {
      platform::FormControl("LogoImg", TControlKind::Custom, "", {}),
      platform::FormControl("IntroLbl", TControlKind::Label, kIntroText, {}),
      platform::FormControl("RemindChk", TControlKind::CheckBox, "&Remind me to check for updates on a monthly basis", {}),
      platform::FormControl("VersionLbl", TControlKind::Label, "", {}),
      platform::FormControl("DetailsEdt", TControlKind::Edit, "", {}),
      platform::FormControl("ClickUpdateLbl", TControlKind::Label, "Click Update to continue.", {}),
      platform::FormControl("MoreDetailsBtn", TControlKind::Button, "More Details...", {}),
      platform::FormControl("StatusLbl", TControlKind::Label, "", {}),
      platform::FormControl("ProgressBx", TControlKind::Custom, "", {}),
      platform::FormControl("ContinueBtn", TControlKind::Button, "Continue >", {}),
      platform::FormControl("UpdateBtn", TControlKind::Button, "Update >", {}),
  };
  // All three pages share this list. Properties that the helper call does not take are set
  // afterwards, by kind or by name.
  for (platform::TControlSpec& control : spec.Controls) {
    if (control.Kind == TControlKind::Label) control.WordWrap = true;
    if (control.Name == "DetailsEdt") control.MultiLine = control.ReadOnly = true;
    if (control.Name == "ContinueBtn") control.Default = true;
  }
  return spec;
}

// Keeps only what follows the last slash, so folders named in the description do not become part
// of the local path: "pool/main/q.pkg" gives "q.pkg", and a name without a slash stays whole.
String PackageFileName(const std::string& packagePath) {
  const size_t slash = packagePath.rfind('/');
  return platform::Utf8ToUtf16(slash == std::string::npos ? packagePath : packagePath.substr(slash + 1));
}

}  // namespace

// Starts on the introduction page with everything that belongs to later pages hidden. The progress
// bar's callback reaches back into the form, but polling starts only with a download worker. The
// Cancel button reads "Close" until there is something to cancel.
TCheckUpdateForm::TCheckUpdateForm(TUpdateSource source)
    : TStdDlgForm(CheckUpdateSpec()),
      Source(std::move(source)),
      Progress(std::make_unique<TPollingProgressBar>([this] { PollWorker(); }, kPollInterval)),
      Logo(std::make_unique<TResourcePicture>("CHK4UPDATES")) {
  platform::TForm& f = Form();
  f.AttachWindow("ProgressBx", *Progress);
  f.AttachWindow("LogoImg", *Logo);
  DlgButtons().SetCaption(TDlgButtonKind::Cancel, "Close");
  f.SetValue("RemindChk", (GeneralOptions().Flags & kRemindMonthlyFlag) ? 1 : 0);
  for (const char* later : {"VersionLbl", "DetailsEdt", "ClickUpdateLbl", "MoreDetailsBtn", "StatusLbl", "ProgressBx", "UpdateBtn"})
    f.SetVisible(later, false);
  Arrange();
  f.FocusControl("ContinueBtn");
}

// The worker uses this object, and destroying a joinable std::thread ends the program, so it is
// stopped first. The reminder choice is stored however the form was closed, touching only its own
// bit: flags 0x13 become 0x03 when unticked and stay 0x13 when ticked.
TCheckUpdateForm::~TCheckUpdateForm() {
  StopWorker();
  uint32_t& flags = GeneralOptions().Flags;
  flags = Form().Value("RemindChk") ? flags | kRemindMonthlyFlag : flags & ~kRemindMonthlyFlag;
}

// Called again after each change of page; IntroLbl and VersionLbl tell which block is showing, and
// on the download page neither is visible, so the footer follows the logo directly.
void TCheckUpdateForm::Arrange() {
  platform::TForm& f = Form();
  TMeasuredLayout layout(f);
  const int32_t m = layout.Margin(), gap = layout.Gap();
  // The window never gets narrower than it is now. With margin 10 and a check box needing 430, a
  // 420 wide window grows to 450, leaving 430 inside.
  const int32_t width = std::max(f.ClientSize().Width, layout.Width("RemindChk") + 2 * m);
  const int32_t inner = width - 2 * m;
  int32_t y = m;
  // The logo heads every page, at its own proportions.
  const TSize logo = Logo->ScaledSize();
  if (logo.Height > 0) {
    y = layout.Place("LogoImg", m, y, std::min(inner, logo.Width), logo.Height).Bottom + 2 * gap;
  }
  if (f.Visible("IntroLbl")) {
    y = layout.PlaceWrapped("IntroLbl", m, y, inner).Bottom + 2 * gap;
    y = layout.Place("RemindChk", m, y, inner).Bottom + 2 * gap;
  }
  if (f.Visible("VersionLbl")) {
    y = layout.PlaceWrapped("VersionLbl", m, y, inner).Bottom + gap;
    y = layout.Place("DetailsEdt", m, y, inner, 10 * layout.EditHeight()).Bottom + gap;
    const int32_t moreWidth = layout.ButtonWidth({"MoreDetailsBtn"});
    layout.Place("MoreDetailsBtn", m + inner - moreWidth, y, moreWidth, layout.ButtonHeight());
    layout.PlaceWrapped("ClickUpdateLbl", m, y, inner - moreWidth - gap);
    y += layout.ButtonHeight() + 2 * gap;
  }
  PlaceProgressFooter(*this, layout, y, width, {"ContinueBtn", "UpdateBtn"});
}

void TCheckUpdateForm::ControlClick(const std::string& name) {
  if (name == "ContinueBtn") Continue();
  else if (name == "UpdateBtn") StartPackageDownload();
  else if (name == "MoreDetailsBtn" && !OpenLinkAddress(platform::Utf8ToUtf16(Description.ReleasePage)))
    ShowErrorFmtW("Unable to open \"%s\".", platform::Utf8ToUtf16(Description.ReleasePage));
}

void TCheckUpdateForm::ButtonClick(const TDlgButton* button, TDlgButtonKind kind) {
  TStdDlgForm::ButtonClick(button, kind);
  // Refusing to abort takes the modal result back to None, so the form stays open.
  if (kind == TDlgButtonKind::Cancel && !MayClose()) SetModalResult(platform::FormResult::None);
}

// True at once when no download is running. Otherwise the user is asked, and Yes stops the worker
// and removes its file.
bool TCheckUpdateForm::MayClose() {
  if (!Worker.joinable()) return true;
  // The worker goes on meanwhile, but its end is looked at only after the answer: a package
  // completed under the question must not close the window behind it.
  Progress->StopPolling();
  if (MessageDlg("Do you really want to abort updating Quillora?", TMsgDlgType::Confirm,
                 MsgDlgButtons::Yes | MsgDlgButtons::No) != ModalResult::Yes) {
    Progress->StartPolling();
    return false;
  }
  StopWorker();
  // Only after the join, since until then the worker may still be writing the file.
  if (!PackageFile.empty()) platform::DeleteFileAt(PackageFile);
  return true;
}

// Ends in one of two ways: with newer releases the form stays open on the second page, and in
// every other case the modal result becomes Cancel after any message.
void TCheckUpdateForm::Continue() {
  platform::TForm& f = Form();
  DlgButtons().SetCaption(TDlgButtonKind::Cancel, "Cancel");
  f.SetEnabled("ContinueBtn", false);
  const std::optional<TUpdateFetch> fetched = FetchDescription();
  if (!fetched) {
    // Cancelled while contacting the host: the check ends as it would after a failure.
    SetModalResult(platform::FormResult::Cancel);
    return;
  }
  if (fetched == TUpdateFetch::NotSigned || fetched == TUpdateFetch::Invalid)
    ShowError("The update information Quillora received is not signed by a trusted key, so it was not used.");
  if (fetched != TUpdateFetch::Ok) {
    // A failed connection has already asked its own question.
    SetModalResult(platform::FormResult::Cancel);
    return;
  }
  if (!Description.Newer.empty()) {
    ShowReleases();
    return;
  }
  // No newer public release is left at this point, so only a beta with a higher number than the
  // running version is worth a question.
  if (VersionToInt(Description.BetaVersion) <= RunningVersionInt()) {
    ShowInformation("You are using the latest version of Quillora.\r\rPlease try checking at a later date.");
  } else if (MessageDlgFmt("You are using the latest public version of Quillora.\r\rBut a new beta version of Quillora - "
                           "%s - is available for download.\r\rWould you like to visit the Betatesting page of the "
                           "Quillora site for information on this new beta version?",
                           Description.BetaVersion, TMsgDlgType::Confirm,
                           MsgDlgButtons::Yes | MsgDlgButtons::No) == ModalResult::Yes) {
    OpenLinkAddress(platform::Utf8ToUtf16(Description.BetaUrl));
  }
  SetModalResult(platform::FormResult::Cancel);
}

// Returns nothing when the user cancelled, otherwise the outcome of the last attempt. Only a
// failed connection is offered for retry, and each round starts with fresh flags and an empty
// description. NotFetched is returned when the user declines to retry.
std::optional<TUpdateFetch> TCheckUpdateForm::FetchDescription() {
  for (;;) {
    std::atomic<bool> done{false}, cancelled{false};
    TUpdateDescription fetchedDescription;
    TUpdateFetch fetched = TUpdateFetch::NotFetched;
    bool finished = false;
    {
      TContactingHostWindow contacting(kCheckUpdateCaption, Source.DescriptionUrl);
      // The worker asks no questions: the connection's question is asked here, on the GUI
      // thread, once the attempt is over.
      std::thread fetcher([&] {
        fetched = FetchUpdateDescription(Source, true, &fetchedDescription, [&] { return cancelled.load(); });
        done = true;
      });
      finished = contacting.WaitUntil([&] { return done.load(); });
      // Set after a normal finish as well, where it no longer matters. The join must come before
      // this block is left, because the thread writes to the locals above by reference.
      cancelled = true;
      // A cancelled attempt ends within one of the connection's short waits.
      fetcher.join();
    }
    if (!finished) return std::nullopt;
    // The form's description is replaced only by a successful fetch.
    if (fetched == TUpdateFetch::Ok) Description = std::move(fetchedDescription);
    if (fetched != TUpdateFetch::NotFetched) return fetched;
    if (MessageDlgFmt("Cannot connect to the remote host %s.\rIf you aren't connected to the Internet, please connect "
                      "and click Retry.",
                      AddressHostName(Source.DescriptionUrl), TMsgDlgType::Error,
                      MsgDlgButtons::Abort | MsgDlgButtons::Retry) != ModalResult::Retry)
      return fetched;
  }
}

void TCheckUpdateForm::ShowReleases() {
  platform::TForm& f = Form();
  for (const char* first : {"IntroLbl", "RemindChk", "ContinueBtn"}) f.SetVisible(first, false);
  std::string announcement = "Version " + Description.NewestVersion() +
                             " of Quillora is available.\nCompared to your current version of Quillora, the latest "
                             "version contains the following changes:";
  f.SetText("VersionLbl", announcement);
  std::string details = UpdateEntriesText(Description);
  // Drops the carriage returns so that line feeds alone separate the lines.
  details.erase(std::remove(details.begin(), details.end(), '\r'), details.end());
  f.SetText("DetailsEdt", details);
  // Without a package to fetch, the package tools and the release page are the way.
  const bool package = Description.PackageUsable() && !PackageUrl(Source, Description).empty();
  f.SetText("ClickUpdateLbl", package ? "Click Update to continue."
                                      : "Install it with your system's package manager (package \"" +
                                            Description.PackageName + "\").");
  for (const char* shown : {"VersionLbl", "DetailsEdt", "ClickUpdateLbl", "MoreDetailsBtn"}) f.SetVisible(shown, true);
  f.SetEnabled("MoreDetailsBtn", !Description.ReleasePage.empty());
  f.SetVisible("UpdateBtn", package);
  Arrange();
  f.FocusControl(package ? "UpdateBtn" : "MoreDetailsBtn");
  PlaySoundEvent(SoundEvent::MessageBase + 2);
}

// Opens the third page. If no folder can be made, nothing has been changed yet and the release
// page stays usable.
void TCheckUpdateForm::StartPackageDownload() {
  platform::TForm& f = Form();
  const std::optional<String> folder = platform::CreateTempSubfolder();
  if (!folder) {
    ShowError("Quillora cannot make a private temporary folder for the update.");
    return;
  }
  PackageFile = platform::IncludeTrailingSeparator(*folder) + PackageFileName(Description.PackagePath);
  for (const char* page : {"VersionLbl", "DetailsEdt", "ClickUpdateLbl", "MoreDetailsBtn"}) f.SetVisible(page, false);
  // Still visible but disabled, so a second download cannot be started over the running one.
  f.SetEnabled("UpdateBtn", false);
  f.SetText("StatusLbl", "Preparing the Quillora update. Please wait...");
  f.SetVisible("StatusLbl", true);
  f.SetVisible("ProgressBx", true);
  Arrange();
  // A new download starts from an empty attempt; a retry after a broken connection calls
  // StartWorker directly and keeps it.
  Attempt = {};
  StartWorker();
}

// The previous worker must have been joined, because assigning to a joinable std::thread ends the
// program. Both flags are reset before the thread starts, or it could see the old stop request and
// quit.
void TCheckUpdateForm::StartWorker() {
  WorkerDone = false;
  StopRequested = false;
  // On a retry the bar continues from the amount the attempt already records instead of from zero.
  Received = Attempt.Received;
  Worker = std::thread([this] {
    WorkerResult = DownloadUpdatePackage(
        Source, Description, PackageFile, Attempt,
        [this](int64_t received, int64_t total) {
          Received = received;
          Total = total;
        },
        [this] { return StopRequested.load(); });
    WorkerDone = true;
  });
  Progress->StartPolling();
}

// Blocks until the worker has returned. It may be called when no worker runs, as the destructor
// does.
void TCheckUpdateForm::StopWorker() {
  StopRequested = true;
  if (Worker.joinable()) Worker.join();
  Progress->StopPolling();
}

// Runs on the GUI thread at each poll, and is where a finished download is acted upon, so the
// worker itself never touches the form's controls.
void TCheckUpdateForm::PollWorker() {
  const int64_t total = Total.load();
  // Until a total has been reported, the size given in the description serves as the full length.
  Progress->Show(Received.load(), total > 0 ? total : Description.PackageSize);
  // After the join below the thread is no longer joinable, so a further poll cannot handle the
  // same result twice.
  if (!WorkerDone || !Worker.joinable()) return;
  // The worker has finished, so the join is short. It also makes WorkerResult ready to read and
  // stops polling before a message box opens.
  StopWorker();
  switch (WorkerResult) {
    case TPackageDownload::Complete:
      Downloaded = PackageFile;
      SetModalResult(platform::FormResult::OK);
      break;
    case TPackageDownload::Broken: {
      // Eight characters are the length of an https scheme with its colon and two slashes; the
      // host is what follows, up to the next slash.
      std::string host = PackageUrl(Source, Description).substr(8);
      host.resize(host.find('/'));
      if (MessageDlgFmt("Cannot connect to the remote host %s.\rIf you aren't connected to the Internet, please "
                        "connect and click Retry.",
                        host, TMsgDlgType::Error, MsgDlgButtons::Abort | MsgDlgButtons::Retry) == ModalResult::Retry) {
        // The partial file and the attempt are kept for the new worker, and returning here leaves
        // the form open.
        StartWorker();
        return;
      }
      // No retry follows, so the partial file is of no more use.
      platform::DeleteFileAt(PackageFile);
      SetModalResult(platform::FormResult::Cancel);
      break;
    }
    case TPackageDownload::Damaged:
    case TPackageDownload::Refused:
      ShowError("The downloaded update is not the file the signed update information names, so it was deleted.");
      SetModalResult(platform::FormResult::Cancel);
      break;
    case TPackageDownload::Cancelled: SetModalResult(platform::FormResult::Cancel); break;
  }
  // No button was clicked here, so the modal loop is ended explicitly.
  if (ModalResult() != platform::FormResult::None) Form().EndModal(ModalResult());
}

bool UpdateCheckAvailable() { return FindUpdateSource().has_value(); }

// Does nothing without an update source. The inner block destroys the form before the closing
// message, so its worker is joined and the reminder choice stored by then; the path is copied out
// first.
void RunUpdateCheck() {
  std::optional<TUpdateSource> source = FindUpdateSource();
  if (!source) return;
  String downloaded;
  {
    TCheckUpdateForm form(std::move(*source));
    form.ShowModal();
    downloaded = form.DownloadedPackage();
  }
  NoteUpdateCheckDone();
  // Empty unless the download completed, so a closed, failed or aborted check ends without this
  // message.
  if (!downloaded.empty())
    ShowInformationFmtW("The update was downloaded and checked against its signed description:\r\r%s\r\rQuillora does "
                        "not run it. Install it with your system's package manager.",
                        downloaded);
}

}  // namespace qlx
