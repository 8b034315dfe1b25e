"""Immersive snaps from Python, through the library's C interface (ctypes, standard library only).

    import vok_immersive as vok
    library = vok.Library()                   # the installed library, found by itself
    manager = library.manager()
    viewer = library.viewer(vok.Camera(eye=(0, 1.7, 2)))
    snap = manager.capture(viewer)
    manager.save(1, snap, library.filter_type("point-of-interest"), "desk", "where I sat")
    for index, name in manager.list(): print(index, name)
    snap, filter_type, name, comment = manager.load(1)
    manager.restore(snap, filter_type, viewer)
    with library.flight() as flight:          # or travel there instead of jumping
        flight.begin(snap, filter_type, viewer)
        flight.set_at(viewer, 0.5)            # each frame, t from 0 to 1

Library() loads the library beside this module, else the one the system's loader finds by its
name (libVOKImmersiveCameraBase.so.1, VOKImmersiveCameraBase.dll); a path, or the environment
variable VOK_IMMERSIVE_LIBRARY, chooses another.

Every call into a library runs under one lock of that library, so threads may share it. What the C
types cannot hold is refused before anything is stored: an integer beyond 32 bits (OverflowError),
an index outside 1 to max_snaps (IndexError), an unknown filter type or text with a zero byte
(ValueError). A failure of the library raises Error (InvalidArgumentError is also a ValueError,
OutOfMemoryError a MemoryError) with the status and the library's reason. An exception in a
camera's callback ends the library's call and is raised from it as the cause of a CallbackError.
Text is UTF-8. Snaps are stored where the library stores them (VOK_SETTINGS_DIR when set).
"""

from __future__ import annotations

import ctypes
import math
import os
import threading
from typing import Any, Callable, Dict, Iterable, List, Optional, Sequence, Tuple

__version__ = "1.1.0"
__all__ = [
    "Library", "Manager", "Viewer", "Flight", "Camera", "Snap", "HeadPose", "Vector3",
    "Error", "InvalidArgumentError", "OutOfMemoryError", "CallbackError",
    "S_OK", "E_FAIL", "E_INVALIDARG", "E_OUTOFMEMORY", "E_NOT_SUFFICIENT_BUFFER",
    "find_library",
]

S_OK = 0
E_FAIL = -2147467259  # 0x80004005
E_INVALIDARG = -2147024809  # 0x80070057
E_OUTOFMEMORY = -2147024882  # 0x8007000E
E_NOT_SUFFICIENT_BUFFER = -2147024774  # 0x8007007A

_STATUS_NAMES = {E_FAIL: "E_FAIL", E_INVALIDARG: "E_INVALIDARG", E_OUTOFMEMORY: "E_OUTOFMEMORY",
                 E_NOT_SUFFICIENT_BUFFER: "E_NOT_SUFFICIENT_BUFFER"}
_INT32_MIN, _INT32_MAX = -2 ** 31, 2 ** 31 - 1

Triple = Tuple[float, float, float]


class Error(Exception):
    """A call of the library failed: status is its 32-bit status, problem the library's reason."""

    def __init__(self, what: str, status: int, problem: str = "") -> None:
        name = _STATUS_NAMES.get(status, "0x%08X" % (status & 0xFFFFFFFF))
        super().__init__("%s failed: %s%s" % (what, name, ": " + problem if problem else ""))
        self.status = status
        self.problem = problem


class InvalidArgumentError(Error, ValueError):
    """The library refused an argument (E_INVALIDARG)."""


class OutOfMemoryError(Error, MemoryError):
    """The library could have no memory (E_OUTOFMEMORY)."""


class CallbackError(Error):
    """A camera's callback raised inside the library's call; its exception is __cause__."""


def _error(what: str, status: int, problem: str) -> Error:
    kind = {E_INVALIDARG: InvalidArgumentError, E_OUTOFMEMORY: OutOfMemoryError}.get(status, Error)
    return kind(what, status, problem)


