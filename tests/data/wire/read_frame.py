#!/usr/bin/env python3
"""Reads a frame file with Python's own struct and json: prints the header
as compact JSON with sorted keys, then the body's length and SHA-256."""
import hashlib
import json
import struct
import sys

data = open(sys.argv[1], "rb").read()
(n,) = struct.unpack_from("<I", data, 0)
if n > 65536 or len(data) < 4 + n:
    sys.exit("bad frame")
header = json.loads(data[4:4 + n].decode("utf-8"))
body = data[4 + n:]
print(json.dumps(header, separators=(",", ":"), sort_keys=True, ensure_ascii=False))
print(len(body), hashlib.sha256(body).hexdigest())
