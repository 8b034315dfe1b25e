#ifndef VOKIMMERSIVECAMERABASEC_H
#define VOKIMMERSIVECAMERABASEC_H
/**
 * \file
 * The flat C interface of the library, for hosts built with any compiler (MSVC included) and for
 * scripting languages through their foreign-function interfaces. C89; every function is
 * extern "C" and __cdecl on Windows; the only records are plain floats and 32-bit integers, so
 * their layout is the same for every compiler (doubles are passed only as arguments and through
 * pointers, never inside a record). Exported by the same shared library as the C++
 * classes; this header needs no other.
 *
 * Conventions:
 * - Every function returns a status: VOKC_S_OK, VOKC_E_FAIL, VOKC_E_INVALIDARG, and where a
 *   function says so VOKC_E_OUTOFMEMORY or VOKC_E_NOT_SUFFICIENT_BUFFER. These are the library's
 *   32-bit HRESULT values. A null handle, a null pointer where one is needed, or a value out of
 *   range is VOKC_E_INVALIDARG, checked before anything is changed.
 * - No exception crosses this interface: a failure inside the library that would have thrown is
 *   VOKC_E_FAIL (VOKC_E_OUTOFMEMORY when memory ran out).
 * - Text is UTF-8, zero-terminated; text the library hands back goes into caller buffers whose
 *   needed size (bytes, the terminating zero included) is reported.
 * - Handles are checked before use: a manager handle that is not the live manager (destroyed,
 *   destroyed twice, any other pointer) and a viewer or flight handle that is not live are
 *   VOKC_E_INVALIDARG, never a crash.
 * - Every call that returns a status, but VOKC_GetLastProblem and VOKC_ReportCallbackFailure,
 *   leaves a text for VOKC_GetLastProblem: why it failed, the note of a success that has one, or
 *   nothing.
 * - Positions are in model coordinates, angles in radians, scales virtual to real. Like the
 *   library, the interface is used from one thread.
 */

/**
 * \def VOKC_API
 * Marks a function of the C interface as exported by the library (imported by its callers).
 * \def VOKC_CALL
 * The calling convention of the C interface and of the callbacks it calls: __cdecl on Windows.
 */
#if defined(_WIN32)
#if defined(VOKImmersiveCameraBase_EXPORTS)
#define VOKC_API __declspec(dllexport)
#else
#define VOKC_API __declspec(dllimport)
#endif
#define VOKC_CALL __cdecl
#else
#if defined(__GNUC__) && __GNUC__ >= 4
#define VOKC_API __attribute__((visibility("default")))
#else
#define VOKC_API
#endif
#define VOKC_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/** A signed 32-bit integer (int on every platform the library builds for). */
typedef int VOKCInt32;
/** A status: 0 or more for success, negative for failure (an HRESULT). */
typedef VOKCInt32 VOKCStatus;

/** \cond */
/* Compile-time checks of the fixed sizes: an array of negative size fails to compile. */
typedef char VOKCInt32IsFourBytes[sizeof(VOKCInt32) == 4 ? 1 : -1];
typedef char VOKCFloatIsFourBytes[sizeof(float) == 4 ? 1 : -1];
/** \endcond */

/** Success (0). */
#define VOKC_S_OK ((VOKCStatus)0)
/** Failure (0x80004005). */
#define VOKC_E_FAIL ((VOKCStatus)(-2147467259))
/** A bad argument: a null handle or pointer, a value out of range (0x80070057). */
#define VOKC_E_INVALIDARG ((VOKCStatus)(-2147024809))
/** No memory could be had (0x8007000E). */
#define VOKC_E_OUTOFMEMORY ((VOKCStatus)(-2147024882))
/** A caller buffer is too small for the text to hand back (0x8007007A). */
#define VOKC_E_NOT_SUFFICIENT_BUFFER ((VOKCStatus)(-2147024774))

/**
 * \name Restore filter types
 * As stored beside each snap. VOKC_GetFilterTypeCount and VOKC_GetFilterTypeName tell every type
 * the library knows; the functions that take a type refuse any other with VOKC_E_INVALIDARG.
 * @{
 */
/** The screen comes back to the snap's screen. */
#define VOKC_SCREEN_IN_MODEL_FILTER 0
/** The eye comes back to the snap's head, looking along its screen. */
#define VOKC_VIEWPOINT_FILTER 1
/** The eye comes back to the snap's head, the screen placed relative to it as now. */
#define VOKC_POINT_OF_INTEREST_FILTER 2
/** @} */

