#include "engine/readers/DocxTranslator.h"

#include "engine/model/DocGraphic.h"
#include "engine/model/ShapeProps.h"
#include "foundation/LanguageTags.h"
#include "foundation/Xml.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace qlx {

namespace {

constexpr std::string_view kOfficeTypePrefix = "application/vnd.openxmlformats-officedocument.";
constexpr std::string_view kPackageTypePrefix = "application/vnd.openxmlformats-package.";
constexpr int kMaxTableCells = 63;
constexpr int32_t kMaxTwips = 31680 * 4;
constexpr int32_t kEmuPerTwip = 635;
constexpr size_t kMaxFonts = 4000;
constexpr size_t kMaxColors = 4000;
constexpr int32_t kMaxListNumber = 32000;
constexpr int kListLevels = 9;
// Notes, headers and text boxes inside each other are not read; this bounds the recursion of
// containers that a hostile file could nest (tables in cells, fields in fields).
constexpr int kMaxContainerNesting = 64;
// Property elements read from one properties element: real ones hold a few dozen.
constexpr size_t kMaxPropertyElements = 128;
// The rich text one package may become. Styles restated in every paragraph could otherwise
// let a small hostile package grow into gigabytes; a real thousand-page document needs a
// few percent of this, pictures (written as hexadecimal) the most.
constexpr size_t kMaxTranslationBytes = size_t{1536} << 20;

// ---- small readers of attribute values ----

std::optional<int32_t> IntAttr(const TXml& node, std::string_view name) {
  const String* value = node.FindAttribute(name);
  return value ? ParseXmlInteger(*value) : std::nullopt;
}

std::optional<int32_t> WInt(const TXml& node, std::string_view localName) {
  return IntAttr(node, std::string("w:") + std::string(localName));
}

std::string WStr(const TXml& node, std::string_view localName) {
  return node.AttributeBytes(std::string("w:") + std::string(localName));
}

std::string Val(const TXml& node) { return WStr(node, "val"); }

// The on/off value of a property element: absent or empty, "on", "1" and "true" mean on.
bool Toggle(const TXml& node) {
  const String* value = node.FindAttribute("w:val");
  if (!value || value->empty()) return true;
  return *value == u"on" || *value == u"1" || *value == u"true";
}

int32_t ClampTwips(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, -kMaxTwips, kMaxTwips)); }

// Sizes in drawings are EMU; a number that is not one counts as 0.
int64_t Emu(const TXml& node, std::string_view name) { return IntAttr(node, name).value_or(0); }
// Offsets and extents may exceed 32 bits in hostile files; they are read as 64-bit numbers.
std::optional<int64_t> Int64Text(StringView text) {
  if (text.empty() || text.size() > 19) return std::nullopt;
  std::string ascii;
  for (char16_t unit : text) {
    if (unit > 0x7F) return std::nullopt;
    ascii.push_back(static_cast<char>(unit));
  }
  int64_t value = 0;
  const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  if (error != std::errc() || end != ascii.data() + ascii.size()) return std::nullopt;
  return value;
}
int32_t EmuToTwips(int64_t emu) { return ClampTwips(emu / kEmuPerTwip); }

// "RRGGBB" as red, green and blue; nullopt for "auto" and anything that is not a colour.
std::optional<uint32_t> HexColor(const std::string& text) {
  if (text.empty() || text == "auto" || text.size() > 8) return std::nullopt;
  uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (error != std::errc() || end != text.data() + text.size() || value > 0x7FFFFFFF) return std::nullopt;
  return value & 0xFFFFFF;
}

std::optional<uint32_t> HighlightColor(const std::string& name) {
  static const std::map<std::string, uint32_t, std::less<>> kColors = {
      {"black", 0x000000},     {"blue", 0x0000FF},     {"cyan", 0x00FFFF},      {"darkBlue", 0x000080},
      {"darkCyan", 0x008080},  {"darkGray", 0x808080}, {"darkGreen", 0x008000}, {"darkMagenta", 0x800080},
      {"darkRed", 0x800000},   {"darkYellow", 0x808000}, {"green", 0x00FF00},   {"lightGray", 0xC0C0C0},
      {"magenta", 0xFF00FF},   {"red", 0xFF0000},      {"white", 0xFFFFFF},     {"yellow", 0xFFFF00}};
  auto found = kColors.find(name);
  return found == kColors.end() ? std::nullopt : std::optional<uint32_t>(found->second);
}

int NumberFormatCode(const std::string& format) {
  static const std::map<std::string, int, std::less<>> kFormats = {
      {"decimal", 0},      {"upperRoman", 1},    {"lowerRoman", 2},   {"upperLetter", 3},
      {"lowerLetter", 4},  {"ordinal", 5},       {"cardinalText", 6}, {"ordinalText", 7},
      {"decimalZero", 22}, {"bullet", 23},       {"none", 255}};
  auto found = kFormats.find(format);
  return found == kFormats.end() ? 0 : found->second;
}

// The conditional formats a cnfStyle string selects, by the position of its '1' digits.
constexpr std::string_view kConditionalFormats[] = {"firstRow",  "lastRow",   "firstCol",  "lastCol",
                                                    "band1Vert", "band2Vert", "band1Horz", "band2Horz",
                                                    "neCell",    "nwCell",    "seCell",    "swCell"};
// The order they apply in, each over the ones before: banding lies under the first and last
// columns, those under the heading and total rows, and the corner cells go over all.
constexpr size_t kConditionalOrder[] = {4, 5, 6, 7, 2, 3, 0, 1, 8, 9, 10, 11};

// A row's, cell's or paragraph's cnfStyle joined to the selection in force: where the two
// overlap, a '1' of either selects.
std::string MergeCnfStyle(std::string inForce, const TXml& props) {
  const std::string value = Val(props.ChildByName("w:cnfStyle"));
  if (inForce.empty()) return value;
  for (size_t i = 0; i < std::min(inForce.size(), value.size()); ++i)
    if (value[i] == '1') inForce[i] = '1';
  return inForce;
}

// ---- the rich-text output ----

class TRtfOut {
 public:
  Bytes Out;

  void Word(std::string_view word) {
    Out += '\\';
    Out += word;
    Out += ' ';
  }
  void Word(std::string_view word, int64_t value) {
    Out += '\\';
    Out += word;
    Out += std::to_string(value);
    Out += ' ';
  }
  void Open() { Out += '{'; }
  void Close() { Out += '}'; }
  void Destination(std::string_view word) {
    Out += "{\\*\\";
    Out += word;
    Out += ' ';
  }
  void Text(StringView text, bool escapeSemicolons = false) {
    for (const char16_t unit : text) {
      if (unit == u'\\' || unit == u'{' || unit == u'}') {
        Out += '\\';
        Out += static_cast<char>(unit);
      } else if (unit == u'\t') {
        Word("tab");
      } else if (unit < 0x20) {
        continue;
      } else if (unit < 0x80 && !(escapeSemicolons && unit == u';')) {
        Out += static_cast<char>(unit);
      } else {
        Out += "\\u";
        Out += std::to_string(static_cast<int16_t>(unit));
        Out += '?';
      }
    }
  }
  void Text(std::string_view utf8) { Text(platform::Utf8ToUtf16(utf8)); }
  void Hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    Out.reserve(Out.size() + bytes.size() * 2 + bytes.size() / 64 + 2);
    for (size_t i = 0; i < bytes.size(); ++i) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      Out += kDigits[byte >> 4];
      Out += kDigits[byte & 15];
      if (i % 64 == 63) Out += '\n';
    }
  }
};

// What one paragraph's container ends its last paragraph with.
enum class TLastMark : uint8_t { Paragraph, None, Cell };

struct TStyleInfo {
  const TXml* Node = nullptr;
  int32_t Number = 0;
  bool Character = false;
  std::string BasedOn;
};

class TTranslator {
 public:
  explicit TTranslator(TDocxPackage& package) : Package(package) {}

  std::optional<TDocxTranslation> Run();

 private:
  // --- document-wide tables ---
  int32_t FontNumber(const std::string& name);
  int32_t ColorNumber(uint32_t rgb);
  void ReadTheme();
  void ReadStyles();
  void ReadNumbering();
  void ReadSettings();
  void ReadDocumentProperties();
  std::string Header();

  // --- properties ---
  void RunProps(const TXml& rPr);
  void ParProps(const TXml& pPr, bool withNumbering = true);
  void BorderWords(const TXml& border);
  void StyleChain(const std::string& id, bool paragraphProps, bool charProps, int depth = 0);
  const TStyleInfo* Style(const std::string& id) const;
  std::string DefaultParagraphStyle() const { return DefaultParStyle; }
  void ListLevel(const TXml& lvl);
  void ListPictures(const TXml& numbering);
  void LevelText(const std::string& format);

  // --- body ---
  void Container(const TXml& node, TLastMark last, bool inTable);
  std::vector<const TXml*> BlockItems(const TXml& node);
  void CollectBlocks(const TXml& node, std::vector<const TXml*>& out, int depth);
  void Paragraph(const TXml& p, bool inTable, bool isLast, TLastMark last);
  void ParagraphStart(const TXml& pPr, bool inTable);
  void Inline(const TXml& node, int depth);
  void Run(const TXml& r);
  void RunContent(const TXml& child, const TXml& rPr);
  void OpenRunGroup(const TXml& rPr);
  void CloseRunGroup();
  void Hyperlink(const TXml& link, int depth);
  void SimpleField(const TXml& field, int depth);
  void FieldChar(const TXml& fldChar);
  void CloseFieldsDownTo(size_t depth);
  void Bookmark(const TXml& node, bool start);
  void Note(const TXml& reference, bool endnote);
  void Section(const TXml& sectPr);
  void HeaderFooter(const TXml& reference, bool footer);
  void Table(const TXml& tbl, bool inTable);
  void FlatCellContent(const TXml& cell);
  std::vector<const TXml*> TableStyleChain(const TXml& tblPr);
  void GatherConditionalNodes();
  std::vector<const TXml*> StyleSources(const std::string& cnf) const;
  void DropCapWords(const TXml& framePr);
  void Drawing(const TXml& drawing);
  void VmlPicture(const TXml& pict, bool asBullet = false);
  void TextBox(const TXml& txbxContent);
  bool Picture(const TXml& blipOrImage, int32_t widthTwips, int32_t heightTwips, bool forShape);
  void ExternalPicture(const String& target);
  void AlternateContent(const TXml& node, const TXml& rPr);

  TDocxPackage& Package;
  TRtfOut Rtf;
  const TDocxPart* Main = nullptr;
  const TDocxPart* Current = nullptr;
  const TDocxPart* Footnotes = nullptr;
  const TDocxPart* Endnotes = nullptr;
  const TDocxPart* Styles = nullptr;
  const TDocxPart* Numbering = nullptr;

  std::vector<std::string> Fonts;
  std::map<std::string, int32_t> FontNumbers;
  std::vector<uint32_t> Colors;
  std::map<uint32_t, int32_t> ColorNumbers;
  std::string MinorFont, MajorFont;

  std::map<std::string, TStyleInfo> StyleInfos;
  std::string DefaultParStyle;
  const TXml* DefaultRunProps = nullptr;
  const TXml* DefaultParProps = nullptr;
  TRtfOut StyleSheet;
  TRtfOut ListTable;
  TRtfOut Settings;
  TRtfOut Info;
  std::set<int32_t> KnownLists;
  // Picture bullets by their id: the place of the picture in the list table's picture list.
  std::map<std::string, int32_t> PictureBullets;

