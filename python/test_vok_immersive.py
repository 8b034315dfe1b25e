"""The Python module over the C interface: lists, saves, loads and restores a snap, and flies to
one.

Usage: test_vok_immersive.py LIBRARY   (snaps go where VOK_SETTINGS_DIR points, else to a new
temporary folder)."""

import math
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import vok_immersive as vok  # noqa: E402

LIBRARY = sys.argv.pop(1) if len(sys.argv) > 1 else vok.find_library()
if not os.environ.get("VOK_SETTINGS_DIR"):
    os.environ["VOK_SETTINGS_DIR"] = tempfile.mkdtemp(prefix="vok-python-")


class ModuleTest(unittest.TestCase):
    def setUp(self):
        self.library = vok.Library(LIBRARY)
        self.manager = self.library.manager()
        for index, _ in self.manager.list():
            self.manager.remove(index)

    def tearDown(self):
        self.manager.destroy()

    def test_list_save_load_restore(self):
        camera = vok.Camera(eye=(0.0, 1.7, 2.0), view=(0.0, 0.0, -1.0), up=(0.0, 1.0, 0.0),
                            focus=2.5)
        with self.library.viewer(camera) as viewer:
            snap = self.manager.capture(viewer)
            self.assertAlmostEqual(snap.screenPositionInModel.z, -0.5, places=5)
            self.manager.save(3, snap, vok.VIEWPOINT_FILTER, "fenêtre", "by the window")
            self.manager.save(7, snap, vok.POINT_OF_INTEREST_FILTER, "desk")
            self.assertEqual(self.manager.list(), [(3, "fenêtre"), (7, "desk")])

            # A new manager finds them, as a new process would.
            self.manager.destroy()
            self.manager = self.library.manager()
            loaded, filter_type, name, comment = self.manager.load(3)
            self.assertEqual((filter_type, name, comment),
                             (vok.VIEWPOINT_FILTER, "fenêtre", "by the window"))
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

    def test_failures_raise_with_the_status(self):
        snap = self.library.default_snap()
        with self.assertRaises(vok.Error) as raised:
            self.manager.save(11, snap, vok.SCREEN_IN_MODEL_FILTER, "x")
        self.assertEqual(raised.exception.status, vok.E_INVALIDARG)
        with self.assertRaises(vok.Error) as raised:
            self.manager.save(1, snap, vok.SCREEN_IN_MODEL_FILTER, "")
        self.assertEqual(raised.exception.status, vok.E_FAIL)
        # Not tracked, in normal mode: the head cannot be had, restore fails.
        camera = vok.Camera(head=None)
        with self.library.viewer(camera) as viewer:
            with self.assertRaises(vok.Error) as raised:
                self.manager.restore(snap, vok.VIEWPOINT_FILTER, viewer)
            self.assertEqual(raised.exception.status, vok.E_FAIL)

    def test_flight_travels_to_where_the_restore_lands(self):
        start = dict(eye=(4.0, 0.0, 0.0), view=(1.0, 0.0, 0.0), up=(0.0, 0.0, 1.0), focus=1.0)
        there = vok.Camera(eye=(0.0, 1.7, 2.0), focus=2.5)
        with self.library.viewer(there) as viewer:
            snap = self.manager.capture(viewer)
        jumped, flown = vok.Camera(**start), vok.Camera(**start)
        with self.library.viewer(jumped) as viewer:
            self.manager.restore(snap, vok.VIEWPOINT_FILTER, viewer)
        with self.library.viewer(flown) as viewer, self.library.flight() as flight:
            self.assertFalse(flight.ready)
            self.assertTrue(flight.empty)
            flight.begin(snap, vok.VIEWPOINT_FILTER, viewer)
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
            with self.assertRaises(vok.Error) as raised:
                flight.set_at(viewer, 1.5)
            self.assertEqual(raised.exception.status, vok.E_INVALIDARG)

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


if __name__ == "__main__":
    unittest.main()
