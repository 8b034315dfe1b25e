"""Immersive snaps from Python, through the library's C interface (ctypes, standard library only).

    import vok_immersive as vok
    library = vok.Library("/usr/lib/x86_64-linux-gnu/libVOKImmersiveCameraBase.so.1")
    manager = library.manager()
    viewer = library.viewer(vok.Camera(eye=(0, 1.7, 2)))
    snap = manager.capture(viewer)
    manager.save(1, snap, vok.POINT_OF_INTEREST_FILTER, "desk", "where I sat")
    for index, name in manager.list(): print(index, name)
    snap, filter_type, name, comment = manager.load(1)
    manager.restore(snap, filter_type, viewer)
    with library.flight() as flight:          # or travel there instead of jumping
        flight.begin(snap, filter_type, viewer)
        flight.set_at(viewer, 0.5)            # each frame, t from 0 to 1

Failures raise vok_immersive.Error, which carries the library's status. Text is UTF-8. Snaps are
stored where the library stores them (VOK_SETTINGS_DIR when set). One thread, like the library.
"""

import ctypes
import math
import os

S_OK = 0
E_FAIL = -2147467259  # 0x80004005
E_INVALIDARG = -2147024809  # 0x80070057
E_OUTOFMEMORY = -2147024882  # 0x8007000E
E_NOT_SUFFICIENT_BUFFER = -2147024774  # 0x8007007A

SCREEN_IN_MODEL_FILTER = 0
VIEWPOINT_FILTER = 1
POINT_OF_INTEREST_FILTER = 2

_STATUS_NAMES = {E_FAIL: "E_FAIL", E_INVALIDARG: "E_INVALIDARG", E_OUTOFMEMORY: "E_OUTOFMEMORY",
                 E_NOT_SUFFICIENT_BUFFER: "E_NOT_SUFFICIENT_BUFFER"}


class Error(Exception):
    """A call of the library failed; status is its 32-bit status."""

    def __init__(self, what, status):
        name = _STATUS_NAMES.get(status, "0x%08X" % (status & 0xFFFFFFFF))
        super().__init__("%s failed: %s" % (what, name))
        self.status = status


class Vector3(ctypes.Structure):
    _fields_ = [("x", ctypes.c_float), ("y", ctypes.c_float), ("z", ctypes.c_float)]

    def __iter__(self):
        return iter((self.x, self.y, self.z))

    def __repr__(self):
        return "(%g, %g, %g)" % tuple(self)


class Snap(ctypes.Structure):
    """The 25 floats of a snap, in the library's field order."""
    _fields_ = [("userPositionInModel", Vector3),
                ("userOrientationInModel", Vector3 * 3),
                ("screenPositionInModel", Vector3),
                ("screenInModelOrientation", Vector3 * 3),
                ("scaleFromVirtualToReal", ctypes.c_float)]


class HeadPose(ctypes.Structure):
    """A head pose in model coordinates: the images of its x, y, z axes and its position."""
    _fields_ = [("xAxis", Vector3), ("yAxis", Vector3), ("zAxis", Vector3), ("position", Vector3)]


_GET = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.POINTER(Vector3))
_SET = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.POINTER(Vector3))
_SET3 = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.POINTER(Vector3), ctypes.POINTER(Vector3),
                         ctypes.POINTER(Vector3))
_RESET = ctypes.CFUNCTYPE(None, ctypes.c_void_p)
_GET_FLOAT = ctypes.CFUNCTYPE(ctypes.c_float, ctypes.c_void_p)
_SET_FLOAT = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_float)
_TRACKING = ctypes.CFUNCTYPE(ctypes.c_int32, ctypes.c_void_p)
_HEAD = ctypes.CFUNCTYPE(ctypes.c_int32, ctypes.c_void_p, ctypes.POINTER(HeadPose),
                         ctypes.POINTER(ctypes.c_float))


class _Callbacks(ctypes.Structure):
    _fields_ = [("user", ctypes.c_void_p),
                ("getEyePosition", _GET), ("setEyePosition", _SET),
                ("getViewDirection", _GET), ("getViewUpDirection", _GET),
                ("getViewRightDirection", _GET), ("setEyeAndDirections", _SET3),
                ("getProjectionDirection", _GET), ("setProjectionDirectionAs", _SET),
                ("resetProjectionDirection", _RESET),
                ("getFocusDistance", _GET_FLOAT), ("setFocusDistance", _SET_FLOAT),
                ("isViewpointTracking", _TRACKING), ("getTrackingHeadMatrixInModel", _HEAD)]


