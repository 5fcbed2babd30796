#!/usr/bin/python3
"""Reads Murvik.exe as Windows would: its PE headers, import table and resource tree, and
checks every resource against the files it was made from."""

import argparse
import struct
import sys
import unittest
import xml.etree.ElementTree as ElementTree
from pathlib import Path

RT_ICON, RT_RCDATA, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 10, 14, 16, 24
DUTCH = 0x0413
MACHINES = {"x86": 0x014C, "x64": 0x8664}
LOADED_WHEN_NEEDED = {"comctl32.dll", "oleacc.dll", "ole32.dll", "oleaut32.dll", "uiautomationcore.dll",
                      "winmm.dll"}
# What a program may import and still run on a bare Windows: the system's own DLLs.
SYSTEM_DLLS = {
    "kernel32.dll", "user32.dll", "gdi32.dll", "winmm.dll", "comctl32.dll", "msvcrt.dll",
    "advapi32.dll", "shell32.dll", "ole32.dll", "oleaut32.dll", "uxtheme.dll", "ws2_32.dll",
    "ntdll.dll", "oleacc.dll",
}

ARGS = None


class PeFile:
    """Just enough of the PE format to reach the imports and the resources."""

    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise ValueError("no MZ header")
        pe = self.u32(0x3C)
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("no PE signature")
        coff = pe + 4
        self.machine, sections = struct.unpack_from("<HH", data, coff)
        optional_size = self.u16(coff + 16)
        optional = coff + 20
        self.magic = self.u16(optional)
        self.subsystem = self.u16(optional + 68)
        directories = optional + (96 if self.magic == 0x10B else 112)
        self.directories = [struct.unpack_from("<II", data, directories + 8 * i) for i in range(16)]
        self.sections = []
        table = optional + optional_size
        for i in range(sections):
            entry = table + 40 * i
            virtual_size, rva, raw_size, raw_offset = struct.unpack_from("<IIII", data, entry + 8)
            self.sections.append((rva, max(virtual_size, raw_size), raw_offset))

    def u16(self, offset):
        return struct.unpack_from("<H", self.data, offset)[0]

    def u32(self, offset):
        return struct.unpack_from("<I", self.data, offset)[0]

    def offset(self, rva):
        for start, size, raw in self.sections:
            if start <= rva < start + size:
                return raw + rva - start
        raise ValueError(f"RVA {rva:#x} lies in no section")

    def c_string(self, rva):
        start = self.offset(rva)
        return self.data[start:self.data.index(b"\0", start)].decode("ascii")

    def imports(self):
        rva, _ = self.directories[1]
        names = []
        descriptor = self.offset(rva)
        while True:
            fields = struct.unpack_from("<IIIII", self.data, descriptor)
            if not any(fields):
                return names
            names.append(self.c_string(fields[3]))
            descriptor += 20

    def resources(self):
        """{(type, name, language): bytes}; numeric ids stay ints, names are strings."""
        root_rva, _ = self.directories[2]
        root = self.offset(root_rva)
        found = {}

        def entries(directory):
            named, numbered = struct.unpack_from("<HH", self.data, directory + 12)
            for i in range(named + numbered):
                name, target = struct.unpack_from("<II", self.data, directory + 16 + 8 * i)
                if name & 0x80000000:
                    at = root + (name & 0x7FFFFFFF)
                    length = self.u16(at)
                    key = self.data[at + 2:at + 2 + 2 * length].decode("utf-16-le")
                else:
                    key = name
                yield key, target

        for type_key, type_target in entries(root):
            for name_key, name_target in entries(root + (type_target & 0x7FFFFFFF)):
                for language, data_target in entries(root + (name_target & 0x7FFFFFFF)):
                    data_rva, size = struct.unpack_from("<II", self.data, root + data_target)
                    start = self.offset(data_rva)
                    found[(type_key, name_key, language)] = self.data[start:start + size]
        return found


