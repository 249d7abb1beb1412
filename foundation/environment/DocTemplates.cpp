/*
 * Finds the file a new document starts from, with text built into the program as the fallback.
 * TemplatePathOfName turns a template name into a path, and PlanTemplateOpen adds whether that
 * file exists and which standard path stands in for it. BuiltInTemplateForPath and
 * LoadBuiltInTemplateText then lead from such a path to RTF text, the same text that
 * InstallDefaultTemplates writes to disk.
 */
#include "foundation/environment/DocTemplates.h"

#include "foundation/environment/AppFolders.h"
#include "foundation/environment/FileTypes.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/interface/Resources.h"
#include "platform/Files.h"
#include "platform/Paths.h"

#include <algorithm>
#include <utility>

namespace qlx {

namespace {
// InstallDefaultTemplates takes entries 0 and 1 by index while the other users loop over the
// table, so an added entry would be recognised and listed but not written to disk.
constexpr std::pair<const char16_t*, std::string_view> kStandardTemplates[] = {
    {kDefaultTemplate, kNormalTemplateResource},
    {kDefaultTextTemplate, kPlainTemplateResource},
};

// ASCII letters only: the standard names are ASCII, and folding more would make other
// names match them.
bool EqualsIgnoringCase(StringView a, StringView b) { return a.size() == b.size() && EndsWithIgnoringCase(a, b); }

// Each pattern is a star and a plain ending; substr(1) drops the star, so "*.rtf" tests for
// ".rtf".
bool HasTemplateExtension(StringView name) {
  return std::any_of(kTemplateSearchPatterns.begin(), kTemplateSearchPatterns.end(),
                     [&](std::u16string_view pattern) { return EndsWithIgnoringCase(name, pattern.substr(1)); });
}

// Paths compare after folding "." and ".." by text, so "Templates/../x" is not inside.
String Normalized(StringView path) { return platform::AbsolutePath(path); }
}  // namespace

String GetTemplatesFolder() { return GetAppFolder(TAppFolder::UserFolder) + u"Templates/"; }

bool EnsureTemplatesFolder() { return ForceFolders(GetTemplatesFolder()); }

std::optional<Bytes> LoadBuiltInTemplateText(std::string_view resourceName) {
  const auto data = FindResource(kTemplateResourceType, resourceName);
  if (!data) return std::nullopt;
  Bytes text(*data);
  // Only the first '%' is a slot; later ones stay in the text.
  if (const size_t slot = text.find('%'); slot != Bytes::npos) text.replace(slot, 1, kBuiltInTemplateFont);
  return text;
}

// Only the last part of the path counts, so "normal.RTF" in any folder gives "NORMAL";
// IsStandardTemplatePath also checks the folder.
std::string_view BuiltInTemplateForPath(StringView path) {
  const String name = platform::NamePart(path);
  for (const auto& [fileName, resource] : kStandardTemplates)
    if (EqualsIgnoringCase(name, fileName)) return resource;
  return {};
}

void InstallDefaultTemplates(bool dontSaveSettings) {
  if (dontSaveSettings || !EnsureTemplatesFolder()) return;
  const String folder = GetTemplatesFolder();
  // The Scrapo Bank's file is not in kStandardTemplates, so ListTemplateFiles does not add it when
  // it is missing, and PlanTemplateOpen reports its absence.
  const std::pair<const char16_t*, std::string_view> files[] = {
      kStandardTemplates[0], kStandardTemplates[1], {kScrapoBankFileName, kNormalTemplateResource}};
  for (const auto& [fileName, resource] : files) {
    const String path = folder + fileName;
    // Any entry of that name stays, even a dangling link: writing through it could create a
    // file somewhere else.
    if (platform::GetFileInfo(path, platform::LinkRule::DontFollow)) continue;
    if (const auto text = LoadBuiltInTemplateText(resource)) platform::ReplaceFileAtomically(path, *text);
  }
}

bool IsStandardTemplatePath(StringView path) {
  const String folder = GetTemplatesFolder();
  return std::any_of(std::begin(kStandardTemplates), std::end(kStandardTemplates),
                     [&](const auto& entry) { return platform::SamePath(path, folder + entry.first); });
}

bool IsInTemplatesFolder(StringView path) {
  // The closing slash ends the prefix at a folder name; without it a file in a sibling folder
  // "Templates2" would pass.
  const String folder = Normalized(GetTemplatesFolder()) + u'/';
  return Normalized(path).starts_with(folder);
}

// A file outside the folder comes back in the caller's own spelling, not the normalised one.
String TemplateNameRelativeToFolder(StringView path) {
  const String folder = Normalized(GetTemplatesFolder()) + u'/';
  const String full = Normalized(path);
  return full.starts_with(folder) ? full.substr(folder.size()) : String(path);
}

// The indexes are slots of the settings array, not format codes: COD is code 4 but slot 3, TXT
// code 6 but slot 4.
String GetTemplateNameForFormat(const TDefDocTemplates& templates, int32_t code) {
  switch (code) {
    case kFormatDoc: return templates.Templates[1];
    case kFormatDocx: return templates.Templates[2];
    case kFormatCod: return templates.Templates[3];
    case kFormatTxt: return templates.Templates[4];
    default: return templates.Templates[0];
  }
}

String GetTemplateNameForFormat(int32_t code) {
  return GetTemplateNameForFormat(GetOptionsHolder().Live.DefDocTemplates, code);
}

String TemplatePathOfName(StringView name) {
  if (name.empty()) return GetTemplatesFolder() + kDefaultTemplate;
  return platform::IsAbsolutePath(name) ? String(name) : platform::JoinPath(GetTemplatesFolder(), name);
}

TTemplateOpenPlan PlanTemplateOpen(StringView name) {
  TTemplateOpenPlan plan;
  plan.Path = TemplatePathOfName(name);
  plan.FileExists = platform::FileExists(plan.Path);
  const bool standard = IsStandardTemplatePath(plan.Path);
  plan.ReportMissing = !plan.FileExists && !standard;
  // A missing "Letter.rtf" is reported and falls back to "Normal.rtf"; a missing "Plain.rtf" is
  // not reported and keeps its own path, which leads to its own text.
  plan.BuiltInPath = standard ? plan.Path : GetTemplatesFolder() + kDefaultTemplate;
  return plan;
}

int32_t FormatOfNewDocument(uint32_t flags, int32_t givenFormat, int32_t templateFormat, int32_t defaultFormat) {
  if (flags == 0) return givenFormat;
  // A DOCX template (2) gives 2; an ODT one (3) gives the default format.
  return IsSavableFormat(templateFormat) ? templateFormat : defaultFormat;
}

std::vector<String> ListTemplateFiles() {
  std::vector<String> found;
  // One walk with every name, then the extension test, because the walk's masks compare
  // case-sensitively and "REPORT.RTF" is a template too.
  FindFilesRecursive(GetTemplatesFolder(), u"*", found, false);
  std::vector<String> list;
  std::copy_if(found.begin(), found.end(), std::back_inserter(list), [](const String& p) { return HasTemplateExtension(p); });
  for (const auto& entry : kStandardTemplates) {
    String path = GetTemplatesFolder() + entry.first;
    // The search keeps a standard file that the walk already found from being listed twice.
    if (std::find(list.begin(), list.end(), path) == list.end()) list.push_back(std::move(path));
  }
  std::sort(list.begin(), list.end(), [](const String& a, const String& b) { return platform::ComparePaths(a, b) < 0; });
  return list;
}

std::vector<String> ListTemplatesAndOpenDocuments(const std::vector<String>& openDocumentPaths) {
  std::vector<String> list = ListTemplateFiles();
  // Checking against the growing list adds a path given twice only once.
  for (const String& path : openDocumentPaths)
    if (std::find(list.begin(), list.end(), path) == list.end()) list.push_back(path);
  return list;
}

}  // namespace qlx
