/* A C host of the library, in C89: it gives its viewer as callbacks, captures a head-tracked view
 * into a snap, saves it to slot 1, lists the slots, loads the snap back into buffers sized by a
 * first query, moves the viewer away and restores the snap, then removes it. The snaps live where
 * VOK_SETTINGS_DIR points. Exit status 0 when every step gave what it should. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "VOKImmersiveCameraBaseC.h"
#include "VOKImmersiveCameraBaseVersion.h"

/* The host's camera, with a tracked head standing at the eye. */
typedef struct Camera {
    /* The view, up and projection callbacks keep these directions at unit length, and up square to
       view. */
    VOKCVector3 eye, view, up, projection;
    /* While this is 0 the projection direction is simply the view direction and the projection
       field is not read. SetProjection turns it to 1, ResetProjection back to 0. */
    int projectionApart;
    float focus;
    /* Set once in main and moved by no callback, so it still marks the starting eye after the
       camera has been moved away. */
    VOKCHeadPose head;
} Camera;

/* The user pointer comes back just as main stored it in callbacks.user, so the cast holds only
   while that field points to a Camera that is still alive. */
static Camera* CameraOf(void* user) {
    return (Camera*)user;
}

/* A zero vector is left as it is, which avoids a division by zero. */
static void Normalize(VOKCVector3* v) {
    float n = (float)sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
    if (n > 0.0f) {
        v->x /= n;
        v->y /= n;
        v->z /= n;
    }
}

static void VOKC_CALL GetEye(void* user, VOKCVector3* eye) {
    *eye = CameraOf(user)->eye;
}
static void VOKC_CALL SetEye(void* user, const VOKCVector3* eye) {
    CameraOf(user)->eye = *eye;
}
static void VOKC_CALL GetView(void* user, VOKCVector3* view) {
    *view = CameraOf(user)->view;
}
static void VOKC_CALL GetUp(void* user, VOKCVector3* up) {
    *up = CameraOf(user)->up;
}
/* Makes view a unit vector, then takes from up its part along view and normalizes the rest, so the
   stored pair is perpendicular. For view (0, 0, -2) and up (0, 1, -1), v is (0, 0, -1), along is 1
   and up becomes (0, 1, 0). A projection direction that is not set apart follows the new view. */
static void VOKC_CALL SetEyeAndDirections(void* user, const VOKCVector3* eye,
                                          const VOKCVector3* view, const VOKCVector3* up) {
    Camera* camera = CameraOf(user);
    VOKCVector3 v = *view, u = *up;
    float along;
    Normalize(&v);
    /* Needs v at unit length already: only then is along * v the exact part of u that lies along
       the view. */
    along = u.x * v.x + u.y * v.y + u.z * v.z;
    u.x -= along * v.x;
    u.y -= along * v.y;
    u.z -= along * v.z;
    Normalize(&u);
    camera->eye = *eye;
    camera->view = v;
    camera->up = u;
}
static void VOKC_CALL GetProjection(void* user, VOKCVector3* projection) {
    Camera* camera = CameraOf(user);
    *projection = camera->projectionApart ? camera->projection : camera->view;
}
/* From here on, turning the view no longer changes the projection direction, until ResetProjection
   is called. */
static void VOKC_CALL SetProjection(void* user, const VOKCVector3* projection) {
    Camera* camera = CameraOf(user);
    camera->projection = *projection;
    Normalize(&camera->projection);
    camera->projectionApart = 1;
}
static void VOKC_CALL ResetProjection(void* user) {
    CameraOf(user)->projectionApart = 0;
}
static float VOKC_CALL GetFocus(void* user) {
    return CameraOf(user)->focus;
}
static void VOKC_CALL SetFocus(void* user, float focus) {
    CameraOf(user)->focus = focus;
}
/* Tracking is reported as on at all times, so GetHead has a pose to give whenever it is asked. */
static VOKCInt32 VOKC_CALL IsTracking(void* user) {
    (void)user;
    return 1;
}
static VOKCStatus VOKC_CALL GetHead(void* user, VOKCHeadPose* head, float* scale) {
    *head = CameraOf(user)->head;
    *scale = 1.0f;
    return VOKC_S_OK;
}

