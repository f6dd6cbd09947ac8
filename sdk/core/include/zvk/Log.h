#pragma once
/// \file
/// The process log: time-stamped lines from every thread, kept in memory until the log
/// file is set and then appended to that file.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace zvk {

class IFile;
class IFileSystem;
class CMemFile;
class CLogEntry;

/// The one process log, reached through `logger()`.
///
/// `WriteLine` adds the prefix "[MM-DD-YYYY HH:MM:SS.mmmuuu]: " (current UTC time) and a
/// line end; in everything that reaches the file or the console each CR, LF or CR LF
/// becomes CR LF, and text ends at its first zero character. Until `SetFile` succeeds the
/// text is kept in memory and then written to the file ahead of everything later.
/// Every member is safe to call from any thread; each `Write`/`WriteLine` reaches the file
/// as one unbroken piece.
class CLog {
 public:
  CLog();
  ~CLog();
  CLog(const CLog&) = delete;
  CLog& operator=(const CLog&) = delete;

  /// Writes `text` as it is (no time stamp, no line end added) after line-end
  /// normalisation. Always true; errors of the medium are not reported.
  bool Write(std::string_view text);
  /// Writes the time-stamp prefix, `text` and a line end. Always true.
  bool WriteLine(std::string_view text);

  /// Opens `path` on `fs` for appending (created when missing) and makes it the log
  /// file, writing the text kept so far into it first. Only the first successful call
  /// takes effect for the life of the process; later calls return false and create
  /// nothing. False (and the log keeps buffering) when the file cannot be opened.
  bool SetFile(IFileSystem* fs, std::string path);
  /// `SetFile` on the local file system.
  bool SetFile(std::string path);

  /// The path the log file was set with; empty before a successful `SetFile`.
  std::string filename();
  /// Pushes buffered text to the log file (nothing before `SetFile`).
  void Flush();
  /// Empties the kept text and, when there is a file, truncates it to zero bytes.
  void Clear();

  /// Whether writers should add detail. Lock-free.
  bool verbose() const { return m_verbose.load(); }
  void setVerbose(bool verbose) { m_verbose.store(verbose); }
  /// Whether every written text is also printed on standard output. Lock-free.
  bool printConsole() const { return m_printConsole.load(); }
  void setPrintConsole(bool print) { m_printConsole.store(print); }

  /// A new entry on this log carrying the log's verbose flag, its text starting with
  /// the time-stamp prefix of this moment.
  CLogEntry StartEntry();

 private:
  void WriteNormalised(const std::string& text);

  std::unique_ptr<IFile> m_file;
  std::unique_ptr<CMemFile> m_buffer;
  std::atomic<bool> m_verbose{false};
  std::atomic<bool> m_printConsole{false};
  std::mutex m_lock;
  std::string m_filename;
};

/// One log entry built in pieces without locking and written to its log in one `Write`,
/// so it is never interleaved with other writers. It is written by `Finish` or, at the
/// latest, when it is destroyed. Used by one thread at a time.
class CLogEntry {
 public:
  /// An entry on `log` whose text starts with the time-stamp prefix of this moment.
  CLogEntry(CLog* log, bool verbose);
  /// Copies log, text and flag: both entries will write.
  CLogEntry(const CLogEntry& other) = default;
  CLogEntry(CLogEntry&& other) noexcept;
  /// Finishes this entry's pending text, then takes over `other`'s log, flag and text;
  /// `other` will no longer write.
  CLogEntry& operator=(CLogEntry& other);
  CLogEntry& operator=(CLogEntry&& other);
  ~CLogEntry();

  /// The verbose flag the entry was created with.
  bool verbose() const { return m_verbose; }
  /// Appends `text` to the entry. True.
  bool Write(std::string_view text);
  /// Appends `text` and a line end to the entry. True.
  bool WriteLine(std::string_view text);
  /// Writes the whole entry to its log and detaches it; false when it was already
  /// written or handed on.
  bool Finish();

 private:
  CLog* m_log = nullptr;
  std::string m_text;
  bool m_verbose = false;
};

/// The process-wide log, built on first use and destroyed at process exit.
CLog& logger();

}  // namespace zvk

extern "C" {
/// `zvk::logger().Write(text)`; a null text writes nothing.
bool zvkLogWrite(const char* text);
/// `zvk::logger().WriteLine(text)`; a null text writes an empty line.
bool zvkLogWriteLine(const char* text);
/// `zvk::logger().verbose()`.
bool zvkLogIsVerbose();
}