  // The body's section properties in order; the next section starts after each break.
  std::vector<const TXml*> Sections;
  size_t NextSection = 0;
  bool FacingPages = false;

  std::map<std::string, String> BookmarkNames;
  enum class TFieldPart : uint8_t { Instruction, Result };
  std::vector<TFieldPart> Fields;
  bool RunGroupOpen = false;
  // A note whose custom mark follows its reference: its group waits until the mark's text
  // is written, since the rich text puts the mark before the note.
  Bytes PendingNote;
  bool InSideStory = false;  // a note, header or footer: no notes or headers inside
  bool InTextBox = false;
  int Nesting = 0;
  // The first box paragraph's properties, taken by the paragraph that continues the anchor.
  const TXml* BoxFirstParProps = nullptr;
  bool BoxInTable = false;
  // The table styles of the table being written, lowest precedence first: the default table
  // style, the table style's based-on chain from its top, the table style itself.
  std::vector<const TXml*> TableStyleNodes;
  // Their conditional formats by kind (the order of kConditionalFormats), gathered once a table.
  std::array<std::vector<const TXml*>, 12> ConditionalNodes;
  // The default table style, looked up once; nullptr when there is none.
  std::optional<const TXml*> DefaultTableStyle;
  // The conditional formats (first row, banded rows...) the current cell selects.
  std::string CellCnf;
  // Nested tables flattened into their outer cell; bounded like containers.
  int FlatTableNesting = 0;
  // Fields open when the current container began; its last paragraph closes the rest.
  size_t ContainerFields = 0;
  TDocxTranslation Result;
};

// ---- tables of the document ----

int32_t TTranslator::FontNumber(const std::string& name) {
  auto found = FontNumbers.find(name);
  if (found != FontNumbers.end()) return found->second;
  if (Fonts.size() >= kMaxFonts) return 0;
  const auto number = static_cast<int32_t>(Fonts.size());
  Fonts.push_back(name);
  FontNumbers.emplace(name, number);
  return number;
}

int32_t TTranslator::ColorNumber(uint32_t rgb) {
  auto found = ColorNumbers.find(rgb);
  if (found != ColorNumbers.end()) return found->second;
  if (Colors.size() >= kMaxColors) return 0;
  Colors.push_back(rgb);
  const auto number = static_cast<int32_t>(Colors.size());  // 0 is the automatic colour
  ColorNumbers.emplace(rgb, number);
  return number;
}

void TTranslator::ReadTheme() {
  const TDocxPart* theme = Package.PartByType(std::string(kOfficeTypePrefix) + "theme+xml", false);
  if (!theme) return;
  const TXml& scheme = theme->Tree().Descendant({"a:themeElements", "a:fontScheme"});
  MinorFont = scheme.Descendant({"a:minorFont", "a:latin"}).AttributeBytes("typeface");
  MajorFont = scheme.Descendant({"a:majorFont", "a:latin"}).AttributeBytes("typeface");
}

const TStyleInfo* TTranslator::Style(const std::string& id) const {
  auto found = StyleInfos.find(id);
  return found == StyleInfos.end() ? nullptr : &found->second;
}

void TTranslator::ReadStyles() {
  const TXml& root = Styles ? Styles->Tree() : TXml::Empty();
  const TXml& defaults = root.ChildByName("w:docDefaults");
  DefaultRunProps = &defaults.Descendant({"w:rPrDefault", "w:rPr"});
  if (auto language = ParseXmlInteger(defaults.ChildByName("qlx:defLang").Text); language && *language > 0) {
    Settings.Word("deflangcoding", *language);
  }
  DefaultParProps = &defaults.Descendant({"w:pPrDefault", "w:pPr"});
  // Numbers: the default paragraph style is 0, the others follow in file order.
  int32_t next = 1;
  for (const auto& child : root.Children) {
    if (child->Name != "w:style") continue;
    const std::string type = WStr(*child, "type");
    const std::string id = WStr(*child, "styleId");
    if (id.empty() || StyleInfos.count(id) != 0 || (type != "paragraph" && type != "character")) continue;
    TStyleInfo info;
    info.Node = child.get();
    info.Character = type == "character";
    info.BasedOn = Val(child->ChildByName("w:basedOn"));
    const String* isDefault = child->FindAttribute("w:default");
    if (!info.Character && DefaultParStyle.empty() && isDefault &&
        (*isDefault == u"1" || *isDefault == u"true" || *isDefault == u"on"))
      DefaultParStyle = id;
    info.Number = DefaultParStyle == id ? 0 : next++;
    StyleInfos.emplace(id, info);
  }
  // The sheet lists the styles in their numbers' order, so the document keeps the package's.
  std::vector<const TStyleInfo*> ordered;
  for (const auto& entry : StyleInfos) ordered.push_back(&entry.second);
  std::sort(ordered.begin(), ordered.end(), [](const TStyleInfo* a, const TStyleInfo* b) { return a->Number < b->Number; });
  for (const TStyleInfo* entry : ordered) {
    const TStyleInfo& info = *entry;
    const TXml& node = *info.Node;
    // The program's own hot key of a style.
    if (auto key = ParseXmlInteger(node.ChildByName("qlx:hotKey").Text); key && *key > 0)
      Result.StyleHotKeys.emplace_back(info.Number, static_cast<uint32_t>(*key));
    const TStyleInfo* base = Style(info.BasedOn);
    if (base && base->Character != info.Character) base = nullptr;
    StyleSheet.Open();
    const TXml& name = node.ChildByName("w:name");
    if (info.Character) {
      StyleSheet.Out += "\\*";
      StyleSheet.Word("cs", info.Number);
      StyleSheet.Word("additive");
    } else {
      StyleSheet.Word("s", info.Number);
    }
    if (base) StyleSheet.Word("sbasedon", base->Number);
    if (const TStyleInfo* next = Style(Val(node.ChildByName("w:next"))); next && !next->Character)
      StyleSheet.Word("snext", next->Number);
    // The style's own words go to the sheet as overrides of its based-on style (the loader
    // resolves the chains); the defaults go to the styles that start a chain.
    StyleSheet.Destination("stloverrides");
    std::swap(Rtf, StyleSheet);
    if (!info.Character) {
      if (!base) ParProps(*DefaultParProps);
      ParProps(node.ChildByName("w:pPr"));
    }
    if (!base && !info.Character) RunProps(*DefaultRunProps);
    RunProps(node.ChildByName("w:rPr"));
    std::swap(Rtf, StyleSheet);
    StyleSheet.Close();
    StyleSheet.Text(name.IsEmpty() ? platform::Utf8ToUtf16(WStr(node, "styleId")) : name.WAttribute("val").value_or(String()), true);
    StyleSheet.Out += ";}";
  }
}

// Paragraph or character words of a style and the styles it is based on, base first.
void TTranslator::StyleChain(const std::string& id, bool paragraphProps, bool charProps, int depth) {
  const TStyleInfo* info = Style(id);
  if (!info || depth > 32) return;
  const TStyleInfo* base = Style(info->BasedOn);
  if (base && base->Character == info->Character) StyleChain(info->BasedOn, paragraphProps, charProps, depth + 1);
  if (paragraphProps) ParProps(info->Node->ChildByName("w:pPr"));
  if (charProps) RunProps(info->Node->ChildByName("w:rPr"));
}

