"""The Python module over the C interface: lists, saves, loads and restores a snap, and flies to
one; threads that share the library lose no acknowledged save; what the C types cannot hold and
what a camera's callback raises are Python's own exceptions, raised from the call that met them.

Usage: test_vok_immersive.py LIBRARY   (snaps go where VOK_SETTINGS_DIR points, else to a new
temporary folder)."""

import math
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import tomllib
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import vok_immersive as vok  # noqa: E402

LIBRARY = sys.argv.pop(1) if len(sys.argv) > 1 else vok.find_library()
if not os.environ.get("VOK_SETTINGS_DIR"):
    os.environ["VOK_SETTINGS_DIR"] = tempfile.mkdtemp(prefix="vok-python-")
SETTINGS_FILE = os.path.join(os.environ["VOK_SETTINGS_DIR"], "ImmersiveSnap.toml")


class ModuleTest(unittest.TestCase):
    def setUp(self):
        self.library = vok.Library(LIBRARY)
        self.manager = self.library.manager()
        for index, _ in self.manager.list():
            self.manager.remove(index)
        self.types = self.library.filter_types()

    def tearDown(self):
        self.manager.destroy()

    def test_list_save_load_restore(self):
        viewpoint, poi = self.types["viewpoint"], self.types["point-of-interest"]
        camera = vok.Camera(eye=(0.0, 1.7, 2.0), view=(0.0, 0.0, -1.0), up=(0.0, 1.0, 0.0),
                            focus=2.5)
        with self.library.viewer(camera) as viewer:
            snap = self.manager.capture(viewer)
            self.assertAlmostEqual(snap.screenPositionInModel.z, -0.5, places=5)
            self.manager.save(3, snap, viewpoint, "fenêtre", "by the window")
            self.manager.save(7, snap, poi, "desk")
            self.assertEqual(self.manager.list(), [(3, "fenêtre"), (7, "desk")])

            # A new manager finds them, as a new process would.
            self.manager.destroy()
            loaded, filter_type, name, comment = self.manager.load(3)
            self.assertEqual((filter_type, name, comment), (viewpoint, "fenêtre", "by the window"))
            self.assertEqual(tuple(loaded.userPositionInModel), tuple(snap.userPositionInModel))
            self.assertEqual(loaded.scaleFromVirtualToReal, snap.scaleFromVirtualToReal)

            camera.set_eye_and_directions((4.0, 0.0, 0.0), (1.0, 0.0, 0.0), (0.0, 0.0, 1.0))
            camera.focus = 1.0
            self.manager.restore(loaded, filter_type, viewer)
            for got, want in zip(camera.eye + camera.view + camera.up,
                                 (0, 1.7, 2, 0, 0, -1, 0, 1, 0)):
                self.assertAlmostEqual(got, want, places=5)
            self.assertEqual(camera.focus, 1.0)  # the present focus, scaled by a ratio of 1

        self.manager.remove(3)
        self.assertIsNone(self.manager.load(3))
        self.assertEqual([index for index, _ in self.manager.list()], [7])

    def test_the_library_tells_its_filter_types_and_version(self):
        self.assertEqual(sorted(self.types.values()), list(range(len(self.types))))
        self.assertEqual(self.library.filter_type("screen-in-model"), self.types["screen-in-model"])
        with self.assertRaises(ValueError):
            self.library.filter_type("nearest")
        major, minor, patch = self.library.version
        self.assertEqual(major, int(vok.__version__.split(".")[0]))
        self.assertTrue(all(isinstance(n, int) and n >= 0 for n in (minor, patch)))
        for name in vok.__all__:
            self.assertTrue(hasattr(vok, name), name)

    def test_one_manager_per_library_so_no_handle_goes_stale(self):
        other = vok.Library(LIBRARY)  # the same library loaded again shares its manager
        m1, m2 = self.library.manager(), other.manager()
        self.assertIs(m1, m2)
        m1.save(2, self.library.default_snap(), 0, "kept")
        m1.destroy()
        self.assertEqual(m2.list(), [(2, "kept")])
        m2.destroy()
        m2.destroy()  # nothing to destroy: nothing happens

    def test_failures_raise_with_the_status_and_the_librarys_reason(self):
        snap = self.library.default_snap()
        with self.assertRaises(vok.Error) as raised:
            self.manager.save(1, snap, 0, "")
        self.assertEqual(raised.exception.status, vok.E_FAIL)
        self.assertIn("the name is empty", raised.exception.problem)
        with self.assertRaises(vok.InvalidArgumentError) as raised:
            self.manager.last_snap_id = -1
        self.assertIsInstance(raised.exception, ValueError)
        self.assertEqual(raised.exception.status, vok.E_INVALIDARG)
        self.assertIn("negative", str(raised.exception))
        # Not tracked, in normal mode: the head cannot be had, restore fails.
        with self.library.viewer(vok.Camera(head=None)) as viewer:
            with self.assertRaises(vok.Error) as raised:
                self.manager.restore(snap, self.types["viewpoint"], viewer)
            self.assertEqual(raised.exception.status, vok.E_FAIL)
            self.assertTrue(raised.exception.problem)

    def test_a_snap_that_is_not_finite_is_stored_as_it_is_and_never_restored(self):
        camera = vok.Camera(eye=(0.0, 1.7, 2.0), view=(0.0, 0.0, -1.0), up=(0.0, 1.0, 0.0),
                            focus=2.5)
        with self.library.viewer(camera) as viewer:
            snap = self.manager.capture(viewer)
            snap.userPositionInModel.y = math.nan
            self.manager.save(6, snap, self.types["viewpoint"], "nan")
            self.manager.destroy()
            loaded, filter_type, _, _ = self.manager.load(6)
            self.assertTrue(math.isnan(loaded.userPositionInModel.y))
            before = (camera.eye, camera.view, camera.up, camera.focus)
            for kind in self.types.values():
                with self.assertRaises(vok.InvalidArgumentError):
                    self.manager.restore(loaded, kind, viewer)
            self.assertEqual((camera.eye, camera.view, camera.up, camera.focus), before)

    def test_what_the_c_types_cannot_hold_is_refused_and_stores_nothing(self):
        snap = self.library.default_snap()
        self.manager.last_snap_id = 5
        beyond = [2 ** 32 + 1, 2 ** 31, -2 ** 31 - 1]
        cases = [(OverflowError, lambda n=n: self.manager.save(n, snap, 0, "x")) for n in beyond]
        cases += [(OverflowError, lambda n=n: self.manager.remove(n)) for n in beyond]
        cases += [(OverflowError, lambda n=n: self.manager.has_snap(n)) for n in beyond]
        cases += [(OverflowError, lambda n=n: self.manager.save(1, snap, n, "x")) for n in beyond]
        cases += [(OverflowError, lambda: setattr(self.manager, "last_snap_id", 2 ** 32 + 7)),
                  (OverflowError, lambda: setattr(self.manager, "odt_mode", 2 ** 32 + 1))]
        cases += [(IndexError, lambda n=n: self.manager.save(n, snap, 0, "x")) for n in (0, 11)]
        cases += [(IndexError, lambda n=n: self.manager.remove(n)) for n in (0, -1, 11)]
        cases += [(IndexError, lambda: self.manager.load(11))]
        count = len(self.types)
        cases += [(ValueError, lambda t=t: self.manager.save(1, snap, t, "x")) for t in (-1, count)]
        cases += [(TypeError, lambda: self.manager.save(1.0, snap, 0, "x")),
                  (TypeError, lambda: self.manager.save(1, snap, "0", "x"))]
        cases += [(ValueError, lambda: self.manager.save(4, snap, 0, "abc\x00def", "x\x00y")),
                  (ValueError, lambda: self.manager.save(4, snap, 0, "abc", "x\x00y")),
                  (ValueError, lambda: self.manager.save(4, snap, 0, "\udc80"))]
        for number, (kind, call) in enumerate(cases):
            with self.subTest(number=number):
                self.assertRaises(kind, call)
        self.assertEqual(self.manager.list(), [], "nothing was stored")
        self.assertEqual(self.manager.last_snap_id, 5)
        self.assertEqual(self.manager.odt_mode, 0)

    def test_an_exception_in_a_callback_is_raised_from_the_call_that_made_it(self):
        unraisable = []
        hook, sys.unraisablehook = sys.unraisablehook, unraisable.append
        self.addCleanup(setattr, sys, "unraisablehook", hook)

        class Failing(vok.Camera):
            def get_projection(self):
                raise ZeroDivisionError("no projection")

        cameras = [(Failing(), ZeroDivisionError), (vok.Camera(eye=(1.0, 2.0)), ValueError),
                   (vok.Camera(focus="2.5"), TypeError), (vok.Camera(eye="abc"), TypeError)]
        for camera, cause in cameras:
            with self.subTest(cause=cause.__name__), self.library.viewer(camera) as viewer:
                snap = self.library.default_snap()
                with self.assertRaises(vok.CallbackError) as raised:
                    self.manager.capture(viewer, snap)
                self.assertIsInstance(raised.exception.__cause__, cause)
                self.assertEqual(raised.exception.status, vok.E_FAIL)
                self.assertIn("callback", raised.exception.problem)

        # A setter that raises during a restore: the restore fails, the camera moves no further.
        good = vok.Camera(eye=(0.0, 1.7, 2.0), focus=2.5)
        with self.library.viewer(good) as viewer:
            snap = self.manager.capture(viewer)

        class NoFocus(vok.Camera):
            def __setattr__(self, name, value):
                if name == "focus" and hasattr(self, "focus"):
                    raise RuntimeError("focus is fixed")
                super().__setattr__(name, value)

        stuck = NoFocus(eye=(4.0, 0.0, 0.0))
        with self.library.viewer(stuck) as viewer:
            with self.assertRaises(vok.CallbackError) as raised:
                self.manager.restore(snap, self.types["viewpoint"], viewer)
            self.assertIsInstance(raised.exception.__cause__, RuntimeError)
            # The library works on after it.
            with self.library.viewer(good) as again:
                self.manager.restore(snap, self.types["viewpoint"], again)
        self.assertEqual(unraisable, [], "ctypes had to swallow an exception")

    def test_threads_sharing_the_library_lose_no_acknowledged_save(self):
        rounds = 150
        acknowledged = {}
        failures = []

        def saver(index):
            snap = self.library.default_snap()
            try:
                for n in range(rounds):
                    self.manager.save(index, snap, 0, "t%d-%d" % (index, n))
                    acknowledged[index] = "t%d-%d" % (index, n)
                    self.manager.list()
            except BaseException as error:  # reported below, from the main thread
                failures.append(error)

        threads = [threading.Thread(target=saver, args=(index,)) for index in (1, 2)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        self.assertEqual(failures, [])
        self.assertEqual(acknowledged, {1: "t1-%d" % (rounds - 1), 2: "t2-%d" % (rounds - 1)})
        with open(SETTINGS_FILE, "rb") as file:
            stored = tomllib.load(file)
        self.assertEqual(stored.get("NameOfSnap1"), acknowledged[1])
        self.assertEqual(stored.get("NameOfSnap2"), acknowledged[2])
        self.assertEqual(self.manager.list(), [(1, acknowledged[1]), (2, acknowledged[2])])

    def test_flight_travels_to_where_the_restore_lands(self):
        viewpoint = self.types["viewpoint"]
        start = dict(eye=(4.0, 0.0, 0.0), view=(1.0, 0.0, 0.0), up=(0.0, 0.0, 1.0), focus=1.0)
        there = vok.Camera(eye=(0.0, 1.7, 2.0), focus=2.5)
        with self.library.viewer(there) as viewer:
            snap = self.manager.capture(viewer)
        jumped, flown = vok.Camera(**start), vok.Camera(**start)
        with self.library.viewer(jumped) as viewer:
            self.manager.restore(snap, viewpoint, viewer)
        with self.library.viewer(flown) as viewer, self.library.flight() as flight:
            self.assertFalse(flight.ready)
            self.assertTrue(flight.empty)
            flight.begin(snap, viewpoint, viewer)
            self.assertTrue(flight.ready)
            self.assertFalse(flight.empty)
            self.assertEqual(flown.eye, start["eye"])  # the start given back
            self.assertAlmostEqual(flight.distance_in_real, math.dist(start["eye"], jumped.eye),
                                   places=5)
            self.assertAlmostEqual(flight.turn_angle, math.pi * 2 / 3, places=5)
            self.assertGreater(flight.suggested_duration, 0.0)
            flight.set_at(viewer, 0.5)
            halfway = [(a + b) / 2 for a, b in zip(start["eye"], jumped.eye)]
            for got, want in zip(flown.eye, halfway):
                self.assertAlmostEqual(got, want, places=5)
            flight.set_at(viewer, 1.0)
            for got, want in zip(flown.eye + flown.view + flown.up + (flown.focus,),
                                 jumped.eye + jumped.view + jumped.up + (jumped.focus,)):
                self.assertAlmostEqual(got, want, places=6)
            with self.assertRaises(vok.InvalidArgumentError) as raised:
                flight.set_at(viewer, 1.5)
            self.assertEqual(raised.exception.status, vok.E_INVALIDARG)
        with self.assertRaises(vok.InvalidArgumentError):
            flight.set_at(viewer, 0.5)  # both closed: refused, not used

    def test_last_snap_id_and_odt_mode(self):
        self.manager.last_snap_id = 25
        self.assertEqual(self.manager.last_snap_id, 25)
        self.manager.odt_mode = 1
        self.manager.set_odt_head(((0, 1, 0), (-1, 0, 0), (0, 0, 1), (0.3, 1.6, 2.0)), 0.5)
        with self.library.viewer(vok.Camera(head=None)) as viewer:
            snap = self.manager.capture(viewer)
        self.assertAlmostEqual(snap.userPositionInModel.y, 1.6, places=6)
        self.assertEqual(snap.scaleFromVirtualToReal, 0.5)
        self.assertEqual(tuple(snap.userOrientationInModel[2]), (0, 0, -1))
        self.manager.odt_mode = 0

    @unittest.skipIf(os.name == "nt", "the loader's search is the POSIX one here")
    def test_the_library_is_found_beside_the_module_or_by_its_name(self):
        folder = tempfile.mkdtemp(prefix="vok-python-module-")
        self.addCleanup(shutil.rmtree, folder)
        shutil.copy(vok.__file__, folder)
        os.symlink(os.path.abspath(LIBRARY), os.path.join(folder, "libVOKImmersiveCameraBase.so.1"))
        env = {k: v for k, v in os.environ.items() if k != "VOK_IMMERSIVE_LIBRARY"}
        found = subprocess.run(
            [sys.executable, "-B", "-c",
             "import vok_immersive as v; print(v.find_library()); print(v.Library().version)"],
            cwd=folder, env=env, capture_output=True, text=True)
        self.assertEqual(found.returncode, 0, found.stderr)
        self.assertEqual(found.stdout.splitlines()[0],
                         os.path.join(folder, "libVOKImmersiveCameraBase.so.1"))
        # The environment still chooses another.
        env["VOK_IMMERSIVE_LIBRARY"] = "/nowhere/libVOK.so"
        chosen = subprocess.run([sys.executable, "-B", "-c",
                                 "import vok_immersive as v; print(v.find_library())"],
                                cwd=folder, env=env, capture_output=True, text=True)
        self.assertEqual(chosen.stdout.strip(), "/nowhere/libVOK.so")


if __name__ == "__main__":
    unittest.main()
