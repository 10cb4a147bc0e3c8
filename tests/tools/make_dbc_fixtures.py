#!/usr/bin/env python3
"""Writes the DBC fixtures that canmatrix (Debian package python3-canmatrix)
can write, as other tools give them: names with letters outside ASCII, in
UTF-8 and in Windows-1252 (in message and node names; canmatrix does not
read such signal names back); a CAN FD frame of 8 bytes marked only by the
attribute VFrameFormat; a multiplexed message. Run it from the repository
root: /usr/bin/python3 tests/tools/make_dbc_fixtures.py"""
import logging
import os

logging.disable(logging.CRITICAL)
import canmatrix
import canmatrix.formats

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures", "dbc")


def matrix():
    cm = canmatrix.CanMatrix()
    cm.add_ecu(canmatrix.Ecu("Motorsteuergerät"))
    motor = canmatrix.Frame("Motor_Größe", arbitration_id=canmatrix.ArbitrationId(0x181, extended=False),
                            size=8, transmitters=["Motorsteuergerät"])
    motor.add_signal(canmatrix.Signal("Drehzahl", start_bit=0, size=16, is_little_endian=True,
                                      is_signed=False, unit="1/min"))
    motor.add_signal(canmatrix.Signal("Oeltemperatur", start_bit=16, size=8, is_signed=False, unit="°C"))
    cm.add_frame(motor)
    fd = canmatrix.Frame("KurzFD", arbitration_id=canmatrix.ArbitrationId(0x18FF0001, extended=True),
                         size=8, is_fd=True)
    fd.add_signal(canmatrix.Signal("Wert", start_bit=0, size=8, is_signed=False))
    cm.add_frame(fd)
    mux = canmatrix.Frame("Diagnose", arbitration_id=canmatrix.ArbitrationId(0x300, extended=False), size=8)
    mux.add_signal(canmatrix.Signal("Seite", start_bit=0, size=8, is_signed=False, multiplex="Multiplexor"))
    mux.add_signal(canmatrix.Signal("Spannung", start_bit=8, size=16, is_signed=False, multiplex=0))
    mux.add_signal(canmatrix.Signal("Strom", start_bit=8, size=16, is_signed=False, multiplex=1))
    cm.add_frame(mux)
    pack = canmatrix.Frame("Batterie", arbitration_id=canmatrix.ArbitrationId(0x18FEF1FE, extended=True), size=8)
    pack.add_signal(canmatrix.Signal("Ladung", start_bit=0, size=8, is_signed=False))
    cm.add_frame(pack)
    return cm


for name, encoding in (("canmatrix-utf8.dbc", "utf-8"), ("canmatrix-windows1252.dbc", "cp1252")):
    canmatrix.formats.dumpp({"": matrix()}, os.path.join(OUT, name), dbcExportEncoding=encoding,
                            compatibility=False)
