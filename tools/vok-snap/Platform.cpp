#include "Platform.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <sstream>
#include <streambuf>
#include <system_error>

#include "SystemApi.h"
#if defined(_WIN32)
#include <shellapi.h>  // after windows.h, which it needs
#endif

#include "ToolError.h"

#if defined(_WIN32)
#include "VOKWideText.h"
#endif

namespace platform {

#if defined(_WIN32)
namespace {
// Text crosses into the wide API and back through the host's one conversion, which refuses
// what is not well formed: such text names no file and is no name, so it is bad input.
std::wstring Widen(const std::string& text) {
    std::wstring wide;
    if (!VOKWideText::FromUtf8(text, wide))
        throw BadInput("a path or name is not well-formed UTF-8, so it names no file");
    return wide;
}
std::string Narrow(const std::wstring& wide) {
    std::string text;
    if (!VOKWideText::ToUtf8(wide, text))
        throw BadInput(
            "a path or name is not well-formed UTF-16 (it holds a lone surrogate), "
            "so UTF-8 cannot name it");
    return text;
}
}  // namespace

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> args(static_cast<std::size_t>(count));
    int illFormed = -1;
    for (int i = 0; i < count && illFormed < 0; ++i)
        if (!VOKWideText::ToUtf8(wide[i], args[std::size_t(i)])) illFormed = i;
    LocalFree(wide);
    if (illFormed >= 0)
        throw BadInput("argument " + std::to_string(illFormed) +
                       " is not well-formed UTF-16 (it holds a lone surrogate), so it is no "
                       "text or file name");
    return args;
}

std::filesystem::path PathFromUtf8(const std::string& text) {
    return std::filesystem::path(Widen(text));
}
std::string PathToUtf8(const std::filesystem::path& path) {
    return Narrow(path.wstring());
}

std::string Environment(const char* name) {
    const wchar_t* value = _wgetenv(Widen(name).c_str());
    return value ? Narrow(value) : std::string();
}

std::filesystem::path SelfExecutable() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
        if (n == 0) return {};
        // When the name does not fit, the call fills the buffer and returns its full size, so only
        // a smaller n is a complete name. Otherwise the buffer doubles (260, 520, 1040) and the
        // call is repeated.
        if (n < buffer.size()) {
            buffer.resize(n);
            return std::filesystem::path(buffer);
        }
        buffer.resize(buffer.size() * 2);
    }
}

long ProcessId() {
    return long(GetCurrentProcessId());
}

namespace {
// A handle that reads nothing: enough to ask who the file is. Folders open too.
HANDLE OpenToAsk(const std::filesystem::path& path) {
    // Sharing everything keeps this open from clashing with programs that read, write or delete
    // the file. Backup semantics is what lets a folder be opened. The caller closes the handle.
    return CreateFileW(path.wstring().c_str(), FILE_READ_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}
}  // namespace

std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path) {
    const HANDLE handle = OpenToAsk(path);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION information{};
    // Volume and index are asked for only on a disk file; a pipe or character device yields no
    // identity.
    const bool disk = GetFileType(handle) == FILE_TYPE_DISK;
    const bool known = disk && GetFileInformationByHandle(handle, &information);
    CloseHandle(handle);
    if (!known) return std::nullopt;
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // High 1 and low 2 give 0x100000002.
    return FileIdentity{
        information.dwVolumeSerialNumber,
        std::uint64_t(information.nFileIndexHigh) << 32 | information.nFileIndexLow};
}

std::optional<std::filesystem::path> FinalPath(const std::filesystem::path& path) {
    const HANDLE handle = OpenToAsk(path);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    std::wstring buffer(1024, L'\0');
    DWORD n = GetFinalPathNameByHandleW(handle, buffer.data(), DWORD(buffer.size()), 0);
    // On success n is the length without the terminating null; when the buffer is too small it is
    // the size needed, so n >= size means ask again.
    if (n >= buffer.size()) {
        buffer.resize(n + 1);
        n = GetFinalPathNameByHandleW(handle, buffer.data(), DWORD(buffer.size()), 0);
    }
    CloseHandle(handle);
    // Covers a failed call (0) and a path that no longer fits on the second try.
    if (n == 0 || n >= buffer.size()) return std::nullopt;
    buffer.resize(n);
    return std::filesystem::path(buffer);
}

