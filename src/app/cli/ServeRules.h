#pragma once
// --serve's rules without a socket: which requests are let in, which paths
// name a file that may be served, what a file is served as, and the small
// script that the served copy of the page gets so that it reloads itself
// after each build.

#include <optional>
#include <string>
#include <string_view>

namespace glenvor::cli {

// The address the server listens on; nothing else on the machine's network
// reaches it.
inline constexpr const char* kServeAddress = "127.0.0.1";
// The path of the event stream the served page listens to. Hidden, so no
// file of the folder can ever stand in its place (hidden files are never
// served).
inline constexpr const char* kLivePath = "/.glenvor-live";

// True when `host` (a request's Host header) names this server as the
// browser reached it: 127.0.0.1 or localhost (any letter case) with the
// port. Anything else is refused: a web site whose name was made to point
// at 127.0.0.1 (DNS rebinding) sends its own name.
bool HostAllowed(std::string_view host, int port);

// The path of a request (already percent-decoded) as a path relative to the
// served folder, empty for the folder itself. Nothing for a path that does
// not start with '/', holds a NUL, or has a component that is "..", "." or
// starts with '.' (hidden files and folders are never served).
std::optional<std::string> RelativeRequestPath(std::string_view path);

// True when `real` (a resolved path) lies inside `folder` (resolved, no
// trailing '/') and no component below `folder` is hidden: a link that
// leads out of the folder, or onto a hidden file, is refused.
bool ServableRealPath(std::string_view folder, std::string_view real);

// The Content-Type of a file by its extension (any letter case);
// application/octet-stream for one not known.
std::string ContentTypeOf(std::string_view name);

// The Content-Type of the page: text/html with the charset the page
// declares, when it declares one browsers know.
std::string PageContentType(std::string_view page);

// The page as served: its bytes with the reload script after them. The
// script knows the build `generation` the page came from, so a build that
// finished before its event stream opened still reloads it. A page whose
// charset is UTF-16 is left as it is (the script's bytes would not read as
// text there).
std::string WithReloadScript(std::string page, unsigned long generation);

// What a page is apart from its slide lines (from the first slide's line
// to the strip's write()), as a short key: two pages with one key differ in
// slides only, which the served page can take in without a reload. Empty
// for a page without slide lines.
std::string FrameKey(std::string_view page);

// What stands in for the page while it does not exist yet (the first build
// failed): nothing but the reload script, which shows the failure.
std::string PlaceholderPage(unsigned long generation);

// One server-sent event telling the page the latest good build, the frame
// key of its page and, when the latest build failed, its message ("" when
// it did not).
std::string StateEvent(unsigned long generation, std::string_view failure, std::string_view frame);

}  // namespace glenvor::cli
