#pragma once
/// \file
/// The types of restore filter.

/// How a snap is put back into a viewer. The values are stored in the settings repository and
/// keep these numbers. The underlying type is int, so a caller's own filter may return any int
/// from GetType: saving stores it as it is, and restoring and loading refuse all but these three.

enum VOKImmersiveRestoreFilterType : int {
    ScreenInModelFilter = 0,    ///< the screen comes back to the snap's screen
    ViewpointFilter = 1,        ///< the eye comes back to the snap's head, looking along its screen
    PointOfInterestFilter = 2,  ///< the eye comes back to the snap's head, the screen placed as now
};
