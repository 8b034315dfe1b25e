#pragma once
/// \file
/// Status values of the host framework: 32-bit signed results, negative for failure.

#include <cstdint>

#if defined(_WIN32)
#include <winerror.h>  // S_OK, E_FAIL, E_INVALIDARG exactly as the platform spells them
typedef long HRESULT;
#else
/// A status: 0 or more for success, negative for failure.
typedef std::int32_t HRESULT;
#ifndef S_OK
/// Success.
#define S_OK (static_cast<HRESULT>(0))
#endif
#ifndef E_FAIL
/// Failure.
#define E_FAIL (static_cast<HRESULT>(0x80004005u))
#endif
#ifndef E_INVALIDARG
/// A bad argument.
#define E_INVALIDARG (static_cast<HRESULT>(0x80070057u))
#endif
#endif

static_assert(sizeof(HRESULT) == 4, "statuses are 32-bit");
