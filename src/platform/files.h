// Files under the names that the programs use.
//
// Drive C: is the folder KRV_ROOT (default ~/.krv, made on first use); a name
// that starts with "\" or "C:\" lies under it. Other drives are invalid. A
// name that starts with "/" is a host path; any other name is relative to the
// current directory. "/" and "\" both separate directories. Case is ignored
// in every component, an exact match winning; a new file is named as the
// program spells it. "KRV.EXE" finds "krv" when no file of that name
// exists. "nul" exists in every directory that exists; "CON" is the screen,
// which the callers write to themselves.
//
// Every write is whole or nothing: a replaced file is written beside its
// place and renamed when complete, an append goes in entirely or not at all,
// and a failure leaves the old file as it was and says why.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace krv::files {

// Error numbers of the file-error dialogue.
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kAccessDenied = 5;
inline constexpr int kInvalidDrive = 15;
inline constexpr int kDriveNotReady = 21;

// The folder of drive C:, made when missing.
std::filesystem::path RootFolder();

enum class Device { kNone, kNul, kConsole };

struct HostName {
  std::filesystem::path path;     // where the name leads (the last part may not exist yet)
  int error = 0;                  // 0, or kInvalidDrive, kPathNotFound
  Device device = Device::kNone;  // "nul" leads to /dev/null; "CON" to no host file
};
// Resolves each existing component of the name without regard to case.
HostName ToHost(std::string_view name);

// A regular file (or "nul" in an existing directory) of that name exists.
bool Exists(std::string_view name);
bool DirectoryExists(std::string_view name);
// The name is "CON" (any case) in an existing directory: the screen.
bool IsConsole(std::string_view name);

// The files whose last component matches the pattern ("*" and "?", case
// ignored), as the drive and directory of the pattern followed by each name
// as it is on disk, sorted. As in DOS, "*.*" and "PKD.*" also match names
// without a point, and "?" may match nothing at the end of a name or before
// its point; names starting with a point match only patterns that do.
// Returns 0, or kFileNotFound when none matches, kPathNotFound or kInvalidDrive.
int FindMatches(std::string_view pattern, std::vector<std::string>& found);

// Text as the programs read it: LF or CR LF line ends, and nothing after a Ctrl-Z.
// ReadText gives the bytes before the first Ctrl-Z, line ends untouched.
std::vector<std::string> SplitLines(std::string_view text);
Status ReadText(std::string_view name, std::string& text);
Status ReadLines(std::string_view name, std::vector<std::string>& lines);

// Messages name the file as the caller spelled it and the reason:
// "Cannot write C:\DATA\PKD.INV: no such directory". Writing to "nul" succeeds.
// `synced` false is for scratch files that a program makes again when they
// are lost (the temporary files of the chain, debug output): still whole or
// nothing, but not forced to the disk before the call returns.
Status ReplaceFile(std::string_view name, std::string_view contents, bool synced = true);
Status AppendFile(std::string_view name, std::string_view contents, bool synced = true);
Status RemoveFile(std::string_view name);
Status CopyFile(std::string_view from, std::string_view to);
// Bytes from a position; fewer at the end of the file.
Status ReadBytes(std::string_view name, std::int64_t offset, std::size_t count,
                 std::vector<std::uint8_t>& bytes);
std::optional<std::int64_t> FileLength(std::string_view name);

// Scratch files that a run reads and writes by position many times, such as
// the spooled sample stores: the file stays open from its first use, so that
// a transfer is one read or one write. Replacing, removing or copying any
// file through this layer, and the shell, close every held file first, so
// that a held file is always the one its name leads to. A write is with the
// system when it returns, as after RecordFile's flush. ReadHeld gives fewer
// bytes at the end of the file (`got` counts them); a missing file fails.
Status ReadHeld(std::string_view name, std::int64_t offset, std::span<std::uint8_t> bytes,
                std::size_t& got);
// Makes the file when it is missing; writing past the end grows it.
Status WriteHeld(std::string_view name, std::int64_t offset, std::span<const std::uint8_t> bytes);
void ReleaseHeldFiles();

// A file of fixed records numbered from 1. Values are little-endian 2- and
// 4-byte integers and 4-byte IEEE singles. A record that was never written
// reads as zero; writing past the end grows the file.
class RecordFile {
 public:
  RecordFile() = default;
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  RecordFile(RecordFile&& other) noexcept;
  RecordFile& operator=(RecordFile&& other) noexcept;

  // Opens for reading and writing, making the file when it is missing.
  Status Open(std::string_view name, int recordLength);
  // Opens an existing file for reading only.
  Status OpenForReading(std::string_view name, int recordLength);
  bool IsOpen() const { return file_ != nullptr; }
  int RecordCount() const;  // whole records in the file
  // Bytes from the start of the record on (a run may cover several records);
  // those past the end of the file read as zero.
  Status Read(int record, std::span<std::uint8_t> bytes);
  // Bytes from the start of the record on, the last record padded with zeros.
  Status Write(int record, std::span<const std::uint8_t> bytes);
  // Runs of 4-byte singles, one per record, from record `first` on.
  Status ReadSingles(int first, std::span<float> values);
  Status WriteSingles(int first, std::span<const float> values);
  Status Close();

 private:
  Status OpenAs(std::string_view name, int recordLength, bool readOnly);
  Status Seek(int record, std::string_view verb);

  std::FILE* file_ = nullptr;
  int recordLength_ = 0;
  bool readOnly_ = false;
  std::string name_;
};

// Little-endian packing for records; `at` holds at least 2 or 4 bytes. A
// 2-byte integer keeps the low 16 bits of the value.
void PutInt16(std::span<std::uint8_t> at, int value);
void PutInt32(std::span<std::uint8_t> at, std::int32_t value);
void PutSingle(std::span<std::uint8_t> at, float value);
int GetInt16(std::span<const std::uint8_t> at);
std::int32_t GetInt32(std::span<const std::uint8_t> at);
float GetSingle(std::span<const std::uint8_t> at);

}  // namespace krv::files
