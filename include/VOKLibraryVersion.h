#pragma once
/// \class VOKLibraryVersion
/// The version of the library that runs, which may be newer than the headers a caller was built
/// with (VOKImmersiveCameraBaseVersion.h tells theirs). Semantic versioning: a caller built
/// against major.minor runs with any library of the same major number and a minor number at
/// least as high.

#include "VOKImmersiveCameraBaseExport.h"

class VOKIMMERSIVECAMERABASE_EXPORT VOKLibraryVersion {
public:
    static int Major();  ///< The major number: the shared library's SOVERSION.
    static int Minor();  ///< The minor number.
    static int Patch();  ///< The patch number.
    /// "major.minor.patch", static text.
    static const char* String();
};
