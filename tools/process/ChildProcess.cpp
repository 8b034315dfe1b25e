/*
 * Starts another program with its standard streams inherited, discarded, tied to files or led into
 * a pipe nobody reads, and then polls, kills or waits for it. The Windows and POSIX halves keep
 * one contract: a failed Start returns false and leaves the reason in _problem, and a successful
 * one sets _running. That flag guards the process handle or pid, and it is cleared when the
 * child's status is collected, so no later call touches a process that is gone. Kill only ends the
 * child; Wait, or Ended once it finds the child finished, must still collect it.
 */
#include "ChildProcess.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#ifdef _WIN32
#include <windows.h>

#include <string_view>

#include "VOKWideText.h"
#else
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace fs = std::filesystem;

// A child still running does not outlive its object. The Wait after the Kill collects it, which
// leaves no zombie on POSIX and no open process handle on Windows.
ChildProcess::~ChildProcess() {
    if (Running()) {
        Kill();
        Wait();
    }
}

bool ChildProcess::Start(const fs::path& program, const std::vector<std::string>& arguments) {
    return Start(program, arguments, Streams());
}

// Blocks until the child ends and gives its status. When it cannot be started the result is -1 and
// why holds the reason; otherwise why is left as it was.
int ChildProcess::Run(const fs::path& program, const std::vector<std::string>& arguments,
                      const Streams& streams, std::string& why) {
    ChildProcess child;
    if (!child.Start(program, arguments, streams)) {
        why = child.Problem();
        return -1;
    }
    return child.Wait();
}

// Quotes an argument so that the usual Windows command-line parsing gives it back unchanged. One
// without blanks or quotes passes as it is, backslashes included; an empty one becomes "" so that
// it is not lost.
std::string ChildProcess::QuoteWindowsArgument(const std::string& argument) {
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos)
        return argument;
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are literal unless a quote follows them: then each is doubled and the
        // quote escaped.
        quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    // Backslashes before the closing quote are doubled so that it stays a closing quote.
    quoted.append(2 * backslashes, '\\');
    quoted += '"';
    return quoted;
}

#ifdef _WIN32
namespace {
// UTF-8 to UTF-16 through the host's one conversion, except that a surrogate code point written
// as three bytes (ED A0 80 to ED BF BF, as WTF-8 writes an unpaired one) becomes that single
// UTF-16 unit: so any wide argument can be passed, an ill-formed one included. Any other bytes
// that are not UTF-8 are refused: false.
bool Widen(const std::string& text, std::wstring& wide) {
    wide.clear();
    // Plain char may be signed, and then a byte such as 0xED would be negative and never equal the
    // constants below.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    std::size_t run = 0;  // where the text not yet converted starts
    // Runs one step past the last byte: at i == size the text after the last surrogate is
    // converted, or the whole text when there is none.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const bool surrogate = i + 2 < text.size() && byte(i) == 0xED && byte(i + 1) >= 0xA0 &&
                               byte(i + 1) <= 0xBF && (byte(i + 2) & 0xC0) == 0x80;
        if (!surrogate && i < text.size()) continue;
        std::wstring part;
        if (!VOKWideText::FromUtf8(std::string_view(text).substr(run, i - run), part)) return false;
        wide += part;
        if (surrogate) {
            // Puts the low six bits of the last two bytes under 0xD000: ED A0 80 gives 0x20 << 6 =
            // 0x800, so 0xD800, and ED BF BF gives 0xDFFF.
            wide += wchar_t(0xD000 | ((byte(i + 1) & 0x3F) << 6) | (byte(i + 2) & 0x3F));
            // Skips two bytes here and the third by the loop's own step, so the next run starts
            // right behind the surrogate.
            i += 2;
            run = i + 1;
        }
    }
    return true;
}

// Reads the thread's last error, so it must be called right after the failed call, before another
// one replaces the code.
std::string ErrorText(const char* what) {
    return std::string(what) + " (Windows error " + std::to_string(GetLastError()) + ")";
}

// The handles given to the child, and the ones made for it, closed once it has started.
class ChildHandles {
public:
    // A copy would close the same handles a second time.
    ChildHandles(const ChildHandles&) = delete;
    ChildHandles& operator=(const ChildHandles&) = delete;
    ChildHandles() = default;
    ~ChildHandles() {
        for (HANDLE h : _made) CloseHandle(h);
    }