def _int32(value: Any, what: str) -> int:
    if isinstance(value, bool) or not isinstance(value, int):
        raise TypeError("%s must be an integer, not %s" % (what, type(value).__name__))
    if not _INT32_MIN <= value <= _INT32_MAX:
        raise OverflowError("%s %d does not fit in 32 bits" % (what, value))
    return value


def _real(value: Any, what: str) -> float:
    if isinstance(value, bool) or not isinstance(value, (int, float)):
        raise TypeError("%s must be a number, not %s" % (what, type(value).__name__))
    return float(value)


def _triple(value: Any, what: str) -> Triple:
    values = tuple(value)
    if len(values) != 3:
        raise ValueError("%s must have 3 components, not %d" % (what, len(values)))
    return _real(values[0], what), _real(values[1], what), _real(values[2], what)


def _text(value: Any, what: str) -> bytes:
    if not isinstance(value, str):
        raise TypeError("%s must be text, not %s" % (what, type(value).__name__))
    if "\0" in value:
        raise ValueError("%s holds a zero byte, which cannot be stored" % what)
    return value.encode("utf-8")


class Vector3(ctypes.Structure):
    _fields_ = [("x", ctypes.c_float), ("y", ctypes.c_float), ("z", ctypes.c_float)]

    def __iter__(self):
        return iter((self.x, self.y, self.z))

    def __repr__(self) -> str:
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
    _fields_ = [("size", ctypes.c_int32), ("user", ctypes.c_void_p),
                ("getEyePosition", _GET), ("setEyePosition", _SET),
                ("getViewDirection", _GET), ("getViewUpDirection", _GET),
                ("getViewRightDirection", _GET), ("setEyeAndDirections", _SET3),
                ("getProjectionDirection", _GET), ("setProjectionDirectionAs", _SET),
                ("resetProjectionDirection", _RESET),
                ("getFocusDistance", _GET_FLOAT), ("setFocusDistance", _SET_FLOAT),
                ("isViewpointTracking", _TRACKING), ("getTrackingHeadMatrixInModel", _HEAD)]


def _unit(v: Sequence[float]) -> Tuple[float, ...]:
    n = math.sqrt(sum(c * c for c in v))
    return tuple(c / n for c in v) if n > 0 else tuple(v)


class Camera:
    """A host camera in plain Python, for a viewer: eye, unit view and up, focus distance, a
    projection direction that follows the view until set apart, and an optional tracked head
    (head: the pose as four triples x axis, y axis, z axis, position, a position of None standing
    the head at the eye; head None: not tracked) with its virtual-to-real scale."""

    def __init__(self, eye: Sequence[float] = (0.0, 0.0, 0.0),
                 view: Sequence[float] = (0.0, 0.0, -1.0), up: Sequence[float] = (0.0, 1.0, 0.0),
                 focus: float = 1.0,
                 head: Optional[Sequence[Any]] = ((1.0, 0.0, 0.0), (0.0, 1.0, 0.0),
                                                  (0.0, 0.0, 1.0), None),
                 head_scale: float = 1.0) -> None:
        self.projection: Optional[Tuple[float, ...]] = None
        self.set_eye_and_directions(eye, view, up)
        self.focus = focus
        self.head = None if head is None else tuple(head[:3]) + (head[3] or tuple(self.eye),)
        self.head_scale = head_scale

    def set_eye_and_directions(self, eye: Sequence[float], view: Sequence[float],
                               up: Sequence[float]) -> None:
        view = _unit(view)
        along = sum(u * v for u, v in zip(up, view))
        self.eye, self.view = tuple(eye), view
        self.up = _unit(tuple(u - along * v for u, v in zip(up, view)))

    def get_projection(self) -> Sequence[float]:
        return self.projection or self.view


class _Shared:
    """What every Library object over one loaded library shares: its lock, its manager and the
    exception a camera callback raised during the call that runs now."""

    def __init__(self) -> None:
        self.lock = threading.RLock()
        self.manager: Optional[Manager] = None
        self.callback_error: Optional[BaseException] = None