void TTranslator::LevelText(const std::string& format) {
  // "%1." becomes the placeholder of level 0 and a dot; the positions of the placeholders
  // go to the level-numbers list.
  const String text = platform::Utf8ToUtf16(format);
  String units;
  std::string numbers;
  for (size_t i = 0; i < text.size() && units.size() < 255; ++i) {
    if (text[i] == u'%' && i + 1 < text.size() && text[i + 1] >= u'1' && text[i + 1] <= u'9') {
      units.push_back(static_cast<char16_t>(text[i + 1] - u'1'));
      numbers.push_back(static_cast<char>(units.size()));
      ++i;
    } else {
      units.push_back(text[i]);
    }
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  auto hexByte = [&](TRtfOut& out, unsigned value) {
    out.Out += "\\'";
    out.Out += kDigits[(value >> 4) & 15];
    out.Out += kDigits[value & 15];
  };
  Rtf.Out += "{\\leveltext ";
  hexByte(Rtf, static_cast<unsigned>(units.size()));
  for (const char16_t unit : units) {
    if (unit < 9) hexByte(Rtf, unit);
    else Rtf.Text(StringView(&unit, 1), true);
  }
  Rtf.Out += ";}{\\levelnumbers ";
  for (const char position : numbers) hexByte(Rtf, static_cast<unsigned char>(position));
  Rtf.Out += ";}";
}

void TTranslator::ListLevel(const TXml& lvl) {
  Rtf.Open();
  Rtf.Word("listlevel");
  const int format = NumberFormatCode(Val(lvl.ChildByName("w:numFmt")));
  Rtf.Word("levelnfc", format);
  const std::string jc = Val(lvl.ChildByName("w:lvlJc"));
  Rtf.Word("leveljc", jc == "center" ? 1 : (jc == "right" || jc == "end") ? 2 : 0);
  Rtf.Word("levelstartat", std::clamp(WInt(lvl.ChildByName("w:start"), "val").value_or(1), 0, 32767));
  const std::string suffix = Val(lvl.ChildByName("w:suff"));
  Rtf.Word("levelfollow", suffix == "space" ? 1 : suffix == "nothing" ? 2 : 0);
  if (!lvl.ChildByName("w:isLgl").IsEmpty() && Toggle(lvl.ChildByName("w:isLgl"))) Rtf.Word("levellegal", 1);
  if (WInt(lvl.ChildByName("w:lvlRestart"), "val") == 0) Rtf.Word("levelnorestart", 1);
  if (const std::string bullet = Val(lvl.ChildByName("w:lvlPicBulletId")); !bullet.empty())
    if (auto picture = PictureBullets.find(bullet); picture != PictureBullets.end()) Rtf.Word("levelpicture", picture->second);
  LevelText(Val(lvl.ChildByName("w:lvlText")));
  RunProps(lvl.ChildByName("w:rPr"));
  ParProps(lvl.ChildByName("w:pPr"), false);
  Rtf.Close();
}

// The pictures of picture bullets, in the list table's picture list; the levels name them by
// their place there. Their relationships are those of the numbering part.
void TTranslator::ListPictures(const TXml& numbering) {
  PictureBullets.clear();
  const TDocxPart* saved = Current;
  Current = Numbering;
  bool open = false;
  int32_t count = 0;
  for (const auto& child : numbering.Children) {
    if (child->Name != "w:numPicBullet") continue;
    const std::string id = WStr(*child, "numPicBulletId");
    const TXml& pict = child->ChildByName("w:pict");
    if (id.empty() || pict.IsEmpty()) continue;
    if (!open) Rtf.Destination("listpicture");
    open = true;
    const size_t before = Rtf.Out.size();
    VmlPicture(pict, true);
    // The last bullet of an id is the one that counts.
    if (Rtf.Out.size() != before) PictureBullets[id] = count++;
  }
  if (open) Rtf.Close();
  Current = saved;
}

void TTranslator::ReadNumbering() {
  Numbering = Package.PartByType(std::string(kOfficeTypePrefix) + "wordprocessingml.numbering+xml", false);
  if (!Numbering) return;
  const TXml& root = Numbering->Tree();
  std::map<int32_t, const TXml*> abstracts;
  for (const auto& child : root.Children)
    if (child->Name == "w:abstractNum")
      if (auto id = WInt(*child, "abstractNumId"); id && *id >= 0 && *id < kMaxListNumber) abstracts.emplace(*id, child.get());
  // A definition linked to a numbering style takes the levels of the list that style names.
  auto levelsOf = [&](const TXml* abstract) {
    const std::string link = Val(abstract->ChildByName("w:numStyleLink"));
    if (link.empty()) return abstract;
    const TXml& style = Styles ? Styles->Tree().ChildWithAttribute("w:style", "w:styleId", platform::Utf8ToUtf16(link))
                               : TXml::Empty();
    auto numId = WInt(style.Descendant({"w:pPr", "w:numPr", "w:numId"}), "val");
    if (!numId) return abstract;
    const TXml& num = root.ChildWithAttribute("w:num", "w:numId", platform::Utf8ToUtf16(std::to_string(*numId)));
    auto target = abstracts.find(WInt(num.ChildByName("w:abstractNumId"), "val").value_or(-1));
    return target == abstracts.end() ? abstract : target->second;
  };
  std::swap(Rtf, ListTable);
  Rtf.Destination("listtable");
  ListPictures(root);
  for (const auto& [id, abstract] : abstracts) {
    Rtf.Open();
    Rtf.Word("list");
    Rtf.Word("listtemplateid", id + 1);
    if (Val(abstract->ChildByName("w:multiLevelType")) == "singleLevel") Rtf.Word("listsimple", 1);
    const TXml* source = levelsOf(abstract);
    std::array<const TXml*, kListLevels> levels{};
    for (const auto& child : source->Children)
      if (child->Name == "w:lvl")
        if (auto ilvl = WInt(*child, "ilvl"); ilvl && *ilvl >= 0 && *ilvl < kListLevels && !levels[*ilvl])
          levels[static_cast<size_t>(*ilvl)] = child.get();
    for (const TXml* level : levels) ListLevel(level ? *level : TXml::Empty());
    Rtf.Word("listid", id + 1);
    Rtf.Close();
  }
  Rtf.Close();
  Rtf.Destination("listoverridetable");
  for (const auto& child : root.Children) {
    if (child->Name != "w:num") continue;
    auto numId = WInt(*child, "numId");
    auto abstractId = WInt(child->ChildByName("w:abstractNumId"), "val");
    if (!numId || *numId < 1 || *numId >= kMaxListNumber || !abstractId || abstracts.count(*abstractId) == 0) continue;
    if (!KnownLists.insert(*numId).second) continue;
    std::array<const TXml*, kListLevels> overrides{};
    int count = 0;
    bool startAt = false;
    for (const auto& o : child->Children)
      if (o->Name == "w:lvlOverride")
        if (auto ilvl = WInt(*o, "ilvl"); ilvl && *ilvl >= 0 && *ilvl < kListLevels) {
          overrides[static_cast<size_t>(*ilvl)] = o.get();
          count = std::max(count, *ilvl + 1);
          startAt = startAt || !o->ChildByName("w:startOverride").IsEmpty();
        }
    Rtf.Open();
    Rtf.Word("listoverride");
    Rtf.Word("listid", *abstractId + 1);
    Rtf.Word("listoverridecount", count);
    if (startAt) Rtf.Word("listoverridestartat");
    for (int level = 0; level < count; ++level) {
      Rtf.Open();
      Rtf.Word("lfolevel");
      if (const TXml* o = overrides[static_cast<size_t>(level)]) {
        if (auto start = WInt(o->ChildByName("w:startOverride"), "val")) {
          Rtf.Word("listoverridestartat");
          Rtf.Word("levelstartat", std::clamp(*start, 0, 32767));
        }
        if (const TXml& lvl = o->ChildByName("w:lvl"); !lvl.IsEmpty()) ListLevel(lvl);
      }
      Rtf.Close();
    }
    Rtf.Word("ls", *numId);
    Rtf.Close();
  }
  Rtf.Close();
  std::swap(Rtf, ListTable);
}

void TTranslator::ReadSettings() {
  const TDocxPart* settings = Package.PartByType(std::string(kOfficeTypePrefix) + "wordprocessingml.settings+xml", false);
  if (!settings) return;
  std::swap(Rtf, Settings);
  for (const auto& child : settings->Tree().Children) {
    const std::string& name = child->Name;
    if (name == "w:defaultTabStop") {
      Rtf.Word("deftab", std::clamp(WInt(*child, "val").value_or(720), 15, 31680));
    } else if (name == "w:evenAndOddHeaders") {
      FacingPages = Toggle(*child);
      if (FacingPages) Rtf.Word("facingp");
    } else if (name == "w:mirrorMargins") {
      if (Toggle(*child)) Rtf.Word("margmirror");
    } else if (name == "w:autoHyphenation") {
      Rtf.Word("hyphauto", Toggle(*child) ? 1 : 0);
    } else if (name == "w:doNotHyphenateCaps") {
      Rtf.Word("hyphcaps", Toggle(*child) ? 0 : 1);
    } else if (name == "w:hyphenationZone") {
      Rtf.Word("hyphhotz", std::clamp(WInt(*child, "val").value_or(360), 0, 31680));
    } else if (name == "w:zoom") {
      if (child->FindAttribute("w:percent"))
        Rtf.Word("viewscale", std::clamp(WInt(*child, "percent").value_or(100), 10, 500));
    }
  }
  std::swap(Rtf, Settings);
}

void TTranslator::ReadDocumentProperties() {
  std::swap(Rtf, Info);
  auto text = [&](const char* word, const TXml& node) {
    if (node.IsEmpty() || node.Text.empty()) return;
    Rtf.Open();
    Rtf.Word(word);
    Rtf.Text(node.Text);
    Rtf.Close();
  };
  auto date = [&](const char* word, const TXml& node) {
    // "2024-05-06T07:08:09Z": exactly eight date digits and six time digits.
    const std::string value = platform::Utf16ToUtf8(node.Text);
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (value.size() < 19 || std::sscanf(value.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &y, &mo, &d, &h, &mi, &s) != 6) return;
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59) return;
    Rtf.Open();
    Rtf.Word(word);
    Rtf.Word("yr", y);
    Rtf.Word("mo", mo);
    Rtf.Word("dy", d);
    Rtf.Word("hr", h);
    Rtf.Word("min", mi);
    Rtf.Close();
  };
  Rtf.Open();
  Rtf.Word("info");
  if (const TDocxPart* core = Package.PartByType(std::string(kPackageTypePrefix) + "core-properties+xml", false)) {
    const TXml& root = core->Tree();
    text("title", root.ChildByName("dc:title"));
    text("subject", root.ChildByName("dc:subject"));
    text("author", root.ChildByName("dc:creator"));
    text("keywords", root.ChildByName("cp:keywords"));
    text("doccomm", root.ChildByName("dc:description"));
    text("operator", root.ChildByName("cp:lastModifiedBy"));
    text("category", root.ChildByName("cp:category"));
    date("creatim", root.ChildByName("dcterms:created"));
    date("revtim", root.ChildByName("dcterms:modified"));
    date("printim", root.ChildByName("cp:lastPrinted"));
  }
  if (const TDocxPart* app = Package.PartByType(std::string(kOfficeTypePrefix) + "extended-properties+xml", false)) {
    const TXml& root = app->Tree();
    text("company", root.ChildByName("Company"));
    text("manager", root.ChildByName("Manager"));
    // The program's own files keep the caret among their properties.
    if (auto par = ParseXmlInteger(root.ChildByName("qlx:caretPosPar").Text)) Result.CaretPar = std::max(*par, 0);
    if (auto offset = ParseXmlInteger(root.ChildByName("qlx:caretPosChar").Text)) Result.CaretOffset = std::max(*offset, 0);
    static constexpr std::pair<std::string_view, const char*> kOwnWords[] = {
        {"qlx:wrtTargType", "wrttargtype"}, {"qlx:wrtTarg", "wrttarg"}, {"qlx:wrtTargRelTo", "wrttargrelto"},
        {"qlx:tblSelType", "tblseltype"}};
    for (const auto& [key, word] : kOwnWords)
      if (auto value = ParseXmlInteger(root.ChildByName(key).Text)) Rtf.Word(word, *value);
  }
  Rtf.Close();
  std::swap(Rtf, Info);
}

std::string TTranslator::Header() {
  TRtfOut head;
  head.Out = "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0 ";
  head.Open();
  head.Word("fonttbl");
  for (size_t i = 0; i < Fonts.size(); ++i) {
    head.Open();
    head.Word("f", static_cast<int64_t>(i));
    const std::string& name = Fonts[i];
    const bool symbol = name == "Symbol" || name.starts_with("Wingdings") || name.starts_with("Webdings");
    head.Word("fnil");
    if (symbol) head.Word("fcharset", 2);
    head.Text(platform::Utf8ToUtf16(name), true);
    head.Out += ";}";
  }
  head.Close();
  head.Open();
  head.Word("colortbl");
  head.Out += ';';
  for (const uint32_t rgb : Colors) {
    head.Word("red", rgb >> 16 & 0xFF);
    head.Word("green", rgb >> 8 & 0xFF);
    head.Word("blue", rgb & 0xFF);
    head.Out += ';';
  }
  head.Close();
  head.Open();
  head.Word("stylesheet");
  head.Out += StyleSheet.Out;
  head.Close();
  head.Out += ListTable.Out;
  head.Out += Info.Out;
  head.Out += Settings.Out;
  return std::move(head.Out);
}

// ---- properties ----

void TTranslator::RunProps(const TXml& rPr) {
  const size_t count = std::min(rPr.Children.size(), kMaxPropertyElements);
  for (size_t k = 0; k < count; ++k) {
    const TXml& node = *rPr.Children[k];
    const std::string& name = node.Name;
    auto toggle = [&](const char* word) { Rtf.Word(word, Toggle(node) ? 1 : 0); };
    if (name == "w:b") toggle("b");
    else if (name == "w:i") toggle("i");
    else if (name == "w:caps") toggle("caps");
    else if (name == "w:smallCaps") toggle("scaps");
    else if (name == "w:strike") toggle("strike");
    else if (name == "w:dstrike") toggle("striked");
    else if (name == "w:outline") toggle("outl");
    else if (name == "w:shadow") toggle("shad");
    else if (name == "w:emboss") toggle("embo");
    else if (name == "w:imprint") toggle("impr");
    else if (name == "w:sz") {
      if (auto size = WInt(node, "val")) Rtf.Word("fs", std::clamp(*size, 1, 3276));
    } else if (name == "w:rFonts") {
      std::string font = WStr(node, "ascii");
      if (font.empty()) font = WStr(node, "hAnsi");
      const std::string theme = WStr(node, "asciiTheme");
      if (font.empty() && !theme.empty()) font = theme.starts_with("major") ? MajorFont : MinorFont;
      if (!font.empty()) Rtf.Word("f", FontNumber(font));
    } else if (name == "w:color") {
      auto rgb = HexColor(Val(node));
      Rtf.Word("cf", rgb ? ColorNumber(*rgb) : 0);
    } else if (name == "w:highlight") {
      auto rgb = HighlightColor(Val(node));
      Rtf.Word("highlight", rgb ? ColorNumber(*rgb) : 0);
    } else if (name == "w:shd") {
      if (auto rgb = HexColor(WStr(node, "fill"))) Rtf.Word("chcbpat", ColorNumber(*rgb));
    } else if (name == "w:u") {
      static const std::map<std::string, const char*, std::less<>> kUnderlines = {
          {"single", "ul"},        {"double", "uldb"},       {"thick", "ulth"},   {"dotted", "uld"},
          {"dash", "uldash"},      {"dotDash", "uldashd"},   {"dotDotDash", "uldashdd"}, {"wave", "ulwave"},
          {"words", "ulw"},        {"none", "ulnone"},       {"dashLong", "ulldash"}, {"wavyDouble", "ululdbwave"}};
      auto found = kUnderlines.find(Val(node));
      Rtf.Word(found == kUnderlines.end() ? "ul" : found->second);
      if (auto rgb = HexColor(WStr(node, "color"))) Rtf.Word("ulc", ColorNumber(*rgb));
    } else if (name == "w:vertAlign") {
      const std::string v = Val(node);
      Rtf.Word(v == "superscript" ? "super" : v == "subscript" ? "sub" : "nosupersub");
    } else if (name == "w:position") {
      const int32_t v = std::clamp(WInt(node, "val").value_or(0), -3276, 3276);
      if (v >= 0) Rtf.Word("up", v);
      else Rtf.Word("dn", -v);
    } else if (name == "w:spacing") {
      Rtf.Word("expndtw", ClampTwips(WInt(node, "val").value_or(0)));
    } else if (name == "w:kern") {
      Rtf.Word("kerning", std::clamp(WInt(node, "val").value_or(0), 0, 3276));
    } else if (name == "w:lang") {
      if (const int32_t language = LanguageFromTag(Val(node)); language > 0) Rtf.Word("lang", language);
    } else if (name == "w:noProof") {
      if (Toggle(node)) Rtf.Word("lang", 1024);
    } else if (name == "w:rStyle") {
      const TStyleInfo* style = Style(Val(node));
      if (style && style->Character) {
        Rtf.Word("cs", style->Number);
        StyleChain(Val(node), false, true);
      }
    }
  }
}

