#!/usr/bin/env python3
"""The Windows download's packer (packaging/windows/make_zip.py): the headers it
writes, read byte by byte here, Info-ZIP's unzip as a second reader, and the same
bytes from the same inputs.
Usage: make_zip_test.py PATH/TO/make_zip.py"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zipfile

MAKE_ZIP = None
README = "说明.txt"


def headers(data: bytes):
    """(name, flags, dos time, dos date) of every local and every central header,
    found by walking the archive from its end record."""
    end = data.rfind(b"PK\x05\x06")
    count, size, offset = struct.unpack_from("<HII", data, end + 10)
    central, local = [], []
    pos = offset
    for _ in range(count):
        assert data[pos:pos + 4] == b"PK\x01\x02"
        flags, _method, time, date = struct.unpack_from("<HHHH", data, pos + 8)
        name_len, extra_len, comment_len = struct.unpack_from("<HHH", data, pos + 28)
        local_at, = struct.unpack_from("<I", data, pos + 42)
        name = data[pos + 46:pos + 46 + name_len]
        central.append((name, flags, time, date))
        assert data[local_at:local_at + 4] == b"PK\x03\x04"
        lflags, _m, ltime, ldate = struct.unpack_from("<HHHH", data, local_at + 6)
        lname_len, = struct.unpack_from("<H", data, local_at + 26)
        local.append((data[local_at + 30:local_at + 30 + lname_len], lflags, ltime, ldate))
        pos += 46 + name_len + extra_len + comment_len
    assert pos == offset + size
    return local, central


class MakeZipTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="make-zip-test-")
        self.exe = self.file("program.bin", bytes(range(256)) * 40)
        self.text = self.file("readme.txt", "时间计算器 0.1\n\n启动：双击。\n".encode("utf-8"))

    def tearDown(self):
        shutil.rmtree(self.dir)

    def file(self, name, data):
        path = os.path.join(self.dir, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def make(self, out, *extra, date="2026-12-12"):
        args = [sys.executable, MAKE_ZIP, os.path.join(self.dir, out), "--date", date, *extra]
        return subprocess.run(args, capture_output=True, text=True)

    def make_download(self, out="d.zip"):
        result = self.make(out, "--text", f"{README}={self.text}", "--file", f"time-calculator.exe={self.exe}")
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(os.path.join(self.dir, out), "rb") as f:
            return f.read()

    def test_every_name_is_utf8_flagged_in_order_with_the_release_day(self):
        local, central = headers(self.make_download())
        names = ["time-calculator.exe".encode(), README.encode("utf-8")]
        self.assertEqual([h[0] for h in central], names)  # byte order of the names: ASCII first
        self.assertEqual(local, central)
        dos_date = ((2026 - 1980) << 9) | (12 << 5) | 12
        for name, flags, time, date in central:
            self.assertTrue(flags & 0x800, f"{name!r}: no UTF-8 flag (flags {flags:#x})")
            self.assertEqual((time, date), (0, dos_date), name)

    def test_text_gets_a_byte_order_mark_and_crlf_and_nothing_else_changes(self):
        data = self.make_download()
        path = os.path.join(self.dir, "d.zip")
        with zipfile.ZipFile(path) as z:
            self.assertEqual(z.read(README), "\ufeff时间计算器 0.1\r\n\r\n启动：双击。\r\n".encode("utf-8"))
            self.assertEqual(z.read("time-calculator.exe"), bytes(range(256)) * 40)
            self.assertIsNone(z.testzip())
        self.assertTrue(data)

    def test_a_text_already_in_windows_form_keeps_one_mark_and_one_cr(self):
        windows_form = self.file("win.txt", "\ufeff一\r\n二\r\n".encode("utf-8"))
        self.assertEqual(self.make("w.zip", "--text", f"a.txt={windows_form}").returncode, 0)
        with zipfile.ZipFile(os.path.join(self.dir, "w.zip")) as z:
            self.assertEqual(z.read("a.txt"), "\ufeff一\r\n二\r\n".encode("utf-8"))

    def test_a_text_that_is_not_utf8_is_refused(self):
        gbk = self.file("gbk.txt", "说明".encode("gbk"))
        result = self.make("bad.zip", "--text", f"a.txt={gbk}")
        self.assertNotEqual(result.returncode, 0)

    def test_the_same_inputs_make_the_same_bytes_whatever_their_file_times(self):
        first = self.make_download("one.zip")
        os.utime(self.exe, (1_000_000_000, 1_000_000_000))
        os.utime(self.text, (2_000_000_000, 2_000_000_000))
        self.assertEqual(self.make_download("two.zip"), first)
        # Another release day changes the stamps.
        result = self.make("three.zip", "--text", f"{README}={self.text}", "--file",
                           f"time-calculator.exe={self.exe}", date="2027-01-02")
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(os.path.join(self.dir, "three.zip"), "rb") as f:
            self.assertNotEqual(f.read(), first)

    def test_info_zip_unzip_restores_the_chinese_name(self):
        self.make_download()
        out = os.path.join(self.dir, "out")
        env = dict(os.environ, LC_ALL="C.UTF-8")
        result = subprocess.run(["unzip", "-q", os.path.join(self.dir, "d.zip"), "-d", out],
                                capture_output=True, env=env)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(sorted(os.listdir(out.encode())), sorted([b"time-calculator.exe", README.encode("utf-8")]))


if __name__ == "__main__":
    MAKE_ZIP = sys.argv.pop(1)
    unittest.main()
