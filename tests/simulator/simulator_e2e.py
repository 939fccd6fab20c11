#!/usr/bin/env python3
"""Starts a simulator program offscreen on a free port and checks it with an
independent Modbus ASCII client (pymodbus over TCP).

usage: simulator_e2e.py <simulator executable> <scenario>
scenarios: basic (power-on values and the maps), program (download and run
O100 / LD X0 / OUT Y0 / M102), axes (control-word reset of the axis
parameters, a jog of X through its operation command), masters (MODRD and
FROM K254 in every scan while the host link is used for 10 s), cam (a
downloaded program builds a CAM table through module 100; the X operation
command starts and stops CAM). Exit code 0
on success; every wait is bounded
and the simulator is always killed.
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


def fail(msg):
    raise AssertionError(msg)


def expect(cond, msg):
    if not cond:
        fail(msg)


def start(executable):
    env = dict(os.environ)
    env["QT_QPA_PLATFORM"] = "offscreen"
    env["QZ_SIMULATOR_PORT"] = "0"
    proc = subprocess.Popen([executable], stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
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
        fail("simulator did not start listening: %r" % text)
    return proc, int(text.rsplit(":", 1)[1])


def wait_until(cond, what):
    end = time.time() + 10
    while time.time() < end:
        if cond():
            return
        time.sleep(0.05)
    fail(what)


def regs(client, address, count):
    rr = client.read_holding_registers(address, count, slave=1)
    expect(not rr.isError(), "read 0x%04X failed: %s" % (address, rr))
    return rr.registers


def basic(client):
    expect(regs(client, 0x1000 + 1001, 1) == [0xD016], "D1001")
    expect(regs(client, 0x1000 + 1000, 1) == [200], "D1000")
    expect(regs(client, 0x1000 + 1005, 1) == [3050], "D1005")
    expect(regs(client, 0xBA11, 1) == [22], "0xBA11")
    expect(regs(client, 0xBA12, 3) == [0x0000, 0x1111, 0x2222], "0xBA12")
    di = client.read_discrete_inputs(0x0400, 8, slave=1)
    expect(not di.isError() and di.bits[:8] == [False] * 8, "X0-X7 by function 2: %s" % di)
    co = client.read_coils(0x0400, 8, slave=1)
    expect(co.isError() and getattr(co, "exception_code", None) == 2, "function 1 at 0x0400: %s" % co)
    wr = client.write_register(0x1000, 1234, slave=1)
    expect(not wr.isError(), "write D0: %s" % wr)
    expect(regs(client, 0x1000, 1) == [1234], "D0 read back")


def program(client):
    words = [99, 1, 10480, 29, 0, 1024, 67, 0, 1280, 96, 7, 102, 0xFFFF]
    for address, value in ((0xBA0B, 0),):
        expect(not client.write_register(address, value, slave=1).isError(), "begin download")
    expect(not client.write_registers(0xC000, words, slave=1).isError(), "program words")
    expect(not client.write_register(0xA8F0, 3, slave=1).isError(), "start tag")
    expect(not client.write_register(0xBA0B, len(words), slave=1).isError(), "end download")
    expect(not client.write_coil(0x0800 + 1072, True, slave=1).isError(), "M1072 on")
    deadline = time.time() + 10
    while time.time() < deadline:
        if client.read_coils(0x0800 + 1072, 1, slave=1).bits[0]:
            break
        time.sleep(0.05)
    # X0 cannot be written while M1304 is off; hold the inputs and set X0.
    expect(not client.write_coil(0x0800 + 1304, True, slave=1).isError(), "M1304 on")
    expect(not client.write_coil(0x0400, True, slave=1).isError(), "X0 on")

    def y0():
        rr = client.read_coils(0x0500, 1, slave=1)
        expect(not rr.isError(), "Y0 read: %s" % rr)
        return rr.bits[0]

    def wait_for(value):
        end = time.time() + 10
        while time.time() < end:
            if y0() == value:
                return True
            time.sleep(0.05)
        return False

    expect(wait_for(True), "Y0 did not follow X0 on")
    expect(not client.write_coil(0x0400, False, slave=1).isError(), "X0 off")
    expect(wait_for(False), "Y0 did not follow X0 off")


def axes(client):
    def value32(d):
        low, high = regs(client, 0x1000 + d, 2)
        v = low | (high << 16)
        return v - (1 << 32) if v & 0x80000000 else v

    # X pulse rate and jog speed changed, then bit 15 of the control word.
    expect(not client.write_registers(0x1000 + 1818, [7, 0], slave=1).isError(), "write D1818")
    expect(not client.write_register(0x1000 + 1826, 123, slave=1).isError(), "write D1826")
    expect(not client.write_register(0x1000 + 1847, 0x8000, slave=1).isError(), "write D1847")
    wait_until(lambda: regs(client, 0x1000 + 1847, 1) == [0], "D1847 did not return to 0")
    expect(value32(1818) == 2000, "X pulse rate not reset: %d" % value32(1818))
    expect(value32(1826) == 5000, "X jog speed not reset: %d" % value32(1826))
    # Jog X forward: D1852 counts up at the jog speed; 0 stops it.
    expect(not client.write_register(0x1000 + 1846, 4, slave=1).isError(), "jog on")
    wait_until(lambda: value32(1852) > 1000, "X did not move")
    expect(value32(1854) == 5000, "X speed while jogging: %d" % value32(1854))
    expect(not client.write_register(0x1000 + 1846, 0, slave=1).isError(), "jog off")
    wait_until(lambda: value32(1854) == 0 and regs(client, 0x1000 + 1856, 1) == [0], "X did not stop")
    stopped = value32(1852)
    time.sleep(0.2)
    expect(value32(1852) == stopped, "X moved after its stop")


def masters(client):
    """A program that sends MODRD on the second port and reads the missing
    function card (FROM K254) in every scan; the host link answers as ever."""
    m = lambda n: 2048 + n
    words = [99, 1, 10480,
             29, 0, m(1000), 50, 7, 20, 1, 1129,               # D1129 = 20 ms time-out
             29, 0, m(1121), 37, 0, m(1122),                   # request again once finished
             29, 0, m(1000), 94, 7, 2, 7, 0, 7, 2,             # MODRD K2 K0 K2
             29, 0, m(1000), 66, 7, 254, 7, 0, 1, 100, 7, 4,   # FROM K254 K0 D100 K4
             113, 0, m(1129), 59, 1, 200,                      # LDP M1129: INC D200
             96, 7, 102, 0xFFFF]
    expect(not client.write_register(0xBA0B, 0, slave=1).isError(), "begin download")
    expect(not client.write_registers(0xC000, words, slave=1).isError(), "program words")
    expect(not client.write_register(0xA8F0, 3, slave=1).isError(), "start tag")
    expect(not client.write_register(0xBA0B, len(words), slave=1).isError(), "end download")
    expect(not client.write_coil(0x0800 + 1072, True, slave=1).isError(), "M1072 on")
    end = time.time() + 10
    n = 0
    while time.time() < end:
        value = (n * 7919) & 0xFFFF
        expect(not client.write_register(0x1000 + 5, value, slave=1).isError(), "write D5")
        expect(regs(client, 0x1000 + 5, 1) == [value], "D5 read back")
        expect(regs(client, 0xBA12, 3) == [0x0000, 0x1111, 0x2222], "0xBA12")
        n += 1
    rr = client.read_coils(0x0800 + 1072, 1, slave=1)
    expect(not rr.isError() and rr.bits[0], "the program still runs")
    expect(regs(client, 0x1000 + 1802, 1) == [0x41], "FROM K254 reports the missing card")
    expect(regs(client, 0x1000 + 200, 1)[0] > 10, "MODRD requests time out and start again")
    expect(n > 50, "only %d exchanges in 10 s" % n)


def cam(client):
    """DMOV K10000 D200 / DTOP K100 D200 D100 K7 on M0 builds CAM table 0 from
    the parameter block D100-D113; D1846 = 0x2000 engages CAM (M1812)."""
    m = lambda n: 2048 + n
    k32 = lambda v: [0x8007, (v >> 16) & 0xFFFF, v & 0xFFFF]
    d32 = lambda n: [0x8001, n]
    words = ([99, 1, 10480,
              29, 0, m(0)]
             + [50] + k32(10000) + d32(200)                       # DMOV K10000 D200
             + [1089] + k32(100) + d32(200) + d32(100) + k32(7)   # DTOP K100 D200 D100 K7
             + [96, 7, 102, 0xFFFF])
    cam_size = 0x8000 | 301  # two tables of 301 points
    for address, value in ((0xBA0B, 0), (0xBA14, cam_size)):
        expect(not client.write_register(address, value, slave=1).isError(), "write 0x%04X" % address)
    expect(not client.write_registers(0xC000, words, slave=1).isError(), "program words")
    expect(not client.write_register(0xA8F0, 3, slave=1).isError(), "start tag")
    expect(not client.write_register(0xBA0B, len(words), slave=1).isError(), "end download")
    # Master 1000, slave 600, synchronous 300, ratio 1.0, ramp ratio maximum
    # 100000.0, "ConstSpeed", "leftCAM".
    block = [1000, 0, 600, 0, 300, 0, 0x0000, 0x3F80, 0x5000, 0x47C3, 0, 0, 0, 0]
    expect(not client.write_registers(0x1000 + 100, block, slave=1).isError(), "parameter block")
    expect(not client.write_coil(0x0800 + 1072, True, slave=1).isError(), "M1072 on")

    def coil(n):
        # M0-M1535 from 0x0800, M1536-M4095 from 0xB000.
        rr = client.read_coils(0x0800 + n if n < 1536 else 0xB000 + n - 1536, 1, slave=1)
        expect(not rr.isError(), "M%d read: %s" % (n, rr))
        return rr.bits[0]

    wait_until(lambda: coil(1072), "the program does not run")
    expect(not client.write_coil(0x0800, True, slave=1).isError(), "M0 on")
    # Table 0 starts at word 0xFFFF - 4 x 301 x 2 = 0xF697 (page 3 of the window).
    expect(not client.write_register(0xBA0A, 3, slave=1).isError(), "page 3")
    table = 0xC000 + (0xF697 - 3 * 0x4000)
    last = table + 4 * 207  # the curve's end point, (1000.0, 600.0)
    wait_until(lambda: regs(client, last, 4) == [0, 0x447A, 0, 0x4416], "the CAM table was not built")
    expect(regs(client, table, 4) == [0, 0, 0, 0], "first point")
    expect(regs(client, last + 4, 4) == [0, 0, 0, 0], "points after the curve")
    expect(regs(client, 0x1000 + 1802, 1) == [0], "no program error")
    expect(not coil(1812), "CAM engaged before its command")
    expect(not client.write_register(0x1000 + 1846, 0x2000, slave=1).isError(), "CAM on")
    wait_until(lambda: coil(1812), "M1812 did not turn on")
    expect(not client.write_register(0x1000 + 1846, 0, slave=1).isError(), "CAM off")
    wait_until(lambda: not coil(1812), "M1812 did not turn off")


def main():
    executable, scenario = sys.argv[1], sys.argv[2]
    proc, port = start(executable)
    client = None
    try:
        client = ModbusTcpClient("127.0.0.1", port=port, framer=ModbusAsciiFramer, timeout=3, retries=1)
        expect(client.connect(), "connect")
        {"basic": basic, "program": program, "axes": axes, "masters": masters, "cam": cam}[scenario](client)
        print("simulator end-to-end %s: ok" % scenario)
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
