// File names as the program handles them, with the Linux rule: "/" is the only separator,
// names compare case-sensitively and there are no drive letters. Where the program thinks of
// a drive, the mount point that holds the path stands for it.
#pragma once

#include "platform/Types.h"

namespace qlx::platform {

inline constexpr char16_t kPathSeparator = u'/';

// Joins a folder and a relative name with exactly one separator between them. An empty
// folder gives the name; an absolute name is returned as it stands.
String JoinPath(StringView folder, StringView name);

// The folder part without its trailing separator: "/a/b.txt" -> "/a", "/b.txt" -> "/",
// "b.txt" -> "". Separators repeated at the split are dropped with it.
String FolderPart(StringView path);

// The name after the last separator: "/a/b.txt" -> "b.txt"; "/a/" -> "".
String NamePart(StringView path);

// The extension of the name part with its dot: "a/b.tar.gz" -> ".gz". A name that only
// starts with a dot (".profile") is a hidden file without an extension.
String ExtensionOf(StringView path);

// The path with its extension replaced by `extension` (given with its dot, or empty to
// remove it): ChangeExtension("a/b.txt", ".rtf") -> "a/b.rtf".
String ChangeExtension(StringView path, StringView extension);

bool IsAbsolutePath(StringView path);

// The path made absolute against `base` (the current directory when empty) and normalised
// by text alone: repeated separators, "." and ".." are folded; "/.." stays "/". Links are
// not resolved: "a/link/.." is "a". An empty path names nothing and stays empty.
String AbsolutePath(StringView path, StringView base = {});

// The path as seen from `baseFolder` ("../c/d.txt" for /a/c/d.txt from /a/b), both made
// absolute first. A path that shares nothing but the root with the folder, or lies on
// another mount point, stays absolute, as a link to another drive would.
String MakeRelativePath(StringView path, StringView baseFolder);

// The absolute path with every link resolved (the file must exist); the normalised
// absolute path when it cannot be resolved. Empty for an empty path.
String ResolvedPath(StringView path);

// Case-sensitive ordering of paths by code units; <0, 0 or >0.
int ComparePaths(StringView a, StringView b);
// True when both name the same place after normalisation (links are not resolved).
bool SamePath(StringView a, StringView b);

// Appends "/" to a non-empty path that does not end with one.
String IncludeTrailingSeparator(StringView path);
// Removes trailing separators, but never turns "/" into an empty path.
String ExcludeTrailingSeparator(StringView path);

// Windows-style name masks for directory walks: "*" matches any run of characters, "?"
// exactly one; "*.*" and "*" match every name (with or without a dot), a mask that ends in
// ".*" also matches the name without an extension ("a.*" matches "a"), and "*." matches only
// names without a dot. Several masks may be given separated by ";".
enum class MaskCase { Sensitive, Insensitive };  // insensitive folds ASCII letters only
bool MatchesMask(StringView name, StringView mask, MaskCase caseRule = MaskCase::Sensitive);

// The mount point of the file system that holds `path` (the Linux form of a drive root):
// "/" for most paths, "/media/user/STICK" for a file on a stick. The path need not exist;
// its nearest existing ancestor decides. Empty when nothing can be found.
String MountPointOf(StringView path);

}  // namespace qlx::platform
