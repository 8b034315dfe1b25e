#pragma once
// A host callback's report that it could not do its work. One guard stands around each call of a
// callback; once the callback has returned, ThrowIfReported ends the library's operation with the
// status reported, which the C entry that started it returns.

#include <type_traits>

#include "VOKImmersiveCameraBaseC.h"

class VOKCCallbackFailure {
public:
    // What ThrowIfReported throws: the status the callback reported.
    struct Raised {
        VOKCStatus status;
    };

    VOKCCallbackFailure();   // a callback is about to run
    ~VOKCCallbackFailure();  // it has returned, or thrown
    VOKCCallbackFailure(const VOKCCallbackFailure&) = delete;
    VOKCCallbackFailure& operator=(const VOKCCallbackFailure&) = delete;

    // Throws Raised when the callback reported a failure.
    void ThrowIfReported() const;

    // Records status for the running callback: VOKC_S_OK; VOKC_E_INVALIDARG for a status that is
    // not negative; VOKC_E_FAIL when no callback is running.
    static VOKCStatus Report(VOKCStatus status);

    // Calls a host callback under a guard and returns its answer; throws Raised when the callback
    // reported a failure.
    template <typename Call>
    static auto Run(Call call) {
        VOKCCallbackFailure guard;
        if constexpr (std::is_void_v<decltype(call())>) {
            call();
            guard.ThrowIfReported();
        } else {
            auto answer = call();
            guard.ThrowIfReported();
            return answer;
        }
    }
};