/** Three floats: a position, a vector or a direction. */
typedef struct VOKCVector3 {
    float x; /**< The x component. */
    float y; /**< The y component. */
    float z; /**< The z component. */
} VOKCVector3;

/**
 * An immersive snap: 25 floats, in the order of the library's snap record.
 * Defaults (VOKC_InitSnap): every vector and direction (1, 0, 0), scale 0.
 * Fixed for good: it is the library's exported snap class, field for field, which changes only
 * with a new major version; what later versions store beside a snap comes through calls of its own.
 */
typedef struct VOKCSnap {
    /** The head's position: the translation of the head matrix in model. */
    VOKCVector3 userPositionInModel;
    /** The head's x axis, its y axis and the opposite of its z axis (the way it looks). */
    VOKCVector3 userOrientationInModel[3];
    /** The screen centre. */
    VOKCVector3 screenPositionInModel;
    /** The viewpoint's right, up and view directions at capture. */
    VOKCVector3 screenInModelOrientation[3];
    /** The scale from virtual to real units that came with the head. */
    float scaleFromVirtualToReal;
} VOKCSnap;

/**
 * A head pose in model coordinates: the images of the head's x, y, z axes and its position. Fixed
 * for good: an affine pose is complete.
 */
typedef struct VOKCHeadPose {
    VOKCVector3 xAxis;    /**< The image of the x axis. */
    VOKCVector3 yAxis;    /**< The image of the y axis. */
    VOKCVector3 zAxis;    /**< The image of the z axis (the head looks along its opposite). */
    VOKCVector3 position; /**< The image of the origin. */
} VOKCHeadPose;

/** The snap manager, a singleton: valid until VOKC_DestroyInstance. */
typedef struct VOKCManager VOKCManager;
/** A viewer that a C host supplies as callbacks (VOKC_CreateViewer). */
typedef struct VOKCViewer VOKCViewer;

/**
 * A host's 3D viewer given as callbacks on its main viewpoint, each called with user as its first
 * argument. Getters write their answer through the pointer they are given. Every callback marked
 * "required" must be set. The library asks the getters of an operation before its first setter,
 * and copies what they write at once. A callback that cannot do its work calls
 * VOKC_ReportCallbackFailure before it returns.
 *
 * Later versions may add callbacks at the end: size tells the library which table the host was
 * built with, and a table of a size the library does not know is refused.
 */
typedef struct VOKCViewerCallbacks {
    /** sizeof(VOKCViewerCallbacks) as the host was compiled (VOKC_VIEWER_CALLBACKS_SIZE). */
    VOKCInt32 size;
    /** Handed to every callback unchanged; the library never reads it. */
    void* user;
    /** Required: the eye point. */
    void(VOKC_CALL* getEyePosition)(void* user, VOKCVector3* eye);
    /** Required: moves the eye; the directions stay. */
    void(VOKC_CALL* setEyePosition)(void* user, const VOKCVector3* eye);
    /** Required: the unit view direction (line of sight, normal of the screen plane). */
    void(VOKC_CALL* getViewDirection)(void* user, VOKCVector3* view);
    /** Required: the unit up direction, perpendicular to the view. */
    void(VOKC_CALL* getViewUpDirection)(void* user, VOKCVector3* up);
    /**
     * Optional: the unit right direction. When null the library takes view x up, normalised, so
     * that right, up and the opposite of the view are the axes of a right-handed frame.
     */
    void(VOKC_CALL* getViewRightDirection)(void* user, VOKCVector3* right);
    /** Required: sets eye, view and up together (the host makes them a frame as it does). */
    void(VOKC_CALL* setEyeAndDirections)(void* user, const VOKCVector3* eye,
                                         const VOKCVector3* view, const VOKCVector3* up);
    /** Required: the unit direction from the eye through the screen centre. */
    void(VOKC_CALL* getProjectionDirection)(void* user, VOKCVector3* projection);
    /** Required: sets the projection direction apart from the view (a tracked view). */
    void(VOKC_CALL* setProjectionDirectionAs)(void* user, const VOKCVector3* projection);
    /** Required: the projection direction follows the view direction again. */
    void(VOKC_CALL* resetProjectionDirection)(void* user);
    /** Required: eye to screen plane, along the view. */
    float(VOKC_CALL* getFocusDistance)(void* user);
    /** Required: sets the focus distance. */
    void(VOKC_CALL* setFocusDistance)(void* user, float distance);
    /**
     * Optional: nonzero while the viewpoint follows a tracked head. Null: never tracked. Asked
     * once at the start of every operation that is given this viewer.
     */
    VOKCInt32(VOKC_CALL* isViewpointTracking)(void* user);
    /**
     * Optional: the tracked head pose and its virtual-to-real scale, asked right after a nonzero
     * isViewpointTracking. Returns 0 when it has filled both (they start as the identity pose
     * and 1); a negative status is passed on as the head query's failure, any other value is
     * VOKC_E_FAIL. Null: the head cannot be had (VOKC_E_FAIL).
     */
    VOKCStatus(VOKC_CALL* getTrackingHeadMatrixInModel)(void* user, VOKCHeadPose* head,
                                                        float* scale);
} VOKCViewerCallbacks;