void TTranslator::BorderWords(const TXml& border) {
  const std::string kind = Val(border);
  static const std::map<std::string, const char*, std::less<>> kKinds = {
      {"single", "brdrs"}, {"double", "brdrdb"}, {"dotted", "brdrdot"}, {"dashed", "brdrdash"},
      {"thick", "brdrth"}, {"triple", "brdrtriple"}, {"wave", "brdrwavy"}, {"none", "brdrnone"}, {"nil", "brdrnone"}};
  auto found = kKinds.find(kind);
  Rtf.Word(found == kKinds.end() ? "brdrs" : found->second);
  // Sizes are in eighths of a point, spaces in points.
  Rtf.Word("brdrw", std::clamp(WInt(border, "sz").value_or(4), 0, 800) * 5 / 2);
  if (auto space = WInt(border, "space")) Rtf.Word("brsp", std::clamp(*space, 0, 1584) * 20);
  if (auto rgb = HexColor(WStr(border, "color"))) Rtf.Word("brdrcf", ColorNumber(*rgb));
}

void TTranslator::ParProps(const TXml& pPr, bool withNumbering) {
  const size_t count = std::min(pPr.Children.size(), kMaxPropertyElements);
  for (size_t k = 0; k < count; ++k) {
    const TXml& node = *pPr.Children[k];
    const std::string& name = node.Name;
    if (name == "w:jc") {
      const std::string v = Val(node);
      Rtf.Word(v == "center" ? "qc" : (v == "right" || v == "end") ? "qr" : (v == "both" || v == "distribute") ? "qj" : "ql");
    } else if (name == "w:ind") {
      if (auto left = WInt(node, "left").has_value() ? WInt(node, "left") : WInt(node, "start")) Rtf.Word("li", ClampTwips(*left));
      if (auto right = WInt(node, "right").has_value() ? WInt(node, "right") : WInt(node, "end")) Rtf.Word("ri", ClampTwips(*right));
      if (auto first = WInt(node, "firstLine")) Rtf.Word("fi", ClampTwips(*first));
      if (auto hanging = WInt(node, "hanging")) Rtf.Word("fi", -ClampTwips(*hanging));
    } else if (name == "w:spacing") {
      if (auto before = WInt(node, "before")) Rtf.Word("sb", std::clamp(*before, 0, 31680));
      if (auto after = WInt(node, "after")) Rtf.Word("sa", std::clamp(*after, 0, 31680));
      if (auto line = WInt(node, "line")) {
        const std::string rule = WStr(node, "lineRule");
        const int32_t value = std::clamp(*line, 0, 31680);
        if (rule == "exact") {
          Rtf.Word("sl", -value);
          Rtf.Word("slmult", 0);
        } else {
          Rtf.Word("sl", value);
          Rtf.Word("slmult", rule == "atLeast" ? 0 : 1);
        }
      }
    } else if (name == "w:keepNext") {
      Rtf.Word(Toggle(node) ? "keepn" : "keepnoff");
    } else if (name == "w:keepLines") {
      Rtf.Word(Toggle(node) ? "keep" : "keepoff");
    } else if (name == "w:pageBreakBefore") {
      Rtf.Word(Toggle(node) ? "pagebb" : "pagebboff");
    } else if (name == "w:widowControl") {
      Rtf.Word(Toggle(node) ? "widctlpar" : "nowidctlpar");
    } else if (name == "w:suppressLineNumbers") {
      if (Toggle(node)) Rtf.Word("noline");
    } else if (name == "w:contextualSpacing") {
      if (Toggle(node)) Rtf.Word("contextualspace");
    } else if (name == "w:suppressAutoHyphens") {
      Rtf.Word("hyphpar", Toggle(node) ? 0 : 1);
    } else if (name == "w:outlineLvl") {
      if (auto level = WInt(node, "val"); level && *level >= 0 && *level <= 9) Rtf.Word("outlinelevel", *level);
    } else if (name == "w:shd") {
      if (auto rgb = HexColor(WStr(node, "fill"))) Rtf.Word("cbpat", ColorNumber(*rgb));
    } else if (name == "w:tabs") {
      for (size_t t = 0; t < std::min(node.Children.size(), kMaxPropertyElements); ++t) {
        const auto& tab = node.Children[t];
        if (tab->Name != "w:tab") continue;
        const std::string kind = Val(*tab);
        auto pos = WInt(*tab, "pos");
        if (!pos || kind == "clear" || *pos < 0) continue;
        const std::string leader = WStr(*tab, "leader");
        if (leader == "dot" || leader == "middleDot") Rtf.Word("tldot");
        else if (leader == "hyphen") Rtf.Word("tlhyph");
        else if (leader == "underscore" || leader == "heavy") Rtf.Word("tlul");
        if (kind == "center") Rtf.Word("tqc");
        else if (kind == "right" || kind == "end") Rtf.Word("tqr");
        else if (kind == "decimal") Rtf.Word("tqdec");
        Rtf.Word(kind == "bar" ? "tb" : "tx", std::clamp(*pos, 0, 31680));
      }
    } else if (name == "w:pBdr") {
      static constexpr std::pair<std::string_view, const char*> kSides[] = {
          {"w:top", "brdrt"}, {"w:left", "brdrl"}, {"w:start", "brdrl"}, {"w:bottom", "brdrb"},
          {"w:right", "brdrr"}, {"w:end", "brdrr"}, {"w:between", "brdrbtw"}};
      for (size_t b = 0; b < std::min(node.Children.size(), kMaxPropertyElements); ++b)
        for (const auto& [sideName, word] : kSides)
          if (node.Children[b]->Name == sideName) {
            Rtf.Word(word);
            BorderWords(*node.Children[b]);
          }
    } else if (name == "w:numPr" && withNumbering) {
      auto numId = WInt(node.ChildByName("w:numId"), "val");
      const int32_t level = std::clamp(WInt(node.ChildByName("w:ilvl"), "val").value_or(0), 0, kListLevels - 1);
      if (numId && KnownLists.count(*numId) != 0) {
        Rtf.Word("ls", *numId);
        Rtf.Word("ilvl", level);
      }
    }
  }
}

// ---- the body ----

void TTranslator::CollectBlocks(const TXml& node, std::vector<const TXml*>& out, int depth) {
  for (const auto& child : node.Children) {
    const std::string& name = child->Name;
    if (name == "w:p" || name == "w:tbl" || name == "w:bookmarkStart" || name == "w:bookmarkEnd") {
      out.push_back(child.get());
    } else if ((name == "w:sdt" || name == "w:customXml" || name == "w:ins" || name == "w:smartTag") && depth < 16) {
      const TXml& content = name == "w:sdt" ? child->ChildByName("w:sdtContent") : *child;
      CollectBlocks(content, out, depth + 1);
    }
  }
}

std::vector<const TXml*> TTranslator::BlockItems(const TXml& node) {
  std::vector<const TXml*> items;
  CollectBlocks(node, items, 0);
  return items;
}

void TTranslator::Container(const TXml& node, TLastMark last, bool inTable) {
  if (++Nesting > kMaxContainerNesting) {
    --Nesting;
    return;
  }
  const size_t savedBase = ContainerFields;
  ContainerFields = Fields.size();
  const std::vector<const TXml*> items = BlockItems(node);
  // The container's last paragraph takes its terminator; a container ending in a table or
  // holding nothing gets an empty paragraph for it.
  size_t lastParagraph = items.size();
  for (size_t i = items.size(); i-- > 0;)
    if (items[i]->Name == "w:p" || items[i]->Name == "w:tbl") {
      if (items[i]->Name == "w:p") lastParagraph = i;
      break;
    }
  for (size_t i = 0; i < items.size(); ++i) {
    const TXml& item = *items[i];
    if (item.Name == "w:p") Paragraph(item, inTable, i == lastParagraph, last);
    else if (item.Name == "w:tbl") Table(item, inTable);
    else Bookmark(item, item.Name == "w:bookmarkStart");
  }
  if (lastParagraph == items.size()) {
    Paragraph(TXml::Empty(), inTable, true, last);
  }
  CloseFieldsDownTo(ContainerFields);
  ContainerFields = savedBase;
  --Nesting;
}

void TTranslator::ParagraphStart(const TXml& pPr, bool inTable) {
  Rtf.Word("pard");
  Rtf.Word("plain");
  if (inTable) Rtf.Word("intbl");
  std::string style = Val(pPr.ChildByName("w:pStyle"));
  const TStyleInfo* info = Style(style);
  if (!info || info->Character) style = DefaultParStyle;
  info = Style(style);
  if (info) Rtf.Word("s", info->Number);
  // In a styled table, the table's styles and the conditional formats the row, the cell and
  // the paragraph select: their paragraph properties lie under the paragraph style's, their
  // run properties over it.
  std::vector<const TXml*> tableSources;
  if (inTable && !TableStyleNodes.empty()) tableSources = StyleSources(MergeCnfStyle(CellCnf, pPr));
  ParProps(*DefaultParProps);
  for (const TXml* source : tableSources) ParProps(source->ChildByName("w:pPr"), false);
  StyleChain(style, true, false);
  ParProps(pPr);
  DropCapWords(pPr.ChildByName("w:framePr"));
  // Text without a size of its own is ten points.
  Rtf.Word("fs", 20);
  RunProps(*DefaultRunProps);
  StyleChain(style, false, true);
  for (const TXml* source : tableSources) RunProps(source->ChildByName("w:rPr"));
}

