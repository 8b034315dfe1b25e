#pragma once
// The worst time this process's saves waited for their lock: installed as the file-system
// layer's hook, it times each lock call up to the call that follows it.

#include <algorithm>

#include "VOKReliability.h"
#include "detail/VOKSettingFileSystem.h"

namespace vokrel {

class LockWaitTimer {
public:
    // Starts timing every save of this process from now on.
    static void Install() { VOKSettingFileSystem::SetHook(&Observe); }
    // Milliseconds; 0 before any lock.
    static double Worst() { return State().worst; }

private:
    struct Timing {
        bool locking = false;
        Clock::time_point start;
        double worst = 0;
    };
    static Timing& State() {
        static Timing timing;
        return timing;
    }
    static int Observe(VOKSettingFileSystem::Call call, const char*) {
        Timing& t = State();
        if (t.locking) {
            t.worst = std::max(t.worst, MillisecondsSince(t.start));
            t.locking = false;
        }
        if (call == VOKSettingFileSystem::Call::Lock) {
            t.locking = true;
            t.start = Clock::now();
        }
        return 0;
    }
};

}  // namespace vokrel
