#pragma once
// The operating system's C interface as the tool includes it: on Windows, windows.h without its
// min and max macros (they would break std::min and std::max); elsewhere the POSIX file headers.

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
