#pragma once
// The options that every command takes, before or after its name.

#include <string>

struct CommonOptions {
    std::string settingsDirectory;  // UTF-8; empty: the host's default location
    bool json = false;              // write the output as JSON (commands that print data)
};