_SHARED: Dict[int, _Shared] = {}
_SHARED_LOCK = threading.Lock()

_I32, _F32, _P = ctypes.c_int32, ctypes.c_float, ctypes.c_void_p
_PTR = ctypes.POINTER
_SIGNATURES = [
    ("VOKC_GetInstance", [_PTR(_P)]), ("VOKC_DestroyInstance", [_P]),
    ("VOKC_CreateViewer", [_PTR(_Callbacks), _PTR(_P)]), ("VOKC_DestroyViewer", [_P]),
    ("VOKC_ReportCallbackFailure", [_I32]), ("VOKC_InitSnap", [_PTR(Snap)]),
    ("VOKC_CaptureImmersiveSnap", [_P, _PTR(Snap), _P]),
    ("VOKC_RestoreImmersiveSnap", [_P, _PTR(Snap), _I32, _P]),
    ("VOKC_IsSnapAtIndex", [_P, _I32]),
    ("VOKC_SetSettingsImmersiveSnap", [_P, _I32, _PTR(Snap), _I32, ctypes.c_char_p,
                                       ctypes.c_char_p]),
    ("VOKC_GetSettingsImmersiveSnap", [_P, _I32, _PTR(Snap), _PTR(_I32), ctypes.c_char_p, _I32,
                                       _PTR(_I32), ctypes.c_char_p, _I32, _PTR(_I32)]),
    ("VOKC_RemoveSettingsImmersiveSnap", [_P, _I32]),
    ("VOKC_SetSettingsLastImmersiveSnapId", [_P, _I32]),
    ("VOKC_GetSettingsLastImmersiveSnapId", [_P, _PTR(_I32)]),
    ("VOKC_SetOdtMode", [_P, _I32]), ("VOKC_GetOdtMode", [_P, _PTR(_I32)]),
    ("VOKC_SetTrackingInOdtMode", [_P, _I32]), ("VOKC_GetTrackingInOdtMode", [_P, _PTR(_I32)]),
    ("VOKC_SetHeadMatrixInModel", [_P, _PTR(HeadPose)]),
    ("VOKC_SetHeadMatrixInModelScale", [_P, _F32]),
    ("VOKC_SetHeadMatrixInModelTranslation", [_P, _PTR(Vector3)]),
    ("VOKC_GetHeadMatrixInModel", [_P, _P, _PTR(HeadPose), _PTR(_F32)]),
    ("VOKC_IsViewpointTracking", [_P, _P, _PTR(_I32)]),
    ("VOKC_CreateFlight", [_PTR(_P)]), ("VOKC_DestroyFlight", [_P]),
    ("VOKC_BeginFlight", [_P, _PTR(Snap), _I32, _P]),
    ("VOKC_SetFlightViewpointAt", [_P, _P, ctypes.c_double]),
    ("VOKC_IsFlightReady", [_P, _PTR(_I32)]), ("VOKC_IsFlightEmpty", [_P, _PTR(_I32)]),
] + [(name, [_P, _PTR(ctypes.c_double)]) for name in (
    "VOKC_GetFlightSuggestedDuration", "VOKC_GetFlightDistanceInReal", "VOKC_GetFlightTurnAngle",
    "VOKC_GetFlightProjectionTurnAngle")] + [
    ("VOKC_GetLastProblem", [ctypes.c_char_p, _I32, _PTR(_I32)]),
    ("VOKC_GetVersion", [_PTR(_I32), _PTR(_I32), _PTR(_I32)]),
    ("VOKC_SetSettingsDirectory", [ctypes.c_char_p]),
    ("VOKC_GetFilterTypeName", [_I32, ctypes.c_char_p, _I32, _PTR(_I32)]),
]
_COUNTS = ["VOKC_GetMaxSnapInSettings", "VOKC_GetFilterTypeCount"]


_LIBRARY_NAME = "VOKImmersiveCameraBase.dll" if os.name == "nt" else "libVOKImmersiveCameraBase.so.1"


