#!/usr/bin/env python3
"""Writes the direct-edit address tables of the layouts from the parameter list.

usage: make_edit_addresses.py qs-parameters.csv > src/data/layout/EditAddresses.h

Each table lists, by bit triple, the address the instrument's parameter-edit message
uses for that field. The layouts look their rows up in these tables when they are
built; the tables are the program's copy of the data and are not read at run time.
"""
import csv
import re
import sys

# Mix channel 1 starts at byte 10 of the record; its rows are given relative to it.
MIX_CHANNEL_START = 10


def parse_bits(text):
    """'a:b-c:d' (most significant first) or 'a:b' -> (byte, bit, width) of the low end."""
    parts = text.split("-")
    hi = [int(x) for x in parts[0].split(":")]
    lo = [int(x) for x in parts[-1].split(":")]
    first = 8 * lo[0] + lo[1]
    last = 8 * hi[0] + hi[1]
    if last < first:
        return None
    return first // 8, first % 8, last - first + 1


def number(text):
    text = text.strip().rstrip("*")
    return int(text) if re.fullmatch(r"-?\d+", text) else None


def conditions(text):
    """Types of the block's type parameter the row applies to; empty: all."""
    m = re.match(r"If\s*\d+\s*=\s*(\d+)(?:\s*(thru|or)\s*(\d+))?", text or "")
    if not m:
        return []
    a = int(m.group(1))
    if m.group(2) == "thru":
        return list(range(a, int(m.group(3)) + 1))
    if m.group(2) == "or":
        return [a, int(m.group(3))]
    return [a]


def entry(row, byte_shift=0, with_types=False):
    if "name digit" in row["parameter"]:
        return None  # a name is one row of ten characters: it goes as a dump
    function, page, pot = number(row["function"]), number(row["page"]), number(row["pot"])
    if function is None or page is None or pot is None or not row["bit_address"]:
        return None
    bits = parse_bits(row["bit_address"])
    if bits is None or bits[2] != int(row["bits"] or 0):
        return None
    byte, bit, width = bits
    send = number(row.get("send", "")) if row.get("send", "") not in ("", "x") else None
    offset = number(row["offset"]) or 0
    limit = number(row["limit"])
    if limit is None:
        return None
    fields = [f".function = {function}", f".page = {page}", f".pot = {pot}"]
    if send is not None:
        fields.append(f".send = {send}")
    if offset:
        fields.append(f".offset = {offset}")
    fields.append(f".limit = {limit}")
    text = f"{{{{{byte - byte_shift}, {bit}, {width}}}, {{{', '.join(fields)}}}"
    if with_types:
        types = conditions(row["condition"])
        mask = sum(1 << t for t in types)
        configuration = row["configuration"] or "-1"
        text += f", {configuration}, {mask:#06x}"
    return text + "}"


def main():
    rows = list(csv.DictReader(open(sys.argv[1], newline="")))
    tables = {k: [] for k in ("kGlobalAddresses", "kMixHeaderAddresses", "kMixChannelAddresses",
                              "kProgramHeaderAddresses", "kKeyboardSoundAddresses",
                              "kDrumSoundAddresses", "kDrumAddresses", "kEffectAddresses")}
    for r in rows:
        rec, n = r["record"], int(r["number"] or -1)
        if rec == "global":
            e = entry(r)
            table = "kGlobalAddresses"
        elif rec == "mix":
            channel = n >= 13
            e = entry(r, MIX_CHANNEL_START if channel else 0)
            table = "kMixChannelAddresses" if channel else "kMixHeaderAddresses"
        elif rec == "program":
            e, table = entry(r), "kProgramHeaderAddresses"
        elif rec == "keyboard sound":
            e, table = entry(r), "kKeyboardSoundAddresses"
        elif rec == "drum sound":
            e = entry(r)
            table = "kDrumAddresses" if r["parameter"].startswith("Drum 1 ") else "kDrumSoundAddresses"
        elif rec == "effect":
            e, table = entry(r, with_types=True), "kEffectAddresses"
        else:
            continue
        if e and e not in tables[table]:
            tables[table].append(e)
    out = sys.stdout
    out.write("#pragma once\n")
    out.write("// Direct-edit addresses by bit triple, written by tools/edit-addresses from the\n")
    out.write("// instrument's parameter list. Do not edit by hand: run the tool again.\n")
    out.write('#include "data/layout/Field.h"\n\nnamespace qs::edit_addresses {\n\n')
    for name, entries in tables.items():
        if not entries:
            continue
        kind = "EffectAddressAt" if name == "kEffectAddresses" else "AddressAt"
        out.write(f"inline constexpr {kind} {name}[] = {{\n")
        for e in entries:
            out.write(f"    {e},\n")
        out.write("};\n\n")
    out.write("}  // namespace qs::edit_addresses\n")


main()
