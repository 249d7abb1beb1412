/*
 * Works out whether a hyperlink's target is a web address, a mail address or a file, and opens it
 * accordingly. OpenHyperlinkTarget makes the choice: web and mail targets go to the desktop's
 * opener, while files pass a series of checks that may refuse them or ask the user first. The
 * program's own documents go to a callback instead of the desktop. The callbacks sit in one shared
 * LinkServices object and are optional, so each is tested before it is called. The outcome
 * returned tells the caller which way the target went.
 */
#include "foundation/environment/LinkLaunching.h"

#include "foundation/environment/FileTypes.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/FileKinds.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Paths.h"
#include "platform/Process.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace qlx {
namespace {

// Stored without the colon, which IsURLScheme checks separately.
constexpr std::array<std::u16string_view, 5> kKnownSchemes = {u"ftp", u"http", u"https", u"mailto", u"file"};
// These decide just for text that has neither a scheme nor an "@". They must stay in lower case,
// since the text is lowered before the search.
constexpr std::array<std::u16string_view, 11> kKnownTopLevelDomains = {u"au", u"com", u"de",  u"edu", u"fr", u"gov",
                                                                       u"net", u"nz", u"org", u"tv",  u"uk"};
// Opened by the desktop's viewer without asking: pictures and page-description documents.
constexpr std::array<std::u16string_view, 13> kViewerFilesWithoutQuestion = {
    u".png", u".jpg", u".jpeg", u".gif", u".bmp", u".svg", u".webp", u".tif", u".tiff", u".ico", u".pdf", u".djvu",
    u".ps"};
// Opened by the desktop's viewer after the trust question: documents of other programs,
// web pages and media.
constexpr std::array<std::u16string_view, 29> kViewerFilesWithQuestion = {
    u".ods",  u".odp", u".odg", u".xls", u".xlsx", u".ppt", u".pptx", u".csv", u".epub", u".htm",
    u".html", u".xml", u".wav", u".mp3", u".ogg",  u".oga", u".flac", u".mp4", u".mkv",  u".avi",
    u".mpg",  u".mpeg", u".wmv", u".webm", u".mid", u".midi", u".emf", u".wmf", u".md"};
// Never handed to the desktop, whatever their permissions: starting them runs code.
constexpr std::array<std::u16string_view, 22> kProgramExtensions = {
    u".desktop", u".sh",  u".bash", u".zsh", u".csh", u".ksh",  u".py", u".pl",  u".rb",  u".php", u".cgi",
    u".jar",     u".run", u".bin",  u".appimage", u".exe", u".com", u".bat", u".cmd", u".msi", u".js", u".vbs"};

constexpr const char* kObsoleteLinkFormat = "Unable to open \"%s\".\rHyperlink might be associated with an obsolete file.";
constexpr const char* kBrowserFailedFormat =
    "Error launching Web browser.\rYou might wish to visit this URL manually:\r\r%s\r\rQuillora has placed this URL "
    "onto the clipboard.";
constexpr const char* kMailFailed = "Error launching mail client.";
constexpr const char* kTrustQuestionFormat =
    "Opening %s\r\rSome files can contain viruses or otherwise be harmful to your computer.\rIt is important to be "
    "certain that this file is from a trustworthy source.\r\rWould you like to open this file?";
constexpr const char* kProgramRefusedFormat =
    "\"%s\" was not opened.\rLinks open documents and folders only; programs, scripts and desktop entries are "
    "never started from a link.";
constexpr uint8_t kTrustQuestionId = 11;

// Changes A to Z alone, so comparisons do not depend on the locale and the text keeps its length.
char16_t LowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }
bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

String LowerCase(StringView text) {
  String lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), LowerAscii);
  return lower;
}

bool LinkStartsWithIgnoringCase(StringView text, StringView prefix) {
  return text.size() >= prefix.size() && LowerCase(text.substr(0, prefix.size())) == LowerCase(prefix);
}

// The result is a view into the given text, which must outlive it.
StringView TrimmedLinkText(StringView text) {
  auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

template <size_t N>
bool HasExtensionIn(StringView name, const std::array<std::u16string_view, N>& extensions) {
  return std::any_of(extensions.begin(), extensions.end(),
                     [&](std::u16string_view extension) { return EndsWithIgnoringCase(name, extension); });
}

bool HasDotBeforeTwoLettersOrDigit(StringView text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != u'.') continue;
    if (IsAsciiDigit(text[i + 1])) return true;
    if (i + 2 < text.size() && IsAsciiLetter(text[i + 1]) && IsAsciiLetter(text[i + 2])) return true;
  }
  return false;
}

