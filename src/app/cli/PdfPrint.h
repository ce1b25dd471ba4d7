#pragma once
// A page printed to PDF by a headless Chromium-family browser. The page's
// own print style decides the layout (the sample style prints every slide).

#include <optional>
#include <string>
#include <vector>

namespace glenvor::cli {

// The browsers looked for on the PATH, in this order.
inline const std::vector<std::string> kBrowsers = {"chromium", "chromium-browser", "google-chrome"};

// The browser to use: `chosen` (a path, or a name looked up on `pathList`)
// when given, else the first of kBrowsers on `pathList`.
std::optional<std::string> FindBrowser(const std::optional<std::string>& chosen,
                                       const std::string& pathList);

// "file://" and the absolute path, every byte but letters, digits and
// "-._~/" percent-encoded.
std::string FileUrl(const std::string& absolutePath);

// The browser's command line that prints `pageUrl` into `pdfPath`, with a
// profile of its own in `profileDir`. The sandbox is turned off only for
// root, where the browser refuses to start with it.
std::vector<std::string> BrowserCommand(const std::string& browser, const std::string& pageUrl,
                                        const std::string& pdfPath, const std::string& profileDir,
                                        bool asRoot);

// How long a browser may take to print one page.
inline constexpr int kPrintTimeoutMs = 120 * 1000;

// Prints the page at `pagePath` to `pdfPath`, replacing that file whole
// (a temporary file beside it is renamed over it) or leaving it as it was.
// The browser runs as an owned program (StartOwnedProgram): still at work
// after `timeoutMs`, or at an interrupt, it is killed at once with its
// helpers, and it dies with this program. Its profile and its own
// temporary files (TMPDIR) are in a scratch folder removed once it has
// ended. The temporary PDF is removed on every failure, and by the
// handlers of TempRegistration when a signal ends the program.
// Throws FileError "Cannot create file <pdfPath> (<reason>)" when it failed.
void PrintToPdf(const std::string& browser, const std::string& pagePath, const std::string& pdfPath,
                int timeoutMs = kPrintTimeoutMs);

}  // namespace glenvor::cli
