"""The Windows programs' images: each .exe is a console program and carries the application
manifest as resource RT_MANIFEST 1, asking to run as its invoker without UI access.

Argument (optional): the build folder, build/mingw when none is given."""

import os
import struct
import sys
import unittest

BIN_DIR = (sys.argv.pop(1) if len(sys.argv) > 1 and not sys.argv[1].startswith("-")
           else "build/mingw")
PROGRAMS = [name + variant for name in ("heapsorter", "quicksorter")
            for variant in ("", "-streams", "-tiny")]

CONSOLE_SUBSYSTEM = 3
RT_MANIFEST = 24
MANIFEST_ID = 1
EXECUTION_LEVEL = b'<requestedExecutionLevel level="asInvoker" uiAccess="false"/>'


class Image:
    """The parts of a PE32+ image that the tests look at."""

    def __init__(self, data):
        self.data = data
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        assert data[pe:pe + 4] == b"PE\0\0", "not a PE image"
        sections, optional_size = struct.unpack_from("<2xH12xH", data, pe + 4)
        optional = pe + 24
        assert struct.unpack_from("<H", data, optional)[0] == 0x20B, "not a 64-bit image"
        self.subsystem = struct.unpack_from("<H", data, optional + 68)[0]
        self.resource_rva = struct.unpack_from("<I", data, optional + 112 + 2 * 8)[0]
        table = optional + optional_size
        self.sections = [struct.unpack_from("<8xIIII", data, table + 40 * k)
                         for k in range(sections)]

    def offset(self, rva):
        """The file offset of a virtual address."""
        for virtual_size, address, raw_size, raw in self.sections:
            if address <= rva < address + max(virtual_size, raw_size):
                return raw + rva - address
        raise LookupError("address %#x is in no section" % rva)

    def resource(self, type_id, name_id):
        """The bytes of the first language of resource (type_id, name_id), or None."""
        if self.resource_rva == 0:
            return None
        base = self.offset(self.resource_rva)
        entry = base
        for wanted in (type_id, name_id, None):
            named, numbered = struct.unpack_from("<12xHH", self.data, entry)
            entries = [struct.unpack_from("<II", self.data, entry + 16 + 8 * k)
                       for k in range(named + numbered)]
            found = [target for ident, target in entries if wanted is None or ident == wanted]
            if not found:
                return None
            entry = base + (found[0] & 0x7FFFFFFF)
        rva, size = struct.unpack_from("<II", self.data, entry)
        return self.data[self.offset(rva):self.offset(rva) + size]


class WindowsImages(unittest.TestCase):
    def test_console_programs_with_the_manifest(self):
        for name in PROGRAMS:
            with self.subTest(name), open(os.path.join(BIN_DIR, name + ".exe"), "rb") as exe:
                image = Image(exe.read())
                self.assertEqual(image.subsystem, CONSOLE_SUBSYSTEM)
                manifest = image.resource(RT_MANIFEST, MANIFEST_ID)
                self.assertIsNotNone(manifest)
                self.assertIn(EXECUTION_LEVEL, manifest)


if __name__ == "__main__":
    unittest.main(verbosity=2)
