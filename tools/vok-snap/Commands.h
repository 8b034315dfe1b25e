#pragma once
// The commands of vok-snap. Each returns the exit status (0 on success) or throws a ToolError
// (2 for bad input, 1 for a failure of the library) after which nothing more is written.

#include <optional>
#include <string>
#include <vector>

#include "SimulatedViewer.h"

struct CommonOptions {
    std::string settingsDirectory;  // UTF-8; empty: the default location
    bool json = false;
};

struct SaveOptions {
    int slot = 0;
    std::string name;
    std::string comment;
    std::string filter = "screen-in-model";
    ViewerSettings viewer;
};

struct RestoreOptions {
    int slot = 0;
    std::string filter;  // empty: the filter stored with the snap
    ViewerSettings viewer;
};

struct DrawOptions {
    int slot = 0;
    std::string svgFile;
    VOKMathVectorf screenSize{2.4f, 1.5f, 0.0f};  // width, height in model units
};

struct TourOptions {
    std::string svgFile;  // empty: vok-snap-tour.svg in the settings directory
    std::string program;  // argv[0], for finding the program when the system cannot say
};

int RunList(const CommonOptions& common);
int RunShow(const CommonOptions& common, int slot);
int RunSave(const CommonOptions& common, const SaveOptions& options);
int RunRestore(const CommonOptions& common, const RestoreOptions& options);
int RunRemove(const CommonOptions& common, int slot);
int RunLast(const CommonOptions& common, std::optional<int> identifier);
int RunExport(const CommonOptions& common, const std::string& file);
int RunImport(const CommonOptions& common, const std::string& file);
int RunDraw(const CommonOptions& common, const DrawOptions& options);
int RunCheck(const CommonOptions& common);
int RunTour(const CommonOptions& common, const TourOptions& options);
// The tour's second process: scans, loads the given slots and restores each; writes what it
// found to reportFile.
int RunTourChild(const CommonOptions& common, const std::vector<int>& slots,
                 const std::string& reportFile);
