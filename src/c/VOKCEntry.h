#pragma once
// How every entry of the C interface runs: its body under a guard that turns anything thrown into
// a status, and the text it leaves for VOKC_GetLastProblem.

#include <exception>
#include <new>
#include <string>

#include "VOKImmersiveCameraBaseC.h"
#include "c/VOKCCallbackFailure.h"
#include "c/VOKCLastProblem.h"

class VOKCEntry {
public:
    // Runs body (which returns a status); failure is the text left when the call fails and neither
    // the body nor the storage gave a reason.
    template <typename Body>
    static VOKCStatus Run(const char* failure, Body body) noexcept {
        VOKCLastProblem problem;
        const VOKCStatus status = Guarded(body);
        problem.Finish(status, failure);
        return status;
    }

    // A refusal: VOKC_E_INVALIDARG, with reason as the call's text.
    static VOKCStatus Refuse(const std::string& reason) noexcept {
        VOKCLastProblem::Set(reason);
        return VOKC_E_INVALIDARG;
    }

private:
    template <typename Body>
    static VOKCStatus Guarded(Body& body) noexcept {
        try {
            return body();
        } catch (const VOKCCallbackFailure::Raised& raised) {
            VOKCLastProblem::Set("a callback of the host's viewer reported a failure");
            return raised.status;
        } catch (const std::bad_alloc&) {
            VOKCLastProblem::Set("out of memory");
            return VOKC_E_OUTOFMEMORY;
        } catch (const std::exception& e) {
            VOKCLastProblem::Set("the host's viewer threw: ", e.what());
            return VOKC_E_FAIL;
        } catch (...) {
            VOKCLastProblem::Set("the host's viewer threw an exception");
            return VOKC_E_FAIL;
        }
    }
};
