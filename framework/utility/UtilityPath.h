#pragma once
// Path helpers: slash normalisation, file addresses for local paths and removal of empty folder trees.

#include <optional>
#include <string>

namespace VovavAzurav::Utility::Path {

// `path` with every backslash turned into a slash; absent in, absent out.
std::optional<std::string> GetRegularPath(const std::optional<std::string>& path);

// An address for a web or file request: slashes normalised; a text with "://" is kept, anything else becomes
// "file:///" + the path with one slash after the prefix ("/data/x" and "data/x" give "file:///data/x").
// Absent in, absent out.
std::optional<std::string> GetRemotePath(const std::optional<std::string>& path);

// Deletes the folder's empty sub-folder trees, then the folder when nothing is left in it; true when the folder
// itself was deleted. Symbolic links are never followed: a link is an entry that stays, and a link given as
// `directoryName` gives false. Failures give false and log nothing; an empty name raises VovavAzuravException
// "Directory name is invalid.".
bool RemoveEmptyDirectory(const std::string& directoryName);

} // namespace VovavAzurav::Utility::Path
