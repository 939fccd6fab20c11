#!/usr/bin/env python3
"""Downloads a compiled program to a simulator program with an independent
Modbus ASCII client (pymodbus over TCP) and checks that it runs: Y0 follows
X0. With --line, it then runs the axis program OX0 and samples the positions
of X, Y and Z (D1848, D1928, D2008, all three read in one request through the
controller's register list) until the axes stand at the line's end: every
sample taken after the axes left the line's start point lies on that line.

usage: pymodbus_download.py <simulator executable> <code words in hex> <tags>
                            [--line x0,y0,z0,x1,y1,z1]
  code words: the compiled words, four hex digits each, the end word included
  tags: the start tags as register=offset pairs in hex, joined by commas
Exit code 0 on success; every wait is bounded and the simulator is always
killed.
"""
import math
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
from pymodbus.register_read_message import ReadHoldingRegistersRequest


class RegisterListRead(ReadHoldingRegistersRequest):
    """The controller's read of its register list (0x4190): n entries answer
    with n register pairs, twice the words a plain read of n gives."""

    def get_response_pdu_size(self):
        return 1 + 1 + 4 * self.count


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


def distance_to_segment(p, a, b):
    ab = [b[i] - a[i] for i in range(3)]
    ap = [p[i] - a[i] for i in range(3)]
    length2 = sum(v * v for v in ab)
    t = max(0.0, min(1.0, sum(ap[i] * ab[i] for i in range(3)) / length2)) if length2 else 0.0
    return math.sqrt(sum((ap[i] - t * ab[i]) ** 2 for i in range(3)))


def signed32(low, high):
    v = low | (high << 16)
    return v - (1 << 32) if v & 0x80000000 else v


def run_axis_program(client, start, end, tolerance=2.0):
    def ok(response, what):
        expect(not response.isError(), "%s: %s" % (what, response))

    # The positions of X, Y and Z as one register list of this link.
    ok(client.write_registers(0x40DC, [3, 0x1000 + 1848, 0x1000 + 1928, 0x1000 + 2008], slave=1), "register list")

    def sample():
        rr = client.execute(RegisterListRead(0x4190, 3, 1))
        expect(not rr.isError(), "position read: %s" % rr)
        r = rr.registers
        return tuple(signed32(r[2 * i], r[2 * i + 1]) for i in range(3))

    ok(client.write_register(0x1000 + 1846, 0x1000, slave=1), "OX0 start")
    samples = []
    deadline = time.time() + 20
    while time.time() < deadline:
        samples.append(sample())
        if samples[-1] == tuple(end) and len(samples) > 1 and samples[-2] == tuple(end):
            break
    expect(samples and samples[-1] == tuple(end), "the axes stand at %s, not at %s" % (samples[-1:], end))
    # The samples of the line: from the first one at its start point (the
    # axes wait there between the moves), or that moved Z.
    on_line = []
    reached = False
    for p in samples:
        reached = reached or p == tuple(start) or p[2] != start[2]
        if reached:
            on_line.append(p)
    expect(len(on_line) >= 5, "only %d samples of the line" % len(on_line))
    worst = max(distance_to_segment(p, start, end) for p in on_line)
    expect(worst <= tolerance, "a sample lies %.2f pulses off the line" % worst)
    rr = client.read_holding_registers(0x1000 + 1802, 1, slave=1)
    expect(not rr.isError() and rr.registers == [0], "program error after the motion: %s" % rr)
    rr = client.read_holding_registers(0x1000 + 1857, 1, slave=1)
    expect(not rr.isError() and rr.registers == [0], "X axis error: %s" % rr)
    print("%d samples, %d of the line, at most %.2f pulses off it" % (len(samples), len(on_line), worst))


def main():
    executable, code, tag_text = sys.argv[1], sys.argv[2], sys.argv[3]
    line = None
    if len(sys.argv) > 5 and sys.argv[4] == "--line":
        values = [int(v) for v in sys.argv[5].split(",")]
        line = (values[:3], values[3:])
    words = [int(code[i:i + 4], 16) for i in range(0, len(code) - 3, 4)]
    tags = [tuple(int(v, 16) for v in pair.split("=")) for pair in tag_text.split(",") if pair]
    proc, port = start(executable)
    client = None
    try:
        client = ModbusTcpClient("127.0.0.1", port=port, framer=ModbusAsciiFramer, timeout=3, retries=1)
        expect(client.connect(), "connect")
        run(client, words, tags)
        print("downloaded and running: ok")
        if line:
            run_axis_program(client, line[0], line[1])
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
