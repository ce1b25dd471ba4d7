#pragma once
// The Create command without its window: source lines, `style` and
// `template` in, the page and its backup out, options remembered. The
// entry points; the parts live beside: the request and result
// (Request.h), the pipeline (Compose.h), the page's fixed lines
// (PageFrame.h), the placeholders (Placeholders.h), the page sinks
// (PageSinks.h), the backup (Backup.h), the commit (Commit.h), the delay
// (DelayPrompt.h) and the warnings (Warnings.h).

#include <functional>
#include <string>

#include "builder/DelayPrompt.h"
#include "builder/LineSource.h"
#include "builder/Request.h"
#include "builder/Warnings.h"
#include "util/LineList.h"

namespace glenvor {

// The page lines from the source lines and the two side texts: the one
// pipeline (Compose) into a line list, the delay asked for and the
// all-heading alert told as BuildPresentation does. The side
// texts are used as given; BuildPresentation passes each file's lines with
// CR LF after every line, the last included.
Lines ComposePage(const Lines& sourceLines, const std::string& styleText,
                  const std::string& templateText, const PresentationOptions& options,
                  const BuilderCallbacks& callbacks);

// A side file (`style`, `template`) as one text: its lines, each followed by
// CR LF. Throws FileError "Cannot open file <name>".
std::string ReadSideFile(const std::string& name);

// A thin adapter over OldPage (Backup.h), the backup the commit makes.
// Keeps the file at `path`, if there is one, as its backup (the path with
// the extension ".BAK"): a hard link that replaces an older backup, the file
// staying where it is (where the file system has no hard links, a copy of
// it). When the backup cannot be made, the file's text is kept under a
// numbered name beside it and `showNote` hears "Trouble making a backup for
// <path>|The old page is kept as <name>". Throws FileError as OldPage
// does.
void BackupFile(const std::string& path, const std::function<void(const std::string&)>& showNote);

// A thin adapter: the request's SourceLines read as a LineSource by the
// BuildPresentation below.
BuildResult BuildPresentation(const PresentationRequest& request,
                              const BuilderCallbacks& callbacks);

// The build itself: the one pipeline (Compose) into the page's file or
// descriptor, then the commit and the options stored. For a source read
// line by line, such as a file read by
// FileLineSource (the request's SourceLines are not used): the page is made
// while the source is read and streamed into its file, so neither is ever
// held whole (a source that cannot be read twice, such as a pipe, has its
// heading held). A source that fails to read ends the build with the
// source's FileError message; so does a page or a backup that is the
// source itself, and running out of memory ("Cannot create file <page>
// (not enough memory)"). A build that fails leaves the old page and its
// backup as they were.
BuildResult BuildPresentation(LineSource& source, const PresentationRequest& request,
                              const BuilderCallbacks& callbacks);

}  // namespace glenvor
