#include "c/VOKCCallbackFailure.h"

namespace {
int running = 0;          // callbacks running now (a callback may call into the library)
VOKCStatus reported = 0;  // the failure reported by the innermost one, 0 for none
}  // namespace

VOKCCallbackFailure::VOKCCallbackFailure() {
    ++running;
    reported = 0;
}

VOKCCallbackFailure::~VOKCCallbackFailure() {
    --running;
}

void VOKCCallbackFailure::ThrowIfReported() const {
    if (reported >= 0) return;
    const VOKCStatus status = reported;
    reported = 0;
    throw Raised{status};
}

VOKCStatus VOKCCallbackFailure::Report(VOKCStatus status) {
    if (status >= 0) return VOKC_E_INVALIDARG;
    if (running == 0) return VOKC_E_FAIL;
    reported = status;
    return VOKC_S_OK;
}