bool EndsWithKnownTopLevelDomain(StringView text) {
  const size_t dot = text.rfind(u'.');
  if (dot == StringView::npos) return false;
  // Everything after the last dot has to match, in either case: "example.CO.UK" gives "uk", which
  // is in the list.
  const String last = LowerCase(text.substr(dot + 1));
  if (!last.empty() && std::all_of(last.begin(), last.end(), IsAsciiDigit)) return false;
  return std::find(kKnownTopLevelDomains.begin(), kKnownTopLevelDomains.end(), last) != kKnownTopLevelDomains.end();
}

// On this system a target that begins like a path is a file, whatever its last dot-part.
bool IsPathLike(StringView text) {
  return text.starts_with(u"/") || text.starts_with(u"~/") || text.starts_with(u"./") || text.starts_with(u"../") ||
         LinkStartsWithIgnoringCase(text, u"file:");
}

// "file:///a/b" and "file:/a/b" name the path "/a/b".
String FilePathOf(StringView target, StringView baseFolder) {
  StringView path = target;
  if (LinkStartsWithIgnoringCase(path, u"file:")) {
    // After "file:" is cut, slashes are dropped until one is left: "///a/b" becomes "//a/b" and
    // then "/a/b". "file:notes.rtf" leaves a relative name, which is taken from the base folder.
    path.remove_prefix(5);
    while (path.starts_with(u"//")) path.remove_prefix(1);
  }
  // The "~" is replaced here by the home folder, as a shell would do it; AbsolutePath gets the
  // other forms.
  if (path.starts_with(u"~/")) return platform::JoinPath(platform::GetSpecialFolder(platform::SpecialFolder::Home), path.substr(2));
  return platform::AbsolutePath(path, baseFolder);
}

// A Launch callback, when set, replaces the platform's call for all targets opened here.
bool Launch(const String& program, const std::vector<String>& arguments) {
  const TLinkServices& services = LinkServices();
  return services.Launch ? services.Launch(program, arguments) : platform::LaunchProgram(program, arguments);
}

TLinkOutcome OpenWebOrMail(StringView target) {
  const bool mail = target.find(u'@') != StringView::npos && target.find(u"//") == StringView::npos;
  if (mail) {
    const String address = LinkStartsWithIgnoringCase(target, u"mailto:") ? String(target) : u"MAILTO:" + String(target);
    if (Launch(u"xdg-open", {address})) return TLinkOutcome::MailAddress;
    ShowInformation(kMailFailed);
    return TLinkOutcome::LaunchFailed;
  }
  // The desktop's opener takes "www.example.com" for a file name, so it gets its scheme.
  const String url = LinkStartsWithIgnoringCase(target, u"www") ? u"http://" + String(target) : EnsureURLScheme(target);
  if (Launch(u"xdg-open", {url})) return TLinkOutcome::WebPage;
  // Done before the message, which tells the user that the address is already on the clipboard.
  if (LinkServices().PutOnClipboard) LinkServices().PutOnClipboard(url);
  ShowErrorFmtW(kBrowserFailedFormat, url);
  return TLinkOutcome::LaunchFailed;
}

// A file that would run rather than be shown: by its name, its permissions or its first bytes.
bool WouldRunCode(const String& path) {
  // The name is tested first, since that needs no access to the disk; one positive test is enough.
  return HasExtensionIn(path, kProgramExtensions) || platform::HasExecutePermission(path) ||
         platform::StartsLikeProgram(path);
}

