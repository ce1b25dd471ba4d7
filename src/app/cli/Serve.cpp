#include "app/cli/Serve.h"

#include <fcntl.h>
#include <httplib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "app/cli/ServeRules.h"
#include "util/Files.h"
#include "util/TextUtil.h"

namespace glenvor::cli {

namespace {

// Bounds. Each open page holds one event stream and so one worker; a
// stream past the cap ends the oldest (a page left open, or one whose
// reload the server has not noticed yet: a live page reconnects). The
// workers beyond the streams' serve files; connections beyond all the
// workers wait in a short queue, and past it in the kernel's.
constexpr std::size_t kMaxStreams = 16;
constexpr std::size_t kFileWorkers = 16;
constexpr std::size_t kQueued = 32;
// A client that sends or takes nothing for this long is dropped.
constexpr time_t kTimeoutSeconds = 5;
constexpr time_t kKeepAliveSeconds = 2;
constexpr std::size_t kKeepAliveRequests = 100;
// A GET or HEAD carries no body.
constexpr std::size_t kMaxPayload = 1024;
// A comment sent on an idle stream, so a page that went away frees its
// worker (its socket fails on the write after the one it closed on).
constexpr std::chrono::seconds kHeartbeat(5);
// A page that lost its stream tries again after this long.
constexpr int kRetryMs = 1000;
// The piece of a file sent at a time.
constexpr std::size_t kPiece = std::size_t{64} * 1024;

// The workers and their queue, shared with the worker threads, which are
// not waited for when the server stops: a worker may be reading from a
// client that sends nothing, and a stop ends the program at once.
struct PoolState {
  std::mutex mutex;
  std::condition_variable work, room;
  std::deque<std::function<void()>> jobs;
  bool stopping = false;

  void Stop() {
    {
      const std::lock_guard<std::mutex> lock(mutex);
      stopping = true;
      jobs.clear();
    }
    work.notify_all();
    room.notify_all();
  }
};

void Work(const std::shared_ptr<PoolState>& pool) {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock<std::mutex> lock(pool->mutex);
      pool->work.wait(lock, [&] { return !pool->jobs.empty() || pool->stopping; });
      if (pool->stopping) return;
      job = std::move(pool->jobs.front());
      pool->jobs.pop_front();
    }
    pool->room.notify_one();
    job();
  }
}

// httplib's queue of accepted connections, bounded: when it is full the
// accepting thread waits, and new connections wait in the kernel.
class BoundedPool : public httplib::TaskQueue {
 public:
  // `keep` holds on to what the jobs use while one runs.
  BoundedPool(std::shared_ptr<PoolState> pool, std::function<std::shared_ptr<void>()> keep)
      : pool_(std::move(pool)), keep_(std::move(keep)) {
    for (std::size_t i = 0; i < kMaxStreams + kFileWorkers; ++i) std::thread(Work, pool_).detach();
  }

  void enqueue(std::function<void()> fn) override {
    std::unique_lock<std::mutex> lock(pool_->mutex);
    pool_->room.wait(lock, [&] { return pool_->jobs.size() < kQueued || pool_->stopping; });
    if (pool_->stopping) return;  // the program is ending; so is the socket
    pool_->jobs.emplace_back([fn = std::move(fn), kept = keep_()] { fn(); });
    lock.unlock();
    pool_->work.notify_one();
  }

  void shutdown() override { pool_->Stop(); }

 private:
  std::shared_ptr<PoolState> pool_;
  std::function<std::shared_ptr<void>()> keep_;
};

struct Descriptor {
  explicit Descriptor(int f) : fd(f) {}
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int fd;
};

// The file an open descriptor reads, as the kernel resolved it.
std::string RealPathOf(int fd) {
  std::array<char, PATH_MAX> link{};
  const std::string proc = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = ::readlink(proc.c_str(), link.data(), link.size() - 1);
  return n > 0 ? std::string(link.data(), static_cast<std::size_t>(n)) : std::string();
}

// The whole file, or nothing when a read fails.
std::optional<std::string> ReadAll(int fd) {
  std::string text;
  std::array<char, kPiece> buffer{};
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return text;
    text.append(buffer.data(), static_cast<std::size_t>(n));
  }
}

// A body held in memory, sent as it is.
void SendWhole(httplib::Response& res, std::string body, const std::string& type) {
  auto text = std::make_shared<const std::string>(std::move(body));
  res.set_content_provider(
      text->size(), type, [text](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        return sink.write(text->data() + offset, std::min(length, text->size() - offset));
      });
}

void Plain(httplib::Response& res, int status, const std::string& text) {
  res.status = status;
  res.set_content(text + "\n", "text/plain; charset=utf-8");
}

}  // namespace