def find_library() -> str:
    """Where Library() loads from: VOK_IMMERSIVE_LIBRARY when set, else the library beside this
    module when it is there, else the library's name for the system's loader to find."""
    if os.environ.get("VOK_IMMERSIVE_LIBRARY"):
        return os.environ["VOK_IMMERSIVE_LIBRARY"]
    beside = os.path.join(os.path.dirname(os.path.abspath(__file__)), _LIBRARY_NAME)
    return beside if os.path.exists(beside) else _LIBRARY_NAME


class Library:
    """The library's C interface, loaded from path (the .so or the DLL; default: find_library())."""

    def __init__(self, path: Optional[str] = None) -> None:
        self._lib = lib = ctypes.CDLL(path or find_library())
        for name, args in _SIGNATURES:
            function = getattr(lib, name)
            function.argtypes, function.restype = args, _I32
        for name in _COUNTS:
            function = getattr(lib, name)
            function.argtypes, function.restype = [], _I32
        with _SHARED_LOCK:
            self._shared = _SHARED.setdefault(lib._handle, _Shared())
        self.max_snaps: int = lib.VOKC_GetMaxSnapInSettings()

    def _run(self, name: str, *args: Any, accept: Iterable[int] = ()) -> int:
        """Calls the C function name under the library's lock. A failure status (unless accepted)
        raises Error with the library's reason; an exception a callback raised during the call is
        raised again as CallbackError. Returns the status."""
        shared = self._shared
        with shared.lock:
            shared.callback_error = None
            status = getattr(self._lib, name)(*args)
            raised, shared.callback_error = shared.callback_error, None
            if raised is None and (status >= 0 or status in accept):
                return status
            problem = self._last_problem()
        if raised is not None:
            raise CallbackError(name, status if status < 0 else E_FAIL, problem) from raised
        raise _error(name, status, problem)

    def _last_problem(self) -> str:
        needed = ctypes.c_int32()
        if self._lib.VOKC_GetLastProblem(None, 0, ctypes.byref(needed)) < 0:
            return ""
        text = ctypes.create_string_buffer(needed.value)
        if self._lib.VOKC_GetLastProblem(text, needed, None) < 0:
            return ""
        return text.value.decode("utf-8", "replace")

    def _callback(self, answer: Callable[..., Any], failed: Any) -> Callable[..., Any]:
        """answer wrapped for the library: what it raises is kept for _run, reported to the
        library, and failed is returned in its place."""
        shared, lib = self._shared, self._lib

        def callback(*args: Any) -> Any:
            try:
                return answer(*args)
            except BaseException as error:  # noqa: B902 - raised again from the call (_run)
                if shared.callback_error is None:
                    shared.callback_error = error
                lib.VOKC_ReportCallbackFailure(E_FAIL)
                return failed

        return callback

    def _index(self, index: Any) -> int:
        _int32(index, "the index")
        if not 1 <= index <= self.max_snaps:
            raise IndexError("the index %d is not 1 to %d" % (index, self.max_snaps))
        return index

    def _filter_type(self, filter_type: Any) -> int:
        _int32(filter_type, "the filter type")
        if not 0 <= filter_type < self._lib.VOKC_GetFilterTypeCount():
            raise ValueError("the filter type %d is not one of %s" %
                             (filter_type, sorted(self.filter_types().values())))
        return filter_type

    @property
    def version(self) -> Tuple[int, int, int]:
        """The version of the library that runs: (major, minor, patch)."""
        numbers = [ctypes.c_int32() for _ in range(3)]
        self._run("VOKC_GetVersion", *[ctypes.byref(n) for n in numbers])
        return numbers[0].value, numbers[1].value, numbers[2].value

    def filter_types(self) -> Dict[str, int]:
        """{name: type} of every restore filter type the library knows."""
        types = {}
        for filter_type in range(self._lib.VOKC_GetFilterTypeCount()):
            needed = ctypes.c_int32()
            with self._shared.lock:
                self._run("VOKC_GetFilterTypeName", filter_type, None, 0, ctypes.byref(needed))
                name = ctypes.create_string_buffer(needed.value)
                self._run("VOKC_GetFilterTypeName", filter_type, name, needed, None)
            types[name.value.decode("utf-8")] = filter_type
        return types

    def filter_type(self, name: str) -> int:
        """The type of the restore filter of that name ("screen-in-model", ...); ValueError for
        any other name."""
        types = self.filter_types()
        if name not in types:
            raise ValueError("no restore filter type is named %r (%s)" % (name, ", ".join(types)))
        return types[name]

    def set_settings_directory(self, directory: str) -> None:
        """Stores snaps in directory (absolute), chosen before the manager is first used."""
        self._run("VOKC_SetSettingsDirectory", _text(directory, "the settings folder"))

    def manager(self) -> "Manager":
        """The snap manager: one object for the library, as the library has one manager."""
        with self._shared.lock:
            if self._shared.manager is None:
                self._shared.manager = Manager(self)
            return self._shared.manager

    def viewer(self, camera: Any) -> "Viewer":
        """A viewer over camera (a Camera, or any object with the same members)."""
        return Viewer(self, camera)

    def flight(self) -> "Flight":
        """A flight that has not begun; close() frees it."""
        return Flight(self)

    def default_snap(self) -> Snap:
        self._run("VOKC_InitSnap", ctypes.byref(snap := Snap()))
        return snap


