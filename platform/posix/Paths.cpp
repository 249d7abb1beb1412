/*
 * Handles paths and file masks as UTF-16 text, converting to UTF-8 only for system calls and the
 * mount table. Most functions work on the text alone and never check that a file exists. The
 * current directory comes in for relative paths, links are followed by ResolvedPath, and the mount
 * table is read by MountPointOf, which MakeRelativePath also uses. AbsolutePath is the common
 * base: it puts a path into one normal form, on which comparing and relating paths rest. Masks
 * pass from the list to single masks and then to the wildcard matcher.
 */
#include "platform/Paths.h"

#include "platform/Process.h"
#include "platform/Unicode.h"
#include "platform/posix/MountTable.h"

#include <cstdlib>
#include <vector>

namespace qlx::platform {

namespace {

size_t LastSeparator(StringView path) { return path.rfind(kPathSeparator); }

// The position where the extension's dot stands in the name part, or npos. A dot that
// begins the name marks a hidden file, not an extension.
size_t ExtensionDot(StringView path) {
  const size_t slash = LastSeparator(path);
  const size_t nameStart = slash == StringView::npos ? 0 : slash + 1;
  const size_t dot = path.rfind(u'.');
  // One test covers two cases: in "/a.b/c" the dot at 2 lies before the name at 5, and in
  // ".profile" it stands at the name's start.
  if (dot == StringView::npos || dot <= nameStart) return StringView::npos;
  return dot;
}

// The folder relative paths start from; the root when the current directory is gone.
String BaseFolder() {
  String folder = CurrentDirectory();
  return folder.empty() ? String(u"/") : folder;
}

// Only A to Z are folded, so accented and other letters still differ by case even under the
// insensitive rule.
char16_t FoldAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool SameUnit(char16_t a, char16_t b, MaskCase caseRule) {
  return caseRule == MaskCase::Sensitive ? a == b : FoldAscii(a) == FoldAscii(b);
}

// Classic wildcard match with one backtracking point: on a mismatch after a "*", the star
// takes one more character and the rest is tried again. Linear in practice, never recursive.
bool WildcardMatch(StringView name, StringView mask, MaskCase caseRule) {
  size_t n = 0, m = 0;
  size_t starMask = StringView::npos, starName = 0;
  while (n < name.size()) {
    // The star is tested before a literal match, or a "*" in the name would use it up as an
    // ordinary character. "?" takes one UTF-16 unit, so a character outside the basic plane needs
    // two.
    if (m < mask.size() && mask[m] == u'*') {
      starMask = m++;
      starName = n;
    } else if (m < mask.size() && (mask[m] == u'?' || SameUnit(mask[m], name[n], caseRule))) {
      ++m;
      ++n;
    } else if (starMask != StringView::npos) {
      // Name "abcbd" with mask "a*bd": the star first takes nothing, "b" matches and "c" fails
      // against "d". The star then grows to "b" and to "bc", after which "bd" matches to the end.
      m = starMask + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == u'*') ++m;
  return m == mask.size();
}

bool MatchesOneMask(StringView name, StringView mask, MaskCase caseRule) {
  // An empty mask matches nothing, so a stray semicolon in a list doesn't let all names through.
  if (mask.empty()) return false;
  if (mask == u"*" || mask == u"*.*") return true;
  // "*." asks for names without an extension: the trailing dot matches the end of a name
  // that has no dot at all.
  if (mask.size() >= 2 && mask.back() == u'.' && mask[mask.size() - 2] == u'*') {
    if (name.find(u'.') != StringView::npos) return false;
    // Without its dot, "read*." becomes "read*" and matches "readme".
    return WildcardMatch(name, mask.substr(0, mask.size() - 1), caseRule);
  }
  if (WildcardMatch(name, mask, caseRule)) return true;
  // "a.*" also matches "a", as the dot of a name without extension is implied.
  if (mask.size() >= 2 && mask.substr(mask.size() - 2) == u".*" && name.find(u'.') == StringView::npos)
    return WildcardMatch(name, mask.substr(0, mask.size() - 2), caseRule);
  return false;
}

}  // namespace

String JoinPath(StringView folder, StringView name) {
  // An absolute name replaces the folder, and an empty folder adds no separator, which would turn
  // a relative name into an absolute one.
  if (folder.empty() || IsAbsolutePath(name)) return String(name);
  String out(folder);
  if (out.back() != kPathSeparator) out += kPathSeparator;
  out += name;
  return out;
}

String FolderPart(StringView path) {
  // Repeated separators before the name are dropped too: "/a//b" gives "/a". A trailing one counts
  // as ending the folder, so "a/b/" gives "a/b" and NamePart gives an empty name.
  size_t slash = LastSeparator(path);
  if (slash == StringView::npos) return {};
  while (slash > 0 && path[slash - 1] == kPathSeparator) --slash;
  // The root is kept as "/", so the folder of "/a" differs from the empty result for a bare "a".
  if (slash == 0) return u"/";
  return String(path.substr(0, slash));
}

String NamePart(StringView path) {
  const size_t slash = LastSeparator(path);
  return String(slash == StringView::npos ? path : path.substr(slash + 1));
}

String ExtensionOf(StringView path) {
  const size_t dot = ExtensionDot(path);
  return dot == StringView::npos ? String() : String(path.substr(dot));
}

// The new extension is appended as given and must bring its own dot; an empty one strips the old.
// A name without an extension just gets it added.
String ChangeExtension(StringView path, StringView extension) {
  const size_t dot = ExtensionDot(path);
  String out(dot == StringView::npos ? path : path.substr(0, dot));
  out += extension;
  return out;
}

bool IsAbsolutePath(StringView path) { return !path.empty() && path.front() == kPathSeparator; }

// Normalises by text only: "/a/./b/../c//" becomes "/a/c". Links are not followed, so after a link
// ".." can name another folder than the system would reach; ResolvedPath handles that case.
String AbsolutePath(StringView path, StringView base) {
  if (path.empty()) return {};
  String full;
  if (IsAbsolutePath(path)) {
    full = path;
  } else {
    // A relative base is itself made absolute first, so the result doesn't stay relative.
    const String folder = base.empty() ? BaseFolder() : AbsolutePath(base);
    full = JoinPath(folder, path);
  }
  std::vector<StringView> parts;
  // The parts are views into `full`, which must not change until the result is put together.
  const StringView view(full);
  size_t start = 0;
  while (start <= view.size()) {
    size_t end = view.find(kPathSeparator, start);
    if (end == StringView::npos) end = view.size();
    const StringView part = view.substr(start, end - start);
    if (part == u"..") {
      // At the root ".." has nothing to remove and is ignored: "/../x" gives "/x".
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != u".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  String out;
  for (StringView part : parts) {
    out += kPathSeparator;
    out += part;
  }
  return out.empty() ? String(u"/") : out;
}

// For "/home/u/a/x.txt" seen from "/home/u/b", two parts are shared, one "../" leaves "b", and the
// result is "../a/x.txt". A path equal to the base gives an empty string.
String MakeRelativePath(StringView path, StringView baseFolder) {
  const String target = AbsolutePath(path);
  const String base = AbsolutePath(baseFolder);
  if (target.empty() || base.empty()) return String(path);
  const auto parts = [](const String& full) {
    std::vector<String> out;
    // Starts at 1 to skip the leading slash; the root therefore has no parts.
    for (size_t start = 1; start < full.size();) {
      size_t end = full.find(kPathSeparator, start);
      if (end == String::npos) end = full.size();
      out.push_back(full.substr(start, end - start));
      start = end + 1;
    }
    return out;
  };
  const std::vector<String> to = parts(target), from = parts(base);
  size_t shared = 0;
  while (shared < to.size() && shared < from.size() && to[shared] == from[shared]) ++shared;
  // With nothing shared but the root, or with another mount in between, the absolute path is
  // returned. The cheap test stands first, as each MountPointOf call reads the mount table again.
  if (shared == 0 || MountPointOf(target) != MountPointOf(base)) return target;
  String out;
  for (size_t i = shared; i < from.size(); ++i) out += u"../";
  for (size_t i = shared; i < to.size(); ++i) {
    out += to[i];
    if (i + 1 < to.size()) out += kPathSeparator;
  }
  return out;
}

String ResolvedPath(StringView path) {
  if (path.empty()) return {};
  // ".." must apply to where a link leads, so the text is not normalised before the
  // resolution, only joined to the current directory.
  const String joined = IsAbsolutePath(path) ? String(path) : JoinPath(BaseFolder(), path);
  char* resolved = ::realpath(Utf16ToUtf8(joined).c_str(), nullptr);
  // realpath fails when the path does not exist; the text form is then returned with its links
  // unresolved.
  if (!resolved) return AbsolutePath(path);
  String out = Utf8ToUtf16(resolved);
  std::free(resolved);
  return out;
}

int ComparePaths(StringView a, StringView b) {
  // Compares the raw text by UTF-16 units, without normalising: "/a" and "/a/" differ here but are
  // equal for SamePath.
  const int order = a.compare(b);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

bool SamePath(StringView a, StringView b) { return AbsolutePath(a) == AbsolutePath(b); }

String IncludeTrailingSeparator(StringView path) {
  String out(path);
  // An empty path stays empty, since adding a separator would make it the root.
  if (!out.empty() && out.back() != kPathSeparator) out += kPathSeparator;
  return out;
}

String ExcludeTrailingSeparator(StringView path) {
  // Stopping at one character keeps the root: "//" becomes "/", not an empty string.
  size_t end = path.size();
  while (end > 1 && path[end - 1] == kPathSeparator) --end;
  return String(path.substr(0, end));
}

// Tries the masks of a list in turn and stops at the first match. In "*.txt; *.md" the second is
// cut out as " *.md" and loses its blank before matching.
bool MatchesMask(StringView name, StringView mask, MaskCase caseRule) {
  size_t start = 0;
  for (;;) {
    const size_t end = mask.find(u';', start);
    StringView one = mask.substr(start, end == StringView::npos ? StringView::npos : end - start);
    while (!one.empty() && one.front() == u' ') one.remove_prefix(1);
    while (!one.empty() && one.back() == u' ') one.remove_suffix(1);
    if (MatchesOneMask(name, one, caseRule)) return true;
    if (end == StringView::npos) return false;
    // After a final semicolon this equals the mask's length, which substr still accepts; the last
    // round then sees an empty mask and ends.
    start = end + 1;
  }
}

String MountPointOf(StringView path) {
  // The path is made absolute first because the lookup climbs from parent to parent down to "/".
  const std::string mount = posix::MountPointOf(Utf16ToUtf8(AbsolutePath(path)));
  return Utf8ToUtf16(mount);
}

}  // namespace qlx::platform
