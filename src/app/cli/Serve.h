#pragma once
// --serve: the talk's folder over HTTP on the loopback address, and the
// event stream that tells every open copy of the page when a build put a
// new page in place or failed. The builds run on the caller's thread; the
// server only reads what they tell it, so no client, however slow, holds a
// build up.

#include <memory>
#include <string>

namespace glenvor::cli {

class PreviewServer {
 public:
  // Serves `folder` (the page's folder) with `page` (a file name in it) as
  // the page that reloads, on 127.0.0.1:`port` (0: a free port). Listens
  // from here on. Throws FileError when the folder or the port cannot be
  // had.
  PreviewServer(const std::string& folder, const std::string& page, int port);
  ~PreviewServer();
  PreviewServer(const PreviewServer&) = delete;
  PreviewServer& operator=(const PreviewServer&) = delete;

  int Port() const;
  // "http://127.0.0.1:PORT/PAGE".
  std::string Address() const;

  // A build put a new page in place: every copy open reloads.
  void PageReplaced();
  // A build failed with `message` (as printed): every copy shows it until
  // the next good build.
  void BuildFailed(const std::string& message);

  // Stops listening (the port is free when it returns) and ends every
  // event stream. Requests still being read are not waited for: the
  // program ends right after.
  void Stop();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace glenvor::cli
