#!/usr/bin/env python3
"""Checks an exported driver CSV file with Python's own csv reader.

Usage: check_driver_csv.py FILE.csv EXPECTED.json

EXPECTED.json is a list of drivers in file order, each an object keyed by the
header names, with the stored values (numbers at full precision, texts as stored,
date as yyyy-MM-dd or empty). Each number must be written as C's %.6g writes it,
each text must read back as stored (notes with double quotes as apostrophes, and
one apostrophe before a text that begins like a spreadsheet formula).
Exits 0 when the file matches, 1 with a message otherwise.
"""
import csv
import json
import math
import sys

HEADER = ("id,make,model,date,measured_by,Re,fs,Zmax,f1,f2,deltaM_kg,fo,Dd_m,Zmin,f3,Z12,R0,Qms,Qes,Qts,"
          "mms_kg,Rms,BL,Cms,Sd_m2,Vas_m3,Le,Znom,fLe,KLe,Xmax_mm,Xlim_mm,Pe,Hg_mm,Vd_cm3,notes").split(",")
TEXTS = {"make", "model", "measured_by"}


def safe(text):
    """The text as the export writes it: one apostrophe before a text that a spreadsheet would
    read as a formula (after any apostrophes it already begins with)."""
    rest = text.lstrip("'")
    return "'" + text if rest[:1] in ("=", "+", "-", "@", "\t", "\r", "\n") and rest else text


def fail(message):
    print(message)
    sys.exit(1)


def main():
    csv_path, expected_path = sys.argv[1], sys.argv[2]
    with open(expected_path, encoding="utf-8") as f:
        expected = json.load(f)
    with open(csv_path, "rb") as f:
        raw = f.read()
    if raw.startswith(b"\xef\xbb\xbf"):
        fail("file starts with a byte-order mark")
    with open(csv_path, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    if not rows or rows[0] != HEADER:
        fail("header differs: %r" % (rows[0] if rows else None))
    body = rows[1:]
    if len(body) != len(expected):
        fail("%d driver rows, expected %d" % (len(body), len(expected)))
    for n, (row, want) in enumerate(zip(body, expected), start=1):
        if len(row) != len(HEADER):
            fail("row %d has %d fields" % (n, len(row)))
        for name, field in zip(HEADER, row):
            value = want[name]
            if name in TEXTS:
                ok = field == safe(value)
            elif name == "notes":
                ok = field == safe(value.replace('"', "'"))
            elif name == "date":
                ok = field == value
            elif name == "id":
                ok = field == str(value)
            else:
                ok = field == "%.6g" % value and math.isclose(float(field), value, rel_tol=5e-6, abs_tol=0.0)
            if not ok:
                fail("row %d, %s: file has %r, stored value %r" % (n, name, field, value))
    print("ok: %d drivers" % len(body))


if __name__ == "__main__":
    main()