def _unit(v):
    n = math.sqrt(sum(c * c for c in v))
    return tuple(c / n for c in v) if n > 0 else tuple(v)


class Camera:
    """A host camera in plain Python, for a viewer: eye, unit view and up, focus distance, a
    projection direction that follows the view until set apart, and an optional tracked head
    (head: the pose as four triples x axis, y axis, z axis, position, a position of None standing
    the head at the eye; head None: not tracked) with its virtual-to-real scale."""

    def __init__(self, eye=(0.0, 0.0, 0.0), view=(0.0, 0.0, -1.0), up=(0.0, 1.0, 0.0), focus=1.0,
                 head=((1.0, 0.0, 0.0), (0.0, 1.0, 0.0), (0.0, 0.0, 1.0), None), head_scale=1.0):
        self.projection = None
        self.set_eye_and_directions(eye, view, up)
        self.focus = focus
        self.head = None if head is None else tuple(head[:3]) + (head[3] or tuple(self.eye),)
        self.head_scale = head_scale

    def set_eye_and_directions(self, eye, view, up):
        view = _unit(view)
        along = sum(u * v for u, v in zip(up, view))
        self.eye, self.view = tuple(eye), view
        self.up = _unit(tuple(u - along * v for u, v in zip(up, view)))

    def get_projection(self):
        return self.projection or self.view


class Library:
    """The library's C interface, loaded from path (the .so or the DLL)."""

    def __init__(self, path):
        self._lib = lib = ctypes.CDLL(path)
        ptr = ctypes.POINTER
        i32, f32, p = ctypes.c_int32, ctypes.c_float, ctypes.c_void_p
        for name, args in [
            ("VOKC_GetInstance", [ptr(p)]), ("VOKC_DestroyInstance", [p]),
            ("VOKC_CreateViewer", [ptr(_Callbacks), ptr(p)]), ("VOKC_DestroyViewer", [p]),
            ("VOKC_InitSnap", [ptr(Snap)]),
            ("VOKC_CaptureImmersiveSnap", [p, ptr(Snap), p]),
            ("VOKC_RestoreImmersiveSnap", [p, ptr(Snap), i32, p]),
            ("VOKC_IsSnapAtIndex", [p, i32]),
            ("VOKC_SetSettingsImmersiveSnap", [p, i32, ptr(Snap), i32, ctypes.c_char_p,
                                               ctypes.c_char_p]),
            ("VOKC_GetSettingsImmersiveSnap", [p, i32, ptr(Snap), ptr(i32), ctypes.c_char_p, i32,
                                               ptr(i32), ctypes.c_char_p, i32, ptr(i32)]),
            ("VOKC_RemoveSettingsImmersiveSnap", [p, i32]),
            ("VOKC_SetSettingsLastImmersiveSnapId", [p, i32]),
            ("VOKC_GetSettingsLastImmersiveSnapId", [p, ptr(i32)]),
            ("VOKC_SetOdtMode", [p, i32]), ("VOKC_GetOdtMode", [p, ptr(i32)]),
            ("VOKC_SetTrackingInOdtMode", [p, i32]),
            ("VOKC_GetTrackingInOdtMode", [p, ptr(i32)]),
            ("VOKC_SetHeadMatrixInModel", [p, ptr(HeadPose)]),
            ("VOKC_SetHeadMatrixInModelScale", [p, f32]),
            ("VOKC_SetHeadMatrixInModelTranslation", [p, ptr(Vector3)]),
            ("VOKC_GetHeadMatrixInModel", [p, p, ptr(HeadPose), ptr(f32)]),
            ("VOKC_IsViewpointTracking", [p, p, ptr(i32)]),
            ("VOKC_CreateFlight", [ptr(p)]), ("VOKC_DestroyFlight", [p]),
            ("VOKC_BeginFlight", [p, ptr(Snap), i32, p]),
            ("VOKC_SetFlightViewpointAt", [p, p, ctypes.c_double]),
            ("VOKC_IsFlightReady", [p, ptr(i32)]), ("VOKC_IsFlightEmpty", [p, ptr(i32)]),
            ("VOKC_GetFlightSuggestedDuration", [p, ptr(ctypes.c_double)]),
            ("VOKC_GetFlightDistanceInReal", [p, ptr(ctypes.c_double)]),
            ("VOKC_GetFlightTurnAngle", [p, ptr(ctypes.c_double)]),
            ("VOKC_GetFlightProjectionTurnAngle", [p, ptr(ctypes.c_double)]),
        ]:
            function = getattr(lib, name)
            function.argtypes, function.restype = args, i32
        lib.VOKC_GetMaxSnapInSettings.argtypes, lib.VOKC_GetMaxSnapInSettings.restype = [], i32

    def call(self, name, *args):
        """Calls the C function name; a failure status raises Error, success returns it."""
        status = getattr(self._lib, name)(*args)
        if status < 0:
            raise Error(name, status)
        return status

    def manager(self):
        """The snap manager (the library's singleton)."""
        return Manager(self)

    def viewer(self, camera):
        """A viewer over camera (a Camera, or any object with the same members)."""
        return Viewer(self, camera)

    def flight(self):
        """A flight that has not begun; close() frees it."""
        return Flight(self)

    def default_snap(self):
        snap = Snap()
        self.call("VOKC_InitSnap", ctypes.byref(snap))
        return snap


