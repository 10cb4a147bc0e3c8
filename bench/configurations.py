#!/usr/bin/env python3
"""Configuration folders for timing and comparing `meldwerk-cli build`.

  configurations.py largest DIR
      The largest configuration the device takes (the same files as
      ImageBuilderBench.cpp writes), for whole-process timings with hyperfine.
  configurations.py random DIR [--count N] [--seed S]
      N configuration folders DIR/cfg-000 ... with random but reproducible
      contents: mostly legal ones in every notation the readers accept, and a
      share of broken ones (malformed XML, missing or junk values, limits
      exceeded, several faults at once) so that error messages are compared too.
  configurations.py firmware DIR
      An S-record firmware of about 8.8 MiB (DIR/VE41830.sx: 32-byte S2
      records from 0 to 0x3A0000, both banks inside) and DIR/bin/bank1.bin and
      bank2.bin, as FirmwareMergeBench.cpp writes them, for timing
      `meldwerk-cli firmware` beside srec_cat and cp.
  configurations.py candump FILE [--frames N]
      A candump -l log of N frames (default 200000) for the largest
      configuration's receive frames in turn, 8 data bytes each, 125 us apart
      (a full 1 Mbit/s bus), for timing meldwerk-sim --replay.
  configurations.py run CLI CORPUS OUT
      Builds every folder of CORPUS with CLI (fixed build stamp) into OUT/<name>
      and records exit code, standard output and standard error in
      OUT/<name>/result.txt. Two runs are compared with `diff -r`.
"""

import argparse
import os
import random
import subprocess
import sys

FRAMES = 250
RECEIVE_MAPPINGS = 2912
TRANSMIT_MAPPINGS = 3584
TRAILER = b"<!--SW_VERSION = 2.001-->"


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def largest(folder):
    os.makedirs(folder, exist_ok=True)
    write(os.path.join(folder, "ParGen.xml"),
          b"<Par_Gen><Select_Device>Device Without Ethernet Port</Select_Device><BaudRateCAN>8</BaudRateCAN>"
          b"<CANType>0</CANType><TimeOut_Data>1000</TimeOut_Data><TO_ModReg>100</TO_ModReg><Serial>1</Serial>"
          b"<Baud_Ser>7</Baud_Ser><Par_Ser>0</Par_Ser><StopBits_Ser>0</StopBits_Ser><IDDev_Ser>1</IDDev_Ser>"
          b"<Read_With_Input_Functions>0</Read_With_Input_Functions><Cancel_Data>0</Cancel_Data>"
          b"<Can_Data_Inp_Reg>0</Can_Data_Inp_Reg></Par_Gen>" + TRAILER)
    receive = [b"<COBID>"]
    transmit = [b"<COBID>"]
    for i in range(FRAMES):
        receive.append(b'<row CobID="%d" CobType="2.0A (11 bits)" Dimensin="8" TimeOut_Time="500" TimeOut="Y" '
                       b'RTR="Y" TimeRTR="100" DefaultValues="1,2,3,4,5,6,7,8" Mnemonic="Receive %d"/>'
                       % (0x100 + i, i))
        transmit.append(b'<row CobID="%d" CobType="2.0A (11 bits)" Dimensin="8" RTR="N" OnChange="Y" OnTimer="Y" '
                        b'Timer="250" DefaultValues="8,7,6,5,4,3,2,1" Mnemonic="Transmit %d"/>' % (0x400 + i, i))
    write(os.path.join(folder, "RCobDef.xml"), b"".join(receive) + b"</COBID>" + TRAILER)
    write(os.path.join(folder, "TCobDef.xml"), b"".join(transmit) + b"</COBID>")
    rows = [b"<RInfoCob>"]
    for i in range(RECEIVE_MAPPINGS):
        rows.append(b'<row Index="%d" NrPdo="%d" PosComp="%d"/>'
                    % (i, i % FRAMES + 1, ((i % 8) + 1) * 16 + (i + 1) % 8 + 1))
    write(os.path.join(folder, "RInfoCob.xml"), b"".join(rows) + b"</RInfoCob>" + TRAILER)
    rows = [b"<TInfoCob>"]
    for i in range(TRANSMIT_MAPPINGS):
        rows.append(b'<row Index="%d" NrPdo="%d" PosComp="18" Send_on_Write="%d"/>'
                    % (10000 + i, i % FRAMES + 1, i % 2))
    write(os.path.join(folder, "TInfoCob.xml"), b"".join(rows) + b"</TInfoCob>" + TRAILER)


