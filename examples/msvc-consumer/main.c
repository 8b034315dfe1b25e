/* A host built for the Microsoft ABI: compiled with clang --target=i686-pc-windows-msvc and linked
 * by lld-link against the DLL's Microsoft-format import library (VOKImmersiveCameraBase.lib), it
 * reaches the library through the C interface only. It brings no C runtime (none is at hand on a
 * Linux machine); kernel32 writes its output. It captures a tracked view into a snap, saves it to
 * slot 2, loads it back into buffers sized by a first query, moves its eye away, restores the
 * snap and checks that the eye came back, then flies the same restore and checks its halfway and
 * its end; the snaps live where VOK_SETTINGS_DIR points. */
#include "VOKImmersiveCameraBaseC.h"

/* Exercises the library through a table of callbacks over one static Camera, so that whatever it
   does to the viewpoint shows up as plain changes to that struct's fields. Run makes the calls in
   the order they depend on each other: manager and viewer first, then capture, save, load, restore
   and flight, and the destroy calls last. Check compares each status with the expected one, and
   the first mismatch makes Run return 1, which start passes on as the exit code of the process. */
typedef void* Handle;
__declspec(dllimport) Handle __stdcall GetStdHandle(unsigned long which);
__declspec(dllimport) int __stdcall WriteFile(Handle file, const void* bytes, unsigned long count,
                                              unsigned long* written, void* overlapped);
__declspec(dllimport) void __stdcall ExitProcess(unsigned int code);

int _fltused = 0; /* the Microsoft ABI's marker of floating-point use, normally the CRT's */

static void Write(const char* text) {
    unsigned long length = 0, written = 0;
    while (text[length]) ++length;
    /* WriteFile needs somewhere to put the count here because the overlapped argument is null. The
       result is not looked at, so lost output does not change the exit code. */
    WriteFile(GetStdHandle((unsigned long)-11), text, length, &written, 0);
}

/* Fills the buffer from its end towards its start, because the lowest digit comes out first: 120
   stores '0', '2', '1' leftwards and prints from the '1'. A 32-bit long needs at most ten digits,
   a sign and the terminator, 12 of the 16 chars. */
static void WriteNumber(long value) {
    char digits[16];
    int n = 15;
    int negative = value < 0;
    unsigned long v = negative ? (unsigned long)-value : (unsigned long)value;
    digits[n] = 0;
    /* The test comes after the body so that zero still yields one digit. */
    do {
        digits[--n] = (char)('0' + v % 10);
        v /= 10;
    } while (v);
    if (negative) digits[--n] = '-';
    Write(digits + n);
}

/* The host state behind the user pointer. projection has a meaning only while projectionApart is
   nonzero; otherwise the projection is the view. */
typedef struct Camera {
    VOKCVector3 eye, view, up, projection;
    int projectionApart;
    float focus;
} Camera;

static void VOKC_CALL GetEye(void* user, VOKCVector3* v) {
    *v = ((Camera*)user)->eye;
}
static void VOKC_CALL SetEye(void* user, const VOKCVector3* v) {
    ((Camera*)user)->eye = *v;
}
static void VOKC_CALL GetView(void* user, VOKCVector3* v) {
    *v = ((Camera*)user)->view;
}
static void VOKC_CALL GetUp(void* user, VOKCVector3* v) {
    *v = ((Camera*)user)->up;
}
/* The library hands over unit, perpendicular directions; they are kept as they come. */
static void VOKC_CALL SetAll(void* user, const VOKCVector3* e, const VOKCVector3* v,
                             const VOKCVector3* u) {
    /* projection and projectionApart are left alone, so a projection that was not set apart
       follows the new view at once. */
    Camera* camera = (Camera*)user;
    camera->eye = *e;
    camera->view = *v;
    camera->up = *u;
}
static void VOKC_CALL GetProjection(void* user, VOKCVector3* v) {
    Camera* camera = (Camera*)user;
    *v = camera->projectionApart ? camera->projection : camera->view;
}
static void VOKC_CALL SetProjection(void* user, const VOKCVector3* v) {
    ((Camera*)user)->projection = *v;
    ((Camera*)user)->projectionApart = 1;
}
static void VOKC_CALL ResetProjection(void* user) {
    ((Camera*)user)->projectionApart = 0;
}
static float VOKC_CALL GetFocus(void* user) {
    return ((Camera*)user)->focus;
}
static void VOKC_CALL SetFocus(void* user, float f) {
    ((Camera*)user)->focus = f;
}
static VOKCInt32 VOKC_CALL Tracked(void* user) {
    (void)user;
    return 1;
}
/* The head stands at (0, 1.7, 2), axes as the model's, scale 1. */
static VOKCStatus VOKC_CALL Head(void* user, VOKCHeadPose* head, float* scale) {
    (void)user;
    head->position.x = 0.0f;
    head->position.y = 1.7f;
    head->position.z = 2.0f;
    *scale = 1.0f;
    return VOKC_S_OK;
}

