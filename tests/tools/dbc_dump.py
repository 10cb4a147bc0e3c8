#!/usr/bin/env python3
"""Prints the messages and signals of DBC files as read by canmatrix, an
independent DBC reader, as JSON: {file: [message, ...]}. Exit 3 when canmatrix
is not installed, so the caller can skip."""
import json
import logging
import sys

logging.disable(logging.CRITICAL)
try:
    import canmatrix.formats
except ImportError:
    sys.exit(3)

result = {}
for path in sys.argv[1:]:
    # The encoding as Meldwerk decides it: UTF-8 where the bytes are, else Windows-1252.
    with open(path, "rb") as f:
        raw = f.read()
    try:
        raw.decode("utf-8")
        encoding = "utf-8"
    except UnicodeDecodeError:
        encoding = "cp1252"
    matrices = canmatrix.formats.loadp(path, key="", dbcImportEncoding=encoding)
    db = list(matrices.values())[0]
    frames = []
    for frame in db.frames:
        frames.append({
            "id": frame.arbitration_id.id,
            "extended": bool(frame.arbitration_id.extended),
            "name": frame.name,
            "dlc": frame.size,
            "signals": [{
                "name": s.name,
                "startBit": s.get_startbit(bit_numbering=1),
                "length": s.size,
                "littleEndian": bool(s.is_little_endian),
            } for s in frame.signals],
        })
    result[path] = frames
print(json.dumps(result))
