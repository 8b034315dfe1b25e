/*
 * Returns the version macros through functions, so callers get the values this source was compiled
 * with.
 */
#include "VOKLibraryVersion.h"

#include "VOKImmersiveCameraBaseVersion.h"

int VOKLibraryVersion::Major() {
    return VOKIMMERSIVECAMERABASE_VERSION_MAJOR;
}

int VOKLibraryVersion::Minor() {
    return VOKIMMERSIVECAMERABASE_VERSION_MINOR;
}

int VOKLibraryVersion::Patch() {
    return VOKIMMERSIVECAMERABASE_VERSION_PATCH;
}

const char* VOKLibraryVersion::String() {
    return VOKIMMERSIVECAMERABASE_VERSION_STRING;
}
