// The markup half of the HTML reader: a forgiving one-pass parser that turns clipboard HTML
// into a tree of element and text nodes (with the end tags HTML lets a page leave out closed
// where they belong), decodes character references, settles white space as a browser shows
// it, and collects the page's style sheets. Hostile input is held to caps on size, depth
// and node count; nothing is fetched and no script is run.
#pragma once

#include "foundation/packages/Xml.h"
#include "platform/Types.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qlx {

// Tag codes: positions in the reader's tag-name list. Names not in the list get codes from
// kHtmlTagCount on, in the order they are met.
namespace HtmlTag {
enum : int32_t {
  A = 0, Abbr, Acronym, Address, Applet, Area, Article, Aside, Audio, B, Base, BaseFont, Bdi, Bdo, Big, Blockquote,
  Body, Br, Button, Canvas, Caption, Center, Cite, Code, Col, Colgroup, Data, Datalist, Dd, Del, Details, Dfn,
  Dialog, Dir, Div, Dl, Dt, Em, Embed, Fieldset, Figcaption, Figure, Font, Footer, Form, Frame, Frameset, H1, H2,
  H3, H4, H5, H6, H7, H8, H9, Head, Header, Hr, Html, I, Iframe, Img, Input, Ins, Kbd, Label, Legend, Li, Link,
  Main, Map, Mark, Meta, Meter, Nav, Noframes, Noscript, Object, Ol, Optgroup, Option, Output, P, Param, Picture,
  Pre, Progress, Q, Rp, Rt, Ruby, S, Samp, Script, Section, Select, Small, Source, Span, Strike, Strong, Style,
  Sub, Summary, Sup, Svg, Table, Tbody, Td, Template, Textarea, Tfoot, Th, Thead, Time, Title, Tr, Track, Tt, U,
  Ul, Var, Video, Wbr,
  Count
};
inline constexpr int32_t Text = -1;                                     // a text node
inline constexpr int32_t Root = static_cast<int32_t>(0x80000000u);      // the tree's root
}  // namespace HtmlTag
inline constexpr int32_t kHtmlTagCount = HtmlTag::Count;

// The name of a known tag code; empty for codes the page added.
std::string_view HtmlTagName(int32_t code);

bool IsHtmlVoidElement(int32_t tag);
bool IsHtmlBlockElement(int32_t tag);
bool HtmlElementClosesP(int32_t tag);

// Caps on what one clipboard item may make the parser build. Input beyond the size cap is
// not read at all; elements nested deeper than the depth cap are left out (their text
// stays); once the node cap is reached reading stops and what was read is kept.
inline constexpr size_t kMaxHtmlInput = 32u << 20;
inline constexpr int kMaxHtmlDepth = 200;
inline constexpr size_t kMaxHtmlNodes = 400'000;

// One rule of a style sheet: the selector list as written and its declaration block.
struct THtmlRule {
  std::string Selectors;
  String Declarations;
};

// The parsed page. Nodes are TXml: `Tag` holds the tag code, `Name` the tag name in lower
// case, `Text` a text node's characters, `Attributes` the element's attributes with lower-case
// names, and `Data` the parent link. The parent link differs from the structural parent when
// an end tag was implied: the element stays where it was made, but the elements after it
// attach to the link (a second li inside an unclosed li belongs to the list).
struct THtmlTree {
  TXmlPtr Root;
  std::vector<THtmlRule> StyleSheet;
  size_t NodeCount = 0;
  bool Truncated = false;  // a cap stopped the read early
};

inline TXml* HtmlParentOf(const TXml& node) { return reinterpret_cast<TXml*>(node.Data); }

// Parses markup (UTF-8 bytes, no clipboard header) into a tree, decodes references and
// settles white space; the style sheets of html/head/style are collected.
THtmlTree ParseHtmlMarkup(std::string_view markup);

// The character set a page names in a meta element of its head ("charset=..." alone or in the
// content of an http-equiv element); empty when it names none.
std::string_view HtmlDeclaredCharset(std::string_view head);

// The markup part of an "HTML Format" clipboard item: from its StartHTML offset to the end.
// nullopt-like empty view and false when the header has no usable StartHTML.
bool HtmlMarkupOfClipboardItem(std::string_view item, std::string_view& markup);

// Replaces character references ("&amp;", "&#169;", "&#xA9;") in place; unknown ones stay.
void DecodeHtmlCharRefs(String& text);

// The style sheet text cut into rules.
void ParseHtmlStyleSheet(StringView text, std::vector<THtmlRule>& rules);

// The value of an attribute (lower-case name); nullptr when the element has none.
const String* HtmlAttribute(const TXml& node, std::string_view name);

}  // namespace qlx
