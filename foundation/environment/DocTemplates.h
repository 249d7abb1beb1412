// Where new documents come from: the templates folder inside the user folder, the template
// each format of new document uses, and the two standard templates "Normal.rtf" and
// "Plain.rtf", which are also built into the program and serve whenever their files are
// missing. Loading a template into a document is the loader's business (TemplateLoading.h).
#pragma once

#include "foundation/settings/OptionRecords.h"
#include "platform/Types.h"

#include <optional>
#include <string_view>
#include <vector>

namespace qlx {

// The resource type and names of the built-in templates, paired in that order with the
// standard template file names kDefaultTemplate and kDefaultTextTemplate.
inline constexpr std::string_view kTemplateResourceType = "DOCTEMPLATE";
inline constexpr std::string_view kNormalTemplateResource = "NORMAL";
inline constexpr std::string_view kPlainTemplateResource = "PLAIN";
// The font that takes the place of the first "%" in a built-in template's text.
inline constexpr std::string_view kBuiltInTemplateFont = "Arial";
// The Scrapo Bank's document starts as a copy of "NORMAL", kept with the templates.
inline constexpr const char16_t* kScrapoBankFileName = u"Scrapo Bank.rtf";

// The user folder + "Templates/", ending in "/".
String GetTemplatesFolder();
// True when the templates folder exists after trying to create it.
bool EnsureTemplatesFolder();

// The RTF text of a built-in template with its font slot filled; nullopt for an unknown name.
std::optional<Bytes> LoadBuiltInTemplateText(std::string_view resourceName);
// The built-in template that stands for the file name of `path` ("Normal.rtf" -> "NORMAL",
// "Plain.rtf" -> "PLAIN", ignoring case); empty for any other name.
std::string_view BuiltInTemplateForPath(StringView path);

// At start-up: writes each standard template file (and the Scrapo Bank's document) that is
// missing from the templates folder, from its built-in text. Does nothing with
// `dontSaveSettings` or when the folder cannot be created. Existing files are never touched.
void InstallDefaultTemplates(bool dontSaveSettings);

// Whether the path is the templates folder's "Normal.rtf" or "Plain.rtf".
bool IsStandardTemplatePath(StringView path);
// Whether the path lies in the templates folder or one of its subfolders.
bool IsInTemplatesFolder(StringView path);
// The path relative to the templates folder when it lies there; else the path unchanged.
String TemplateNameRelativeToFolder(StringView path);

// The template setting for a format code: the one set for DOC, DOCX, COD or TXT (even when
// empty), the default template for every other code.
String GetTemplateNameForFormat(const TDefDocTemplates& templates, int32_t code);
// The same with the live options.
String GetTemplateNameForFormat(int32_t code);
// The file a template name stands for: an empty name is "Normal.rtf"; a relative name is
// taken in the templates folder; an absolute path stands as it is.
String TemplatePathOfName(StringView name);

// What opening a template by name comes down to before any document is made: the file to
// read, whether it exists, whether its absence is worth telling the user (a missing standard
// template is replaced silently), and the standard path whose built-in text serves when the
// file is missing or cannot be read ("Normal.rtf" for every non-standard template).
struct TTemplateOpenPlan {
  String Path;
  bool FileExists = false;
  bool ReportMissing = false;  // "Cannot open file \"%s\"." with Path
  String BuiltInPath;          // give this to LoadBuiltInTemplate
};
TTemplateOpenPlan PlanTemplateOpen(StringView name);

// The format of a document made from a template. With `flags` 0 the caller's format stands;
// otherwise the template's own format when it can be saved, else the default format of new
// documents (a template read from ODT or Windows Write makes an RTF or other default document).
int32_t FormatOfNewDocument(uint32_t flags, int32_t givenFormat, int32_t templateFormat, int32_t defaultFormat);

// Every file of the templates folder and its subfolders with a template extension, plus the
// two standard template paths when their files are missing, sorted.
std::vector<String> ListTemplateFiles();
// The same followed by each given open-document path that is not listed yet, in their order.
std::vector<String> ListTemplatesAndOpenDocuments(const std::vector<String>& openDocumentPaths);

}  // namespace qlx
