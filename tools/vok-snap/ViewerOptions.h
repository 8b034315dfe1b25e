#pragma once
// The viewer-state options of save and restore: the viewpoint and the tracked head, each with
// its default (a head 2 in front of a screen), kept in a ViewerSettings as they are typed.

#include "CommandLine.h"
#include "SimulatedViewer.h"

void AddViewerOptions(CommandLine& line, CLI::App* command, ViewerSettings& settings);
