#pragma once
// A program run as a separate process: started by path with an argument vector, never through a
// shell, so every argument reaches it exactly as given (posix_spawn; CreateProcessW with each
// argument quoted as CommandLineToArgvW reads it; arguments are UTF-8, where a surrogate code
// point written as three bytes, as WTF-8 does, is passed as that lone UTF-16 unit, and other
// bytes that are not UTF-8 make Start fail). Its standard streams are inherited, sent nowhere,
// or connected to files. One process per object; destroying a running one kills it.

#include <filesystem>
#include <string>
#include <vector>

class ChildProcess {
public:
    // Where one of the child's standard streams goes.
    struct Stream {
        enum Kind {
            Inherit,     // the caller's own
            Nowhere,     // the null device
            File,        // input: read from file; output: file created or emptied
            ClosedPipe,  // output only: a pipe whose reading end is already closed, so every
                         // write the child makes fails (as to a reader that has gone away)
        };
        Kind kind = Inherit;
        std::filesystem::path file;

        static Stream ToFile(std::filesystem::path path) { return {File, std::move(path)}; }
    };
    struct Streams {
        Stream input, output, error;
        // Output and error go nowhere.
        static Streams Quiet() { return {{}, {Stream::Nowhere, {}}, {Stream::Nowhere, {}}}; }
    };

    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    // Starts program (its argv[0] is the program's path) with the arguments after it. False, with
    // Problem() saying why, when it cannot be started or a stream cannot be connected.
    bool Start(const std::filesystem::path& program, const std::vector<std::string>& arguments,
               const Streams& streams);
    // The same, with the caller's own standard streams.
    bool Start(const std::filesystem::path& program, const std::vector<std::string>& arguments);
    const std::string& Problem() const { return _problem; }

    // True from a successful Start until Wait or Ended has seen it end.
    bool Running() const { return _running; }
    // Stops it at once (SIGKILL; TerminateProcess with status 137 on Windows).
    void Kill();
    // True once it has ended, with status filled as Wait gives it; false while it runs. Once it
    // has been seen to end, true again without touching status.
    bool Ended(int& status);
    // Waits for it to end: its exit status, 128 + the signal that ended it, or -1 when there is
    // nothing to wait for.
    int Wait();

    // Starts it and waits for it: its exit status, or -1 (why filled) when it could not start.
    static int Run(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                   const Streams& streams, std::string& why);

    // One argument quoted so that CommandLineToArgvW and the C runtime give it back unchanged.
    static std::string QuoteWindowsArgument(const std::string& argument);

private:
    bool _running = false;
    std::string _problem;
#ifdef _WIN32
    void* _process = nullptr;
#else
    int _pid = 0;
#endif
};