// The order of the checks decides the outcome: missing files and folders leave first, then desktop
// entries, then the program's own documents, and just the rest is measured against the viewer
// lists.
TLinkOutcome OpenFileTarget(const String& path) {
  const std::optional<platform::TFileInfo> info = platform::GetFileInfo(path);
  if (!info) {
    ShowErrorFmtW(kObsoleteLinkFormat, path);
    return TLinkOutcome::Missing;
  }
  // A link is judged by what it points to as well as by its own name.
  const String resolved = platform::ResolvedPath(path);
  if (info->IsDirectory) {
    // Folders need no extension check or question, as the desktop merely shows them.
    if (!Launch(u"xdg-open", {resolved})) {
      ShowErrorFmtW(kObsoleteLinkFormat, path);
      return TLinkOutcome::LaunchFailed;
    }
    return TLinkOutcome::DesktopFile;
  }
  // Comes before the document branch, so a link with a document's extension that points to a
  // desktop entry is refused and not passed to OpenDocument.
  if (EndsWithIgnoringCase(path, u".desktop") || EndsWithIgnoringCase(resolved, u".desktop")) {
    ShowErrorFmtW(kProgramRefusedFormat, path);
    return TLinkOutcome::Refused;
  }
  // Our own documents are read by the program, never run, so their permissions do not matter.
  if (HasDocumentExtension(path) || EndsWithIgnoringCase(path, u".qdpr")) {
    const TLinkServices& services = LinkServices();
    // No message is shown here when the callback is missing or returns false; the caller learns of
    // it through LaunchFailed.
    if (services.OpenDocument && services.OpenDocument(path)) return TLinkOutcome::OurDocument;
    return TLinkOutcome::LaunchFailed;
  }
  // The two lists together are all that may reach the desktop, so a file with an unknown extension
  // is refused. A listed one is refused as well if it could run: "photo.png" with execute
  // permission, or as a link to "run.sh".
  const bool withoutQuestion = HasExtensionIn(path, kViewerFilesWithoutQuestion);
  const bool withQuestion = HasExtensionIn(path, kViewerFilesWithQuestion);
  if ((!withoutQuestion && !withQuestion) || WouldRunCode(path) || WouldRunCode(resolved)) {
    ShowErrorFmtW(kProgramRefusedFormat, path);
    return TLinkOutcome::Refused;
  }
  if (withQuestion &&
      OptionalMessageDlgFmtW(kTrustQuestionFormat, path, TMsgDlgType::Confirm, kTrustQuestionId) != ModalResult::Yes)
    return TLinkOutcome::Declined;
  // The desktop gets the resolved path, the same one WouldRunCode examined, and not the link's own
  // name.
  if (!Launch(u"xdg-open", {resolved})) {
    ShowErrorFmtW(kObsoleteLinkFormat, path);
    return TLinkOutcome::LaunchFailed;
  }
  return TLinkOutcome::DesktopFile;
}

}  // namespace

// "www" counts without a colon; the others need one directly after the name. For "https:" the
// entry "http" fails, because an "s" stands where the colon should be, and "https" then matches.
// The size test comes before the index so that a bare "http" is not read past its end.
bool IsURLScheme(StringView text) {
  if (LinkStartsWithIgnoringCase(text, u"www")) return true;
  return std::any_of(kKnownSchemes.begin(), kKnownSchemes.end(), [&](std::u16string_view scheme) {
    return LinkStartsWithIgnoringCase(text, scheme) && text.size() > scheme.size() && text[scheme.size()] == u':';
  });
}

// A suitable dot is required and then one further sign. "example.com" passes by its ending, while
// "report.rtf" has the dot but no scheme, "@" or listed ending, so it is treated as a file.
bool LooksLikeURL(StringView text) {
  if (text.empty() || !HasDotBeforeTwoLettersOrDigit(text)) return false;
  return IsURLScheme(text) || text.find(u'@') != StringView::npos || EndsWithKnownTopLevelDomain(text);
}

String EnsureURLScheme(StringView text) { return IsURLScheme(text) ? String(text) : u"http://" + String(text); }

TLinkServices gLinkServices;
// Returns a reference, so a callback set through it is used from the next opened link on.
TLinkServices& LinkServices() { return gLinkServices; }

TLinkOutcome OpenHyperlinkTarget(StringView target, StringView baseFolder) {
  const StringView trimmed = TrimmedLinkText(target);
  if (trimmed.empty()) return TLinkOutcome::Nothing;
  // The path test has to come first: "./example.com" would pass as a web address by its ending,
  // but its beginning marks it as a file. "file:" targets are caught in the same way, although
  // IsURLScheme knows that scheme.
  if (!IsPathLike(trimmed) && LooksLikeURL(trimmed)) return OpenWebOrMail(trimmed);
  return OpenFileTarget(FilePathOf(trimmed, baseFolder));
}

}  // namespace qlx
