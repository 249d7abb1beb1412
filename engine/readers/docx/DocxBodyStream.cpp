#include "engine/readers/docx/DocxReadState.h"

namespace qlx {

namespace {

// Walks the main part's root to its first body and enters it; nullptr when it has none, or
// when it is empty. `rootChildren` counts the root's children passed on the way.
const TXmlNode* EnterDocxBody(TXmlStream& stream, size_t& rootChildren) {
  while (const TXmlNode* child = stream.NextStartTag()) {
    ++rootChildren;
    if (child->Name == "w:body") return stream.Enter() ? child : nullptr;
  }
  return nullptr;
}

// The body's children that may hold section properties (CollectSectionPropsOf).
bool MayHoldDocxSectionProps(std::string_view name) {
  return name == "w:p" || name == "w:sdt" || name == "w:customXml" || name == "w:ins" || name == "w:smartTag";
}

}  // namespace

bool TDocxReadState::SurveyMainPart() {
  const std::string_view input = Main->UnparsedView();
  TXmlStream stream(input, TDocxPackage::PartParseOptions(Main->Trim));
  const TXmlNode* root = stream.OpenRoot();
  if (!root) throw TDocxBroken{};  // a part that is there must be readable
  if (TDocxPackage::PrefixesDiffer(*root)) {
    // Renaming works on the whole tree: such a part is read from one.
    Package.ParseNow(*Main);
    Package.DropUnparsed(*Main);
    return !Main->Tree().Children.empty();
  }
  // The pass checks the parse and notes where things end: it needs no texts or attributes.
  stream.Skim();
  size_t rootChildren = 0;
  SectionSources.clear();
  SectionMarkups.clear();
  BodyChildEnds.clear();
  std::optional<size_t> lastProps;
  std::vector<const TXmlNode*> found;
  if (EnterDocxBody(stream, rootChildren)) {
    BodyContentStart = stream.Offset();
    while (const TXmlNode* child = stream.NextStartTag()) {
      const size_t start = stream.ChildOffset();
      stream.FinishChild();
      const size_t end = stream.Offset();
      BodyChildEnds.push_back(static_cast<uint32_t>(end));
      const std::string_view markup = input.substr(start, end - start);
      if (child->Name == "w:sectPr") {
        if (!lastProps) {
          lastProps = SectionMarkups.size();
          SectionMarkups.emplace_back(markup);
        }
      } else if (MayHoldDocxSectionProps(child->Name) && markup.find("sectPr") != std::string_view::npos) {
        // Few children hold section properties, and none without the name's letters: only
        // those are parsed whole, on their own.
        TXmlParseResult parsed = ParseXml(markup, TDocxPackage::PartParseOptions(Main->Trim));
        if (!parsed.Root) continue;
        found.clear();
        CollectSectionPropsOf(*parsed.Root, 0, found);
        if (found.empty()) continue;
        for (size_t i = 0; i < found.size(); ++i)
          SectionSources.push_back({SectionMarkups.size(), static_cast<int32_t>(i), false});
        SectionMarkups.emplace_back(markup);
      }
    }
  }
  // The rest of the root is parsed too: the whole part is checked before the document is touched.
  while (stream.NextStartTag()) ++rootChildren;
  if (stream.Status() != TXmlParseStatus::Ok) throw TDocxBroken{};
  SectionSources.push_back(lastProps ? TDocxSectionSource{*lastProps, -1, false} : TDocxSectionSource{0, -1, true});
  // The read takes the bytes on, in pieces it gives back as it passes them.
  MainPieces = Package.TakeUnparsed(*Main);
  BodyStreamed = true;
  return rootChildren > 0;
}

void TDocxReadState::ReadMainBody() {
  TXmlStream stream([this](char* out, size_t room) { return MainPieces.Read(out, room); },
                    TDocxPackage::PartParseOptions(Main->Trim));
  size_t rootChildren = 0;
  const TXmlNode* body = nullptr;
  if (!BodyChildEnds.empty()) {
    stream.ReadThrough(BodyContentStart);
    body = stream.OpenRoot() ? EnterDocxBody(stream, rootChildren) : nullptr;
  }
  StartNextSection();
  const size_t openFields = Fields.size();
  if (body)
    for (const uint32_t end : BodyChildEnds) {
      stream.ReadThrough(end);
      if (!stream.NextStartTag()) break;
      ReadBody(stream.FinishChild());
    }
  CloseStoryFields(openFields);
  MainPieces = TDocxPartPieces();
  BodyStreamed = false;
}

const TXmlNode& TDocxReadState::SectionPropsOf(const TDocxSectionSource& source) {
  if (source.Absent || source.Markup >= SectionMarkups.size()) return TXmlNode::Empty();
  // A child that holds many sections' properties is parsed and searched once for all of them.
  if (SectionPropsTreeOf != source.Markup) {
    SectionPropsTreeOf = source.Markup;
    SectionPropsFound.clear();
    TXmlParseResult parsed =
        ParseXml(std::string_view(SectionMarkups[source.Markup]), TDocxPackage::PartParseOptions(Main->Trim));
    SectionPropsTree = std::move(parsed.Root);
    if (SectionPropsTree) CollectSectionPropsOf(*SectionPropsTree, 0, SectionPropsFound);
  }
  if (!SectionPropsTree) return TXmlNode::Empty();
  if (source.Index < 0) return *SectionPropsTree;
  const auto index = static_cast<size_t>(source.Index);
  return index < SectionPropsFound.size() ? *SectionPropsFound[index] : TXmlNode::Empty();
}

}  // namespace qlx
