// Field codes come from documents: every parser, builder and result formatter must take any
// code without crashing or hanging. The input is the code in UTF-8; its first bytes also serve
// as the number and the date value that are formatted with it.
#include "engine/model/fields/Field.h"
#include "engine/model/fields/FieldCodes.h"
#include "engine/model/fields/FieldResults.h"
#include "engine/model/formats/ParFormat.h"
#include "foundation/text/DateTimeFormatting.h"
#include "platform/Unicode.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

using namespace qlx;

class TNoStyles : public TStyleNameLookup {
 public:
  int32_t FindStyle(StringView name) const override { return name == u"Normal" ? 0 : -1; }
  int32_t FindStyleByBuiltinName(StringView) const override { return -1; }
  String StyleName(int32_t) const override { return u"Normal"; }
};

// Escaped text in quotes must come back as one token whatever it holds (line breaks end
// tokens by design, so they are left out).
void CheckEscapeRoundTrip(const String& text) {
  if (text.find_first_of(u"\r\n") != String::npos) return;
  const auto tokens = TokenizeFieldCode(u"X \"" + EscapeFieldCodeText(text) + u"\"");
  if (tokens.size() != 1 || tokens[0] != text) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kMaxInput = 1 << 16;
  if (size > kMaxInput) return 0;
  static const bool initialised = (InitFormatConstants(0x0409), true);
  (void)initialised;

  const String code = platform::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
  int32_t number = 0;
  if (size > 0) std::memcpy(&number, data, size < sizeof number ? size : sizeof number);
  double serial = 0;
  if (size >= 4 + sizeof serial) std::memcpy(&serial, data + 4, sizeof serial);

  const auto tokens = TokenizeFieldCode(code);
  for (const String& token : tokens) CheckEscapeRoundTrip(token);
  CheckEscapeRoundTrip(code);

  const THyperlink link = ParseHyperlinkFieldCode(code);
  ParseHyperlinkFieldCode(BuildHyperlinkFieldCode(link.Target, link.Bookmark, link.Tooltip));
  ParseTOCFieldCode(BuildTOCFieldCode(ParseTOCFieldCode(code)));
  ParseXEFieldCode(code);
  ParseIndexFieldCode(code);
  String font;
  const int32_t charCode = ParseSymbolFieldCode(code, font, [](StringView f) { return f.size() % 2 == 0; });
  ParseSymbolFieldCode(BuildSymbolFieldCode(charCode, font), font, nullptr);
  ParseStyleRefFieldCode(TNoStyles(), code);
  ParsePageRefFieldCode(code);
  ParseNoteRefFieldCode(code);
  GetDateFormatSwitch(code);

  for (int style = 0; style <= 5; ++style) FormatNumber(number, style);
  for (int32_t format = 0; format <= 5; ++format) FormatNumberByNumbering(number, format);
  for (int kind = 0; kind <= 5; ++kind) ApplyCaseSwitch(code, static_cast<TCaseSwitch>(kind));

  if (const auto when = DateTimeFromSerial(serial)) FormatDateTimeForLanguage(code, static_cast<uint16_t>(number), *when);
  for (TFieldType type : {TFieldType::Page, TFieldType::Date, TFieldType::Time}) {
    auto field = NewFieldOfType(type);
    field->Code = code;
    field->FormatNumberResult(number, GetNumberStyleSwitch(code, 255));
    field->FormatDateResult(static_cast<uint16_t>(number), serial);
    field->GetDisplayName();
  }
  return 0;
}
