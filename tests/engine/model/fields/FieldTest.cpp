/*
 * Exercises field objects: how they are made and named, how notes and their marks point at each
 * other, how a note reference finds its mark and how that mark gets its text. Objects are owned
 * through unique_ptr, while links and parents are plain pointers that own nothing. Linking sets
 * both ends, and freeing or relinking one object has to clear the pointer its old partner still
 * holds. A mark takes its numbering from the linked container, so linking comes before updating.
 */
#include "engine/model/fields/Field.h"
#include "platform/Unicode.h"

#include <gtest/gtest.h>

#include <vector>

namespace qlx {
namespace {

std::string FieldUtf8(StringView text) { return platform::Utf16ToUtf8(text); }

// Both ends lie in the same paragraph. A one-character mark runs from n to n + 1, and equal ends
// make an empty range.
TDocRange Span(int32_t par, int32_t start, int32_t end) { return {{par, start}, {par, end}}; }

TEST(Field, FactoriesSetKindTypeAndName) {
  const auto dropCap = NewField(TRangeKind::DropCap);
  EXPECT_EQ(dropCap->Kind, TRangeKind::DropCap);
  EXPECT_EQ(dropCap->Type, 0);
  // The factory sets the kind only; the drop cap record stays null until a caller assigns one.
  EXPECT_EQ(dropCap->DropCap, nullptr);
  const auto page = NewFieldOfType(TFieldType::Page);
  EXPECT_EQ(page->Kind, TRangeKind::Field);
  EXPECT_EQ(page->FieldType(), TFieldType::Page);
  EXPECT_TRUE(page->Code.empty());
  const auto raw = NewFieldOfType(uint8_t{200});  // a type byte from a file keeps its value
  EXPECT_EQ(raw->Type, 200);
  const auto bookmark = NewBookmark(u"Intro");
  EXPECT_EQ(bookmark->Kind, TRangeKind::Bookmark);
  EXPECT_EQ(FieldUtf8(bookmark->Code), "Intro");
}

TEST(Field, OwnsItsDropCapAndUnlinksItsPartner) {
  auto dropCap = NewField(TRangeKind::DropCap);
  dropCap->DropCap = std::make_unique<TDropCap>(TDropCap{2, 4, 144, -480});
  EXPECT_EQ(dropCap->DropCap->Lines, 4);
  dropCap.reset();  // the sanitizer build reports a leaked record

  auto container = NewField(TRangeKind::NoteContainer);
  auto mark = NewField(TRangeKind::NoteReference);
  LinkNoteObjects(*container, *mark);
  EXPECT_EQ(container->Linked(), mark.get());
  EXPECT_EQ(mark->Linked(), container.get());
  container.reset();
  // Without this reset the mark would keep a pointer to freed memory.
  EXPECT_EQ(mark->Linked(), nullptr);

  // A field owned elsewhere may name another as parent; freeing the parent is the owner's
  // business, the child only points.
  auto outer = NewFieldOfType(TFieldType::Toc);
  auto inner = NewFieldOfType(TFieldType::PageRef);
  inner->Parent = outer.get();
  inner.reset();
  // Reading outer after inner is gone shows that the child did not free its parent.
  EXPECT_EQ(outer->Kind, TRangeKind::Field);
}

// Some types have a readable name; the others show the first word of their code, so the SEQ field
// drops its label and switches. The type byte counts only for the Field kind: a bookmark with type
// 33 still shows its own name.
TEST(Field, DisplayNames) {
  struct Case {
    TRangeKind kind;
    uint8_t type;
    const char *code, *name;
  } cases[] = {
      {TRangeKind::Field, 33, R"(PAGE \* roman)", "Current Page Number"},
      {TRangeKind::Field, 88, R"(HYPERLINK "x")", "Hyperlink"},
      {TRangeKind::Field, 12, R"(SEQ Figure \* ARABIC)", "SEQ"},
      {TRangeKind::Field, 51, "MACROBUTTON", "MACROBUTTON"},
      {TRangeKind::Field, 0, "", ""},
      {TRangeKind::Bookmark, 33, "Intro", "Intro"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    auto field = NewField(c.kind);
    field->Type = c.type;
    field->Code = platform::Utf8ToUtf16(c.code);
    EXPECT_EQ(FieldUtf8(field->GetDisplayName()), c.name);
  }
}

// The \h must be a switch of its own outside quotes, so "\hidden" does not count. It also matters
// only for PAGEREF and NOTEREF, which is why HYPERLINK gives false even with \h.
TEST(Field, HyperlinkedReferences) {
  struct Case {
    TFieldType type;
    const char* code;
    bool hyperlinked;
  } cases[] = {
      {TFieldType::PageRef, R"(PAGEREF _Toc1 \h)", true},
      {TFieldType::PageRef, R"(PAGEREF _Toc1 \p)", false},
      {TFieldType::NoteRef, R"(NOTEREF _Ref2 \f \h)", true},
      {TFieldType::NoteRef, R"(NOTEREF "\hidden")", false},
      {TFieldType::Hyperlink, R"(HYPERLINK "x" \h)", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    auto field = NewFieldOfType(c.type);
    field->Code = platform::Utf8ToUtf16(c.code);
    EXPECT_EQ(field->IsHyperlinkedReference(), c.hyperlinked);
  }
}

class NoteTargets : public testing::Test {
 protected:
  // The reference stays valid when Objects grows, because the vector moves the pointers and not
  // the fields they own.
  TField& Add(std::unique_ptr<TField> object, TDocRange range) {
    object->Range = range;
    Objects.push_back(std::move(object));
    return *Objects.back();
  }
  // The searching field is returned to the caller and not put into Objects, so the search sees
  // only what the test added.
  std::unique_ptr<TField> NoteRef(const char16_t* code) {
    auto field = NewFieldOfType(TFieldType::NoteRef);
    field->Code = code;
    return field;
  }
  std::vector<std::unique_ptr<TField>> Objects;
};

// The mark covers 4 to 5. Around ends at 5, just behind it, and Empty ends at 4, where it starts;
// both resolve to it. Elsewhere lies in a paragraph without marks and gives null, as do an unknown
// name and a code without one.
TEST_F(NoteTargets, MarkAtOrJustBeforeTheBookmarkEnd) {
  TField& mark = Add(NewField(TRangeKind::NoteReference), Span(3, 4, 5));
  // A second mark in the same paragraph proves that the position decides, not merely the
  // paragraph.
  Add(NewField(TRangeKind::NoteReference), Span(3, 9, 10));
  Add(NewBookmark(u"Around"), Span(3, 2, 5));
  Add(NewBookmark(u"Empty"), Span(3, 4, 4));
  Add(NewBookmark(u"Elsewhere"), Span(7, 0, 3));
  Add(NewBookmark(u"AtParStart"), Span(3, 4, 4));
  EXPECT_EQ(NoteRef(u"NOTEREF Around \\h")->FindTargetField(Objects), &mark);
  EXPECT_EQ(NoteRef(u"NOTEREF around")->FindTargetField(Objects), &mark);  // names ignore case
  EXPECT_EQ(NoteRef(u"NOTEREF Empty")->FindTargetField(Objects), &mark);
  EXPECT_EQ(NoteRef(u"NOTEREF Elsewhere")->FindTargetField(Objects), nullptr);
  EXPECT_EQ(NoteRef(u"NOTEREF Missing")->FindTargetField(Objects), nullptr);
  EXPECT_EQ(NoteRef(u"NOTEREF")->FindTargetField(Objects), nullptr);
  // The bookmark does lead to a mark, but only note references look for one, so a page reference
  // gets null.
  auto pageRef = NewFieldOfType(TFieldType::PageRef);
  pageRef->Code = u"PAGEREF Around";
  EXPECT_EQ(pageRef->FindTargetField(Objects), nullptr);
}

TEST(NoteMarks, UpdateTakesTheContainersNumbering) {
  const TNoteNumberingFormats formats{0, 2};  // footnotes decimal, endnotes lower Roman
  auto endnotes = NewField(TRangeKind::NoteContainer);
  endnotes->NoteKind = kEndnote;
  auto mark = NewField(TRangeKind::NoteReference);
  mark->Flags = FieldFlag::AutoNumbered;
  LinkNoteObjects(*endnotes, *mark);
  EXPECT_TRUE(mark->UpdateNoteMark(formats, 4));
  EXPECT_EQ(FieldUtf8(mark->MarkText), "iv");
  EXPECT_EQ(mark->Number, 4);
  // The return value reports a change; the same number in the same format leaves the mark as it
  // was.
  EXPECT_FALSE(mark->UpdateNoteMark(formats, 4));

  auto footnotes = NewField(TRangeKind::NoteContainer);
  LinkNoteObjects(*footnotes, *mark);
  // The number is still 4, but the new container numbers in decimal, so the text goes from iv to 4
  // and counts as a change.
  EXPECT_TRUE(mark->UpdateNoteMark(formats, 4));
  EXPECT_EQ(FieldUtf8(mark->MarkText), "4");
  EXPECT_EQ(endnotes->Linked(), nullptr);  // the old container lets go of the moved mark

  auto lone = NewField(TRangeKind::NoteReference);  // no container yet: footnote numbering
  // Format 9 gives symbols, so 6 becomes two daggers; the endnote format 2 would have given vi.
  EXPECT_TRUE(lone->UpdateNoteMark({9, 2}, 6));
  EXPECT_EQ(FieldUtf8(lone->MarkText), "\xE2\x80\xA0\xE2\x80\xA0");
}

}  // namespace
}  // namespace qlx
