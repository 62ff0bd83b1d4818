// rewrite_file on POSIX: links followed by hand, writers serialised by open file
// description locks (fcntl F_OFD_SETLK, Linux 3.15 and later) on a lock file, a
// temporary file per write made with O_EXCL, rename(2) over the file.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>

#include "store/file_io.h"

namespace tc {
namespace {

namespace fs = std::filesystem;

constexpr int LINK_HOPS = 40;  // as the kernel's own limit on following links

std::int64_t monotonic_ms() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000;
}

void sleep_ms(int ms) {
  timespec t{ms / 1000, static_cast<long>(ms % 1000) * 1'000'000};
  while (::nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

// The file a path names once every symbolic link on its last part is followed;
// the path of a file that does not exist yet is itself. nullopt for a link loop.
std::optional<fs::path> follow_links(fs::path p) {
  for (int hop = 0; hop < LINK_HOPS; ++hop) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    std::string target(PATH_MAX, '\0');
    const ssize_t n = ::readlink(p.c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) return std::nullopt;
    target.resize(static_cast<std::size_t>(n));
    const fs::path next(target);
    p = next.is_absolute() ? next : p.parent_path() / next;
  }
  return std::nullopt;
}

bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// One byte of the lock file, taken (and polled for, up to the deadline) or let go.
bool lock_byte(int fd, off_t byte, bool take, std::int64_t deadline_ms) {
  struct flock range {};
  range.l_type = take ? F_WRLCK : F_UNLCK;
  range.l_whence = SEEK_SET;
  range.l_start = byte;
  range.l_len = 1;
  int pause = 1;
  for (;;) {
    if (::fcntl(fd, F_OFD_SETLK, &range) == 0) return true;
    if (errno != EAGAIN && errno != EACCES && errno != EINTR) return false;
    if (monotonic_ms() >= deadline_ms) return false;
    sleep_ms(pause);
    pause = pause < 4 ? pause * 2 : 4;
  }
}

// The writers' turn: byte 0 of the lock file is the queue, byte 1 the file. A
// writer takes the queue, then the file, then lets the queue go, so a writer that
// finishes and comes straight back finds the next one already holding the queue
// and waits behind it: two writers alternate instead of one starving the other.
class TurnLock {
 public:
  TurnLock(const fs::path& lock_path, mode_t mode, int wait_ms) {
    fd_ = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd_ < 0) return;
    const std::int64_t deadline = monotonic_ms() + wait_ms;
    if (!lock_byte(fd_, 0, true, deadline)) return;
    held_ = lock_byte(fd_, 1, true, deadline);
    lock_byte(fd_, 0, false, 0);
  }
  ~TurnLock() {
    if (fd_ >= 0) ::close(fd_);  // closing lets every lock of this open file go
  }
  TurnLock(const TurnLock&) = delete;
  TurnLock& operator=(const TurnLock&) = delete;
  bool held() const { return held_; }

 private:
  int fd_ = -1;
  bool held_ = false;
};

void remove_temporaries(const fs::path& folder, const std::string& file_name) {
  DIR* d = ::opendir(folder.c_str());
  if (d == nullptr) return;
  const int dir_fd = ::dirfd(d);
  while (const dirent* e = ::readdir(d)) {
    if (is_temporary_of<char>(e->d_name, file_name)) ::unlinkat(dir_fd, e->d_name, 0);
  }
  ::closedir(d);
}

// A temporary file of this write's own beside the file, made exclusively.
int make_temporary(const fs::path& folder, const std::string& file_name, mode_t mode, std::string& name) {
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME, &t);
    const unsigned long unique = static_cast<unsigned long>(::getpid()) * 1'000'003ul + (counter++) * 7919ul +
                                 static_cast<unsigned long>(t.tv_nsec);
    name = (folder / ("." + file_name + "." + std::to_string(unique % 1'000'000'007ul) + ".tmp")).string();
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Whether the file may be rewritten: absent, or a regular file that has a write
// permission bit and that this process may write. No write bit for anyone means
// no write whatever the privileges, like the read-only attribute on Windows.
bool writable(const fs::path& file, struct stat& st, bool& exists) {
  exists = ::stat(file.c_str(), &st) == 0;
  if (!exists) return errno == ENOENT;
  return S_ISREG(st.st_mode) && (st.st_mode & 0222) != 0 && ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0;
}

bool replace(const fs::path& target, const fs::path& folder, const std::string& file_name, const std::string& bytes,
             const struct stat* old) {
  std::string temp;
  const int fd = make_temporary(folder, file_name, old != nullptr ? (old->st_mode & 07777) : 0666, temp);
  if (fd < 0) return false;
  bool ok = write_all(fd, bytes.data(), bytes.size());
  if (old != nullptr) {
    // The old file's owner and group where this process may give them (a group
    // alone may be allowed), then its exact mode bits (the umask applied to the
    // new file, and a change of owner clears set-id bits).
    if (::fchown(fd, old->st_uid, old->st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), old->st_gid) != 0) {
      // Left with this process as its owner.
    }
    ok = ok && ::fchmod(fd, old->st_mode & 07777) == 0;
  }
  ok = ::fsync(fd) == 0 && ok;
  ok = (::close(fd) == 0) && ok;
  ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  const int dir_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd >= 0) {
    ::fsync(dir_fd);
    ::close(dir_fd);
  }
  return true;
}

}  // namespace

bool rewrite_file(const fs::path& path, const FileEdit& edit, int wait_ms) {
  const std::optional<fs::path> target = follow_links(path);
  if (!target) return false;
  const fs::path folder = target->has_parent_path() ? target->parent_path() : fs::path(".");
  const std::string file_name = target->filename().string();
  struct stat st {};
  bool exists = false;
  // Checked before taking a turn (a refused write makes no lock file) and again
  // holding it, when another writer may have made or replaced the file.
  if (!writable(*target, st, exists)) return false;
  // Whoever may write the file may take turns: the lock file gets its mode bits.
  const TurnLock lock(folder / (file_name + ".lock"), exists ? (st.st_mode & 0666) : 0666, wait_ms);
  if (!lock.held() || !writable(*target, st, exists)) return false;

  remove_temporaries(folder, file_name);
  std::string old_bytes;
  if (exists) {
    std::optional<std::string> read = read_whole_file(*target);
    if (!read) return false;  // present but unreadable: never replace what we cannot keep
    old_bytes = std::move(*read);
  }
  const std::optional<std::string> new_bytes = edit(old_bytes);
  return new_bytes && replace(*target, folder, file_name, *new_bytes, exists ? &st : nullptr);
}

}  // namespace tc