    // The handle for stream, standard is STD_INPUT_HANDLE or another; false (why) on failure.
    bool Open(const ChildProcess::Stream& stream, DWORD standard, HANDLE& handle,
              std::string& why) {
        // TRUE makes the handles inheritable; without it the child would not receive them even
        // though CreateProcessW is told to pass handles on.
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        const bool input = standard == STD_INPUT_HANDLE;
        const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
        switch (stream.kind) {
            case ChildProcess::Stream::Inherit:
                // This is the parent's own handle, so it returns before the list of handles to
                // close.
                handle = GetStdHandle(standard);
                return true;
            case ChildProcess::Stream::Nowhere:
                handle = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, share, &inherit,
                                     OPEN_EXISTING, 0, nullptr);
                break;
            case ChildProcess::Stream::File:
                handle =
                    CreateFileW(stream.file.wstring().c_str(), input ? GENERIC_READ : GENERIC_WRITE,
                                share, &inherit, input ? OPEN_EXISTING : CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
                break;
            case ChildProcess::Stream::ClosedPipe: {
                HANDLE reading = nullptr;
                if (input || !CreatePipe(&reading, &handle, &inherit, 0)) {
                    why = input ? "a closed pipe is for output only" : ErrorText("no pipe");
                    return false;
                }
                // The reading end is closed before the child starts, so the child inherits no copy
                // of it and its writes find a pipe without a reader.
                CloseHandle(reading);
                break;
            }
        }
        // CreateFileW reports failure with INVALID_HANDLE_VALUE, not with null, so both are
        // checked.
        if (handle == INVALID_HANDLE_VALUE || handle == nullptr) {
            why = ErrorText("cannot open a standard stream for the child");
            return false;
        }
        _made.push_back(handle);
        return true;
    }

private:
    std::vector<HANDLE> _made;
};
}  // namespace

bool ChildProcess::Start(const fs::path& program, const std::vector<std::string>& arguments,
                         const Streams& streams) {
    std::wstring line;
    if (!Widen(QuoteWindowsArgument(program.u8string()), line)) {
        _problem = "cannot start " + program.u8string() + ": its path is not UTF-8";
        return false;
    }
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::wstring wide;
        if (!Widen(QuoteWindowsArgument(arguments[i]), wide)) {
            _problem = "cannot start " + program.u8string() + ": argument " +
                       std::to_string(i + 1) + " is neither UTF-8 nor a surrogate as WTF-8 has it";
            return false;
        }
        line += L" " + wide;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    ChildHandles handles;
    // STARTF_USESTDHANDLES covers all three streams at once, so one redirected stream means
    // filling in the other two as well. With none redirected the child is started without
    // inheriting handles.
    const bool redirected = streams.input.kind != Stream::Inherit ||
                            streams.output.kind != Stream::Inherit ||
                            streams.error.kind != Stream::Inherit;
    if (redirected) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        if (!handles.Open(streams.input, STD_INPUT_HANDLE, startup.hStdInput, _problem) ||
            !handles.Open(streams.output, STD_OUTPUT_HANDLE, startup.hStdOutput, _problem) ||
            !handles.Open(streams.error, STD_ERROR_HANDLE, startup.hStdError, _problem))
            return false;
    }
    // CreateProcessW may write into its command line, so it is given the string's own buffer and
    // not a constant one.
    PROCESS_INFORMATION information{};
    // The program is named in full, so no search path is used to find it.
    if (!CreateProcessW(program.wstring().c_str(), &line[0], nullptr, nullptr, redirected, 0,
                        nullptr, nullptr, &startup, &information)) {
        _problem = ErrorText(("cannot start " + program.u8string()).c_str());
        return false;
    }
    // The thread's handle is not needed; the process handle is kept until Wait closes it.
    CloseHandle(information.hThread);
    _process = information.hProcess;
    _running = true;
    return true;
}

void ChildProcess::Kill() {
    // 137 is 128 + 9, the status the POSIX half reports for a child ended by SIGKILL, so callers
    // see the same number on both.
    if (_running) TerminateProcess(_process, 137);
}

// Asks without blocking. status is set only by the call that finds the child ended; when none is
// running the answer is true and status stays as it was.
bool ChildProcess::Ended(int& status) {
    if (!_running) return true;
    if (WaitForSingleObject(_process, 0) != WAIT_OBJECT_0) return false;
    status = Wait();
    return true;
}

