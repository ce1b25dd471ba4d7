/*
 * Runs a child process whose three standard streams are unlinked temporary files instead of pipes,
 * so the child cannot block on a full pipe and its output can be read while it still runs. The
 * constructor forks and executes, Finish waits for the end and collects both outputs, and the
 * destructor kills and reaps a child that Finish has not taken. A positive pid_ means there is
 * still a child to reap.
 */
#include "support/RunProgram.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "util/Files.h"

namespace glenvor::test {

namespace {

// An unlinked temporary file that takes one stream.
int CaptureFile() {
  char pattern[] = "/tmp/glenvor-run-XXXXXX";
  const int fd = ::mkstemp(pattern);
  if (fd < 0) throw FileError::CannotCreate("/tmp/glenvor-run-XXXXXX");
  ::unlink(pattern);
  return fd;
}

// The child writes through a descriptor that shares its offset with this one, so pread, which
// leaves the offset alone, is needed: a plain read would move the place of the child's next write.
// The length of the text is the next offset, so after 4096 bytes the second read starts at 4096.
std::string ReadAll(int fd) {
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = ::pread(fd, buf, sizeof buf, static_cast<off_t>(text.size()))) > 0;)
    text.append(buf, std::size_t(n));
  return text;
}

}  // namespace

StartedProgram::StartedProgram(const std::string& program, const std::vector<std::string>& args,
                               const std::string& folder, const ProgramSetup& setup,
                               const std::function<void()>& inChild) {
  const int in = CaptureFile();
  // The input is complete before the fork, so the child meets end of file after it. The rewind is
  // needed as the child inherits the offset.
  if (::write(in, setup.input.data(), setup.input.size()) !=
      static_cast<ssize_t>(setup.input.size()))
    throw FileError::CannotCreate("/tmp/glenvor-run-XXXXXX");
  ::lseek(in, 0, SEEK_SET);
  out_ = CaptureFile();
  err_ = CaptureFile();
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  pid_ = ::fork();
  if (pid_ == 0) {
    // putenv keeps the pointer it is given; the strings in setup.env stay in place until execv
    // replaces the process.
    for (const auto& e : setup.env) ::putenv(const_cast<char*>(e.c_str()));
    // A folder that cannot be entered gives status 127, as a failed execv does. _exit leaves the
    // stdio buffers copied from the parent unflushed, so nothing is printed twice.
    if (::chdir(folder.c_str()) != 0) ::_exit(127);
    ::dup2(in, 0);
    ::dup2(out_, 1);
    ::dup2(err_, 2);
    if (inChild) inChild();
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(in);
}

StartedProgram::~StartedProgram() {
  // Finish sets pid_ to -1 after reaping, so no signal goes to a process id the system may have
  // given away again.
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (out_ >= 0) ::close(out_);
  if (err_ >= 0) ::close(err_);
}

std::string StartedProgram::ErrSoFar() const { return ReadAll(err_); }

// The files have no name left, so the watch goes through this process's own descriptor links,
// which work only while this object keeps them open.
WakeOn StartedProgram::Output() const {
  return {{"/proc/self/fd/" + std::to_string(out_), "/proc/self/fd/" + std::to_string(err_)}, {}};
}

ProgramRun StartedProgram::Finish(int limitSeconds) {
  ProgramRun run;
  int status = 0;
  pid_t done = 0;
  if (pid_ > 0 && limitSeconds > 0) {
    // Its pidfd turns readable when it ends; without one (a kernel before
    // 5.3) the wait asks again and again.
    const int ended = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    WakeOn wake;
    if (ended >= 0) wake.readable.push_back(ended);
    // waitpid gives 0 while the child runs. The asking that sees the end also reaps the child and
    // fills status.
    if (!Eventually([&] { return (done = ::waitpid(pid_, &status, WNOHANG)) != 0; },
                    std::chrono::seconds(limitSeconds), wake)) {
      run.timedOut = true;
      ::kill(pid_, SIGKILL);
    }
    if (ended >= 0) ::close(ended);
  }
  // Still 0 here means no limit was given or the child was just killed; a child reaped above must
  // not be waited for twice.
  if (done == 0 && pid_ > 0) done = ::waitpid(pid_, &status, 0);
  if (done == pid_) {
    if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  }
  pid_ = -1;
  run.out = ReadAll(out_);
  run.err = ReadAll(err_);
  return run;
}

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& folder, const ProgramSetup& setup) {
  return StartedProgram(program, args, folder, setup).Finish();
}

}  // namespace glenvor::test
