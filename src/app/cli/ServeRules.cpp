#include "app/cli/ServeRules.h"

#include <array>
#include <cstdint>
#include <cstdio>

#include "builder/Encoding.h"
#include "util/TextUtil.h"

namespace glenvor::cli {

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Lower(c);
  return out;
}

// The served page's own script. It runs after the page's scripts (it comes
// after the page's last byte, and its DOMContentLoaded handler after
// theirs) and reads the page's state only where the page keeps it: the
// slide in the address ("#3"), and the slide strip of the sample script
// when there is one.
// When a build changed only slide lines (the rest of the page, its "frame",
// is the same) and the sample script's strip is there, the new page's
// lines are fetched and handed to the strip, which shows the same slide
// again: no reload, so no waiting for the browser to read, lay out and
// paint a whole new page. Anything else reloads the page: the slide shown
// goes into the address first, so the new page opens on it as any page
// opened at "#3" does; Show All and the place in the list ride along in
// the session's storage.
constexpr const char* kReloadScript = R"JS(
<script>
(function () {
  "use strict";
  var built = @GEN@;
  var frame = "@FRAME@";
  var key = "glenvor-serve:" + location.pathname;
  var kept = null;
  try {
    kept = JSON.parse(sessionStorage.getItem(key));
    sessionStorage.removeItem(key);
  } catch (e) {}
  function strip() { return window.slidePage && window.slidePage.strip; }
  function restore() {
    var s = strip();
    if (!kept || !kept.all || !s || !s.showAll || s.showingAll) return;
    s.showAll({ fromHistory: true });
    window.scrollTo(0, kept.y);
  }
  if (document.readyState === "loading") {
    document.addEventListener("DOMContentLoaded", restore);
  } else {
    restore();
  }
  function reload() {
    var s = strip();
    var state = { all: !!(s && s.showingAll), y: window.scrollY };
    try { sessionStorage.setItem(key, JSON.stringify(state)); } catch (e) {}
    if (s && s.tabs && s.tabs.length && /^(#\d+)?$/.test(location.hash)) {
      var here = "#" + (s.index + 1);
      if (location.hash !== here) history.replaceState(history.state, "", here);
    }
    location.reload();
  }
  // The slide lines of a served page: from its first slide's line to the
  // strip's write().
  function slideLinesOf(text) {
    var from = text.indexOf("\nvar pane1 = ");
    var to = from < 0 ? -1 : text.indexOf("\nts.write();", from);
    return to < 0 ? null : text.slice(from + 1, to).replace(/\r\n?/g, "\n");
  }
  function canSwap(s) {
    return s && !s.partial && !s.showingAll && s.complete && s.show &&
      typeof window.paneTabs === "function" && window.fetch;
  }
  function swap(state) {
    var s = strip();
    if (!canSwap(s)) return reload();
    fetch(location.pathname, { cache: "no-store" }).then(function (r) {
      return r.ok ? r.text() : null;
    }).then(function (text) {
      var made = text && /\n  var built = (\d+);\n  var frame = "([0-9a-f]*)";/.exec(text);
      var lines = text && slideLinesOf(text);
      var tabs = lines && window.paneTabs(lines);
      if (!made || made[2] !== frame || !tabs || !tabs.length || !canSwap(strip())) return reload();
      built = Number(made[1]);
      var at = s.index;
      s.tabs = [];
      s.complete(tabs);
      s.show(Math.min(at, tabs.length - 1), { keepAddress: true });
      showFailure(state.failure);
      listen();
    }, reload);
  }
  function showFailure(text) {
    var box = document.getElementById("glenvor-serve-failure");
    if (!text) {
      if (box) box.parentNode.removeChild(box);
      return;
    }
    if (!box) {
      box = document.createElement("pre");
      box.id = "glenvor-serve-failure";
      box.setAttribute("role", "alert");
      box.style.cssText = "position:fixed;left:0;right:0;bottom:0;z-index:2147483647;" +
        "margin:0;padding:12px 16px;max-height:50vh;overflow:auto;white-space:pre-wrap;" +
        "background:#fff0f0;color:#600;border-top:4px solid #c00;" +
        "font:14px/1.4 monospace;text-align:left";
      document.documentElement.appendChild(box);
    }
    box.textContent = text;
  }
  var events = null;
  function listen() {
    if (events) return;
    events = new EventSource("@LIVE@");
    events.addEventListener("state", function (e) {
      var state = JSON.parse(e.data);
      if (state.built === built) return showFailure(state.failure);
      events.close();
      events = null;
      if (frame && state.frame === frame) swap(state); else reload();
    });
  }
  listen();
})();
</script>
)JS";

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (byte < 0x20 || c == '<') {
      std::array<char, 8> hex{};
      std::snprintf(hex.data(), hex.size(), "\\u%04x", byte);
      out += hex.data();
    } else {
      out += c;
    }
  }
  out += '"';
}