// A drop cap: the paragraph's text becomes the large initial of the paragraph that follows.
void TTranslator::DropCapWords(const TXml& framePr) {
  const std::string kind = WStr(framePr, "dropCap");
  const int type = kind == "drop" ? 1 : kind == "margin" ? 2 : 0;
  if (type == 0) return;
  Rtf.Word("dropcapt", type);
  if (auto lines = WInt(framePr, "lines")) Rtf.Word("dropcapli", std::clamp(*lines, 1, 10));
  if (auto distance = WInt(framePr, "hSpace")) Rtf.Word("dxfrtext", std::clamp(*distance, 0, 31680));
}

void TTranslator::Paragraph(const TXml& p, bool inTable, bool isLast, TLastMark last) {
  if (Rtf.Out.size() > kMaxTranslationBytes) throw TDocxBroken{};
  const TXml& pPr = p.ChildByName("w:pPr");
  ParagraphStart(pPr, inTable);
  BoxInTable = inTable;
  for (const auto& child : p.Children) Inline(*child, 0);
  CloseRunGroup();
  Rtf.Out += PendingNote;  // a custom mark without text of its own
  PendingNote.clear();
  if (isLast) CloseFieldsDownTo(ContainerFields);
  // The paragraph mark's own properties.
  RunProps(pPr.ChildByName("w:rPr"));
  const TXml& sectPr = pPr.ChildByName("w:sectPr");
  if (!sectPr.IsEmpty() && !inTable && !InSideStory && !InTextBox && NextSection < Sections.size()) {
    // Fields do not run across a section break.
    CloseFieldsDownTo(0);
    Rtf.Word("sect");
    Section(*Sections[NextSection++]);
    return;
  }
  if (!isLast || last == TLastMark::Paragraph) Rtf.Word("par");
  else if (last == TLastMark::Cell) Rtf.Word("cell");
}

void TTranslator::Inline(const TXml& node, int depth) {
  const std::string& name = node.Name;
  if (depth > kMaxContainerNesting) return;
  if (name == "w:r") {
    Run(node);
  } else if (name == "w:hyperlink") {
    Hyperlink(node, depth);
  } else if (name == "w:fldSimple") {
    SimpleField(node, depth);
  } else if (name == "w:bookmarkStart" || name == "w:bookmarkEnd") {
    CloseRunGroup();
    Bookmark(node, name == "w:bookmarkStart");
  } else if (name == "w:ins" || name == "w:smartTag" || name == "w:customXml" || name == "w:moveTo" || name == "w:dir" ||
             name == "w:bdo") {
    for (const auto& child : node.Children) Inline(*child, depth + 1);
  } else if (name == "w:sdt") {
    for (const auto& child : node.ChildByName("w:sdtContent").Children) Inline(*child, depth + 1);
  }
}

void TTranslator::OpenRunGroup(const TXml& rPr) {
  if (RunGroupOpen) return;
  Rtf.Open();
  RunProps(rPr);
  RunGroupOpen = true;
}

void TTranslator::CloseRunGroup() {
  if (!RunGroupOpen) return;
  Rtf.Close();
  RunGroupOpen = false;
}

void TTranslator::Run(const TXml& r) {
  const TXml& rPr = r.ChildByName("w:rPr");
  for (const auto& child : r.Children) RunContent(*child, rPr);
  CloseRunGroup();
}

void TTranslator::RunContent(const TXml& child, const TXml& rPr) {
  const std::string& name = child.Name;
  const bool inInstruction = !Fields.empty() && Fields.back() == TFieldPart::Instruction;
  if (name == "w:t") {
    if (inInstruction) return;  // a field's result text never lands in its instruction
    OpenRunGroup(rPr);
    Rtf.Text(child.Text);
    if (!PendingNote.empty() && !child.Text.empty()) {
      Rtf.Out += PendingNote;
      PendingNote.clear();
    }
  } else if (name == "w:instrText") {
    if (inInstruction) Rtf.Text(child.Text);
  } else if (name == "w:tab" || name == "w:ptab") {
    OpenRunGroup(rPr);
    Rtf.Word("tab");
  } else if (name == "w:br" || name == "w:cr") {
    const std::string type = WStr(child, "type");
    OpenRunGroup(rPr);
    Rtf.Word(type == "page" ? "page" : type == "column" ? "column" : "line");
  } else if (name == "w:noBreakHyphen") {
    OpenRunGroup(rPr);
    Rtf.Out += "\\_";
  } else if (name == "w:softHyphen") {
    OpenRunGroup(rPr);
    Rtf.Out += "\\-";
  } else if (name == "w:sym") {
    auto code = HexColor(WStr(child, "char"));  // four hexadecimal digits
    if (!code || *code == 0 || *code > 0xFFFF) return;
    OpenRunGroup(rPr);
    Rtf.Open();
    if (const std::string font = WStr(child, "font"); !font.empty()) Rtf.Word("f", FontNumber(font));
    const auto unit = static_cast<char16_t>(*code);
    Rtf.Text(StringView(&unit, 1));
    Rtf.Close();
  } else if (name == "w:footnoteRef" || name == "w:endnoteRef") {
    OpenRunGroup(rPr);
    Rtf.Word("chftn");
  } else if (name == "w:fldChar") {
    CloseRunGroup();
    FieldChar(child);
  } else if (name == "w:footnoteReference" || name == "w:endnoteReference") {
    CloseRunGroup();
    Rtf.Open();
    RunProps(rPr);
    Note(child, name == "w:endnoteReference");
    Rtf.Close();
  } else if (name == "w:drawing") {
    CloseRunGroup();
    Rtf.Open();
    RunProps(rPr);
    Drawing(child);
    Rtf.Close();
  } else if (name == "w:pict" || name == "w:object") {
    CloseRunGroup();
    Rtf.Open();
    RunProps(rPr);
    VmlPicture(child);
    Rtf.Close();
  } else if (name == "mc:AlternateContent") {
    CloseRunGroup();
    AlternateContent(child, rPr);
  } else if (name == "w:pgNum") {
    CloseRunGroup();
    Rtf.Out += "{\\field{\\*\\fldinst PAGE }{\\fldrslt }}";
  }
}

void TTranslator::FieldChar(const TXml& fldChar) {
  const std::string type = WStr(fldChar, "fldCharType");
  if (type == "begin") {
    if (Fields.size() >= static_cast<size_t>(kMaxContainerNesting)) return;
    Rtf.Out += "{\\field{\\*\\fldinst ";
    Fields.push_back(TFieldPart::Instruction);
  } else if (type == "separate") {
    if (Fields.empty() || Fields.back() != TFieldPart::Instruction) return;
    Rtf.Out += "}{\\fldrslt ";
    Fields.back() = TFieldPart::Result;
  } else if (type == "end") {
    if (Fields.empty()) return;
    Rtf.Out += Fields.back() == TFieldPart::Instruction ? "}{\\fldrslt }}" : "}}";
    Fields.pop_back();
  }
}

void TTranslator::CloseFieldsDownTo(size_t depth) {
  CloseRunGroup();
  while (Fields.size() > depth) {
    Rtf.Out += Fields.back() == TFieldPart::Instruction ? "}{\\fldrslt }}" : "}}";
    Fields.pop_back();
  }
}

void TTranslator::SimpleField(const TXml& field, int depth) {
  CloseRunGroup();
  Rtf.Out += "{\\field{\\*\\fldinst ";
  Rtf.Text(field.Attribute("w:instr").value_or(String()));
  Rtf.Out += "}{\\fldrslt ";
  const size_t openFields = Fields.size();
  Fields.push_back(TFieldPart::Result);
  for (const auto& child : field.Children) Inline(*child, depth + 1);
  CloseFieldsDownTo(openFields + 1);
  Fields.pop_back();
  Rtf.Out += "}}";
}

void TTranslator::Hyperlink(const TXml& link, int depth) {
  String code = u"HYPERLINK";
  if (auto id = link.Attribute("r:id")) {
    if (auto rel = Package.Relationship(*Current, *id)) code += u" \"" + rel->Target + u"\"";
  }
  if (auto anchor = link.Attribute("w:anchor")) code += u" \\l \"" + *anchor + u"\"";
  if (code.size() == 9) {  // nowhere to go: the text alone
    for (const auto& child : link.Children) Inline(*child, depth + 1);
    return;
  }
  CloseRunGroup();
  Rtf.Out += "{\\field{\\*\\fldinst ";
  Rtf.Text(code);
  Rtf.Out += "}{\\fldrslt ";
  const size_t openFields = Fields.size();
  Fields.push_back(TFieldPart::Result);
  for (const auto& child : link.Children) Inline(*child, depth + 1);
  CloseFieldsDownTo(openFields + 1);
  Fields.pop_back();
  Rtf.Out += "}}";
}

void TTranslator::Bookmark(const TXml& node, bool start) {
  const std::string id = WStr(node, "id");
  String name;
  if (start) {
    name = node.WAttribute("name").value_or(String());
    if (name.empty() || name == u"_GoBack") return;
    BookmarkNames[id] = name;
  } else {
    auto found = BookmarkNames.find(id);
    if (found == BookmarkNames.end()) return;
    name = found->second;
    BookmarkNames.erase(found);
  }
  Rtf.Destination(start ? "bkmkstart" : "bkmkend");
  Rtf.Text(name);
  Rtf.Close();
}

void TTranslator::Note(const TXml& reference, bool endnote) {
  const TDocxPart* part = endnote ? Endnotes : Footnotes;
  if (InSideStory || InTextBox || Current != Main) return;
  const bool customMark = !reference.FindAttribute("w:customMarkFollows") ? false : [&] {
    const String* v = reference.FindAttribute("w:customMarkFollows");
    return *v == u"1" || *v == u"true" || *v == u"on";
  }();
  if (!customMark) {
    Rtf.Open();
    Rtf.Word("super");
    Rtf.Word("chftn");
    Rtf.Close();
  }
  TRtfOut outer;
  if (customMark) std::swap(Rtf, outer);
  Rtf.Open();
  Rtf.Word("footnote");
  if (endnote) Rtf.Word("ftnalt");
  const TXml& note = part ? part->Tree().ChildWithAttribute(endnote ? "w:endnote" : "w:footnote", "w:id",
                                                            reference.WAttribute("id").value_or(u"-"))
                          : TXml::Empty();
  const std::vector<TFieldPart> savedFields = std::move(Fields);
  Fields.clear();
  InSideStory = true;
  Current = part ? part : Main;
  Container(note, TLastMark::None, false);
  Current = Main;
  InSideStory = false;
  Fields = savedFields;
  Rtf.Close();
  if (customMark) {
    std::swap(Rtf, outer);
    PendingNote += outer.Out;
  }
}

void TTranslator::HeaderFooter(const TXml& reference, bool footer) {
  const std::string type = WStr(reference, "type");
  const char* word = nullptr;
  if (type == "first") word = footer ? "footerf" : "headerf";
  else if (type == "even") word = footer ? "footerl" : "headerl";
  else word = FacingPages ? (footer ? "footerr" : "headerr") : (footer ? "footer" : "header");
  const TDocxPart* part = Package.PartByRelationship(*Main, reference.Attribute("r:id").value_or(String()), true);
  if (!part) return;
  Rtf.Open();
  Rtf.Word(word);
  InSideStory = true;
  Current = part;
  Container(part->Tree(), TLastMark::Paragraph, false);
  Current = Main;
  InSideStory = false;
  Rtf.Close();
}