namespace {
// The system's own words for an error code, without its line end and full stop.
std::string SystemWords(unsigned long code) {
    std::string words;
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, DWORD(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (n && text) VOKWideText::ToUtf8(std::wstring_view(text, n), words);
    if (text) LocalFree(text);
    while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == ' ' ||
                              words.back() == '.'))
        words.pop_back();
    return words.empty() ? "the system gives no words for it" : words;
}
}  // namespace

std::string WindowsProblem(unsigned long code) {
    // The errors the tool meets most, in its own words, the same whatever the system's language.
    static const struct {
        unsigned long code;
        const char* words;
    } kWords[] = {
        {ERROR_FILE_NOT_FOUND, "no such file"},
        {ERROR_PATH_NOT_FOUND, "no such folder"},
        {ERROR_ACCESS_DENIED, "access is denied (a read-only file, a folder, or no permission)"},
        {ERROR_SHARING_VIOLATION, "another program has the file open"},
        {ERROR_LOCK_VIOLATION, "another program has locked the file"},
        {ERROR_WRITE_PROTECT, "the disk is write-protected"},
        {ERROR_NOT_READY, "the drive is not ready"},
        {ERROR_HANDLE_DISK_FULL, "the disk is full"},
        {ERROR_DISK_FULL, "the disk is full"},
        {ERROR_INVALID_NAME, "the name is not a valid file name"},
        {ERROR_FILENAME_EXCED_RANGE, "the name is too long"},
        {ERROR_DIRECTORY, "the folder name is not valid"},
        {ERROR_FILE_EXISTS, "a file of that name is there already"},
        {ERROR_ALREADY_EXISTS, "a file of that name is there already"},
        {ERROR_BAD_NETPATH, "the network path is not found"},
        {ERROR_BAD_NET_NAME, "the network path is not found"},
        {ERROR_BROKEN_PIPE, "the reader of the pipe has gone"},
        {ERROR_NO_DATA, "the reader of the pipe has gone"},
    };
    const auto known = std::find_if(std::begin(kWords), std::end(kWords),
                                    [code](const auto& row) { return row.code == code; });
    const std::string words = known != std::end(kWords) ? known->words : SystemWords(code);
    return words + " (Windows error " + std::to_string(code) + ")";
}

namespace {
// How many bytes at the start of text end at a whole UTF-8 sequence: a sequence cut at the end
// waits for the rest of its bytes.
std::size_t WholeSequences(const std::string& text) {
    for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        const unsigned char c = static_cast<unsigned char>(text[text.size() - back]);
        if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return length > back ? text.size() - back : text.size();
    }
    return text.size();
}

// Standard output or error when it is a console: the tool's UTF-8 text goes to it as UTF-16
// through WriteConsoleW, so that every character shows whatever the console's code page, which
// is left as it is. Files and pipes get the UTF-8 bytes themselves.
class ConsoleBuffer : public std::streambuf {
public:
    explicit ConsoleBuffer(HANDLE console) : _console(console) {}

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return sync() == 0 ? traits_type::not_eof(c) : traits_type::eof();
        const char byte = traits_type::to_char_type(c);
        return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
    }
    std::streamsize xsputn(const char* bytes, std::streamsize count) override {
        _pending.append(bytes, std::size_t(count));
        return sync() == 0 ? count : 0;
    }
    int sync() override {
        const std::size_t whole = WholeSequences(_pending);
        std::wstring wide;
        const bool formed =
            VOKWideText::FromUtf8(std::string_view(_pending).substr(0, whole), wide);
        if (!formed) {
            // Bytes that are not UTF-8 go to the console as they are, as a file would get them.
            DWORD put = 0;
            const bool written = WriteFile(_console, _pending.data(), DWORD(whole), &put, nullptr);
            _pending.erase(0, whole);
            return written && put == whole ? 0 : -1;
        }
        _pending.erase(0, whole);
        for (std::size_t done = 0; done < wide.size();) {
            DWORD put = 0;
            const DWORD part = DWORD(std::min<std::size_t>(wide.size() - done, 8192));
            if (!WriteConsoleW(_console, wide.data() + done, part, &put, nullptr) || put == 0)
                return -1;
            done += put;
        }
        return 0;
    }