std::string Script(unsigned long generation, const std::string& frame) {
  std::string script = ReplaceAll(kReloadScript, "@GEN@", std::to_string(generation));
  script = ReplaceAll(script, "@FRAME@", frame);
  return ReplaceAll(script, "@LIVE@", kLivePath);
}

}  // namespace

bool HostAllowed(std::string_view host, int port) {
  const std::string suffix = ":" + std::to_string(port);
  if (host.size() <= suffix.size() || !host.ends_with(suffix)) return false;
  const std::string name = LowerCase(host.substr(0, host.size() - suffix.size()));
  return name == kServeAddress || name == "localhost";
}

std::optional<std::string> RelativeRequestPath(std::string_view path) {
  if (path.empty() || path.front() != '/' || path.find('\0') != std::string_view::npos)
    return std::nullopt;
  std::string relative;
  std::size_t at = 1;
  while (at <= path.size()) {
    std::size_t end = path.find('/', at);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(at, end - at);
    if (!part.empty()) {
      if (part.front() == '.') return std::nullopt;  // ".", ".." and hidden names
      if (!relative.empty()) relative += '/';
      relative += part;
    }
    at = end + 1;
  }
  return relative;
}

bool ServableRealPath(std::string_view folder, std::string_view real) {
  if (real.size() <= folder.size() + 1 || !real.starts_with(folder) || real[folder.size()] != '/')
    return false;
  const std::string_view below = real.substr(folder.size());
  return below.find("/.") == std::string_view::npos;
}

std::string ContentTypeOf(std::string_view name) {
  static constexpr std::pair<const char*, const char*> kTypes[] = {
      {".htm", "text/html"},      {".html", "text/html"},      {".css", "text/css"},
      {".js", "text/javascript"}, {".mjs", "text/javascript"}, {".json", "application/json"},
      {".txt", "text/plain"},     {".jpg", "image/jpeg"},      {".jpeg", "image/jpeg"},
      {".png", "image/png"},      {".gif", "image/gif"},       {".svg", "image/svg+xml"},
      {".webp", "image/webp"},    {".avif", "image/avif"},     {".ico", "image/vnd.microsoft.icon"},
      {".bmp", "image/bmp"},      {".woff", "font/woff"},      {".woff2", "font/woff2"},
      {".ttf", "font/ttf"},       {".otf", "font/otf"},        {".mp4", "video/mp4"},
      {".webm", "video/webm"},    {".ogg", "audio/ogg"},       {".mp3", "audio/mpeg"},
      {".wav", "audio/wav"},      {".pdf", "application/pdf"},
  };
  const std::size_t slash = name.rfind('/');
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
    return "application/octet-stream";
  const std::string extension = LowerCase(name.substr(dot));
  for (const auto& [ext, type] : kTypes)
    if (extension == ext) return type;
  return "application/octet-stream";
}

std::string PageContentType(std::string_view page) {
  const PageCharset charset = PageCharsetOf(page);
  // A name browsers do not know would be guessed at anyway; a label is one
  // of the known ones, whose letters a header may carry as they are.
  if (charset.Label.empty() || charset.Doubt == CharsetDoubt::Unknown) return "text/html";
  for (const char c : charset.Label)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' ||
          c == ':'))
      return "text/html";
  return "text/html; charset=" + charset.Label;
}

std::string FrameKey(std::string_view page) {
  const std::size_t from = page.find("\nvar pane1 = ");
  if (from == std::string_view::npos) return "";
  const std::size_t to = page.find("\nts.write();", from);
  if (to == std::string_view::npos) return "";
  // FNV-1a: the same key for the same bytes in every run.
  std::uint64_t hash = 14695981039346656037ULL;
  const auto add = [&hash](std::string_view part) {
    for (const char c : part) {
      hash ^= static_cast<unsigned char>(c);
      hash *= 1099511628211ULL;
    }
  };
  add(page.substr(0, from + 1));
  add("\x01");  // where the slide lines were, so no shift of bytes matches
  add(page.substr(to));
  std::array<char, 17> hex{};
  std::snprintf(hex.data(), hex.size(), "%016llx", static_cast<unsigned long long>(hash));
  return hex.data();
}

std::string WithReloadScript(std::string page, unsigned long generation) {
  if (PageCharsetOf(page).Label == "utf-16") return page;
  const std::string frame = FrameKey(page);
  page += Script(generation, frame);
  return page;
}

std::string PlaceholderPage(unsigned long generation) {
  return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>glenvor-build "
         "--serve</title></head><body></body></html>\n" +
         Script(generation, "");
}

std::string StateEvent(unsigned long generation, std::string_view failure, std::string_view frame) {
  std::string event = "event: state\ndata: {\"built\":" + std::to_string(generation) +
                      ",\"frame\":\"" + std::string(frame) + "\",\"failure\":";
  AppendJsonString(event, failure);
  event += "}\n\n";
  return event;
}

}  // namespace glenvor::cli