int ChildProcess::Wait() {
    if (!_running) return -1;
    // Cleared first, so a second Wait returns -1 and never uses the closed handle.
    _running = false;
    WaitForSingleObject(_process, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(_process, &status);
    CloseHandle(_process);
    return int(status);
}

#else  // POSIX

namespace {
// The file actions that connect one stream; false (why) on failure. made collects descriptors
// the parent closes once the child has started.
bool Connect(posix_spawn_file_actions_t& actions, const ChildProcess::Stream& stream, int fd,
             std::vector<int>& made, std::string& why) {
    // Only stream 0 is read. The others create their file or empty an existing one.
    const int output = fd == 0 ? O_RDONLY : O_WRONLY | O_CREAT | O_TRUNC;
    switch (stream.kind) {
        case ChildProcess::Stream::Inherit:
            return true;
        case ChildProcess::Stream::Nowhere:
            // The spawn functions return their error and why stays as it was, so Start supplies a
            // general text when there is none.
            return posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDWR, 0) == 0;
        case ChildProcess::Stream::File:
            return posix_spawn_file_actions_addopen(&actions, fd, stream.file.c_str(), output,
                                                    0644) == 0;
        case ChildProcess::Stream::ClosedPipe: {
            int ends[2];
            // O_CLOEXEC keeps the pipe's own descriptors out of the program that is started; the
            // copy made by dup2 under the stream's number does not carry the flag and stays open.
            if (fd == 0 || pipe2(ends, O_CLOEXEC) != 0) {
                why = fd == 0 ? "a closed pipe is for output only" : std::strerror(errno);
                return false;
            }
            close(ends[0]);
            // The writing end must stay open in the parent until the spawn, because the dup2 is
            // carried out in the child.
            made.push_back(ends[1]);
            return posix_spawn_file_actions_adddup2(&actions, ends[1], fd) == 0;
        }
    }
    return false;
}

// Folds a waitpid status into one number, as shells do: exit code 3 stays 3, and an end by
// SIGTERM, signal 15, becomes 143.
int StatusOf(int raw) {
    if (WIFEXITED(raw)) return WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
    return -1;
}
}  // namespace

bool ChildProcess::Start(const fs::path& program, const std::vector<std::string>& arguments,
                         const Streams& streams) {
    std::vector<std::string> all = {program.string()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers are taken only once all the strings are in place, since a growing vector would
    // move them. all must live until the spawn returns.
    for (std::string& argument : all) argv.push_back(&argument[0]);
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::vector<int> made;
    // Stops at the first stream that fails. The descriptors made up to then are in made and are
    // closed below in either case.
    bool connected = Connect(actions, streams.input, 0, made, _problem) &&
                     Connect(actions, streams.output, 1, made, _problem) &&
                     Connect(actions, streams.error, 2, made, _problem);
    // posix_spawn returns its error number instead of setting errno, so this value goes to
    // strerror. It takes the path as given and does not search PATH.
    int failed = 0;
    if (connected)
        failed = posix_spawn(&_pid, all[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    for (const int fd : made) close(fd);
    if (!connected) {
        if (_problem.empty()) _problem = "cannot connect a standard stream for the child";
        return false;
    }
    if (failed) {
        _problem = "cannot start " + program.string() + ": " + std::strerror(failed);
        return false;
    }
    _running = true;
    return true;
}

void ChildProcess::Kill() {
    // Once the child has been collected its pid may belong to another process, so nothing is sent
    // unless _running holds.
    if (_running) ::kill(_pid, SIGKILL);
}

bool ChildProcess::Ended(int& status) {
    if (!_running) return true;
    int raw = 0;
    const pid_t got = waitpid(_pid, &raw, WNOHANG);
    // 0 means the child still runs. An interrupted call tells nothing and counts as not ended, so
    // the caller asks again; any other failure counts as ended with status -1.
    if (got == 0 || (got < 0 && errno == EINTR)) return false;
    _running = false;
    status = got == _pid ? StatusOf(raw) : -1;
    return true;
}

int ChildProcess::Wait() {
    if (!_running) return -1;
    _running = false;
    int raw = 0;
    pid_t got;
    // A signal handled in the parent can interrupt the wait before the child has ended, so it is
    // taken up again.
    do {
        got = waitpid(_pid, &raw, 0);
    } while (got < 0 && errno == EINTR);
    return got == _pid ? StatusOf(raw) : -1;
}

#endif
