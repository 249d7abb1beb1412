#include "engine/operations/formatting/EnvelopeOperations.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/DocumentLoading.h"
#include "engine/model/fields/Field.h"
#include "engine/model/document/PostActions.h"
#include "engine/model/formats/Style.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/text/DocumentTransfer.h"
#include "engine/operations/formatting/FormattingOperations.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/formatting/SectionOperations.h"
#include "engine/operations/formatting/StyleOperations.h"
#include "engine/operations/text/TextEditing.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/interface/Resources.h"

#include <algorithm>
#include <array>
#include <memory>

namespace qlx {

namespace {

constexpr int32_t kEnvelopeAddressStyle = 36;
constexpr int32_t kEnvelopeReturnStyle = 37;
constexpr int32_t kLoadRtfFormat = 0;
// An empty header or footer of the envelope: a one-point paragraph, so that it takes no room.
constexpr int32_t kEmptyHeaderHalfPoints = 2;

bool IsLineEnd(char16_t c) { return c == u'\r' || c == u'\n'; }

// The caret's paragraph is empty and the first of its section.
bool AtEmptySectionStart(TDoc& doc, const TDocPos& caret) {
  const TSection* section = doc.GetSectionOfParagraph(caret.Par);
  return caret.Offset == 0 && doc.Paragraph(caret.Par).Length <= 1 && section != nullptr && section->FirstPar == caret.Par;
}

// Six empty header/footer containers at the end of the headers-and-footers story become the
// section's slots: the envelope shows none of the document's headers and footers.
void GiveEmptyHeadersAndFooters(TDoc& doc, int32_t par) {
  const TSection* section = doc.GetSectionOfParagraph(par);
  if (section == nullptr) return;
  TCharFormat tiny = DefaultCharFormat();
  tiny[TCharProp::Size] = kEmptyHeaderHalfPoints;
  TMemory text;
  for (int k = 0; k < kHeaderFooterSlotCount; ++k) {
    AppendCharFormatTags(text, tiny, &DefaultCharFormat());
    AppendFormatTag(text, TTagKind::Special, SpecialChar::ParagraphMark);
    AppendParagraphBreak(text, DefaultParFormat());
  }
  const int32_t first = doc.GetStoryEnd(TStory::HeadersFooters) + 1;
  AppendParagraphsToStory(doc, TStory::HeadersFooters, text, kHeaderFooterSlotCount);
  std::array<int32_t, kHeaderFooterSlotCount> slots{};
  for (int k = 0; k < kHeaderFooterSlotCount; ++k) {
    const int32_t p = first + k;
    const TObjHandle container = doc.AddRangeObject(NewField(TRangeKind::HeaderFooter));
    InsertRangeObject(doc, container, TDocPos{p, 0}, TDocPos{p, doc.Paragraph(p).Length});
    slots[static_cast<std::size_t>(k)] = container;
  }
  SetSectionHeadersFooters(doc, doc.HandleOf(section), slots);
}

std::unique_ptr<TDoc> LoadStyleDocument(const uint8_t* data, std::size_t size) {
  if (data == nullptr || size == 0) return nullptr;
  auto styles = NewDoc();
  TDocOpeningOptions options;
  InitMemoryOpeningOptions(options, data, size);
  options.Format = kLoadRtfFormat;
  if (!styles->LoadDocument(options)) return nullptr;
  if (StyleIndexOfId(styles->Styles, kEnvelopeAddressStyle) < 0 || StyleIndexOfId(styles->Styles, kEnvelopeReturnStyle) < 0)
    return nullptr;
  return styles;
}

// The envelope styles: the cached style text of the options, else the program's own
// (which then becomes the cached text).
std::unique_ptr<TDoc> LoadEnvelopeStyles() {
  if (OptionsHolderCreated()) {
    const Bytes& cached = GetOptionsHolder().Envelope.AddrFont;
    if (auto styles = LoadStyleDocument(reinterpret_cast<const uint8_t*>(cached.data()), cached.size())) return styles;
  }
  const std::optional<std::string_view> own = FindResource("DOCTEMPLATE", "ENVADDRFNT");
  if (!own) return nullptr;
  auto styles = LoadStyleDocument(reinterpret_cast<const uint8_t*>(own->data()), own->size());
  if (styles && OptionsHolderCreated()) GetOptionsHolder().Envelope.AddrFont.assign(own->data(), own->size());
  return styles;
}

// Inserts one address at the caret in the style, at left (its paragraphs' indent) and top
// (space before the first); answers the block's height. Lines are counted one per
// paragraph at 1.2 times the style's font size (addresses are short lines).
int32_t InsertAddressBlock(TDoc& doc, const String& address, int32_t styleId, int32_t left, int32_t top, bool delivery) {
  const String text = TrimEnvelopeAddress(address, delivery);
  const int32_t first = doc.Caret.Par;
  doc.Caret = InsertPlainText(doc, text, doc.Caret, 0);
  const int32_t last = doc.Caret.Par;
  const TFormatTarget target = TFormatTarget::OfRange(first, 0, last, doc.Paragraph(last).Length);
  const int32_t style = StyleIndexOfId(doc.Styles, styleId);
  TCharFormat chars = DefaultCharFormat();
  if (style >= 0) {
    ApplyStyle(doc, target, style, false);
    ResolveStyleFormats(doc.Styles[style], &chars, nullptr, 0);
    for (int k = 0; k < kCharPropCount; ++k)
      if (chars[k] == kUndefined32) chars[k] = DefaultCharFormat()[k];
    FormatFontInRanges(doc, {target.Range}, chars, 0);
  }
  const int32_t lineHeight = std::max(chars[TCharProp::Size], 2) * 12;  // half-points to twips, times 1.2
  // A return address ends with a line end, so the caret's paragraph after it belongs to the
  // delivery address and is no line of this block.
  int32_t height = (last - first + (delivery ? 1 : 0)) * lineHeight;
  if (left != 0) {
    TParFormat request = UndefinedParRequest();
    SetParFormatField(request, TParProp::LeftIndent, left);
    FormatParagraphs(doc, target, request);
  }
  if (top != 0) {
    TParFormat request = UndefinedParRequest();
    SetParFormatField(request, TParProp::SpaceBefore, top);
    FormatParagraphs(doc, TFormatTarget::OfRange(first, 0, first, doc.Paragraph(first).Length), request);
    height += top;
  }
  doc.Caret = TDocPos{last, std::max(0, doc.Paragraph(last).Length - 1)};
  return height;
}

}  // namespace

TEnvelopeLayout EnvelopeLayoutFromOptions() {
  TEnvelopeLayout layout;
  if (!OptionsHolderCreated()) return layout;
  const TEnvelopeOptions& o = GetOptionsHolder().Envelope;
  layout.Width = o.Width;
  layout.Height = o.Height;
  layout.DeliveryLeft = o.DA_Left;
  layout.DeliveryTop = o.DA_Top;
  layout.ReturnLeft = o.RA_Left;
  layout.ReturnTop = o.RA_Top;
  return layout;
}

String TrimEnvelopeAddress(StringView text, bool delivery) {
  String out(text);
  if (delivery) {
    while (out.size() >= 3 && IsLineEnd(out.back())) {
      const bool pair = out.back() == u'\n' && out[out.size() - 2] == u'\r';
      out.resize(out.size() - (pair ? 2 : 1));
    }
    return out;
  }
  while (!out.empty() && IsLineEnd(out.back())) out.pop_back();
  return out + u"\r\n";
}

void CreateEnvelope(TDoc& doc, const TEnvelopeArgs& args) {
  doc.Selection().Clear();
  if (doc.Caret.Par < 0 || doc.Caret.Par >= doc.ParagraphCount() || doc.GetStoryOfParagraph(doc.Caret.Par) != TStory::Main)
    return;
  const TEnvelopeLayout& e = args.Layout;
  if (e.Width <= 0 || e.Height <= 0) return;
  // 1. A section of its own, unless the caret already starts an empty one that may be used.
  const bool sectionOfItsOwn = AtEmptySectionStart(doc, doc.Caret) && (args.ReuseSection || doc.SectionsInOrder().size() > 1);
  if (!sectionOfItsOwn) {
    const String pageBreak{u'\x0C', u'\0', static_cast<char16_t>(SectionBreak::NewPage)};
    doc.Caret = InsertPlainText(doc, pageBreak, doc.Caret, 0);
    GiveEmptyHeadersAndFooters(doc, doc.Caret.Par);
  }
  // 2. The envelope's page, without margins, in one column.
  const TDocRange here{doc.Caret, doc.Caret};
  TPageFormat page;
  SetDefaultPageFormat(page);
  page.PageWidth = e.Width;
  page.PageHeight = e.Height;
  page.Landscape = 1;
  page.LeftMargin = page.RightMargin = page.TopMargin = page.BottomMargin = 0;
  page.HeaderDistance = page.FooterDistance = 0;
  ChangePageSettings(doc, page, here);
  FormatSections(doc, here, DefaultSectColumns());
  // 3. The envelope styles replace the document's own.
  if (std::unique_ptr<TDoc> styles = LoadEnvelopeStyles())
    ImportStylesById(doc, *styles, {kEnvelopeAddressStyle, kEnvelopeReturnStyle}, true);
  // 4, 5. The addresses: the delivery address stands below the return address's block.
  const auto share = [](int32_t extent, int32_t part) {
    return static_cast<int32_t>(static_cast<int64_t>(extent) * part / 10000);
  };
  int32_t returnHeight = 0;
  if (args.Return)
    returnHeight = InsertAddressBlock(doc, *args.Return, kEnvelopeReturnStyle, share(e.Width, e.ReturnLeft),
                                      share(e.Height, e.ReturnTop), false);
  InsertAddressBlock(doc, args.Delivery, kEnvelopeAddressStyle, share(e.Width, e.DeliveryLeft),
                     std::max(0, share(e.Height, e.DeliveryTop) - returnHeight), true);
  CurrentPostActions(doc).Caret = doc.Caret;
}

bool IsEnvelopeStyleParagraph(TDoc& doc, const TPar& par) {
  const TStyle* style = doc.Styles.At(GetParFormatField(par.Format, TParProp::Style));
  return style != nullptr && (style->StyleId == kEnvelopeAddressStyle || style->StyleId == kEnvelopeReturnStyle);
}

void RegisterEnvelopeOperations() {
  RegisterOperation<TEnvelopeArgs>(OpCode::CreateEnvelope, [](TDoc& doc, const TEnvelopeArgs& a) { CreateEnvelope(doc, a); });
}

}  // namespace qlx
