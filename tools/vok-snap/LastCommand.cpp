// last: prints the last snap identifier, or stores one.
#include <iostream>
#include <memory>

#include "Arguments.h"
#include "Commands.h"
#include "JsonOutput.h"
#include "Session.h"
#include "TextFormat.h"
#include "ToolError.h"

namespace {
// The optional tells a missing argument from a given 0, so "last 0" stores 0 rather than printing.
// After a store the number given is shown again, not read back from the session.
int RunLast(const CommonOptions& common, std::optional<int> identifier) {
    Session session(common.settingsDirectory);
    if (identifier) {
        const HRESULT status = session.Manager().SetSettingsLastImmersiveSnapId(*identifier);
        // A negative status leaves by the exception, so neither output form can report an
        // identifier that was not stored.
        if (status < 0) throw LibraryFailure("storing the last snap identifier failed", status);
    }
    const int last = identifier ? *identifier : session.LastSnapId();
    if (common.json)
        json::Print({{"last_snap_id", last}});
    else if (identifier)
        std::cout << "last snap id set to " << last << " in "
                  << text::Path(session.Location().FileText()) << '\n';
    else
        std::cout << last << '\n';
    return kExitOk;
}
}  // namespace

void AddLastCommand(CommandLine& line) {
    // Shared with the handler, which runs after this function has returned; if N is not given the
    // optional stays empty and RunLast prints.
    auto identifier = std::make_shared<std::optional<int>>();
    CLI::App* last =
        line.AddCommand({"last", "Print the last snap id, or store N as it",
                         "vok-snap last 3\n  vok-snap last", true},
                        [identifier](const CommonOptions& c) { return RunLast(c, *identifier); });
    line.AddPositional(last, "N", "the identifier to store, 0 or more",
                       arguments::Identifier(*identifier));
}
