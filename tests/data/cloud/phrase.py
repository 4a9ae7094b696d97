#!/usr/bin/env python3
"""The recovery phrase of each hex key given, one per line, worked out with
Python's big integers and the check symbol from sha256sum."""
import subprocess
import sys

ALPHABET = "23456789ABCDEFGHJKMNPQRSTUVWXYZ"

for key in sys.argv[1:]:
    raw = bytes.fromhex(key)
    n = int.from_bytes(raw, "big")
    digits = []
    for _ in range(52):
        n, r = divmod(n, 31)
        digits.append(r)
    digits.reverse()
    hexdigest = subprocess.run(["sha256sum"], input=raw, capture_output=True, check=True).stdout.split()[0]
    digits.append(int(hexdigest[:2], 16) % 31)
    symbols = "".join(ALPHABET[d] for d in digits)
    print("-".join(symbols[i:i + 4] for i in range(0, len(symbols), 4)))
