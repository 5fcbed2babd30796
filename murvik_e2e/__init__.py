"""The end-to-end toolkit shared by the tests, the benchmarks, scripts/run and
tools/screenshots.py: a desktop of its own (Xvfb, openbox, PulseAudio), the X display as a
user sees and handles it, pictures and sound, and the program under test."""

import unittest

from .desktop import Desktop
from .pictures import ROOT, Image, is_black, is_dark, is_red, is_root, is_white
from .processes import proc_status
from .program import SANITIZER_MARKERS, caption, minutes_of, program_command
from .sound import sound_bursts
from .waiting import wait_until
from .watch import PropertySpy
from .x11 import Keys, window_ids
from . import wine

__all__ = ["Desktop", "Image", "Keys", "PropertySpy", "ROOT", "SANITIZER_MARKERS", "caption",
           "is_black", "is_dark", "is_red", "is_root", "is_white", "main", "minutes_of",
           "proc_status", "program_command", "sound_bursts", "wait_until", "window_ids", "wine"]


def main():
    unittest.main(verbosity=2)