/* Returns 1 so that main can report and leave in one statement, with that as the exit status. The
   text printed is the library's last problem, even when the failed step is one of main's own
   checks. */
static int Failed(const char* step, VOKCStatus status) {
    char problem[512];
    /* If the text cannot be fetched, it is made empty, so the print below never reads an unset
       buffer. */
    if (VOKC_GetLastProblem(problem, (VOKCInt32)sizeof problem, NULL) != VOKC_S_OK) problem[0] = 0;
    /* The mask keeps the low 32 bits: where long has 64 bits, a negative status would otherwise
       print as sixteen hexadecimal digits instead of eight. */
    fprintf(stderr, "c-consumer: %s failed with status 0x%08lX: %s\n", step,
            (unsigned long)status & 0xFFFFFFFFul, problem);
    return 1;
}

int main(void) {
    Camera camera;
    VOKCViewerCallbacks callbacks;
    VOKCManager* manager = NULL;
    VOKCViewer* viewer = NULL;
    VOKCSnap snap, loaded;
    VOKCInt32 filter = -1, nameNeeded = 0, commentNeeded = 0, index;
    VOKCStatus status;
    VOKCInt32 major = -1, minor = -1, patch = -1, type;
    char *name, *comment, typeName[64];
    float away;

    /* The records must be plain runs of floats without padding. A head pose is three axes and a
       position, 4 x 3 = 12 floats. */
    if (sizeof(VOKCSnap) != 25 * sizeof(float) || sizeof(VOKCHeadPose) != 12 * sizeof(float))
        return Failed("the record layout check", VOKC_E_FAIL);

    /* Zeroing first means that only the components other than 0 need setting, and that the
       projection starts out following the view. */
    memset(&camera, 0, sizeof camera);
    camera.eye.y = 1.7f;
    camera.eye.z = 2.0f;
    camera.view.z = -1.0f;
    camera.up.y = 1.0f;
    camera.focus = 2.5f;
    camera.head.xAxis.x = 1.0f;
    camera.head.yAxis.y = 1.0f;
    camera.head.zAxis.z = 1.0f;
    /* Head and eye both start at (0, 1.7, 2), the point the check after the restore measures from. */
    camera.head.position = camera.eye;

    /* The library that runs is the one these headers describe. */
    VOKC_GetVersion(&major, &minor, &patch);
    if (major != VOKIMMERSIVECAMERABASE_VERSION_MAJOR ||
        minor != VOKIMMERSIVECAMERABASE_VERSION_MINOR ||
        patch != VOKIMMERSIVECAMERABASE_VERSION_PATCH)
        return Failed("the version check", VOKC_E_FAIL);
    printf("library %d.%d.%d (headers %s)\n", major, minor, patch,
           VOKIMMERSIVECAMERABASE_VERSION_STRING);
    for (type = 0; type < VOKC_GetFilterTypeCount(); ++type) {
        if ((status = VOKC_GetFilterTypeName(type, typeName, (VOKCInt32)sizeof typeName, NULL)) !=
            VOKC_S_OK)
            return Failed("a filter type's name", status);
        printf("filter type %d: %s\n", type, typeName);
    }

    /* Any member not assigned below stays zero instead of holding a stray value. */
    memset(&callbacks, 0, sizeof callbacks);
    callbacks.size = VOKC_VIEWER_CALLBACKS_SIZE;
    callbacks.user = &camera;
    callbacks.getEyePosition = GetEye;
    callbacks.setEyePosition = SetEye;
    callbacks.getViewDirection = GetView;
    callbacks.getViewUpDirection = GetUp;
    callbacks.setEyeAndDirections = SetEyeAndDirections;
    callbacks.getProjectionDirection = GetProjection;
    callbacks.setProjectionDirectionAs = SetProjection;
    callbacks.resetProjectionDirection = ResetProjection;
    callbacks.getFocusDistance = GetFocus;
    callbacks.setFocusDistance = SetFocus;
    callbacks.isViewpointTracking = IsTracking;
    callbacks.getTrackingHeadMatrixInModel = GetHead;

    if ((status = VOKC_GetInstance(&manager)) != VOKC_S_OK) return Failed("GetInstance", status);
    if ((status = VOKC_CreateViewer(&callbacks, &viewer)) != VOKC_S_OK)
        return Failed("CreateViewer", status);
    VOKC_InitSnap(&snap);
    if ((status = VOKC_CaptureImmersiveSnap(manager, &snap, viewer)) != VOKC_S_OK)
        return Failed("capture", status);
    status = VOKC_SetSettingsImmersiveSnap(manager, 1, &snap, VOKC_POINT_OF_INTEREST_FILTER,
                                           "c-consumer", "saved by a C89 host");
    if (status != VOKC_S_OK) return Failed("save", status);

    /* Slots count from 1, so the upper bound is included. */
    for (index = 1; index <= VOKC_GetMaxSnapInSettings(); ++index)
        if (VOKC_IsSnapAtIndex(manager, index) == VOKC_S_OK)
            printf("slot %d holds a snap\n", index);

    /* A size query first, then buffers of the sizes it reported. */
    status = VOKC_GetSettingsImmersiveSnap(manager, 1, &loaded, &filter, NULL, 0, &nameNeeded, NULL,
                                           0, &commentNeeded);
    if (status != VOKC_S_OK) return Failed("load (sizes)", status);
    /* The size must include the terminating zero, since strcmp and printf read the buffer as a
       string: "c-consumer" takes 11 bytes. */
    name = (char*)malloc((size_t)nameNeeded);
    comment = (char*)malloc((size_t)commentNeeded);
    if (!name || !comment) return Failed("malloc", VOKC_E_OUTOFMEMORY);
    status = VOKC_GetSettingsImmersiveSnap(manager, 1, &loaded, &filter, name, nameNeeded, NULL,
                                           comment, commentNeeded, NULL);
    if (status != VOKC_S_OK) return Failed("load", status);
    if (strcmp(name, "c-consumer") != 0 || filter != VOKC_POINT_OF_INTEREST_FILTER)
        return Failed("the loaded name and filter check", VOKC_E_FAIL);

    camera.eye.x = 5.0f; /* moved away; the restore brings the eye back to the head */
    if ((status = VOKC_RestoreImmersiveSnap(manager, &loaded, filter, viewer)) != VOKC_S_OK)
        return Failed("restore", status);
    /* Sum of the distances from the starting eye along the three axes. A restore that did nothing
       would give 5; the small tolerance allows for float rounding. */
    away = (float)fabs(camera.eye.x) + (float)fabs(camera.eye.y - 1.7f) +
           (float)fabs(camera.eye.z - 2.0f);
    printf("snap \"%s\" (%s) restored: eye (%.3f, %.3f, %.3f)\n", name, comment, camera.eye.x,
           camera.eye.y, camera.eye.z);
    if (away > 1e-4f) return Failed("the restored eye check", VOKC_E_FAIL);

    if ((status = VOKC_RemoveSettingsImmersiveSnap(manager, 1)) != VOKC_S_OK)
        return Failed("remove", status);
    /* Only VOKC_E_FAIL passes as the answer for an empty slot; another error status would also
       fail the check. */
    if (VOKC_IsSnapAtIndex(manager, 1) != VOKC_E_FAIL)
        return Failed("the removal check", VOKC_E_FAIL);
    free(name);
    free(comment);
    /* Both destroy calls take the handle by value, so viewer and manager keep their old values for
       the checks that follow. */
    if ((status = VOKC_DestroyViewer(viewer)) != VOKC_S_OK) return Failed("DestroyViewer", status);
    if ((status = VOKC_DestroyInstance(manager)) != VOKC_S_OK)
        return Failed("DestroyInstance", status);
    /* A handle that is no longer live is refused, not used. */
    if (VOKC_DestroyInstance(manager) != VOKC_E_INVALIDARG ||
        VOKC_DestroyViewer(viewer) != VOKC_E_INVALIDARG)
        return Failed("the check of handles no longer live", VOKC_E_FAIL);
    return 0;
}
