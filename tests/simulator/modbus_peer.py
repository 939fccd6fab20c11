#!/usr/bin/env python3
"""An independent Modbus ASCII client (pymodbus over TCP) driven line by line
from stdin, so that a test can interleave its requests with work on a
simulator window in its own process.

usage: modbus_peer.py <port>
Prints "ready" once connected, then one line per command:
  r <address> <count>        read holding registers  -> "ok v1 v2 ..."
  w <address> <v1> [v2 ...]  write one (function 6) or several (16) -> "ok"
  c <address> <0|1>          write a coil            -> "ok"
  rc <address> <count>       read coils              -> "ok 0 1 ..."
  q                          quit
Numbers may be decimal or 0x-hexadecimal; failures answer "err <text>".
"""
import sys
import types

try:
    import serial_asyncio  # noqa: F401  (pymodbus imports it for its serial clients)
except ImportError:
    _shim = types.ModuleType("serial_asyncio")
    _shim.create_serial_connection = None
    sys.modules["serial_asyncio"] = _shim

from pymodbus.client import ModbusTcpClient
from pymodbus.framer.ascii_framer import ModbusAsciiFramer


def answer(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()


def run(client, words):
    op, args = words[0], [int(w, 0) for w in words[1:]]
    if op == "r":
        rr = client.read_holding_registers(args[0], args[1], slave=1)
        return rr, lambda: " ".join(str(v) for v in rr.registers)
    if op == "w":
        if len(args) == 2:
            rr = client.write_register(args[0], args[1], slave=1)
        else:
            rr = client.write_registers(args[0], args[1:], slave=1)
        return rr, lambda: ""
    if op == "c":
        rr = client.write_coil(args[0], bool(args[1]), slave=1)
        return rr, lambda: ""
    if op == "rc":
        rr = client.read_coils(args[0], args[1], slave=1)
        return rr, lambda: " ".join("1" if b else "0" for b in rr.bits[:args[1]])
    raise ValueError("unknown command " + op)


def main():
    client = ModbusTcpClient("127.0.0.1", port=int(sys.argv[1]), framer=ModbusAsciiFramer, timeout=3, retries=1)
    if not client.connect():
        answer("err connect")
        return 1
    answer("ready")
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        if words[0] == "q":
            break
        try:
            rr, values = run(client, words)
            if rr.isError():
                answer("err %s" % rr)
            else:
                answer(("ok " + values()).rstrip())
        except Exception as e:  # report and go on: the test decides
            answer("err %s" % e)
    client.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
