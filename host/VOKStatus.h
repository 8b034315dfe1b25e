#pragma once
// Status values of the host framework: 32-bit signed results, negative for failure.

#include <cstdint>

#if defined(_WIN32)
#include <winerror.h>  // S_OK, E_FAIL, E_INVALIDARG exactly as the platform spells them
typedef long HRESULT;
#else
typedef std::int32_t HRESULT;
#ifndef S_OK
#define S_OK (static_cast<HRESULT>(0))
#endif
#ifndef E_FAIL
#define E_FAIL (static_cast<HRESULT>(0x80004005u))
#endif
#ifndef E_INVALIDARG
#define E_INVALIDARG (static_cast<HRESULT>(0x80070057u))
#endif
#endif

static_assert(sizeof(HRESULT) == 4, "statuses are 32-bit");