class Viewer:
    """A viewer the library moves through callbacks on a Python camera; close() frees it."""

    def __init__(self, library, camera):
        self._library, self.camera = library, camera

        def put(target, value):
            target[0].x, target[0].y, target[0].z = value

        def get(v):
            return (v[0].x, v[0].y, v[0].z)

        def set_projection(_, v):
            camera.projection = _unit(get(v))

        def reset_projection(_):
            camera.projection = None

        def head(_, pose, scale):
            for field, value in zip(("xAxis", "yAxis", "zAxis", "position"), camera.head):
                target = getattr(pose[0], field)
                target.x, target.y, target.z = value
            scale[0] = camera.head_scale
            return S_OK

        def set_eye(_, v):
            camera.eye = get(v)

        def set_all(_, e, v, u):
            camera.set_eye_and_directions(get(e), get(v), get(u))

        def set_focus(_, f):
            camera.focus = f

        self._table = _Callbacks(
            None, _GET(lambda _, v: put(v, camera.eye)), _SET(set_eye),
            _GET(lambda _, v: put(v, camera.view)), _GET(lambda _, v: put(v, camera.up)),
            _GET(), _SET3(set_all), _GET(lambda _, v: put(v, camera.get_projection())),
            _SET(set_projection), _RESET(reset_projection),
            _GET_FLOAT(lambda _: camera.focus), _SET_FLOAT(set_focus),
            _TRACKING(lambda _: int(camera.head is not None)), _HEAD(head))
        self.handle = ctypes.c_void_p()
        library.call("VOKC_CreateViewer", ctypes.byref(self._table), ctypes.byref(self.handle))

    def close(self):
        if self.handle:
            self._library.call("VOKC_DestroyViewer", self.handle)
            self.handle = ctypes.c_void_p()

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()


class Flight:
    """A restore that travels: begin() records the viewer's present view and learns where the
    restore of a snap would leave it, set_at() sets the view at t in [0, 1] (0 the start, 1 exactly
    the restore's result). Flying it over suggested_duration seconds keeps within the library's
    peak speed and turn rate; a duration of 0 is a jump. close() frees it."""

    def __init__(self, library):
        self._library = library
        self.handle = ctypes.c_void_p()
        library.call("VOKC_CreateFlight", ctypes.byref(self.handle))

    def _call(self, name, *args):
        return self._library.call(name, self.handle, *args)

    def _ask(self, name, kind):
        value = kind()
        self._call(name, ctypes.byref(value))
        return value.value

    def begin(self, snap, filter_type, viewer):
        self._call("VOKC_BeginFlight", ctypes.byref(snap), filter_type, viewer.handle)

    def set_at(self, viewer, t):
        self._call("VOKC_SetFlightViewpointAt", viewer.handle, t)

    @property
    def ready(self):
        return self._ask("VOKC_IsFlightReady", ctypes.c_int32) != 0

    @property
    def empty(self):
        return self._ask("VOKC_IsFlightEmpty", ctypes.c_int32) != 0

    @property
    def suggested_duration(self):
        """Seconds."""
        return self._ask("VOKC_GetFlightSuggestedDuration", ctypes.c_double)

    @property
    def distance_in_real(self):
        """The eye's way in real units (the model distance divided by the head's scale)."""
        return self._ask("VOKC_GetFlightDistanceInReal", ctypes.c_double)

    @property
    def turn_angle(self):
        """The view/up frame's turn, radians."""
        return self._ask("VOKC_GetFlightTurnAngle", ctypes.c_double)

    @property
    def projection_turn_angle(self):
        """The projection direction's turn in the eye's frame, radians."""
        return self._ask("VOKC_GetFlightProjectionTurnAngle", ctypes.c_double)

    def close(self):
        if self.handle:
            self._library.call("VOKC_DestroyFlight", self.handle)
            self.handle = ctypes.c_void_p()

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()