void TTranslator::Section(const TXml& sectPr) {
  Rtf.Word("sectd");
  for (const auto& child : sectPr.Children) {
    const TXml& node = *child;
    const std::string& name = node.Name;
    if (name == "w:pgSz") {
      if (auto w = WInt(node, "w")) Rtf.Word("pgwsxn", std::clamp(*w, 144, kMaxTwips));
      if (auto h = WInt(node, "h")) Rtf.Word("pghsxn", std::clamp(*h, 144, kMaxTwips));
      if (WStr(node, "orient") == "landscape") Rtf.Word("lndscpsxn");
    } else if (name == "w:pgMar") {
      static constexpr std::pair<const char*, const char*> kMargins[] = {
          {"top", "margtsxn"}, {"bottom", "margbsxn"}, {"left", "marglsxn"}, {"right", "margrsxn"},
          {"header", "headery"}, {"footer", "footery"}};
      for (const auto& [attr, word] : kMargins)
        if (auto v = WInt(node, attr)) Rtf.Word(word, std::clamp(std::abs(*v), 0, 31680));
    } else if (name == "w:cols") {
      if (auto n = WInt(node, "num")) Rtf.Word("cols", std::clamp(*n, 1, 64));
      if (auto space = WInt(node, "space")) Rtf.Word("colsx", std::clamp(*space, 0, 31680));
      if (WStr(node, "sep") == "1" || WStr(node, "sep") == "true") Rtf.Word("linebetcol");
      // Columns of their own widths, each with the space after it.
      if (WStr(node, "equalWidth") == "0" || WStr(node, "equalWidth") == "false") {
        int32_t number = 1;
        for (const auto& col : node.Children) {
          if (col->Name != "w:col" || number > 64) continue;
          Rtf.Word("colno", number++);
          Rtf.Word("colw", std::clamp(WInt(*col, "w").value_or(0), 0, 31680));
          if (auto after = WInt(*col, "space")) Rtf.Word("colsr", std::clamp(*after, 0, 31680));
        }
      }
    } else if (name == "w:lnNumType") {
      if (auto countBy = WInt(node, "countBy"); countBy && *countBy > 0) {
        Rtf.Word("linemod", std::clamp(*countBy, 1, 100));
        if (auto distance = WInt(node, "distance")) Rtf.Word("linex", std::clamp(*distance, 0, 31680));
        if (auto start = WInt(node, "start")) Rtf.Word("linestarts", std::clamp(*start + 1, 1, 32767));
        const std::string restart = WStr(node, "restart");
        if (restart == "newSection") Rtf.Word("linerestart");
        if (restart == "continuous") Rtf.Word("linecont");
      }
    } else if (name == "w:footnotePr" || name == "w:endnotePr") {
      const bool endnotes = name == "w:endnotePr";
      const char* prefix = endnotes ? "saftn" : "sftn";
      if (!endnotes) {
        const std::string pos = Val(node.ChildByName("w:pos"));
        if (pos == "pageBottom") Rtf.Word("sftnbj");
        if (pos == "beneathText") Rtf.Word("sftntj");
      }
      if (auto start = WInt(node.ChildByName("w:numStart"), "val"))
        Rtf.Word(std::string(prefix) + "start", std::clamp(*start, 1, 16383));
      const std::string restart = Val(node.ChildByName("w:numRestart"));
      if (restart == "continuous") Rtf.Word(std::string(prefix) + "rstcont");
      else if (restart == "eachSect") Rtf.Word(std::string(prefix) + "restart");
      else if (restart == "eachPage" && !endnotes) Rtf.Word("sftnrstpg");
      static const std::map<std::string, const char*, std::less<>> kNoteFormats = {
          {"decimal", "ar"}, {"upperRoman", "ruc"}, {"lowerRoman", "rlc"}, {"upperLetter", "auc"},
          {"lowerLetter", "alc"}, {"chicago", "chi"}};
      if (auto format = kNoteFormats.find(Val(node.ChildByName("w:numFmt"))); format != kNoteFormats.end())
        Rtf.Word(std::string(prefix) + "n" + format->second);
    } else if (name == "w:type") {
      const std::string v = Val(node);
      Rtf.Word(v == "continuous" ? "sbknone" : v == "evenPage" ? "sbkeven" : v == "oddPage" ? "sbkodd"
               : v == "nextColumn" ? "sbkcol" : "sbkpage");
    } else if (name == "w:titlePg") {
      if (Toggle(node)) Rtf.Word("titlepg");
    } else if (name == "w:pgNumType") {
      if (auto start = WInt(node, "start")) {
        Rtf.Word("pgnrestart");
        Rtf.Word("pgnstarts", std::clamp(*start, 0, 32767));
      }
      const std::string fmt = WStr(node, "fmt");
      if (fmt == "upperRoman") Rtf.Word("pgnucrm");
      else if (fmt == "lowerRoman") Rtf.Word("pgnlcrm");
      else if (fmt == "upperLetter") Rtf.Word("pgnucltr");
      else if (fmt == "lowerLetter") Rtf.Word("pgnlcltr");
    }
  }
  if (InSideStory) return;
  for (const auto& child : sectPr.Children) {
    if (child->Name == "w:headerReference") HeaderFooter(*child, false);
    else if (child->Name == "w:footerReference") HeaderFooter(*child, true);
  }
}

// ---- tables ----

// The default table style, then the named style's based-on chain from its top, then the style.
std::vector<const TXml*> TTranslator::TableStyleChain(const TXml& tblPr) {
  std::vector<const TXml*> chain;
  if (!Styles) return chain;
  const TXml& root = Styles->Tree();
  if (!DefaultTableStyle) {
    DefaultTableStyle = nullptr;
    for (const auto& child : root.Children)
      if (child->Name == "w:style" && WStr(*child, "type") == "table") {
        const std::optional<String> isDefault = child->Attribute("w:default");
        if (isDefault && (*isDefault == u"1" || *isDefault == u"true" || *isDefault == u"on")) {
          DefaultTableStyle = child.get();
          break;
        }
      }
  }
  if (*DefaultTableStyle) chain.push_back(*DefaultTableStyle);
  std::vector<const TXml*> named;
  std::string id = Val(tblPr.ChildByName("w:tblStyle"));
  // A chain that comes back to a style already met ends there.
  while (!id.empty() && named.size() < 32) {
    const TXml& style = root.ChildWithAttribute("w:style", "w:styleId", platform::Utf8ToUtf16(id));
    if (style.IsEmpty() || std::find(named.begin(), named.end(), &style) != named.end()) break;
    named.push_back(&style);
    id = Val(style.ChildByName("w:basedOn"));
  }
  for (auto it = named.rbegin(); it != named.rend(); ++it)
    if (std::find(chain.begin(), chain.end(), *it) == chain.end()) chain.push_back(*it);
  return chain;
}

// The table's styles, then the conditional formats of those styles that `cnf` selects, so
// that a later entry goes over an earlier one: conditional formats win over the styles.
// (The whole-table format is no conditional one: cnfStyle never selects it.)
std::vector<const TXml*> TTranslator::StyleSources(const std::string& cnf) const {
  std::vector<const TXml*> sources = TableStyleNodes;
  for (const size_t kind : kConditionalOrder)
    if (kind < cnf.size() && cnf[kind] == '1')
      sources.insert(sources.end(), ConditionalNodes[kind].begin(), ConditionalNodes[kind].end());
  return sources;
}

// Each style's conditional formats, a bounded number of each kind: real styles have one.
void TTranslator::GatherConditionalNodes() {
  for (auto& nodes : ConditionalNodes) nodes.clear();
  for (const TXml* style : TableStyleNodes)
    for (const auto& child : style->Children) {
      if (child->Name != "w:tblStylePr") continue;
      const std::string type = WStr(*child, "type");
      for (size_t kind = 0; kind < std::size(kConditionalFormats); ++kind)
        if (type == kConditionalFormats[kind] && ConditionalNodes[kind].size() < kMaxPropertyElements)
          ConditionalNodes[kind].push_back(child.get());
    }
}

// A table inside a cell keeps its text as paragraphs of the outer cell, however deep it is
// nested; bookmarks around its paragraphs stay.
void TTranslator::FlatCellContent(const TXml& cell) {
  for (const TXml* item : BlockItems(cell)) {
    if (item->Name == "w:p") {
      Paragraph(*item, true, false, TLastMark::Paragraph);
    } else if (item->Name == "w:tbl") {
      if (FlatTableNesting >= kMaxContainerNesting) continue;
      ++FlatTableNesting;
      Table(*item, true);
      --FlatTableNesting;
    } else {
      Bookmark(*item, item->Name == "w:bookmarkStart");
    }
  }
}

