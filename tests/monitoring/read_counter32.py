#!/usr/bin/python3
"""Reads 32-bit counters (C200-C255) of a controller with pymodbus (Modbus
ASCII over TCP). The controller answers four bytes per counter, high word
first, so the request tells pymodbus to expect that answer size.

usage: read_counter32.py <port> <addr> <count>  -> "r ADDR hi1 lo1 hi2 lo2 ..."
Exit code 0 when answered, 1 otherwise.
"""
import sys
import types

try:
    import serial_asyncio  # noqa: F401  (pymodbus imports it for its serial clients)
except ImportError:
    _shim = types.ModuleType("serial_asyncio")
    _shim.create_serial_connection = None
    sys.modules["serial_asyncio"] = _shim

from pymodbus.client import ModbusTcpClient  # noqa: E402
from pymodbus.framer.ascii_framer import ModbusAsciiFramer  # noqa: E402
from pymodbus.register_read_message import ReadHoldingRegistersRequest  # noqa: E402


class ReadCounter32Request(ReadHoldingRegistersRequest):
    def get_response_pdu_size(self):
        return 1 + 1 + 4 * self.count


def main():
    port, address, count = int(sys.argv[1]), int(sys.argv[2], 0), int(sys.argv[3], 0)
    client = ModbusTcpClient("127.0.0.1", port=port, framer=ModbusAsciiFramer, timeout=3, retries=1)
    if not client.connect():
        print("error connect")
        return 1
    try:
        rr = client.execute(ReadCounter32Request(address, count, slave=1))
        if rr.isError():
            print("error %s" % rr)
            return 1
        print("r %d %s" % (address, " ".join(str(v) for v in rr.registers)))
        return 0
    finally:
        client.close()


if __name__ == "__main__":
    sys.exit(main())
