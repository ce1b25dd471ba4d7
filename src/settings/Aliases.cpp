/*
 * Looks up a named directory by reading the alias file anew on each call and scanning its lines
 * from the top.
 */
#include "settings/Aliases.h"

#include "util/Files.h"
#include "util/LineList.h"
#include "util/Paths.h"
#include "util/System.h"
#include "util/TextUtil.h"

namespace glenvor {

std::string DefaultAliasFile() {
  const std::string folder = FolderOf(ProgramPath());
  // The file name is appended without a separator, so a non-empty folder has to end in "/".
  return (folder.empty() ? "./" : folder) + "glenvor.aliases";
}

std::string AliasPath(const std::string& name, const std::string& aliasFile) {
  std::string text;
  try {
    text = ReadFileBytes(aliasFile);
  } catch (const FileError&) {
    throw AliasError("The alias file \"" + aliasFile + "\" cannot be read, so the alias \"" + name +
                     "\" is not configured");
  }
  const std::string wanted = Trim(name);
  for (const std::string& line : SplitLines(text)) {
    // Only the first "=" splits the line, so "a = /x=y" gives "/x=y".
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    if (!SameTextAscii(Trim(std::string_view(line).substr(0, eq)), wanted)) continue;
    std::string dir = Trim(std::string_view(line).substr(eq + 1));
    // The first match decides: an empty directory here ends the search even if a later line
    // repeats the name.
    if (dir.empty())
      // NOLINTNEXTLINE(performance-inefficient-string-concatenation): once, to stop
      throw AliasError("The alias \"" + name + "\" has no directory in \"" + aliasFile + "\"");
    return dir;
  }
  throw AliasError("The alias \"" + name + "\" is not configured in \"" + aliasFile + "\"");
}

}  // namespace glenvor
