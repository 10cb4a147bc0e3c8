#!/usr/bin/env python3
"""A Modbus TCP server written by others (pymodbus), for testing our client.

Serves holding and input registers on 127.0.0.1 only, answers exception 2 for
any address it does not hold, and can change a value after a while:

  modbus_server.py --port 15020 --unit 1 --hr 0=55 --hr 1=1500 --ir 0=55 \
      --change 1=1600@800 --stop-after 20
"""
import argparse
import asyncio
import sys

from pymodbus.datastore import ModbusServerContext, ModbusSlaveContext, ModbusSparseDataBlock
from pymodbus.server import StartAsyncTcpServer


def pair(text):
    address, value = text.split("=", 1)
    return int(address, 0), int(value, 0)


def change(text):
    assignment, delay = text.split("@", 1)
    address, value = pair(assignment)
    return address, value, int(delay)


async def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--unit", type=int, default=1)
    parser.add_argument("--hr", type=pair, action="append", default=[], help="ADDRESS=VALUE, a holding register")
    parser.add_argument("--ir", type=pair, action="append", default=[], help="ADDRESS=VALUE, an input register")
    parser.add_argument("--change", type=change, action="append", default=[],
                        help="ADDRESS=VALUE@MS: the holding register takes VALUE MS after the start")
    parser.add_argument("--stop-after", type=float, default=30.0, help="seconds; the server never outlives a test")
    args = parser.parse_args()

    # pymodbus needs a non-empty block; an address nobody asks for stands in.
    holding = dict(args.hr) or {65535: 0}
    inputs = dict(args.ir) or {65535: 0}
    slave = ModbusSlaveContext(hr=ModbusSparseDataBlock(holding), ir=ModbusSparseDataBlock(inputs), zero_mode=True)
    context = ModbusServerContext(slaves={args.unit: slave}, single=False)
    server = await StartAsyncTcpServer(context=context, address=("127.0.0.1", args.port), defer_start=True)

    async def changes():
        for address, value, delay in sorted(args.change, key=lambda c: c[2]):
            await asyncio.sleep(delay / 1000)
            slave.setValues(3, address, [value])

    task = asyncio.create_task(server.serve_forever())
    print(f"listening on 127.0.0.1:{args.port}", flush=True)
    change_task = asyncio.create_task(changes())
    try:
        await asyncio.wait_for(task, timeout=args.stop_after)
    except asyncio.TimeoutError:
        pass
    change_task.cancel()
    await server.shutdown()
    return 0


if __name__ == "__main__":
    sys.exit(asyncio.run(main()))
