#include "Platform.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <system_error>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <shellapi.h>  // after windows.h, which it needs
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace platform {

#if defined(_WIN32)
namespace {
std::wstring Widen(const std::string& text) {
    if (text.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), n);
    return wide;
}
std::string Narrow(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string text(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), text.data(), n, nullptr,
                        nullptr);
    return text;
}
}  // namespace

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> args;
    for (int i = 0; i < count; ++i) args.push_back(Narrow(wide[i]));
    LocalFree(wide);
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

void PrepareStandardStreams() {
    SetConsoleOutputCP(CP_UTF8);
}

#else  // POSIX

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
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

void PrepareStandardStreams() {
    std::signal(SIGPIPE, SIG_IGN);
}

#endif

namespace {
int outputError = 0;  // errno of the first failed flush of standard output
}

bool StandardOutputWritten() {
    std::cout.flush();
    const bool written = std::cout && std::fflush(stdout) == 0 && !std::ferror(stdout);
    if (!written && outputError == 0) outputError = errno ? errno : EIO;
    return written;
}

std::string StandardOutputProblem() {
    return std::string("cannot write to standard output: ") + std::strerror(outputError);
}

std::filesystem::path MakeScratchDirectory(const std::string& prefix) {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::random_device device;
    std::mt19937_64 random(std::uint64_t(device()) << 32 ^ std::uint64_t(ProcessId()));
    const char* letters = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = prefix;
        for (int i = 0; i < 8; ++i) name += letters[random() % 36];
        const std::filesystem::path candidate = base / name;
        // create_directory answers false for a directory that already exists: try another.
        if (std::filesystem::create_directory(candidate)) return candidate;
    }
    throw std::filesystem::filesystem_error("no new scratch directory could be made", base,
                                            std::make_error_code(std::errc::file_exists));
}

}  // namespace platform
