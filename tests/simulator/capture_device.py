#!/usr/bin/env python3
"""The controller side of the simulator's serial capture, on stdin/stdout
(socat joins them to a pseudo-terminal).

";f0" CR LF starts a sampling run and is answered with the lone byte 'a';
each ";f1" CR LF is answered with the run's next 80 bytes: ten records of
two 32-bit values, least significant byte first, record k holding k and -k.
Every request received is appended, one per line, to the log file named by
the first argument.

usage: capture_device.py <log file>
"""
import os
import struct
import sys


def main():
    log = open(sys.argv[1], "a", buffering=1)
    pending = b""
    record = 0
    while True:
        data = os.read(0, 4096)
        if not data:
            return 0
        pending += data
        while b"\r\n" in pending:
            line, pending = pending.split(b"\r\n", 1)
            request = line.decode("latin-1")
            log.write(request + "\n")
            if request == ";f0":
                record = 0
                os.write(1, b"a")
            elif request == ";f1":
                block = b"".join(struct.pack("<Ii", k, -k) for k in range(record, record + 10))
                record += 10
                os.write(1, block)


if __name__ == "__main__":
    sys.exit(main())