void TTranslator::Table(const TXml& tbl, bool inTable) {
  std::vector<int32_t> grid;
  for (const auto& col : tbl.ChildByName("w:tblGrid").Children)
    if (col->Name == "w:gridCol" && grid.size() < 1000) grid.push_back(std::clamp(WInt(*col, "w").value_or(0), 0, 31680));
  std::vector<const TXml*> rows;
  for (const auto& child : tbl.Children) {
    if (child->Name == "w:tr") rows.push_back(child.get());
    else if (child->Name == "w:sdt")
      for (const auto& inner : child->ChildByName("w:sdtContent").Children)
        if (inner->Name == "w:tr") rows.push_back(inner.get());
  }
  if (inTable) {
    for (const TXml* row : rows)
      for (const auto& cell : row->Children)
        if (cell->Name == "w:tc") FlatCellContent(*cell);
    return;
  }
  const TXml& tblPr = tbl.ChildByName("w:tblPr");
  // A table in a text box in a cell has styles of its own; the outer table's come back after.
  std::vector<const TXml*> outerStyles = std::move(TableStyleNodes);
  const std::string outerCnf = std::move(CellCnf);
  TableStyleNodes = TableStyleChain(tblPr);
  GatherConditionalNodes();
  const TXml* tableBordersNode = &tblPr.ChildByName("w:tblBorders");
  for (auto it = TableStyleNodes.rbegin(); it != TableStyleNodes.rend() && tableBordersNode->IsEmpty(); ++it)
    tableBordersNode = &(*it)->Descendant({"w:tblPr", "w:tblBorders"});
  const TXml& tableBorders = *tableBordersNode;
  const int32_t left = ClampTwips(WInt(tblPr.ChildByName("w:tblInd"), "w").value_or(0));
  const std::string tableJc = Val(tblPr.ChildByName("w:jc"));
  // The table's cell margins and width; a row's own (w:tblPrEx) go over them.
  auto tableWords = [&](const TXml& props) {
    static constexpr std::pair<std::string_view, const char*> kMargins[] = {
        {"w:left", "l"}, {"w:top", "t"}, {"w:right", "r"}, {"w:bottom", "b"}};
    const TXml& margins = props.ChildByName("w:tblCellMar");
    for (const auto& [side, letter] : kMargins)
      if (auto w = WInt(margins.ChildByName(side), "w")) {
        Rtf.Word(std::string("trpaddf") + letter, 3);
        Rtf.Word(std::string("trpadd") + letter, std::clamp(*w, 0, 31680));
      }
    const TXml& width = props.ChildByName("w:tblW");
    if (WStr(width, "type") == "pct") {
      if (auto w = WInt(width, "w"); w && *w > 0) {
        Rtf.Word("trftsWidth", 2);
        Rtf.Word("trwWidth", std::clamp(*w, 0, 5000));
      }
    } else if (!width.IsEmpty()) {
      Rtf.Word("trftsWidth", 1);  // automatic: no width of its own
      Rtf.Word("trwWidth", 0);
    }
    if (auto rgb = HexColor(WStr(props.ChildByName("w:shd"), "fill"))) Rtf.Word("trcbpat", ColorNumber(*rgb));
  };
  for (size_t r = 0; r < rows.size(); ++r) {
    const TXml& row = *rows[r];
    const TXml& trPr = row.ChildByName("w:trPr");
    std::vector<const TXml*> cells;
    for (const auto& child : row.Children) {
      if (child->Name == "w:tc") cells.push_back(child.get());
      else if (child->Name == "w:sdt")
        for (const auto& inner : child->ChildByName("w:sdtContent").Children)
          if (inner->Name == "w:tc") cells.push_back(inner.get());
    }
    if (cells.empty()) continue;
    Rtf.Word("trowd");
    Rtf.Word("trgaph", 108);
    Rtf.Word("trleft", left);
    const TXml& rowProps = row.ChildByName("w:tblPrEx");
    std::string jc = Val(rowProps.ChildByName("w:jc"));
    if (jc.empty()) jc = tableJc;
    for (const TXml* style : TableStyleNodes) tableWords(style->ChildByName("w:tblPr"));
    tableWords(tblPr);
    tableWords(rowProps);
    if (jc == "center") Rtf.Word("trqc");
    else if (jc == "right" || jc == "end") Rtf.Word("trqr");
    if (auto height = WInt(trPr.ChildByName("w:trHeight"), "val")) {
      const int32_t h = std::clamp(*height, 0, 31680);
      Rtf.Word("trrh", WStr(trPr.ChildByName("w:trHeight"), "hRule") == "exact" ? -h : h);
    }
    if (!trPr.ChildByName("w:tblHeader").IsEmpty() && Toggle(trPr.ChildByName("w:tblHeader"))) Rtf.Word("trhdr");
    if (!trPr.ChildByName("w:cantSplit").IsEmpty() && Toggle(trPr.ChildByName("w:cantSplit"))) Rtf.Word("trkeep");
    size_t gridIndex = static_cast<size_t>(std::clamp(WInt(trPr.ChildByName("w:gridBefore"), "val").value_or(0), 0, 1000));
    int32_t edge = left;
    for (size_t g = 0; g < gridIndex && g < grid.size(); ++g) edge += grid[g];
    const size_t used = std::min(cells.size(), static_cast<size_t>(kMaxTableCells));
    const std::string rowCnf = MergeCnfStyle(std::string(), trPr);
    std::vector<std::string> cellCnfs;
    for (size_t c = 0; c < used; ++c) {
      const TXml& tcPr = cells[c]->ChildByName("w:tcPr");
      cellCnfs.push_back(MergeCnfStyle(rowCnf, tcPr));
      // The cell's own properties, over the conditional formats it selects, over the styles.
      std::vector<const TXml*> cellProps;
      for (const TXml* source : StyleSources(cellCnfs.back())) cellProps.push_back(&source->ChildByName("w:tcPr"));
      cellProps.push_back(&tcPr);
      const auto lastOf = [&](std::string_view name) -> const TXml& {
        for (auto it = cellProps.rbegin(); it != cellProps.rend(); ++it)
          if (const TXml& found = (*it)->ChildByName(name); !found.IsEmpty()) return found;
        return TXml::Empty();
      };
      const TXml& vMerge = tcPr.ChildByName("w:vMerge");
      if (!vMerge.IsEmpty()) Rtf.Word(Val(vMerge) == "restart" ? "clvmgf" : "clvmrg");
      const std::string valign = Val(lastOf("w:vAlign"));
      if (valign == "center") Rtf.Word("clvertalc");
      else if (valign == "bottom") Rtf.Word("clvertalb");
      auto side = [&](const char* word, std::initializer_list<std::string_view> own, std::string_view outer,
                      std::string_view inner, bool atEdge) {
        const TXml* border = &TXml::Empty();
        for (auto it = cellProps.rbegin(); it != cellProps.rend() && border->IsEmpty(); ++it)
          for (std::string_view name : own)
            if (border->IsEmpty()) border = &(*it)->ChildByName("w:tcBorders").ChildByName(name);
        if (border->IsEmpty()) border = &tableBorders.ChildByName(atEdge ? outer : inner);
        if (border->IsEmpty() && atEdge && outer == "w:left") border = &tableBorders.ChildByName("w:start");
        if (border->IsEmpty() && atEdge && outer == "w:right") border = &tableBorders.ChildByName("w:end");
        if (border->IsEmpty()) return;
        const std::string kind = Val(*border);
        if (kind == "nil" || kind == "none") return;
        Rtf.Word(word);
        BorderWords(*border);
      };
      side("clbrdrt", {"w:top"}, "w:top", "w:insideH", r == 0);
      side("clbrdrl", {"w:left", "w:start"}, "w:left", "w:insideV", c == 0);
      side("clbrdrb", {"w:bottom"}, "w:bottom", "w:insideH", r + 1 == rows.size());
      side("clbrdrr", {"w:right", "w:end"}, "w:right", "w:insideV", c + 1 == used);
      if (auto rgb = HexColor(WStr(lastOf("w:shd"), "fill"))) Rtf.Word("clcbpat", ColorNumber(*rgb));
      // Cell margins: readers of the rich text take \clpadt as the left margin and \clpadl as
      // the top one, so they are given crosswise.
      static constexpr std::pair<std::string_view, const char*> kPads[] = {
          {"w:left", "t"}, {"w:top", "l"}, {"w:right", "r"}, {"w:bottom", "b"}};
      for (const auto& [side, letter] : kPads)
        if (auto w = WInt(tcPr.ChildByName("w:tcMar").ChildByName(side), "w")) {
          Rtf.Word(std::string("clpad") + letter, std::clamp(*w, 0, 31680));
          Rtf.Word(std::string("clpadf") + letter, 3);
        }
      if (!tcPr.ChildByName("qlx:tcRelativeWidth").IsEmpty()) Rtf.Word("clrltvwdth");
      const int32_t span = std::clamp(WInt(tcPr.ChildByName("w:gridSpan"), "val").value_or(1), 1, 1000);
      int32_t width = 0;
      for (int32_t k = 0; k < span; ++k, ++gridIndex) width += gridIndex < grid.size() ? grid[gridIndex] : 0;
      if (width == 0) width = std::clamp(WInt(tcPr.ChildByName("w:tcW"), "w").value_or(0), 0, 31680);
      if (width == 0) width = 1440;
      edge = ClampTwips(static_cast<int64_t>(edge) + width);
      Rtf.Word("cellx", edge);
    }
    for (size_t c = 0; c < cells.size(); ++c) {
      // Cells past the most a row holds keep their text in the row's last cell.
      const bool lastOfDefined = c + 1 >= used;
      if (c + 1 > used) continue;
      CellCnf = cellCnfs[c];
      if (lastOfDefined && cells.size() > used) {
        for (size_t extra = c; extra < cells.size(); ++extra) FlatCellContent(*cells[extra]);
        Paragraph(TXml::Empty(), true, true, TLastMark::Cell);
        break;
      }
      Container(*cells[c], TLastMark::Cell, true);
    }
    Rtf.Word("row");
  }
  TableStyleNodes = std::move(outerStyles);
  CellCnf = outerCnf;
  GatherConditionalNodes();
}

// ---- pictures, shapes and text boxes ----

bool TTranslator::Picture(const TXml& node, int32_t widthTwips, int32_t heightTwips, bool forShape) {
  std::optional<String> id = node.Attribute("r:embed");
  if (!id) id = node.Attribute("r:link");
  if (!id) id = node.Attribute("r:id");
  if (!id) return false;
  std::optional<TDocxRelationship> rel = Package.Relationship(*Current, *id);
  if (!rel) return false;
  if (rel->External) {
    if (!forShape) ExternalPicture(rel->Target);
    return false;
  }
  std::optional<Bytes> bytes = Package.BytesByRelationship(*Current, *id);
  if (!bytes || bytes->size() < 8) return false;
  const char* kind = nullptr;
  if (bytes->starts_with("\x89PNG")) kind = "pngblip";
  else if (bytes->starts_with("\xFF\xD8")) kind = "jpegblip";
  else if (bytes->size() > 44 && bytes->compare(40, 4, " EMF") == 0) kind = "emfblip";
  else if (bytes->starts_with("\xD7\xCD\xC6\x9A")) kind = "wmetafile8";
  if (!kind) {
    // GIF and BMP pictures have no word of their own in the rich text; they are kept as PNG,
    // the form the document stores them in anyway.
    const TPictureFormat format = DetectPictureFormat(*bytes);
    if (format != TPictureFormat::Gif && format != TPictureFormat::Bmp) return false;
    std::optional<Bytes> png = BitmapPictureToPng(*bytes);
    if (!png) return false;
    *bytes = std::move(*png);
    kind = "pngblip";
  }
  Rtf.Open();
  Rtf.Word("pict");
  Rtf.Word(kind);
  if (widthTwips > 0) Rtf.Word("picwgoal", widthTwips);
  if (heightTwips > 0) Rtf.Word("pichgoal", heightTwips);
  Rtf.Hex(*bytes);
  Rtf.Close();
  return true;
}

void TTranslator::ExternalPicture(const String& target) {
  // A linked picture stays a link; the linked-picture rules decide whether it is ever read.
  String path = target;
  for (size_t at; (at = path.find(u"%20")) != String::npos;) path.replace(at, 3, u" ");
  Rtf.Out += "{\\field{\\*\\fldinst INCLUDEPICTURE \"";
  Rtf.Text(path);
  // The result holds one space until the linked-picture rules put the picture there.
  Rtf.Out += "\" }{\\fldrslt  }}";
}

