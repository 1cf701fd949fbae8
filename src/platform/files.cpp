// Names are resolved one component at a time: an exact match first, then the
// first entry (in byte order) that equals it without regard to ASCII case, so
// that a name resolves the same way on every run.
#include "platform/files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <utility>

namespace krv::files {
namespace fs = std::filesystem;

namespace {

// Both slashes separate, so "DATA/SUB\X" splits into three components.
bool IsSeparator(char c) { return c == '/' || c == '\\'; }
// ASCII letters only and independent of the locale; bytes above 127 must match exactly.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Lower(x) == Lower(y); });
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view end) {
  // The size test comes first because the subtraction in substr would wrap round for a text
  // shorter than the ending.
  return text.size() >= end.size() && SameIgnoringCase(text.substr(text.size() - end.size()), end);
}

bool HasWildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The parts are views into s, so they last only as long as the caller's text. Separators in a row,
// or at either end, give no empty part: "\DATA\\PKD.INV" gives DATA and PKD.INV.
std::vector<std::string_view> Components(std::string_view s) {
  std::vector<std::string_view> parts;
  while (!s.empty()) {
    std::size_t end = 0;
    while (end < s.size() && !IsSeparator(s[end])) ++end;
    if (end > 0) parts.push_back(s.substr(0, end));
    // Skips the part and its separator; the minimum covers the last part, which has no separator
    // after it.
    s.remove_prefix(std::min(end + 1, s.size()));
  }
  return parts;
}

// Where resolution starts, and the rest of the name after the drive.
struct Start {
  fs::path base;
  // A view into the name that StartOf was given. It may still begin with a separator, which
  // Components drops.
  std::string_view rest;
  int error = 0;
};

Start StartOf(std::string_view name) {
  const bool hasDrive = name.size() >= 2 && name[1] == ':' &&
                        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
  if (hasDrive) {
    // C is the only drive there is; any other letter is refused before the disk is touched.
    if (Lower(name[0]) != 'c') return {{}, name, kInvalidDrive};
    // The current directory of drive C: is its root.
    return {RootFolder(), name.substr(2)};
  }
  // The two slashes differ only at the front: "\DATA" starts at the folder of drive C:, "/tmp" at
  // the root of the host, and any other name in the current directory.
  if (!name.empty() && name[0] == '\\') return {RootFolder(), name};
  if (!name.empty() && name[0] == '/') return {"/", name};
  return {".", name};
}

bool IsDirectory(const fs::path& p) {
  // The error_code form makes a path that cannot be examined count as no directory instead of
  // throwing.
  std::error_code ec;
  return fs::is_directory(p, ec);
}

bool IsRegularFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

// The entry of `dir` that the component names, or nothing.
std::optional<fs::path> FindEntry(const fs::path& dir, std::string_view spelled,
                                  bool wantDirectory) {
  // Both tests follow symbolic links, so a link to a folder fits where a folder is wanted and a
  // dangling link fits nowhere.
  const auto fits = [&](const fs::path& p) {
    std::error_code ec;
    return wantDirectory ? fs::is_directory(p, ec) : fs::exists(p, ec);
  };
  fs::path exact = dir / std::string(spelled);
  if (fits(exact)) return exact;
  // A directory listing never contains these two, so a scan could not find them after the exact
  // look-up has failed.
  if (spelled == "." || spelled == "..") return std::nullopt;
  std::optional<std::string> best;
  std::error_code ec;
  // If the folder cannot be listed, ec is set, the loop does not run and the component counts as
  // not found.
  for (fs::directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    std::string entry = it->path().filename().string();
    // Listing order is not fixed, so the smallest name is kept: for "pkd.inv", "PKD.INV" beats
    // "Pkd.inv" because K sorts before k. The test that asks the disk comes last and runs only for
    // an entry that would win.
    if (SameIgnoringCase(entry, spelled) && (!best || entry < *best) && fits(it->path())) {
      best = std::move(entry);
    }
  }
  if (!best) return std::nullopt;
  return dir / *best;
}

// The last component: an existing entry, a program without its ".exe", or a
// new name as spelled.
fs::path LastComponent(const fs::path& dir, std::string_view spelled) {
  // An entry that really ends in ".exe" goes before the bare program name.
  if (auto found = FindEntry(dir, spelled, false)) return *found;
  if (EndsWithIgnoringCase(spelled, ".exe")) {
    auto program = FindEntry(dir, spelled.substr(0, spelled.size() - 4), false);
    // Only a regular file will do. This also turns down the folder itself, which FindEntry returns
    // for the empty stem of a name that is just ".exe".
    if (program && IsRegularFile(*program)) return *program;
  }
  // Nothing exists yet, so a file created under this path gets the caller's own spelling and case.
  return dir / std::string(spelled);
}

// Texts of the messages: "Cannot write C:\DATA\PKD.INV: no such directory".
std::string ErrnoReason(int err, bool reading) {
  switch (err) {
    // Files are created when written, so a missing entry can then only be a folder on the way.
    case ENOENT: return reading ? "no such file" : "no such directory";
    case ENOTDIR: return "no such directory";
    case EACCES:
    case EPERM: return "no permission";
    case ENOSPC: return "disk full";
    case EDQUOT: return "disk quota exceeded";
    case EFBIG: return "file too large";
    case EROFS: return "read-only disk";
    case EISDIR: return "it is a directory";
    case EIO: return "disk error";
    default: {
      // The English description, whatever the locale.
      const char* text = strerrordesc_np(err);
      // The description is null for a number the C library does not know; the number itself is
      // shown then.
      std::string reason = text ? text : "error " + std::to_string(err);
      // The reason follows a colon in the message, so it starts in lower case like the fixed texts
      // above.
      if (!reason.empty()) reason[0] = Lower(reason[0]);
      return reason;
    }
  }
}

std::string NameReason(int error) {
  return error == kInvalidDrive ? "invalid drive" : "no such directory";
}

Status Refuse(std::string_view verb, std::string_view name, const std::string& reason) {
  return Status::Fail(std::string(verb) + " " + std::string(name) + ": " + reason);
}

// Writes everything, going on after short writes and interruptions.
// The pieces go in by as few calls as the system allows (writev), each call
// taking up where the last one stopped.
int WriteAll(int fd, std::span<const std::string_view> pieces) {
  // A call with more pieces than this fails as a whole, so longer lists go out in several rounds.
  constexpr std::size_t kMostPieces = 1024;  // IOV_MAX on Linux
  std::vector<iovec> parts;
  parts.reserve(std::min(pieces.size(), kMostPieces));
  std::size_t next = 0;     // the first piece not wholly written
  std::size_t written = 0;  // bytes of it already written
  while (next < pieces.size()) {
    parts.clear();
    for (std::size_t k = next; k < pieces.size() && parts.size() < kMostPieces; ++k) {
      // Only the first piece of a round can be partly written; the ones after it go in from their
      // start.
      const std::string_view rest = pieces[k].substr(k == next ? written : 0);
      if (!rest.empty()) parts.push_back({const_cast<char*>(rest.data()), rest.size()});
    }
    // Only empty pieces are left, so everything has been written.
    if (parts.empty()) return 0;
    const ssize_t n = ::writev(fd, parts.data(), static_cast<int>(parts.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    // No progress on a non-empty request would repeat for ever, so it is reported as a full disk.
    if (n == 0) return ENOSPC;
    std::size_t left = static_cast<std::size_t>(n);
    // Moves past every piece that the call finished. With pieces of 5 and 3 bytes and n = 6, the
    // first is passed, left becomes 1, and the next round starts at byte 1 of the second. Empty
    // pieces are passed as well, since left is never below 0.
    while (next < pieces.size() && left >= pieces[next].size() - written) {
      left -= pieces[next].size() - written;
      written = 0;
      ++next;
    }
    // Added, not assigned: one long piece may need several short writes, and written counts across
    // them.
    written += left;
  }
  return 0;
}

// A name that leads to a file that can be written, or the refusal.
Status WritableTarget(std::string_view name, HostName& host) {
  host = ToHost(name);
  if (host.error != 0) return Refuse("Cannot write", name, NameReason(host.error));
  if (host.device == Device::kConsole) return Refuse("Cannot write", name, "it is the screen");
  // The NUL device passes as writable with its device mark set; the callers look at that mark and
  // drop the output.
  if (host.device == Device::kNone && IsDirectory(host.path)) {
    return Refuse("Cannot write", name, "it is a directory");
  }
  return Status::Ok();
}

// After a failed read, text holds the bytes that came in before the error; after a refusal earlier
// than that it is empty.
Status ReadWhole(std::string_view name, std::string& text) {
  text.clear();
  const HostName host = ToHost(name);
  if (host.error != 0) return Refuse("Cannot read", name, NameReason(host.error));
  if (host.device == Device::kNul) return Status::Ok();
  if (host.device == Device::kConsole) return Refuse("Cannot read", name, "it is the screen");
  const int fd = ::open(host.path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Refuse("Cannot read", name, ErrnoReason(errno, true));
  // Read in place, into room for the whole file and the read that finds its
  // end; a file that grows meanwhile, or a device, gets more room as it goes.
  struct stat info {};
  // The size is used only for a regular file, since other kinds do not report a length that says
  // how much can be read.
  const bool sized = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  std::size_t used = 0;
  // A file of 100 bytes gets room for 101: the first read takes 100, the second asks for the one
  // byte left and returns 0, and nothing has to grow. The extra byte also keeps the size above 0,
  // which the doubling below relies on.
  text.resize(sized ? static_cast<std::size_t>(info.st_size) + 1 : 65536);
  for (;;) {
    if (used == text.size()) text.resize(2 * text.size());
    const ssize_t n = ::read(fd, text.data() + used, text.size() - used);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved first, because close may change errno.
      const int err = errno;
      ::close(fd);
      text.resize(used);
      return Refuse("Cannot read", name, ErrnoReason(err, true));
    }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  ::close(fd);
  text.resize(used);
  return Status::Ok();
}

// The DOS rule: "?" matches one character other than the point, or nothing
// at the end of a name or before its point; "*" matches any run.
bool WildcardMatch(std::string_view pattern, std::string_view name) {
  if (pattern.empty()) return name.empty();
  if (pattern[0] == '*') {
    // Tries each length for the run, from nothing up to the whole rest of the name, until the rest
    // of the pattern fits.
    for (std::size_t i = 0; i <= name.size(); ++i) {
      if (WildcardMatch(pattern.substr(1), name.substr(i))) return true;
    }
    return false;
  }
  if (pattern[0] == '?') {
    // The "?" is used up without taking a character. "PKD?.INV" thus matches "PKD.INV", where the
    // rest at that moment is ".INV", as well as "PKD1.INV".
    if (name.empty() || name[0] == '.') return WildcardMatch(pattern.substr(1), name);
    return WildcardMatch(pattern.substr(1), name.substr(1));
  }
  return !name.empty() && Lower(pattern[0]) == Lower(name[0]) &&
         WildcardMatch(pattern.substr(1), name.substr(1));
}

// "*.*" and "PKD.*" also match names without a point.
bool MatchesFileName(std::string_view pattern, std::string_view name) {
  // A name with a leading point is found only by a pattern that begins with one. This also keeps
  // the temporary files of ReplaceFile, which start with a point, out of ordinary listings.
  if (!name.empty() && name[0] == '.' && (pattern.empty() || pattern[0] != '.')) return false;
  if (WildcardMatch(pattern, name)) return true;
  // For "PKD.*" and the name "PKD" the pattern is cut to "PKD" and matched again. The name must
  // have no point at all, or the first match would already have decided.
  return pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
         name.find('.') == std::string_view::npos &&
         WildcardMatch(pattern.substr(0, pattern.size() - 2), name);
}

}  // namespace

fs::path RootFolder() {
  fs::path root;
  // The environment is read at each call, so a change takes effect with the next name. An empty
  // variable counts as unset, and KRV_ROOT is used as it stands while the other choices get a
  // folder below them.
  if (const char* env = std::getenv("KRV_ROOT"); env && *env) {
    root = env;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    root = fs::path(home) / ".krv";
  } else if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) {
    root = fs::path(user->pw_dir) / ".krv";
  } else {
    root = ".krv";
  }
  std::error_code ec;
  fs::create_directories(root, ec);  // a failure shows when the folder is used
  return root;
}

// Turns a program's name into a host path by walking down from the start folder. The path is
// filled in even when a folder is missing; only an invalid drive leaves it empty. A last component
// that does not exist is no error, since the caller may be about to create it.
HostName ToHost(std::string_view name) {
  name = Trim(name);
  const Start start = StartOf(name);
  if (start.error != 0) return {{}, start.error};
  const std::vector<std::string_view> parts = Components(start.rest);
  // "C:", "C:\" and "DATA\" all name a directory, so every component must then be a folder. back()
  // is reached only when there are parts, so rest is not empty there.
  const bool namesDirectory = parts.empty() || IsSeparator(start.rest.back());
  const std::size_t directories = namesDirectory ? parts.size() : parts.size() - 1;

  fs::path path = start.base;
  // A file that exists as spelled is an exact match in every component: one
  // look-up instead of one per component (the spooled stores ask for their
  // files some thousand times in a run).
  if (!namesDirectory && !SameIgnoringCase(parts.back(), "nul") &&
      !SameIgnoringCase(parts.back(), "con")) {
    // The two device names never take this short cut, so a host file called "con" cannot hide the
    // console.
    fs::path exact = path;
    for (const std::string_view part : parts) exact /= std::string(part);
    if (IsRegularFile(exact)) return {exact, 0};
  }
  for (std::size_t i = 0; i < directories; ++i) {
    auto found = FindEntry(path, parts[i], true);
    if (!found) {
      // The rest is added as spelled, so that the path still shows the whole name that was asked
      // for.
      for (std::size_t j = i; j < parts.size(); ++j) path /= std::string(parts[j]);
      return {path, kPathNotFound};
    }
    path = std::move(*found);
  }
  if (namesDirectory) return {path, 0};
  // The walk has checked each folder below the base but not the base itself. For a name of one
  // component this is the only test that the base exists, for instance when the folder of drive C:
  // could not be created.
  if (!IsDirectory(path)) return {path / std::string(parts.back()), kPathNotFound};

  const std::string_view last = parts.back();
  // Devices are recognised in any folder that exists, but "C:\NOSUCH\NUL" has already failed
  // above. The whole component must match, so "NUL.TXT" is an ordinary file.
  if (SameIgnoringCase(last, "nul")) return {"/dev/null", 0, Device::kNul};
  if (SameIgnoringCase(last, "con")) return {path / std::string(last), 0, Device::kConsole};
  return {LastComponent(path, last), 0};
}

bool Exists(std::string_view name) {
  const HostName host = ToHost(name);
  if (host.error != 0) return false;
  // Devices count as existing; a directory does not.
  return host.device != Device::kNone || IsRegularFile(host.path);
}

bool IsConsole(std::string_view name) {
  const HostName host = ToHost(name);
  return host.error == 0 && host.device == Device::kConsole;
}

bool DirectoryExists(std::string_view name) {
  const HostName host = ToHost(name);
  return host.error == 0 && host.device == Device::kNone && IsDirectory(host.path);
}

// Each result is the directory part as the caller typed it plus the name as it is on disk, so it
// can be passed back to the other functions here. Found is emptied first and stays empty on every
// error.
int FindMatches(std::string_view pattern, std::vector<std::string>& found) {
  found.clear();
  pattern = Trim(pattern);
  // The colon counts as a cut too: "C:*.INV" splits into "C:" and "*.INV".
  const std::size_t cut = pattern.find_last_of("/\\:");
  const std::string_view directory =
      cut == std::string_view::npos ? std::string_view() : pattern.substr(0, cut + 1);
  const std::string_view last = pattern.substr(directory.size());
  // Wildcards work in the last component only.
  if (HasWildcard(directory)) return kPathNotFound;

  const HostName folder = ToHost(directory.empty() ? std::string_view(".") : directory);
  if (folder.error != 0) return folder.error;
  if (!IsDirectory(folder.path)) return kPathNotFound;
  if (last.empty()) return kFileNotFound;

  // A plain name goes through ToHost as a whole, so the rules for case and for ".exe" apply:
  // "DATA\view.exe" can come back as "DATA\VIEW".
  if (!HasWildcard(last)) {
    const HostName file = ToHost(pattern);
    if (file.error != 0 || !(file.device != Device::kNone || IsRegularFile(file.path))) {
      return kFileNotFound;
    }
    // A device has no entry of its own name on disk, so its name is returned as typed.
    const std::string onDisk =
        file.device == Device::kNone ? file.path.filename().string() : std::string(last);
    found.push_back(std::string(directory) + onDisk);
    return 0;
  }

  std::error_code ec;
  for (fs::directory_iterator it(folder.path, fs::directory_options::skip_permission_denied, ec),
       end;
       !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (MatchesFileName(last, entry) && IsRegularFile(it->path())) {
      found.push_back(std::string(directory) + entry);
    }
  }
  // The listing comes in no fixed order; sorting makes the result the same on every run.
  std::sort(found.begin(), found.end());
  return found.empty() ? kFileNotFound : 0;
}

std::vector<std::string> SplitLines(std::string_view text) {
  // Ctrl-Z ends a DOS text file. Without one, find returns npos and substr keeps the whole text.
  text = text.substr(0, text.find('\x1a'));
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  // A line end closes a line and does not open another: "A\r\nB\n" gives A and B, while "A\n\nB"
  // gives an empty line between them. An empty text gives no lines.
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // One carriage return at most is dropped; any other stays part of the line.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

Status ReadText(std::string_view name, std::string& text) {
  Status status = ReadWhole(name, text);
  if (const std::size_t end = text.find('\x1a'); end != std::string::npos) text.resize(end);
  return status;
}

Status ReadLines(std::string_view name, std::vector<std::string>& lines) {
  std::string text;
  Status status = ReadText(name, text);
  // Done on failure as well, so lines never keeps its earlier contents and may hold what was read
  // before the error.
  lines = SplitLines(text);
  return status;
}

Status ReplaceFile(std::string_view name, std::string_view contents, bool synced) {
  return ReplaceFile(name, std::span<const std::string_view>(&contents, 1), synced);
}

Status AppendFile(std::string_view name, std::string_view contents, bool synced) {
  return AppendFile(name, std::span<const std::string_view>(&contents, 1), synced);
}

Status ReplaceFile(std::string_view name, std::span<const std::string_view> contents, bool synced) {
  // A held descriptor would go on reading the old file after the rename has put a new one under
  // the name. Closing them all makes the next held read open the new file.
  ReleaseHeldFiles();
  HostName host;
  if (Status refused = WritableTarget(name, host); !refused) return refused;
  if (host.device == Device::kNul) return Status::Ok();

  fs::path target = host.path;
  std::error_code ec;
  if (fs::is_symlink(target, ec)) {
    // A rename onto a link would replace the link itself, so the file it leads to becomes the
    // target. The weak form also works when that file does not exist yet.
    if (fs::path real = fs::weakly_canonical(target, ec); !ec) target = real;
  }
  struct stat old {};
  // Keeps the old permission bits for the new file, which is otherwise created with the defaults.
  const bool replacing = ::stat(target.c_str(), &old) == 0;

  // Beside the target, so that the rename stays on one file system.
  const std::string prefix =
      (target.parent_path() / ("." + target.filename().string() + ".krv")).string() +
      std::to_string(::getpid()) + "-";
  std::string temporary;
  int fd = -1;
  // O_EXCL refuses a name already in use, such as one left by an earlier process with the same
  // number, and the next attempt number is tried. Any other error would come back for each number,
  // so the loop stops there.
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temporary = prefix + std::to_string(attempt);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return Refuse("Cannot write", name, ErrnoReason(errno, false));

  int err = WriteAll(fd, contents);
  if (err == 0 && replacing && ::fchmod(fd, old.st_mode & 07777) != 0) err = errno;
  // The data must be on disk before the rename, or a crash could leave the name leading to a file
  // with missing contents.
  if (err == 0 && synced && ::fsync(fd) != 0) err = errno;
  // Closing can report a write that failed late. An earlier error is kept, since it is the cause.
  if (::close(fd) != 0 && err == 0) err = errno;
  // A rename over an existing file makes ext4 write the new one out before it
  // returns (some milliseconds a file). A scratch file need not outlive a
  // crash, so its old version is removed first and the rename replaces nothing.
  if (err == 0 && !synced && replacing) ::unlink(target.c_str());
  // With synced, the old file is in place until this step exchanges it in one go, so a reader
  // finds either the old contents or the new.
  if (err == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temporary.c_str());
    return Refuse("Cannot write", name, ErrnoReason(err, false));
  }
  // The rename itself survives a power cut only once the directory is synced.
  if (!synced) return Status::Ok();
  if (const int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return Status::Ok();
}

// Held files stay open here: the bytes go into the same file, so descriptors already open on it
// see them.
Status AppendFile(std::string_view name, std::span<const std::string_view> contents, bool synced) {
  HostName host;
  if (Status refused = WritableTarget(name, host); !refused) return refused;
  if (host.device == Device::kNul) return Status::Ok();

  struct stat before {};
  // Remembered so that a failure removes the file only if this call created it.
  const bool existed = ::stat(host.path.c_str(), &before) == 0;
  const int fd = ::open(host.path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return Refuse("Cannot write", name, ErrnoReason(errno, false));
  // The old end is both where the writing starts and the length to go back to. If a file of 100
  // bytes takes 30 of 50 new ones before the disk is full, it is cut back to 100.
  const off_t start = ::lseek(fd, 0, SEEK_END);
  int err = start < 0 ? errno : WriteAll(fd, contents);
  if (err == 0 && synced && ::fsync(fd) != 0) err = errno;
  if (err != 0 && start >= 0) {
    // Take back what went in, so that the file is as it was.
    if (::ftruncate(fd, start) == 0) ::fsync(fd);
  }
  ::close(fd);
  if (err != 0) {
    if (!existed) ::unlink(host.path.c_str());
    return Refuse("Cannot write", name, ErrnoReason(err, false));
  }
  return Status::Ok();
}

Status RemoveFile(std::string_view name) {
  // An open descriptor would keep the deleted file readable under its name.
  ReleaseHeldFiles();
  const HostName host = ToHost(name);
  if (host.error != 0) return Refuse("Cannot delete", name, NameReason(host.error));
  if (host.device == Device::kNul) return Status::Ok();
  if (host.device == Device::kConsole) return Refuse("Cannot delete", name, "it is the screen");
  // A link is accepted even when it leads nowhere, because unlink removes the link and not the
  // file behind it.
  if (!IsRegularFile(host.path) && !fs::is_symlink(host.path)) {
    return Refuse("Cannot delete", name,
                  IsDirectory(host.path) ? "it is a directory" : "no such file");
  }
  if (::unlink(host.path.c_str()) != 0) {
    return Refuse("Cannot delete", name, ErrnoReason(errno, true));
  }
  return Status::Ok();
}

Status CopyFile(std::string_view from, std::string_view to) {
  std::string contents;
  // The source is read completely before the target is touched, so both names may lead to the same
  // file. ReadWhole does not stop at Ctrl-Z, so binary files are copied in full.
  if (Status read = ReadWhole(from, contents); !read) return read;
  return ReplaceFile(to, contents);
}

Status ReadBytes(std::string_view name, std::int64_t offset, std::size_t count,
                 std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  if (offset < 0) return Refuse("Cannot read", name, "position before the start");
  const HostName host = ToHost(name);
  if (host.error != 0) return Refuse("Cannot read", name, NameReason(host.error));
  if (host.device == Device::kNul) return Status::Ok();
  if (host.device == Device::kConsole) return Refuse("Cannot read", name, "it is the screen");
  const int fd = ::open(host.path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Refuse("Cannot read", name, ErrnoReason(errno, true));
  // Room for the full count, cut back at the end to what was there: 20 bytes asked for at offset
  // 90 of a 100-byte file give 10 bytes and a good status.
  bytes.resize(count);
  std::size_t got = 0;
  while (got < count) {
    const ssize_t n =
        ::pread(fd, bytes.data() + got, count - got, offset + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      ::close(fd);
      // Unlike ReadWhole, a failed read hands back nothing of what came before the error.
      bytes.clear();
      return Refuse("Cannot read", name, ErrnoReason(err, true));
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(got);
  return Status::Ok();
}

std::optional<std::int64_t> FileLength(std::string_view name) {
  const HostName host = ToHost(name);
  if (host.error != 0) return std::nullopt;
  // The NUL device reads as an empty file; the console and directories have no length at all.
  if (host.device == Device::kNul) return 0;
  struct stat st {};
  if (host.device != Device::kNone || ::stat(host.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(st.st_size);
}

// ---- Held files

namespace {

struct HeldFile {
  std::string name;     // as the caller spelled it
  std::string context;  // what else the name depended on (NameContext)
  int fd = -1;
  bool writable = false;
};

// Besides the name, where it led depends on the folder of drive C: or on the
// current directory; a host path depends on nothing else. Nothing when the
// current directory is unknown.
std::optional<std::string> NameContext(std::string_view name) {
  // The cases follow StartOf, so that two equal contexts mean the same starting folder.
  name = Trim(name);
  if (!name.empty() && name[0] == '/') return std::string();
  if ((name.size() >= 2 && name[1] == ':') || (!name.empty() && name[0] == '\\')) {
    const char* root = std::getenv("KRV_ROOT");
    const char* home = std::getenv("HOME");
    // Both variables are recorded because RootFolder falls back from one to the other. The line
    // feed keeps them apart, so that "ab" with nothing and "a" with "b" differ.
    return std::string("C:") + (root ? root : "") + '\n' + (home ? home : "");
  }
  char here[4096];
  if (::getcwd(here, sizeof here) == nullptr) return std::nullopt;
  return std::string(here);
}

// The open files of the process, as the system's own table of them: a run
// holds two or three, so a short list searched in order is enough.
struct HeldFiles {
  static constexpr std::size_t kMost = 8;
  std::shared_mutex mutex;  // shared by reads of files already open
  std::vector<HeldFile> files;

  ~HeldFiles() { Release(); }
  // Takes no lock itself: ReleaseHeldFiles holds the exclusive one around it, and the destructor
  // runs when the process ends.
  void Release() {
    for (const HeldFile& f : files) ::close(f.fd);
    files.clear();
  }
};

HeldFiles& Held() {
  // Built at the first use, which the language guarantees to happen once even when several threads
  // arrive together.
  static HeldFiles held;
  return held;
}

int OpenHeld(const fs::path& path, bool forWriting, bool& writable) {
  writable = true;
  // Opened for writing too even when only a read is wanted, so that a later write can use the same
  // descriptor. O_CREAT is left out for a read, which must not create the file.
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | (forWriting ? O_CREAT : 0), 0666);
  if (fd < 0 && !forWriting && (errno == EACCES || errno == EROFS)) {
    writable = false;
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  }
  return fd;
}

std::vector<HeldFile>::iterator HeldEntry(HeldFiles& held, std::string_view name) {
  // Names are compared exactly as spelled, so "pkd.inv" and "PKD.INV" get an entry each even when
  // they lead to the same file.
  return std::find_if(held.files.begin(), held.files.end(),
                      [&](const HeldFile& f) { return f.name == name; });
}

// The descriptor of a file held open for reading under this name, if it
// still leads there, or -1. Called with the lock, shared or not.
int OpenForReading(HeldFiles& held, std::string_view name) {
  const auto found = HeldEntry(held, name);
  // A stale entry is only passed over here, because a shared lock does not allow the list to
  // change; FindHeld removes it.
  if (found == held.files.end() || NameContext(name) != found->context) return -1;
  return found->fd;
}

// The held file of that name, opened at its first use. Called with the lock.
Status FindHeld(HeldFiles& held, std::string_view name, bool forWriting, int& fd) {
  const std::optional<std::string> context = NameContext(name);
  const auto found = HeldEntry(held, name);
  if (found != held.files.end()) {
    // An unknown context equals no stored one. An entry that was opened for reading only is
    // dropped when a write comes, and the file is opened again for writing.
    if (context == found->context && (!forWriting || found->writable)) {
      fd = found->fd;
      return Status::Ok();
    }
    ::close(found->fd);
    held.files.erase(found);
  }
  const char* verb = forWriting ? "Cannot open" : "Cannot read";
  const HostName host = ToHost(name);
  if (host.error != 0) return Refuse(verb, name, NameReason(host.error));
  if (host.device == Device::kConsole) return Refuse(verb, name, "it is the screen");
  if (host.device == Device::kNone && IsDirectory(host.path)) {
    return Refuse(verb, name, "it is a directory");
  }
  bool writable = false;
  fd = OpenHeld(host.path, forWriting, writable);
  if (fd < 0) return Refuse(verb, name, ErrnoReason(errno, !forWriting));
  // The front entry is the one opened longest ago; using an entry does not move it back in the
  // list.
  if (held.files.size() >= HeldFiles::kMost) {
    ::close(held.files.front().fd);
    held.files.erase(held.files.begin());
  }
  // A name whose context is unknown is opened afresh at every use.
  held.files.push_back({std::string(name), context.value_or("\n?"), fd, writable});
  return Status::Ok();
}

Status ReadAt(int fd, std::string_view name, std::int64_t offset, std::span<std::uint8_t> bytes,
              std::size_t& got) {
  while (got < bytes.size()) {
    // pread takes its own offset and leaves the file position alone, which is what lets several
    // threads share one descriptor. At the end of the file the loop stops with got below the size
    // asked for and a good status.
    const ssize_t n = ::pread(fd, bytes.data() + got, bytes.size() - got,
                              static_cast<off_t>(offset) + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Refuse("Cannot read", name, ErrnoReason(errno, true));
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return Status::Ok();
}

}  // namespace

Status ReadHeld(std::string_view name, std::int64_t offset, std::span<std::uint8_t> bytes,
                std::size_t& got) {
  got = 0;
  if (offset < 0) return Refuse("Cannot read", name, "position before the start");
  HeldFiles& held = Held();
  {
    // Threads may read a file that is open already side by side.
    const std::shared_lock lock(held.mutex);
    // The shared lock is kept during the read itself, so that no other thread can close the
    // descriptor under it.
    if (const int fd = OpenForReading(held, name); fd >= 0) {
      return ReadAt(fd, name, offset, bytes, got);
    }
  }
  // The shared lock is given up by now, since it cannot be turned into an exclusive one. Another
  // thread may have opened the file in between, so FindHeld searches the list again.
  const std::lock_guard lock(held.mutex);
  int fd = -1;
  if (Status found = FindHeld(held, name, false, fd); !found) return found;
  return ReadAt(fd, name, offset, bytes, got);
}

// Creates the file when it is missing. An offset past the end leaves a gap that reads as zeros.
Status WriteHeld(std::string_view name, std::int64_t offset, std::span<const std::uint8_t> bytes) {
  if (offset < 0) return Refuse("Cannot write", name, "position before the start");
  HeldFiles& held = Held();
  const std::lock_guard lock(held.mutex);
  int fd = -1;
  if (Status found = FindHeld(held, name, true, fd); !found) return found;
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done,
                               static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as a full disk, which also keeps the loop from running for ever.
    if (n <= 0) return Refuse("Cannot write", name, ErrnoReason(n < 0 ? errno : ENOSPC, false));
    done += static_cast<std::size_t>(n);
  }
  return Status::Ok();
}

void ReleaseHeldFiles() {
  HeldFiles& held = Held();
  // Takes the exclusive lock itself, so it must not be called by code that already holds it. It
  // waits until reads in progress are done.
  const std::lock_guard lock(held.mutex);
  held.Release();
}

// ---- RecordFile

RecordFile::~RecordFile() {
  // A destructor cannot return a Status; call Close first where a late write error matters.
  if (file_) std::fclose(file_);
}

RecordFile::RecordFile(RecordFile&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)),
      recordLength_(other.recordLength_),
      readOnly_(other.readOnly_),
      name_(std::move(other.name_)) {}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
  // Without this test an assignment to itself would close the file that it is meant to keep.
  if (this != &other) {
    if (file_) std::fclose(file_);
    file_ = std::exchange(other.file_, nullptr);
    recordLength_ = other.recordLength_;
    readOnly_ = other.readOnly_;
    name_ = std::move(other.name_);
  }
  return *this;
}

Status RecordFile::OpenAs(std::string_view name, int recordLength, bool readOnly) {
  if (file_) (void)Close();
  const char* verb = readOnly ? "Cannot read" : "Cannot open";
  // RecordCount and Write divide by the length, so 0 must never get in.
  if (recordLength <= 0) return Refuse(verb, name, "record length must be above 0");
  const HostName host = ToHost(name);
  if (host.error != 0) return Refuse(verb, name, NameReason(host.error));
  if (host.device == Device::kConsole) return Refuse(verb, name, "it is the screen");
  if (host.device == Device::kNone && IsDirectory(host.path)) {
    return Refuse(verb, name, "it is a directory");
  }
  // "r+" keeps the contents of an existing file. The "w+" below would empty it, so that is tried
  // only after the file was found missing.
  file_ = std::fopen(host.path.c_str(), readOnly ? "rbe" : "r+be");
  if (!file_ && !readOnly && errno == ENOENT) file_ = std::fopen(host.path.c_str(), "w+be");
  if (!file_) return Refuse(verb, name, ErrnoReason(errno, readOnly));
  recordLength_ = recordLength;
  readOnly_ = readOnly;
  name_ = std::string(name);
  return Status::Ok();
}

Status RecordFile::Open(std::string_view name, int recordLength) {
  return OpenAs(name, recordLength, false);
}

Status RecordFile::OpenForReading(std::string_view name, int recordLength) {
  return OpenAs(name, recordLength, true);
}

int RecordFile::RecordCount() const {
  struct stat st {};
  if (!file_ || ::fstat(::fileno(file_), &st) != 0) return 0;
  // Counts whole records only: 300 bytes in records of 128 give 2. Write flushes, so the size on
  // disk includes what was written last.
  return static_cast<int>(st.st_size / recordLength_);
}

Status RecordFile::Seek(int record, std::string_view verb) {
  if (!file_) return Refuse(verb, name_, "the file is not open");
  if (record < 1) return Refuse(verb, name_, "record " + std::to_string(record) + " is below 1");
  // Records count from 1: record 3 of length 128 starts at byte 256. The factor is widened before
  // multiplying, so offsets beyond the range of int come out right.
  const off_t offset = static_cast<off_t>(record - 1) * recordLength_;
  // The stream also needs this positioning whenever it changes between reading and writing.
  if (::fseeko(file_, offset, SEEK_SET) != 0) return Refuse(verb, name_, ErrnoReason(errno, false));
  return Status::Ok();
}

// The span decides how much is read, so it may cover part of a record or several in a row.
Status RecordFile::Read(int record, std::span<std::uint8_t> bytes) {
  if (Status at = Seek(record, "Cannot read"); !at) return at;
  const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file_);
  if (std::ferror(file_)) {
    const int err = errno;
    std::clearerr(file_);
    return Refuse("Cannot read", name_, ErrnoReason(err, true));
  }
  std::clearerr(file_);
  // What lies past the end of the file reads as zeros with a good status. In a file of 300 bytes,
  // record 3 of length 128 gets 44 bytes from the file and 84 zeros.
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(got), bytes.end(), std::uint8_t{0});
  return Status::Ok();
}

Status RecordFile::Write(int record, std::span<const std::uint8_t> bytes) {
  if (readOnly_) return Refuse("Cannot write", name_, "opened for reading only");
  if (Status at = Seek(record, "Cannot write"); !at) return at;
  const std::size_t length = static_cast<std::size_t>(recordLength_);
  // Fills up the last record: 300 bytes at length 128 leave 44 in the third, so 84 zeros follow.
  // The outer remainder turns a full 128 into 0 when the bytes already end on a record.
  const std::size_t padding = (length - bytes.size() % length) % length;
  static constexpr std::uint8_t kZeros[256] = {};
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
  for (std::size_t left = padding; written && left > 0;) {
    const std::size_t n = std::min(left, sizeof kZeros);
    written = std::fwrite(kZeros, 1, n, file_) == n;
    left -= n;
  }
  // Flushed now, so that a full disk is reported by the write that met it.
  if (!written || std::fflush(file_) != 0) {
    const int err = errno;
    std::clearerr(file_);
    return Refuse("Cannot write", name_, ErrnoReason(err, false));
  }
  return Status::Ok();
}

Status RecordFile::ReadSingles(int first, std::span<float> values) {
  const std::size_t stride = static_cast<std::size_t>(recordLength_);
  // With no file open the length means nothing, so this check is skipped and Read reports the
  // closed file.
  if (file_ && stride < 4) return Refuse("Cannot read", name_, "records shorter than a single");
  std::vector<std::uint8_t> bytes(values.size() * stride);
  if (Status read = Read(first, bytes); !read) return read;
  // Each value is the first four bytes of its own record. Records past the end were filled with
  // zeros and so give 0.0.
  for (std::size_t i = 0; i < values.size(); ++i) {
    values[i] = GetSingle(std::span<const std::uint8_t>(bytes).subspan(i * stride, 4));
  }
  return Status::Ok();
}

Status RecordFile::WriteSingles(int first, std::span<const float> values) {
  const std::size_t stride = static_cast<std::size_t>(recordLength_);
  if (file_ && stride < 4) return Refuse("Cannot write", name_, "records shorter than a single");
  // Starts as zeros, so the part of each record behind its value is written as zeros. The size is
  // a multiple of the record length, and Write adds no padding.
  std::vector<std::uint8_t> bytes(values.size() * stride);
  for (std::size_t i = 0; i < values.size(); ++i) {
    PutSingle(std::span<std::uint8_t>(bytes).subspan(i * stride, 4), values[i]);
  }
  return Write(first, bytes);
}

Status RecordFile::Close() {
  if (!file_) return Status::Ok();
  // The member is cleared before the result is known, because the stream is gone even when fclose
  // fails and must not be closed twice.
  const int result = std::fclose(std::exchange(file_, nullptr));
  if (result != 0) return Refuse("Cannot write", name_, ErrnoReason(errno, false));
  return Status::Ok();
}

// ---- Little-endian packing

void PutInt16(std::span<std::uint8_t> at, int value) {
  // Keeps the low 16 bits: 70000 is stored as 4464, and -2 as the bytes FE FF.
  const auto bits = static_cast<std::uint16_t>(value);
  at[0] = static_cast<std::uint8_t>(bits & 0xFF);
  at[1] = static_cast<std::uint8_t>(bits >> 8);
}

void PutInt32(std::span<std::uint8_t> at, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  // The lowest byte goes first whatever the order of the host: 0x01020304 is stored as 04 03 02
  // 01.
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>((bits >> (8 * i)) & 0xFF);
}

void PutSingle(std::span<std::uint8_t> at, float value) {
  std::uint32_t bits = 0;
  // Copies the bit pattern and not the number: 1.0 has the bits 0x3F800000 and is stored as 00 00
  // 80 3F.
  std::memcpy(&bits, &value, 4);
  PutInt32(at, static_cast<std::int32_t>(bits));
}

int GetInt16(std::span<const std::uint8_t> at) {
  // The step through a signed 16-bit type brings the sign back: FE FF gives -2, not 65534.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(at[0] | (at[1] << 8)));
}

std::int32_t GetInt32(std::span<const std::uint8_t> at) {
  std::uint32_t bits = 0;
  // Widened to unsigned before the shift, since a top byte of 0x80 or more would otherwise run
  // into the sign bit of int.
  for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(at[i]) << (8 * i);
  return static_cast<std::int32_t>(bits);
}

float GetSingle(std::span<const std::uint8_t> at) {
  const auto bits = static_cast<std::uint32_t>(GetInt32(at));
  float value = 0;
  std::memcpy(&value, &bits, 4);
  return value;
}

}  // namespace krv::files