/* Returns 0 on a match and 1 after printing the mismatch, so calls chained with || stop at the
   first failure. Passing VOKC_E_FAIL against VOKC_S_OK reports a failed comparison in the same
   way. */
static unsigned int Check(const char* step, VOKCStatus status, VOKCStatus expected) {
    if (status == expected) return 0;
    Write("msvc-consumer: ");
    Write(step);
    Write(" gave status ");
    WriteNumber(status);
    Write("\n");
    return 1;
}

/* Sum of the absolute differences per axis, which needs no square root. It is never less than the
   straight-line distance, so a 1e-4 limit on it is at least as strict. */
static float Distance1(const VOKCVector3* a, float x, float y, float z) {
    float dx = a->x - x, dy = a->y - y, dz = a->z - z;
    return (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy) + (dz < 0 ? -dz : dz);
}

static unsigned int Run(void) {
    static Camera camera; /* zero: then eye (0, 1.7, 2), view -z, up +y, focus 2.5 */
    VOKCViewerCallbacks callbacks = {0};
    VOKCManager* manager = 0;
    VOKCViewer* viewer = 0;
    VOKCFlight* flight = 0;
    double duration = 0.0;
    VOKCSnap snap, loaded;
    VOKCInt32 filter = -1, nameNeeded = 0, commentNeeded = 0;
    char name[64], comment[64], problem[160];
    VOKCInt32 major = 0, minor = 0, patch = 0;

    camera.eye.y = 1.7f;
    camera.eye.z = 2.0f;
    camera.view.z = -1.0f;
    camera.up.y = 1.0f;
    camera.focus = 2.5f;
    callbacks.size = VOKC_VIEWER_CALLBACKS_SIZE;
    /* Each callback that uses user casts it back to Camera*. camera is static, so the address
       holds for as long as the viewer does. */
    callbacks.user = &camera;
    callbacks.getEyePosition = GetEye;
    callbacks.setEyePosition = SetEye;
    callbacks.getViewDirection = GetView;
    callbacks.getViewUpDirection = GetUp;
    callbacks.setEyeAndDirections = SetAll;
    callbacks.getProjectionDirection = GetProjection;
    callbacks.setProjectionDirectionAs = SetProjection;
    callbacks.resetProjectionDirection = ResetProjection;
    callbacks.getFocusDistance = GetFocus;
    callbacks.setFocusDistance = SetFocus;
    callbacks.isViewpointTracking = Tracked;
    callbacks.getTrackingHeadMatrixInModel = Head;

    if (Check("GetVersion", VOKC_GetVersion(&major, &minor, &patch), VOKC_S_OK)) return 1;
    Write("library ");
    WriteNumber(major);
    Write(".");
    WriteNumber(minor);
    Write(".");
    WriteNumber(patch);
    Write("\n");
    /* The order matters: the save fills slot 2 for the queries after it, and the problem text is
       fetched straight after the refused index 11, then kept for the last output line. The final
       call passes null buffers of size 0 to learn the lengths only. */
    if (Check("GetInstance", VOKC_GetInstance(&manager), VOKC_S_OK) ||
        Check("CreateViewer", VOKC_CreateViewer(&callbacks, &viewer), VOKC_S_OK) ||
        Check("InitSnap", VOKC_InitSnap(&snap), VOKC_S_OK) ||
        Check("capture", VOKC_CaptureImmersiveSnap(manager, &snap, viewer), VOKC_S_OK) ||
        Check("save",
              VOKC_SetSettingsImmersiveSnap(manager, 2, &snap, VOKC_VIEWPOINT_FILTER,
                                            "msvc-consumer", "saved by an MSVC-ABI host"),
              VOKC_S_OK) ||
        Check("IsSnapAtIndex", VOKC_IsSnapAtIndex(manager, 2), VOKC_S_OK) ||
        Check("bad index", VOKC_IsSnapAtIndex(manager, 11), VOKC_E_INVALIDARG) ||
        Check("its problem", VOKC_GetLastProblem(problem, (VOKCInt32)sizeof problem, 0),
              VOKC_S_OK) ||
        Check("load (sizes)",
              VOKC_GetSettingsImmersiveSnap(manager, 2, &loaded, &filter, 0, 0, &nameNeeded, 0, 0,
                                            &commentNeeded),
              VOKC_S_OK))
        return 1;
    /* Keeps the second load within the 64-byte arrays, since the needed sizes are passed on as the
       capacities. A need of exactly 64 still fits. */
    if (nameNeeded > (VOKCInt32)sizeof name || commentNeeded > (VOKCInt32)sizeof comment)
        return Check("the size query", VOKC_E_FAIL, VOKC_S_OK);
    if (Check("load",
              VOKC_GetSettingsImmersiveSnap(manager, 2, &loaded, &filter, name, nameNeeded, 0,
                                            comment, commentNeeded, 0),
              VOKC_S_OK))
        return 1;
    /* Without this move the eye would already stand at the target, and a restore that did nothing
       would pass. */
    camera.eye.x = 5.0f;
    if (Check("restore", VOKC_RestoreImmersiveSnap(manager, &loaded, filter, viewer), VOKC_S_OK))
        return 1;
    Write("snap \"");
    Write(name);
    Write("\" (");
    Write(comment);
    Write(") restored: eye in mm (");
    WriteNumber((long)(camera.eye.x * 1000.0f));
    Write(", ");
    /* The cast to long truncates, so half is added to round: 1699.9 becomes 1700.4 and prints as
       1700. */
    WriteNumber((long)(camera.eye.y * 1000.0f + 0.5f));
    Write(", ");
    WriteNumber((long)(camera.eye.z * 1000.0f + 0.5f));
    Write(")\n");
    if (filter != VOKC_VIEWPOINT_FILTER || Distance1(&camera.eye, 0.0f, 1.7f, 2.0f) > 1e-4f)
        return Check("the restored eye", VOKC_E_FAIL, VOKC_S_OK);

    /* The same restore as a flight: halfway at t = 0.5, where the restore lands at t = 1. */
    camera.eye.x = 5.0f;
    /* The eye has to be back at x = 5 before the flight begins, as the halfway check counts on
       that start. */
    if (Check("CreateFlight", VOKC_CreateFlight(&flight), VOKC_S_OK) ||
        Check("BeginFlight", VOKC_BeginFlight(flight, &loaded, filter, viewer), VOKC_S_OK) ||
        Check("duration", VOKC_GetFlightSuggestedDuration(flight, &duration), VOKC_S_OK) ||
        Check("flight at 0.5", VOKC_SetFlightViewpointAt(flight, viewer, 0.5), VOKC_S_OK))
        return 1;
    /* Halfway between x = 5 and x = 0 is 2.5, while y and z do not change. Writing the test as
       !(duration > 0.0) also rejects a NaN, which duration <= 0.0 would let through. */
    if (!(duration > 0.0) || Distance1(&camera.eye, 2.5f, 1.7f, 2.0f) > 1e-4f)
        return Check("the flight halfway", VOKC_E_FAIL, VOKC_S_OK);
    /* The refused t = 2 comes before the eye is compared, so the check below also shows that the
       refusal left the eye at the flight's end. */
    if (Check("flight at 1", VOKC_SetFlightViewpointAt(flight, viewer, 1.0), VOKC_S_OK) ||
        Check("flight at 2", VOKC_SetFlightViewpointAt(flight, viewer, 2.0), VOKC_E_INVALIDARG))
        return 1;
    if (Distance1(&camera.eye, 0.0f, 1.7f, 2.0f) > 1e-4f)
        return Check("the flight's end", VOKC_E_FAIL, VOKC_S_OK);
    Write("flight of ");
    WriteNumber((long)(duration * 1000.0));
    Write(" ms ends at the restored eye\n");
    if (Check("DestroyFlight", VOKC_DestroyFlight(flight), VOKC_S_OK)) return 1;

    /* The destroy calls take the pointers by value, so viewer and manager keep their old values,
       and the repeated calls expect the library to refuse them with VOKC_E_INVALIDARG. */
    if (Check("DestroyViewer", VOKC_DestroyViewer(viewer), VOKC_S_OK) ||
        Check("DestroyInstance", VOKC_DestroyInstance(manager), VOKC_S_OK) ||
        Check("destroyed twice", VOKC_DestroyInstance(manager), VOKC_E_INVALIDARG) ||
        Check("viewer destroyed twice", VOKC_DestroyViewer(viewer), VOKC_E_INVALIDARG))
        return 1;
    Write("refused: ");
    Write(problem);
    Write("\n");
    return 0;
}

/* The entry point of the image, with no runtime beneath it to return to, so it ends the process
   through ExitProcess: 0 when every check held, 1 otherwise. */
void __cdecl start(void) {
    ExitProcess(Run());
}