class Manager:
    """The snap manager: capture, restore, the stored snaps at indices 1 to max_snaps, the last
    snap identifier and the tracking services."""

    def __init__(self, library):
        self._library = library
        self.handle = ctypes.c_void_p()
        library.call("VOKC_GetInstance", ctypes.byref(self.handle))

    def _call(self, name, *args):
        return self._library.call(name, self.handle, *args)

    @property
    def max_snaps(self):
        return self._library._lib.VOKC_GetMaxSnapInSettings()

    def destroy(self):
        """Destroys the manager; the next Manager scans the stored snaps again."""
        self._call("VOKC_DestroyInstance")
        self.handle = ctypes.c_void_p()

    def capture(self, viewer, snap=None):
        """The viewer's present immersive state, captured into snap (default: a new one)."""
        snap = snap if snap is not None else self._library.default_snap()
        self._call("VOKC_CaptureImmersiveSnap", ctypes.byref(snap), viewer.handle)
        return snap

    def restore(self, snap, filter_type, viewer):
        self._call("VOKC_RestoreImmersiveSnap", ctypes.byref(snap), filter_type, viewer.handle)

    def has_snap(self, index):
        """True when a snap is stored at index."""
        return self._library._lib.VOKC_IsSnapAtIndex(self.handle, index) == S_OK

    def save(self, index, snap, filter_type, name, comment=""):
        self._call("VOKC_SetSettingsImmersiveSnap", index, ctypes.byref(snap), filter_type,
                   name.encode("utf-8"), comment.encode("utf-8"))

    def load(self, index):
        """(snap, filter type, name, comment) of the snap stored at index; None when none loads."""
        snap, filter_type = Snap(), ctypes.c_int32()
        name_size, comment_size = ctypes.c_int32(), ctypes.c_int32()
        args = [self.handle, index, ctypes.byref(snap), ctypes.byref(filter_type)]
        status = self._library._lib.VOKC_GetSettingsImmersiveSnap(
            *args, None, 0, ctypes.byref(name_size), None, 0, ctypes.byref(comment_size))
        if status == E_FAIL:
            return None
        if status < 0:
            raise Error("VOKC_GetSettingsImmersiveSnap", status)
        name = ctypes.create_string_buffer(name_size.value)
        comment = ctypes.create_string_buffer(comment_size.value)
        self._library.call("VOKC_GetSettingsImmersiveSnap", *args, name, name_size, None, comment,
                           comment_size, None)
        return snap, filter_type.value, name.value.decode("utf-8"), comment.value.decode("utf-8")

    def list(self):
        """[(index, name)] of every stored snap, by index."""
        found = []
        for index in range(1, self.max_snaps + 1):
            if self.has_snap(index):
                loaded = self.load(index)
                found.append((index, loaded[2] if loaded else ""))
        return found

    def remove(self, index):
        self._call("VOKC_RemoveSettingsImmersiveSnap", index)

    @property
    def last_snap_id(self):
        value = ctypes.c_int32()
        self._call("VOKC_GetSettingsLastImmersiveSnapId", ctypes.byref(value))
        return value.value

    @last_snap_id.setter
    def last_snap_id(self, identifier):
        self._call("VOKC_SetSettingsLastImmersiveSnapId", identifier)

    @property
    def odt_mode(self):
        value = ctypes.c_int32()
        self._call("VOKC_GetOdtMode", ctypes.byref(value))
        return value.value

    @odt_mode.setter
    def odt_mode(self, mode):
        self._call("VOKC_SetOdtMode", mode)

    def set_odt_head(self, head, scale, tracking=1):
        """The head pose (four triples), scale and tracking flag answered in Odt mode."""
        self._call("VOKC_SetHeadMatrixInModel",
                   ctypes.byref(HeadPose(*[Vector3(*v) for v in head])))
        self._call("VOKC_SetHeadMatrixInModelScale", scale)
        self._call("VOKC_SetTrackingInOdtMode", tracking)


def find_library():
    """The library's path: VOK_IMMERSIVE_LIBRARY when set, else the platform's usual name."""
    if os.environ.get("VOK_IMMERSIVE_LIBRARY"):
        return os.environ["VOK_IMMERSIVE_LIBRARY"]
    return "VOKImmersiveCameraBase.dll" if os.name == "nt" else "libVOKImmersiveCameraBase.so.1"