/** The size field of a VOKCViewerCallbacks table of this version. */
#define VOKC_VIEWER_CALLBACKS_SIZE ((VOKCInt32)sizeof(VOKCViewerCallbacks))

/* ---- The manager ---------------------------------------------------------------------- */

/**
 * The manager in *manager, built on first use (which scans the stored snaps).
 * - VOKC_E_OUTOFMEMORY, *manager null: no memory could be had; a later call tries again.
 * - VOKC_E_FAIL, *manager null: the build failed; VOKC_GetLastProblem says why.
 */
VOKC_API VOKCStatus VOKC_CALL VOKC_GetInstance(VOKCManager** manager);
/**
 * Destroys the manager; the next VOKC_GetInstance builds and scans a new one.
 * - VOKC_E_INVALIDARG: manager is not the live manager (null, destroyed already, any other
 *   pointer); nothing is destroyed.
 */
VOKC_API VOKCStatus VOKC_CALL VOKC_DestroyInstance(VOKCManager* manager);
/** 10: snaps are stored at indices 1 to 10. */
VOKC_API VOKCInt32 VOKC_CALL VOKC_GetMaxSnapInSettings(void);

/* ---- Viewers -------------------------------------------------------------------------- */

/**
 * A viewer over the host's callbacks, in *viewer; the table is copied, user is kept as it is.
 * - VOKC_E_INVALIDARG, *viewer null: the table's size is not one the library knows, or a
 *   required callback is null.
 * - VOKC_E_OUTOFMEMORY, *viewer null: no memory could be had.
 */
VOKC_API VOKCStatus VOKC_CALL VOKC_CreateViewer(const VOKCViewerCallbacks* callbacks,
                                                VOKCViewer** viewer);
/**
 * Frees a viewer made by VOKC_CreateViewer; null is accepted and does nothing.
 * - VOKC_E_INVALIDARG: viewer is not a live viewer (freed already, any other pointer).
 */
VOKC_API VOKCStatus VOKC_CALL VOKC_DestroyViewer(VOKCViewer* viewer);
/**
 * Called by a viewer callback that cannot do its work, before it returns: the call of the library
 * that is running it ends, once the callback has returned, with status (VOKC_E_FAIL for an
 * exception of the host); the callback's answer is not used.
 * - VOKC_E_INVALIDARG: status is not negative.
 * - VOKC_E_FAIL: no callback is running.
 */
VOKC_API VOKCStatus VOKC_CALL VOKC_ReportCallbackFailure(VOKCStatus status);

/* ---- Snaps: capture and restore ------------------------------------------------------- */

/** Fills snap with the defaults: every vector and direction (1, 0, 0), scale 0. */
VOKC_API VOKCStatus VOKC_CALL VOKC_InitSnap(VOKCSnap* snap);
/**
 * Reads the viewer's present immersive state into snap. VOKC_E_FAIL when the projection direction
 * lies (nearly) in the screen plane: the user part and the scale are written, the screen part is
 * kept.
 */
VOKC_API VOKCStatus VOKC_CALL VOKC_CaptureImmersiveSnap(VOKCManager* manager, VOKCSnap* snap,
                                                        VOKCViewer* viewer);
