#include "engine/readers/docx/DocxReadState.h"

namespace qlx {

namespace {

// Walks the main part's root to its first body and enters it; nullptr when it has none.
// `rootChildren` counts the root's children passed on the way.
const TXmlNode* EnterDocxBody(TXmlStream& stream, size_t& rootChildren) {
  while (const TXmlNode* child = stream.NextStartTag()) {
    ++rootChildren;
    if (child->Name == "w:body") {
      stream.Enter();
      return child;
    }
  }
  return nullptr;
}

// The body's children that may hold section properties (CollectSectionPropsOf).
bool MayHoldDocxSectionProps(std::string_view name) {
  return name == "w:p" || name == "w:sdt" || name == "w:customXml" || name == "w:ins" || name == "w:smartTag";
}

}  // namespace

bool TDocxReadState::SurveyMainPart() {
  TXmlStream stream(Main->UnparsedView(), TDocxPackage::PartParseOptions(Main->Trim));
  const TXmlNode* root = stream.OpenRoot();
  if (!root) throw TDocxBroken{};  // a part that is there must be readable
  if (TDocxPackage::PrefixesDiffer(*root)) {
    // Renaming works on the whole tree: such a part is read from one.
    Package.ParseNow(*Main);
    return !Main->Tree().Children.empty();
  }
  size_t rootChildren = 0;
  SectionSources.clear();
  std::optional<size_t> lastProps;
  std::vector<const TXmlNode*> found;
  if (EnterDocxBody(stream, rootChildren)) {
    while (const TXmlNode* child = stream.NextStartTag()) {
      if (child->Name == "w:sectPr") {
        if (!lastProps) lastProps = stream.ChildOffset();
      } else if (MayHoldDocxSectionProps(child->Name)) {
        const size_t offset = stream.ChildOffset();
        found.clear();
        CollectSectionPropsOf(stream.FinishChild(), 0, found);
        for (size_t i = 0; i < found.size(); ++i) SectionSources.push_back({offset, static_cast<int32_t>(i), false});
      }
    }
  }
  // The rest of the root is parsed too: the whole part is checked before the document is touched.
  while (stream.NextStartTag()) ++rootChildren;
  if (stream.Status() != TXmlParseStatus::Ok) throw TDocxBroken{};
  SectionSources.push_back(lastProps ? TDocxSectionSource{*lastProps, -1, false} : TDocxSectionSource{0, -1, true});
  return rootChildren > 0;
}

void TDocxReadState::ReadMainBody() {
  TXmlStream stream(Main->UnparsedView(), TDocxPackage::PartParseOptions(Main->Trim));
  size_t rootChildren = 0;
  const TXmlNode* body = stream.OpenRoot() ? EnterDocxBody(stream, rootChildren) : nullptr;
  BodyStream = &stream;
  StreamedBody = body;
  StartNextSection();
  const size_t openFields = Fields.size();
  if (body)
    while (stream.NextStartTag()) ReadBody(stream.FinishChild());
  CloseStoryFields(openFields);
  BodyStream = nullptr;
  StreamedBody = nullptr;
}

const TXmlNode& TDocxReadState::SectionPropsOf(const TDocxSectionSource& source) {
  if (source.Absent || !BodyStream || !StreamedBody) return TXmlNode::Empty();
  // The body's children lie two levels under the root.
  const TXmlNode* child = BodyStream->ParseElementAt(source.Offset, *StreamedBody, 2);
  if (!child) return TXmlNode::Empty();
  if (source.Index < 0) return *child;
  std::vector<const TXmlNode*> found;
  CollectSectionPropsOf(*child, 0, found);
  return static_cast<size_t>(source.Index) < found.size() ? *found[static_cast<size_t>(source.Index)]
                                                          : TXmlNode::Empty();
}

}  // namespace qlx