def version_nodes(block, offset=0):
    """Walks a VS_VERSIONINFO block: yields (key, value bytes, children blocks, wType)."""
    end = len(block)
    while offset + 6 <= end:
        length, value_length, kind = struct.unpack_from("<HHH", block, offset)
        if length == 0:
            return
        key_end = offset + 6
        while block[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = block[offset + 6:key_end].decode("utf-16-le")
        value_start = (key_end + 2 + 3) & ~3
        # Text values count characters, binary ones bytes.
        value_size = value_length * 2 if kind == 1 else value_length
        value = block[value_start:value_start + value_size]
        children_start = (value_start + value_size + 3) & ~3
        yield key, value, block[children_start:offset + length], kind
        offset = (offset + length + 3) & ~3


class ExecutableTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pe = PeFile(Path(ARGS.exe).read_bytes())
        cls.resources = cls.pe.resources()
        cls.source = Path(ARGS.source_dir)

    def resource(self, kind, name):
        matches = {key: data for key, data in self.resources.items() if key[:2] == (kind, name)}
        self.assertEqual(len(matches), 1, f"resource {name} of type {kind}: {list(matches)}")
        (key, data), = matches.items()
        return key[2], data

    def test_machine_and_gui_subsystem(self):
        self.assertEqual(self.pe.machine, MACHINES[ARGS.arch])
        self.assertEqual(self.pe.magic, 0x10B if ARGS.arch == "x86" else 0x20B)
        self.assertEqual(self.pe.subsystem, 2, "not a GUI program")

    def test_imports_only_system_dlls(self):
        imports = {name.lower() for name in self.pe.imports()}
        self.assertIn("user32.dll", imports)
        self.assertEqual(imports - SYSTEM_DLLS, set(), "imports a DLL that Windows does not have")
        # What only a screen reader or the alarm needs is loaded then, not at every start.
        self.assertEqual(imports & LOADED_WHEN_NEEDED, set(), "imported, so loaded at start")

    def test_carries_exactly_these_resources(self):
        kinds_and_names = sorted((str(kind), str(name)) for kind, name, _ in self.resources)
        self.assertEqual(kinds_and_names, sorted([
            (str(RT_RCDATA), "TFORM1"), ("WAVE", "ALARM"), (str(RT_ICON), "1"),
            (str(RT_GROUP_ICON), "MAINICON"), (str(RT_VERSION), "1"), (str(RT_MANIFEST), "1")]))

    def test_form_description_and_alarm_are_the_source_files(self):
        for kind, name, path in [(RT_RCDATA, "TFORM1", "src/form/Unit1.dfm"),
                                 ("WAVE", "ALARM", "resources/alarm.wav")]:
            with self.subTest(name=name):
                _, data = self.resource(kind, name)
                self.assertEqual(data, (self.source / path).read_bytes())
        self.assertEqual(len(self.resource("WAVE", "ALARM")[1]), 199_784)

    def test_main_icon(self):
        language, group = self.resource(RT_GROUP_ICON, "MAINICON")
        self.assertEqual(language, DUTCH)
        reserved, kind, count = struct.unpack_from("<HHH", group)
        self.assertEqual((reserved, kind, count), (0, 1, 1))
        width, height, colours, _, planes, bits, size, icon_id = struct.unpack_from(
            "<BBBBHHIH", group, 6)
        self.assertEqual((width, height, colours, planes, bits, size), (32, 32, 16, 1, 4, 744))
        icon_language, image = self.resource(RT_ICON, icon_id)
        self.assertEqual(icon_language, DUTCH)
        ico = (self.source / "resources/murvik.ico").read_bytes()
        ico_size, ico_offset = struct.unpack_from("<II", ico, 6 + 8)
        self.assertEqual(image, ico[ico_offset:ico_offset + ico_size])

    def test_version_block(self):
        language, block = self.resource(RT_VERSION, 1)
        self.assertEqual(language, DUTCH)
        (key, fixed, children, _), = version_nodes(block)
        self.assertEqual(key, "VS_VERSION_INFO")
        (signature, _, file_ms, file_ls, product_ms, product_ls, mask, flags, os_, kind, _, _,
         _) = struct.unpack("<13I", fixed)
        self.assertEqual(signature, 0xFEEF04BD)
        major, minor, patch, tweak = (int(part) for part in ARGS.version.split("."))
        packed = ((major << 16) | minor, (patch << 16) | tweak)
        self.assertEqual((file_ms, file_ls), packed)
        self.assertEqual((product_ms, product_ls), packed)
        self.assertEqual((mask, flags, os_, kind), (0x3F, 0, 4, 1))

        blocks = {key: (value, grandchildren) for key, value, grandchildren, _ in
                  version_nodes(children)}
        self.assertEqual(set(blocks), {"StringFileInfo", "VarFileInfo"})
        tables = list(version_nodes(blocks["StringFileInfo"][1]))
        self.assertEqual([table[0] for table in tables], ["041304E4"])
        strings = {key: value.decode("utf-16-le").rstrip("\0")
                   for key, value, _, _ in version_nodes(tables[0][2])}
        self.assertEqual(strings, {
            "CompanyName": "Murvik developers",
            "FileDescription": "Murvik",
            "FileVersion": ARGS.version,
            "InternalName": "",
            "LegalCopyright": "Copyright (C) the Murvik developers",
            "LegalTrademarks": "",
            "OriginalFilename": "",
            "ProductName": "Murvik",
            "ProductVersion": ARGS.version,
            "Comments": "",
        })
        (key, translation, _, _), = version_nodes(blocks["VarFileInfo"][1])
        self.assertEqual(key, "Translation")
        self.assertEqual(struct.unpack("<HH", translation), (0x0413, 0x04E4))

    def test_manifest(self):
        _, data = self.resource(RT_MANIFEST, 1)
        ns = {"v1": "urn:schemas-microsoft-com:asm.v1", "v3": "urn:schemas-microsoft-com:asm.v3"}
        root = ElementTree.fromstring(data)
        self.assertEqual(root.tag, "{urn:schemas-microsoft-com:asm.v1}assembly")
        self.assertEqual(root.find("v1:assemblyIdentity", ns).attrib, {
            "type": "win32", "name": "Murvik.Murvik", "version": ARGS.version,
            "processorArchitecture": "*"})
        dependency = root.find("v1:dependency/v1:dependentAssembly/v1:assemblyIdentity", ns)
        self.assertEqual(dependency.attrib, {
            "type": "win32", "name": "Microsoft.Windows.Common-Controls", "version": "6.0.0.0",
            "processorArchitecture": "*", "publicKeyToken": "6595b64144ccf1df", "language": "*"})
        level = root.find("v3:trustInfo/v3:security/v3:requestedPrivileges/"
                          "v3:requestedExecutionLevel", ns)
        self.assertEqual(level.attrib, {"level": "asInvoker", "uiAccess": "false"})
        # Per-monitor aware: drawn at each monitor's DPI, never stretched by the system. The
        # 2016 element is read by systems that know per-monitor v2, the 2005 one by older ones.
        settings = root.find("v3:application/v3:windowsSettings", ns)
        self.assertEqual(
            [(child.tag, child.attrib, child.text) for child in settings],
            [("{http://schemas.microsoft.com/SMI/2005/WindowsSettings}dpiAware", {}, "true/pm"),
             ("{http://schemas.microsoft.com/SMI/2016/WindowsSettings}dpiAwareness", {},
              "PerMonitorV2, PerMonitor")])
        self.assertEqual([child.tag for child in root], [
            "{urn:schemas-microsoft-com:asm.v1}assemblyIdentity",
            "{urn:schemas-microsoft-com:asm.v1}dependency",
            "{urn:schemas-microsoft-com:asm.v3}trustInfo",
            "{urn:schemas-microsoft-com:asm.v3}application"])


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--arch", required=True, choices=sorted(MACHINES))
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("--version", required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], "-v", *rest])
