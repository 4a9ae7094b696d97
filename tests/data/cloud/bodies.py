#!/usr/bin/env python3
"""Golden request bodies, and a check of the bodies the client sent.

  bodies.py write DIR KEY     writes account.json and redeem.json into DIR
  bodies.py check DIR         reads the captured account.json, redeem.json and
                              save.frame the client sent and prints one line each
"""
import hashlib
import json
import struct
import sys


def strict(text):
    def pairs(items):
        keys = [k for k, _ in items]
        if len(keys) != len(set(keys)):
            raise ValueError("a key given twice")
        return dict(items)
    return json.loads(text, object_pairs_hook=pairs)


mode, folder = sys.argv[1], sys.argv[2]
if mode == "write":
    key = sys.argv[3]
    with open(folder + "/account.json", "w") as f:
        f.write(json.dumps({"schema": 1, "key": key}, separators=(",", ":")))
    with open(folder + "/redeem.json", "w") as f:
        f.write(json.dumps({"schema": 1, "code": "zzzz zzzz"}, separators=(",", ":")))
    sys.exit(0)

account = strict(open(folder + "/account.json", "rb").read())
print("account", sorted(account), account["schema"], len(account["key"]))
redeem = strict(open(folder + "/redeem.json", "rb").read())
print("redeem", list(redeem), redeem["code"])
frame = open(folder + "/save.frame", "rb").read()
(n,) = struct.unpack("<I", frame[:4])
header = strict(frame[4:4 + n])
body = frame[4 + n:]
print("save", list(header)[:3], header["size"] == len(body), header["sha256"] == hashlib.sha256(body).hexdigest())
