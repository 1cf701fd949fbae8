/*
 * Delivers the points of a run one at a time, from the tablet or from stored log lines, with End
 * set when there are no more. In playback, Read and NextHeader share the index next_, which only
 * moves forward, so each resumes where the other stopped.
 */
#include "digitizing/point_source.h"

#include <cctype>

#include "platform/files.h"

namespace krv {
namespace {

constexpr const char* kLogName = "digit.tmp";

// The first letter is what tells a header from the other lines of a log.
bool StartsHeader(const std::string& line) {
  return !line.empty() && std::isalpha(static_cast<unsigned char>(line[0]));
}

}  // namespace

void BoardSource::Append(const std::string& line) {
  if (logFailed_) return;
  if (Status s = files::AppendFile(kLogName, line + "\n"); !s) {
    logFailed_ = true;  // said once; the run goes on without its log
    ui_.AskOnPromptLine(s.message() + "; the tablet log is not kept", "");
  }
}

void BoardSource::OpenLog(const LogHeader& header, bool first) {
  logOpen_ = true;
  // Cleared for each run, so a failure in one run does not silence the log of the next.
  logFailed_ = false;
  std::string line;
  if (Status s = FormatLogHeader(header, line); !s) {
    logFailed_ = true;
    ui_.AskOnPromptLine(s.message() + "; the tablet log is not kept", "");
    return;
  }
  Append(first ? line : "\n" + line);
}

PointInput BoardSource::Read(int number) {
  BoardPoint p;
  PointInput in;
  // Esc and the end button return before the logging step, so neither leaves a line in the log.
  if (link_.ReadBoardPoint(p) == BoardLink::Read::kEsc || p.Button == endButton_) {
    in.End = true;
    return in;
  }
  in.Point = {p.X, p.Y};
  in.Number = number;
  if (logOpen_) {
    std::string line;
    if (Status s = FormatLogPoint({p.X, p.Y, number}, line); s) {
      Append(line);
    } else if (!logFailed_) {
      logFailed_ = true;
      ui_.AskOnPromptLine(s.message() + "; the tablet log is not kept", "");
    }
  }
  return in;
}

PointInput LogSource::Read(int /*number*/) {
  PointInput in;
  while (next_ < lines_.size()) {
    const std::string& line = lines_[next_];
    LogLine kind = LogLine::kEnd;
    LogPoint p;
    const Status s = ParseLogPoint(line, {fileName_, static_cast<int>(next_) + 1}, kind, p);
    if (!s) {
      // Stepping on before the retry matters: otherwise the same damaged line would be parsed
      // forever.
      ++next_;
      ui_.AskOnPromptLine(s.message() + "; the line is passed over", "");
      continue;
    }
    if (kind == LogLine::kEnd) {
      if (!StartsHeader(line)) ++next_;  // a header stays for the STATION MENU
      in.End = true;
      return in;
    }
    ++next_;
    if (kind == LogLine::kSkip) continue;
    in.Point = {p.X, p.Y};
    in.Number = p.Number;
    return in;
  }
  in.End = true;
  return in;
}

// Success leaves next_ just past the header, ready for Read. After a damaged header the scan goes
// on, and its points are skipped because their lines do not begin with a letter.
bool LogSource::NextHeader(LogHeader& header) {
  for (; next_ < lines_.size(); ++next_) {
    if (!StartsHeader(lines_[next_])) continue;
    const Status s =
        ParseLogHeader(lines_[next_], {fileName_, static_cast<int>(next_) + 1}, header);
    if (s) {
      ++next_;
      return true;
    }
    ui_.AskOnPromptLine(s.message() + "; the seismogram is passed over", "");
  }
  return false;
}

}  // namespace krv