/**
 * Moves the viewer's main viewpoint back to snap in the way filterType names (a known type,
 * such as a VOKC_..._FILTER value; any other is VOKC_E_INVALIDARG). A snap that holds a value that
 * is not finite is VOKC_E_INVALIDARG before any callback is called. VOKC_E_FAIL, with the viewpoint
 * untouched, when the head matrix cannot be had or the screen-in-model projection lies in the
 * snap's screen plane.
 */
VOKC_API VOKCStatus VOKC_CALL VOKC_RestoreImmersiveSnap(VOKCManager* manager, const VOKCSnap* snap,
                                                        VOKCInt32 filterType, VOKCViewer* viewer);

/* ---- Stored snaps --------------------------------------------------------------------- */

/** VOKC_S_OK when a snap is stored at index (1 to 10), VOKC_E_FAIL when none is. */
VOKC_API VOKCStatus VOKC_CALL VOKC_IsSnapAtIndex(VOKCManager* manager, VOKCInt32 index);
/**
 * Stores snap with filterType (a known type), name (UTF-8, not empty) and comment (UTF-8,
 * may be empty) at index, saves, and marks the index occupied. VOKC_E_FAIL for an empty name,
 * text that is not UTF-8, or a write or save that fails (the index then holds what it held
 * before).
 */
VOKC_API VOKCStatus VOKC_CALL VOKC_SetSettingsImmersiveSnap(VOKCManager* manager, VOKCInt32 index,
                                                            const VOKCSnap* snap,
                                                            VOKCInt32 filterType, const char* name,
                                                            const char* comment);
/**
 * Loads the snap stored at index into snap and *filterType, its name and comment into the
 * buffers name (nameSize bytes) and comment (commentSize bytes).
 * - A null buffer is not filled (its size is not looked at); *nameNeeded and *commentNeeded,
 *   when those pointers are not null, receive the bytes each text needs, terminating zero
 *   included, on every outcome but VOKC_E_INVALIDARG. A size query passes null buffers.
 * - VOKC_E_NOT_SUFFICIENT_BUFFER when a buffer given is smaller than its text: only the needed
 *   sizes are written.
 * - VOKC_E_FAIL when no snap loads there (never stored, removed, incomplete): snap and
 *   *filterType are untouched; the buffers receive what the load read (the stored text where
 *   its read succeeded, else empty).
 * - VOKC_E_INVALIDARG for a null manager, snap or filterType, an index outside 1 to 10 or a
 *   negative size: nothing is written.
 */
VOKC_API VOKCStatus VOKC_CALL VOKC_GetSettingsImmersiveSnap(VOKCManager* manager, VOKCInt32 index,
                                                            VOKCSnap* snap, VOKCInt32* filterType,
                                                            char* name, VOKCInt32 nameSize,
                                                            VOKCInt32* nameNeeded, char* comment,
                                                            VOKCInt32 commentSize,
                                                            VOKCInt32* commentNeeded);
/** Clears the index's stored entries, saves, and marks it free (also when it held nothing). */
VOKC_API VOKCStatus VOKC_CALL VOKC_RemoveSettingsImmersiveSnap(VOKCManager* manager,
                                                               VOKCInt32 index);
/** Stores identifier (0 or more) as the last snap identifier and saves. */
VOKC_API VOKCStatus VOKC_CALL VOKC_SetSettingsLastImmersiveSnapId(VOKCManager* manager,
                                                                  VOKCInt32 identifier);
/** The stored last snap identifier in *identifier; 0 when none is stored. */
VOKC_API VOKCStatus VOKC_CALL VOKC_GetSettingsLastImmersiveSnapId(VOKCManager* manager,
                                                                  VOKCInt32* identifier);

/* ---- Tracking services (the manager's own) -------------------------------------------- */

/** Odt mode on (nonzero, stored as given) or off (0); the other tracking state stays. */
VOKC_API VOKCStatus VOKC_CALL VOKC_SetOdtMode(VOKCManager* manager, VOKCInt32 odtMode);
/** The Odt mode in *odtMode. */
VOKC_API VOKCStatus VOKC_CALL VOKC_GetOdtMode(VOKCManager* manager, VOKCInt32* odtMode);
/** The tracking flag answered in Odt mode; ignored (still VOKC_S_OK) while Odt mode is off. */
VOKC_API VOKCStatus VOKC_CALL VOKC_SetTrackingInOdtMode(VOKCManager* manager, VOKCInt32 tracking);
/** The stored tracking flag in *tracking, in either mode. */
VOKC_API VOKCStatus VOKC_CALL VOKC_GetTrackingInOdtMode(VOKCManager* manager, VOKCInt32* tracking);
/** The head pose answered in Odt mode (set in either mode). */
VOKC_API VOKCStatus VOKC_CALL VOKC_SetHeadMatrixInModel(VOKCManager* manager,
                                                        const VOKCHeadPose* head);
