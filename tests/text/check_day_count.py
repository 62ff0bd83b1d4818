#!/usr/bin/env python3
"""Checks the interval's day figure against exact rational arithmetic.

usage: check_day_count.py TOOL [ARG ...]

The figure for two whole-second times a and b is (a - b) / 86400 days rounded to
two decimal places, halves away from zero, written without trailing zeros. Python's
fractions give the exact value; the pairs are random across the whole range, plus
as many pairs again whose exact value ends in a half at the third decimal (a
difference of an odd multiple of 432 seconds), plus short intervals around zero.
"""
import fractions
import random
import subprocess
import sys

FIRST_S = -657434 * 86400  # 0100-01-01 00:00:00
LAST_S = 2958465 * 86400   # 9999-12-31 00:00:00
HALF_STEP = 432            # 0.005 day in seconds


def expected(a, b):
    hundredths = fractions.Fraction(a - b, 86400) * 100
    # Halves away from zero: floor(|x| + 1/2), then the sign.
    q = int(abs(hundredths) + fractions.Fraction(1, 2))
    if q == 0:
        return "0"
    whole, cents = divmod(q, 100)
    text = "%d.%02d" % (whole, cents)
    text = text.rstrip("0").rstrip(".")
    return ("-" if hundredths < 0 else "") + text


def pairs():
    rng = random.Random(20240521)
    out = [(rng.randint(FIRST_S, LAST_S), rng.randint(FIRST_S, LAST_S)) for _ in range(100000)]
    halves = []
    while len(halves) < 100000:
        b = rng.randint(FIRST_S, LAST_S)
        limit = (LAST_S - FIRST_S) // HALF_STEP
        k = rng.randint(-limit, limit) | 1  # odd
        a = b + k * HALF_STEP
        if FIRST_S <= a <= LAST_S:
            halves.append((a, b) if rng.random() < 0.5 else (b, a))
    out += halves
    # 2226-04-21 09:31:00 to 3661-10-26 05:19:00 (524311.825 days) and 1779-02-05
    # 07:45:06 to 1890-06-09 23:13:54 (40666.645 days), both ways round.
    for a, b in ((55597814340, 10297272660), (-301538766, -3815136894)):
        out += [(a, b), (b, a)]
    base = rng.randint(FIRST_S + 10 ** 6, LAST_S - 10 ** 6)
    out += [(base + d, base) for d in range(-3 * 86400, 3 * 86400 + 1, 37)]
    out += [(base + d, base) for d in range(-2 * HALF_STEP, 2 * HALF_STEP + 1)]
    return out


def main(tool):
    todo = pairs()
    got = subprocess.run(tool, input="".join("%d %d\n" % p for p in todo), capture_output=True, text=True,
                         check=True).stdout.split("\n")
    bad = 0
    for (a, b), line in zip(todo, got):
        want = expected(a, b)
        if line != want:
            bad += 1
            if bad <= 10:
                print("seconds %d - %d: got %s, want %s" % (a, b, line, want))
    if len(got) < len(todo):
        bad += 1
        print("the tool answered %d of %d pairs" % (len(got), len(todo)))
    print("%d pairs checked, %d problems" % (len(todo), bad))
    return bad == 0


if __name__ == "__main__":
    sys.exit(0 if main(sys.argv[1:]) else 1)
