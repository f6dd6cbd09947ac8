#include "zvk/Log.h"

#include "zvk/DateTime.h"
#include "zvk/File.h"
#include "zvk/IFileSystem.h"
#include "zvk/MemFile.h"

#include <cstdio>
#include <utility>

namespace zvk {
namespace {

constexpr uint32_t kLogOpenFlags = 0x361;  // read, write, append, created when missing

std::string LinePrefix() { return CDateTime::Now().Format("[%m-%D-%Y %H:%M:%S.%T%U]: "); }

// Every CR, LF and CR LF becomes CR LF, and the text ends at its first zero character,
// as it always has for readers of the log that take it as a C string.
std::string Normalise(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 5 + 2);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\0') break;
    if (c == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') continue;
      out += "\r\n";
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

CLog::CLog() : m_buffer(std::make_unique<CMemFile>()) {}

CLog::~CLog() { m_file.reset(); }

bool CLog::Write(std::string_view text) {
  WriteNormalised(Normalise(text));
  return true;
}

bool CLog::WriteLine(std::string_view text) {
  std::string line = LinePrefix();
  line.append(text);
  line += '\n';
  WriteNormalised(Normalise(line));
  return true;
}

void CLog::WriteNormalised(const std::string& text) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_file) {
    m_file->WriteString(text);
    // A log is read after something went wrong: text held in the stream's buffer would
    // be lost with a crash or a kill, so every write reaches the file at once.
    m_file->Flush();
  } else {
    m_buffer->WriteString(text);
  }
  if (m_printConsole.load()) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  }
}

bool CLog::SetFile(IFileSystem* fs, std::string path) {
  if (!fs) return false;
  {
    // Checked before opening so that a refused call does not create its file; the
    // open itself runs unlocked because a failing open writes to this log.
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_file) return false;
  }
  std::unique_ptr<IFile> file = fs->OpenFile(path, kLogOpenFlags);
  if (!file) return false;
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_file) return false;  // another thread won meanwhile; `file` closes on return
  m_file = std::move(file);
  if (m_buffer->size() > 0) {
    m_file->Write(m_buffer->data(), static_cast<uint32_t>(m_buffer->size()));
    m_file->Flush();
  }
  m_buffer->Destroy();
  m_filename = std::move(path);
  return true;
}

bool CLog::SetFile(std::string path) { return SetFile(fileSystem(), std::move(path)); }

std::string CLog::filename() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_filename;
}

void CLog::Flush() {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_file) m_file->Flush();
}

void CLog::Clear() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_buffer->clear();
  m_buffer->SetPosition(0);
  if (m_file) {
    m_file->SeekToBegin();
    m_file->SetSize(0);
  }
}

CLogEntry CLog::StartEntry() { return CLogEntry(this, verbose()); }

CLogEntry::CLogEntry(CLog* log, bool verbose)
    : m_log(log), m_text(LinePrefix()), m_verbose(verbose) {}

CLogEntry::CLogEntry(CLogEntry&& other) noexcept
    : m_log(std::exchange(other.m_log, nullptr)),
      m_text(std::move(other.m_text)),
      m_verbose(other.m_verbose) {}

CLogEntry& CLogEntry::operator=(CLogEntry& other) {
  if (this != &other) {
    Finish();
    m_log = std::exchange(other.m_log, nullptr);
    m_text = std::move(other.m_text);
    m_verbose = other.m_verbose;
  }
  return *this;
}

CLogEntry& CLogEntry::operator=(CLogEntry&& other) {
  return *this = static_cast<CLogEntry&>(other);
}

CLogEntry::~CLogEntry() { Finish(); }

bool CLogEntry::Write(std::string_view text) {
  m_text.append(text);
  return true;
}

bool CLogEntry::WriteLine(std::string_view text) {
  m_text.append(text);
  m_text += '\n';
  return true;
}

bool CLogEntry::Finish() {
  if (!m_log) return false;
  CLog* log = std::exchange(m_log, nullptr);
  return log->Write(m_text);
}

CLog& logger() {
  static CLog log;
  return log;
}

}  // namespace zvk

extern "C" bool zvkLogWrite(const char* text) {
  return zvk::logger().Write(text ? std::string_view(text) : std::string_view());
}

extern "C" bool zvkLogWriteLine(const char* text) {
  return zvk::logger().WriteLine(text ? std::string_view(text) : std::string_view());
}

extern "C" bool zvkLogIsVerbose() { return zvk::logger().verbose(); }