/** The virtual-to-real scale answered with the head pose in Odt mode. */
VOKC_API VOKCStatus VOKC_CALL VOKC_SetHeadMatrixInModelScale(VOKCManager* manager, float scale);
/** The head pose's position becomes translation; its axes stay. */
VOKC_API VOKCStatus VOKC_CALL VOKC_SetHeadMatrixInModelTranslation(VOKCManager* manager,
                                                                   const VOKCVector3* translation);
/**
 * The head pose and scale the library would use now: in Odt mode the stored ones (viewer may be
 * null); otherwise the viewer's tracking answer, whose failure is returned (head and scale then
 * untouched).
 */
VOKC_API VOKCStatus VOKC_CALL VOKC_GetHeadMatrixInModel(VOKCManager* manager, VOKCViewer* viewer,
                                                        VOKCHeadPose* head, float* scale);
/**
 * In *tracking: in Odt mode the stored flag as it is; otherwise 1 when viewer is not null and
 * tracked, else 0. Nonzero means tracked.
 */
VOKC_API VOKCStatus VOKC_CALL VOKC_IsViewpointTracking(VOKCManager* manager, VOKCViewer* viewer,
                                                       VOKCInt32* tracking);

/* ---- Flights -------------------------------------------------------------------------- */

/** \cond */
typedef char VOKCDoubleIsEightBytes[sizeof(double) == 8 ? 1 : -1];
/** \endcond */

/**
 * A restore that travels (the library's VOKImmersiveSnapFlight): the way from a viewer's present
 * viewpoint to the viewpoint VOKC_RestoreImmersiveSnap would leave, set at any t in [0, 1]. t = 0
 * gives the viewpoint exactly the start, t = 1 exactly what the restore gives; in between the eye
 * moves along an eased straight path, the view/up frame and the projection direction (in the
 * eye's frame) turn the shortest way, and the focus distance changes geometrically. Made by
 * VOKC_CreateFlight, freed by VOKC_DestroyFlight; a flight holds no viewer.
 */
typedef struct VOKCFlight VOKCFlight;

/** A flight in *flight that has not begun: not ready, empty, every measure 0. */
VOKC_API VOKCStatus VOKC_CALL VOKC_CreateFlight(VOKCFlight** flight);
/**
 * Frees a flight made by VOKC_CreateFlight; null is accepted and does nothing.
 * - VOKC_E_INVALIDARG: flight is not a live flight (freed already, any other pointer).
 */
VOKC_API VOKCStatus VOKC_CALL VOKC_DestroyFlight(VOKCFlight* flight);
/**
 * Records the viewer's main viewpoint as the start, restores snap the way filterType names (with
 * the manager, built on first use as VOKC_GetInstance builds it), reads the end, and gives the
 * start back to the viewpoint. The distance in real units uses the head's scale at this call.
 * - VOKC_E_INVALIDARG: flight, snap or viewer null, filterType not a known type, or a snap
 *   field not finite; nothing is set.
 * - VOKC_E_FAIL: the start is not usable (every value finite, view and up unit and perpendicular,
 *   focus above 0, the projection unit and into the screen's side), the restore failed (its
 *   status is returned, the viewpoint as it was), or the end is not usable (the start given back).
 * On any failure the flight keeps what it held before the call.
 */
VOKC_API VOKCStatus VOKC_CALL VOKC_BeginFlight(VOKCFlight* flight, const VOKCSnap* snap,
                                               VOKCInt32 filterType, VOKCViewer* viewer);
/**
 * Sets the viewer's main viewpoint to the flight at t, 0 (start) to 1 (end); an empty flight sets
 * the start at every t. VOKC_E_INVALIDARG for a null flight or viewer or t outside [0, 1] (NaN
 * included), VOKC_E_FAIL when the flight has not begun; nothing is set then.
 */