private:
    HANDLE _console;
    std::string _pending;
};

void ToConsole(std::ostream& stream, DWORD standard) {
    const HANDLE handle = GetStdHandle(standard);
    if (handle == INVALID_HANDLE_VALUE || !handle) return;
    // GetConsoleMode needs read access; a console opened for writing only (CONOUT$ given as the
    // output) still takes an empty WriteConsoleW, which anything else refuses.
    DWORD mode = 0, written = 0;
    if (!GetConsoleMode(handle, &mode) && !(GetFileType(handle) == FILE_TYPE_CHAR &&
                                            WriteConsoleW(handle, L"", 0, &written, nullptr)))
        return;
    stream.flush();
    // Kept for the life of the process: the standard streams outlive main.
    stream.rdbuf(new ConsoleBuffer(handle));
}
}  // namespace

void PrepareStandardStreams() {
    ToConsole(std::cout, STD_OUTPUT_HANDLE);
    ToConsole(std::cerr, STD_ERROR_HANDLE);
}

#else  // POSIX

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
    // The bytes are not checked, so a file name that is not UTF-8 still names its file.
    return std::vector<std::string>(argv, argv + argc);
}
std::filesystem::path PathFromUtf8(const std::string& text) {
    return std::filesystem::path(text);
}
std::string PathToUtf8(const std::filesystem::path& path) {
    return path.string();
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::filesystem::path SelfExecutable() {
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self;
}

long ProcessId() {
    return long(getpid());
}

std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path) {
    struct stat status {};
    // stat follows links, so a link and its target have the same identity.
    if (stat(path.c_str(), &status) != 0) return std::nullopt;
    return FileIdentity{std::uint64_t(status.st_dev), std::uint64_t(status.st_ino)};
}

std::optional<std::filesystem::path> FinalPath(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path final = std::filesystem::canonical(path, error);
    if (error) return std::nullopt;
    return final;
}

void PrepareStandardStreams() {
    // The setting holds for the whole process; a failed write then shows up in
    // StandardOutputWritten.
    std::signal(SIGPIPE, SIG_IGN);
}

#endif

namespace {
int outputError = 0;  // errno of the first failed flush of standard output
}

bool StandardOutputWritten() {
    std::cout.flush();
    // The order matters: the stream's own buffer goes to stdio first, then stdio's to the system.
    // ferror also catches an earlier failed write that this fflush no longer reports.
    const bool written = std::cout && std::fflush(stdout) == 0 && !std::ferror(stdout);
    // Only the first failure is kept, as later calls may leave another errno. EIO stands in when
    // errno is 0, so that the message never describes a success.
    if (!written && outputError == 0) outputError = errno ? errno : EIO;
    return written;
}

std::string StandardOutputProblem() {
    return std::string("cannot write to standard output: ") + std::strerror(outputError);
}

std::filesystem::path MakeScratchDirectory(const std::string& prefix) {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::random_device device;
    // The shift binds before the xor: the device's value fills the upper half of the seed and the
    // process id goes into the lower, so two processes given the same device value still draw from
    // different seeds.
    std::mt19937_64 random(std::uint64_t(device()) << 32 ^ std::uint64_t(ProcessId()));
    const char* letters = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = prefix;
        for (int i = 0; i < 8; ++i) name += letters[random() % 36];
        // Other failures, such as a missing permission, throw from here at once; only a name
        // already taken uses up one of the 100 attempts. Removing the directory is left to the
        // caller.
        const std::filesystem::path candidate = base / name;
        // create_directory answers false for a directory that already exists: try another.
        if (std::filesystem::create_directory(candidate)) return candidate;
    }
    throw std::filesystem::filesystem_error("no new scratch directory could be made", base,
                                            std::make_error_code(std::errc::file_exists));
}

}  // namespace platform
