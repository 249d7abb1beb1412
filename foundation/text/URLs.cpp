/*
 * Splits addresses into components, resolves a relative address against a base, and reads the
 * target of an Internet shortcut and dotted version numbers. ResolveURL parses both addresses with
 * ParseURL, fills what the relative one lacks from the base, tidies the merged path and has
 * BuildURL write the result. The parts are held without their separators, which BuildURL puts
 * back. Nothing is kept between calls.
 */
#include "foundation/text/URLs.h"

#include "platform/Files.h"
#include "platform/Unicode.h"

#include <array>
#include <vector>

namespace qlx {
namespace {

constexpr std::array<StringView, 5> kUrlSchemes = {u"ftp", u"http", u"https", u"mailto", u"file"};

// Folds ASCII letters only, which is enough for the scheme names.
char16_t LowerUrlChar(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

bool UrlStartsWithIgnoringCase(StringView text, StringView prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (LowerUrlChar(text[i]) != LowerUrlChar(prefix[i])) return false;
  return true;
}

String TrimmedUrl(StringView text) {
  auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return String(text);
}

void ReplaceAll(String& text, StringView what, StringView with) {
  // The search resumes behind the inserted text, so a replacement is not itself searched again.
  for (size_t at = text.find(what); at != String::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

// Removes the part after the first `mark` from `text` and returns it.
String CutAfter(String& text, char16_t mark) {
  const size_t at = text.find(mark);
  // A missing mark and a mark with nothing after it both return an empty part, so a lone "?" is
  // not restored by BuildURL.
  if (at == String::npos) return {};
  String part = text.substr(at + 1);
  text.resize(at);
  return part;
}

// "." segments go, ".." takes the segment before it (or goes when there is none).
String NormalisedPath(const String& path) {
  std::vector<String> segments;
  size_t start = 0;
  bool endsInFolder = false;
  for (;;) {
    const size_t slash = path.find(u'/', start);
    const String segment = path.substr(start, slash == String::npos ? String::npos : slash - start);
    const bool last = slash == String::npos;
    endsInFolder = false;
    if (segment == u"..") {
      if (!segments.empty()) segments.pop_back();
      endsInFolder = true;
    } else if (segment == u".") {
      endsInFolder = true;
    } else if (!last) {
      segments.push_back(segment);
    } else if (segment.empty()) {
      endsInFolder = start > 0;
    } else {
      segments.push_back(segment);
    }
    if (last) break;
    start = slash + 1;
  }
  String result;
  for (size_t i = 0; i < segments.size(); ++i) result += (i ? u"/" : u"") + segments[i];
  if (endsInFolder && !segments.empty()) result += u'/';
  return result;
}

String BuildURL(const TURLComponents& c) {
  String text;
  if (!c.Scheme.empty()) text += c.Scheme + u":";
  if (!c.Host.empty()) text += u"//" + c.Host;
  // A path that is just "/" would otherwise be written with a second slash.
  if (c.Path == u"/") text += u"/";
  else if (!c.Path.empty() || c.AbsolutePath) text += u"/" + c.Path;
  if (!c.Parameters.empty()) text += u";" + c.Parameters;
  if (!c.Query.empty()) text += u"?" + c.Query;
  if (!c.Fragment.empty()) text += u"#" + c.Fragment;
  return text;
}

}  // namespace

TURLComponents ParseURL(StringView textIn) {
  TURLComponents c;
  String text(textIn);
  ReplaceAll(text, u"///", u"//");
  text = TrimmedUrl(text);
  // A single character before the colon, as in "C:", is kept as the scheme and ends the search for
  // a longer one.
  if (text.size() >= 2 && text[1] == u':') {
    c.Scheme = text.substr(0, 1);
    text.erase(0, 2);
  } else {
    // An address that opens with a host is taken as http; the loop below then finds that scheme in
    // the usual way.
    if (text.size() > 2 && text.starts_with(u"//")) text = u"http:" + text;
    for (StringView scheme : kUrlSchemes) {
      if (text.size() > scheme.size() && text[scheme.size()] == u':' && UrlStartsWithIgnoringCase(text, scheme)) {
        c.Scheme = text.substr(0, scheme.size());
        text.erase(0, scheme.size() + 1);
        if (scheme == u"file") {
          c.FileScheme = true;
          ReplaceAll(text, u"\\", u"/");
        }
        break;
      }
    }
  }
  // The order of the cuts matters: a "?" or ";" behind "#" belongs to the fragment. Cutting all
  // three before the host is sought also keeps a slash in the query out of it.
  c.Fragment = CutAfter(text, u'#');
  c.Query = CutAfter(text, u'?');
  c.Parameters = CutAfter(text, u';');
  if (const size_t slashes = text.find(u"//"); slashes != String::npos) {
    const size_t end = text.find(u'/', slashes + 2);
    c.Host = text.substr(slashes + 2, end == String::npos ? String::npos : end - slashes - 2);
    // Leaves the slash after the host in place; it then marks the path as absolute. "//h/a/b"
    // gives host "h" and path "a/b".
    text.erase(slashes, 2 + c.Host.size());
  }
  if (text.starts_with(u"/")) {
    text.erase(0, 1);
    c.AbsolutePath = true;
  }
  c.Path = text;
  return c;
}

String ResolveURL(StringView baseIn, StringView relativeIn, TURLComponents* components) {
  const String base = TrimmedUrl(baseIn), relative = TrimmedUrl(relativeIn);
  TURLComponents local;
  TURLComponents& out = components ? *components : local;
  // With one side empty the other is returned trimmed but not rebuilt; with both empty the result
  // is empty.
  if (base.empty() || relative.empty()) {
    out = ParseURL(base.empty() ? relative : base);
    return base.empty() ? relative : base;
  }
  const TURLComponents b = ParseURL(base);
  TURLComponents r = ParseURL(relative);
  // An address with its own scheme needs nothing from the base and is returned as it was given.
  if (!r.Scheme.empty()) {
    out = r;
    return relative;
  }
  r.Scheme = b.Scheme;
  if (r.Host.empty()) {
    r.Host = b.Host;
    if (!r.AbsolutePath) {
      if (!r.Path.empty()) {
        const size_t lastSlash = b.Path.rfind(u'/');
        const String folder = lastSlash == String::npos ? String() : b.Path.substr(0, lastSlash + 1);
        r.Path = NormalisedPath(folder + r.Path);
        r.AbsolutePath = b.AbsolutePath;
        if (r.Path.empty() && !r.Host.empty()) r.Path = u"/";
      } else {
        // Only a query, parameters or a fragment was given, so the base document stays. The base's
        // fragment is not carried over.
        r.Path = b.Path;
        r.AbsolutePath = b.AbsolutePath;
        if (r.Parameters.empty()) r.Parameters = b.Parameters;
        if (r.Query.empty()) r.Query = b.Query;
      }
    }
  }
  out = r;
  return BuildURL(r);
}

String InternetShortcutURL(StringView text) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == StringView::npos) end = text.size();
    StringView line = text.substr(start, end - start);
    if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
    // The first line that begins with exactly "URL=" wins, case included; section headings are not
    // looked at.
    if (line.starts_with(u"URL=")) return String(line.substr(4));
    start = end + 1;
  }
  return {};
}

String GetInternetShortcutURL(const String& file) {
  const std::optional<Bytes> bytes = platform::ReadWholeFile(file);
  // An unreadable file gives the same empty result as one without a URL line.
  return bytes ? InternetShortcutURL(platform::Utf8ToUtf16(*bytes)) : String();
}

int64_t ParseVersionNumber(StringView text) {
  constexpr std::array<int64_t, 4> weights = {10'000'000, 100'000, 1'000, 1};
  int64_t result = 0;
  size_t index = 0, start = 0;
  for (;;) {
    const size_t dot = text.find(u'.', start);
    const StringView part = text.substr(start, dot == StringView::npos ? StringView::npos : dot - start);
    int64_t value = 0;
    bool number = !part.empty() && part.size() <= 9;
    for (char16_t c : part) {
      if (c < u'0' || c > u'9') number = false;
      else value = value * 10 + (c - u'0');
    }
    // An empty field or one with a non-digit adds nothing but still uses up its place: "1.x.3"
    // gives 10,003,000.
    result += (number ? value : 0) * (index < weights.size() ? weights[index] : 1);
    ++index;
    if (dot == StringView::npos) break;
    start = dot + 1;
  }
  return result;
}

}  // namespace qlx
