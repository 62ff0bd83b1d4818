#!/usr/bin/env python3
"""Packs the Windows download: a zip whose entries all carry one fixed time (the
release day, 00:00:00), stored in name order, with their names in UTF-8 and the
zip's UTF-8 flag (general purpose bit 11) set on every one, so the same inputs
always make the same bytes and any unzip tool shows the Chinese names.

Text entries (--text) are UTF-8 files given with LF or CR LF line ends; they go in
with a UTF-8 byte-order mark and CR LF line ends, which Notepad on any Windows
version shows as Chinese.

Usage: make_zip.py OUTPUT --date YYYY-MM-DD [--file NAME=PATH]... [--text NAME=PATH]...
"""
import argparse
import datetime
import sys
import zipfile

UTF8_FLAG = 0x800  # general purpose bit 11: the name and comment are UTF-8
BOM = b"\xef\xbb\xbf"


def text_for_windows(data: bytes) -> bytes:
    text = data.decode("utf-8")  # refuses a file that is not UTF-8
    if text.startswith("\ufeff"):
        text = text[1:]
    lines = text.replace("\r\n", "\n").split("\n")
    return BOM + "\r\n".join(lines).encode("utf-8")


def entry(spec: str) -> tuple:
    name, sep, path = spec.partition("=")
    if not sep or not name or not path:
        raise argparse.ArgumentTypeError(f"not NAME=PATH: {spec}")
    return name, path


class Utf8ZipInfo(zipfile.ZipInfo):
    """Marks every name as UTF-8, an ASCII one too: Python sets the flag only on
    names outside ASCII."""

    def _encodeFilenameFlags(self):
        return self.filename.encode("utf-8"), self.flag_bits | UTF8_FLAG


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output")
    parser.add_argument("--date", required=True, type=datetime.date.fromisoformat)
    parser.add_argument("--file", action="append", default=[], type=entry)
    parser.add_argument("--text", action="append", default=[], type=entry)
    args = parser.parse_args()

    contents = {}
    for name, path in args.file:
        with open(path, "rb") as f:
            contents[name] = (f.read(), 0o755 if name.lower().endswith(".exe") else 0o644)
    for name, path in args.text:
        with open(path, "rb") as f:
            contents[name] = (text_for_windows(f.read()), 0o644)
    if len(contents) != len(args.file) + len(args.text):
        print("make_zip.py: an entry name is given twice", file=sys.stderr)
        return 1

    stamp = (args.date.year, args.date.month, args.date.day, 0, 0, 0)
    with zipfile.ZipFile(args.output, "w") as zip_file:
        for name in sorted(contents):
            data, mode = contents[name]
            info = Utf8ZipInfo(name, date_time=stamp)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 3  # Unix, so that the mode below means what it says
            info.external_attr = (0o100000 | mode) << 16
            zip_file.writestr(info, data, compresslevel=9)
    return 0


if __name__ == "__main__":
    sys.exit(main())
