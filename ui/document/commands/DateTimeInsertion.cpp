/*
 * Turns a date or time pattern from a language's list into typed text or into a self-updating
 * field, whichever the shared choices ask for. InsertDateOrTime finds the caret's language and its
 * default pattern and passes both to InsertDateTimePattern, which performs one dispatched
 * operation between pushing and popping a mode flag. Both work from the single object
 * DateTimeChoices builds on its first call.
 */
#include "ui/document/commands/DateTimeInsertion.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fields/FieldCodes.h"
#include "engine/model/fields/FieldResults.h"
#include "engine/operations/objects/FieldEvaluation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/text/Typing.h"
#include "foundation/text/DateTimeFormats.h"
#include "foundation/text/DateTimeFormatting.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/DateTime.h"
#include "platform/Locale.h"
#include "ui/sounds/SoundEvents.h"

#include <memory>

namespace qlx {
namespace {

constexpr uint8_t kInsertingDateMode = 46;
constexpr int32_t kDateInsertedSound = 2460;
constexpr uint8_t kDateFieldType = 31, kTimeFieldType = 32;

// The letter case of the choices as the "\*" switch of a field and as the case the text takes.
TCaseSwitch CaseSwitchOf(TDateTimeFormatInfo::TLetterCase letterCase) {
  switch (letterCase) {
    case TDateTimeFormatInfo::TLetterCase::Upper: return TCaseSwitch::Upper;
    case TDateTimeFormatInfo::TLetterCase::Lower: return TCaseSwitch::Lower;
    case TDateTimeFormatInfo::TLetterCase::FirstCapital: return TCaseSwitch::FirstCap;
    case TDateTimeFormatInfo::TLetterCase::Title: return TCaseSwitch::Caps;
    default: return TCaseSwitch::None;
  }
}

const char16_t* CaseSwitchName(TCaseSwitch kind) {
  switch (kind) {
    case TCaseSwitch::Upper: return u"Upper";
    case TCaseSwitch::Lower: return u"Lower";
    case TCaseSwitch::FirstCap: return u"FirstCap";
    case TCaseSwitch::Caps: return u"Caps";
    // The empty name for None never reaches a field code, because InsertDateTimeField adds the
    // "\*" switch only for the other cases.
    default: return u"";
  }
}

// A DATE field for the date formats of the language's list, a TIME field for the time formats
// that follow them.
void InsertDateTimeField(TDoc& doc, const TLangDateTimeFormatInfo& language, int32_t index, TCaseSwitch letterCase) {
  // The language's own short and long date are written out, so other readers of the
  // document understand the picture.
  const String picture = ExpandDateFormatTokens(language.FormatText(index), language.Language());
  // The picture stands between quotes, so it is escaped before it is put there. The picture yyyy
  // with upper case gives \@ "yyyy" \* Upper.
  String code = u"\\@ \"" + EscapeFieldCodeText(picture) + u"\"";
  if (letterCase != TCaseSwitch::None) code += String(u" \\* ") + CaseSwitchName(letterCase);
  TFieldContext context;
  TInsertFieldArgs args;
  // The list holds the dates first, so the group's date count is where the times begin: with a
  // count of 5, index 4 makes a DATE field and index 5 a TIME field.
  args.Type = index < DateFormatGroups[static_cast<size_t>(language.Group())].DateFormatCount ? kDateFieldType : kTimeFieldType;
  args.Arguments = code;
  // The arguments keep a pointer to the local context, which therefore has to live until
  // PerformOperation returns.
  args.Context = &context;
  PerformOperation(doc, OpCode::InsertField, args);
}

}  // namespace

TDateTimeFormatInfo& DateTimeChoices() {
  static std::unique_ptr<TDateTimeFormatInfo> choices;
  // The settings are read once, when the object is made; later calls return the same object, so a
  // change made to it is seen by the next insertion.
  if (!choices) {
    choices = std::make_unique<TDateTimeFormatInfo>(platform::UserDefaultLanguageId());
    choices->LoadFromSettings(GetOptionsHolder().GetStorage());
  }
  return *choices;
}

void InsertDateTimePattern(TDoc& doc, int32_t languageId, int32_t index) {
  TDateTimeFormatInfo& choices = DateTimeChoices();
  const TLangDateTimeFormatInfo& language = choices.GetLanguageInfo(languageId);
  const TCaseSwitch letterCase = CaseSwitchOf(choices.LetterCase());
  // The flag covers the whole insertion and is popped after either branch; a return added in
  // between would leave the mode on.
  doc.PushModeFlagOn(kInsertingDateMode);
  if (choices.AutoUpdate()) {
    InsertDateTimeField(doc, language, index, letterCase);
  } else {
    TTypeTextArgs args;
    args.Text = FormatDateTimeForLanguage(language.FormatText(index), languageId, platform::LocalNow());
    // The case is applied to the finished text, not to the pattern, whose letters select the parts
    // of the date and may mean something else in the other case.
    if (letterCase != TCaseSwitch::None) args.Text = ApplyCaseSwitch(args.Text, letterCase);
    PerformOperation(doc, OpCode::TypeText, args);
  }
  doc.PopModeFlag();
  PlaySoundEvent(kDateInsertedSound);
}

void InsertDateOrTime(TDoc& doc, TDateTimeKind kind) {
  const int32_t languageId = LanguageAtCaret(doc);
  const TLangDateTimeFormatInfo& language = DateTimeChoices().GetLanguageInfo(languageId);
  // An index has a meaning only within its own language's list, so the language the default was
  // read from goes along with it.
  InsertDateTimePattern(doc, languageId, kind == TDateTimeKind::Date ? language.DefaultDate() : language.DefaultTime());
}

}  // namespace qlx