struct PreviewServer::State {
  std::string folder;  // resolved, no trailing '/'
  std::string page;    // its file name
  int port = 0;
  httplib::Server server;
  std::shared_ptr<PoolState> pool = std::make_shared<PoolState>();
  std::thread listener;
  std::atomic<bool> listenerDone{false};

  struct Stream {
    bool sent = false;
    unsigned long seen = 0;  // the version last sent
    bool ended = false;
  };
  std::mutex mutex;
  std::condition_variable changed;
  unsigned long built = 0;    // good builds so far
  std::string frame;          // the frame key of the latest page
  std::string failure;        // the last build's message when it failed
  unsigned long version = 0;  // changes of the two above
  bool stopping = false;
  std::deque<std::shared_ptr<Stream>> streams;

  void Routes(const std::weak_ptr<State>& self);
  void ServeFile(const httplib::Request& req, httplib::Response& res);
  void OpenStream(httplib::Response& res);
  bool Feed(Stream& stream, httplib::DataSink& sink);
};

void PreviewServer::State::Routes(const std::weak_ptr<State>& self) {
  server.new_task_queue = [pool = pool, self]() -> httplib::TaskQueue* {
    return new BoundedPool(pool, [self]() -> std::shared_ptr<void> { return self.lock(); });
  };
  server.set_read_timeout(kTimeoutSeconds, 0);
  server.set_write_timeout(kTimeoutSeconds, 0);
  server.set_keep_alive_timeout(kKeepAliveSeconds);
  server.set_keep_alive_max_count(kKeepAliveRequests);
  server.set_payload_max_length(kMaxPayload);
  // Every request passes here first: only this server's own names, and
  // only reading.
  server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    if (!HostAllowed(req.get_header_value("Host"), port)) {
      Plain(res, 403, "Forbidden: this server answers only 127.0.0.1 and localhost");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (req.method != "GET" && req.method != "HEAD") {
      Plain(res, 405, "Method Not Allowed");
      res.set_header("Allow", "GET, HEAD");
      res.set_header("Connection", "close");
      return httplib::Server::HandlerResponse::Handled;
    }
    // A GET or HEAD with a body would leave that body to be read as the
    // next request.
    if (req.has_header("Transfer-Encoding") ||
        (req.has_header("Content-Length") && req.get_header_value("Content-Length") != "0")) {
      Plain(res, 400, "Bad Request: a GET or HEAD carries no body");
      res.set_header("Connection", "close");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  server.Get(R"(/\.glenvor-live)",
             [this](const httplib::Request&, httplib::Response& res) { OpenStream(res); });
  server.Get(R"([\s\S]*)",
             [this](const httplib::Request& req, httplib::Response& res) { ServeFile(req, res); });
}

void PreviewServer::State::ServeFile(const httplib::Request& req, httplib::Response& res) {
  res.set_header("Cache-Control", "no-store");
  res.set_header("X-Content-Type-Options", "nosniff");
  const std::optional<std::string> relative = RelativeRequestPath(req.path);
  if (!relative) return Plain(res, 404, "Not Found");
  if (relative->empty()) {
    // The folder itself is never listed: its address leads to the talk.
    res.status = 302;
    res.set_header("Location", "/" + PercentEncoded(page));
    return;
  }
  const bool isPage = *relative == page;
  // Read before the page is opened: a build that finishes in between gives
  // the new page with the old number, which reloads once more; never the
  // old page with the new number, which would miss the new one.
  unsigned long generation = 0;
  {
    const std::lock_guard<std::mutex> lock(mutex);
    generation = built;
  }
  const Descriptor file(
      ::open((folder + "/" + *relative).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.fd < 0) {
    if (isPage && errno == ENOENT)
      return SendWhole(res, PlaceholderPage(generation), "text/html; charset=utf-8");
    return Plain(res, errno == EACCES ? 403 : 404, errno == EACCES ? "Forbidden" : "Not Found");
  }
  // What was opened, not what the path looked like: a link that leads out
  // of the folder, or to a hidden file, is refused however it got there.
  if (!ServableRealPath(folder, RealPathOf(file.fd))) return Plain(res, 403, "Forbidden");
  struct stat st {};
  if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) return Plain(res, 403, "Forbidden");
  if (isPage) {
    const std::optional<std::string> bytes = ReadAll(file.fd);
    if (!bytes) return Plain(res, 500, "Internal Server Error");
    // Given with its length, so the library sends it as it is: it would
    // compress a body set whole for a browser that accepts that, and
    // brotli at its highest level takes longer than the page's reload.
    SendWhole(res, WithReloadScript(*bytes, generation), PageContentType(*bytes));
    return;
  }
  // Any other file is sent in pieces as it is read, so a large picture or
  // film costs no more memory than a piece.
  auto shared = std::make_shared<Descriptor>(::dup(file.fd));
  if (shared->fd < 0) return Plain(res, 500, "Internal Server Error");
  res.set_content_provider(
      static_cast<std::size_t>(st.st_size), ContentTypeOf(*relative),
      [shared](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        std::array<char, kPiece> buffer{};
        const std::size_t want = std::min(length, buffer.size());
        ssize_t n = -1;
        do {
          n = ::pread(shared->fd, buffer.data(), want, static_cast<off_t>(offset));
        } while (n < 0 && errno == EINTR);
        // A file that shrank meanwhile ends the connection.
        if (n <= 0) return false;
        return sink.write(buffer.data(), static_cast<std::size_t>(n));
      });
}

void PreviewServer::State::OpenStream(httplib::Response& res) {
  auto stream = std::make_shared<Stream>();
  {
    const std::lock_guard<std::mutex> lock(mutex);
    if (streams.size() >= kMaxStreams) {
      streams.front()->ended = true;
      streams.pop_front();
    }
    streams.push_back(stream);
  }
  changed.notify_all();
  res.set_header("Cache-Control", "no-store");
  res.set_chunked_content_provider(
      "text/event-stream",
      [this, stream](std::size_t, httplib::DataSink& sink) { return Feed(*stream, sink); },
      [this, stream](bool) {
        const std::lock_guard<std::mutex> lock(mutex);
        std::erase(streams, stream);
      });
}

bool PreviewServer::State::Feed(Stream& stream, httplib::DataSink& sink) {
  std::unique_lock<std::mutex> lock(mutex);
  if (stream.sent)
    changed.wait_for(lock, kHeartbeat,
                     [&] { return stopping || stream.ended || stream.seen != version; });
  if (stopping || stream.ended) {
    lock.unlock();
    sink.done();
    return true;
  }
  std::string text;
  if (!stream.sent) text = "retry: " + std::to_string(kRetryMs) + "\n\n";
  if (!stream.sent || stream.seen != version)
    text += StateEvent(built, failure, frame);
  else
    text += ": still here\n\n";
  stream.sent = true;
  stream.seen = version;
  lock.unlock();
  return sink.write(text.data(), text.size());
}

PreviewServer::PreviewServer(const std::string& folder, const std::string& page, int port)
    : state_(std::make_shared<State>()) {
  char* real = ::realpath(folder.empty() ? "." : folder.c_str(), nullptr);
  if (!real) throw FileError::CannotOpen(folder.empty() ? "." : folder, errno);
  state_->folder = real;
  std::free(real);  // NOLINT(cppcoreguidelines-no-malloc): realpath's own allocation
  if (state_->folder == "/") state_->folder.clear();
  state_->page = page;
  state_->Routes(state_);
  errno = 0;
  const int bound = port == 0 ? state_->server.bind_to_any_port(kServeAddress)
                              : (state_->server.bind_to_port(kServeAddress, port) ? port : -1);
  if (bound <= 0) {
    const int error = errno;
    throw FileError("Cannot serve on " + std::string(kServeAddress) + ":" + std::to_string(port),
                    error);
  }
  state_->port = bound;
  State* state = state_.get();
  state_->listener = std::thread([state] {
    state->server.listen_after_bind();
    state->listenerDone = true;
  });
}

PreviewServer::~PreviewServer() { Stop(); }

int PreviewServer::Port() const { return state_->port; }

std::string PreviewServer::Address() const {
  return "http://" + std::string(kServeAddress) + ":" + std::to_string(state_->port) + "/" +
         PercentEncoded(state_->page);
}

void PreviewServer::PageReplaced() {
  // Read here, on the builds' thread, where no build can replace it
  // meanwhile; a page that cannot be read gets no key (a reload).
  std::string frame;
  try {
    frame = FrameKey(ReadFileBytes(state_->folder + "/" + state_->page));
  } catch (const FileError&) {
  }
  {
    const std::lock_guard<std::mutex> lock(state_->mutex);
    ++state_->built;
    state_->frame = frame;
    state_->failure.clear();
    ++state_->version;
  }
  state_->changed.notify_all();
}

void PreviewServer::BuildFailed(const std::string& message) {
  {
    const std::lock_guard<std::mutex> lock(state_->mutex);
    state_->failure = message;
    ++state_->version;
  }
  state_->changed.notify_all();
}

void PreviewServer::Stop() {
  {
    const std::lock_guard<std::mutex> lock(state_->mutex);
    if (state_->stopping) return;
    state_->stopping = true;
  }
  state_->changed.notify_all();
  state_->pool->Stop();
  // A stop asked for before the listener began to accept would find
  // nothing to close and leave it accepting for good.
  while (!state_->server.is_running() && !state_->listenerDone) std::this_thread::yield();
  state_->server.stop();
  if (state_->listener.joinable()) state_->listener.join();
}

}  // namespace glenvor::cli