class _Closing:
    """Closed on leaving a with block."""

    def __enter__(self):
        return self

    def __exit__(self, *_: Any) -> None:
        self.close()


class Viewer(_Closing):
    """A viewer the library moves through callbacks on a Python camera; close() frees it.
    A camera's members that are not numbers, or vectors that are not three numbers, are refused
    inside the callback (TypeError, ValueError) and raised again from the library's call."""

    def __init__(self, library: Library, camera: Any) -> None:
        self._library, self.camera = library, camera
        wrap = library._callback

        def getter(read: Callable[[], Any], what: str) -> Any:
            def get(_: Any, target: Any) -> None:
                target[0].x, target[0].y, target[0].z = _triple(read(), what)
            return _GET(wrap(get, None))

        def vector(v: Any) -> Triple:
            return (v[0].x, v[0].y, v[0].z)

        def set_all(_: Any, e: Any, v: Any, u: Any) -> None:
            camera.set_eye_and_directions(vector(e), vector(v), vector(u))

        set_eye = lambda _, v: setattr(camera, "eye", vector(v))  # noqa: E731
        set_projection = lambda _, v: setattr(camera, "projection", _unit(vector(v)))  # noqa: E731
        reset_projection = lambda _: setattr(camera, "projection", None)  # noqa: E731
        get_focus = lambda _: _real(camera.focus, "the focus distance")  # noqa: E731
        set_focus = lambda _, f: setattr(camera, "focus", f)  # noqa: E731

        tracking = lambda _: int(camera.head is not None)  # noqa: E731
        def head(_: Any, pose: Any, scale: Any) -> int:
            if camera.head is None or len(camera.head) != 4:
                raise ValueError("the head must be four triples: x, y, z axes and position")
            for field, value in zip(("xAxis", "yAxis", "zAxis", "position"), camera.head):
                target = getattr(pose[0], field)
                target.x, target.y, target.z = _triple(value, "the head's " + field)
            scale[0] = _real(camera.head_scale, "the head's scale")
            return S_OK

        self._table = _Callbacks(
            ctypes.sizeof(_Callbacks), None,
            getter(lambda: camera.eye, "the eye"), _SET(wrap(set_eye, None)),
            getter(lambda: camera.view, "the view direction"),
            getter(lambda: camera.up, "the up direction"),
            _GET(), _SET3(wrap(set_all, None)),
            getter(camera.get_projection, "the projection direction"),
            _SET(wrap(set_projection, None)), _RESET(wrap(reset_projection, None)),
            _GET_FLOAT(wrap(get_focus, 0.0)), _SET_FLOAT(wrap(set_focus, None)),
            _TRACKING(wrap(tracking, 0)), _HEAD(wrap(head, E_FAIL)))
        self.handle = ctypes.c_void_p()
        library._run("VOKC_CreateViewer", ctypes.byref(self._table), ctypes.byref(self.handle))

    def close(self) -> None:
        if self.handle:
            self._library._run("VOKC_DestroyViewer", self.handle)
            self.handle = ctypes.c_void_p()



