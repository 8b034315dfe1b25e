// remove: clears a slot's entries and frees it.
#include <iostream>
#include <memory>

#include "Commands.h"
#include "Session.h"
#include "TextFormat.h"
#include "ToolError.h"

namespace {
// The removal runs whether or not the slot held a snap, so a free slot is cleared too and the
// command still ends with kExitOk.
int RunRemove(const CommonOptions& common, int slot) {
    Session session(common.settingsDirectory);
    // Asked before the removal, which would change the answer; it only picks the wording of the
    // message.
    const bool held = session.IsStored(slot);
    const HRESULT status = session.Manager().RemoveSettingsImmersiveSnap(slot);
    if (status < 0)
        throw LibraryFailure("removing slot " + std::to_string(slot) + " failed", status);
    std::cout << "slot " << slot << (held ? " removed" : " held no snap; cleared all the same")
              << " in " << text::Path(session.Location().FileText()) << '\n';
    return kExitOk;
}
}  // namespace

void AddRemoveCommand(CommandLine& line) {
    // Shared with the callback, so that the number outlives this function and is read when the
    // command runs.
    auto slot = std::make_shared<int>(0);
    CLI::App* remove = line.AddCommand(
        {"remove", "Remove the snap in slot N (clear its entries)", "vok-snap remove 3", false},
        [slot](const CommonOptions& c) { return RunRemove(c, *slot); });
    line.AddSlot(remove, *slot);
}