void TTranslator::Drawing(const TXml& drawing) {
  const TXml& inlineNode = drawing.ChildByName("wp:inline");
  const TXml& anchor = drawing.ChildByName("wp:anchor");
  const TXml& frame = inlineNode.IsEmpty() ? anchor : inlineNode;
  if (frame.IsEmpty()) return;
  const TXml& extent = frame.ChildByName("wp:extent");
  const int32_t width = EmuToTwips(std::max<int64_t>(Emu(extent, "cx"), 0));
  const int32_t height = EmuToTwips(std::max<int64_t>(Emu(extent, "cy"), 0));
  const TXml& blip = frame.Descendant({"a:graphic", "a:graphicData", "pic:pic", "pic:blipFill", "a:blip"});
  const bool asInline = !inlineNode.IsEmpty() || InSideStory && Current != Main && Current != nullptr &&
                                                     (Current == Footnotes || Current == Endnotes);
  if (asInline) {
    Picture(blip, width, height, false);
    return;
  }
  // Anchored: a floating picture frame with its position and wrapping.
  TRtfOut saved;
  std::swap(Rtf, saved);
  const bool hasPicture = Picture(blip, width, height, true);
  TRtfOut picture;
  std::swap(Rtf, picture);
  std::swap(Rtf, saved);
  if (!hasPicture) {
    Picture(blip, width, height, false);  // an external one still becomes its field
    return;
  }
  static constexpr std::pair<std::string_view, int> kWraps[] = {
      {"wp:wrapThrough", 5}, {"wp:wrapTight", 4}, {"wp:wrapNone", 3}, {"wp:wrapSquare", 2}, {"wp:wrapTopAndBottom", 1}};
  int wrap = 2;
  const TXml* wrapNode = &TXml::Empty();
  for (const auto& [name, kind] : kWraps)
    if (const TXml& found = anchor.ChildByName(name); !found.IsEmpty()) {
      wrap = kind;
      wrapNode = &found;
      break;
    }
  const std::string wrapText = wrapNode->AttributeBytes("wrapText");
  const int side = wrapText == "left" ? 1 : wrapText == "right" ? 2 : wrapText == "largest" ? 3 : 0;
  auto offset = [&](const TXml& position) -> std::optional<int32_t> {
    if (!position.ChildByName("wp:align").IsEmpty()) return 0;
    auto value = Int64Text(position.ChildByName("wp:posOffset").Text);
    return value ? std::optional<int32_t>(EmuToTwips(*value)) : std::nullopt;
  };
  const TXml& positionH = anchor.ChildByName("wp:positionH");
  const TXml& positionV = anchor.ChildByName("wp:positionV");
  const int32_t leftTwips = offset(positionH).value_or(0);
  const int32_t topTwips = offset(positionV).value_or(0);
  Rtf.Out += "{\\shp{\\*\\shpinst ";
  Rtf.Word("shpleft", leftTwips);
  Rtf.Word("shptop", topTwips);
  Rtf.Word("shpright", ClampTwips(static_cast<int64_t>(leftTwips) + width));
  Rtf.Word("shpbottom", ClampTwips(static_cast<int64_t>(topTwips) + height));
  Rtf.Word("shpwr", wrap);
  Rtf.Word("shpwrk", side);
  if (auto z = IntAttr(anchor, "relativeHeight")) Rtf.Word("shpz", std::max(*z, 0));
  auto prop = [&](std::string_view name, int64_t value) {
    Rtf.Out += "{\\sp{\\sn ";
    Rtf.Out += name;
    Rtf.Out += "}{\\sv ";
    Rtf.Out += std::to_string(value);
    Rtf.Out += "}}";
  };
  prop("shapeType", 75);
  // A wrap outline of the picture's own (an edited one; the unedited outline is the frame).
  const TXml& outline = wrapNode->ChildByName("wp:wrapPolygon");
  const std::string edited = outline.AttributeBytes("edited");
  if (edited == "1" || edited == "true") {
    const auto point = [](const TXml& node) {
      return TPoint{IntAttr(node, "x").value_or(0), IntAttr(node, "y").value_or(0)};
    };
    const TPoint first = point(outline.ChildByName("wp:start"));
    std::vector<TPoint> points;
    for (const auto& child : outline.Children)
      if (child->Name == "wp:lineTo" && points.size() < static_cast<size_t>(kMaxWrapPolygonVertices))
        points.push_back(point(*child));
    // A closed outline ends where it starts; the start is then its last point.
    if (points.empty() || points.back().X != first.X || points.back().Y != first.Y) points.insert(points.begin(), first);
    if (points.size() >= 3 && points.size() <= static_cast<size_t>(kMaxWrapPolygonVertices)) {
      Rtf.Out += "{\\sp{\\sn pWrapPolygonVertices}{\\sv ";
      Rtf.Out += FormatWrapPolygonVertices(points);
      Rtf.Out += "}}";
    }
  }
  if (anchor.Attribute("behindDoc") == u"1" || anchor.Attribute("behindDoc") == u"true") prop("fBehindDocument", 1);
  if (auto inCell = anchor.Attribute("layoutInCell")) prop("fLayoutInCell", *inCell == u"1" || *inCell == u"true");
  static const std::map<std::string, int, std::less<>> kAlignH = {
      {"left", 1}, {"center", 2}, {"right", 3}, {"inside", 4}, {"outside", 5}};
  static const std::map<std::string, int, std::less<>> kAlignV = {
      {"top", 1}, {"center", 2}, {"bottom", 3}, {"inside", 4}, {"outside", 5}};
  static const std::map<std::string, int, std::less<>> kRelH = {
      {"margin", 0}, {"page", 1}, {"column", 2}, {"character", 3}, {"leftMargin", 4}, {"rightMargin", 5},
      {"insideMargin", 6}, {"outsideMargin", 7}};
  static const std::map<std::string, int, std::less<>> kRelV = {
      {"margin", 0}, {"page", 1}, {"paragraph", 2}, {"line", 3}, {"topMargin", 4}, {"bottomMargin", 5},
      {"insideMargin", 6}, {"outsideMargin", 7}};
  auto lookup = [](const std::map<std::string, int, std::less<>>& table, const std::string& key) -> std::optional<int> {
    auto found = table.find(key);
    return found == table.end() ? std::nullopt : std::optional<int>(found->second);
  };
  if (auto v = lookup(kAlignH, platform::Utf16ToUtf8(positionH.ChildByName("wp:align").Text))) prop("posh", *v);
  if (auto v = lookup(kRelH, positionH.AttributeBytes("relativeFrom"))) prop("posrelh", *v);
  if (auto v = lookup(kAlignV, platform::Utf16ToUtf8(positionV.ChildByName("wp:align").Text))) prop("posv", *v);
  if (auto v = lookup(kRelV, positionV.AttributeBytes("relativeFrom"))) prop("posrelv", *v);
  static constexpr std::pair<std::string_view, std::string_view> kDistances[] = {
      {"distL", "dxWrapDistLeft"}, {"distT", "dyWrapDistTop"}, {"distR", "dxWrapDistRight"}, {"distB", "dyWrapDistBottom"}};
  for (const auto& [attr, name] : kDistances)
    if (anchor.FindAttribute(attr)) prop(name, std::clamp<int64_t>(Emu(anchor, attr), 0, 0x7FFFFFFF));
  const TXml& locks = frame.Descendant({"wp:cNvGraphicFramePr", "a:graphicFrameLocks"});
  if (auto lock = locks.Attribute("noChangeAspect")) prop("fLockAspectRatio", *lock == u"1" || *lock == u"true");
  Rtf.Out += "{\\sp{\\sn pib}{\\sv ";
  Rtf.Out += picture.Out;
  Rtf.Out += "}}}}";
}

void TTranslator::VmlPicture(const TXml& pict, bool asBullet) {
  const TXml& shape = pict.ChildByEitherName("v:shape", "v:rect");
  const TXml& image = shape.ChildByName("v:imagedata");
  if (image.IsEmpty()) return;
  // "width:72pt;height:1in": points or inches.
  int32_t width = 0, height = 0;
  const std::string style = shape.AttributeBytes("style");
  size_t start = 0;
  while (start <= style.size()) {
    const size_t end = std::min(style.find(';', start), style.size());
    const std::string item = style.substr(start, end - start);
    start = end + 1;
    const size_t colon = item.find(':');
    if (colon == std::string::npos || item.find(':', colon + 1) != std::string::npos) continue;
    const std::string name = item.substr(0, colon);
    const std::string value = item.substr(colon + 1);
    if (value.size() <= 2 || (name != "width" && name != "height")) continue;
    double number = 0;
    const std::string digits = value.substr(0, value.size() - 2);
    const auto [ptr, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || ptr != digits.data() + digits.size() || !std::isfinite(number)) continue;
    const double twips = number * (value.ends_with("in") ? 1440.0 : 20.0);
    const int32_t rounded = ClampTwips(static_cast<int64_t>(std::nearbyint(std::clamp(twips, -1e9, 1e9))));
    (name == "width" ? width : height) = rounded;
  }
  // A bullet is a picture of the package; a linked one has no place in the list table.
  Picture(image, width, height, asBullet);
}

void TTranslator::AlternateContent(const TXml& node, const TXml& rPr) {
  const TXml& fallback = node.ChildByName("mc:Fallback");
  const TXml& box = fallback.Descendant({"w:pict", "v:shape", "v:textbox", "w:txbxContent"});
  if (!box.IsEmpty()) {
    TextBox(box);
    return;
  }
  // Otherwise the choice holds the content the run shows (a drawing or a picture).
  const TXml& choice = node.ChildByName("mc:Choice");
  const TXml& source = choice.IsEmpty() ? fallback : choice;
  for (const auto& child : source.Children) RunContent(*child, rPr);
  CloseRunGroup();
}

void TTranslator::TextBox(const TXml& txbxContent) {
  // The box's paragraphs join the text where the box is anchored: the first continues the
  // anchor paragraph, the others follow it, and the anchor's remaining runs go on in a new
  // paragraph with the first box paragraph's format.
  if (InTextBox || InSideStory) return;
  const std::vector<const TXml*> items = BlockItems(txbxContent);
  std::vector<const TXml*> paragraphs;
  for (const TXml* item : items)
    if (item->Name == "w:p") paragraphs.push_back(item);
  if (paragraphs.empty()) return;
  InTextBox = true;
  const size_t openFields = Fields.size();
  for (size_t i = 0; i < paragraphs.size(); ++i) {
    // The first one restates the anchor paragraph's format as its own.
    ParagraphStart(paragraphs[i]->ChildByName("w:pPr"), BoxInTable);
    for (const auto& child : paragraphs[i]->Children) Inline(*child, 0);
    CloseRunGroup();
    Rtf.Word("par");
  }
  CloseFieldsDownTo(openFields);
  InTextBox = false;
  ParagraphStart(paragraphs.front()->ChildByName("w:pPr"), BoxInTable);
}

std::optional<TDocxTranslation> TTranslator::Run() {
  if (!Package.ReadContentTypes()) return std::nullopt;
  const std::string mainType = std::string(kOfficeTypePrefix) + "wordprocessingml.document.main+xml";
  const std::string templateType = std::string(kOfficeTypePrefix) + "wordprocessingml.template.main+xml";
  Main = Package.PartByType(mainType, true);
  if (!Main) Main = Package.PartByType(templateType, true);
  if (!Main) Main = Package.PartByPath("word/document.xml", true);
  if (!Main || Main->Tree().Children.empty()) return std::nullopt;
  Current = Main;
  Footnotes = Package.PartByType(std::string(kOfficeTypePrefix) + "wordprocessingml.footnotes+xml", true);
  Endnotes = Package.PartByType(std::string(kOfficeTypePrefix) + "wordprocessingml.endnotes+xml", true);
  ReadSettings();
  ReadTheme();
  FontNumber(MinorFont.empty() ? std::string("Times New Roman") : MinorFont);  // font 0, the default
  ReadDocumentProperties();
  Styles = Package.PartByType(std::string(kOfficeTypePrefix) + "wordprocessingml.styles+xml", false);
  ReadNumbering();
  ReadStyles();

  const TXml& body = Main->Tree().ChildByName("w:body");
  for (const TXml* item : BlockItems(body))
    if (item->Name == "w:p")
      if (const TXml& sectPr = item->Descendant({"w:pPr", "w:sectPr"}); !sectPr.IsEmpty()) Sections.push_back(&sectPr);
  Sections.push_back(&body.ChildByName("w:sectPr"));

  TRtfOut document;
  std::swap(Rtf, document);
  // The first section's page also sets the document's page.
  const TXml& firstSection = *Sections.front();
  const TXml& size = firstSection.ChildByName("w:pgSz");
  if (auto w = WInt(size, "w")) Rtf.Word("paperw", std::clamp(*w, 144, kMaxTwips));
  if (auto h = WInt(size, "h")) Rtf.Word("paperh", std::clamp(*h, 144, kMaxTwips));
  Section(*Sections[NextSection++]);
  Container(body, TLastMark::Paragraph, false);
  CloseFieldsDownTo(0);
  std::swap(Rtf, document);

  Result.Rtf = Header();
  Result.Rtf += document.Out;
  Result.Rtf += '}';
  return std::move(Result);
}

}  // namespace

std::optional<TDocxTranslation> TranslateDocx(TDocxPackage& package) { return TTranslator(package).Run(); }

}  // namespace qlx