class Flight(_Closing):
    """A restore that travels: begin() records the viewer's present view and learns where the
    restore of a snap would leave it, set_at() sets the view at t in [0, 1] (0 the start, 1 exactly
    the restore's result). Flying it over suggested_duration seconds keeps within the library's
    peak speed and turn rate; a duration of 0 is a jump. close() frees it."""

    def __init__(self, library: Library) -> None:
        self._library = library
        self.handle = ctypes.c_void_p()
        library._run("VOKC_CreateFlight", ctypes.byref(self.handle))

    def _call(self, name: str, *args: Any) -> int:
        return self._library._run(name, self.handle, *args)

    def _ask(self, name: str, kind: Any) -> Any:
        self._call(name, ctypes.byref(value := kind()))
        return value.value

    def begin(self, snap: Snap, filter_type: int, viewer: Viewer) -> None:
        self._call("VOKC_BeginFlight", ctypes.byref(snap),
                   self._library._filter_type(filter_type), viewer.handle)

    def set_at(self, viewer: Viewer, t: float) -> None:
        self._call("VOKC_SetFlightViewpointAt", viewer.handle, _real(t, "t"))

    ready = property(lambda self: self._ask("VOKC_IsFlightReady", ctypes.c_int32) != 0)
    empty = property(lambda self: self._ask("VOKC_IsFlightEmpty", ctypes.c_int32) != 0)
    suggested_duration = property(
        lambda self: self._ask("VOKC_GetFlightSuggestedDuration", ctypes.c_double),
        doc="Seconds.")
    distance_in_real = property(
        lambda self: self._ask("VOKC_GetFlightDistanceInReal", ctypes.c_double),
        doc="The eye's way in real units (the model distance divided by the head's scale).")
    turn_angle = property(lambda self: self._ask("VOKC_GetFlightTurnAngle", ctypes.c_double),
                          doc="The view/up frame's turn, radians.")
    projection_turn_angle = property(
        lambda self: self._ask("VOKC_GetFlightProjectionTurnAngle", ctypes.c_double),
        doc="The projection direction's turn in the eye's frame, radians.")

    def close(self) -> None:
        if self.handle:
            self._library._run("VOKC_DestroyFlight", self.handle)
            self.handle = ctypes.c_void_p()