VOKC_API VOKCStatus VOKC_CALL VOKC_SetFlightViewpointAt(VOKCFlight* flight, VOKCViewer* viewer,
                                                        double t);
/** In *ready: 1 once VOKC_BeginFlight has succeeded, else 0. */
VOKC_API VOKCStatus VOKC_CALL VOKC_IsFlightReady(const VOKCFlight* flight, VOKCInt32* ready);
/**
 * In *empty: 1 when there is nothing to fly (not begun, or the start equals the end, every value
 * the same float), else 0. An empty flight is a jump of nothing.
 */
VOKC_API VOKCStatus VOKC_CALL VOKC_IsFlightEmpty(const VOKCFlight* flight, VOKCInt32* empty);
/**
 * In *seconds: the shortest duration that keeps the flight within the library's peak speed
 * (2 real units per second) and peak turn rate (pi/2 radians per second), counting the view/up
 * frame's turn plus the projection's turn; 0 for an empty flight (0 means a jump).
 */
VOKC_API VOKCStatus VOKC_CALL VOKC_GetFlightSuggestedDuration(const VOKCFlight* flight,
                                                              double* seconds);
/**
 * In *distance: the eye's way from start to end in real units, the model distance divided by the
 * magnitude of the head's scale at VOKC_BeginFlight (by 1 when that is at most the library's
 * epsilon).
 */
VOKC_API VOKCStatus VOKC_CALL VOKC_GetFlightDistanceInReal(const VOKCFlight* flight,
                                                           double* distance);
/** In *radians: the view/up frame's turn from start to end, in [0, pi]. */
VOKC_API VOKCStatus VOKC_CALL VOKC_GetFlightTurnAngle(const VOKCFlight* flight, double* radians);
/** In *radians: the projection direction's turn in the eye's frame, in [0, pi]. */
VOKC_API VOKCStatus VOKC_CALL VOKC_GetFlightProjectionTurnAngle(const VOKCFlight* flight,
                                                                double* radians);

/* ---- The library: problems, version, settings folder, filter types -------------------- */

/**
 * The text the last call of this interface left (UTF-8): why it failed (the storage's own reason,
 * such as a read-only file, a slot key that names a table or a missing home folder, or the
 * interface's), the note of a success that has one (a folder flush that failed after the file
 * was replaced), or empty.
 * - A null text is not filled (its size is not looked at); *textNeeded, when not null, receives
 *   the bytes the text needs, terminating zero included.
 * - VOKC_E_NOT_SUFFICIENT_BUFFER: text is smaller than that; only the needed size is written.
 * - VOKC_E_INVALIDARG: textSize is negative.
 */
VOKC_API VOKCStatus VOKC_CALL VOKC_GetLastProblem(char* text, VOKCInt32 textSize,
                                                  VOKCInt32* textNeeded);
/**
 * The version of the library that runs, as its major, minor and patch numbers (each pointer may
 * be null).
 */
VOKC_API VOKCStatus VOKC_CALL VOKC_GetVersion(VOKCInt32* major, VOKCInt32* minor, VOKCInt32* patch);
/**
 * Chooses the folder (UTF-8) the stored snaps live in, instead of the default (VOK_SETTINGS_DIR,
 * else the user's configuration folder); it is created on the first save, but not the folders
 * above it.
 * - VOKC_E_INVALIDARG: directory is null, empty, not UTF-8 or not an absolute path.
 * - VOKC_E_FAIL: the stored snaps are in use already (VOKC_GetInstance has succeeded, or
 *   VOKC_BeginFlight has been called): the folder stays as it is.
 */
VOKC_API VOKCStatus VOKC_CALL VOKC_SetSettingsDirectory(const char* directory);
/** How many restore filter types there are: the known types are 0 to this count - 1. */
VOKC_API VOKCInt32 VOKC_CALL VOKC_GetFilterTypeCount(void);
/**
 * The name of a restore filter type (such as "point-of-interest") into the buffer name, sized as
 * VOKC_GetLastProblem's.
 * - VOKC_E_INVALIDARG: type is not a known type, or nameSize is negative; nothing is written.
 */
VOKC_API VOKCStatus VOKC_CALL VOKC_GetFilterTypeName(VOKCInt32 type, char* name, VOKCInt32 nameSize,
                                                     VOKCInt32* nameNeeded);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* VOKIMMERSIVECAMERABASEC_H */
