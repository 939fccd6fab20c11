#!/usr/bin/env python3
"""Downloads a compiled program to a simulator program with an independent
Modbus ASCII client (pymodbus over TCP) and checks that it runs: Y0 follows
X0.

usage: pymodbus_download.py <simulator executable> <code words in hex> <tags>
  code words: the compiled words, four hex digits each, the end word included
  tags: the start tags as register=offset pairs in hex, joined by commas
Exit code 0 on success; every wait is bounded and the simulator is always
killed.
"""
import os
import select
import subprocess
import sys
import time
import types

try:
    import serial_asyncio  # noqa: F401  (pymodbus imports it for its serial clients)
except ImportError:
    # Only the TCP client is used here; give pymodbus the name it imports.
    _shim = types.ModuleType("serial_asyncio")
    _shim.create_serial_connection = None
    sys.modules["serial_asyncio"] = _shim

from pymodbus.client import ModbusTcpClient
from pymodbus.framer.ascii_framer import ModbusAsciiFramer


def expect(cond, msg):
    if not cond:
        raise AssertionError(msg)


def start(executable):
    env = dict(os.environ)
    env["QT_QPA_PLATFORM"] = "offscreen"
    env["QZ_SIMULATOR_PORT"] = "0"
    proc = subprocess.Popen([executable], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
    deadline = time.time() + 20
    line = b""
    while time.time() < deadline:
        ready, _, _ = select.select([proc.stdout], [], [], 0.5)
        if ready:
            line = proc.stdout.readline()
            break
        if proc.poll() is not None:
            break
    text = line.decode(errors="replace").strip()
    if not text.startswith("Listening on 127.0.0.1:"):
        proc.kill()
        raise AssertionError("simulator did not start listening: %r" % text)
    return proc, int(text.rsplit(":", 1)[1])


def wait_for(cond):
    end = time.time() + 10
    while time.time() < end:
        if cond():
            return True
        time.sleep(0.05)
    return False


def run(client, words, tags):
    def ok(response, what):
        expect(not response.isError(), "%s: %s" % (what, response))

    ok(client.write_register(0xBA0B, 0, slave=1), "begin download")
    for i in range(0, len(words), 32):
        ok(client.write_registers(0xC000 + i, words[i:i + 32], slave=1), "program words at %d" % i)
    for register, offset in tags:
        ok(client.write_register(register, offset, slave=1), "start tag 0x%04X" % register)
    ok(client.write_register(0xBA0B, len(words), slave=1), "end download")
    ok(client.write_coil(0x0800 + 1072, True, slave=1), "M1072 on")
    # X0 can be written while M1304 holds the inputs.
    ok(client.write_coil(0x0800 + 1304, True, slave=1), "M1304 on")

    def y0():
        rr = client.read_coils(0x0500, 1, slave=1)
        expect(not rr.isError(), "Y0 read: %s" % rr)
        return rr.bits[0]

    def error_text():
        rr = client.read_holding_registers(0x1000 + 1802, 2, slave=1)
        return "D1802 = 0x%04X at %d" % tuple(rr.registers) if not rr.isError() else str(rr)

    ok(client.write_coil(0x0400, True, slave=1), "X0 on")
    expect(wait_for(y0), "Y0 did not follow X0 on (%s)" % error_text())
    rr = client.read_holding_registers(0x1000 + 1802, 1, slave=1)
    expect(not rr.isError() and rr.registers == [0], "program error: %s" % error_text())
    ok(client.write_coil(0x0400, False, slave=1), "X0 off")
    expect(wait_for(lambda: not y0()), "Y0 did not follow X0 off")


def main():
    executable, code, tag_text = sys.argv[1], sys.argv[2], sys.argv[3]
    words = [int(code[i:i + 4], 16) for i in range(0, len(code) - 3, 4)]
    tags = [tuple(int(v, 16) for v in pair.split("=")) for pair in tag_text.split(",") if pair]
    proc, port = start(executable)
    client = None
    try:
        client = ModbusTcpClient("127.0.0.1", port=port, framer=ModbusAsciiFramer, timeout=3, retries=1)
        expect(client.connect(), "connect")
        run(client, words, tags)
        print("downloaded and running: ok")
        return 0
    except AssertionError as e:
        print("FAILED: %s" % e)
        return 1
    finally:
        if client is not None:
            client.close()
        proc.kill()
        try:
            proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            pass


if __name__ == "__main__":
    sys.exit(main())