class Manager:
    """The snap manager (Library.manager()): capture, restore, the stored snaps at indices 1 to
    max_snaps, the last snap identifier and the tracking services. It asks the library for the
    live manager when it needs one, so that it never holds a handle that is no longer live."""

    def __init__(self, library: Library) -> None:
        self._library = library
        self._handle: Optional[ctypes.c_void_p] = None
        self.max_snaps = library.max_snaps

    def _call(self, name: str, *args: Any, accept: Iterable[int] = ()) -> int:
        library = self._library
        with library._shared.lock:
            if self._handle is None:
                handle = ctypes.c_void_p()
                library._run("VOKC_GetInstance", ctypes.byref(handle))
                self._handle = handle
            return library._run(name, self._handle, *args, accept=accept)

    def destroy(self) -> None:
        """Destroys the library's manager; the next call builds one, which scans storage again."""
        with self._library._shared.lock:
            if self._handle is not None:
                handle, self._handle = self._handle, None
                self._library._run("VOKC_DestroyInstance", handle)

    def capture(self, viewer: Viewer, snap: Optional[Snap] = None) -> Snap:
        """The viewer's present immersive state, captured into snap (default: a new one)."""
        snap = snap if snap is not None else self._library.default_snap()
        self._call("VOKC_CaptureImmersiveSnap", ctypes.byref(snap), viewer.handle)
        return snap

    def restore(self, snap: Snap, filter_type: int, viewer: Viewer) -> None:
        self._call("VOKC_RestoreImmersiveSnap", ctypes.byref(snap),
                   self._library._filter_type(filter_type), viewer.handle)

    def has_snap(self, index: int) -> bool:
        """True when a snap is stored at index."""
        return self._call("VOKC_IsSnapAtIndex", self._library._index(index),
                          accept=[E_FAIL]) == S_OK

    def save(self, index: int, snap: Snap, filter_type: int, name: str, comment: str = "") -> None:
        index = self._library._index(index)
        filter_type = self._library._filter_type(filter_type)
        name_bytes, comment_bytes = _text(name, "the name"), _text(comment, "the comment")
        self._call("VOKC_SetSettingsImmersiveSnap", index, ctypes.byref(snap), filter_type,
                   name_bytes, comment_bytes)

    def load(self, index: int) -> Optional[Tuple[Snap, int, str, str]]:
        """(snap, filter type, name, comment) of the snap stored at index; None when none loads."""
        index = self._library._index(index)
        snap, filter_type = Snap(), ctypes.c_int32()
        name_size, comment_size = ctypes.c_int32(), ctypes.c_int32()
        with self._library._shared.lock:
            head = [index, ctypes.byref(snap), ctypes.byref(filter_type)]
            status = self._call("VOKC_GetSettingsImmersiveSnap", *head, None, 0,
                                ctypes.byref(name_size), None, 0, ctypes.byref(comment_size),
                                accept=[E_FAIL])
            if status == E_FAIL:
                return None
            name = ctypes.create_string_buffer(name_size.value)
            comment = ctypes.create_string_buffer(comment_size.value)
            self._call("VOKC_GetSettingsImmersiveSnap", *head, name, name_size, None, comment,
                       comment_size, None)
        return snap, filter_type.value, name.value.decode("utf-8"), comment.value.decode("utf-8")

    def list(self) -> List[Tuple[int, str]]:
        """[(index, name)] of every stored snap, by index."""
        found = []
        with self._library._shared.lock:
            for index in range(1, self.max_snaps + 1):
                if self.has_snap(index):
                    loaded = self.load(index)
                    found.append((index, loaded[2] if loaded else ""))
        return found

    def remove(self, index: int) -> None:
        self._call("VOKC_RemoveSettingsImmersiveSnap", self._library._index(index))

    @property
    def last_snap_id(self) -> int:
        value = ctypes.c_int32()
        self._call("VOKC_GetSettingsLastImmersiveSnapId", ctypes.byref(value))
        return value.value

    @last_snap_id.setter
    def last_snap_id(self, identifier: int) -> None:
        self._call("VOKC_SetSettingsLastImmersiveSnapId", _int32(identifier, "the identifier"))

    @property
    def odt_mode(self) -> int:
        value = ctypes.c_int32()
        self._call("VOKC_GetOdtMode", ctypes.byref(value))
        return value.value

    @odt_mode.setter
    def odt_mode(self, mode: int) -> None:
        self._call("VOKC_SetOdtMode", _int32(mode, "the Odt mode"))

    def set_odt_head(self, head: Sequence[Sequence[float]], scale: float,
                     tracking: int = 1) -> None:
        """The head pose (four triples), scale and tracking flag answered in Odt mode."""
        if len(head) != 4:
            raise ValueError("the head must be four triples: x, y, z axes and position")
        pose = HeadPose(*[Vector3(*_triple(v, "the head")) for v in head])
        scale = _real(scale, "the scale")
        tracking = _int32(tracking, "the tracking flag")
        with self._library._shared.lock:
            self._call("VOKC_SetHeadMatrixInModel", ctypes.byref(pose))
            self._call("VOKC_SetHeadMatrixInModelScale", scale)
            self._call("VOKC_SetTrackingInOdtMode", tracking)