def candump(path, frames):
    lines = []
    start = 1700000000000000  # microseconds
    for i in range(frames):
        t = start + i * 125
        data = bytes((i + k) & 0xFF for k in range(8)).hex().upper()
        lines.append("(%d.%06d) can0 %03X#%s\n" % (t // 1000000, t % 1000000, 0x100 + i % FRAMES, data))
    write(path, "".join(lines).encode())


class Maker:
    """Random contents in the notations the readers accept."""

    def __init__(self, rng):
        self.r = rng

    def number(self, value):
        """An integer written the way a user or another tool might write it."""
        r = self.r
        kind = r.randrange(10)
        if kind == 0 and value >= 0:
            return b"$%X" % value
        if kind == 1 and value >= 0:
            return b"0x%x" % value
        if kind == 2 and value >= 0:
            return b"X%X" % value
        if kind == 3:
            return b" %d" % value
        if kind == 4 and value >= 0:
            return b"+%d" % value
        if kind == 5:
            return b"\t%d" % value
        return b"%d" % value

    def junk(self):
        return self.r.choice([b"", b" ", b"abc", b"1.5", b"0x", b"$", b"12 ", b"--1", b"99999999999",
                              b"0xFFFFFFFF", b"-0x10", b"\xc3\xa9", b"&amp;7", b"1e3", b"0x1G", b"$-1"])

    def maybe_junk(self, value, share=8):
        return self.junk() if self.r.randrange(share) == 0 else self.number(value)

    def flag(self):
        return self.r.choice([b"Y", b"N", b"y", b"n", b" Y", b"Y ", b"", b"yes", b"\xc3\xbf"])

    def attributes(self, pairs):
        r = self.r
        shown = [(name, value) for name, value in pairs if value is not None]
        if r.randrange(6) == 0:
            r.shuffle(shown)
        return b" ".join(b'%s="%s"' % (name, value) for name, value in shown)

    def mnemonic(self):
        return self.r.choice([b"Frame", b"Drive &amp; motor", b"\xc3\x9cberwachung", b"a&lt;b", b"", b"x&#65;y",
                              b"Temperatur \xe2\x84\x83", None])

    def defaults(self):
        r = self.r
        if r.randrange(3) == 0:
            return r.choice([None, b"", b"  ", b"junk"])
        pieces = []
        for _ in range(r.randrange(1, 11)):
            pieces.append(r.choice([self.number(r.randrange(256)), self.number(r.randrange(256)),
                                    self.number(r.randrange(256)), self.junk(), b"256", b"-1", b" 7 "]))
        return b",".join(pieces)

    def document(self, root, rows, trailer=True):
        r = self.r
        head = b""
        if r.randrange(10) == 0:
            head = b'<?xml version="1.0" encoding="UTF-8"?>'
        elif r.randrange(15) == 0:
            head = b"\xef\xbb\xbf"
        elif r.randrange(15) == 0:
            head = b"<!--leading comment-->"
        sep = b"\r\n" if r.randrange(8) == 0 else b""
        body = sep.join(rows)
        return head + b"<" + root + b">" + sep + body + b"</" + root + b">" + (TRAILER if trailer else b"")

    def par_gen(self, can_type, required=True):
        r = self.r
        elements = []

        def add(name, value):
            elements.append(b"<%s>%s</%s>" % (name, value, name))

        add(b"Select_Device", r.choice([b"Device Without Ethernet Port", b"Device With Ethernet Port",
                                        b" device with ethernet port ", b""]))
        if required:
            add(b"BaudRateCAN", self.number(r.randrange(0, 12)))
            add(b"CANType", self.number(can_type))
            add(b"Baud_Ser", self.number(r.randrange(0, 9)))
            add(b"Par_Ser", self.number(r.randrange(0, 3)))
            add(b"IDDev_Ser", self.number(r.randrange(1, 248)))
        for name, top in [(b"TimeOut_Ser", 5000), (b"TimeOut_Data", 300), (b"TO_ModReg", 500),
                          (b"Cancel_Data", 2), (b"Can_Data_Inp_Reg", 2), (b"CANTimeOut", 10000)]:
            if r.randrange(3):
                add(name, self.maybe_junk(r.randrange(top)))
        if r.randrange(3):
            add(b"Serial", r.choice([b"0", b"1", b" 0", b"x"]))
        for prefix in [b"Ethernet_IP", b"Ethernet_SM", b"Ethernet_GAT"]:
            for k in range(1, 5):
                if r.randrange(3):
                    add(prefix + b"%d" % k, self.maybe_junk(r.randrange(256)))
        if r.randrange(3):
            add(b"Ethernet_EN_GAT", r.choice([b"0", b"1", b"", b"2"]))
        if r.randrange(6) == 0:
            elements.append(b"<!--note-->")
        if r.randrange(4) == 0:
            r.shuffle(elements)
        return self.document(b"Par_Gen", elements)

    def frames(self, count, can_type, transmit):
        r = self.r
        rows = []
        for _ in range(count):
            extended = can_type == 1
            cob_id = r.randrange(0x1FFFFFFF if extended else 0x800)
            cob_type = r.choice([None, b"2.0A (11 bits)", b"2.0B (29 bits)", b"2.0b (29 BITS)", b"2.0B (29 b\xc4\xb1ts)",
                                 b"2.0B (29 bits) ", b"2.0A (11 bits)"])
            pairs = [(b"CobID", self.number(cob_id)), (b"CobType", cob_type),
                     (b"Dimensin", self.number(r.randrange(0, 9)))]
            if transmit:
                pairs += [(b"RTR", self.flag()), (b"OnChange", self.flag()), (b"OnTimer", self.flag()),
                          (b"Timer", r.choice([None, self.maybe_junk(r.randrange(0, 60000), 4)]))]
            else:
                pairs += [(b"TimeOut_Time", r.choice([None, self.maybe_junk(r.randrange(0, 60000), 4)])),
                          (b"TimeOut", self.flag()), (b"RTR", self.flag()),
                          (b"TimeRTR", r.choice([None, b"", self.maybe_junk(r.randrange(0, 6000), 3),
                                                 b" %d " % r.randrange(100)]))]
            pairs += [(b"DefaultValues", self.defaults()), (b"Mnemonic", self.mnemonic())]
            rows.append(b"<row " + self.attributes(pairs) + b"/>")
        return rows

    def mappings(self, count, frames, transmit):
        r = self.r
        rows = []
        for _ in range(count):
            nr = r.choice([r.randrange(1, frames + 1) if frames else 1, r.randrange(1, frames + 1) if frames else 1,
                           0, frames + 1, frames + 7, -3])
            pos = r.randrange(256)
            pairs = [(b"Index", self.number(r.randrange(65536))), (b"NrPdo", self.number(nr)),
                     (b"PosComp", self.number(pos))]
            if transmit:
                pairs.append((b"Send_on_Write", r.choice([None, b"0", b"1", b" 1", b"$1", b"2", b"x"])))
            rows.append(b"<row " + self.attributes(pairs) + b"/>")
        return rows


def legal(m, folder):
    r = m.r
    can_type = r.choice([0, 0, 1])
    big = r.randrange(8) == 0
    receive = r.randrange(FRAMES + 1) if big else r.randrange(12)
    transmit = r.randrange(FRAMES + 1) if big else r.randrange(12)
    receive_maps = r.randrange(RECEIVE_MAPPINGS + 1) if big else r.randrange(30)
    transmit_maps = r.randrange(TRANSMIT_MAPPINGS + 1) if big else r.randrange(30)
    files = {
        "ParGen.xml": m.par_gen(can_type),
        "RCobDef.xml": m.document(b"COBID", m.frames(receive, can_type, False)),
        "TCobDef.xml": m.document(b"COBID", m.frames(transmit, can_type, True), r.randrange(2) == 0),
        "RInfoCob.xml": m.document(b"RInfoCob", m.mappings(receive_maps, receive, False)),
        "TInfoCob.xml": m.document(b"TInfoCob", m.mappings(transmit_maps, transmit, True)),
    }
    for name in list(files):
        if r.randrange(12) == 0 and not (name == "ParGen.xml" and can_type == 1):
            del files[name]  # a missing file reads as empty
    for name, data in files.items():
        write(os.path.join(folder, name), data)


BROKEN = [
    ("ParGen.xml", lambda m: m.par_gen(0, required=False)),
    ("RCobDef.xml", lambda m: b"<COBID><row CobID=\"1\" Dimensin=\"8\"></COBID>"),
    ("RCobDef.xml", lambda m: b"<COBID><row CobID=\"1\" CobID=\"2\" Dimensin=\"8\"/></COBID>"),
    ("TCobDef.xml", lambda m: b"<COBID><row CobID=\"1\" Dimensin=\"8\" Mnemonic=\"&bogus;\"/></COBID>"),
    ("TCobDef.xml", lambda m: b"<COBID><row CobID=\"1\" Dimensin=\"8\" Mnemonic=\"\xef\xbf\xbd ok \xc3\x28\"/></COBID>"),
    ("RInfoCob.xml", lambda m: b"\xef\xbb\xbf<RInfoCob><row Index=\"1\" NrPdo=\"1\" PosComp=\"\xe2\x82\"/></RInfoCob>"),
    ("RInfoCob.xml", lambda m: b"<RInfoCob><row Index=\"1\" PosComp=\"17\"/></RInfoCob>"),
    ("TInfoCob.xml", lambda m: b"<TInfoCob><row Index=\"x\" NrPdo=\"1\" PosComp=\"17\"/></TInfoCob>"),
    ("TInfoCob.xml", lambda m: b"<TInfoCob><row Index=\"1\" NrPdo=\"1\"/></TInfoCob>"),
    ("RCobDef.xml", lambda m: b"<COBID><!--a comment row--><row CobID=\"1\" Dimensin=\"8\"/></COBID>"),
    ("RCobDef.xml", lambda m: b"<COBID><row CobID=\"0x800\" Dimensin=\"8\"/></COBID>"),
    ("TCobDef.xml", lambda m: m.document(b"COBID", m.frames(FRAMES + 1, 0, True))),
    ("RInfoCob.xml", lambda m: m.document(b"RInfoCob", m.mappings(RECEIVE_MAPPINGS + 1, 3, False))),
    ("ParGen.xml", lambda m: b"<Par_Gen><CANType>1</CANType><BaudRateCAN>x</BaudRateCAN></Par_Gen>"),
    ("ParGen.xml", lambda m: b"<Par_Gen>\x01</Par_Gen>"),
    ("TInfoCob.xml", lambda m: b"<TInfoCob/><second/>"),
    ("RCobDef.xml", lambda m: b"<COBID><row CobID=\"1\" Dimensin=\"8\" Mnemonic=\"a < b\"/></COBID>"),
    ("TCobDef.xml", None),  # a folder where the file should be
]


def broken(m, folder):
    r = m.r
    legal(m, folder)
    # One to three faults in different files, so that the order of the errors counts.
    for name, make in r.sample(BROKEN, r.randrange(1, 4)):
        path = os.path.join(folder, name)
        # Two faults may hit the same file; the first may have made a folder of it.
        if os.path.isdir(path):
            os.rmdir(path)
        elif os.path.exists(path):
            os.remove(path)
        if make is None:
            os.makedirs(path)
        else:
            write(path, make(m))


def corpus(folder, count, seed):
    rng = random.Random(seed)
    m = Maker(rng)
    for n in range(count):
        sub = os.path.join(folder, "cfg-%03d" % n)
        os.makedirs(sub, exist_ok=True)
        (broken if rng.randrange(5) == 0 else legal)(m, sub)


def run(cli, folder, out):
    env = dict(os.environ, SOURCE_DATE_EPOCH="1709820309")
    for name in sorted(os.listdir(folder)):
        target = os.path.join(out, name)
        os.makedirs(target, exist_ok=True)
        images = os.path.join(target, "bin")
        done = subprocess.run([cli, "build", os.path.join(folder, name), "--out", images], env=env,
                              capture_output=True)
        text = b"exit %d\n--- out\n%s--- err\n%s" % (done.returncode, done.stdout, done.stderr)
        write(os.path.join(target, "result.txt"), text.replace(out.encode(), b"OUT"))


def srec_line(address, data):
    body = bytes([len(data) + 4, (address >> 16) & 0xFF, (address >> 8) & 0xFF, address & 0xFF]) + data
    return b"S2" + (body + bytes([~sum(body) & 0xFF])).hex().upper().encode() + b"\r\n"


def firmware(folder):
    os.makedirs(os.path.join(folder, "bin"), exist_ok=True)
    lines = [b"S00600004844521B\r\n"]
    for address in range(0, 0x3A0000, 32):
        lines.append(srec_line(address, bytes((address * 7 + i) & 0xFF for i in range(32))))
    lines.append(b"S9030000FC\r\n")
    write(os.path.join(folder, "VE41830.sx"), b"".join(lines))
    for bank in (1, 2):
        write(os.path.join(folder, "bin", "bank%d.bin" % bank), bytes([bank]) * 16384)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="command", required=True)
    p = sub.add_parser("largest")
    p.add_argument("dir")
    p = sub.add_parser("random")
    p.add_argument("dir")
    p.add_argument("--count", type=int, default=200)
    p.add_argument("--seed", type=int, default=41830)
    p = sub.add_parser("firmware")
    p.add_argument("dir")
    p = sub.add_parser("candump")
    p.add_argument("file")
    p.add_argument("--frames", type=int, default=200000)
    p = sub.add_parser("run")
    p.add_argument("cli")
    p.add_argument("corpus")
    p.add_argument("out")
    args = parser.parse_args()
    if args.command == "largest":
        largest(args.dir)
    elif args.command == "candump":
        candump(args.file, args.frames)
    elif args.command == "firmware":
        firmware(args.dir)
    elif args.command == "random":
        corpus(args.dir, args.count, args.seed)
    else:
        run(os.path.abspath(args.cli), os.path.abspath(args.corpus), os.path.abspath(args.out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
