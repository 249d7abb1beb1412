/*
 * Holds the program's one live set of option records, together with the default tables and format
 * names that fill and translate them. The accessors hand out references into that set, so a change
 * made through one is seen by every later reader.
 */
#include "foundation/settings/OptionRecords.h"

#include <ctime>

namespace qlx {

namespace {

struct TLiveRecords {
  TGeneralOptions General;
  TViewOptions View;
  TEditOptions Edit;
  TLoadSaveOptions LoadSave;
};

// The set is built at the first call, so it is ready even for code that runs during static
// initialisation.
TLiveRecords& Live() {
  static TLiveRecords records;
  return records;
}
}  // namespace

const char* FormatName(int32_t code) { return code >= 0 && code < kFormatCount ? kFormatShortNames[code].data() : ""; }

int32_t WritableFormatFromName(const std::string& name) {
  // The match is exact, including case: "docx" matches nothing and ends as RTF.
  for (int32_t code = 0; code < kFormatCount; ++code) {
    if (name != kFormatShortNames[code]) continue;
    // ODT and WRI documents can be read but not written.
    return code == kFormatOdt || code == kFormatWri ? kFormatRtf : code;
  }
  return kFormatRtf;
}

const std::vector<int32_t>& DefaultFontSizes() {
  static const std::vector<int32_t> sizes = {16, 18, 20, 22, 24, 28, 32, 36, 40, 44, 48, 52, 56, 72, 96, 144};
  return sizes;
}

const std::vector<String>& DefaultFavouriteFonts() {
  static const std::vector<String> fonts = {u"Arial", u"Calibri", u"Times New Roman", u"Verdana"};
  return fonts;
}

String DefaultTocFieldCode() { return u"TOC \\h \\o \"1-3\" \\u \\r2 \\e \"Table Of Contents\""; }

const std::vector<String>& DefaultAutocorrectFileExts() {
  static const std::vector<String> exts = {
      u"avi", u"bmp", u"cod",  u"css", u"dat", u"dll", u"doc", u"docx", u"emf", u"exe", u"gif", u"htm",
      u"html", u"ini", u"jpeg", u"jpg", u"js",  u"lnk", u"log", u"mp3",  u"mpeg", u"mpg", u"pdf", u"php",
      u"png", u"rtf", u"tmp",  u"txt", u"wav", u"wmf", u"wmv", u"wri",  u"xls", u"xml", u"zip"};
  return exts;
}

TGeneralOptions& GeneralOptions() { return Live().General; }
TViewOptions& ViewOptions() { return Live().View; }
TEditOptions& EditOptions() { return Live().Edit; }
TLoadSaveOptions& LoadSaveOptions() { return Live().LoadSave; }

// Assigns in place, so references and pointers to the records themselves stay valid and show the
// defaults.
void ResetOptionRecords() { Live() = TLiveRecords(); }

int32_t TodayDayCount() {
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  if (!local) return 0;
  // Every month counts as 31 days, so differences are approximate: 28 February to 1 March 2023
  // gives 94 - 90 = 4. Stored counts compare only with counts from this same formula.
  return (local->tm_year + 1900) * 365 + (local->tm_mon + 1) * 31 + local->tm_mday;
}

}  // namespace qlx
